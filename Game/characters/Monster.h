#pragma once
// The creature an AI controller drives: enemies, bosses, pets and converted creatures.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/EventManager.h"
#include "Game/characters/CharFxPak.h"
#include "Game/characters/Character.h"
#include "Game/characters/CharacterEnums.h"
#include "Game/items/ItemReplicaInfo.h"

namespace GAME {

class ControllerMonster;
struct GameEvent_GameBalanceLevel;
struct MonsterReplicationData;

class Monster : public Character {
    GAME_DECLARE_CLASS()
public:
    Monster();
    ~Monster() override;

    // --- The engine's operations ---
    void Load(const LoadTable& record) override;
    void PreLoad(bool flag) override;
    void InitialUpdate() override;
    void UpdateSelf(int milliseconds) override;
    bool ShouldSaveState() const override { return true; }
    void SaveState(BinaryWriter& writer) override;
    // Reads the whole state before it applies any of it: a state that ends
    // early or holds a life state no monster has changes nothing.
    bool RestoreState(BinaryReader& reader) override;
    void WriteReplicationData(NetPacketOutBuffer& out) override;
    bool ReadReplicationData(NetPacketInBuffer& in) override;
    void ApplyReplicationData() override;
    std::u16string GetGameDescription(bool detailed) const override;

    // --- Character's operations ---
    void CreateUISummaryText(GameTextClass textClass, std::vector<GameTextLine>& lines) const override;
    void JoinMe(uint32_t leaderId, int joinTime, bool showBanner) override;
    float GetDefenseAttributeCap() const override;
    float CapRunSpeed(float speed) const override;
    float CapSpellCastSpeed(float speed) const override;
    float CapAttackSpeed(float speed) const override;
    void ContributeGameBalanceCharAttributes(CharAttributeAccumulator& accumulator) const override;
    bool GetGameBalanceCharKey(GameBalanceShareKey& key) const override;
    void ContributeGameBalanceSkillAttributes(SkillAttributeAccumulator& accumulator) override;
    void ContributeGameBalanceDefenseAttributes(CombatAttributeAccumulator& accumulator) override;
    void ContributeGameBalanceOffensiveDamageAttributes(CombatAttributeAccumulator& accumulator) override;
    void ContributeGameBalanceOffensiveModifierAttributes(CombatAttributeAccumulator& accumulator) override;
    void ContributeGameBalanceRetaliationAttributes(CombatAttributeAccumulator& accumulator) override;
    void CombatExertInfluenceConfusion(int milliseconds) override;
    void CharacterHasDied() override;
    void CharacterIsDying() override;
    void StopDamageEffect(CombatAttributeType type) override;
    void StartDamageEffect(CombatAttributeType type) override;
    bool ShouldLoadLoot() const override;
    float CalculateStun(float a, float b, float resistancePercent, float thresholdPercent) override;

    // --- Sounds ---
    virtual void PlayAmbientSound(bool flag);
    virtual SoundPak* GetAlertSound() const { return Pak(alertSound_); }
    virtual float GetAlertSoundChance() const { return alertChance_; }
    virtual SoundPak* GetRallySound() const { return Pak(rallySound_); }
    virtual float GetRallySoundChance() const { return rallyChance_; }
    virtual SoundPak* GetRampageSound() const { return Pak(rampageSound_); }
    virtual float GetRampageSoundChance() const { return rampageChance_; }
    virtual int GetRampageSoundDelay() const { return rampageDelay_; }
    // What a pet says when its master sends it to attack ("petAttackSound"); null for none.
    SoundPak* GetPetAttackSound() const { return Pak(petAttackSound_); }
    SoundPak* GetFleeSound() const { return Pak(fleeSound_); }
    // What a pet says when its master sends it somewhere; null for none.
    SoundPak* GetPetAcknowledgeSound() const { return Pak(petAcknowledgeSound_); }
    void StartAliveSound();
    void StopAliveSound();

    // --- Skills and controller ---
    // Hands the record's skill slots, ranges and chain behaviour to the controller.
    void InitSkillsInController(const LoadTable& record, ControllerMonster* controller, uint32_t defaultSkillId);
    // The record's mesh and texture variants, picked by the object id.
    void SelectAlternativeMeshAndTextures();
    // Takes the controller as its own.
    void BrainTransplant(ControllerMonster* controller);
    // Gives up its controller (returned, null for none) for a stub.
    ControllerMonster* Lobotomize();
    void SetLifetime(int milliseconds);
    int GetLifetime() const { return lifetime_; }
    void TransferAnger(Monster& other);
    void ClearAnger();
    void SetTreasureProxy(const std::string& record, bool replace);
    bool RequestConversation(const Monster& other);

    // --- Leader ---
    uint32_t GetLeader() const { return leader_; }
    // Leaders that are players keep the monster updated wherever it is.
    void SetLeader(uint32_t id);
    void UnJoinLeader();
    int GetJoinTime() const { return joinTime_; }
    const Team& GetHomeTeam() const { return homeTeam_; }
    uint32_t GetPreviousLeader() const { return previousLeader_; }
    bool IsLocalPet() const { return localPet_; }

    // --- Banners ---
    void SetBaseBanner(const std::string& record);
    void SetConvertBanner(const std::string& record);
    void SetControlBanner(const std::string& record);
    void RemoveBaseBanner();
    void RemoveConvertBanner();
    void RemoveControlBanner();
    void RemoveAllPetBanners();
    void SetPetBanner();
    uint32_t GetAttachedBanner() const { return attachedBanner_; }

