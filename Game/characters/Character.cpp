/*
 * Implements what every creature in the world shares, mostly by steering member managers for
 * combat, skills, bio, experience, effects and movement that each hold part of its state. The
 * constructor ties the managers to their owner, Load fills them from a record, and InitialUpdate
 * uses the loaded strings to build the death handlers and announce the spawn. UpdateSelf measures
 * the frame's time into frameElapsed_, which PreAnimationUpdate reuses for the bio, the skills and
 * the controller. Incoming damage, bonuses and experience pass through here so that the play
 * statistics and game events stay in step with the managers. Sounds and the controller are held by
 * object id and looked up at each use, so a missing one is skipped.
 */
#include "Game/characters/Character.h"

#include <algorithm>
#include <cmath>

#include "Engine/CollisionData.h"
#include "Engine/EventManager.h"
#include "Engine/LoadTable.h"
#include "Engine/LocalizationManager.h"
#include "Engine/ObjectManager.h"
#include "Engine/Prefetch.h"
#include "Engine/Sound.h"
#include "Engine/World.h"
#include "Game/attributes/DeathHandler.h"
#include "Game/attributes/ParametersCombat.h"
#include "Game/attributes/RacialBonus.h"
#include "Game/characters/AnimationSet.h"
#include "Game/characters/CharacterActionHandler.h"
#include "Game/characters/CharacterMovementManager.h"
#include "Game/characters/MovementGoalManager.h"
#include "Game/characters/Player.h"
#include "Game/characters/SlotManager.h"
#include "Game/controllers/ControllerAI.h"
#include "Game/controllers/ControllerCombat.h"
#include "Game/controllers/ControllerMonster.h"
#include "Game/core/EnumConverter.h"
#include "Game/core/GameEngine.h"
#include "Game/core/PartyManager.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/Bonus.h"
#include "Game/items/Item.h"
#include "Game/items/ItemEquipment.h"
#include "Game/network/ItemLedger.h"
#include "Game/network/PlayerManagerClient.h"
#include "Game/quests/GameEvents.h"
#include "Game/skills/Skill.h"
#include "Game/skills/SkillServicesBase.h"
#include "Game/world/SoundObject.h"

