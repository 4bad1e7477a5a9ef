#pragma once
// A non-player character: townsfolk, merchants, quest givers.
#include <string>

#include "Game/characters/Character.h"

namespace GAME {

class Action_IlluminateNpc;
class Action_UpdateNPCDialog;
class NpcDialogPak;

class Npc : public Character {
    GAME_DECLARE_CLASS()
public:
    // The highlight an NPC shows over its head.
    enum DialogType { kNoHighlight = 0, kPrimary = 1, kSecondary = 2, kTertiary = 3 };
    // The marker a boat master wears.
    static constexpr const char* kBoatMasterEffect = "Records/Effects/ObjectEffects/Anchor01.dbr";

    ~Npc() override;

    // A chat with the character ended; conversations fill it.
    virtual void OnConversationEnd(uint32_t /*characterId*/) {}
    // A player engaged this character: it converses with him.
    virtual void OnPlayerInteract(uint32_t playerId, bool flag1, bool flag2);
    // For the local player: holds the quests' delayed actions and tells them
    // that the conversation began.
    virtual void Converse(uint32_t playerId);

    // Makes the character a boat master of the local player, carrying the
    // player to the place given (nothing without a local player).
    void SetBoatMaster(bool on, const std::string& tag, int x, int y, int z);
    bool IsBoatMaster() const { return boatMaster_; }
    const std::string& GetBoatMasterTag() const { return boatTag_; }
    const IntVec3& GetBoatMasterTarget() const { return boatTarget_; }
    // Installs the pack of the record (none for an empty name) in place of
    // the old one; a boat master keeps its lines.
    virtual void Dialog_ReplaceStatic(const std::string& dialogFile, Action_UpdateNPCDialog* action,
                                      bool noPrimaryDialog);
    NpcDialogPak* GetDialogPak() const { return dialogPak_; }
    // The action that last replaced the lines (null: none), kept to restore them.
    const Action_UpdateNPCDialog* GetDialogAction() const { return dialogAction_; }
    void SetDialogType(int type) { dialogType_ = type; }
    int GetDialogType() const { return dialogType_; }
    // Shows the highlight of the action's type unless the action was taken back.
    void Dialog_Illuminate(Action_IlluminateNpc* action);
    const Action_IlluminateNpc* GetIlluminateAction() const { return illuminateAction_; }
    // The effect shown over the character (empty: none).
    const std::string& GetMarkerEffect() const { return markerEffect_; }
    // The highlight shown (0: none).
    int GetIllumination() const { return illumination_; }

private:
    NpcDialogPak* dialogPak_ = nullptr;
    const Action_UpdateNPCDialog* dialogAction_ = nullptr;
    const Action_IlluminateNpc* illuminateAction_ = nullptr;
    std::string markerEffect_;
    std::string boatTag_;
    IntVec3 boatTarget_;
    int dialogType_ = kNoHighlight;
    int illumination_ = 0;
    bool boatMaster_ = false;
};

}  // namespace GAME