    // --- Balance ---
    void OnGameBalanceLevel(const GameEvent_GameBalanceLevel& event);
    int GetGameBalanceLevel() const { return balanceLevel_; }

    // --- Record values ---
    MonsterClassification GetClassification() const { return classification_; }
    MonsterClassification GetMonsterClassification() const { return classification_; }
    void SetClassification(MonsterClassification c) { classification_ = c; }
    float GetDeathFromEnemyRange() const { return deathFromEnemyRange_; }
    std::string GetBossMusic() const { return bossMusic_; }
    const std::string& GetStatusIcon() const { return statusIcon_; }
    const std::string& GetStatusIconRed() const { return statusIconRed_; }
    bool GetShowStatusWidget() const { return showStatusWidget_; }
    uint32_t GetUIActorDescriptionRedirectId() const { return uiRedirectId_; }
    void SetUIActorDescriptionRedirectId(uint32_t id) { uiRedirectId_ = id; }
    const ItemReplicaInfo& GetDropPerPartyMemberItem() const { return dropItem_; }
    void SetDropPerPartyMemberItem(const ItemReplicaInfo& item) { dropItem_ = item; }
    const std::string& GetProxyParent() const { return proxyParent_; }
    void SetProxyParent(const std::string& proxyName) { proxyParent_ = proxyName; }
    uint32_t GetProxyNumSiblings() const { return proxyNumSiblings_; }
    void SetProxyNumSiblings(uint32_t count) { proxyNumSiblings_ = count; }
    bool GetPoppedOut() const { return poppedOut_; }
    void SetPoppedOut(bool on) { poppedOut_ = on; }
    const std::string& GetTreasureProxyName() const { return treasureProxy_; }
    const std::string& GetMonsterMusic() const { return monsterMusic_; }
    const CharFxPak& GetConfusionEffect() const { return confusion_; }
    bool HasPendingReplica() const { return pending_ != nullptr; }

protected:
    // The monster's part of a saved state (the actor's included), read apart
    // from its use so that a boss reads its own fields too before any applies.
    struct SavedMonsterPart {
        SavedActorPart actor;
        uint32_t lifeState = 0;
        uint16_t lootSeed = 0;
        uint16_t lootLevel = 0;
        uint32_t leader = 0;
        std::string proxyParent;
        uint32_t siblings = 0;
        ItemReplicaInfo dropItem;
        uint32_t poppedOut = 0;
    };
    bool ReadSavedMonsterPart(BinaryReader& reader, SavedMonsterPart& part) const;
    void ApplySavedMonsterPart(const SavedMonsterPart& part);

private:
    // Hears the balance level for the monster's life.
    class BalanceListener : public EventHandlerInterface {
    public:
        explicit BalanceListener(Monster* monster) : monster_(monster) {}
        void HandleEvent(const GameEvent* event) override;

    private:
        Monster* monster_;
    };

    static SoundPak* Pak(uint32_t id);
    float CapSpeed(float speed, int which, CharAttributeType base) const;
    void SetBanner(uint32_t& banner, const std::string& record);
    void RemoveBanner(uint32_t& banner);
    float DrawAmbientTimer() const;

    // What a frame reads, first: the character's frame members end just before.
    bool aliveSoundPlaying_ = false;
    bool hasMonsterMusic_ = false;  // monsterMusic_ is not empty
    float ambientTimer_ = 0.0f;
    uint32_t leader_ = 0;
    int32_t joinTime_ = -1;
    float deathFromEnemyRange_ = 0.0f;
    int32_t balanceLevel_ = 0;
    uint32_t ambientSound_ = 0, alertSound_ = 0, rallySound_ = 0, rampageSound_ = 0, fleeSound_ = 0,
             petAttackSound_ = 0, petAcknowledgeSound_ = 0, aliveSound_ = 0;
    float ambientPeriodMin_ = 0.0f, ambientPeriodMax_ = 0.0f;
    float alertChance_ = 0.0f, rallyChance_ = 0.0f, rampageChance_ = 0.0f;
    int32_t rampageDelay_ = 0;
    float stunResistanceInc_ = 0.0f;
    std::string bossMusic_;
    std::string bossVolumeRecord_;
    Team homeTeam_;
    uint32_t previousLeader_ = 0;
    MonsterClassification classification_ = MonsterClassification_Common;
    std::string proxyParent_;
    uint32_t proxyNumSiblings_ = 0;
    CharFxPak confusion_;
    std::unique_ptr<MonsterReplicationData> pending_;
    std::vector<std::string> meshes_, baseTextures_, bumpTextures_;
    std::string statusIcon_, statusIconRed_;
    std::string monsterMusic_;
    float monsterMusicRadiusSquared_ = 0.0f;
    uint32_t uiRedirectId_ = 0;
    ItemReplicaInfo dropItem_;
    std::string speedCapKeys_[6];
    uint32_t attachedBanner_ = 0, baseBanner_ = 0, convertBanner_ = 0, controlBanner_ = 0;
    bool showStatusWidget_ = false, leaderIsPlayer_ = false, localPet_ = false;
    std::string treasureProxy_;
    BalanceListener balanceListener_{this};
    bool poppedOut_ = false;
    int32_t lifetime_ = 0;
};

}  // namespace GAME
