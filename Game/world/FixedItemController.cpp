/*
 * Turns a touch on a fixed item into its results: a delayed skill, and the loot, gold and party
 * items it drops. A touch stores the user, and that id later picks the skill's targets, the party
 * whose members are counted and the player level for gold. LoadDropLoot is the main path: it
 * refreshes the player information, works out the item level from a formula, uses that level to
 * pick a loot table, then draws a number of items and the slot for each. Formulas call back into
 * the controller for their variables, so the player information has to be filled before they run.
 * Dropped items appear at the parent's loot point.
 */
#include "Game/world/FixedItemController.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Engine/Engine.h"
#include "Engine/LoadTable.h"
#include "Engine/NetworkConnectionManager.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/Character.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/PartyManager.h"
#include "Game/core/RandomUniform.h"
#include "Game/items/GoldGenerator.h"
#include "Game/items/ItemReplicaInfo.h"
#include "Game/items/LootCommon.h"
#include "Game/items/LootLoader.h"
#include "Game/world/FixedItemCommands.h"
#include "Game/world/FixedItemSkill.h"

namespace GAME {

namespace {

// Bounds both the loot slots of a table, loot1 to loot6, and the number of names handed to the
// loader for the chosen slot.
constexpr int kLootSlots = 6;

// A fresh id and a 16-bit seed, then the item at the parent's loot point.
void CreateLootItem(const FixedItem& parent, ItemReplicaInfo& record, bool newSeed) {
    // The record is changed in place, so one record can be dropped repeatedly: each pass gives it
    // a new id before the item is created.
    record.objectId = Objects().CreateObjectID();
    if (newSeed) record.seed = gGameEngine->GetRandomSeed() & 0xFFFFu;
    gGameEngine->CreateItem(parent.GetLootDropCoords(), record);
}

}  // namespace

// Called back by the equations that EvaluateFormula parses. The player values come from the
// snapshot LoadDropLoot last took, while the proxy level is asked of the parent on the spot. Names
// are case sensitive, and an unknown one returns false and leaves value untouched.
bool FixedItemController::GetDesignerVariable(const char* name, float& value) {
    const std::pair<const char*, uint32_t> variables[] = {
        {"averagePlayerLevel", playerInfo_.averageLevel},
        {"minPlayerLevel", playerInfo_.minLevel},
        {"maxPlayerLevel", playerInfo_.maxLevel},
        {"numberOfPlayers", playerInfo_.numPlayers},
        {"gameDifficulty", playerInfo_.gameDifficulty},
    };
    for (const auto& variable : variables) {
        if (std::strcmp(name, variable.first) != 0) continue;
        value = static_cast<float>(variable.second);
        return true;
    }
    if (std::strcmp(name, "proxyLevel") == 0) {
        value = static_cast<float>(GetProxyLevel());
        return true;
    }
    return false;
}

// The user is stored first because the kinds read it while deciding; a door, for one, checks which
// side that user stands on. It stays stored until the next touch, so the countdown and the loot
// can still use it.
void FixedItemController::HasBeenTouchedByActor(unsigned int userId) {
    userId_ = userId;
    TouchedByActor();
}

unsigned int FixedItemController::GetProxyLevel() const { return parent_ ? parent_->GetProxyLevel() : 0; }

// Only sets the countdown; Update does the work when the time is up. Calling it again before then
// starts the delay afresh.
void FixedItemController::RunSkill() {
    if (parent_ && parent_->GetSkill()) skillCountdown_ = parent_->GetSkillDelay();
}

void FixedItemController::Update(int milliseconds) {
    if (skillCountdown_ <= 0) return;
    // With 30 ms left and steps of 16 ms, the first step leaves 14 and the second gives -2, which
    // fires. The reset to 0 then keeps later updates out until RunSkill arms it again.
    skillCountdown_ -= milliseconds;
    if (skillCountdown_ >= 1 || !parent_) return;
    skillCountdown_ = 0;
    std::vector<unsigned int> targets;
    // Targets are chosen when the delay ends, not at the touch, so they reflect the world at that
    // moment. The command is still sent when the skill yields none.
    if (FixedItemSkill* skill = parent_->GetSkill()) skill->GetTargets(userId_, targets);
    auto* command = new FixedItemSkillTargetConfigCmd(parent_->GetObjectId(), userId_, targets);
    // A server runs the skill before the clients hear of it: what the skill
    // makes (the monster its targets name) is spawned on them first.
    if (gEngine->GetNetworkConnectionManager()->IsServer()) {
        // Set before the command is handed over, so the queue never holds it without the flag.
        command->sendAfterRun = true;
        parent_->QueueCommand(command);
        return;
    }
    parent_->Enqueue(command);
}

void FixedItemController::DropAdditionalItems(ItemReplicaInfo& item, unsigned int count) {
    if (!parent_ || !gGameEngine) return;
    unsigned int copies = std::max(count, 1u);
    // The first copy keeps the record's id; two live items never share one.
    gGameEngine->CreateItem(parent_->GetLootDropCoords(), item);
    // Starts at 1 because the first item already exists: a count of 3 makes two copies here, and a
    // count of 0 or 1 makes none. The seed is not redrawn as it is in CreateLootItem.
    for (unsigned int i = 1; i < copies; ++i) {
        ItemReplicaInfo copy = item;
        copy.objectId = Objects().CreateObjectID();
        gGameEngine->CreateItem(parent_->GetLootDropCoords(), copy);
    }
}

// A failed parse gives 0, which callers cannot tell from a formula that really yields 0; only the
// log shows the difference.
unsigned int FixedItemController::EvaluateFormula(const std::string& text, const char* what) {
    DesignerEquation_Algebra equation;
    if (!equation.ParseEquation(text.c_str(), this)) {
        gEngine->Log(1, "-=- Fixed Item Controller Equation load failure : %s", what);
        return 0;
    }
    // The clamp must come before the cast, since converting a negative float to unsigned is
    // undefined in C++. A result of -2.5 becomes 0, and 2.5 becomes 3.
    float value = std::max(equation(), 0.0f);
    return static_cast<unsigned int>(RoundLootFormula(value));
}

// The order matters: the player information feeds the level formula, and the level picks the loot
// table. The chest's own record supplies the classification, gold chance and gold generator, while
// the picked table supplies the item count, the slots and the level used for both items and gold.
void FixedItemController::LoadDropLoot() {
    if (!parent_ || !gGameEngine) return;
    gGameEngine->GetPlayerInfo(playerInfo_);
    ObjectManager& objects = Objects();
    objects.LoadTableFile(recordName_);
    const LoadTable& own = objects.GetLoadTable(recordName_);
    ChestClassification classification =
        GameEngine::ResolveChestClassificationEnum(own.GetString("lootClassification"));
    CalculateFixedItemLevel(own);

    std::string lootRecord;
    PickLootRecord(own, lootRecord);
    if (!lootRecord.empty()) objects.LoadTableFile(lootRecord);
    const LoadTable& loot = objects.GetLoadTable(lootRecord);
    float level = static_cast<float>(loot.GetInt("goldGeneratorLevel", 0));

    unsigned int count = SelectLootNumber(loot);
    for (unsigned int i = 0; i < count; ++i) {
        ItemReplicaInfo record;
        SelectLoot(loot, record.baseName, record.prefixName, record.suffixName, static_cast<unsigned int>(level),
                   classification);
        // An empty base name means the draw produced nothing, so that turn drops no item.
        if (!record.baseName.empty()) CreateLootItem(*parent_, record, true);
    }

    RunGoldGenerator(own.GetFloat("goldGeneratorChance", 0.0f), level, own.GetString("goldGenerator"));

    ItemReplicaInfo perMember = parent_->GetDropPerPartyMemberItem();
    if (perMember.baseName.empty()) return;
    // Without a party manager the user counts as a party of one.
    int members = 1;
    if (PartyManager* party = gGameEngine->GetPartyManager()) members = party->GetNumInPlayersParty(userId_);
    for (int i = 0; i < members; ++i) CreateLootItem(*parent_, perMember, true);
}

void FixedItemController::CalculateFixedItemLevel(const LoadTable& table) {
    // Reset first, so a record without an equation gives level 0, and with it the first loot
    // table, not the level of an earlier drop.
    fixedItemLevel_ = 0;
    std::string file = table.GetString("levelEquationFile");
    if (file.empty()) return;
    ObjectManager& objects = Objects();
    objects.LoadTableFile(file);
    std::string text = objects.GetLoadTable(file).GetString("levelEquation");
    if (text.empty()) return;
    fixedItemLevel_ = EvaluateFormula(text, "levelEquation");
}

void FixedItemController::PickLootRecord(const LoadTable& table, std::string& out) const {
    std::vector<std::string> tables;
    table.GetStringArray("tables", tables);
    // Returning here leaves out as it was and keeps size() - 1 below from wrapping around.
    if (tables.empty()) return;
    // The level is a zero-based index, capped at the last table: with three tables, level 1 picks
    // the second and level 7 the third.
    out = tables[std::min<size_t>(fixedItemLevel_, tables.size() - 1)];
}

unsigned int FixedItemController::SelectLootNumber(const LoadTable& table) {
    std::string minText = table.GetString("numSpawnMinEquation");
    std::string maxText = table.GetString("numSpawnMaxEquation");
    RandomUniform& gen = gGameEngine->GetRandomGen();
    if (minText.empty() && maxText.empty()) {
        std::vector<int> weights;
        table.GetIntArray("numberWeights", weights);
        int sum = 0;
        for (int weight : weights) sum += weight;
        // The index of the chosen weight is itself the item count. With weights 1, 3 and 2 the sum
        // is 6; a draw of 4 passes the running sum 1, meets it at 4 and returns 1.
        int draw = gen.IGenerate(0, sum);
        int running = 0;
        for (size_t i = 0; i < weights.size(); ++i) {
            running += weights[i];
            if (running >= draw) return static_cast<unsigned int>(i);
        }
        return 0;
    }
    unsigned int low = minText.empty() ? 0 : EvaluateFormula(minText, "minEquation");
    unsigned int high = maxText.empty() ? 0 : EvaluateFormula(maxText, "maxEquation");
    // The bounds are sorted before the draw, so a minimum of 5 and a maximum of 2 still draw
    // between 2 and 5. A missing text counts as 0.
    int drawn = gen.IGenerate(static_cast<int>(std::min(low, high)), static_cast<int>(std::max(low, high)));
    return static_cast<unsigned int>(std::max(drawn, 0));
}

// Picks one slot by chance, then lets the loader choose the names from it. The names stay
// untouched if no slot is reached. Player information is fetched here again, so the method does
// not depend on LoadDropLoot having filled the member.
void FixedItemController::SelectLoot(const LoadTable& table, std::string& baseName, std::string& prefixName,
                                     std::string& suffixName, unsigned int level,
                                     ChestClassification classification) {
    LootLoader loader;
    RandomizerWeightModifiers modifiers;
    gGameEngine->GetChestLootWeightModifiers(classification, modifiers);
    loader.SetRandomizerWeightModifiers(modifiers);
    loader.SetNoBrokenItems();
    PlayerInfo info;
    gGameEngine->GetPlayerInfo(info);
    loader.SetLevel(level, info.averageLevel);

    float totals[kLootSlots];
    float total = 0.0f;
    for (int slot = 0; slot < kLootSlots; ++slot) {
        std::string key = "loot" + std::to_string(slot + 1) + "Chance";
        total += table.GetFloat(key.c_str(), 0.0f);
        // Running totals let one draw choose the slot. Chances of 20, 0 and 30 give 20, 20 and 50:
        // a draw of 35 skips the first two and takes the third.
        totals[slot] = total;
    }
    RandomUniform& gen = gGameEngine->GetRandomGen();
    float draw = gen.FGenerate(0.0f, total);
    for (int slot = 0; slot < kLootSlots; ++slot) {
        if (totals[slot] < draw) continue;
        std::string stem = "loot" + std::to_string(slot + 1);
        std::string nameStem = stem + "Name";
        std::string weightStem = stem + "Weight";
        loader.Load(table, nameStem.c_str(), weightStem.c_str(), kLootSlots, info.gameDifficulty);
        loader.GetLootName(baseName, prefixName, suffixName, gen);
        return;
    }
}

void FixedItemController::RunGoldGenerator(float chance, float level, const std::string& generatorRecord) {
    // Written as a negated comparison so that a chance that is not a number is turned away along
    // with zero and negative ones.
    if (generatorRecord.empty() || !(chance > 0.0f) || !parent_ || !gGameEngine) return;
    GoldGenerator generator;
    generator.LoadFromDatabase(generatorRecord);
    generator.SetChance(chance);
    generator.SetGeneratorLevel(level);
    const Character* user = Objects().GetObject<Character>(userId_);
    // The user may be gone by now, or may not be a character; the generator then works with player
    // level 0.
    generator.SetPlayerLevel(user ? static_cast<float>(user->GetCharLevel()) : 0.0f);
    std::vector<ItemReplicaInfo> piles;
    generator.RunGenerator(piles);
    // Piles keep the seed the generator gave them and get only a new id.
    for (ItemReplicaInfo& pile : piles) CreateLootItem(*parent_, pile, false);
}

}  // namespace GAME
