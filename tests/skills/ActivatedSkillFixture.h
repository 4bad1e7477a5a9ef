#pragma once
// Activated skills among monsters in a region: a red attacker facing +z and
// orange foes, the skills driven through the recording manager and services.
#include <string>

#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Team.h"
#include "tests/skills/SkillDoubles.h"
#include "tests/support/PlayerWorld.h"

namespace GAME::test {

class ActivatedSkillTest : public PlayerWorldTest {
protected:
    void SetUp() override {
        PlayerWorldTest::SetUp();
        manager.services = &services;
        manager.monster = true;  // levels enable the skills
    }
    template <class T>
    // An empty text uses the record as it stands.
    T* Make(const std::string& record, const std::string& text, unsigned int level = 1) {
        if (!text.empty()) AddRecord(record, text);
        T* skill = Objects().CreateObjectFromFile<T>(record);
        skill->SetManager(&manager);
        skill->SetSkillLevel(level);
        return skill;
    }
    Monster* Place(float x, float z, TeamMinorMonster minor) {
        auto* made = Objects().CreateObject<Monster>("Monster");
        made->SetTeam(TeamManager::BuildTeam(TeamMajor_Monster, minor));
        gEngine->GetWorld()->AddEntity(made, WorldCoords(At(x, 0, z)));
        return made;
    }
    // The attacker at (100, 100) unless told otherwise; the manager's parent.
    Monster* Attacker(float x = 100, float z = 100) {
        Monster* made = Place(x, z, TeamMinorMonster_Red);
        manager.parent = made;
        return made;
    }
    uint32_t Foe(float x, float z) { return Place(x, z, TeamMinorMonster_Orange)->GetObjectId(); }
    // Initial updates, so that the target searches see everyone.
    static void Settle() { gEngine->GetWorld()->Update(0); }

    RecordingServices services;
    RecordingManager manager;
};

}  // namespace GAME::test
