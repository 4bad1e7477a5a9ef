/*
 * Gives one-use items their behaviour: OneShot loads the pictures, bonus, use sound and trail that
 * the kinds share, and the kinds override Use to act on the character. An override calls
 * OneShot::Use first for the sound and then tests the character for null itself, since the base
 * call reports nothing back. Potions, sacks and instant rewards hand bonus_ to TakeBonus, gold
 * goes through the game engine or the server's books, and dyes change a player's texture. The
 * sound and the trail are held by id and looked up when needed, while the bitmap texture is a raw
 * pointer loaded on first request and unloaded by the destructor.
 */
#include "Game/items/OneShot.h"

#include "Engine/EffectEntity.h"
#include "Engine/Engine.h"
#include "Engine/GraphicsEngine.h"
#include "Engine/LoadTable.h"
#include "Engine/LocalizationManager.h"
#include "Engine/ObjectManager.h"
#include "Engine/Sound.h"
#include "Game/characters/Character.h"
#include "Game/characters/Player.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/Utility.h"
#include "Game/items/CursorHandlerOneShotUse.h"
#include "Game/network/PlayerManagerServer.h"

namespace GAME {

GAME_DEFINE_CLASS(OneShot, Item)
GAME_DEFINE_CLASS(OneShot_Potion, OneShot)
GAME_DEFINE_CLASS(OneShot_PotionHealth, OneShot_Potion)
GAME_DEFINE_CLASS(OneShot_PotionMana, OneShot_Potion)
GAME_DEFINE_CLASS(OneShot_Gold, OneShot)
GAME_DEFINE_CLASS(OneShot_Sack, OneShot)
GAME_DEFINE_CLASS(OneShot_InstantReward, OneShot)
GAME_DEFINE_CLASS(OneShot_Dye, OneShot)

namespace {
constexpr const char* kOneShotSource = "Project/Game/OneShot";
// The rewards' classification: coloured by the game engine, named by no record text.
constexpr ItemClassification kRewardClassification = static_cast<ItemClassification>(7);

}  // namespace

OneShot::~OneShot() {
    DestroySound(useSoundId_, kOneShotSource);
    // The texture goes back through the graphics engine, so both pointers are tested in case an
    // item is destroyed when no engine is there.
    GraphicsEngine* graphics = gEngine ? gEngine->GetGraphicsEngine() : nullptr;
    if (graphics && bitmapTexture_) graphics->UnloadTexture(bitmapTexture_);
}

// May run again on the same object: the previous sound and trail are destroyed before new ones are
// made, so a second load leaves neither behind.
void OneShot::Load(const LoadTable& record) {
    Item::Load(record);
    bitmap_ = record.GetString("bitmap", "");
    bitmapButtonUp_ = record.GetString("bitmapButtonUp", "");
    bitmapButtonDown_ = record.GetString("bitmapButtonDown", "");
    bonus_.Load(record);
    // The record gives seconds and the cooldowns count milliseconds: 1.5 becomes 1500. The cast
    // drops any fraction of a millisecond.
    useDelayTime_ = static_cast<int32_t>(record.GetFloat("useDelayTime", 0.0f) * 1000.0f);
    DestroySound(useSoundId_, kOneShotSource);
    useSoundId_ = CreateSound(record, "useSound");
    if (EffectEntity* old = GetTrailEffect()) {
        // Detached before it is destroyed, so that the item does not keep a child that no longer
        // exists.
        Detach(old);
        Objects().DestroyObjectEx(old, kOneShotSource, __LINE__);
    }
    // Cleared first, so that a record without a trail effect leaves 0 here and not the id of the
    // destroyed one.
    trailEffectId_ = 0;
    if (EffectEntity* trail = CreateEffectEntityFromTable(record, "trailEffect")) {
        // Stopped at once because the item may be lying still; UpdateSelf starts it when the
        // simulation begins.
        trail->StopEmitting();
        Attach(trail, Coords(), Name(""));
        trailEffectId_ = trail->GetObjectId();
    }
}

EffectEntity* OneShot::GetTrailEffect() const { return Objects().GetObject<EffectEntity>(trailEffectId_); }
SoundPak* OneShot::GetUseSound() const { return FindSound(useSoundId_); }

// emitting_ remembers the simulation state, so the first two branches run on a change. Simulated
// on, on, off, off gives a trail start in the first update, nothing new in the second, landed_
// true in the third and false in the fourth. The state is tracked even without a trail, as
// HasLanded depends on it.
void OneShot::UpdateSelf(int milliseconds) {
    Item::UpdateSelf(milliseconds);
    EffectEntity* trail = GetTrailEffect();
    if (IsSimulationEnabled() && !emitting_) {
        emitting_ = true;
        if (trail) trail->StartEmitting();
    } else if (!IsSimulationEnabled() && emitting_) {
        emitting_ = false;
        landed_ = true;
        if (trail) trail->StopEmitting();
    } else {
        landed_ = false;
    }
}

// Loaded on the first call and kept. Without a graphics engine the answer is null, and a later
// call tries again.
const GraphicsTexture* OneShot::GetBitmap() {
    GraphicsEngine* graphics = gEngine ? gEngine->GetGraphicsEngine() : nullptr;
    if (!bitmapTexture_ && graphics) bitmapTexture_ = graphics->LoadTexture(bitmap_);
    return bitmapTexture_;
}

void OneShot::Use(Character* character) {
    if (!character) return;
    PlaySound(useSoundId_, character->GetPosition());
}

// ---- Potions ----

OneShot_Potion::OneShot_Potion() {
    classification_ = ItemClassification_Potion;
    lifeType_ = PlayStatsLifeType::Potion;
}

unsigned int OneShot_Potion::GetStackLimit() const {
    if (!gGameEngine) return stackLimit_;
    // The member's 10 is the default for the lookup. Zero or a negative setting gives 0, which
    // makes IsStackFull true for any count; testing before the cast stops -1 from turning into a
    // huge limit.
    int limit = gGameEngine->GetDatabase().GetInt("potionStackLimit", static_cast<int>(stackLimit_));
    return limit > 0 ? static_cast<unsigned int>(limit) : 0;
}

unsigned int OneShot_Potion::AddToStack(unsigned int count) {
    // The limit is the callers' to test (IsStackFull); adding never drops potions.
    numberInStack_ += count;
    return numberInStack_;
}

unsigned int OneShot_Potion::RemoveFromStack(unsigned int count) {
    // Compared before subtracting because the count is unsigned: 2 minus 3 gives 0 here and would
    // otherwise wrap to a huge number.
    numberInStack_ = count >= numberInStack_ ? 0 : numberInStack_ - count;
    return numberInStack_;
}

// The + 1 counts the potion that carries the stack. With a limit of 10, a number of 8 means nine
// potions and room for another, and 9 means ten potions and a full stack.
bool OneShot_Potion::IsStackFull() const { return numberInStack_ + 1 >= GetStackLimit(); }

CursorHandler* OneShot_Potion::CreateSecondaryCursorHandler(const Character*) { return new CursorHandlerOneShotUse(); }

void OneShot_Potion::Use(Character* character) {
    OneShot::Use(character);
    if (!character) return;
    if (gGameEngine && gGameEngine->GetMainPlayer() == character) gGameEngine->SetTutorialPotionUsed();
    // A lone potion has the number 0 and stays there. Taking the item out of the bag is the
    // inventory's part, in PlayerInventoryCtrl::UsePotionOfType.
    RemoveFromStack(1);
    character->TakeBonus(bonus_, true, lifeType_);
}

void OneShot_Potion::GetUIBitmapText(std::u16string& text) const {
    // A number of 2 shows as 3, since the number leaves out the potion itself.
    if (numberInStack_ != 0) text += LocalizationManager::Instance()->Format("IntFormat", numberInStack_ + 1);
}

unsigned int OneShot_Potion::GetItemCost(bool wholeStack) const {
    unsigned int cost = Item::GetItemCost(wholeStack);
    // A price of 25 with a number of 3 comes to 100 for the four potions.
    return wholeStack ? cost * (numberInStack_ + 1) : cost;
}

void OneShot_Potion::GetUIDisplayText(const Character* character, std::vector<GameTextLine>& lines) {
    Item::GetUIDisplayText(character, lines);
    if (suppressTextDirections_) return;
    lines.emplace_back(GameTextClass::Default, std::u16string(), false);
    lines.emplace_back(GameTextClass::ItemDirections, LocalizationManager::Instance()->Format("tagPotionDirections"),
                       false);
}

// ---- Gold ----

OneShot_Gold::OneShot_Gold() { classification_ = kRewardClassification; }

void OneShot_Gold::InitializeItem() {
    OneShot::InitializeItem();
    // SetGoldValue also writes the description back, so from here on var1 and the bonus hold the
    // same amount.
    SetGoldValue(static_cast<float>(GetItemReplicaInfo().var1));
}

void OneShot_Gold::SetGoldValue(float value) {
    // The amount comes from saves and packets as any 32-bit value, and the
    // float rounds the largest past 2^32: saturate, as a conversion out of range is undefined.
    bonus_.goldPoints = !(value > 0.0f) ? 0 : value >= 4294967295.0f ? UINT32_MAX : static_cast<uint32_t>(value);
    ItemReplicaInfo info = GetItemReplicaInfo();
    info.var1 = bonus_.goldPoints;
    SetItemReplicaInfo(info);
}

std::u16string OneShot_Gold::FormatGold() const {
    return LocalizationManager::Instance()->Format("tagGoldFormat", bonus_.goldPoints, GetDescriptionTag());
}

std::u16string OneShot_Gold::GetGameDescription(bool) const {
    std::u16string text = gGameEngine ? gGameEngine->GetItemColorText(GetItemClassification()) : std::u16string();
    text += FormatGold();
    return TrimSpaces(StripLineBreaks(text));
}

void OneShot_Gold::GetUIGameDescription(std::vector<GameTextLine>& lines) const {
    GameTextClass style =
        gGameEngine ? gGameEngine->GetItemTextClass(GetOwnClassification()) : GameTextClass::ItemNameCommon;
    lines.emplace_back(style, TrimSpaces(FormatGold()), false);
}

void OneShot_Gold::Use(Character* character) {
    OneShot::Use(character);
    if (!character || !gGameEngine) return;
    // On the picker's own machine the gold goes out through the engine. The return keeps a host
    // who is also the player from sharing the same pile again below.
    if (character->GetObjectId() == gGameEngine->GetPlayerId()) {
        gGameEngine->HandleBonusToServerOutbound(bonus_, character->GetPosition(), character->GetObjectId());
        return;
    }
    // A client's player picked it up on the server: the pick-up is the
    // server's doing, and so is the share, round where its copy stands (its
    // machine's word of the same pile, told later, changes nothing). Only a
    // pile the server made is shared: a client's own would be conjured gold.
    PlayerManagerServer* server = gGameEngine->GetPlayerManagerServer();
    // The top four bits of an object id name the host that made it: 0x30000005 >> 28 is 3.
    const bool ours = GetObjectId() >> 28 == Objects().GetHostIndex();
    if (!server || !ours || !server->GetBooks().IsOpen(character->GetObjectId())) return;
    server->GetBooks().NotePileShared(character->GetObjectId(), bonus_.goldPoints);
    server->HandleBonus(bonus_, character->GetPosition(), character->GetObjectId());
}

// ---- Sacks and instant rewards ----

OneShot_Sack::OneShot_Sack() { classification_ = kRewardClassification; }

void OneShot_Sack::Use(Character* character) {
    OneShot::Use(character);
    if (character) character->TakeBonus(bonus_, true, lifeType_);
}

OneShot_InstantReward::OneShot_InstantReward() { classification_ = kRewardClassification; }

void OneShot_InstantReward::Use(Character* character) {
    OneShot::Use(character);
    if (character) character->TakeBonus(bonus_, true, lifeType_);
}

// ---- Dyes ----

OneShot_Dye::OneShot_Dye() { classification_ = kRewardClassification; }

void OneShot_Dye::Load(const LoadTable& record) {
    OneShot::Load(record);
    maleTexture_ = record.GetString("maleTexture", "");
    femaleTexture_ = record.GetString("femaleTexture", "");
}

void OneShot_Dye::GetUIDisplayText(const Character* character, std::vector<GameTextLine>& lines) {
    Item::GetUIDisplayText(character, lines);
    if (suppressTextDirections_) return;
    lines.emplace_back(GameTextClass::Default, std::u16string(), false);
    lines.emplace_back(GameTextClass::ItemDirections, LocalizationManager::Instance()->Format("tagDyeDirections"),
                       false);
}

CursorHandler* OneShot_Dye::CreateSecondaryCursorHandler(const Character*) { return new CursorHandlerOneShotUse(); }

void OneShot_Dye::Use(Character* character) {
    OneShot::Use(character);
    // IsA comes first because the static_cast below does no check of its own; a character that is
    // not a Player gets the sound and nothing else.
    if (!character || !character->GetClassInfo().IsA(Player::classInfo)) return;
    const std::string* texture = nullptr;
    switch (character->GetGender()) {
        case Gender_Male: texture = &maleTexture_; break;
        case Gender_Female: texture = &femaleTexture_; break;
        default: return;
    }
    // An empty name means the record has no texture for this gender, and the player keeps the
    // present one. The default case has returned, so the pointer is set here.
    if (!texture->empty()) static_cast<Player*>(character)->SetPlayerTexture(*texture);
}

}  // namespace GAME