namespace GAME {

GAME_DEFINE_CLASS(Character, Actor)

namespace {

// Goes with a line number into each DestroyObjectEx call here, to tell which place asked for the
// destruction.
const char* const kCharacterSource = "Project/Game/Character";
const LocalizationManager& CharacterText() { return *LocalizationManager::Instance(); }

// Takes the id by reference and clears it even when the lookup finds nothing, so the holder is
// never left with the id of a destroyed object and may store a new one at once.
void DestroyCharacterObject(uint32_t& id, int line) {
    if (Object* object = Objects().GetObject(id)) Objects().DestroyObjectEx(object, kCharacterSource, line);
    id = 0;
}

}  // namespace

Character::Character() {
    SetPhysicsType(1);
    // The query groups are derived from the team and are not updated by writing team_ alone. That
    // is why Load and SetTeam call this again after they change it.
    SetQueryGroups(team_.QueryGroup());
    // The combat manager gets its parent before its address is handed to the skill manager two
    // lines below.
    combatManager_.AssignParent(this);
    pfxManager_.AttachActor(this);
    skillManager_.Initialize(&combatManager_, this);
    experience_.SetOwner(this);
    movementManager_ = std::make_unique<CharacterMovementManager>(this);
    attackSlots_ = std::make_unique<SlotManager>(this);
    defenseSlots_ = std::make_unique<SlotManager>(this);
    SetActionHandler(new CharacterActionHandler());
    // The map holds addresses of this object's own members, so nothing here needs freeing. A buff
    // without an entry makes GetBuffFxPak return null.
    buffFx_[CharacterBuff_Fire] = &fireBuffFx_;
    buffFx_[CharacterBuff_Poison] = &poisonBuffFx_;
    disallowsMovement_ = false;
    frameTimer_.Reset();
    frameTimer_.Update();
    frameElapsed_ = 0;
}

// The explicit resets fix the order of the teardown. Left to the language, the members would go in
// reverse order of declaration, after this body has run and the sounds and controller are already
// destroyed.
Character::~Character() {
    actionHandler_.reset();
    // Undoes the SetParent calls of Load, so the effect paks no longer name this character while
    // the rest is taken down.
    for (CharFxPak& pak : damageFx_) pak.SetParent(0);
    fireBuffFx_.SetParent(0);
    poisonBuffFx_.SetParent(0);
    if (Controller* controller = Objects().GetObject<Controller>(controllerId_))
        Objects().DestroyObjectEx(controller, kCharacterSource, __LINE__);
    for (uint32_t& sound : sounds_) DestroyCharacterObject(sound, __LINE__);
    for (auto& [type, effect] : absEffects_) DestroyCharacterObject(effect.soundId, __LINE__);
    DestroyCharacterObject(spawnEffectId_, __LINE__);
    // Nothing else holds the spawn sound: it goes with the character.
    DestroyCharacterObject(spawnSoundId_, __LINE__);
    movementManager_.reset();
    attackSlots_.reset();
    defenseSlots_.reset();
    deathHandlers_.reset();
    // Cleared before the sets are freed, so it never points at a freed one.
    currentAnimationSet_ = nullptr;
    for (auto& set : animationSets_) set.reset();
    if (forcedUpdates_) gEngine->UnregisterForForcedUpdates(GetObjectId());
}

// Fills the character and its managers from one record. Most missing keys fall back to the literal
// default beside them, so loading again replaces earlier values. InitialUpdate depends on the
// strings read here and has to come later.
void Character::Load(const LoadTable& record) {
    Actor::Load(record);
    skillManager_.Load(record);
    bio_.Load(record);

    turnRate_ = record.GetFloat("turnRate", 0.0f);
    avoidForce_ = record.GetFloat("avoidForce", 0.0f);
    // The default is the member's present value, so a record without this key keeps the mass
    // already set, unlike the fields around it that fall back to a constant.
    pathMass_ = record.GetFloat("pathMass", pathMass_);
    disallowRotation_ = record.GetBool("disallowRotation", false);
    rotateWhenChatting_ = record.GetBool("rotateWhenChatting", true);
    deathAnimBlendTime_ = record.GetFloat("deathAnimBlendTime", 250.0f);

    experience_.Load(record);

    causesAnger_ = record.GetBool("causesAnger", true);
    angerMultiplier_ = record.GetFloat("angerMultiplier", 1.0f);
    weaponScale_ = record.GetFloat("weaponScale", 0.0f);

    // The combat manager is filled twice: first from the character's own record, then from a
    // combat record. That second name comes from this record or, when it is empty and a game
    // engine exists, from the default in the game database.
    combatManager_.Load(record);
    std::string combatRecord = record.GetString("combatManagerRecord", "");
    if (combatRecord.empty() && gGameEngine)
        combatRecord = gGameEngine->GetDatabase().GetString("defaultCombatManagerRecord", "");
    combatManager_.LoadRecord(combatRecord);

    // Compared exactly, in this order.
    static const std::pair<const char*, Character_Gender> kGenders[] = {
        {"Male", Gender_Male},           {"Female", Gender_Female},     {"Satyr", Gender_Satyr},
        {"JackalMan", Gender_JackalMan}, {"Tigerman", Gender_Tigerman}, {"Native", Gender_Native},
    };
    // A word outside the table, including one that differs only in case such as "male", leaves
    // Gender_None. The gender is settled here because the inventory is given it further down.
    std::string gender = record.GetString("characterGenderProfile", "");
    gender_ = Gender_None;
    for (const auto& [word, value] : kGenders) {
        if (gender == word) {
            gender_ = value;
            break;
        }
    }

    // A character with loot goes through LoadLootFromSeed and skips the two animation calls of the
    // other branch. Without a game engine the seed stays 0.
    if (ShouldLoadLoot()) {
        PlayerInfo info;
        uint32_t seed = 0;
        if (gGameEngine) {
            seed = gGameEngine->GetRandomSeed();
            gGameEngine->GetPlayerInfo(info);
        }
        // Both values are cut to their low 16 bits: a seed of 70000 arrives as 70000 - 65536 =
        // 4464.
        LoadLootFromSeed(static_cast<uint16_t>(seed), static_cast<uint16_t>(info.averageLevel));
    } else {
        AllocateAnimSets();
        LoadAnimations();
    }

    // Step 8: the order of creation is the order of the sound paks' ids.
    struct SoundKey {
        // This value picks the slot in sounds_, while the row's position in the table decides just
        // when the sound is created. Moving a row therefore changes the ids but not which sound
        // GetSoundPak returns.
        CharacterSoundPak pak;
        const char* key;
        const char* defaultRecord;
    };
    static const SoundKey kSounds[] = {
        {CharacterSound_FootGrass, "footGrass", nullptr},
        {CharacterSound_FootDirt, "footDirt", nullptr},
        {CharacterSound_FootSand, "footSand", nullptr},
        {CharacterSound_FootSnow, "footSnow", nullptr},
        {CharacterSound_FootStone, "footStone", nullptr},
        {CharacterSound_FootWood, "footWood", nullptr},
        {CharacterSound_FootWater, "footWater", nullptr},
        {CharacterSound_LoopingRunning, "loopingRunningSound", nullptr},
        {CharacterSound_Attack, "attackSound", nullptr},
        {CharacterSound_Swipe, "swipeSound", nullptr},
        {CharacterSound_CriticalHit, "criticalHitSound", nullptr},
        {CharacterSound_Stun, "stunSound", nullptr},
        {CharacterSound_Loot, "lootSound", nullptr},
        {CharacterSound_LevelUp, "levelUpSound", nullptr},
        {CharacterSound_LowHealth, "lowHealthSound", nullptr},
        {CharacterSound_Impact, "impactSound", nullptr},
        {CharacterSound_Splash, "splashSound", "records/sounds/soundpak/bodyfalls/FallMdGooPak.dbr"},
    };
    for (const SoundKey& sound : kSounds) LoadSoundPak(record, sounds_[sound.pak], sound.key, sound.defaultRecord);

    levelUpEffect_ = record.GetString("levelUpFx", "");
    dyingEffect_ = record.GetString("dyingFxPak", "");
    lowHealthTriggerLevel_ = record.GetFloat("lowHealthTriggerLevel", 0.0f);
    lowHealthResetLevel_ = record.GetFloat("lowHealthResetLevel", 0.0f);
    impactSoundChance_ = record.GetFloat("impactSoundChance", 0.0f);

    LoadAnimationSound(record, "voxSound", "voxSoundChance");
    // The same key was already read into sounds_ by the table above. Here it is also made an
    // animation sound, with a fixed chance of 100 in place of a chance read from the record. The
    // death sounds below do likewise.
    LoadAnimationSound(record, "criticalHitSound", 100.0f);
    LoadAnimationSound(record, "specialAttackSound1", "specialAttackSound1Chance");
    LoadAnimationSound(record, "specialAttackSound2", "specialAttackSound2Chance");
    LoadAnimationSound(record, "specialAttackSound3", "specialAttackSound3Chance");
    LoadAnimationSound(record, "specialAttackSound4", "specialAttackSound4Chance");
    LoadAnimationSound(record, "genericSound1", "genericSound1Chance");
    LoadAnimationSound(record, "genericSound2", "genericSound2Chance");
    LoadAnimationSound(record, "genericSound3", "genericSound3Chance");
    LoadAnimationSound(record, "genericSound4", "genericSound4Chance");
    LoadAnimationSound(record, "deathSound1", 100.0f);
    LoadAnimationSound(record, "deathSound2", 100.0f);
    LoadAnimationSound(record, "deathSound3", 100.0f);
    LoadAnimationSound(record, "bodyFallSound", "bodyFallSoundChance");
    LoadAnimationSound(record, "voiceSound1", "voiceSound1Chance");
    LoadAnimationSound(record, "voiceSound2", "voiceSound2Chance");
    LoadAnimationSound(record, "voiceSound3", "voiceSound3Chance");

    runningSoundFadeTime_ = record.GetInt("loopingRunningSoundFadeTime", 500);

    std::string size = record.GetString("pathingSize", "Small");
    // Any text other than "Medium" or "Large" counts as small. GetExtents turns the codes 0, 1 and
    // 2 into 0.5, 1.0 and 1.75.
    pathingSize_ = size == "Medium" ? 1 : size == "Large" ? 2 : 0;

    record.GetStringArray("characterRacialProfile", races_);

    spawnEffect_ = record.GetString("spawnEffect", "");
    prespawnEffect_ = record.GetString("prespawnEffect", "");
    std::string spawnSound = record.GetString("spawnSoundEffect", "");
    if (!spawnSound.empty()) {
        // Removes the sound of an earlier Load before its id is overwritten; otherwise that object
        // would stay alive with nobody left to destroy it.
        DestroyCharacterObject(spawnSoundId_, __LINE__);
        if (SoundPak* sound = Objects().CreateObjectFromFile<SoundPak>(spawnSound))
            spawnSoundId_ = sound->GetObjectId();
    }

    std::string teamMajor = record.GetString("defaultTeamMajor", "");
    std::string teamMinor = record.GetString("defaultTeamMinor", "");
    // One of the two names is enough to replace the team. When both are empty, the team the
    // character already has is kept, and the query groups below are simply set from it again.
    if (!teamMajor.empty() || !teamMinor.empty()) team_.ConvertFromHistoricalTeam(teamMajor, teamMinor);
    SetQueryGroups(team_.QueryGroup());

    inventory_.SetOwner(GetObjectId());
    inventory_.SetGender(GetGender());

    // The clamp has to come before the cast: a record value of -1 would otherwise turn into
    // 4294967295 slots. A count of 0 is passed on as it is.
    attackSlots_->SetNumSlots(static_cast<unsigned int>(std::max(0, record.GetInt("numAttackSlots", 4))));
    defenseSlots_->SetNumSlots(static_cast<unsigned int>(std::max(0, record.GetInt("numDefenseSlots", 4))));

    tweakSpineOnTurn_ = record.GetBool("tweakSpineOnTurn", false);
    pathGenerationStyle_ =
        EnumConverter::GetStringAsEnum<CharacterPathGenerationStyle>(record.GetString("pathGenerationStyle", ""));

    deleteBehavior_ = record.GetString("deleteBehavior", "");
    actorToSpawnOnDeath_ = record.GetString("actorToSpawnOnDeath", "");
    waitForCallbackToSpawn_ = record.GetBool("waitForCallbackToSpawn", false);
    actorToSpawnForMyBones_ = record.GetString("actorToSpawnForMyBones", "");
    dissolveEffect_ = record.GetString("dissolveEffect", "");
    dissolveLight_ = record.GetString("dissolveLight", "");
    dissolveTime_ = record.GetFloat("dissolveTime", 0.0f);
    dissolveTexture_ = record.GetString("dissolveTexture", "");
    dissolveColor_[0] = record.GetInt("dissolveColorR", 0);
    dissolveColor_[1] = record.GetInt("dissolveColorG", 0);
    dissolveColor_[2] = record.GetInt("dissolveColorB", 0);
    deathEffect_ = record.GetString("deathEffect", "");
    ragDollBehaviorOverride_ = record.GetString("overrideRagdollBehavior", "");
    // Tells SetRagdollData whether ragDollEffectOverride_ holds a converted value. The speed
    // override has no such flag: there 0 means that the blow keeps its own speed.
    hasRagDollEffectOverride_ = !ragDollBehaviorOverride_.empty();
    if (hasRagDollEffectOverride_) ragDollEffectOverride_ = CharacterRagDoll::GetEffectEnum(ragDollBehaviorOverride_);
    ragDollSpeedOverride_ = record.GetFloat("overrideRagdollSpeed", 0.0f);
    doLateCrumple_ = record.GetBool("doLateCrumple", false);

    // The paks get their files first and only then a parent and their initialization. Without a
    // game engine there is no database to read, but the two loops below still run on the paks.
    if (gGameEngine) LoadEffectPaks();
    for (CharFxPak& pak : damageFx_) {
        pak.SetParent(GetObjectId());
        pak.InitializeFxPak();
    }
    for (CharFxPak* pak : {&fireBuffFx_, &poisonBuffFx_}) {
        pak->SetParent(GetObjectId());
        pak->InitializeFxPak();
    }

    portraitName_ = record.GetString("portraitName", "");
    goldGeneratorChance_ = record.GetFloat("goldGeneratorChance", 0.0f);
    goldGenerator_ = record.GetString("goldGenerator", "");

    // Visibility is only ever switched off here. A record that says true, or says nothing, leaves
    // it as it was.
    if (!record.GetBool("startVisible", true)) SetVisibility(false);

    hiddenFromCombat_ = record.GetBool("hiddenFromCombat", false);
    distressCall_ = record.GetBool("distressCall", true);
    distressCallRange_ = record.GetFloat("distressCallRange", 15.0f);
    distressCallTime_ = record.GetInt("distressCallTime", 5000);
    // The record's maximum goes straight into the count of calls left, so loading again refills
    // it.
    distressCallsLeft_ = record.GetInt("maxDistressCalls", 1);
    distressCallWhenDying_ = record.GetBool("distressCallWhenDying", true);
    minRotationSpeed_ = record.GetFloat("minRotationSpeed", 9.0f);
    maxRotationSpeed_ = record.GetFloat("maxRotationSpeed", 12.0f);
    invincible_ = record.GetBool("invincible", false);
}

// Reads the effect names at the position GetEffectIndex gives, so one database key can list a
// different effect for each index. The game engine is used without a test, so the caller must have
// checked it, as Load does.
void Character::LoadEffectPaks() {
    const LoadTable& database = gGameEngine->GetDatabase();
    const int index = GetEffectIndex();
    // The position in this list is the index into damageFx_, so it must follow the order of the
    // damage effect enum. A list that is too short still compiles and leaves null keys at its end.
    static const char* const kDamageKeys[kNumCharacterDamageFx] = {
        "coldDamageFxPak", "lightningDamageFxPak", "fireDamageFxPak",
        "poisonDamageFxPak", "lifeDamageFxPak", "bleedingDamageFxPak",
        "attackSpeedDamageFxPak", "spellCastSpeedDamageFxPak", "runSpeedDamageFxPak",
        "offensiveAbilityDamageFxPak", "defensiveAbilityDamageFxPak", "offensiveReductionDamageFxPak",
        "defensiveReductionDamageFxPak", "lifeLeachDamageFxPak", "manaLeachDamageFxPak",
        "fumbleDamageFxPak",
    };
    for (int i = 0; i < kNumCharacterDamageFx; ++i)
        damageFx_[i].LoadFromDatabase(database.GetStringAt(kDamageKeys[i], index, ""));
    fireBuffFx_.LoadFromDatabase(database.GetStringAt("fireBuffFxPak", index, ""));
    poisonBuffFx_.LoadFromDatabase(database.GetStringAt("poisonBuffFxPak", index, ""));

    struct AbsorptionKey {
        const char* effect;
        const char* sound;
        CombatAttributeType type;
    };
    static const AbsorptionKey kAbsorptions[] = {
        {"absColdFx", "absColdFxSound", CombatAttributeType::Cold},
        {"absFireFx", "absFireFxSound", CombatAttributeType::Fire},
        {"absPoisonFx", "absPoisonFxSound", CombatAttributeType::Poison},
        {"absLightningFx", "absLightningFxSound", CombatAttributeType::Lightning},
        {"absLifeFx", "absLifeFxSound", CombatAttributeType::Life},
        {"absManaBurnFx", "absManaBurnFxSound", CombatAttributeType::ManaBurn},
        {"absDisruptionFx", "absDisruptionFxSound", CombatAttributeType::Disruption},
        {"absPercentCurrentLifeFx", "absPercentCurrentLifeFxSound", CombatAttributeType::PercentCurrentLife},
    };
    for (const AbsorptionKey& key : kAbsorptions) {
        // The index operator creates the entry on first use, so every type in the table has one
        // even without a sound. PreLoad and the destructor then walk the same map.
        AbsorptionEffect& effect = absEffects_[key.type];
        effect.effectName = database.GetStringAt(key.effect, index, "");
        // The old sound goes before the new name is known. A key that is now empty thus ends with
        // id 0 instead of keeping the previous sound.
        DestroyCharacterObject(effect.soundId, __LINE__);
        // Unlike the effect name, the sound is read as a single value, the same for every effect
        // index.
        std::string sound = database.GetString(key.sound, "");
        if (sound.empty()) continue;
        if (SoundPak* pak = Objects().CreateObjectFromFile<SoundPak>(sound)) effect.soundId = pak->GetObjectId();
    }
}

void Character::PreLoad(bool flag) {
    Actor::PreLoad(flag);
    for (auto& set : animationSets_)
        if (set) set->PreLoad();
    for (uint32_t id : sounds_)
        if (SoundPak* sound = Objects().GetObject<SoundPak>(id)) sound->PreLoad(0);
    animationSound_.PreLoad();
    for (const auto& [type, effect] : absEffects_)
        if (SoundPak* sound = Objects().GetObject<SoundPak>(effect.soundId)) sound->PreLoad(0);
    for (CharFxPak& pak : damageFx_) pak.PreLoad();
    fireBuffFx_.PreLoad();
    poisonBuffFx_.PreLoad();
    skillManager_.PreLoad(flag);
    combatManager_.PreLoad(flag);
    if (deathHandlers_) deathHandlers_->PreLoad();
    // PreLoad may run more than once; the second flag keeps the character from being registered
    // again.
    if (forcedUpdates_ && !registeredForcedUpdates_) {
        gEngine->RegisterForForcedUpdates(GetObjectId());
        registeredForcedUpdates_ = true;
    }
}

void Character::OnDestroy() {
    Actor::OnDestroy();
    // Only a death forgets the damage done to a creature; one destroyed alive must too.
    if (gGameEngine) gGameEngine->RemoveDamageEntry(GetObjectId());
    inventory_.DestroyAllObjects();
    combatManager_.GetEquipManager().DestroyDefaultHeadPiece();
    skillManager_.OnDestroy();
}

// Builds the death handlers from the strings Load has stored, then sets the first pose and
// announces the character. The default handler is always added, and added first. A character with
// deleteBehavior "Fade" and a deathEffect ends up with three handlers, in the order default, fade,
// play effect.
void Character::InitialUpdate() {
    Actor::InitialUpdate();
    SetSpawnPoint(GetCoords());
    deathHandlers_ = std::make_unique<DeathHandlerList>(this);
    // While this is false UpdateSelf leaves the list alone, so the handlers can be set up long
    // before the character dies.
    deathHandlersRunning_ = false;
    deathHandlers_->AddHandler(new DefaultDeathHandler(this));
    // Three behaviors share one handler. A word not named in this chain adds none, and the
    // character then has just the default handler and those chosen by the three tests below.
    if (deleteBehavior_ == "Delete" || deleteBehavior_ == "Dissolve" || deleteBehavior_ == "DissolveOnCallback")
        deathHandlers_->AddHandler(new DissolveActorDeathHandler(this));
    else if (deleteBehavior_ == "Fade")
        deathHandlers_->AddHandler(new FadeActorDeathHandler(this));
    else if (deleteBehavior_ == "PlaySound")
        deathHandlers_->AddHandler(new PlaySoundDeathHandler(this));
    if (!actorToSpawnOnDeath_.empty()) deathHandlers_->AddHandler(new SpawnActorDeathHandler(this));
    if (!actorToSpawnForMyBones_.empty()) deathHandlers_->AddHandler(new SpawnMyBonesDeathHandler(this));
    if (!deathEffect_.empty()) deathHandlers_->AddHandler(new PlayEffectDeathHandler(this));

    SetAnimation(combatManager_.GetHandState());
    bio_.InitialUpdate(*this);

    // The events are sent last, so a listener that looks the character up by its id finds the
    // handlers, the animation and the bio already set up.
    EventManager& events = *Singleton<EventManager>::Get();
    GameEvent_CreatureSpawn spawn;
    spawn.objectId = GetObjectId();
    spawn.isPlayer = GetClassInfo().IsA(Player::classInfo);
    spawn.objectName = GetObjectName().c_str();
    events.Send(&spawn, "GameEvent_CreatureSpawn");
    GameEvent_CreatureInitialUpdate initial;
    initial.objectId = GetObjectId();
    initial.objectName = GetObjectName();
    events.Send(&initial, "GameEvent_CreatureInitialUpdate");
}

// Works with two times: the milliseconds passed in drive turning, walking and the distress
// cooldown, while the time measured by frameTimer_ drives effects, combat, auras and death
// handlers. A dead character skips all but the effects, the cooldown and the statistics.
void Character::UpdateSelf(int milliseconds) {
    Actor::UpdateSelf(milliseconds);
    // Cleared before the early return, so that after a frame of no length PreAnimationUpdate
    // passes on 0 and not the time of the frame before.
    frameElapsed_ = 0;
    if (milliseconds <= 0) return;

    frameTimer_.Update();
    frameElapsed_ = static_cast<int32_t>(frameTimer_.GetElapsedTime());
    // The last step may go below zero: 10 left in a frame of 16 gives -6, and the test then stops
    // the count. Code that reads it should therefore not compare it with exactly 0.
    if (distressCooldown_ > 0) distressCooldown_ -= milliseconds;
    pfxManager_.Update(frameElapsed_);

    if (lifeState_ != LifeState_Dead) {
        if (actionState_ == ActionState_Attack) {
            WorldVec3 target;
            bool found = false;
            // The target entity is looked up anew each frame, so a moving target is followed. When
            // the id finds nothing, the stored point takes over, but only if it has a region and
            // that region is loaded.
            if (auto* entity = Objects().GetObject<Entity>(attackTargetId_)) {
                target = entity->GetPosition();
                found = true;
            } else if (attackTargetPoint_.GetRegion() && attackTargetPoint_.GetRegion()->IsLoaded()) {
                target = attackTargetPoint_;
                found = true;
            }
            // The StopRotation animation event clears this flag, so the character can finish an
            // attack in the direction it then faces.
            if (found && rotateTowardsAttackTarget_) {
                WorldVec3 position = GetPosition();
                RotateTowards(milliseconds, target - position, position);
            }
        }
        combatManager_.Update(frameElapsed_, bio_);
        auraManager_.Update(*this, frameElapsed_);
        // This test is stricter than the one around the block: a dying, initializing or respawning
        // character, or an observer, still gets its combat and aura updates but does not walk. It
        // runs after the combat update, so a change of life state made there already counts.
        if (IsAlive()) FollowPath(milliseconds);
        if (gEngine->IsCharacterDataLogEnabled()) DebugRender();
        // The list may destroy this character's body when it finishes; the
        // destruction is deferred to the end of the frame.
        // The list does nothing before it starts or once it is done.
        if (deathHandlersRunning_ && deathHandlers_) {
            deathHandlers_->Update(frameElapsed_);
            if (deathHandlers_->IsFinished()) {
                actionHandler_->Stop();
                deathHandlers_->Finish();
            }
        }
        Update_TweakPose(milliseconds);
    }
    playStats_.Update(milliseconds);
}

// Takes its time from frameElapsed_, which UpdateSelf has set, and not from its own parameter. The
// living update bio, skills and controller in that order, so the controller decides on the values
// of this frame.
void Character::PreAnimationUpdate(int milliseconds) {
    Actor::PreAnimationUpdate(milliseconds);
    if (lifeState_ != LifeState_Dead) {
        bio_.Update(*this, frameElapsed_);
        skillManager_.Update(frameElapsed_);
        if (ControllerBaseCharacter* controller = controller_.Get(controllerId_)) controller->Update(frameElapsed_);
        return;
    }
    // A dead character normally does nothing here. If it has a combat controller that asks for it,
    // the bio and skills keep running and DeathUpdate takes the place of the normal controller
    // update.
    auto* controller = FindController<ControllerCombat>();
    if (!controller || !controller->NeedsDeathUpdate()) return;
    bio_.Update(*this, frameElapsed_);
    skillManager_.Update(frameElapsed_);
    controller->DeathUpdate(frameElapsed_);
}

// The first two lines of a skill (it is aligned to a line): what the frame
// reads of most skills.
constexpr size_t kSkillBytesRead = 2 * kCacheLine;

// What a character's frame would wait for: its frame members (with the
// pointers to its action handler, movement manager and controller) and a
// monster's that follow them, its skill manager's, bio's and effects' frame
// lines, its level and low-health sound, and the list of its worn items; then
// what they point to; then the skills, the worn items, the path it walks and
// its controller's state. The combat manager's own members
// measured no faster with a hint, so none is given: each hint costs an
// instruction a line.
void Character::PrefetchUpdate(int step) const {
    Actor::PrefetchUpdate(step);
    // Each step follows pointers whose memory the step before has requested, so the steps help
    // only when run in ascending order with time between them. Any step other than 0 or 1 takes
    // the last branch. The ranges in this step run from one member to another and therefore rely
    // on the order in which the header declares them.
    if (step == 0) {
        // From the statistics' clock just before the frame members to the line after them.
        PrefetchRange(reinterpret_cast<const char*>(&frameTimer_) - 16, reinterpret_cast<const char*>(&anySetWorn_) + kCacheLine);
        skillManager_.PrefetchFrame();
        bio_.PrefetchFrame();
        PrefetchObject(&combatManager_.GetAttachedItems());
        PrefetchObject(&pfxManager_);
        PrefetchObject(&experience_);  // the level, a variable of the bio's formulas
        PrefetchRange(&lowHealthTriggerLevel_, &lowHealthPlayed_ + 1);
    } else if (step == 1) {
        PrefetchElements(combatManager_.GetAttachedItems());
        if (actionHandler_) PrefetchObject(actionHandler_.get());
        if (movementManager_) PrefetchObject(movementManager_.get());
        skillManager_.PrefetchLists();
        // The controller's class is not known here: a monster's lines, the most common.
        if (const ControllerBaseCharacter* controller = controller_.Get(controllerId_))
            ControllerMonster::PrefetchFrame(controller);
    } else {
        ObjectManager& objects = *Singleton<ObjectManager>::Get();
        for (uint32_t id : skillManager_.GetSkillList())
            if (const Object* skill = objects.GetObject(id)) PrefetchBytes<kSkillBytesRead>(skill);
        // The worn items' skill attributes, summed by the skill manager's update.
        for (const EquipManagerContainer& worn : combatManager_.GetAttachedItems())
            if (const Object* item = objects.GetObject(worn.itemId)) ItemEquipment::PrefetchSkillAttributes(item);
        if (movementManager_) movementManager_->PrefetchPath();
        if (const ControllerAI* controller = objects.GetObject<ControllerAI>(controllerId_)) controller->PrefetchExecutingState();
    }
}

// Events of layers other than 0 go straight to the base class. On layer 0 an event is offered in
// turn to the animation set, the rotation stop, the animation sounds, the footsteps and the action
// handler, and the first taker ends that chain. The controller and the base class hear of it
// afterwards, unless the animation set took it.
void Character::AnimationCallback(int layer, const Name& event) {
    if (layer != 0) {
        Actor::AnimationCallback(layer, event);
        return;
    }
    // A set that handles the event ends everything: neither the controller nor the base class
    // below sees it.
    if (currentAnimationSet_ && currentAnimationSet_->HandleAnimationCallback(*this, event)) return;
    // Static, so the names are built once and not on every animation event.
    static const Name kStopRotation("StopRotation");
    static const Name kLeftFootstep("L Footstep");
    static const Name kRightFootstep("R Footstep");
    if (event == kStopRotation) {
        rotateTowardsAttackTarget_ = false;
    } else if (!animationSound_.PlaySound(*this, event, nullptr)) {
        if (event == kLeftFootstep || event == kRightFootstep)
            PlayFootstepSound();
        else
            actionHandler_->AnimationCallback(event);
    }
    if (auto* controller = FindController<ControllerBaseCharacter>()) controller->HandleEvent(event);
    Actor::AnimationCallback(layer, event);
}

// IsAlive is false for an observer as well, so neither an observer nor an invisible character
// closes a path.
bool Character::OccludesPathing() const { return IsAlive() && !invisible_; }

void Character::CollisionCallback(const CollisionData& data) {
    if (data.flag) PlayBodyFallSound(data.surface);
}

// A null entity counts as something to collide with. Items, sound objects and other characters do
// not, nor do classes derived from them, since IsA is asked and not an exact class match.
bool Character::CanCollide(const Entity* other) const {
    if (!other) return true;
    const RTTI_ClassInfo& info = other->GetClassInfo();
    return !info.IsA(Item::classInfo) && !info.IsA(Character::classInfo) && !info.IsA(SoundObject::classInfo);
}

// Turns the size code stored by Load into a distance: "Large" was stored as 2 and gives 1.75,
// while 0 and any unexpected code give 0.5.
float Character::GetExtents() const {
    switch (pathingSize_) {
        case 1: return 1.0f;
        case 2: return 1.75f;
        default: return 0.5f;
    }
}

void Character::DebugRender() {
    if (gEngine->IsCharacterDataLogEnabled() && DoDebugRender()) movementManager_->DebugRender();
}

std::string Character::GetLifeStateAsText() const {
    // Indexed by the numeric value of the state, so the texts must stay in the order of the enum.
    // The range test covers its last value, Respawning.
    static const char* const kTexts[] = {"Life: Unknown", "Life: Initializing", "Life: Alive",
                                         "Life: Dying",   "Life: Dead",         "Life: Respawning"};
    return lifeState_ >= 0 && lifeState_ <= LifeState_Respawning ? kTexts[lifeState_] : "Life: Illegal";
}

std::string Character::GetActionStateAsText(Character_ActionState state) {
    // The third text fills the place of value 2, which has no name of its own here; without it all
    // later texts would move up by one state.
    static const char* const kTexts[] = {
        "Action State: Unknown", "Action State: Forced Stop", "Illegal",
        "Action State: Idle",    "Action State: Fidget",      "Action State: Move",
        "Action State: Walk",    "Action State: Attack",      "Action State: Stun",
        "Action State: Immobilize", "Action State: Trap",     "Action State: Pickup",
        "Action State: Chatting", "Action State: Fallen",     "Action State: Dying",
    };
    return state >= 0 && state <= ActionState_Dying ? kTexts[state] : "Illegal";
}

// The unknown state counts as alive, while initializing and respawning do not. An observer is
// never alive, whatever its life state says.
bool Character::IsAlive() const {
    if (observer_) return false;
    return lifeState_ == LifeState_Alive || lifeState_ == LifeState_Unknown;
}

// Only the answer changes while the character is invisible; team_ keeps the real team, which is
// reported again once it is visible. SetTeam compares with team_ directly for this reason.
Team Character::GetTeam() const { return invisible_ ? TeamManager::InvisibleTeam() : team_; }

// Setting the same major and minor team again does nothing, which spares the controller a needless
// notice. The team and its query groups are in place before the controller is told, so it can
// already read the new values.
void Character::SetTeam(const Team& team) {
    if (team.GetTeamMajor() == team_.GetTeamMajor() && team.GetTeamMinor() == team_.GetTeamMinor()) return;
    team_ = team;
    SetQueryGroups(team_.QueryGroup());
    if (auto* controller = FindController<ControllerAI>()) controller->TeamChanged();
}

// Whatever exceeds kMoneyCap is lost and the caller is not told. A caller that needs the real gain
// must note the balance first, as TakeBonus does.
void Character::AddMoney(uint32_t amount) {
    // In 64 bits: a large amount must not wrap round before the cap.
    money_ = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{money_} + amount, kMoneyCap));
}

