#pragma once
// A world of one region with characters made from records, each optionally
// driven by a controller of the test's choice.
#include <string>

#include "Engine/World.h"
#include "Game/characters/Character.h"
#include "Game/core/ModuleEntry.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {

class ControllerWorldTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UseTestRecords();
        InitializeObjects();
        region = gEngine->GetWorld()->AddRegion(1, IntVec3(0, 0, 0));
        region->SetSize(IntVec3(1000, 10, 1000));
    }
    void TearDown() override {
        ShutdownObjects();
        EngineTest::TearDown();
    }
    // A living character of the class at (x, 0, z) with 100 life; extra record lines may follow.
    template <class K = Character>
    K* Make(float x, float z, const std::string& extra = "", const std::string& className = "Character") {
        const std::string path = "Records/Creatures/Made" + std::to_string(++made) + ".dbr";
        AddRecord(path, "Class = " + className + "\ncharacterLife = 100\n" + extra);
        K* c = Objects().CreateObjectFromFile<K>(path);
        gEngine->GetWorld()->AddEntity(c, WorldCoords(At(x, z)));
        c->SetPathPosition(At(x, z));
        c->InitialUpdate();
        c->GetCharacterBio().Update(*c, 0);  // the first update fills life to its limit
        return c;
    }
    // A controller of the class attached to the character.
    template <class T>
    T* Control(Character* c, const char* className) {
        T* controller = Objects().CreateObject<T>(className);
        controller->AttachParent(c->GetObjectId());
        c->SetControllerId(controller->GetObjectId());
        return controller;
    }
    WorldVec3 At(float x, float z) const { return WorldVec3(region, Vec3(x, 0, z)); }

    Region* region = nullptr;
    int made = 0;
};

}  // namespace GAME::test
