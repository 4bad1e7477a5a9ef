// The resolution of one attack against a combat manager's owner, and the
// owner's answers to it: retaliation and reflected damage.
#include <cmath>
#include <bit>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "Engine/EventManager.h"
#include "Engine/LocalizationManager.h"
#include "Engine/ObjectManager.h"
#include "Game/attributes/CombatAttributeAccumulator.h"
#include "Game/attributes/CombatFilter.h"
#include "Game/attributes/CombatManager.h"
#include "Game/attributes/ParametersCombat.h"
#include "Game/attributes/RacialBonus.h"
#include "Game/characters/Character.h"
#include "Engine/Sound.h"
#include "Game/characters/Player.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/RandomUniform.h"
#include "Game/items/Armor.h"
#include "Game/items/Bonus.h"
#include "Game/items/WeaponArmor_Shield.h"
#include "Game/quests/GameEvents.h"
#include "Game/skills/SkillManager.h"

// The arguments are not even evaluated when nothing reads the log.
#define COMBAT_TRACE(...)                                                          \
    do {                                                                           \
        if (gEngine->IsLogRead()) gEngine->LogChannel(0, gLogCombat, __VA_ARGS__); \
    } while (0)

namespace GAME {

namespace {
using C = CombatAttributeType;
using Style = ParametersCombatStyle;

// The race list of an attack without an attacker.
const std::vector<std::string> kNoRaces;

// The copy of an attack kept for reflection, made only where it is needed
// (a std::optional would clear all its room on every attack).
class SavedAttack {
public:
    // The body is written out and leaves the bytes of the room unset, so only the flag says
    // whether they hold an object.
    SavedAttack() {}
    ~SavedAttack() {
        // The object was built by hand in raw bytes, so nothing else would run its destructor.
        // Without the flag an attack that was never copied would destroy garbage.
        if (made_) Get().~ParametersCombat();
    }
    // A copy of the raw bytes and the flag would make two owners of one object, and both would
    // destroy it.
    SavedAttack(const SavedAttack&) = delete;
    SavedAttack& operator=(const SavedAttack&) = delete;