// Returns the balance that is left, not the amount taken. With 30 in the purse, taking 50 gives
// -20, which is stored and returned as 0, so a caller that must know whether the price was covered
// has to check beforehand.
uint32_t Character::SubtractMoney(uint32_t amount) {
    // In 64 bits: an amount above the balance leaves nothing, whatever its size.
    int64_t left = int64_t{money_} - int64_t{amount};
    money_ = left < 0 ? 0 : static_cast<uint32_t>(left);
    return money_;
}

// The entity leaves the world before it is destroyed, so the world does not go on holding it.
// Callers should treat the character as gone after this call.
void Character::DestroyMe() {
    if (IsInWorld()) gEngine->GetWorld()->RemoveEntity(this);
    Objects().DestroyObjectEx(this, kCharacterSource, __LINE__);
}

// Takes ownership and frees the previous handler at once. UpdateSelf, CharacterStop and
// AnimationCallback use the handler without a test, so null must not be set on a living object.
void Character::SetActionHandler(CharacterActionHandler* handler) { actionHandler_.reset(handler); }

void Character::CharacterStop() {
    actionHandler_->Stop();
    movementManager_->Reset();
    // Written last, so the forced stop stands whatever the two calls above did to the action
    // state.
    actionState_ = ActionState_ForcedStop;
}

