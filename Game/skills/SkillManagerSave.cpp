// The skill manager's saved section and its replicas for network play.
#include <algorithm>
#include <string>

#include "Engine/Engine.h"

#include "Engine/IOStream.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/Character.h"
#include "Game/skills/Skill.h"
#include "Game/skills/SkillBuff.h"
#include "Game/skills/SkillManager.h"

namespace GAME {

namespace {
// False when no record block starts here (a damaged or short section).
bool StreamReplica(IOStream* stream, SkillManager::_SkillReplica& replica) {
    if (!stream->BeginBlock()) return false;
    bool ok = stream->StreamString("skillName", replica.skillName);
    replica.state.StreamProperties(stream);
    replica.activeState.StreamProperties(stream);
    return stream->EndBlock() && ok;
}

// A file or a peer may name any level: a learned one lies between 0 and the
// skill's maximum, a replicated one (records may set more) up to its ultimate.
SkillState Bounded(SkillState state, unsigned int top) {
    state.skillLevel = static_cast<int32_t>(std::clamp<int64_t>(state.skillLevel, 0, top));
    return state;
}
}  // namespace

void SkillManager::StreamProperties(IOStream* stream) {
    stream->BeginBlock();
    if (stream->IsReading()) {
        int32_t count = 0;
        stream->StreamInt32("max", count);
        // The count comes from the file: reading stops at the first record that is not there.
        for (int32_t i = 0; i < count; ++i) {
            _SkillReplica replica;
            if (!StreamReplica(stream, replica)) {
                gEngine->Log(1, "SkillManager::Skills section ends after %d of %d skills", i, count);
                break;
            }
            // The game never saves a level below 0: such a file is refused
            // like a damaged one, never played or saved over.
            if (replica.state.skillLevel < 0) {
                const std::string why = "skill " + replica.skillName + " level " +
                                        std::to_string(replica.state.skillLevel) + " is below 0";
                gEngine->Log(1, "SkillManager: the saved %s", why.c_str());
                stream->Refuse(why);
                break;
            }
            // Skills come from the character's records; a name it lacks is
            // skipped. A level beyond the skill's maximum (records that
            // lowered it since) is taken as the maximum.
            if (Skill* skill = Objects().GetObject<Skill>(FindSkillId(replica.skillName)))
                skill->ReceiveStateUpdate(Bounded(replica.state, skill->GetMaxLevel()), true);
        }
    } else {
        int32_t count = 0;
        for (uint32_t id : skills_)
            if (const Skill* skill = Objects().GetObject<Skill>(id); skill && skill->GetSkillLevel() != 0) ++count;
        stream->StreamInt32("max", count);
        for (uint32_t id : skills_) {
            const Skill* skill = Objects().GetObject<Skill>(id);
            if (!skill || skill->GetSkillLevel() == 0) continue;
            // What a skill was doing is never saved.
            _SkillReplica replica{skill->GetObjectName(), skill->GetSkillState(), SkillActiveState(0, false, false)};
            StreamReplica(stream, replica);
        }
    }
    stream->StreamUInt32("masteriesAllowed", masteriesAllowed_);
    stream->StreamUInt32("skillReclamationPointsUsed", reclamationPointsUsed_);
    stream->EndBlock();
}

void SkillManager::GetSkillReplica(std::vector<_SkillReplica>& out) const {
    for (uint32_t id : skills_) {
        const Skill* skill = Objects().GetObject<Skill>(id);
        if (skill && skill->GetSkillState().skillLevel > 0)
            out.push_back({skill->GetObjectName(), skill->GetSkillState(), skill->GetActiveState()});
    }
}

void SkillManager::SetSkillReplica(const std::vector<_SkillReplica>& in) {
    for (const _SkillReplica& replica : in) {
        // A replica names the owner's listed skills: found here without a second look-up by id.
        Skill* skill = FindListedSkill(replica.skillName);
        if (!skill) skill = Objects().GetObject<Skill>(FindSkillId(replica.skillName));
        if (!skill) continue;
        skill->ReceiveStateUpdate(Bounded(replica.state, skill->GetUltimateLevel()), true);
        if (parent_) skill->ReceiveActiveUpdate(*parent_, replica.activeState, true);
    }
}

// The time to live sent is the buff's remaining time, so a peer's copy ends with it.
void SkillManager::GetSkillBuffReplica(std::vector<_SkillBuffReplica>& out) const {
    auto replicaOf = [](uint32_t id) {
        const Skill* skill = Objects().GetObject<Skill>(id);
        return skill ? _SkillReplica{skill->GetObjectName(), skill->GetSkillState(), skill->GetActiveState()}
                     : _SkillReplica{};
    };
    for (const auto& [name, entry] : activeBuffs_) {
        const auto* buff = Objects().GetObject<SkillBuff>(entry.buff);
        if (!buff) continue;
        _SkillBuffReplica replica;
        replica.buff = replicaOf(entry.buff);
        replica.modifier1 = replicaOf(entry.modifier1);
        replica.modifier2 = replicaOf(entry.modifier2);
        replica.timeToLive = buff->IsTimed() ? buff->GetRemainingTime() : 0;
        replica.casterId = buff->GetCasterId();
        out.push_back(std::move(replica));
    }
}

void SkillManager::SetSkillBuffReplica(const std::vector<_SkillBuffReplica>& in) {
    for (const _SkillBuffReplica& replica : in) CreateSkillBuff(replica, true);
    RebuildUITempSkillList();
}

}  // namespace GAME
