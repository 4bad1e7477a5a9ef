#pragma once
// The character a user plays.
#include <string>
#include <vector>

#include "Game/characters/Character.h"

namespace GAME {

class Player : public Character {
    GAME_DECLARE_CLASS()
public:
    const std::u16string& GetPlayerName() const { return name_; }
    void SetPlayerName(const std::u16string& name) { name_ = name; }
    // Where a personal portal may stand near the player.
    WorldCoords GetNearSpawnCoords() const;
    // A player changes weapons at will: every style's animations are held.
    bool AllocateAllAnimSets() const override { return true; }
    // The player touched a world object (a fixed item it used).
    virtual void ContactWithObject(uint32_t objectId);
    // Dyes the player: the texture becomes the actor's base texture.
    void SetPlayerTexture(const std::string& texture) {
        playerTexture_ = texture;
        SetBaseTexture(texture.c_str());
    }
    const std::string& GetPlayerTexture() const { return playerTexture_; }
    // The player's voice line when a locked chest, door or shrine refuses him.
    virtual void PlayLockedChestVox() {}
    virtual void PlayLockedDoorVox() {}
    virtual void PlayLockedShrineVox() {}

    // Trigger tokens the player holds (quest progress by name).
    bool HasToken(const char* token) const;
    void GiveToken(const std::string& token);
    void RemoveToken(const std::string& token);

    // Map markers, respawn points and teleports the player has discovered,
    // kept per game difficulty; each answer reads the current difficulty's.
    bool IsMarkerUIDKnown(const UniqueId& id) const;
    void AddMarkerUID(const UniqueId& id);
    bool IsRespawnUIDKnown(const UniqueId& id) const;
    bool IsCurrentRespawnPoint(const UniqueId& id) const;
    // Also makes the point the current respawn point.
    void AddRespawnUID(const UniqueId& id);
    bool IsTeleportUIDKnown(const UniqueId& id) const;
    void AddTeleportUID(const UniqueId& id);
    // Set whenever a discovery changes what the player would save.
    bool IsDataChanged() const { return dataChanged_; }
    void SetDataChanged(bool changed) { dataChanged_ = changed; }

private:
    struct Discoveries {
        std::vector<UniqueId> markers;
        std::vector<UniqueId> respawns;
        std::vector<UniqueId> teleports;
        UniqueId currentRespawn;
    };
    Discoveries& Current();
    const Discoveries& Current() const;

    Discoveries discoveries_[3];
    bool dataChanged_ = false;
    std::u16string name_;
    std::string playerTexture_;
    std::vector<std::string> tokens_;
};

}  // namespace GAME
