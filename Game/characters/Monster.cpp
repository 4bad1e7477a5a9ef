/*
 * Takes a monster from its record to its death: skills and controller, leaders, pet banners,
 * sounds, speed caps, dropped items, saved state and network replica. Load creates the sounds and
 * the controller, InitialUpdate ties them to the monster, and UpdateSelf then runs its timers and
 * follows its leader. Sounds, banners and the controller are held by object id and looked up when
 * needed, so a lookup that finds nothing is an ordinary case. A saved state or a replica is first
 * read into a separate record and applied only when complete, so damaged input leaves the monster
 * as it was.
 */
#include "Game/characters/Monster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <typeinfo>

#include "Engine/BinaryReader.h"
#include "Engine/Engine.h"
#include "Engine/LoadTable.h"
#include "Engine/LocalizationManager.h"
#include "Engine/NetPacketBuffer.h"
#include "Engine/ObjectManager.h"
#include "Engine/Sound.h"
#include "Game/attributes/AttributePak.h"
#include "Game/characters/MonsterReplicationData.h"
#include "Game/characters/Player.h"
#include "Game/controllers/ControllerMonster.h"
#include "Game/core/BinaryWriter.h"
#include "Game/core/GameEngine.h"
#include "Game/core/GameTextLine.h"
#include "Game/core/MathUtility.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/Utility.h"
#include "Game/items/EquipManager.h"
#include "Game/quests/GameEvents.h"
#include "Game/skills/Skill.h"
#include "Game/world/BoundingVolumeMultiple.h"

