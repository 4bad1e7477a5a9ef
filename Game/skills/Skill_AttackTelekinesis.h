#pragma once
// A boss's telekinesis: a beam reaches out to a loose object near the caster,
// an unseen puppet lifts it to the caster's hand and carries it over the
// caster's head, where it wobbles until it is thrown at the target.
#include <cstdint>
#include <memory>
#include <string>

#include "Engine/Name.h"
#include "Engine/Region.h"
#include "Game/skills/SkillActivatedSpell.h"

namespace GAME {

class CharFxPak;
class SoundPak;

class Skill_AttackTelekinesis : public SkillActivatedSpell {
    GAME_DECLARE_CLASS()
public:
    enum State : int32_t {
        State_Idle = 0,
        State_BeamReaching = 1,
        State_WaitingForPuppet = 2,
        State_Lifting = 3,
        State_Carrying = 4,
        State_Holding = 5,
        State_Thrown = 6,
    };
    // Around the caster.
    static constexpr float kSearchRadius = 12.0f;

    Skill_AttackTelekinesis();
    ~Skill_AttackTelekinesis() override;
    // The copy makes its own effect pack and beam sound from the same records.
    Skill_AttackTelekinesis(const Skill_AttackTelekinesis& other);
    Skill_AttackTelekinesis& operator=(const Skill_AttackTelekinesis& other);

    void Load(const LoadTable& table) override;
    void Install(Character* character) override;
    void UnInstall(Character* character) override;
    void PreLoad(bool flag) override;
    // Runs the sequence: beam, puppet, lift, carry, wobble.
    void Update(Character& character, int milliseconds) override;
    // Usable while holding; else only with a free object near the caster.
    bool SetAvailability(bool ignoreMana, bool ignoreCooldown) override;
    // The thrown object's hits; never the caster, no secondary skills.
    void TargetResult(Character& caster, const std::vector<uint32_t>& ids, const WorldCoords& coords,
                      unsigned int seed, unsigned int targetId, bool flag) override;
    void Cancel(Character& character) override;
    void StopSkill(Character& character) override;
    // Claims the object and starts the looping animation.
    void SwipeAction(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override;
    // The action goes on while the object is on its way or held.
    bool EndAction(Character& character) override;
    // The throw.
    void ActivateNow(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override;

    // For the boss controllers: the whole sequence is over.
    bool IsTelkineFinished() const { return state_ == State_Idle; }

    int32_t GetState() const { return state_; }
    uint32_t GetCandidateId() const { return candidateId_; }
    uint32_t GetHeldId() const { return heldId_; }
    uint32_t GetBeamId() const { return beamId_; }
    uint32_t GetPuppetId() const { return puppetId_; }
    float GetHeadFraction() const { return headFraction_; }
    uint32_t GetSpinAngle() const { return spinAngle_; }
    float GetOverheadDistance() const { return overheadDistance_; }
    const WorldVec3& GetHandPoint() const { return handPoint_; }
    const WorldCoords& GetOverheadTarget() const { return overheadTarget_; }
    const CharFxPak& GetBeamOriginFx() const { return *beamOriginFx_; }
    SoundPak* GetBeamSound() const;

protected:
    // True when the candidate was free and is now held.
    bool ClaimObject(Character& caster, const WorldVec3& position);
    bool RetrieveObject();
    void ThrowObject(Character& caster, const WorldVec3& point, uint32_t target);
    // Lets the object go unthrown.
    void ReleaseObject();
    // Each answers true when its stage is over.
    bool MoveBeam(int milliseconds);
    bool LiftEntity(int milliseconds);
    bool MoveEntity(int milliseconds);
    void WobbleEntity(int milliseconds);
    void WobbleCoords(WorldCoords& coords, int milliseconds) const;
    // A free object within the search radius, or 0.
    void FindObjectToThrow(const WorldCoords& coords);

private:
    // Puppet, beam, beam sound and origin effect go; nothing is held.
    void LetGo();
    // The puppet at the coordinates, the object at them times its offset.
    void Place(const WorldCoords& coords);
    void CopyFrom(const Skill_AttackTelekinesis& other);

    uint32_t candidateId_ = 0;
    uint32_t heldId_ = 0;
    int32_t state_ = State_Idle;
    uint32_t spinAngle_ = 0;  // degrees
    WorldVec3 handPoint_;
    float liftSpeed_ = 2.0f;
    float wobblePhaseY_ = 0.0f, wobblePhaseZ_ = 0.0f;
    int32_t wobbleAmplitude_ = 10;  // degrees
    Name loopingAnimation_, endingAnimation_;
    float headVelocity_ = 0.0f;  // beam lengths per second
    float headFraction_ = 0.0f;
    std::string beamRecord_;
    std::string puppetRecord_;
    uint32_t beamId_ = 0;
    std::unique_ptr<CharFxPak> beamOriginFx_;
    std::string beamOriginFxRecord_;
    uint32_t puppetId_ = 0;
    uint32_t beamSoundId_ = 0;
    std::string beamSoundRecord_;
    float overheadSpeed_ = 1.0f;
    float overheadDistance_ = 0.0f;
    float overheadTravelled_ = 0.0f;
    WorldCoords liftCoords_, currentCoords_, overheadTarget_;
    Coords objectOffset_;
};

}  // namespace GAME