    // Call at most once. A second call would build over a live object without destroying it, so
    // TakeAttack checks IsMade before the later of its two calls.
    void Make(const ParametersCombat& params) {
        ::new (static_cast<void*>(room_)) ParametersCombat(params);
        // Set only after the construction, so a constructor that throws leaves nothing for the
        // destructor to destroy.
        made_ = true;
    }
    bool IsMade() const { return made_; }
    // Valid only after Make.
    ParametersCombat& Get() { return *std::launder(reinterpret_cast<ParametersCombat*>(room_)); }

private:
    alignas(ParametersCombat) unsigned char room_[sizeof(ParametersCombat)];
    bool made_ = false;
};

// Accepts null, so callers may pass the result of a failed lookup.
bool IsPlayer(const Character* character) { return character && character->GetClassInfo().IsA(Player::classInfo); }

// The game engine's record of who damaged whom, kept for the kill's bonus.
void RegisterDamageWithGameEngine(uint32_t creature, uint32_t attacker, float amount) {
    if (gGameEngine) gGameEngine->RegisterDamage(creature, attacker, amount);
}

// A dodge, a fumble or a deflection: one roll, drawn only when the chance is above 0.
bool Avoids(float chance, RandomUniform& gen, const char* missed, const char* notMet) {
    // Written as a negation so that a chance that is not a number also avoids nothing. No roll is
    // drawn here, so the later rolls of the attack move up by one in the generator's sequence.
    if (!(chance > 0.0f)) return false;
    float roll = gen.FGenerate(0.0f, 100.0f);
    // Strictly below: with a chance of 25, a roll of 24.9 avoids the attack and a roll of 25 does
    // not.
    if (roll < chance) {
        COMBAT_TRACE(missed, chance);
        return true;
    }
    COMBAT_TRACE(notMet, chance, roll);
    return false;
}
}  // namespace

// Uses up the attack it is given: the region and the defender's defences are written into params,
// and a landed attack leaves its accumulator cleared. A miss and an invulnerable defender both
// return false, yet still go through energy absorption and the defender's answers.
bool CombatManager::TakeAttack(ParametersCombat& params, SkillManager& skills, CharacterBio&) {
    if (!owner_ || !owner_->IsAlive()) return false;

    // 2. Preparation.
    owner_->ResetAbsEffects();
    // Compared with the life at step 11 to find what life leech may return.
    float lifeBefore = owner_->GetCurrentLife();
    // ApplyLifeLeech adds to this value, so it must start at 0 or the leech of an earlier attack
    // would count again.
    lifeLeechPercent_ = 0.0f;
    RandomUniform gen;
    // The seed comes with the attack, so the same attack rolls the same numbers. This generator
    // serves dodge, fumble, hit and block in that order; the region below draws from the
    // accumulator's generator instead.
    gen.Seed(params.randoms.randoms[AttackRandoms::ResolutionSeed]);
    // The attack as it came, for reflection. Only a defender that reflects
    // needs it, which its defences tell at step 6; until then nothing touches
    // the attack's damage, so the copy waits for that, and then leaves out the
    // defences just added and takes back the region. An attack that arrives
    // with defences of its own is copied at once.
    SavedAttack saved;
    // Must be read before SetRegion below overwrites it.
    const CombatAttributeRegion arrivedRegion = params.accumulator.GetRegion();
    if (!params.accumulator.GetDefenses().empty() || !params.accumulator.GetDefenseModifiers().empty())
        saved.Make(params);
    // An attack without an attacker skips the racial step, so without this reset it would meet the
    // defences raised against the previous attacker.
    racialDefensePercent_ = 0.0f;
    racialDefenseAbsolute_ = 0.0f;
    CombatAttributeRegion region = PickRegion(params.accumulator.GetRandomGen());
    params.accumulator.SetRegion(region);
    combatState_ = CombatManager_State::InCombat;
    // Each attack starts the full duration again, even one that goes on to miss.
    combatStateTimer_ = combatStateDuration_;
    // Opens a span that EndAttack closes near the end. Nothing returns in between, and a new early
    // return would have to close it too.
    durationDamage_.SetAttacker(params.attackerId);
    attackerId_ = params.attackerId;

    // 3. Who is fighting.
    COMBAT_TRACE("combat\n");
    COMBAT_TRACE("[\n");
    // May be null when the attacker no longer exists. The attack is resolved all the same, so each
    // later use of the pointer has to allow for that.
    Character* attacker = FindObject<Character>(params.attackerId);
    const std::vector<std::string>& attackerRaces = attacker ? attacker->GetRace() : kNoRaces;
    if (attacker) {
        RacialBonus_Defense racial;
        owner_->ContributeRacialBonusDefense(attackerRaces, racial);
        racialDefensePercent_ = racial.percent;
        racialDefenseAbsolute_ = racial.absolute;
        COMBAT_TRACE("    attackerName = %s\n", attacker->GetObjectName().c_str());
    }
    COMBAT_TRACE("    attackerID = %d\n", static_cast<int>(params.attackerId));
    COMBAT_TRACE("    defenderName = %s\n", owner_->GetObjectName().c_str());
    COMBAT_TRACE("    defenderID = %d\n", static_cast<int>(owner_->GetObjectId()));

    // 4. Avoidance.
    float critical = 1.0f;
    // Only a probability attack computes this; a projectile attack hands 0 to its block formula.
    float pth = 0.0f;
    if (params.style == Style::Probability) {
        COMBAT_TRACE("    combatType = Probability Attack\n");
        bool missed = Avoids(owner_->GetTotalCharAttribute(CharAttributeType::DodgePercent), gen,
                             "    ^yDodge Chance (%f) caused a miss\n", "    ^yDodge Chance (%f) not met (%f)\n");
        if (missed) critical = 0.0f;
        // The fumble roll is drawn even after a dodge.
        if (Avoids(params.fumbleChance, gen, "    ^yFumble Chance (%f) caused a miss\n",
                   "    ^yFumble Chance (%f) not met (%f)\n")) {
            critical = 0.0f;
            missed = true;
        }
        // After a dodge or a fumble the roll to hit is not drawn.
        if (!missed) {
            float defensive = DesignerCalculateDefensiveAbility(0.0f);
            pth = DesignerCalculateProbabilityToHit(params.offensiveAbility, defensive);
            // From here on 0 means a miss and anything above 1 a critical hit. The other styles
            // keep 1 unless a projectile is deflected, so they cannot be critical.
            critical = CalculateDamageModifier(pth, gen.FGenerate(0.0f, 1.0f));
        }
    } else if (params.style == Style::Projectile) {
        COMBAT_TRACE("    combatType = Projectile Attack\n");
        if (Avoids(owner_->GetTotalCharAttribute(CharAttributeType::DeflectProjectile), gen,
                   "    ^yDeflect Projectile Chance (%f) caused a deflection\n",
                   "    ^yDeflect Projectile Chance (%f) not met (%f)\n"))
            critical = 0.0f;
    } else {
        // A direct attack makes no avoidance roll at all. It can be stopped only by
        // invulnerability.
        COMBAT_TRACE("    combatType = Direct Attack\n");
    }

    // 5. Invulnerability: the first filter that gives it.
    bool invulnerable = false;
    // An attack that has already missed does not ask the filters, so it is counted as a miss and
    // not as shielded.
    if (critical > 0.0f) {
        for (CombatFilter* filter : combatFilters_) {
            if (filter->ProvidesInvulnerability(attackerRaces)) {
                invulnerable = true;
                COMBAT_TRACE("    ^ySkill provided Invulerability\n");
                break;
            }
        }
    }

    // 6. The defender's defences, in every case.
    owner_->GetAllDefenseAttributes(params.accumulator);
    // Read here because a landed attack clears the accumulator before step 10 needs the
    // percentage.
    float reflectPercent = params.accumulator.GetTotalDefenseType(C::Reflect);
    if (!saved.IsMade() && reflectPercent > 0.0f && params.style != Style::Direct) {
        // Together with the early copy this ensures that a copy exists whenever step 10 reflects:
        // a percentage above 0 and a style other than Direct. Loosen the test there and this one
        // must follow, or Get would read raw bytes.
        saved.Make(params);
        // Otherwise the reflected attack would carry the defender's own defences back to the
        // attacker.
        saved.Get().accumulator.ClearDefenses();
        saved.Get().accumulator.SetRegion(arrivedRegion);
    }

    // 7 and 8.
    bool landed = false;
    if (invulnerable) {
        COMBAT_TRACE("    ^bInvulnerable Shield in place\n");
    } else if (critical == 0.0f) {
        COMBAT_TRACE("    Miss occured\n");
        // Both sides tally the miss; an invulnerable defender tallies nothing on either side.
        if (attacker) attacker->GetPlayStats().IMissed();
        owner_->GetPlayStats().IWasMissed();
    } else {
        CombatAttributeAccumulator& attack = params.accumulator;
        // The multiplier goes in before the defences are worked out, so they meet the damage
        // already modified.
        attack.ProcessBluntDamageModifier(critical);
        attack.ProcessDefense(*owner_, 0.0f, Fixed(C::DefensiveReduction), Fixed(C::TotalResistanceReductionPercent),
                              Fixed(C::TotalResistanceReductionAbsolute));

        WeaponArmor_Shield* shield = FindObject<WeaponArmor_Shield>(equipManager_.GetLeftHandShield());
        // A shield that is still recovering cannot block, and then no block roll is drawn. A
        // direct attack finds blocked still false below and is not blocked either.
        if (shieldRecoveryTimer_ <= 0 && shield) {
            float blockChance = shield->GetShieldBlockChance();
            float modifier = attack.GetTotalDefenseType(C::BlockModifier);
            bool blocked = false;
            if (params.style == Style::Probability)
                blocked = DesignerCalculateMeleeBlockChance(blockChance, modifier, pth, gen);
            else if (params.style == Style::Projectile)
                blocked = DesignerCalculateProjectileBlockChance(blockChance, modifier, pth, gen);
            if (blocked) {
                attack.DamageReductionByShield(*owner_, shield->GetShieldDefense(), shield->GetShieldAbsorption());
                shield->PlayBlockSound(owner_->GetPosition());
                float recovery = static_cast<float>(shield->GetShieldRecoveryTime());
                // The attribute is a percentage off the recovery time: 3000 with 20 gives 3000 -
                // 3000 * 0.01 * 20 = 2400. At 100 or more the result is 0 or negative, which the
                // test above treats as ready to block again.
                shieldRecoveryTimer_ = static_cast<int32_t>(
                    recovery -
                    recovery * 0.01f * owner_->GetTotalCharAttribute(CharAttributeType::DefensiveBlockRecoveryReduction));
            }
        }

        // Only the percentage is used here. The absolute racial defence is spent later, in
        // ApplyDamage.
        if (racialDefensePercent_ > 0.0f) {
            attack.ReduceDamage(racialDefensePercent_);
            COMBAT_TRACE("    ^yRacial Bonus Percent Defense = %f\n", racialDefensePercent_);
        }
        attack.ExecuteDefense();

        float absolute = 0.0f;
        float overTime = 0.0f;
        // Taken after block and defences but before the damage is executed. The absolute part also
        // sets the throw speed and the number in the floating text.
        attack.GetTotalDamage(absolute, overTime);
        COMBAT_TRACE("    Total Damage:  Absolute (%f), Over Time (%f)", absolute, overTime);

        // A body without a life total is not thrown.
        float lifeLimit = owner_->GetLifeLimit();
        // The speed grows with the share of total life the hit takes: 50 damage against a limit of
        // 300 gives 50 * 3 / 300 = 0.5.
        params.ragDollData.speed = lifeLimit > 0.0f ? absolute * 3.0f / lifeLimit : 0.0f;
        owner_->SetRagdollData(params.ragDollData, false);

        attack.ExecuteDamage(*owner_);

        COMBAT_TRACE("    ^bRacial Bonus Damage:  (%f)", params.racialBonusDamage);
        // The racial bonus is not part of the accumulator, so ExecuteDefense did not reduce it. It
        // still has to pass the absolute racial defence and the filters in ApplyDamage.
        ApplyDamage(params.racialBonusDamage, PlayStatsDamageType(PlayStatsDamageType::RacialBonus, 0), C::BasePhysical);

        if (IsPlayer(attacker)) {
            PlayStats& stats = attacker->GetPlayStats();
            // Left uninitialised; only entries whose bit is set in the returned mask are read. The
            // 64-bit mask also limits the number of attribute types to 64.
            float absoluteByType[kNumCombatAttributeTypes];
            float overTimeByType[kNumCombatAttributeTypes];
            // Type by type from 0, the types without damage left out.
            for (uint64_t types = attack.GetTotalDamageTypes(absoluteByType, overTimeByType); types;
                 types &= types - 1) {
                // The lowest set bit is the next type, and the loop step then clears it. A mask
                // with bits 2 and 4 set gives t = 2, then t = 4, then ends.
                const int t = std::countr_zero(types);
                const PlayStatsDamageType kind(PlayStatsDamageType::CombatAttribute, t);
                if (absoluteByType[t] != 0.0f) stats.TallyDamageInflicted(absoluteByType[t], kind);
                if (overTimeByType[t] != 0.0f) stats.TallyDamageInflicted(overTimeByType[t], kind);
            }
            if (params.racialBonusDamage != 0.0f)
                stats.TallyDamageInflicted(params.racialBonusDamage, PlayStatsDamageType(PlayStatsDamageType::RacialBonus, 0));
            // Critical hits enter the statistics of both sides only when the attacker is a player.
            if (critical > 1.0f) {
                stats.InflictCriticalHit();
                owner_->GetPlayStats().ReceiveCriticalHit();
            }
        }

        COMBAT_TRACE("    criticalStrike = %f\n", critical);
        COMBAT_TRACE("    regionHit = %s\n", GetCombatAttributeRegionName(region));

        if (params.style == Style::Probability) {
            owner_->PlayImpactSound();
            if (Armor* armor = FindObject<Armor>(equipManager_.GetBodyArmor())) armor->PlayImpactSound(owner_->GetPosition());
        }

        if (critical > 1.0f) {
            if (SoundPak* sound = owner_->GetCriticalHitSound()) sound->Play(owner_->GetPosition(), false, true);
            if (absolute > 0.0f && gEngine->GetOptions().GetBool(Options::FloatingCombatText) && gGameEngine) {
                Player* mainPlayer = gGameEngine->GetMainPlayer();
                const char* styleKey = nullptr;
                // The defender is tested first, so a main player who hits himself gets the player
                // style. A fight without the main player shows no text.
                if (mainPlayer && owner_ == mainPlayer)
                    styleKey = "CriticalHitOnPlayerStyle";
                else if (mainPlayer && attacker == mainPlayer)
                    styleKey = "CriticalHitOnMonsterStyle";
                if (styleKey) {
                    GameEvent_FloatingText event;
                    event.objectId = owner_->GetObjectId();
                    event.position = owner_->GetPosition();
                    event.style = gGameEngine->GetDatabase().GetString(styleKey, "");
                    event.text = LocalizationManager::Instance()->Format(
                        "CriticalHitFormat", static_cast<double>(absolute), static_cast<double>(critical));
                    Singleton<EventManager>::Get()->Send(&event, "GameEvent_FloatingText");
                }
            }
        }

        // Everything that reads the damage has to come before this. A caller that needs the total
        // afterwards must take it before the attack, as Retaliation and ReflectCombatDamage do.
        attack.Clear();
        COMBAT_TRACE("\n");
        landed = true;
    }

    // 9. Energy absorption.
    float energy = owner_->GetTotalCharAttribute(CharAttributeType::EnergyAbsorptionPercent);
    // Depends on the attack's mana cost and not on its damage, so it works after a miss too: 25
    // percent of a cost of 40 returns 10.
    if (energy > 0.0f) {
        float mana = energy * 0.01f * params.manaCost;
        if (mana > 0.0f) owner_->AddManaSlow(mana);
    }

    // 10. The defender answers, after a miss and behind invulnerability too.
    if (params.style != Style::Direct) {
        // A projectile attack can be reflected but gets no retaliation. Both answers are sent as
        // direct attacks, which skip this whole step, so an answer is never answered in turn.
        if (params.style == Style::Probability) Retaliation(params, skills);
        owner_->UnderAttack(params.attackerId);
        skills.UnderAttack(params);
        if (reflectPercent > 0.0f) {
            COMBAT_TRACE("    ^b%f%% Damage Reflected\n", reflectPercent);
            // The copy holds the damage from before the critical multiplier, block and defences,
            // so the reflected share is taken from the attack as sent, even if it missed.
            saved.Get().accumulator.FilterReflectDamage();
            saved.Get().accumulator.ScaleDamage(reflectPercent);
            ReflectCombatDamage(saved.Get(), params.attackerId);
        }
    }

    // 11. Life leech, from the life this attack took.
    if (lifeLeechPercent_ > 0.0f && (attacker = FindObject<Character>(params.attackerId)) != nullptr) {
        // The attacker was looked up again just above because retaliation and reflection have run
        // since the first lookup. With 10 percent leech and life falling from 500 to 420, lost is
        // 80 and heal is 8; if life did not fall, nothing is returned.
        float lost = lifeBefore - owner_->GetCurrentLife();
        float heal = lifeLeechPercent_ * 0.01f * lost;
        if (lost > 0.0f && heal > 0.0f) {
            COMBAT_TRACE("    ^b%f%% Life Leech return %f Life\n", lifeLeechPercent_, heal);
            Bonus bonus;
            bonus.lifePoints = heal;
            attacker->TakeBonus(bonus, false, PlayStatsLifeType::Unknown);
        }
    }

    COMBAT_TRACE("]\n");
    durationDamage_.EndAttack();
    // Ends what ResetAbsEffects began at the top; the FireAbsEffect calls made while this attack
    // was resolved fall between the two.
    owner_->DisarmAbsEffects();
    return landed;
}

// Takes the amount through the absolute racial defence, then the filters, and subtracts what is
// left from life.
bool CombatManager::ApplyDamage(float amount, const PlayStatsDamageType& kind, CombatAttributeType type) {
    // Nothing to apply counts as not stopped, so true alone does not prove that life was lost. An
    // amount that is not a number ends here too.
    if (!(amount > 0.0f)) return true;
    if (!owner_) return false;
    // Fired before the reductions, so it happens even when they absorb the whole amount.
    owner_->FireAbsEffect(type);
    if (racialDefenseAbsolute_ > 0.0f) {
        float filtered = std::fmin(racialDefenseAbsolute_, amount);
        COMBAT_TRACE("^y  Racial Bonus Defense (%f) filtered (%f) damage\n", racialDefenseAbsolute_, filtered);
        // The defence is a pool shared by the calls that follow one attack. With 30 against hits
        // of 20 and 25, the first is absorbed whole and leaves 10, and the second gets 15 through.
        // TakeAttack sets the pool anew.
        racialDefenseAbsolute_ -= filtered;
        amount -= filtered;
        if (amount <= 0.0f) return false;
    }
    for (CombatFilter* filter : combatFilters_) {
        // Each filter works on the result of the one before, so the order in which they were added
        // can matter. The first to bring the amount to 0 ends the chain and the rest are not
        // asked.
        amount = filter->ModifyDamage(amount, type);
        if (!(amount > 0.0f)) return false;
    }
    owner_->SubtractLife(amount, kind);
    COMBAT_TRACE("^y    Damage %f to Defender 0x%x\n", amount, owner_->GetObjectId());
    // Records the amount left after all reductions, against the attacker that TakeAttack or
    // SetAttacker stored last.
    RegisterDamageWithGameEngine(owner_->GetObjectId(), attackerId_, amount);
    return true;
}

// One random number decides both whether the attack hits and how hard, so the two are linked and
// the caller draws only once.
float CombatManager::CalculateDamageModifier(float pth, float rand) const {
    COMBAT_TRACE("    PTH %f, Rand Seed %f\n", pth, rand);
    // At or above the maximum the attack cannot miss and this roll is skipped.
    if (pth < maxProbabilityToHit_) {
        float roll = rand * 99.0f;
        COMBAT_TRACE("    PTH Random Number %f\n", roll);
        // With pth 80, a rand of 0.9 rolls 89.1 and misses, while 0.5 rolls 49.5 and hits.
        if (roll > pth) {
            COMBAT_TRACE("    PTH Missed Hit\n");
            return 0.0f;
        }
    }
    if (pth > pthThresholds_[0]) {
        // The same rand is used again, so a weak hit roll has already limited this value. With pth
        // 80 and a maximum of 99, a hit needs rand of at most about 0.808, so v stays below about
        // 64.7.
        float v = pth * rand;
        COMBAT_TRACE("    PTH Random Number %f\n", v);
        COMBAT_TRACE("    PTH Uber Hit\n");
        float modifier = pthDamageModifiers_[0];
        // Searches from the last threshold down and takes the first one v exceeds, which is the
        // highest one only if the table rises. When v passes none of them, the first modifier
        // stands.
        for (int i = kNumPthThresholds - 1; i >= 1; --i) {
            if (v > pthThresholds_[i]) {
                modifier = pthDamageModifiers_[i];
                break;
            }
        }
        COMBAT_TRACE("    PTH Modifier value %f\n", modifier);
        return modifier;
    }
    // The formula reads its input from the stored variables, so this must come before Evaluate.
    // The array is shared and mutable: although the method is const, two calls on one manager must
    // not overlap.
    variables_[ProbabilityToHitDV] = pth;
    float modifier = Evaluate(NormalPTHEquation, 0.75f);
    COMBAT_TRACE("    PTH Modifier Equation result %f\n", modifier);
    return modifier;
}

void CombatManager::Retaliation(ParametersCombat& params, SkillManager& skills) {
    RandomUniform gen;
    // A seed of its own keeps the answer independent of how many rolls the attack itself drew.
    gen.Seed(params.randoms.randoms[AttackRandoms::RetaliationSeed]);
    // The answer's seven numbers come from gen in order, the first seeding its
    // accumulator. Nothing else draws from gen, so the other six are drawn only
    // once there is something to answer with, and the attack is built then.
    AttackRandoms randoms;
    randoms.Fill(gen, 0, 1);
    CombatAttributeAccumulator answer;
    // Works only while AccumulatorSeed is the one slot already filled; the other slots are still
    // to come.
    answer.SetSeed(randoms.randoms[AttackRandoms::AccumulatorSeed]);
    owner_->GetEquipRetaliationAttributes(answer);
    owner_->ContributeItemSetRetaliationAttributes(answer);
    owner_->ContributeGameBalanceRetaliationAttributes(answer);
    skills.GetRetaliationAttributes(answer);
    // Must run after the four sources have contributed, and before the test for emptiness.
    answer.ProcessDamage(*owner_, 0.0f, 0.0f, 0.0f, 0.0f);
    if (answer.IsEmpty()) return;

    randoms.Fill(gen, 1, AttackRandoms::kCount);
    // The accumulator is moved out, so answer must not be used below; the damage is read from
    // retal.
    ParametersCombat retal(randoms, std::move(answer));
    // As a direct attack the answer cannot be dodged, deflected or blocked.
    retal.style = Style::Direct;
    retal.attackerId = owner_->GetObjectId();
    retal.offensiveAbility = DesignerCalculateOffensiveAbility(0.0f);
    Character* attacker = FindObject<Character>(params.attackerId);
    if (!attacker) return;
    // The receiver's resolution clears the accumulator of a landed answer:
    // the total is taken before, and counted only when the answer landed.
    float absolute = 0.0f;
    float overTime = 0.0f;
    retal.accumulator.GetTotalDamage(absolute, overTime);
    // TakeAttack has to stay on the left: with the operands swapped, an owner that is not a player
    // would never send its answer. Only the absolute damage is tallied, not the part over time.
    if (attacker->TakeAttack(retal) && IsPlayer(owner_))
        owner_->GetPlayStats().TallyDamageInflicted(absolute, PlayStatsDamageType(PlayStatsDamageType::Retaliation, 0));
}

// Turns the copy itself into the answer, changing its style and attacker in place, so it cannot
// serve as the original attack afterwards.
void CombatManager::ReflectCombatDamage(ParametersCombat& saved, uint32_t attackerId) {
    // The filtering done by the caller may have left nothing to send back.
    if (saved.accumulator.IsEmpty()) return;
    saved.style = Style::Direct;
    saved.attackerId = owner_->GetObjectId();
    Character* attacker = FindObject<Character>(attackerId);
    if (!attacker) return;
    // Taken before the hand-over, as for retaliation.
    float absolute = 0.0f;
    float overTime = 0.0f;
    saved.accumulator.GetTotalDamage(absolute, overTime);
    // As in Retaliation, the hand-over comes first so that it happens for every owner, and the
    // tally follows only for a player whose reflection landed.
    if (attacker->TakeAttack(saved) && IsPlayer(owner_))
        owner_->GetPlayStats().TallyDamageInflicted(absolute, PlayStatsDamageType(PlayStatsDamageType::Reflection, 0));
}

}  // namespace GAME