void Character::ResetMovementManager() { movementManager_->Reset(); }

MovementGoalManager& Character::GetMovementGoalManager() { return MovementGoalManager::Get(); }

// Uses find and not the index operator, so asking for a buff without a pak does not add an empty
// entry to the map.
CharFxPak* Character::GetBuffFxPak(CharacterBuff buff) {
    auto it = buffFx_.find(buff);
    return it == buffFx_.end() ? nullptr : it->second;
}

void Character::SetCharacterBuffFx(CharacterBuff buff, bool on) {
    if (!on) return StopCharacterBuffFx(buff);
    if (CharFxPak* pak = GetBuffFxPak(buff)) pak->Enable(true);
}

void Character::StopCharacterBuffFx(CharacterBuff buff) {
    if (CharFxPak* pak = GetBuffFxPak(buff)) pak->Enable(false);
}

// The names must match exactly. Any other name gives CharacterBuff_None, for which the constructor
// registers no pak, so switching it on or off has no effect.
CharacterBuff Character::ConvertFxBuffName(const std::string& name) {
    if (name == "Fire") return CharacterBuff_Fire;
    if (name == "Poison") return CharacterBuff_Poison;
    return CharacterBuff_None;
}

// Returns null for a value outside the enum as well as for a slot whose sound does not exist, so
// every caller has to test the result.
SoundPak* Character::GetSoundPak(CharacterSoundPak which) const {
    return which >= 0 && which < kNumCharacterSoundPaks ? Objects().GetObject<SoundPak>(sounds_[which]) : nullptr;
}

