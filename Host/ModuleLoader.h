#pragma once
// Loads the game module the way the game does and finds its entry points.
#include <string>

namespace GAME {
class GameEngine;
}

class ModuleLoader {
public:
    ~ModuleLoader();

    // False with a message in GetError() when the library or an entry point is missing.
    bool Load(const std::string& path);
    void Unload();
    const std::string& GetError() const { return error_; }

    void InitializeObjects() const { initialize_(); }
    void ShutdownObjects() const { shutdown_(); }
    GAME::GameEngine* GetGameEngine() const { return gameEngine_ ? *gameEngine_ : nullptr; }

    void* FindSymbol(const char* symbol) const;

    // A function of the module found by its C++ symbol name, as Signature.
    // A member function takes its object as the first argument: that is how
    // the platform's C++ passes it. Null when missing.
    template <class Signature>
    Signature* FindFunction(const char* symbol) const {
        return reinterpret_cast<Signature*>(FindSymbol(symbol));
    }

    // A member function of GameEngine without arguments, found by its C++ symbol
    // name; called with the game engine as its object. Null when missing.
    using GameEngineCall = void (*)(GAME::GameEngine*);
    GameEngineCall FindGameEngineCall(const char* symbol) const {
        return reinterpret_cast<GameEngineCall>(FindSymbol(symbol));
    }
    // Calls it on the game engine; false when the symbol or the game engine is missing.
    bool CallGameEngine(const char* symbol) const {
        GameEngineCall call = FindGameEngineCall(symbol);
        GAME::GameEngine* game = GetGameEngine();
        if (!call || !game) return false;
        call(game);
        return true;
    }

private:
    void* handle_ = nullptr;
    void (*initialize_)() = nullptr;
    void (*shutdown_)() = nullptr;
    GAME::GameEngine** gameEngine_ = nullptr;
    std::string error_;
};
