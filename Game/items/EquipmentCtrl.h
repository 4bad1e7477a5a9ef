#pragma once
// What a character wears, as its controller sees it; streamed into the saved game.
#include <cstdint>

namespace GAME {

class Character;
class ControllerCharacter;
class IOStream;

class EquipmentCtrl {
public:
    virtual ~EquipmentCtrl() = default;

    void SetParent(Character* parent) { parent_ = parent; }
    void SetController(ControllerCharacter* controller) { controller_ = controller; }
    Character* GetParent() const { return parent_; }
    ControllerCharacter* GetController() const { return controller_; }

    // False when no slot holds the item.
    bool RemoveItem(unsigned int id);
    // The equipment's section of the saved game.
    void StreamProperties(IOStream* stream);

private:
    Character* parent_ = nullptr;
    ControllerCharacter* controller_ = nullptr;
};

}  // namespace GAME