void Character::SetInitialStateInfo(Character_ActionState state, const WorldVec3& targetPoint, uint32_t targetId,
                                    uint32_t skillId) {
    // Only stores the request; no action starts here.
    initialState_ = InitialStateInfo{state, targetPoint, targetId, skillId};
}

// Keeps both the entity and the point, because UpdateSelf turns towards the entity while its id
// can be found and falls back on the point after that. The skill is stored as the id found for the
// reference, not as the reference itself.
void Character::SetCurrentAttackTarget(uint32_t targetId, const WorldVec3& targetPoint, uint32_t reference) {
    attackTargetId_ = targetId;
    attackTargetPoint_ = targetPoint;
    attackSkillId_ = GetSkillIdFromReference(reference);
}

void Character::SetBreastSupport(float support) { breastSupport_ = std::clamp(support, 0.0f, 1.0f); }

void Character::DumpPlayStats() { playStats_.Dump(); }

// Subclasses write their summaries and answer chats.
void Character::CreateUISummaryText(GameTextClass, std::vector<GameTextLine>&) const {}

// Writes a heading and then one block for each pet skill that can be shown. When there is none,
// the hand damage stands in for them, and when that is zero too, the heading remains alone.
void Character::CreatePetAbilitiesText(GameTextClass textClass, std::vector<GameTextLine>& lines) const {
    lines.emplace_back(textClass, CharacterText().Format("tagSkillPetAbilities", CharacterText().Format(GetDescriptionTag().c_str())),
                       false);
    bool shown = false;
    for (uint32_t id : GetUISkillList()) {
        auto* skill = Singleton<ObjectManager>::Get()->GetObject<Skill>(id);
        // Skills still at level 0 are left out, so a pet that has learned nothing falls through to
        // the damage text below.
        if (!skill || skill->GetCurrentLevel() == 0 || !skill->IsPetDisplayable()) continue;
        skill->CreateUIShortSummaryText(textClass, lines);
        lines.emplace_back(textClass, u"", false);
        shown = true;
    }
    if (shown) return;
    float min = 0.0f, max = 0.0f;
    GetCombatManager().GetHandHitDamage(min, max);
    if (min <= 0.0f && max <= 0.0f) return;
    // Equal bounds get the text with one number: 5 and 5 show a single 5, while 5 and 9 show both.
    if (min == max)
        lines.emplace_back(textClass, CharacterText().Format("SkillPetDescriptionDamageMinOnly", min), false);
    else
        lines.emplace_back(textClass, CharacterText().Format("SkillPetDescriptionDamageMinMax", min, max), false);
    lines.emplace_back(textClass, u"", false);
}