namespace GAME {

GAME_DEFINE_CLASS(Monster, Character)

namespace {
const char* const kBalanceEvent = "GameEvent_GameBalanceLevel";
// Worn by monsters on a network client and by those Lobotomize has emptied.
const char* const kStubController = "Records/Controllers/Player/CharacterControllerStub.dbr";
const char* const kMonsterSource = "Project/Game/Monster";
constexpr CombatAttributeType kConfusionType = static_cast<CombatAttributeType>(42);
// A monster in this life state starts no alive sound, and its saved state brings back neither loot
// nor leader.
constexpr uint32_t kDeadState = 4;

const LocalizationManager& MonsterText() { return *LocalizationManager::Instance(); }

// Seconds in a record to whole milliseconds, truncated.
int Milliseconds(const LoadTable& record, const std::string& key) {
    // A record's 2.5 becomes 2500; a missing key gives 0.
    return static_cast<int>(record.GetFloat(key.c_str(), 0.0f) * 1000.0f);
}

// A peer's float as a whole number: only finite values in range convert.
uint32_t WholeFromPeer(float value) {
    // The upper bound is the largest float below 2^32, so the cast cannot overflow. NaN,
    // infinities and negative numbers give 0.
    return std::isfinite(value) && value >= 0.0f && value < 4294967040.0f ? static_cast<uint32_t>(value) : 0;
}

void WriteMonsterSkill(NetPacketOutBuffer& out, const SkillManager::_SkillReplica& skill) {
    out.AddFileName(skill.skillName);
    // Levels travel in 16 bits, so only their low 16 bits arrive.
    out.Add16Bit(static_cast<uint16_t>(skill.state.skillLevel));
    out.Add16Bit(static_cast<uint16_t>(skill.activeState.skillSubLevel));
    // One bit each: a skill that is enabled and active but not in transition sends 1 + 2 = 3.
    // ReadMonsterSkill tests the same bits.
    out.Add8Bit(static_cast<uint8_t>((skill.state.skillEnabled ? 1 : 0) | (skill.activeState.skillActive ? 2 : 0) |
                                     (skill.activeState.skillTransition ? 4 : 0)));
}

bool ReadMonsterSkill(NetPacketInBuffer& in, SkillManager::_SkillReplica& skill) {
    uint16_t level = 0, subLevel = 0;
    uint8_t flags = 0;
    // Same fields in the same order as WriteMonsterSkill. The record may be half filled when this
    // fails, so the caller has to discard it.
    if (!in.Remove(skill.skillName) || !in.Remove16Bit(level) || !in.Remove16Bit(subLevel) || !in.Remove8Bit(flags))
        return false;
    skill.state.skillLevel = level;
    skill.state.skillEnabled = (flags & 1) != 0;
    skill.activeState = SkillActiveState(subLevel, (flags & 2) != 0, (flags & 4) != 0);
    return true;
}

// A list behind a one-byte count: at most 255 records travel, so the count
// always tells the reader how many follow.
template <class T, class WriteOne>
void WriteShortList(NetPacketOutBuffer& out, const std::vector<T>& list, WriteOne writeOne) {
    // Without the limit a list of 300 would send the count 44, which is 300 cut to a byte, and the
    // reader would take the remaining records for the next field.
    const size_t count = std::min<size_t>(list.size(), 255);
    out.Add8Bit(static_cast<uint8_t>(count));
    for (size_t i = 0; i < count; ++i) writeOne(list[i]);
}

template <class T, class ReadOne>
bool ReadShortList(NetPacketInBuffer& in, std::vector<T>& list, ReadOne readOne) {
    uint8_t count = 0;
    if (!in.Remove8Bit(count)) return false;
    for (uint8_t i = 0; i < count; ++i) {
        T entry;
        // The list keeps the entries read so far, so a false result means the whole list is to be
        // thrown away.
        if (!readOne(entry)) return false;
        list.push_back(std::move(entry));
    }
    return true;
}

// A damage record a peer may not send is logged and left out.
template <class Record>
bool ReadDamage(NetPacketInBuffer& in, std::vector<Record>& list) {
    // The whole list is taken off the packet before any record is judged. A refused record has
    // then been passed over completely, and the next field is read from the right place. Only a
    // list that cannot be read makes this fail.
    std::vector<Record> read;
    if (!ReadShortList(in, read, [&in](Record& r) { return r.Read(in); })) return false;
    for (Record& record : read) {
        if (const char* why = ReplicaRefusal(record.type, record.runs))
            gEngine->Log(1, "Monster::ReadReplicationData: damage record of type %u refused: %s", record.type, why);
        else
            list.push_back(std::move(record));
    }
    return true;
}
}  // namespace

// --- Life ---

Monster::Monster() {
    dropItem_ = ItemReplicaInfo();
    // The event manager is given a pointer to a member of this monster, so the destructor must
    // unregister it.
    Singleton<EventManager>::Get()->Register(kBalanceEvent, &balanceListener_);
}

Monster::~Monster() {
    confusion_.Enable(false);
    confusion_.UnLoad();
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    for (uint32_t* pak : {&ambientSound_, &alertSound_, &rallySound_, &rampageSound_, &fleeSound_, &petAttackSound_,
                          &petAcknowledgeSound_, &aliveSound_}) {
        // The id may belong to a sound that no longer exists; then there is nothing to destroy.
        if (Object* sound = objects.GetObject(*pak)) objects.DestroyObjectEx(sound, kMonsterSource, __LINE__);
        *pak = 0;
    }
    for (uint32_t* banner : {&baseBanner_, &convertBanner_, &controlBanner_}) {
        if (*banner != attachedBanner_)
            if (Object* actor = objects.GetObject(*banner)) objects.DestroyObjectEx(actor, kMonsterSource, __LINE__);
    }
    Singleton<EventManager>::Get()->UnRegister(kBalanceEvent, &balanceListener_);
}

void Monster::BalanceListener::HandleEvent(const GameEvent* event) {
    // Anything that is not a balance event is ignored.
    if (auto* balance = dynamic_cast<const GameEvent_GameBalanceLevel*>(event)) monster_->OnGameBalanceLevel(*balance);
}

void Monster::OnGameBalanceLevel(const GameEvent_GameBalanceLevel& event) {
    // Stored before the bio updates, because the ContributeGameBalance methods read balanceLevel_
    // when they give their share.
    balanceLevel_ = event.level;
    GetCharacterBio().BalanceHasChanged();
    GetCharacterBio().Update(*this, 0);
}

SoundPak* Monster::Pak(uint32_t id) { return Singleton<ObjectManager>::Get()->GetObject<SoundPak>(id); }

float Monster::DrawAmbientTimer() const { return RandomFloatRange(ambientPeriodMin_, ambientPeriodMax_); }

// --- Loading ---

void Monster::Load(const LoadTable& record) {
    // The classification comes before Character::Load, so the broken-item rule and the loot
    // weights that depend on it are in place when the base class reads the record.
    classification_ = GameEngine::ResolveMonsterClassificationEnum(record.GetString("monsterClassification", ""));
    if (classification_ == MonsterClassification_Hero || classification_ == MonsterClassification_Boss)
        SetNoBrokenItems(true);
    static const char* const kBossKeys[6] = {"bossRunSpeedCapMin",       "bossRunSpeedCapMax",
                                             "bossSpellCastSpeedCapMin", "bossSpellCastSpeedCapMax",
                                             "bossAttackSpeedCapMin",    "bossAttackSpeedCapMax"};
    static const char* const kMonsterKeys[6] = {"monsterRunSpeedCapMin",       "monsterRunSpeedCapMax",
                                                "monsterSpellCastSpeedCapMin", "monsterSpellCastSpeedCapMax",
                                                "monsterAttackSpeedCapMin",    "monsterAttackSpeedCapMax"};
    const bool boss = classification_ == MonsterClassification_Boss;
    // Only a boss gets the boss keys; a hero is capped like any other monster. The keys stand in
    // pairs, minimum then maximum, which is why CapSpeed is called with 0, 2 or 4.
    for (int i = 0; i < 6; ++i) speedCapKeys_[i] = boss ? kBossKeys[i] : kMonsterKeys[i];
    if (gGameEngine) {
        RandomizerWeightModifiers modifiers;
        gGameEngine->GetMonsterLootWeightModifiers(classification_, modifiers);
        SetLootWeightModifiers(modifiers);
    }

    Character::Load(record);

    LoadSoundPak(record, ambientSound_, "ambientSound", nullptr);
    LoadSoundPak(record, alertSound_, "alertSound", nullptr);
    LoadSoundPak(record, rallySound_, "rallySound", nullptr);
    LoadSoundPak(record, rampageSound_, "rampageSound", nullptr);
    LoadSoundPak(record, fleeSound_, "fleeSound", nullptr);
    LoadSoundPak(record, petAttackSound_, "petAttackSound", nullptr);
    LoadSoundPak(record, petAcknowledgeSound_, "petAcknowledgeSound", nullptr);
    LoadSoundPak(record, aliveSound_, "aliveSound", nullptr);

    alertChance_ = record.GetFloat("alertSoundChance", 0.0f);
    rallyChance_ = record.GetFloat("rallySoundChance", 0.0f);
    rampageChance_ = record.GetFloat("rampageSoundChance", 0.0f);
    rampageDelay_ = static_cast<int32_t>(record.GetFloat("rampageSoundDelay", 0.0f));
    // The ambient periods are kept in milliseconds, the unit UpdateSelf counts down: 5 in the
    // record becomes 5000.
    ambientPeriodMin_ = record.GetFloat("ambientPeriodMin", 0.0f) * 1000.0f;
    ambientPeriodMax_ = record.GetFloat("ambientPeriodMax", 0.0f) * 1000.0f;

    monsterMusic_ = record.GetString("MonsterMusic", "");
    hasMonsterMusic_ = !monsterMusic_.empty();
    const float radius = record.GetFloat("MonsterMusicRadius", 0.0f);
    // Squared here so that UpdateSelf can compare squared distances each frame without a root.
    monsterMusicRadiusSquared_ = radius * radius;
    showStatusWidget_ = record.GetBool("showStatusWidgetWhenPet", false);
    statusIcon_ = record.GetString("StatusIcon", "");
    statusIconRed_ = record.GetString("StatusIconRed", "");
    stunResistanceInc_ = record.GetFloat("stunResistanceInc", 0.0f);

    // A team set earlier, for instance while the base class loaded, is kept.
    if (!GetTeam().IsInitialized()) SetTeam(TeamManager::DefaultMonsterTeam());
    SetOutlineColor(Color(1.0f, 0.0f, 0.0f, 0.3f));
    deathFromEnemyRange_ = record.GetFloat("deathFromEnemyRange", 0.0f);

    std::string controllerRecord;
    bool controlling = true;
    // The order of the tests matters: a network client gets the stub even if it is also an editor.
    // Only the last case makes the skill manager the controlling one, while the editor's monster
    // still counts as controlling its character.
    if (gEngine->IsNetworkClient()) {
        controllerRecord = kStubController;
        controlling = false;
    } else if (gEngine->IsEditor()) {
        controllerRecord = "Records/Controllers/Editor/EditorController.dbr";
    } else {
        controllerRecord = record.GetString("controller", "Records/Controllers/Monster/DefaultControllerAI.dbr");
        GetSkillManager().SetAsControllingManager();
    }
    SetIsControllingCharacter(controlling);
    if (Object* controller = Singleton<ObjectManager>::Get()->CreateObjectFromFile<Object>(controllerRecord))
        SetControllerId(controller->GetObjectId());

    GetSkillManager().ParentIsMonster();
    // The skills are loaded before the controller is set up, since InitSkillsInController can only
    // hand over the ids of skills the manager already knows.
    GetSkillManager().LoadSkills(record, 17);
    const uint32_t defaultSkill = GetSkillManager().LoadDefaultSkills();
    if (auto* controller = FindController<ControllerMonster>())
        InitSkillsInController(record, controller, defaultSkill);

    bossVolumeRecord_ = record.GetString("bossBoundingVolumes", "");
    // Drawn only now, when both ends of the period have been read.
    ambientTimer_ = DrawAmbientTimer();
    if (gGameEngine) {
        confusion_.LoadFromDatabase(gGameEngine->GetDatabase().GetStringForIndex(
            "confusionDamageFxPak", static_cast<unsigned>(GetEffectIndex()), ""));
    }
    record.GetStringArray("monsterMesh", meshes_);
    record.GetStringArray("monsterBaseTexture", baseTextures_);
    record.GetStringArray("monsterBumpTexture", bumpTextures_);
    const std::string dropItem = record.GetString("perPartyMemberDropItemName", "");
    // Only the base name comes from the record. ReadSavedMonsterPart starts from this item so that
    // the name survives a restore.
    if (!dropItem.empty()) dropItem_.baseName = dropItem;
    const int lifeTime = record.GetInt("lifeTime", 0);
    // Has to follow the creation of the controller, because SetLifetime passes the time on to it.
    // A lifetime of 0 is not set at all.
    if (lifeTime != 0) SetLifetime(lifeTime);
    treasureProxy_ = record.GetString("treasureProxyName", "");
}

// Translates the record's skill names into ids and gives them to the controller slot by slot. A
// slot whose key is empty or names an unknown skill is not touched, so the controller keeps what
// it had there.
void Monster::InitSkillsInController(const LoadTable& record, ControllerMonster* controller, uint32_t defaultSkillId) {
    if (!controller) return;
    controller->SetDefaultAttackSkill(defaultSkillId);
    // The skill of the key, 0 when the record names none the manager knows.
    auto skill = [&](const std::string& key) -> uint32_t {
        const std::string name = record.GetString(key.c_str(), "");
        return name.empty() ? 0 : GetSkillManager().FindSkillId(name);
    };
    using Simple = void (ControllerMonster::*)(uint32_t);
    auto simple = [&](const char* key, Simple set) {
        if (uint32_t id = skill(key)) (controller->*set)(id);
    };

    simple("attackSkillName", &ControllerMonster::SetNormalAttackSkill);
    using Special = void (ControllerMonster::*)(uint32_t, int, int, uint32_t, SkillUseRange);
    const std::pair<const char*, Special> specials[] = {
        {"specialAttack", &ControllerMonster::SetSpecialAttackSkill},
        {"specialAttack2", &ControllerMonster::SetSpecialAttack2Skill},
        {"specialAttack3", &ControllerMonster::SetSpecialAttack3Skill},
        {"specialAttack4", &ControllerMonster::SetSpecialAttack4Skill},
        {"specialAttack5", &ControllerMonster::SetSpecialAttack5Skill},
    };
    for (const auto& [prefix, set] : specials) {
        // The prefix builds the slot's keys: "specialAttack2" reads "specialAttack2SkillName",
        // "specialAttack2Timeout" and so on. Without a skill the other keys of the slot are not
        // read.
        const std::string p = prefix;
        const uint32_t id = skill(p + "SkillName");
        if (id == 0) continue;
        const int timeout = Milliseconds(record, p + "Timeout");
        const int delay = Milliseconds(record, p + "Delay");
        // The fraction is cut off: a chance of 12.9 counts as 12.
        const auto chance = static_cast<uint32_t>(record.GetFloat((p + "Chance").c_str(), 0.0f));
        const SkillUseRange range = StringToSkillUseRange(record.GetString((p + "Range").c_str(), ""));
        (controller->*set)(id, timeout, delay, chance, range);
    }
    simple("buffSelfSkillName", &ControllerMonster::SetBuffSelfSkill);
    simple("buffSelf2SkillName", &ControllerMonster::SetBuffSelf2Skill);
    simple("buffSelf3SkillName", &ControllerMonster::SetBuffSelf3Skill);
    simple("buffOtherSkillName", &ControllerMonster::SetBuffOtherSkill);
    simple("buffOther2SkillName", &ControllerMonster::SetBuffOther2Skill);
    simple("buffOther3SkillName", &ControllerMonster::SetBuffOther3Skill);
    // Unlike the special attacks' times, this delay is not multiplied by 1000: the default 3.0 is
    // handed over as 3.
    if (uint32_t id = skill("healSkillName"))
        controller->SetHealSkill(id, static_cast<int>(record.GetFloat("healSkillDelay", 3.0f)));
    simple("berserkSkillName", &ControllerMonster::SetBerserkSkill);
    simple("dyingSkillName", &ControllerMonster::SetDyingSkill);
    simple("initialSkillName", &ControllerMonster::SetInitialSkill);
    // The default ranges meet without a gap: 0 to 4, 4 to 8 and 8 to 16.
    controller->SetSkillRanges(record.GetFloat("shortRangeMin", 0.0f), record.GetFloat("shortRangeMax", 4.0f),
                               record.GetFloat("mediumRangeMin", 4.0f), record.GetFloat("mediumRangeMax", 8.0f),
                               record.GetFloat("longRangeMin", 8.0f), record.GetFloat("longRangeMax", 16.0f));
    simple("chainInitialSkill", &ControllerMonster::SetChainInitialSkill);
    simple("chainNextSkill", &ControllerMonster::SetChainNextSkill);
    // A key that is present but holds another word sets the behaviour to none; a missing key
    // leaves the controller's own setting.
    if (record.HasKey("chainBehavior")) {
        const std::string behavior = record.GetString("chainBehavior", "");
        controller->SetChainBehavior(behavior == "UseOnLeader" ? ChainedSkillBehavior_UseOnLeader
                                     : behavior == "UseOnSelf" ? ChainedSkillBehavior_UseOnSelf
                                                               : ChainedSkillBehavior_None);
    }
}

void Monster::PreLoad(bool flag) {
    Character::PreLoad(flag);
    for (uint32_t id : {ambientSound_, rampageSound_, alertSound_, rallySound_})
        if (SoundPak* pak = Pak(id)) pak->PreLoad(0);
    confusion_.PreLoad();
}

void Monster::InitialUpdate() {
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    // The controller learns its monster before the base class's first update, so it is already
    // attached if that step uses it.
    if (auto* controller = objects.GetObject<Controller>(GetControllerId())) controller->AttachParent(GetObjectId());
    Character::InitialUpdate();
    confusion_.SetParent(GetObjectId());
    if (!bossVolumeRecord_.empty()) {
        if (auto* volume = objects.CreateObjectFromFile<BoundingVolumeBossMonster>(bossVolumeRecord_)) {
            Attach(volume, Coords(), Name(""));
            volume->SetBossId(GetObjectId());
            volume->AttachVolumes(this);
        }
    }
    for (uint32_t id : {alertSound_, rallySound_, rampageSound_, fleeSound_})
        if (SoundPak* pak = Pak(id)) RegisterNetSound(pak);
    confusion_.InitializeFxPak();
    SelectAlternativeMeshAndTextures();
    // Where UnJoinLeader would return the monster to until a JoinMe records the team it really
    // had.
    homeTeam_ = TeamManager::DefaultMonsterTeam();
    RestoreLifeState();
    // Asked after RestoreLifeState, so a monster that comes back dead stays silent.
    if (GetLifeState() != static_cast<Character_LifeState>(kDeadState)) StartAliveSound();
    // The name was kept since Load and reaches the controller here.
    SetTreasureProxy(treasureProxy_, false);
    if (gGameEngine) balanceLevel_ = static_cast<int32_t>(gGameEngine->GetBalanceDifficulty());
    GetCharacterBio().BalanceHasChanged();
}

// Picks by object id, not at random, so the same id gives the same look each time. With id 17 and
// 5 meshes the choice is number 2. The first non-empty list sets the index, and the lists after it
// follow, so a mesh gets the textures of its own row; where a texture list is too short, that
// texture is left alone.
void Monster::SelectAlternativeMeshAndTextures() {
    const uint32_t n = GetObjectId();
    if (!meshes_.empty()) {
        const size_t i = n % meshes_.size();
        SetMesh(meshes_[i]);
        if (i < baseTextures_.size()) SetBaseTexture(baseTextures_[i].c_str());
        if (i < bumpTextures_.size()) SetBumpTexture(bumpTextures_[i].c_str());
    } else if (!baseTextures_.empty()) {
        const size_t i = n % baseTextures_.size();
        SetBaseTexture(baseTextures_[i].c_str());
        if (i < bumpTextures_.size()) SetBumpTexture(bumpTextures_[i].c_str());
    } else if (!bumpTextures_.empty()) {
        SetBumpTexture(bumpTextures_[n % bumpTextures_.size()].c_str());
    }
}

// --- Frame ---

void Monster::UpdateSelf(int milliseconds) {
    Character::UpdateSelf(milliseconds);
    // A monster made without a place to return to takes the place it stands.
    if (!HasSpawnPointRegion()) SetSpawnPoint(GetCoords());
    if (!IsAlive()) return;
    if (aliveSoundPlaying_) {
        SoundPak* pak = Pak(aliveSound_);
        // Starts the sound again when it has run out. It also starts one that StartAliveSound
        // could not play because the monster was not in the world yet.
        if (pak && IsInWorld() && !pak->IsPlaying()) {
            pak->Play(GetPosition(), true, true);
            pak->Track(GetObjectId());
        }
    }
    // A timer of 0 never starts, so a record without ambient periods makes no ambient sound. With
    // 300 left and a frame of 400 the sound plays once, and the new period begins in full without
    // making up for the 100.
    if (ambientTimer_ > 0.0f) {
        ambientTimer_ -= static_cast<float>(milliseconds);
        if (ambientTimer_ <= 0.0f) {
            PlayAmbientSound(false);
            ambientTimer_ = DrawAmbientTimer();
        }
    }
    if (leader_ != 0) {
        auto* leader = Singleton<ObjectManager>::Get()->GetObject<Character>(leader_);
        const Team leaderTeam = leader ? leader->GetTeam() : Team();
        // A leader who has become an enemy is left at once, whether or not the join has a time
        // limit.
        if (leader && TeamManager::IsFoe(GetTeam(), leaderTeam)) {
            UnJoinLeader();
        } else if (joinTime_ < 1) {
            // A joinTime_ below 1 means a join without a time limit, which lasts as long as the
            // leader lives.
            if (!leader || !leader->IsAlive()) {
                if (leaderIsPlayer_) {
                    // The pet dies with its master, and stays his.
                    if (auto* controller = FindController<ControllerCombat>()) controller->KillMe();
                } else {
                    UnJoinLeader();
                }
            }
        } else {
            // A timed join is only counted down: it runs its full time even if the leader dies or
            // disappears meanwhile.
            joinTime_ -= milliseconds;
            if (joinTime_ <= 0) UnJoinLeader();
        }
    }
    if (hasMonsterMusic_ && gGameEngine) {
        if (Player* player = gGameEngine->GetMainPlayer()) {
            const Vec3 d = GetPosition() - player->GetPosition();
            // Registers again in each update while the player is inside the radius.
            if (d.LengthSquared() < monsterMusicRadiusSquared_) player->RegisterMonsterMusic(GetObjectId(), monsterMusic_);
        }
    }
}

// --- Leader ---

void Monster::JoinMe(uint32_t leaderId, int joinTime, bool showBanner) {
    // Counts as the player's own pet only if the leader is this machine's player, the join has no
    // time limit (-1) and the record asks for a status widget. This comes before the checks below,
    // so it happens even when the join itself is then turned down.
    if (gGameEngine && leaderId == gGameEngine->GetPlayerId() && joinTime == -1 && showStatusWidget_) {
        localPet_ = true;
        gGameEngine->RegisterLocalPet(GetObjectId());
        gGameEngine->UnlockTutorialPage(34, true);
    }
    // Only a running timed join blocks a new one. A monster that joined without a limit has -1
    // here and may change leaders.
    if (joinTime_ > 0) {
        gEngine->Log(0, "Monster::JoinMe() called on (%u): has already joined.", GetObjectId());
        return;
    }
    auto* leader = Singleton<ObjectManager>::Get()->GetObject<Character>(leaderId);
    if (!leader) {
        gEngine->Log(2, "Monster::JoinMe() called by invalid target %u", leaderId);
        return;
    }
    // Team and leader are remembered before SetTeam and SetLeader overwrite them; afterwards
    // UnJoinLeader would have only the new leader's to go back to.
    homeTeam_ = GetTeam();
    previousLeader_ = leader_;
    joinTime_ = joinTime;
    SetTeam(leader->GetTeam());
    SetLeader(leaderId);
    if (auto* controller = FindController<ControllerMonster>()) controller->NewLeader(leaderId);
    // Kept as a flag because UpdateSelf needs it when the leader no longer exists and cannot be
    // asked.
    leaderIsPlayer_ = Singleton<ObjectManager>::Get()->GetObject<Player>(leaderId) != nullptr;
    if (showBanner && gGameEngine) {
        const char* key = GetTeam().GetTeamMajor() == 2 ? "playerPetBannerName" : "monsterPetBannerName";
        SetConvertBanner(gGameEngine->GetDatabase().GetString(key, ""));
    }
}

void Monster::UnJoinLeader() {
    RemoveConvertBanner();
    // Marks the join as over, so that JoinMe accepts the next leader.
    joinTime_ = -1;
    SetTeam(homeTeam_);
    // Goes back to the leader from before the join, which may be 0 for none. The controller is
    // told the same id, so both agree on whom to follow.
    SetLeader(previousLeader_);
    if (auto* controller = FindController<ControllerMonster>()) controller->NewLeader(previousLeader_);
}

void Monster::SetLeader(uint32_t id) {
    leader_ = id;
    // A player as leader starts the forced updates and an id of 0 ends them. A leader that is some
    // other character changes nothing here.
    if (id == 0)
        gEngine->UnregisterForForcedUpdates(GetObjectId());
    else if (Singleton<ObjectManager>::Get()->GetObject<Player>(id))
        gEngine->RegisterForForcedUpdates(GetObjectId());
}

// --- Banners ---

void Monster::SetBanner(uint32_t& banner, const std::string& record) {
    // The old banner goes first, since its id is about to be overwritten and the actor could not
    // be found again. An empty record therefore just removes the banner.
    RemoveBanner(banner);
    if (record.empty()) return;
    if (auto* actor = Singleton<ObjectManager>::Get()->CreateObjectFromFile<Actor>(record)) {
        banner = actor->GetObjectId();
        SetPetBanner();
    }
}

void Monster::SetBaseBanner(const std::string& record) { SetBanner(baseBanner_, record); }
void Monster::SetConvertBanner(const std::string& record) { SetBanner(convertBanner_, record); }
void Monster::SetControlBanner(const std::string& record) { SetBanner(controlBanner_, record); }

// Shows one of up to three banners: control before convert before base. The one worn is detached
// but not destroyed, so it can return when a stronger one is removed.
void Monster::SetPetBanner() {
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    if (auto* attached = objects.GetObject<Actor>(attachedBanner_)) Detach(attached);
    attachedBanner_ = 0;
    const uint32_t chosen = controlBanner_ ? controlBanner_ : convertBanner_ ? convertBanner_ : baseBanner_;
    auto* banner = objects.GetObject<Actor>(chosen);
    if (!banner) return;
    // The banner keeps its size over a scaled monster.
    const float bannerScale = banner->GetCurrentScale();
    // Cancels the monster's scale. For a monster of scale 2 and a banner of scale 0.5 this sets 1
    // / (2 / 0.5) = 0.25, which doubled by the monster is 0.5 again. Both scales must be above
    // zero because both are divided by.
    if (GetCurrentScale() > 0.0f && bannerScale > 0.0f) banner->SetScale(1.0f / (GetCurrentScale() / bannerScale));
    Attach(banner, Coords(), Name("Prey_Effect"));
    attachedBanner_ = chosen;
}

void Monster::RemoveBanner(uint32_t& banner) {
    if (banner == 0) return;
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    auto* actor = objects.GetObject<Actor>(banner);
    // The worn banner is taken off the monster before it is destroyed, so no destroyed actor stays
    // attached.
    if (banner == attachedBanner_) {
        if (actor) Detach(actor);
        attachedBanner_ = 0;
    }
    if (actor) objects.DestroyObjectEx(actor, kMonsterSource, __LINE__);
    // Cleared before SetPetBanner runs, which would otherwise choose this banner again by its old
    // id.
    banner = 0;
    // With nothing worn, the next banner in rank takes the place.
    if (attachedBanner_ == 0) SetPetBanner();
}

void Monster::RemoveBaseBanner() { RemoveBanner(baseBanner_); }
void Monster::RemoveConvertBanner() { RemoveBanner(convertBanner_); }
void Monster::RemoveControlBanner() { RemoveBanner(controlBanner_); }

void Monster::RemoveAllPetBanners() {
    // Each removal may bring up a weaker banner, so the strongest goes first and the next call
    // takes off what appeared.
    RemoveControlBanner();
    RemoveConvertBanner();
    RemoveBaseBanner();
}

// --- Controller ---

void Monster::SetLifetime(int milliseconds) {
    lifetime_ = milliseconds;
    if (auto* controller = FindController<ControllerMonster>()) controller->SetLifetime(milliseconds);
}

void Monster::TransferAnger(Monster& other) {
    auto* mine = FindController<ControllerMonster>();
    auto* theirs = other.FindController<ControllerMonster>();
    // Both monsters need a ControllerMonster; if either has none, the anger stays where it is.
    if (mine && theirs) mine->TransferAnger(*theirs);
}

void Monster::ClearAnger() {
    if (auto* controller = FindController<ControllerMonster>()) controller->ClearAnger();
}

void Monster::SetTreasureProxy(const std::string& record, bool replace) {
    if (auto* controller = FindController<ControllerMonster>()) controller->SetTreasureProxy(record, replace);
}

void Monster::CombatExertInfluenceConfusion(int milliseconds) {
    if (auto* controller = FindController<ControllerMonster>()) controller->Confuse(milliseconds);
}

bool Monster::RequestConversation(const Monster& other) {
    auto* controller = FindController<ControllerAI>();
    if (!controller) {
        gEngine->Log(2, "%s does not have a controller.", GetObjectName().c_str());
        return false;
    }
    return controller->RequestConversation(other.GetObjectId());
}

void Monster::BrainTransplant(ControllerMonster* controller) {
    if (!controller) return;
    // The controller worn until now (a lobotomy's stub) would control nothing
    // and stay behind for the rest of the session.
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    // Looked up before SetControllerId replaces the id, which is the only link to the old
    // controller.
    Object* worn = objects.GetObject(GetControllerId());
    SetControllerId(controller->GetObjectId());
    controller->SetParentId(GetObjectId());
    // Giving a monster the controller it already wears must not destroy that controller.
    if (worn && worn != controller) objects.DestroyObjectEx(worn, kMonsterSource, __LINE__);
}

// Swaps in the stub and returns the former controller without destroying it. The caller has to
// keep the pointer and can give it back with BrainTransplant, which then destroys the stub. The
// result is null if the former controller was not a ControllerMonster. If the stub cannot be
// created, the monster keeps its controller and the caller still receives the pointer.
ControllerMonster* Monster::Lobotomize() {
    ControllerMonster* current = FindController<ControllerMonster>();
    if (Object* stub = Singleton<ObjectManager>::Get()->CreateObjectFromFile<Object>(kStubController))
        SetControllerId(stub->GetObjectId());
    return current;
}

// --- Rules ---

float Monster::CapSpeed(float speed, int which, CharAttributeType base) const {
    if (!gGameEngine) return speed;
    const unsigned difficulty = static_cast<unsigned>(gGameEngine->GetGameDifficulty());
    const LoadTable& db = gGameEngine->GetDatabase();
    const float min = std::strtof(db.GetStringForIndex(speedCapKeys_[which].c_str(), difficulty, "0").c_str(), nullptr);
    const float max =
        std::strtof(db.GetStringForIndex(speedCapKeys_[which + 1].c_str(), difficulty, "0").c_str(), nullptr);
    // A cap that is missing, zero or not a number turns capping off, even when the other one is
    // set.
    if (!(min > 0.0f) || !(max > 0.0f)) return speed;
    const float b = GetCharacterBio().GetBaseCharAttribute(base);
    // The caps are percentages of the base attribute. With 50 and 150 and a base of 2, speeds are
    // held between 1 and 3, so 3.6 becomes 3 and 0.4 becomes 1.
    const float lo = min * 0.01f * b;
    // A record whose maximum lies below its minimum caps at the minimum.
    const float hi = std::max(lo, max * 0.01f * b);
    return std::clamp(speed, lo, hi);
}

// The middle argument is the place of the minimum key in speedCapKeys_; CapSpeed finds the maximum
// right after it.
float Monster::CapRunSpeed(float speed) const { return CapSpeed(speed, 0, static_cast<CharAttributeType>(11)); }
float Monster::CapSpellCastSpeed(float speed) const { return CapSpeed(speed, 2, static_cast<CharAttributeType>(13)); }
float Monster::CapAttackSpeed(float speed) const { return CapSpeed(speed, 4, static_cast<CharAttributeType>(12)); }

float Monster::GetDefenseAttributeCap() const {
    if (!gGameEngine) return 0.0f;
    // Asked for every defence of every attack, and the same for every
    // creature: worked out once per game engine, difficulty and state of the
    // records (the count is read before the look-up, which may load them).
    struct Cap {
        const GameEngine* engine = nullptr;
        GameDifficulty difficulty{};
        uint64_t changes = 0;
        float value = 0.0f;
    };
    // Each thread has its own copy, so no lock is needed. The first call finds a null engine in it
    // and fills it.
    thread_local Cap cap;
    const uint64_t changes = LoadTable::GetChangeCount();
    const GameDifficulty difficulty = gGameEngine->GetGameDifficulty();
    if (cap.engine != gGameEngine || cap.difficulty != difficulty || cap.changes != changes) {
        cap.value = std::strtof(
            gGameEngine->GetDatabase().GetStringForIndex("monsterDefenseCap", static_cast<unsigned>(difficulty), "0").c_str(),
            nullptr);
        cap.engine = gGameEngine;
        cap.difficulty = difficulty;
        cap.changes = changes;
    }
    return cap.value;
}

// This and the other balance methods below draw on the same attribute pak at balanceLevel_, and
// add nothing when there is no game engine.
void Monster::ContributeGameBalanceCharAttributes(CharAttributeAccumulator& accumulator) const {
    if (gGameEngine) gGameEngine->GetMonsterAttributePak().GetCharAttributes(accumulator, balanceLevel_);
}
bool Monster::GetGameBalanceCharKey(GameBalanceShareKey& key) const {
    // A class below may make its share otherwise.
    if (typeid(*this) != typeid(Monster)) return false;
    // Without a game engine the key stays empty, which fits a share that adds nothing.
    key = {};
    if (gGameEngine) {
        const AttributePak& pak = gGameEngine->GetMonsterAttributePak();
        // Names what the share depends on: the pak, its stamp and the level. A change in one of
        // them makes a different key.
        key = {&pak, pak.GetStamp(), balanceLevel_};
    }
    return true;
}
void Monster::ContributeGameBalanceSkillAttributes(SkillAttributeAccumulator& accumulator) {
    if (gGameEngine) gGameEngine->GetMonsterAttributePak().GetSkillAttributes(accumulator, balanceLevel_);
}
void Monster::ContributeGameBalanceDefenseAttributes(CombatAttributeAccumulator& accumulator) {
    if (gGameEngine) gGameEngine->GetMonsterAttributePak().GetDefenseAttributes(accumulator, balanceLevel_);
}
void Monster::ContributeGameBalanceOffensiveDamageAttributes(CombatAttributeAccumulator& accumulator) {
    if (gGameEngine) gGameEngine->GetMonsterAttributePak().GetOffensiveDamageAttributes(accumulator, balanceLevel_);
}
void Monster::ContributeGameBalanceOffensiveModifierAttributes(CombatAttributeAccumulator& accumulator) {
    if (gGameEngine) gGameEngine->GetMonsterAttributePak().GetOffensiveModifierAttributes(accumulator, balanceLevel_);
}
void Monster::ContributeGameBalanceRetaliationAttributes(CombatAttributeAccumulator& accumulator) {
    if (gGameEngine) gGameEngine->GetMonsterAttributePak().GetRetaliationAttributes(accumulator, balanceLevel_);
}

// With a = 50, b = 200, resistance 20 and threshold 10, the factor is 0.8 and the ratio 0.25. The
// test value is 20, above the limit of 15, so the result is (0.75 + 1000) * 0.8 = 800.6. A test
// value at or below the limit gives 0. The caller must not pass 0 for b.
float Monster::CalculateStun(float a, float b, float resistancePercent, float thresholdPercent) {
    const float factor = 1.0f - resistancePercent * 0.01f;
    const float ratio = a / b;
    if (ratio * factor * 100.0f <= thresholdPercent + 5.0f) return 0.0f;
    return (ratio * 3.0f + 1000.0f) * factor;
}

void Monster::StartDamageEffect(CombatAttributeType type) {
    Character::StartDamageEffect(type);
    if (type == kConfusionType) confusion_.Enable(true);
}

void Monster::StopDamageEffect(CombatAttributeType type) {
    Character::StopDamageEffect(type);
    if (type == kConfusionType) confusion_.Enable(false);
}

// --- Death ---

void Monster::CharacterIsDying() {
    Character::CharacterIsDying();
    SetOutlineEnabled(false);
    if (gGameEngine) gGameEngine->UnregisterLocalPet(GetObjectId());
    // A copy, so detaching and dropping items cannot disturb the list while it is walked.
    const std::vector<EquipManagerContainer> attached = GetAttachedItems();
    auto drop = [&](EquipLocations location, bool detachFirst) {
        for (const EquipManagerContainer& item : attached) {
            if (item.location != location) continue;
            uint32_t id = item.itemId;
            if (detachFirst) DetachItemAction(id);
            DropItemFromEquipLocation(id, location, true);
        }
    };
    // The loosely attached items fall first, then the firm ones.
    for (int location : {2, 1, 5, 6, 7}) drop(static_cast<EquipLocations>(location), true);
    for (int location : {3, 4, 8}) drop(static_cast<EquipLocations>(location), false);
    // Also clears the flag that would let UpdateSelf start the sound again.
    StopAliveSound();
    gEngine->UnregisterForForcedUpdates(GetObjectId());
    RemoveAllPetBanners();
}

void Monster::CharacterHasDied() {
    Character::CharacterHasDied();
    // An attacker that is not itself a player, or no longer exists, finds no player here and
    // nothing more happens.
    if (auto* player = Singleton<ObjectManager>::Get()->GetObject<Player>(GetAttackerId()))
        player->ContactWithObject(GetObjectId());
}

// The two exceptions get their loot another way: a client from the replica (LoadReplicatedLoot), a
// restored monster from its saved seed (LoadLootFromSeed).
bool Monster::ShouldLoadLoot() const { return !gEngine->IsNetworkClient() && !IsRestoredFromSavedState(); }

// --- Text ---

std::u16string Monster::GetGameDescription(bool) const {
    std::u16string text = gGameEngine ? gGameEngine->GetMonsterColorText(classification_) : std::u16string();
    // Two look-ups: the inner one turns the tag into the name, the outer one puts the name into
    // the general format. The colour text goes in front.
    text += MonsterText().Format("SimpleStringFormat", MonsterText().Format(GetDescriptionTag().c_str()));
    return TrimSpaces(StripLineBreaks(text));
}

void Monster::CreateUISummaryText(GameTextClass textClass, std::vector<GameTextLine>& lines) const {
    const float life = GetTotalCharAttribute(CharAttributeType::Life);
    const float mana = GetTotalCharAttribute(CharAttributeType::Mana);
    lines.emplace_back(textClass, MonsterText().Format("SkillPetDescriptionHealth", life), false);
    // A monster without mana gets no mana line.
    if (mana > 0.0f) lines.emplace_back(textClass, MonsterText().Format("SkillPetDescriptionMana", mana), false);
    lines.emplace_back(static_cast<GameTextClass>(0), u"", false);
    CreatePetAbilitiesText(textClass, lines);
}

// --- Sounds ---

void Monster::StartAliveSound() {
    // Set even if nothing can play yet, so that UpdateSelf starts the sound once the monster is in
    // the world.
    aliveSoundPlaying_ = true;
    SoundPak* pak = Pak(aliveSound_);
    if (!pak || !IsInWorld()) return;
    pak->Play(GetPosition(), true, true);
    pak->Track(GetObjectId());
}

void Monster::StopAliveSound() {
    aliveSoundPlaying_ = false;
    if (SoundPak* pak = Pak(aliveSound_)) {
        pak->StopTracking();
        pak->FadeLastPlayedSound(250);
    }
}

void Monster::PlayAmbientSound(bool) {
    if (SoundPak* pak = Pak(ambientSound_)) pak->Play(GetPosition(), false, true);
}

// --- Saved state ---

void Monster::SaveState(BinaryWriter& writer) {
    // Calls the Actor version and skips Character's. ReadSavedMonsterPart reads an Actor part to
    // match, so the two have to change together, as do the order and width of the fields that
    // follow.
    Actor::SaveState(writer);
    writer.WriteUInt32(static_cast<uint32_t>(GetLifeState()));
    writer.WriteUInt16(GetLootStruct().seed);
    writer.WriteUInt16(GetLootStruct().level);
    writer.WriteUInt32(leader_);
    writer.WriteString(proxyParent_);
    writer.WriteUInt32(proxyNumSiblings_);
    dropItem_.SaveState(writer);
    writer.WriteUInt32(poppedOut_ ? 1 : 0);
}

// Reads into the part alone and leaves the monster untouched. Dezarez calls this half, reads its
// own flag and only then applies, so a save that ends too early has no effect there either.
bool Monster::ReadSavedMonsterPart(BinaryReader& reader, SavedMonsterPart& part) const {
    auto refused = [this](const char* field) {
        gEngine->Log(1, "Monster::RestoreState (%s): the saved state ends at its %s", GetObjectName().c_str(), field);
        return false;
    };
    if (!ReadSavedActorPart(reader, part.actor)) return false;
    // A value above 7 is refused like a missing one, before it can be cast to a life state.
    if (!reader.ReadUInt32(part.lifeState) || part.lifeState > 7) return refused("life state");
    if (!reader.ReadUInt16(part.lootSeed) || !reader.ReadUInt16(part.lootLevel)) return refused("loot seeds");
    if (!reader.ReadUInt32(part.leader)) return refused("leader");
    if (!reader.ReadString(part.proxyParent)) return refused("proxy parent");
    if (!reader.ReadUInt32(part.siblings)) return refused("sibling count");
    part.dropItem = dropItem_;  // the base name comes from the record, not the save
    if (!part.dropItem.RestoreState(reader)) return refused("drop item");
    if (!reader.ReadUInt32(part.poppedOut)) return refused("popped-out flag");
    return true;
}

void Monster::ApplySavedMonsterPart(const SavedMonsterPart& part) {
    ApplySavedActorPart(part.actor);
    SetLifeState(static_cast<Character_LifeState>(part.lifeState));
    RestoreLifeState();
    // A dead monster gets no loot back, so restoring a corpse does not fill it again.
    if (part.lifeState != kDeadState) LoadLootFromSeed(part.lootSeed, part.lootLevel);
    // Goes through JoinMe so that team, controller and local pet are set as in a new join. The -1
    // makes it a join without a time limit, and no banner is shown. If the leader does not exist
    // at this moment, JoinMe logs it and the monster stays without him.
    if (part.leader != 0 && part.lifeState != kDeadState) JoinMe(part.leader, -1, false);
    proxyParent_ = part.proxyParent;
    proxyNumSiblings_ = part.siblings;
    dropItem_ = part.dropItem;
    poppedOut_ = part.poppedOut != 0;
}

bool Monster::RestoreState(BinaryReader& reader) {
    SavedMonsterPart part;
    if (!ReadSavedMonsterPart(reader, part)) return false;
    ApplySavedMonsterPart(part);
    return true;
}

// --- Replication ---

// The monster's replica carries its visibility in its flags and no engine part.
void Monster::WriteReplicationData(NetPacketOutBuffer& out) {
    const LootStruct& loot = GetLootStruct();
    bool consecutive = true;
    // Nine items with ids 100 to 108 count as consecutive, and the first id then stands for the
    // rest. This saves eight numbers of four bytes each.
    for (uint32_t i = 1; i < 9; ++i) consecutive = consecutive && loot.itemIds[i] == loot.itemIds[0] + i;
    const bool alive = IsAlive();
    const bool moving = IsMoving();
    // The low three bits hold the life state, the others one answer each. A visible, living
    // monster that stands still in state 1, untainted and with scattered item ids, sends 1 + 8 +
    // 16 = 25.
    const uint8_t flags = static_cast<uint8_t>((static_cast<uint32_t>(GetLifeState()) & 7) | (IsVisible() ? 8 : 0) |
                                               (alive ? 16 : 0) | (moving ? 32 : 0) |
                                               (GetCharacterBio().GetTaintedBio() ? 64 : 0) | (consecutive ? 128 : 0));
    out.Add8Bit(flags);
    out.Add32Bit(static_cast<uint32_t>(GetActionState()));
    out.AddFloat(GetCurrentLife());
    out.AddFloat(GetCurrentMana());
    out.Add32Bit(leader_);
    // Only the low eight bits of the count travel.
    out.Add8Bit(static_cast<uint8_t>(proxyNumSiblings_));
    out.AddFileName(proxyParent_);
    GetTeam().AddToPacket(out);
    std::vector<DurationDamageReplication> damage;
    std::vector<FixedDurationDamageReplication> fixed;
    GetCombatManager().GetDurationDamageMgr().GetDamageReplica(damage);
    GetCombatManager().GetDurationDamageMgr().GetFixedDamageReplica(fixed);
    WriteShortList(out, damage, [&out](const DurationDamageReplication& r) { r.Write(out); });
    WriteShortList(out, fixed, [&out](const FixedDurationDamageReplication& r) { r.Write(out); });
    std::vector<SkillManager::_SkillReplica> skills;
    std::vector<SkillManager::_SkillBuffReplica> buffs;
    GetSkillManager().GetSkillReplica(skills);
    GetSkillManager().GetSkillBuffReplica(buffs);
    WriteShortList(out, skills, [&out](const SkillManager::_SkillReplica& s) { WriteMonsterSkill(out, s); });
    WriteShortList(out, buffs, [&out](const SkillManager::_SkillBuffReplica& b) {
        WriteMonsterSkill(out, b.buff);
        WriteMonsterSkill(out, b.modifier1);
        WriteMonsterSkill(out, b.modifier2);
        out.Add32Bit(b.casterId);
    });
    // The loot and movement parts are optional, and the reader learns from the flags whether they
    // follow. The same alive and moving values must therefore serve for the flags and for these
    // tests.
    if (alive) {
        out.Add16Bit(loot.seed);
        out.Add16Bit(loot.level);
        out.Add32Bit(loot.itemIds[0]);
        if (!consecutive)
            for (int i = 1; i < 9; ++i) out.Add32Bit(loot.itemIds[i]);
    }
    if (moving) {
        uint32_t targetId = 0, value = 0;
        WorldVec3 point;
        GetCurrentAttackTarget(targetId, point, value);
        out.Add(GetPathTarget());
        out.Add32Bit(targetId);
        out.Add32Bit(value);
    }
}

bool Monster::ReadReplicationData(NetPacketInBuffer& in) {
    // Dropped at the start, so a failed read cannot leave an older replica behind to be applied.
    pending_.reset();
    auto r = std::make_unique<MonsterReplicationData>();
    uint8_t flags = 0;
    bool ok = in.Remove8Bit(flags);
    r->lifeState = flags & 7;
    r->visible = (flags & 8) != 0;
    r->alive = (flags & 16) != 0;
    r->moving = (flags & 32) != 0;
    r->taintedBio = (flags & 64) != 0;
    // Follows the order of WriteReplicationData field by field. The chain stops at the first field
    // that cannot be read, and ok then keeps the later reads from running.
    ok = ok && in.Remove32Bit(r->actionState) && in.RemoveFloat(r->currentLife) && in.RemoveFloat(r->currentMana) &&
         in.Remove32Bit(r->leaderId) && in.Remove8Bit(r->proxyNumSiblings) && in.Remove(r->proxyParent) &&
         r->team.RemoveFromPacket(in);
    ok = ok && ReadDamage(in, r->damage) && ReadDamage(in, r->fixedDamage);
    ok = ok && ReadShortList(in, r->skills, [&in](SkillManager::_SkillReplica& s) { return ReadMonsterSkill(in, s); });
    ok = ok && ReadShortList(in, r->buffs, [&in](SkillManager::_SkillBuffReplica& b) {
             return ReadMonsterSkill(in, b.buff) && ReadMonsterSkill(in, b.modifier1) && ReadMonsterSkill(in, b.modifier2) &&
                    in.Remove32Bit(b.casterId);
         });
    if (ok && r->alive) {
        ok = in.Remove16Bit(r->lootSeed1) && in.Remove16Bit(r->lootSeed2) && in.Remove32Bit(r->itemIds[0]);
        // The sender left out the other eight ids, and they are counted up from the first: 100
        // gives 101 to 108.
        if (flags & 128) {
            for (uint32_t i = 1; i < 9; ++i) r->itemIds[i] = r->itemIds[0] + i;
        } else {
            for (int i = 1; i < 9 && ok; ++i) ok = in.Remove32Bit(r->itemIds[i]);
        }
    }
    if (ok && r->moving)
        ok = in.Remove(r->pathTarget) && in.Remove32Bit(r->attackTargetId) && in.Remove32Bit(r->attackTargetValue);
    if (!ok) {
        gEngine->Log(1, "Monster::ReadReplicationData (%s): damaged replica refused", GetObjectName().c_str());
        return false;
    }
    // Reached only with a complete replica, so ApplyReplicationData never sees a partial one.
    pending_ = std::move(r);
    return true;
}

void Monster::ApplyReplicationData() {
    if (!pending_) {
        gEngine->Log(1, "Monster::ApplyReplicationData: Attempt to Apply NULL replication data.");
        return;
    }
    // Moving it out empties pending_, so a replica is applied once and a second call only logs.
    const std::unique_ptr<MonsterReplicationData> r = std::move(pending_);
    CharacterBioReplicaInfo bio;
    // The bio takes whole numbers: 153.7 arrives as 153, and a value that is not a usable number
    // as 0.
    bio.life = WholeFromPeer(r->currentLife);
    bio.mana = WholeFromPeer(r->currentMana);
    bio.tainted = r->taintedBio;
    GetCharacterBio().RestoreCurrentBioStats(bio, false);
    SetTeam(r->team);
    // Set directly and not by JoinMe: the team has come with the replica, and no former team or
    // leader is recorded to return to.
    SetLeader(r->leaderId);
    SetVisibility(r->visible);
    GetCombatManager().GetDurationDamageMgr().SetDamageReplica(r->damage);
    GetCombatManager().GetDurationDamageMgr().SetFixedDamageReplica(r->fixedDamage);
    GetSkillManager().SetSkillReplica(r->skills);
    GetSkillManager().SetSkillBuffReplica(r->buffs);
    SetLifeState(static_cast<Character_LifeState>(r->lifeState));
    proxyParent_ = r->proxyParent;
    proxyNumSiblings_ = r->proxyNumSiblings;
    SetInitialStateInfo(static_cast<Character_ActionState>(r->actionState), r->pathTarget, r->attackTargetId,
                        r->attackTargetValue);
    HoldReplicatedPlace();
    // Matches the sender, which writes loot for a living monster only.
    if (r->alive) {
        LootStruct loot;
        loot.seed = r->lootSeed1;
        loot.level = r->lootSeed2;
        // The sender's item ids are used as they came, so the loot is loaded under the same ids on
        // both machines.
        std::copy(std::begin(r->itemIds), std::end(r->itemIds), std::begin(loot.itemIds));
        LoadReplicatedLoot(loot);
    }
}

}  // namespace GAME
