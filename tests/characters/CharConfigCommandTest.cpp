#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Game/attributes/CombatAttributeType.h"
#include "Game/characters/CharConfigCommand.h"
#include "Game/characters/Character.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Player.h"
#include "Game/characters/Typhon.h"
#include "Game/controllers/ControllerCombat.h"
#include "Game/items/EquipManager.h"
#include "Game/items/Item.h"
#include "Game/network/ConfigCmdPackets.h"
#include "Game/skills/Skill.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/SkillSupport.h"

namespace GAME::test {
namespace {

// A command through its packet's bytes and back: the packet's type, and the
// command rebuilt from the bytes, for its fields to be checked.
template <class Command, class Packet>
std::unique_ptr<Command> ThroughPacket(Command command, int32_t type, ActorConfigCommand* (*make)(const NetPacket&)) {
    std::unique_ptr<NetPacket> packet(command.GetNetPacket());
    EXPECT_EQ(packet->GetType(), type);
    packet->PrepareOutBuffer();
    std::vector<uint8_t> bytes = packet->GetOutBytes();
    auto read = std::make_unique<Packet>();
    read->BeginInbound(static_cast<int>(bytes.size()));
    read->CopyInbound(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_FALSE(read->InboundFailed());
    return std::unique_ptr<Command>(static_cast<Command*>(make(*read)));
}

const WorldVec3 kPoint(nullptr, Vec3(1.5f, 2.5f, 3.5f));
const WorldCoords kCoords(kPoint);

class CharConfigCommandTest : public ModuleTest {};

// Every command of the table: the packet named for it (type codes of the
// packet catalogue) carries every field, so the command rebuilt on the other
// machine holds the same values.
TEST_F(CharConfigCommandTest, EveryCommandTravelsWithEveryField) {
    struct Row {
        const char* name;
        std::function<bool()> roundTrip;
    };
    const Row rows[] = {
#define ROW(Command, Packet, type, args, check)                                                  \
    {#Command, [] {                                                                              \
         auto c = ThroughPacket<Command, Packet>(Command args, type, &Make##Command);            \
         return c && c->GetActorId() == 0x42 && c->IsEnabled() && (check);                       \
     }}
        ROW(DropItemConfigCmd, DropItemConfigCmdPacket, 82, (0x42, 7, 1.5f, 2.5f), c->itemId == 7 && c->x == 1.5f && c->z == 2.5f),
        ROW(UseItemConfigCmd, UseItemConfigCmdPacket, 84, (0x42, 7, true), c->itemId == 7 && c->destroy),
        ROW(UseRelicConfigCmd, UseRelicConfigCmdPacket, 85, (0x42, 7, 8), c->relicId == 7 && c->itemId == 8),
        ROW(AttachItemConfigCmd, AttachItemConfigCmdPacket, 79, (0x42, 7, EquipLocations::LeftHand),
            c->itemId == 7 && c->equipLocation == EquipLocations::LeftHand),
        ROW(DetachItemConfigCmd, DetachItemConfigCmdPacket, 80, (0x42, 7), c->itemId == 7),
        ROW(ReleasePetConfigCmd, ReleasePetConfigCmdPacket, 81, (0x42, 9), c->petId == 9),
        ROW(DropItemFromEquipLocationConfigCmd, DropItemFromEquipLocConfigCmdPacket, 83, (0x42, 7, EquipLocations::UpperBody, true),
            c->itemId == 7 && c->equipLocation == EquipLocations::UpperBody && c->toss),
        ROW(SkillTargetResultConfigCmd, SkillTargetResultConfigCmdPacket, 88, (0x42, 3, {0x42, 0x42}, kCoords, 0x1234, 11, true, 1),
            c->skillNumber == 3 && c->targets == std::vector<uint32_t>({0x42, 0x42}) && c->origin == kCoords &&
                c->seed == 0x1234 && c->weaponId == 11 && c->useWeapon && c->hitIteration == 1),
        ROW(IncrementBaseStrengthConfigCmd, IncBaseStrengthConfigCmdPacket, 89, (0x42), true),
        ROW(IncrementBaseDexterityConfigCmd, IncBaseDexterityConfigCmdPacket, 90, (0x42), true),
        ROW(IncrementBaseIntelligenceConfigCmd, IncBaseIntelligenceConfigCmdPacket, 91, (0x42), true),
        ROW(IncrementBaseLifeConfigCmd, IncBaseLifeConfigCmdPacket, 92, (0x42, 25), c->increment == 25),
        ROW(IncrementBaseManaConfigCmd, IncBaseManaConfigCmdPacket, 93, (0x42, 26), c->increment == 26),
        ROW(ReleaseTrapConfigCmd, ReleaseTrapConfigCmdPacket, 94, (0x42), true),
        ROW(ReleaseStunConfigCmd, ReleaseStunConfigCmdPacket, 95, (0x42), true),
        ROW(ReleaseImmobilizeConfigCmd, ReleaseImmobilizeConfigCmdPacket, 96, (0x42), true),
        ROW(CreateProjectileConfigCmd, CreateProjectileConfigCmdPacket, 97, (0x42, 3, 11, kCoords, 0, kPoint, 12, 0x2345, 2),
            c->skillNumber == 3 && c->weaponId == 11 && c->origin == kCoords && c->targetId == 0 &&
                c->targetPoint == kPoint && c->projectileId == 12 && c->seed == 0x2345 && c->hitIteration == 2),
        ROW(SkillStateUpdateConfigCmd, SkillStateUpdateConfigCmdPacket, 99, (0x42, 3, SkillState{4, true}),
            c->skillNumber == 3 && c->state.skillLevel == 4 && c->state.skillEnabled),
        ROW(SkillActiveStateUpdateConfigCmd, SkillActiveStateUpdateConfigCmdPacket, 100, (0x42, 3, SkillActiveState(5, true, false)),
            c->skillNumber == 3 && c->activeState.skillSubLevel == 5 && c->activeState.skillActive &&
                !c->activeState.skillTransition),
        ROW(RemoveInventoryItemConfigCmd, RemoveInventoryItemConfigCmdPacket, 101, (0x42, 7), c->itemId == 7),
        ROW(CreateRemoveSkillBuffConfigCmd, CreateRemoveSkillBuffConfigCmdPacket, 87, (0x42, 1, "B.dbr", 2, "M1.dbr", 3, "M2.dbr", 4, 5000, 6),
            c->skillId == 1 && c->skillName == "B.dbr" && c->level == 2 && c->modifierName1 == "M1.dbr" &&
                c->modifierLevel1 == 3 && c->modifierName2 == "M2.dbr" && c->modifierLevel2 == 4 &&
                c->timeToLive == 5000 && c->casterId == 6),
        ROW(CharPickUpConfigCmd, PickupItemConfigCmdPacket, 86, (0x42, 0x42), c->itemId == 0x42),
        ROW(PlaySoundConfigCmd, PlaySoundConfigCmdPacket, 115, (0x42, 3), c->soundIndex == 3),
        ROW(RequestAllyAttackConfigCmd, RequestAllyAttackConfigCmdPacket, 116, (0x42, 0x42, 9), c->requesterId == 0x42 && c->targetId == 9),
        ROW(RequestAllyMoveConfigCmd, RequestAllyMoveConfigCmdPacket, 117, (0x42, 0x42, kPoint), c->requesterId == 0x42 && c->targetPoint == kPoint),
        ROW(ShowCharacterConfigCmd, ShowCharacterConfigCmdPacket, 118, (0x42, true), c->visible),
        ROW(StartStopDamageEffectConfigCmd, StartStopDamageEffectConfigCmdPacket, 119, (0x42, true, CombatAttributeType::Physical),
            c->start && c->effectType == CombatAttributeType::Physical),
        ROW(ActivateSkillConfigCmd, ActivateSkillConfigCmdPacket, 120, (0x42, 3, 0x42, kPoint),
            c->skillIndex == 3 && c->targetId == 0x42 && c->targetPoint == kPoint),
        ROW(QuestMoveCompletedConfigCmd, QuestMoveCompletedConfigCmdPacket, 121, (0x42), true),
        ROW(QuestAnimationCompletedConfigCmd, QuestAnimationCompletedConfigCmdPacket, 122, (0x42), true),
        ROW(DisableTyphonSkillEffectsConfigCmd, DisableTyphonSkillEffectsConfigCmdPacket, 123, (0x42), true),
        ROW(SetCausesAngerConfigCmd, SetCausesAngerConfigCmdPacket, 124, (0x42, true), c->causesAnger),
        ROW(SetInvincibleConfigCmd, SetInvincibleConfigCmdPacket, 125, (0x42, true), c->invincible),
        ROW(SetTeamConfigCmd, SetTeamConfigCmdPacket, 126, (0x42, Team(3, 4, true)), c->team == Team(3, 4, true)),
        ROW(SpawnObjectConfigCmd, SpawnObjectConfigCmdPacket, 98, (0x42, 3, kCoords, 9, {kCoords, kCoords}, {13, 14}, 0x3456),
            c->skillNumber == 3 && c->origin == kCoords && c->targetId == 9 && c->spawnCoords.size() == 2 &&
                c->spawnIds == std::vector<uint32_t>({13, 14}) && c->value == 0x3456),
#undef ROW
    };
    EXPECT_EQ(std::size(rows), 35u);
    for (const Row& row : rows) EXPECT_TRUE(row.roundTrip()) << row.name;
}

class CommandExecution : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        AddRecord("Records/Items/Ring.dbr", "Class = Item\n");
        AddRecord("Records/Items/Unique.dbr", "Class = Item\ncannotPickUpMultiple = 1\n");
        AddRecord("Records/Skills/Strike.dbr", "Class = Skill\nskillMaxLevel = 10");
        AddRecord("Records/Skills/Buffs/Haste.dbr", "Class = SkillBuff\nskillMaxLevel = 5");
        hero = Objects().CreateObject<Player>("Player");
        other = Objects().CreateObject<Character>("Character");
        gEngine->GetWorld()->AddEntity(hero, WorldCoords());
    }
    static void Hold(Character& holder, Item* item) { holder.GetInventory().AddItemToInventory(item->GetObjectId(), false); }
    Item* MakeItem(const std::string& record, bool inWorld) {
        Item* item = Objects().CreateObjectFromFile<Item>(record);
        if (inWorld) gEngine->GetWorld()->AddEntity(item, WorldCoords());
        return item;
    }
    uint32_t Id() const { return hero->GetObjectId(); }