// The party number is 0 when there is no party manager, and the whole reward is 0 without a game
// engine. The level and experience are those of this character, the one being rewarded for; the
// player id serves just to find the party.
unsigned int Character::GetExperienceReward(uint32_t playerId) const {
    if (!gGameEngine) return 0;
    const PartyManager* parties = gGameEngine->GetPartyManager();
    const unsigned int party = parties ? static_cast<unsigned int>(parties->GetParty(playerId)) : 0;
    return gGameEngine->CalculateExperienceReward(experience_.GetCharLevel(), party, experience_.GetExperiencePoints());
}

bool Character::WillYouChat(uint32_t) const { return false; }

bool Character::ChatWith(uint32_t) const { return false; }

void Character::DispelSkillBuffs() { skillManager_.DispelSkillBuffs(); }

void Character::DispelSkillDeBuffs() { skillManager_.DispelSkillDeBuffs(); }

// --- Auras and effects ---

uint32_t Character::AddAura(const std::string& auraName, bool permanent, int seconds) const {
    // The aura manager is mutable and the actor attachments are the engine's.
    return auraManager_.AddAura(const_cast<Character&>(*this), auraName, permanent, seconds);
}

void Character::RemoveAura(const std::string& auraName) { auraManager_.RemoveAura(auraName); }

