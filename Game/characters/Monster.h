#pragma once
// The creature an AI controller drives: enemies, bosses, pets and converted creatures.
#include <cstdint>
#include <string>

#include "Game/characters/Character.h"
#include "Game/characters/CharacterEnums.h"

namespace GAME {

class SoundPak;

class Monster : public Character {
    GAME_DECLARE_CLASS()
public:
    // Destroys the sound paks it owns.
    ~Monster() override;
    // Reads the boss volume record ("bossBoundingVolumes") after the character's record.
    void Load(const LoadTable& record) override;
    // A boss carries its music volume: made at the first update, attached to it.
    void InitialUpdate() override;
    // The character this monster follows and fights for (its master); 0 for none.
    uint32_t GetLeader() const { return leader_; }
    void SetLeader(uint32_t id) { leader_ = id; }
    MonsterClassification GetClassification() const { return classification_; }
    void SetClassification(MonsterClassification c) { classification_ = c; }
    // Milliseconds the monster lives; 0: it stays.
    void SetLifetime(int milliseconds) { lifetime_ = milliseconds; }
    int GetLifetime() const { return lifetime_; }
    // The object name of the proxy that spawned the monster, and how many
    // creatures that proxy's pool made with it (its siblings).
    const std::string& GetProxyParent() const { return proxyParent_; }
    void SetProxyParent(const std::string& proxyName) { proxyParent_ = proxyName; }
    uint32_t GetProxyNumSiblings() const { return proxyNumSiblings_; }
    void SetProxyNumSiblings(uint32_t count) { proxyNumSiblings_ = count; }
    // What a pet says when its master sends it to attack ("petAttackSound"); null for none.
    SoundPak* GetPetAttackSound() const;

private:
    uint32_t leader_ = 0;
    MonsterClassification classification_ = MonsterClassification_Common;
    std::string bossVolumeRecord_;
    int32_t lifetime_ = 0;
    std::string proxyParent_;
    uint32_t proxyNumSiblings_ = 0;
    uint32_t petAttackSoundId_ = 0;
};

}  // namespace GAME