    Player* hero = nullptr;
    Character* other = nullptr;
};

TEST_F(CommandExecution, ExecuteReachesTheCharactersOperation) {
    SetInvincibleConfigCmd(Id(), true).Execute();
    EXPECT_TRUE(hero->IsInvincible());
    SetCausesAngerConfigCmd(Id(), false).Execute();
    EXPECT_FALSE(hero->CausesAnger());
    SetTeamConfigCmd(Id(), Team(5, 6, true)).Execute();
    EXPECT_EQ(hero->GetTeam(), Team(5, 6, true));
    ShowCharacterConfigCmd(Id(), false).Execute();
    EXPECT_FALSE(hero->IsVisible());

    EXPECT_EQ(IncrementBaseLifeConfigCmd(Id()).increment, 0) << "one argument: the character's own step";

    uint32_t strike = LoadSkill(hero->GetSkillManager(), "Records/Skills/Strike.dbr", 1);
    SkillStateUpdateConfigCmd(Id(), hero->GetSkillReferenceNumber(strike), SkillState{6, true}).Execute();
    EXPECT_EQ(Objects().GetObject<Skill>(strike)->GetSkillLevel(), 6u);
    CreateRemoveSkillBuffConfigCmd(Id(), 0, "Records/Skills/Buffs/Haste.dbr", 2, "", 0, "", 0, 0, 0).Execute();
    EXPECT_TRUE(hero->IsSkillBuffActive("records\\skills\\buffs\\haste.dbr"));

    SetInvincibleConfigCmd(Objects().CreateObjectID(), false).Execute();  // no target: nothing
    EXPECT_TRUE(hero->IsInvincible());
}

TEST_F(CommandExecution, PickingUpTakesOnlyAnItemLyingInTheWorld) {
    Item* ring = MakeItem("Records/Items/Ring.dbr", true);
    ring->SetPickupOk(false);
    CharPickUpConfigCmd(Id(), ring->GetObjectId()).Execute();
    EXPECT_FALSE(ring->IsInWorld()) << "taken from the world for the player";
    EXPECT_TRUE(ring->IsPickupOk());

    Item* held = MakeItem("Records/Items/Ring.dbr", false);
    Hold(*other, held);
    CharPickUpConfigCmd(Id(), held->GetObjectId()).Execute();
    EXPECT_TRUE(other->HasItem(held->GetObjectId())) << "another character's item stays with it";
    EXPECT_TRUE(held->IsPickupOk()) << "only marked";

    Hold(*hero, MakeItem("Records/Items/Unique.dbr", false));
    Item* second = MakeItem("Records/Items/Unique.dbr", true);
    second->SetPickupOk(false);
    CharPickUpConfigCmd(Id(), second->GetObjectId()).Execute();
    EXPECT_TRUE(second->IsInWorld()) << "one of that record is held already";
    EXPECT_TRUE(second->IsPickupOk()) << "free to be clicked again";

    Item* lying = MakeItem("Records/Items/Ring.dbr", true);
    lying->SetPickupOk(false);
    CharPickUpConfigCmd(other->GetObjectId(), lying->GetObjectId()).Execute();
    EXPECT_TRUE(lying->IsInWorld()) << "no player: only marked";
    EXPECT_TRUE(lying->IsPickupOk());
}

TEST_F(CommandExecution, ItemCommandsActOnlyOnItemsTheTargetHolds) {
    Item* theirs = MakeItem("Records/Items/Ring.dbr", false);
    Hold(*other, theirs);
    uint32_t id = theirs->GetObjectId();
    RemoveInventoryItemConfigCmd(Id(), id).Execute();
    DropItemConfigCmd(Id(), id, 1.0f, 1.0f).Execute();
    DropItemFromEquipLocationConfigCmd(Id(), id, EquipLocations::None, false).Execute();
    UseItemConfigCmd(Id(), id, true).Execute();
    ASSERT_NE(Objects().GetObject(id), nullptr);
    EXPECT_TRUE(other->HasItem(id));

    Item* mine = MakeItem("Records/Items/Ring.dbr", false);
    Hold(*hero, mine);
    uint32_t mineId = mine->GetObjectId();
    RemoveInventoryItemConfigCmd(Id(), mineId).Execute();
    EXPECT_FALSE(hero->HasItem(mineId));
    EXPECT_EQ(Objects().GetObject(mineId), nullptr) << "destroyed";
}

class Killable : public ControllerCombat {
    GAME_DECLARE_CLASS()
public:
    void KillMe() override { ++kills; }
    int kills = 0;
};
GAME_DEFINE_CLASS(Killable, ControllerCombat)

TEST_F(CommandExecution, ReleasingAPetKillsOnlyAMonsterTheTargetLeads) {
    auto* pet = Objects().CreateObject<Monster>("Monster");
    auto* controller = Objects().CreateObject<Killable>("Killable");
    pet->SetControllerId(controller->GetObjectId());
    ReleasePetConfigCmd(Id(), pet->GetObjectId()).Execute();
    EXPECT_EQ(controller->kills, 0) << "not the hero's pet";
    pet->SetLeader(Id());
    ReleasePetConfigCmd(Id(), pet->GetObjectId()).Execute();
    EXPECT_EQ(controller->kills, 1);
}

TEST_F(CommandExecution, TyphonsEffectsAreDisabledOnlyOnTyphon) {
    auto* boss = Objects().CreateObject<Typhon>("Typhon");
    for (unsigned int god = 0; god < Typhon::kNumGods; ++god) {
        boss->GetGodSkillEffect(god).SetParent(boss->GetObjectId());
        boss->EnableGodSkillEffect(god);
    }
    DisableTyphonSkillEffectsConfigCmd(Id()).Execute();  // a player: nothing
    EXPECT_TRUE(boss->GetGodSkillEffect(0).IsActive());
    DisableTyphonSkillEffectsConfigCmd(boss->GetObjectId()).Execute();
    for (unsigned int god = 0; god < Typhon::kNumGods; ++god) EXPECT_FALSE(boss->GetGodSkillEffect(god).IsActive());
}

}  // namespace
}  // namespace GAME::test