void Character::RemoveAura(uint32_t auraId) { auraManager_.RemoveAura(auraId); }

uint32_t Character::AddParticleEffect(const std::string& file, const std::string& attachPoint) {
    return pfxManager_.AddParticleEffect(file, attachPoint);
}

void Character::StartParticleEffect(uint32_t id) { pfxManager_.StartParticleEffect(id); }

void Character::StopParticleEffect(uint32_t id) { pfxManager_.StopParticleEffect(id); }

void Character::RemoveParticleEffect(uint32_t& id) { pfxManager_.RemoveParticleEffect(id); }

uint32_t Character::AddMeshEffect(const std::string& file) { return pfxManager_.AddMeshEffect(file); }

void Character::StartMeshEffect(uint32_t id) { pfxManager_.StartMeshEffect(id); }

void Character::StopMeshEffect(uint32_t id) { pfxManager_.StopMeshEffect(id); }

void Character::RemoveMeshEffect(uint32_t& id) { pfxManager_.RemoveMeshEffect(id); }

// --- Life, mana and combat ---

void Character::ApplyDamage(float amount, const PlayStatsDamageType& kind, CombatAttributeType type) {
    combatManager_.ApplyDamage(amount, kind, type);
}

// An invincible or god character loses nothing and the blow is not tallied either. Otherwise the
// tally gets the full amount of the blow, even if the character had less life than that.
void Character::SubtractLife(float amount, const PlayStatsDamageType& kind) {
    if (invincible_ || god_) return;
    bio_.SubtractLife(amount);
    playStats_.TallyDamageReceived(amount, kind);
}

// An omnipotent character pays no mana, and the use is left out of the statistics too.
void Character::SubtractMana(float amount) {
    if (omnipotent_) return;
    bio_.SubtractMana(amount);
    playStats_.UseMana(amount);
}

void Character::AddLifeSlow(float amount, PlayStatsLifeType type) {
    playStats_.GainLife(amount, type);
    bio_.AddLifeSlow(amount);
}

void Character::AddManaSlow(float amount) { bio_.AddManaSlow(amount); }

// Hands out the parts of a bonus, each by the path that handles its side effects. Experience goes
// through ReceiveExperience, so it is scaled by the character's own increase and can raise the
// level.
void Character::TakeBonus(const Bonus& bonus, bool slow, PlayStatsLifeType type) {
    bio_.BioIsTainted();
    bio_.TakeBonus(bonus, slow);
    if (bonus.experiencePoints != 0) ReceiveExperience(bonus.experiencePoints, false);
    if (bonus.goldPoints != 0) {
        // Noted before AddMoney because the cap may swallow part of the gold, so the ledger can
        // compare the balances instead of trusting the bonus amount.
        const uint32_t before = GetCurrentMoney();
        AddMoney(bonus.goldPoints);
        ItemLedger::CountPurse(*this, before, ItemLedger::Purse::Given);
    }
    if (bonus.attributePoints != 0) experience_.AddModifierPoints(bonus.attributePoints);
    if (bonus.skillPoints != 0) {
        experience_.AddToSkillPoints(bonus.skillPoints);
        GameEvent_PlayerSkillUp event;
        event.objectId = GetObjectId();
        Singleton<EventManager>::Get()->Send(&event, GameEvent_PlayerSkillUp::kName);
    }
    if (!bonus.effectName.empty()) pfxManager_.OneShotParticleEffect(bonus.effectName, "");
    playStats_.GainLife(bio_.GetBonusLifeAmount(bonus), type);
}

// Scales the amount by the character's increase in percent, then gives it to the experience
// manager. With an increase of 25, an amount of 101 adds 25.25 + 0.5, cut to 25, so 126 is
// granted. With -200, an amount of 50 comes out below zero and the method ends without touching
// level or statistics.
void Character::ReceiveExperience(uint32_t amount, bool quiet) {
    float increase = bio_.GetAttribute(CharAttributeType::IncreasedExperience);
    uint32_t granted = amount;
    if (increase != 0.0f) {
        // Signed: a negative increase takes the grant down to 0 at most, never wraps it.
        float extra = std::trunc(increase * 0.01f * static_cast<float>(amount) + 0.5f);
        // A double holds every 32-bit whole number exactly, which a float does not, so a large
        // amount keeps its last digits. The next line limits the sum before the cast, since
        // converting a value out of range would be undefined.
        double total = static_cast<double>(amount) + static_cast<double>(extra);
        granted = total <= 0.0 ? 0u : total >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(total);
    }
    if (granted == 0) return;
    if (experience_.ReceiveExperience(granted)) {
        // The bio is reloaded first because its formulas use the level. The masteries follow, and
        // the event comes after both, so listeners find the values of the new level.
        bio_.ReloadValues();
        skillManager_.UpdateMasteriesAllowed(GetCharLevel());
        GameEvent_PlayerLevelUp event;
        event.objectId = GetObjectId();
        Singleton<EventManager>::Get()->Send(&event, GameEvent_PlayerLevelUp::kName);
        // Quiet holds back the sound and the effect only; the event and the statistics still
        // happen. The sound is played just for the main player, the effect for any character.
        if (!quiet) {
            if (gGameEngine && gGameEngine->GetMainPlayer() == static_cast<const Entity*>(this))
                if (SoundPak* sound = GetSoundPak(CharacterSound_LevelUp)) sound->Play();
            if (!levelUpEffect_.empty()) pfxManager_.OneShotParticleEffect(levelUpEffect_, "");
        }
        playStats_.IncrementLevel();
    }
    playStats_.GainExperience(granted);
}

