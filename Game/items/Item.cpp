/*
 * Turns item records and descriptions into live items, and gives them their requirements, cost,
 * texts, sounds and behaviour in the world. Load takes the fixed figures from the record. A
 * description, whether it comes from CreateItem, a saved state, the network or RandomizeItem, is
 * first stored by SetItemReplicaInfo and then built by InitializeItem; that order must hold, since
 * the kinds build from what is stored. Network data waits in a second description until
 * ApplyReplicationData takes it over. Changes to worn items raise one counter shared by the whole
 * process, which tells holders of cached sums to start again.
 */
#include "Game/items/Item.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>

#include "Engine/EffectEntity.h"
#include "Engine/GraphicsEngine.h"
#include "Engine/LocalizationManager.h"
#include "Engine/ObjectManager.h"
#include "Engine/Rand.h"
#include "Engine/RegionLoader.h"
#include "Engine/Sound.h"
#include "Engine/World.h"
#include "Game/characters/Character.h"
#include "Game/core/GameEngine.h"
#include "Game/core/MathUtility.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/Utility.h"
#include "Game/items/CursorHandlerItemMove.h"
#include "Game/network/ItemLedger.h"

namespace GAME {

GAME_DEFINE_CLASS(Item, Actor)

namespace {

// The whole part of a value as a requirement or cost: never below 0, and
// within the unsigned range (a value that is no number counts as 0).
unsigned int TruncateToUnsigned(double value) {
    // Written as a negated test because a NaN fails every comparison: "value <= 0.0" would let it
    // through to the cast.
    if (!(value > 0.0)) return 0;
    // Casting a double beyond the unsigned range is undefined behaviour, so the limit is tested
    // before the cast.
    if (value >= static_cast<double>(std::numeric_limits<unsigned int>::max()))
        return std::numeric_limits<unsigned int>::max();
    return static_cast<unsigned int>(value);
}

// The requirement less its reduction, rounded; the factor is single precision.
float AdjustedRequirement(float required, float reductionPercent) {
    // Adding 0.5 and cutting off the fraction rounds to the nearest whole: 33 less 10 percent is
    // 29.7, then 30.2, then 30. A reduction above 100 percent gives a negative result, which the
    // callers must allow for.
    return std::trunc(required - required * reductionPercent * 0.01f + 0.5f);
}

}  // namespace

// Hands out the pak's object id instead of its pointer, so each later use looks the pak up again
// and finds nothing, not a dangling pointer, once it has been destroyed. An id of 0 stands for no
// sound.
uint32_t Item::CreateSound(const LoadTable& record, const char* key, const char* defaultName) {
    SoundPak* sound = CreateSoundPakFromTable(record, key, defaultName);
    return sound ? sound->GetObjectId() : 0;
}

SoundPak* Item::FindSound(uint32_t id) { return Objects().GetObject<SoundPak>(id); }

// Leaves the caller's id as it was; Load overwrites it straight afterwards, and in the destructor
// it no longer matters.
void Item::DestroySound(uint32_t id, const char* sourceFile) {
    if (SoundPak* sound = FindSound(id)) Objects().DestroyObjectEx(sound, sourceFile, 0);
}

void Item::PlaySound(uint32_t id, const WorldVec3& position) {
    if (SoundPak* sound = FindSound(id)) sound->Play(position, false, true);
}

Item::Item() {
    // The sparkle bounds already hold their default values here, as member initializers run before
    // the constructor's body.
    PickSparkleTime();
    // The object's id and record are known once the object manager has made
    // it; SetItemReplicaInfo writes them in.
}

namespace {
// Machines may run on threads of their own.
std::atomic<uint64_t> wearerChanges{0};
}  // namespace

// Relaxed order keeps the count itself exact but orders no other memory, so a new count does not
// by itself make another thread's writes to an item visible.
uint64_t Item::GetWearerChangeCount() { return wearerChanges.load(std::memory_order_relaxed); }

void Item::NoteWearerChange() { wearerChanges.fetch_add(1, std::memory_order_relaxed); }

// An item nobody wears adds nothing to any sum, so loading or building it must not force the sums
// to be made again.
void Item::NoteChangeForWearers() const {
    if (wearers_ > 0) NoteWearerChange();
}

// Counted here and again in the destructor, so one worn item may raise the count twice; only a
// difference in the count has meaning, not its size.
void Item::OnDestroy() {
    NoteChangeForWearers();
    Actor::OnDestroy();
}

Item::~Item() {
    NoteChangeForWearers();
    DestroySound(dropSoundId_, "Project/Game/Item");
    DestroySound(dropSound3DId_, "Project/Game/Item");
    DestroySound(dropSoundWaterId_, "Project/Game/Item");
    if (idleAnimation_)
        if (GraphicsEngine* graphics = gEngine->GetGraphicsEngine()) graphics->UnloadAnimation(idleAnimation_);
}

Item* Item::CreateItem(const ItemReplicaInfo& info) {
    // The record's class is asked before anything is made: a description from
    // a peer naming a creature would otherwise run that creature's loading.
    if (const LoadTable* record = Objects().LoadTableFile(info.baseName)) {
        const char* className = record->GetString("Class", "");
        if (!Item::classInfo.FindClass(className)) {
            gEngine->Log(1, "Item::CreateItem: \"%s\" is of class \"%s\", not an item", info.baseName.c_str(),
                         className);
            return nullptr;
        }
    }
    // A record that could not be loaded skips the class check above, so the creation may still
    // fail here and the null test is needed.
    Item* item = Objects().CreateObjectFromFile<Item>(info.baseName, info.objectId, true);
    if (!item) return nullptr;
    // The description must be stored before the build, and only after creation does the item have
    // the id and record name that are written into it.
    item->SetItemReplicaInfo(info);
    item->InitializeItem();
    return item;
}

// Only stores; nothing the item gives changes until InitializeItem runs. Replacing the id and base
// name keeps a description taken from elsewhere from giving this item a foreign identity, and lets
// RandomizeItem pass one with nothing but a seed.
void Item::SetItemReplicaInfo(const ItemReplicaInfo& info) {
    replicaInfo_ = info;
    replicaInfo_.objectId = GetObjectId();
    replicaInfo_.baseName = GetObjectName();
}

CursorHandler* Item::CreatePrimaryCursorHandler(const Character*) { return new CursorHandlerItemMove(); }

// From here on RandomizeItem does nothing, so a built item never has its description replaced by a
// random one.
void Item::InitializeItem() {
    initialized_ = true;
    NoteChangeForWearers();  // the kinds build what they give from here
}

// ---- Record ----

void Item::Load(const LoadTable& record) {
    Actor::Load(record);
    NoteChangeForWearers();
    itemText_ = record.GetString("itemText", "");
    // Load may run again on the same item: the old pak goes before its id is overwritten, or
    // nothing would be left to destroy it by. The other two sounds follow the same order.
    DestroySound(dropSoundId_, "Project/Game/Item");
    dropSoundId_ = CreateSound(record, "dropSound");
    DestroySound(dropSound3DId_, "Project/Game/Item");
    dropSound3DId_ = CreateSound(record, "dropSound3D");
    std::vector<int> costs;
    record.GetIntArray("itemCost", costs);
    itemCost_.assign(costs.begin(), costs.end());
    itemCostScalePercent_ = record.GetFloat("itemCostScalePercent", 0.0f);
    itemLevel_ = static_cast<unsigned int>(record.GetInt("itemLevel", 0));
    cannotPickUpMultiple_ = record.GetBool("cannotPickUpMultiple", false);
    LoadRequirements(record);
    DestroySound(dropSoundWaterId_, "Project/Game/Item");
    dropSoundWaterId_ = CreateSound(record, "dropSoundWater", "records/sounds/soundpak/bodyfalls/FallMdGooPak.dbr");
    SetItemClassification(record);
}

void Item::LoadRequirements(const LoadTable& record) {
    strengthRequirement_ = static_cast<unsigned int>(record.GetInt("strengthRequirement", 0));
    dexterityRequirement_ = static_cast<unsigned int>(record.GetInt("dexterityRequirement", 0));
    intelligenceRequirement_ = static_cast<unsigned int>(record.GetInt("intelligenceRequirement", 0));
    levelRequirement_ = static_cast<unsigned int>(record.GetInt("levelRequirement", 0));
}

void Item::SetItemClassification(const LoadTable& record) {
    ItemClassification read = GameEngine::ResolveItemClassificationEnum(record.GetString("itemClassification", ""));
    // The enum's numbers serve as ranks: an item already Rare (2) stays so when the record says
    // Common (0), while Quest (9) outranks all the others. Loading again therefore never takes a
    // classification back.
    if (read > classification_) classification_ = read;
}

// False tells the caller that the name is unknown here, and value is then left untouched.
bool Item::GetDesignerVariable(const char* name, float& value) {
    if (std::strcmp(name, "itemLevel") != 0) return false;
    value = static_cast<float>(itemLevel_);
    return true;
}

// ---- Requirements ----

bool Item::MeetsRequirements(float have, float required, float reductionPercent) {
    // With 36 against a requirement of 40 reduced by 10 percent, 40 - 4 + 0.5 is cut to 36 and the
    // requirement is met; 35 would fail.
    return required == 0.0f || AdjustedRequirement(required, reductionPercent) <= have;
}

// Picks one of four wordings. For 40 reduced by 10 percent, having 40 reads as plainly met, 38 as
// met thanks to the reduction, and 30 as failed with the reduction shown; without a reduction, 30
// reads as plainly failed.
void Item::GenerateRequirementText(float have, float required, float reductionPercent, const std::string& tag,
                                   std::vector<GameTextLine>& lines) {
    if (required <= 0.0f) return;
    // A reduction above 100 percent would otherwise put a negative requirement into the text.
    float adjusted = std::max(AdjustedRequirement(required, reductionPercent), 0.0f);
    const LocalizationManager& text = *LocalizationManager::Instance();
    std::u16string line;
    // The full requirement is tested first, so the reduction is mentioned only when it decides the
    // matter or still falls short.
    if (have >= required)
        line = text.Format("MeetsRequirement", tag, static_cast<double>(required));
    else if (have >= adjusted)
        line = text.Format("MeetsRequirementWithReduction", tag, static_cast<double>(adjusted),
                           static_cast<double>(required), static_cast<double>(reductionPercent));
    else if (reductionPercent > 0.0f)
        line = text.Format("FailsRequirementWithReduction", tag, static_cast<double>(adjusted),
                           static_cast<double>(required), static_cast<double>(reductionPercent));
    else
        line = text.Format("FailsRequirement", tag, static_cast<double>(required));
    lines.emplace_back(GameTextClass::ItemRequirements, line, false);
}

namespace {
// The character's level and level-requirement reduction; 0 without one.
void LevelAndReduction(const Character* character, float& level, float& reduction) {
    level = character ? static_cast<float>(character->GetCharLevel()) : 0.0f;
    reduction = character ? character->GetTotalCharAttribute(CharAttributeType::LevelReqReduction) : 0.0f;
}
}  // namespace

bool Item::AreRequirementsMet(const Character* character) const {
    float level, reduction;
    LevelAndReduction(character, level, reduction);
    // Asks the virtual getter, so a kind that reports another level requirement is judged by that
    // one and not by the stored field.
    return MeetsRequirements(level, static_cast<float>(GetLevelRequirement()), reduction);
}

void Item::GetUIRequirementText(const Character* character, std::vector<GameTextLine>& lines) const {
    float level, reduction;
    LevelAndReduction(character, level, reduction);
    GenerateRequirementText(level, static_cast<float>(GetLevelRequirement()), reduction, "LevelRequirement", lines);
}

bool Item::IsItemAvailable(const Character* character, unsigned int strength, unsigned int dexterity,
                           unsigned int intelligence) const {
    unsigned int level = character ? character->GetCharLevel() : 0;
    if (strength >= strengthRequirement_ && dexterity >= dexterityRequirement_ &&
        intelligence >= intelligenceRequirement_ && level >= GetLevelRequirement())
        return true;
    // The test above uses the figures without any reduction, so falling short there is not final.
    // A level 18 character with a 10 percent reduction fails 20 there but passes here, as 20 - 2 +
    // 0.5 is cut to 18.
    return AreRequirementsMet(character);
}

// ---- Cost ----

unsigned int Item::GetItemCost(bool) const {
    float base = static_cast<float>(GetBaseItemCost());
    // The scale is added on top of the base: 250 at 20 percent gives 50 + 250 + 0.5, cut to 300. A
    // scale below -100 makes the sum negative, and the cost becomes 0.
    return TruncateToUnsigned(base * itemCostScalePercent_ * 0.01f + base + 0.5f);
}

void Item::DumpCostAttributes() const {
    gEngine->Log(0, "------------------------------------------------");
    gEngine->Log(0, "Name: %s", GetObjectName().c_str());
    gEngine->Log(0, "  Prefix:      %s", replicaInfo_.prefixName.c_str());
    gEngine->Log(0, "  Suffix:      %s", replicaInfo_.suffixName.c_str());
    gEngine->Log(0, "  Relic:       %s", replicaInfo_.relicName.c_str());
    gEngine->Log(0, "  Relic Bonus: %s", replicaInfo_.relicBonus.c_str());
    gEngine->Log(0, "  Seed:        %d", static_cast<int>(replicaInfo_.seed));
    gEngine->Log(0, "  Var1:        %d", static_cast<int>(replicaInfo_.var1));
}

// ---- Texts ----

std::u16string Item::GetGameDescription(bool) const {
    std::u16string text = gGameEngine ? gGameEngine->GetItemColorText(classification_) : std::u16string();
    text += LocalizationManager::Instance()->Format("SimpleStringFormat", GetDescriptionTag());
    return TrimSpaces(StripLineBreaks(text));
}

// The classification travels as the line's style here, whereas GetGameDescription puts the colour
// into the text itself.
void Item::GetUIGameDescription(std::vector<GameTextLine>& lines) const {
    GameTextClass style = gGameEngine ? gGameEngine->GetItemTextClass(classification_) : GameTextClass::ItemNameCommon;
    lines.emplace_back(style, TrimSpaces(LocalizationManager::Instance()->Format("SimpleStringFormat", GetDescriptionTag())),
                       false);
}

void Item::GetUIDisplayText(const Character*, std::vector<GameTextLine>& lines) {
    GetUIGameDescription(lines);
    if (!itemText_.empty())
        lines.emplace_back(GameTextClass::ItemDescription,
                           LocalizationManager::Instance()->Format("SimpleStringFormat", itemText_), true);
}

// Appends to what the caller already has in the text, with no separator between the name and the
// item's own text.
void Item::GetFullItemDescription(std::u16string& text) const {
    text += GetGameDescription(false);
    text += LocalizationManager::Instance()->Format("SimpleStringFormat", itemText_);
}

// ---- Sparkle ----

void Item::PickSparkleTime() {
    // The bounds are fixed and never equal, so the range is never 0.
    int range = static_cast<int>((sparkleMaxSeconds_ - sparkleMinSeconds_) * 1000.0f);
    // With bounds of 3 and 5 seconds the range is 2000, so a remainder of 0 to 1999 sets the timer
    // to between 3000 and 4999 milliseconds.
    sparkleTimer_ = static_cast<int>(sparkleMinSeconds_ * 1000.0f + static_cast<float>(GAME::rand() % range));
}

void Item::UpdateSelf(int milliseconds) {
    Actor::UpdateSelf(milliseconds);
    // The timer stands still while the item is carried and goes on from the same value once it
    // lies in the world again. The virtual getter is asked, so a classification a kind reports
    // differently counts here.
    if (!IsInWorld() || GetItemClassification() == ItemClassification_Common) return;
    sparkleTimer_ -= milliseconds;
    if (sparkleTimer_ < 0) Sparkle();
}

void Item::Sparkle() {
    // Leaves without setting a new time, so the timer stays below 0 and each update tries again;
    // the first sparkle comes as soon as effects are allowed.
    if (gEngine->IsNoEffectsMode() || gEngine->IsEditor()) return;
    std::string name = gGameEngine ? gGameEngine->GetItemSparkleName(GetItemClassification()) : std::string();
    if (!name.empty()) {
        if (EffectEntity* effect = Objects().CreateObjectFromFile<EffectEntity>(name, 0, true)) {
            effect->StartEmitting();
            // The box is in region space, so the point is only right together with the item's own
            // region in the coordinates below.
            Vec3 point = RandomPointInBox(GetRegionSpaceBoundingBox());
            gEngine->GetWorld()->AddEntity(effect, WorldCoords(GetRegion(), Coords::Translation(point)), true);
        }
    }
    // Set even when there was no effect to show, or every following update would look for one
    // again.
    PickSparkleTime();
}

// ---- Sounds ----

void Item::PlayDropSound() {
    if (SoundPak* sound = FindSound(dropSoundId_)) sound->Play(true);
}

void Item::PlayDropSoundWorld(PhysicsSurface surface) {
    SoundPak* sound = FindSound(surface == PhysicsSurface_Water ? dropSoundWaterId_ : dropSound3DId_);
    // An item bouncing on the ground would otherwise start the same pak over and over.
    if (sound && !sound->IsPlaying()) sound->Play(GetPosition(), false, true);
}

// The pending flag starts out true, so a new item sounds at its first collision even if
// SetDropSoundToPlay was never called. It is cleared even when no pak was found, and later
// collisions stay silent until it is set again.
void Item::CollisionCallback(const CollisionData& data) {
    if (!dropSoundPending_) return;
    PlayDropSoundWorld(data.surface);
    dropSoundPending_ = false;
}

void Item::HitMaxFallVelocityCallback() {
    World* world = gEngine->GetWorld();
    if (!world) return;
    WorldCoords coords = GetCoords();
    WorldVec3 position = coords.GetPosition();
    // Without a floor below, the item stays where it is.
    if (!position.TranslateToFloor()) return;
    coords.SetPosition(position);
    world->SetCoords(this, coords);
}

void Item::PreLoad(bool flag) {
    Actor::PreLoad(flag);
    for (uint32_t id : {dropSoundId_, dropSound3DId_, dropSoundWaterId_})
        if (SoundPak* sound = FindSound(id)) sound->PreLoad(0);
    // The animation is loaded by InitialUpdate, so before that there is nothing to enqueue.
    if (idleAnimation_) gEngine->GetResourceLoader()->EnqueueResource(idleAnimation_, 0, true);
}

// ---- The world ----

void Item::InitialUpdate() {
    Actor::InitialUpdate();
    if (!idleAnimation_ && !idleAnimationName_.empty())
        if (GraphicsEngine* graphics = gEngine->GetGraphicsEngine())
            idleAnimation_ = graphics->LoadAnimation(idleAnimationName_);
    // The animation above is loaded even for an item outside the world, so DetachItem has it ready
    // when the item is put down.
    if (!IsInWorld()) return;
    RandomizeItem();
    if (idleAnimation_) PlayAnimation(0, idleAnimation_, true, 1.0f, 250);
}

void Item::RandomizeItem() {
    // Items from CreateItem, a saved state or the network are already built and keep their own
    // description.
    if (initialized_) return;
    ItemReplicaInfo info;
    // The mask keeps the low 16 bits: 0x12345 becomes 0x2345. Without a game engine the seed is
    // fixed at 1.
    info.seed = gGameEngine ? gGameEngine->GetRandomSeed() & 0xFFFFu : 1u;
    SetItemReplicaInfo(info);
    // Built before the ledger hears of it, so that the ledger is handed the finished item.
    InitializeItem();
    // Placed with the level: the game made it as it is now.
    if (ItemLedger* ledger = ItemLedger::OfServer()) ledger->Made(*this);
}

// A null point must be replaced before the Name is made from it. With a point given, the
// visibility is left as it was.
void Item::AttachItem(Character& character, const char* attachPoint) {
    if (!attachPoint) {
        SetVisibility(false);
        attachPoint = "";
    }
    character.Attach(this, Coords(), Name(attachPoint));
    attachedCharacterId_ = character.GetObjectId();
}

void Item::DetachItem(Character& character) {
    character.Detach(this);
    // Undoes the hiding that AttachItem does when it gets no point; an item that was visible all
    // along is not affected.
    SetVisibility(true);
    attachedCharacterId_ = 0;
    if (idleAnimation_) PlayAnimation(0, idleAnimation_, true, 1.0f, 250);
}

Character* Item::GetCharacter() const { return Objects().GetObject<Character>(attachedCharacterId_); }

bool Item::IncludeInMinimap() const { return classification_ == ItemClassification_Quest; }

void Item::AppendDetailMapData(std::vector<MinimapGameNugget>& out) {
    if (!IncludeInMinimap()) return;
    MinimapGameNugget nugget;
    nugget.type = 8;
    nugget.name = GetGameDescription(false);
    nugget.position = GetPosition();
    out.push_back(nugget);
}

// ---- Saving and replication ----

void Item::SaveState(BinaryWriter& writer) {
    // RestoreState reads the actor part first and the description second, so the order of these
    // two writes is part of the saved format.
    Actor::SaveState(writer);
    replicaInfo_.SaveState(writer);
}

bool Item::RestoreState(BinaryReader& reader) {
    // Read whole before anything changes: a state cut short leaves the item as it was.
    SavedActorPart actor;
    ItemReplicaInfo info;
    if (!ReadSavedActorPart(reader, actor) || !info.RestoreState(reader)) return false;
    ApplySavedActorPart(actor);
    // The same two steps as in CreateItem; the item keeps its present object id and base name,
    // whatever the saved description holds.
    SetItemReplicaInfo(info);
    InitializeItem();
    return true;
}

void Item::WriteReplicationData(NetPacketOutBuffer& buffer) {
    // Actor data goes first, matching the order in which ReadReplicationData takes it out of the
    // packet.
    Actor::WriteReplicationData(buffer);
    replicaInfo_.WriteReplicationData(buffer);
}

bool Item::ReadReplicationData(NetPacketInBuffer& buffer) {
    if (!Actor::ReadReplicationData(buffer)) return false;
    if (!incomingReplicaInfo_.ReadReplicationData(buffer)) return false;
    // Set only after both reads succeed. The live description is not touched here, so the item
    // stays unchanged until ApplyReplicationData runs.
    incomingPending_ = true;
    return true;
}

void Item::ApplyReplicationData() {
    Actor::ApplyReplicationData();
    // What lies in the world is the server's: a character here that still
    // holds it (a copy, or this machine's own player, that has not heard of
    // its drop yet) lets go of it.
    if (IsInWorld())
        if (World* world = gEngine->GetWorld())
            for (Entity* entity : world->GetAllEntities())
                if (auto* holder = Objects().GetObject<Character>(entity->GetObjectId());
                    holder == entity && holder->HasItem(GetObjectId()))
                    holder->TakeItemFromCharacter(GetObjectId());
    // Only a description read whole is built from: a damaged packet leaves the item as it was.
    if (!incomingPending_) return;
    // Cleared so that a later call without a new description does not build the item again from
    // the old one.
    incomingPending_ = false;
    SetItemReplicaInfo(incomingReplicaInfo_);
    InitializeItem();
}

}  // namespace GAME
