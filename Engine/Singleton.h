#pragma once
// Access to the engine's one instance of a manager; each Get is defined beside its class.
namespace GAME {

template <class T>
class Singleton {
public:
    static T* Get();
};

}  // namespace GAME