// Passes on the points still missing, so the level is reached by the same path as earned
// experience: at 700 points with the next level at 1000 it hands over 300, before any increase.
// The sound and effect are kept quiet.
void Character::IncrementCharLevel() {
    ReceiveExperience(experience_.GetNextLevelExperience() - experience_.GetExperiencePoints(), true);
}

// The experience manager does its own bookkeeping and returns the step, which is then added to the
// bio. The four methods below work the same way, and both sides must change together to stay in
// agreement.
void Character::IncrementBaseStrength() {
    bio_.IncrementBaseAttribute(CharAttributeType::Strength, static_cast<float>(experience_.IncrementBaseStrength()));
}
void Character::IncrementBaseDexterity() {
    bio_.IncrementBaseAttribute(CharAttributeType::Dexterity, static_cast<float>(experience_.IncrementBaseDexterity()));
}
void Character::IncrementBaseIntelligence() {
    bio_.IncrementBaseAttribute(CharAttributeType::Intelligence,
                                static_cast<float>(experience_.IncrementBaseIntelligence()));
}
void Character::IncrementBaseLife() {
    bio_.IncrementBaseAttribute(CharAttributeType::Life, static_cast<float>(experience_.IncrementBaseLife()));
}
void Character::IncrementBaseMana() {
    bio_.IncrementBaseAttribute(CharAttributeType::Mana, static_cast<float>(experience_.IncrementBaseMana()));
}
// Adds the amount straight to the bio and bypasses the experience manager, unlike the overload
// without a parameter.
void Character::IncrementBaseLife(int amount) { bio_.IncrementBaseAttribute(CharAttributeType::Life, static_cast<float>(amount)); }
void Character::IncrementBaseMana(int amount) { bio_.IncrementBaseAttribute(CharAttributeType::Mana, static_cast<float>(amount)); }

// The hit is counted and the attack's aura attached before the combat manager resolves the attack,
// so neither depends on its result. The aura is not permanent; auraValue is passed as its duration
// in seconds.
bool Character::TakeAttack(ParametersCombat& params) {
    bio_.BioIsTainted();
    playStats_.ReceiveHit();
    if (!params.auraName.empty()) AddAura(params.auraName, false, params.auraValue);
    return combatManager_.TakeAttack(params, skillManager_, bio_);
}

// All sources add to the one accumulator the caller passes in, and nothing is cleared here, so the
// caller must start with a fresh one. Worn items whose id no longer finds an item are skipped.
void Character::GetAllDefenseAttributes(CombatAttributeAccumulator& accumulator) {
    for (const EquipManagerContainer& attached : combatManager_.GetAttachedItems())
        if (const Item* item = Objects().GetObject<Item>(attached.itemId)) item->GetDefenseAttributes(accumulator);
    skillManager_.GetDefenseAttributes(accumulator);
    bio_.GetDefenseAttributes(accumulator);
    ContributeItemSetDefenseAttributes(accumulator);
    ContributeGameBalanceDefenseAttributes(accumulator);
}

// Item sets and game balance belong to the items and the creature classes.
void Character::ContributeGameBalanceCharAttributes(CharAttributeAccumulator&) const {}
void Character::ContributeGameBalanceSkillAttributes(SkillAttributeAccumulator&) {}
void Character::ContributeGameBalanceDefenseAttributes(CombatAttributeAccumulator&) {}
void Character::ContributeGameBalanceOffensiveDamageAttributes(CombatAttributeAccumulator&) {}
void Character::ContributeGameBalanceOffensiveModifierAttributes(CombatAttributeAccumulator&) {}
void Character::ContributeGameBalanceRetaliationAttributes(CombatAttributeAccumulator&) {}

float Character::DesignerCalculatePhysicalDamage(float damage) const {
    return combatManager_.DesignerCalculatePhysicalDamage(damage);
}

float Character::DesignerCalculatePierceDamage(float damage) const {
    return combatManager_.DesignerCalculatePierceDamage(damage);
}

float Character::DesignerCalculateElementalDamage(float damage) const {
    return combatManager_.DesignerCalculateElementalDamage(damage);
}

float Character::DesignerCalculateElementalDurationDamage(float damage) const {
    return combatManager_.DesignerCalculateElementalDurationDamage(damage);
}

float Character::DesignerCalculateOffensiveAbility(float bonus) const {
    return combatManager_.DesignerCalculateOffensiveAbility(bonus);
}

float Character::DesignerCalculateDefensiveAbility(float bonus) const {
    return combatManager_.DesignerCalculateDefensiveAbility(bonus);
}

// Tallies what the defense took away: 100 in and 70 out counts 30. Although the method is const,
// each call adds to the statistics, so it should run once per blow and not for a mere preview.
float Character::DesignerCalculatePhysicalDamageDefense(float damage, float protection, float protectionAbsorption,
                                                        float bonus) const {
    float result = combatManager_.DesignerCalculatePhysicalDamageDefense(damage, protection, protectionAbsorption, bonus);
    playStats_.TallyDamageReduction(damage - result, PlayStatsDamageReductionType::Unknown);
    return result;
}

// Tallies in the same way as the method above, but under the blocked kind, so blocked damage can
// be told from other reductions.
float Character::DesignerCalculateShieldBlockDamageReduction(float damage, float shieldDefense,
                                                             float shieldAbsorption) const {
    float result = combatManager_.DesignerCalculateShieldBlockDamageReduction(damage, shieldDefense, shieldAbsorption);
    playStats_.TallyDamageReduction(damage - result, PlayStatsDamageReductionType::Blocked);
    return result;
}

void Character::CombatAddCooldownDamage(int milliseconds) {
    skillManager_.ApplyCooldownDamage(static_cast<float>(milliseconds));
}

void Character::CombatAddLifeLeechDamage(float percent) { combatManager_.ApplyLifeLeech(percent); }

void Character::SetRagdollData(const CharacterRagDoll::EffectData& data, bool force) {
    // A body already dead keeps the blow that killed it.
    if (!force && !(GetCurrentLife() > 0.0f)) return;
    // Works on a copy, because the overrides loaded from the record replace the effect and speed
    // of the blow while its other values pass through unchanged.
    CharacterRagDoll::EffectData next = data;
    if (hasRagDollEffectOverride_) next.effect = ragDollEffectOverride_;
    if (ragDollSpeedOverride_ != 0.0f) next.speed = ragDollSpeedOverride_;
    // Most frames give the blow already held: the line is then left clean.
    StoreIfChanged(ragDollData_, next);
}

// A ragdoll needs both a body to simulate and a place inside the preload frustum, so one far from
// view is spared the work.
bool Character::ShouldDoRagDoll() const { return InRenderPreLoadFrustum() && HasRigidBodyData(); }


}  // namespace GAME
