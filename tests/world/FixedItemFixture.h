#pragma once
// A started module with one region and a main player, fixed items made from
// in-memory records, and test kinds that record what the fixed items ask of them.
#include <string>
#include <vector>

#include "Engine/EventManager.h"
#include "Engine/World.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Player.h"
#include "Game/skills/SkillBuffTransfer.h"
#include "Game/quests/GameEvents.h"
#include "Game/world/FixedItem.h"
#include "tests/support/PlayerWorld.h"

namespace GAME::test {

// A kind that keeps every state change as "state user instantaneous playSound".
class StateRecordingItem : public FixedItem {
    GAME_DECLARE_CLASS()
public:
    void SetFixedItemState(FixedItem_State state, unsigned int userId, bool instantaneous, bool playSound) override {
        changes.push_back(std::to_string(state) + " " + std::to_string(userId) + " " + std::to_string(instantaneous) +
                          " " + std::to_string(playSound));
        SetCurrentState(state);
    }
    std::vector<std::string> changes;
};

// A monster that keeps the bonuses it takes (by life type) and the alerts it hears.
class RecordingMonster : public Monster {
    GAME_DECLARE_CLASS()
public:
    void TakeBonus(const Bonus&, bool, PlayStatsLifeType type) override {
        bonuses.push_back(static_cast<int>(type));
    }
    void AllyAttacked(uint32_t allyId, uint32_t attackerId) override {
        alerts.push_back(std::to_string(allyId) + " " + std::to_string(attackerId));
    }
    // As "buff level ttl caster" with the other fields' emptiness checked.
    void ControllerAddSkillBuff(const SkillBuffTransfer& buff, const std::vector<Weapon_Type>& weapons,
                                bool dual) override {
        bool rest = buff.modifierName1.empty() && buff.modifierName2.empty() && buff.modifierLevel1 == 0 &&
                    buff.modifierLevel2 == 0 && weapons.empty() && !dual;
        buffs.push_back(buff.buffName + " " + std::to_string(buff.buffLevel) + " " + std::to_string(buff.timeToLive) +
                        " " + std::to_string(buff.casterId) + (rest ? "" : " +extra"));
    }
    std::vector<int> bonuses;
    std::vector<std::string> alerts;
    std::vector<std::string> buffs;
};

// A player that counts the locked voices it speaks.
class VoicePlayer : public Player {
    GAME_DECLARE_CLASS()
public:
    void PlayLockedChestVox() override { voices.push_back("chest"); }
    void PlayLockedDoorVox() override { voices.push_back("door"); }
    void PlayLockedShrineVox() override { voices.push_back("shrine"); }
    std::vector<std::string> voices;
};

// Keeps the events of the names it listens to, as "name: fields".
class EventLog : public EventHandlerInterface {
public:
    explicit EventLog(std::vector<std::string> names) : names_(std::move(names)) {
        for (const std::string& name : names_) Singleton<EventManager>::Get()->Register(name, this);
    }
    ~EventLog() override {
        for (const std::string& name : names_) Singleton<EventManager>::Get()->UnRegister(name, this);
    }
    void HandleEvent(const GameEvent* event) override;
    std::vector<std::string> events;

private:
    std::vector<std::string> names_;
};

class FixedItemWorldTest : public PlayerWorldTest {
protected:
    // Made from a record registered under the path, placed at the region's point.
    template <class T = FixedItem>
    T* MakeItem(const std::string& recordText, const std::string& path = "Records/Items/Thing.dbr",
                const Vec3& at = Vec3(20, 0, 20)) {
        AddRecord(path, recordText);
        T* item = Objects().CreateObjectFromFile<T>(path);
        if (item) gEngine->GetWorld()->AddEntity(item, WorldCoords(WorldVec3(region, at)));
        return item;
    }
    RecordingMonster* MakeMonster(const Vec3& at) {
        auto* monster = Objects().CreateObject<RecordingMonster>("RecordingMonster");
        monster->SetTeam(TeamManager::DefaultMonsterTeam());
        gEngine->GetWorld()->AddEntity(monster, WorldCoords(WorldVec3(region, at)));
        return monster;
    }
    VoicePlayer* MakeVoicePlayer(const Vec3& at) {
        auto* made = Objects().CreateObject<VoicePlayer>("VoicePlayer");
        gEngine->GetWorld()->AddEntity(made, WorldCoords(WorldVec3(region, at)));
        return made;
    }
    static void Frame(int ms = 100) { gEngine->GetWorld()->Update(ms); }
};

}  // namespace GAME::test
