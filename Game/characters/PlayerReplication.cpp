// The player in network play: its replica, written in one fixed order, read
// into a pending copy and applied later; and the records the player lists send.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Engine.h"
#include "Engine/NetPacketBuffer.h"
#include "Engine/NetworkConnectionManager.h"
#include "Game/characters/Player.h"
#include "Game/characters/PlayerReplica.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/PartyManager.h"
#include "Game/network/ConfigCmdPackets.h"
#include "Game/network/PlayerManagerServer.h"
#include "Game/network/PlayerNetInfo.h"
#include "Game/network/ServerBooks.h"
#include "Game/network/WorldPackets.h"

namespace GAME {

namespace {

// The bio's whole numbers travel as floats; a peer's float that is not a
// count (negative, not finite, too large) reads as 0.
uint32_t PeerWhole(float value) {
    return value >= 0.0f && value < 4294967040.0f ? static_cast<uint32_t>(value) : 0;
}

bool ReadWhole(NetPacketInBuffer& in, uint32_t& value) {
    float read = 0;
    if (!in.RemoveFloat(read)) return false;
    value = PeerWhole(read);
    return true;
}

void WriteSkill(NetPacketOutBuffer& out, const SkillManager::_SkillReplica& skill) {
    out.AddString(skill.skillName);
    PacketField::SkillStateRecord::Write(out, skill.state);
    PacketField::SkillActiveStateRecord::Write(out, skill.activeState);
}

bool ReadSkill(NetPacketInBuffer& in, SkillManager::_SkillReplica& skill) {
    if (!in.Remove(skill.skillName)) return false;
    PacketField::SkillStateRecord::Read(in, skill.state);
    PacketField::SkillActiveStateRecord::Read(in, skill.activeState);
    return !in.Failed();
}

// Counts come from the peer: a list ends at its first entry the buffer does
// not hold. Read into the entries the list holds (their strings keep their
// room), each wholly written by readOne.
template <class T, class ReadOne>
bool ReadList(NetPacketInBuffer& in, std::vector<T>& list, ReadOne readOne) {
    uint32_t count = 0;
    if (!in.Remove32Bit(count)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        if (i == list.size()) list.emplace_back();
        if (!readOne(list[i])) {
            gEngine->Log(1, "Player::ReadReplicationData: a list ends after %u of %u entries", i, count);
            list.resize(i);
            return false;
        }
    }
    list.resize(count);
    return true;
}

// The count a damage list's bytes begin with (0 when they hold none).
uint32_t PeekCount(const NetPacketInBuffer& in) {
    uint32_t count = 0;
    if (in.Remaining() >= sizeof count) std::memcpy(&count, in.GetRemainingBytes(), sizeof count);
    return count;
}

void WriteInventory(NetPacketOutBuffer& out, const std::vector<Character::InventoryReplica>& inventory) {
    out.Add32Bit(static_cast<uint32_t>(inventory.size()));
    for (const Character::InventoryReplica& entry : inventory) {
        out.Add32Bit(static_cast<uint32_t>(entry.location));
        out.AddString(entry.item.baseName);
        entry.item.WriteReplicationData(out);
    }
}

// The server's books of this player, when this machine is the server and keeps them.
ServerBooks* BooksOf(const Player& player) {
    if (!gGameEngine || !gEngine->GetNetworkConnectionManager()->IsServer()) return nullptr;
    PlayerManagerServer* server = gGameEngine->GetPlayerManagerServer();
    if (!server || !server->GetBooks().IsOpen(player.GetObjectId())) return nullptr;
    return &server->GetBooks();
}

}  // namespace

void Player::WriteReplicationData(NetPacketOutBuffer& out) {
    out.AddWString(name_);
    out.Add(GetCoords());
    CharacterBioReplicaInfo bio;
    GetCharacterBio().GetCurrentBioStats(bio);
    out.AddFloat(GetCurrentLife());
    out.AddFloat(GetCurrentMana());
    out.Add(bio.tainted);
    for (uint32_t base : {bio.baseLife, bio.baseMana, bio.baseStrength, bio.baseDexterity, bio.baseIntelligence})
        out.AddFloat(static_cast<float>(base));
    PacketField::TeamRecord::Write(out, GetTeam());
    out.Add32Bit(GetCharLevel());
    out.Add32Bit(GetExperiencePoints());
    out.Add32Bit(GetCurrentMoney());
    out.AddString(playerTexture_);
    std::vector<DurationDamageReplication> damage;
    std::vector<FixedDurationDamageReplication> fixedDamage;
    GetDurationDamageMgr().GetDamageReplica(damage);
    GetDurationDamageMgr().GetFixedDamageReplica(fixedDamage);
    DurationDamageReplication::WriteList(out, damage);
    FixedDurationDamageReplication::WriteList(out, fixedDamage);
    std::vector<SkillManager::_SkillReplica> skills;
    GetSkillManager().GetSkillReplica(skills);
    out.Add32Bit(static_cast<uint32_t>(skills.size()));
    for (const auto& skill : skills) WriteSkill(out, skill);
    std::vector<SkillManager::_SkillBuffReplica> buffs;
    GetSkillManager().GetSkillBuffReplica(buffs);
    out.Add32Bit(static_cast<uint32_t>(buffs.size()));
    for (const auto& buff : buffs) {
        WriteSkill(out, buff.buff);
        WriteSkill(out, buff.modifier1);
        WriteSkill(out, buff.modifier2);
        out.Add32Bit(static_cast<uint32_t>(buff.timeToLive));
    }
    std::vector<InventoryReplica> inventory;
    GetInventoryReplica(inventory);
    WriteInventory(out, inventory);
    // The state a copy made from this replica starts in: dying for a player
    // that lies dead (or is dying), never for one alive (whose state may
    // still be its death's, until its next action after its return).
    Character_ActionState state = GetActionState();
    if (GetLifeState() == LifeState_Dead || GetLifeState() == LifeState_Dying)
        state = ActionState_Dying;
    else if (state == ActionState_Dying)
        state = ActionState_Idle;
    out.Add32Bit(static_cast<uint32_t>(state));
    const bool moving = IsMoving();
    out.Add(moving);
    if (!moving) return;
    uint32_t targetId = 0, skillId = 0;
    WorldVec3 targetPoint;
    GetCurrentAttackTarget(targetId, targetPoint, skillId);
    out.Add(GetPathTarget());
    out.Add32Bit(targetId);
    out.Add32Bit(skillId);
}

bool Player::ReadReplica(NetPacketInBuffer& in, Replica& r) {
    const size_t start = in.Remaining();
    // What a replica may leave unread starts as in a replica never read.
    r.bio = {};
    r.team = {};
    r.moving = false;
    r.pathTarget = {};
    r.targetId = r.skillId = 0;
    r.pathTargetAt = 0;
    CharacterBioReplicaInfo& bio = r.bio;
    bool ok = in.Remove(r.name);
    r.nameEnd = start - in.Remaining();
    ok = ok && in.Remove(r.coords) && ReadWhole(in, bio.life) && ReadWhole(in, bio.mana) &&
              in.Remove(bio.tainted) && ReadWhole(in, bio.baseLife) && ReadWhole(in, bio.baseMana) &&
              ReadWhole(in, bio.baseStrength) && ReadWhole(in, bio.baseDexterity) &&
              ReadWhole(in, bio.baseIntelligence);
    if (ok) PacketField::TeamRecord::Read(in, r.team);
    r.levelAt = start - in.Remaining();
    ok = ok && !in.Failed() && in.Remove32Bit(r.level) && in.Remove32Bit(r.experience) && in.Remove32Bit(r.money) &&
         in.Remove(r.texture);
    const uint32_t damageSent = ok ? PeekCount(in) : 0;
    ok = ok && DurationDamageReplication::ReadList(in, r.damage);
    const uint32_t fixedDamageSent = ok ? PeekCount(in) : 0;
    ok = ok && FixedDurationDamageReplication::ReadList(in, r.fixedDamage);
    r.whole = r.damage.size() == damageSent && r.fixedDamage.size() == fixedDamageSent;
    ok = ok && ReadList(in, r.skills, [&in](SkillManager::_SkillReplica& skill) { return ReadSkill(in, skill); });
    ok = ok && ReadList(in, r.buffs, [&in](SkillManager::_SkillBuffReplica& buff) {
        uint32_t timeToLive = 0;
        bool read = ReadSkill(in, buff.buff) && ReadSkill(in, buff.modifier1) && ReadSkill(in, buff.modifier2) &&
                    in.Remove32Bit(timeToLive);
        buff.timeToLive = static_cast<int32_t>(timeToLive);
        return read;
    });
    r.inventoryAt = start - in.Remaining();
    ok = ok && ReadList(in, r.inventory, [&in](InventoryReplica& entry) {
        uint32_t location = 0;
        std::string record;
        if (!in.Remove32Bit(location) || !in.Remove(record)) return false;
        // A place no body has (the equip manager would be asked to wear the item nowhere).
        if (location > static_cast<uint32_t>(EquipLocations::Forearm)) {
            gEngine->Log(1, "Player::ReadReplicationData: an item at unknown location %u", location);
            return false;
        }
        // The record travels beside the description, which does not carry it.
        entry.item.baseName = record;
        if (!entry.item.ReadReplicationData(in)) return false;
        entry.location = static_cast<EquipLocations>(location);
        return true;
    });
    r.inventoryEnd = start - in.Remaining();
    ok = ok && in.Remove32Bit(r.actionState) && in.Remove(r.moving);
    r.pathTargetAt = start - in.Remaining();
    if (ok && r.moving) ok = in.Remove(r.pathTarget) && in.Remove32Bit(r.targetId) && in.Remove32Bit(r.skillId);
    return ok;
}

// A player's copy is sent its owner's replica every frame, mostly the bytes
// it was sent the frame before: those read as they did then, but for the
// regions their coordinates name, which this world may have loaded or let go
// since. A replica whose reading wrote a log line (a damage record refused)
// is read anew each time, so that each one is told.
bool Player::ReadKept(const uint8_t* bytes, size_t size, size_t& used) {
    if (!replica_) replica_ = std::make_unique<Replica>();
    Replica& r = *replica_;
    const size_t kept = replicaBytes_.size();
    if (kept != 0 && kept <= size && std::memcmp(bytes, replicaBytes_.data(), kept) == 0) {
        NetPacketInBuffer coords(bytes + r.nameEnd, kept - r.nameEnd);
        coords.Remove(r.coords);
        if (r.moving) {
            NetPacketInBuffer path(bytes + r.pathTargetAt, kept - r.pathTargetAt);
            path.Remove(r.pathTarget);
        }
        used = kept;
        return true;
    }
    replicaBytes_.clear();
    NetPacketInBuffer in(bytes, size);
    if (!ReadReplica(in, r)) return false;
    used = size - in.Remaining();
    if (r.whole) replicaBytes_.assign(bytes, bytes + used);  // its room is kept
    return true;
}

bool Player::ReadReplicationData(NetPacketInBuffer& in) {
    replicaPending_ = false;
    size_t used = 0;
    if (!ReadKept(in.GetRemainingBytes(), in.Remaining(), used)) {
        gEngine->Log(1, "Player::ReadReplicationData: the replica of %u is damaged", GetObjectId());
        return false;
    }
    in.Skip(used);
    replicaPending_ = true;
    return true;
}

void Player::Rewrite(const std::vector<uint8_t>& data, const Replica& r, const std::u16string* name, uint32_t level,
                     uint32_t experience, uint32_t money, const std::vector<InventoryReplica>* inventory,
                     std::vector<uint8_t>& taken) {
    NetPacketOutBuffer out;
    if (name) {
        out.AddWString(*name);
        out.AddBytes(data.data() + r.nameEnd, r.levelAt - r.nameEnd);
    } else {
        out.AddBytes(data.data(), r.levelAt);
    }
    out.Add32Bit(level);
    out.Add32Bit(experience);
    out.Add32Bit(money);
    const size_t afterMoney = r.levelAt + 12;
    out.AddBytes(data.data() + afterMoney, r.inventoryAt - afterMoney);
    if (inventory)
        WriteInventory(out, *inventory);
    else
        out.AddBytes(data.data() + r.inventoryAt, r.inventoryEnd - r.inventoryAt);
    out.AddBytes(data.data() + r.inventoryEnd, data.size() - r.inventoryEnd);
    taken = out.GetBytes();
}

// What every other machine shows of a client's player is the server's: a
// booked one's items and purse as its copy here holds them, the name its
// host announced, its level within its table (the copy's own while it takes
// no replica); everything else as the owner wrote it. One not announced yet
// shows nothing it owns.
bool Player::FilterReplica(const std::vector<uint8_t>& data, std::vector<uint8_t>& taken, int sourceHost) {
    ServerBooks* books = BooksOf(*this);
    if (!books && sourceHost == 0) return true;
    if (!filtered_) filtered_ = std::make_unique<Replica>();
    // Read as the copy then reads it (once, the bytes kept), unless a replica
    // read before still waits to be applied.
    const Replica* read = nullptr;
    if (!replicaPending_) {
        size_t used = 0;
        if (ReadKept(data.data(), data.size(), used) && used == data.size()) read = replica_.get();
    } else {
        NetPacketInBuffer in(data);
        if (ReadReplica(in, *filtered_) && in.Remaining() == 0) read = filtered_.get();
    }
    // A damaged replica is refused by the copy when it reads it, here and on every other machine.
    if (!read) return true;
    const Replica& r = *read;
    if (!books) {
        static const std::vector<InventoryReplica> nothing;
        if (r.money != 0 || !r.inventory.empty())
            Rewrite(data, r, nullptr, r.level, r.experience, 0, &nothing, taken);
        return true;
    }
    // The character is the one its host announced: a replica names no other.
    const std::u16string& name = books->GetName(GetObjectId());
    const bool renamed = !name.empty() && r.name != name;
    uint32_t level = r.level, experience = r.experience;
    books->CapLevel(GetObjectId(), level, experience);
    // Out of this world (the server's teleport holds it) the copy takes no
    // replica: the others are shown the level it keeps until it is placed.
    if (!IsInWorld()) {
        level = GetCharLevel();
        experience = GetExperiencePoints();
    }
    const bool held = r.money == GetCurrentMoney() && ListsAsHeld(r.inventory);
    if (!renamed && held && level == r.level && experience == r.experience) return true;
    std::vector<InventoryReplica>& inventory = filtered_->inventory;
    if (!held) {
        inventory.clear();
        GetInventoryReplica(inventory);
    }
    Rewrite(data, r, renamed ? &name : nullptr, level, experience, GetCurrentMoney(), held ? nullptr : &inventory,
            taken);
    return true;
}

bool Player::FilterSpawn(const std::vector<uint8_t>& data, std::vector<uint8_t>& taken) {
    Replica r;
    NetPacketInBuffer in(data);
    if (!ReadReplica(in, r) || in.Remaining() != 0) return true;
    static const std::vector<InventoryReplica> nothing;
    if (r.money != 0 || !r.inventory.empty()) Rewrite(data, r, nullptr, r.level, r.experience, 0, &nothing, taken);
    return true;
}

void Player::ApplyReplicationData() {
    if (!replicaPending_) {
        gEngine->Log(1, "Player::ApplyReplicationData: Attempt to apply NULL replication data.");
        return;
    }
    // Kept as read: the same bytes may come again.
    const Replica& r = *replica_;
    uint32_t level = r.level, experience = r.experience;
    // A booked player's items and purse change here only by what the server
    // performs: its replica tells what its machine shows, nothing more.
    ServerBooks* books = BooksOf(*this);
    if (books) {
        books->Shown(*this, r.inventory, r.money);
        books->CapLevel(GetObjectId(), level, experience);
    } else {
        listed_ = r.inventory;
    }
    const std::u16string& announced = books ? books->GetName(GetObjectId()) : r.name;
    SetPlayerName(announced.empty() ? r.name : announced);
    SetSpawnPoint(r.coords);
    GetCharacterBio().RestoreCurrentBioStats(r.bio, true);
    SetTeam(r.team);
    GetDurationDamageMgr().SetDamageReplica(r.damage);
    GetDurationDamageMgr().SetFixedDamageReplica(r.fixedDamage);
    GetSkillManager().SetSkillReplica(r.skills);
    GetSkillManager().SetSkillBuffReplica(r.buffs);
    if (!books) {
        listWaits_ = !SetInventoryReplica(r.inventory);
        SubtractMoney(GetCurrentMoney());
        AddMoney(r.money);
    }
    GetExperienceLevelControl().SetLevelAndExperience(level, experience);
    playerTexture_ = r.texture;
    ResetPlayerTexture();
    SetInitialStateInfo(static_cast<Character_ActionState>(r.actionState), r.pathTarget, r.targetId, r.skillId);
    HoldReplicatedPlace();
    // A copy made here (a machine that joins sees the players anew) starts
    // dead while its owner lies dead; its return reaches it as an action.
    if (!HasDoneInitialUpdate())
        SetLifeState(r.actionState == static_cast<uint32_t>(ActionState_Dying) ? LifeState_Dead : LifeState_Alive);
    replicaPending_ = false;
}

std::unique_ptr<NetPacket> Player::CreateSpawnNetPacket() const {
    auto packet = std::make_unique<SpawnPlayerPacket>();
    packet->objectId = GetObjectId();
    return packet;
}

uint32_t Player::GetPartyId() const {
    const PartyManager* parties = gGameEngine ? gGameEngine->GetPartyManager() : nullptr;
    return parties ? static_cast<uint32_t>(parties->GetParty(GetObjectId())) : 0;
}

void Player::GetPlayerNetHeartbeatInfo(PlayerNetHeartbeatInfo& out) const {
    out.objectId = GetObjectId();
    out.life = GetCurrentLife();
    out.maxLife = GetLifeLimit();
    out.mana = GetCurrentMana();
    out.maxMana = GetManaLimit();
    out.level = GetCharLevel();
    out.partyId = GetPartyId();
    out.classTag = GetClassTag();
    out.position = GetCoords().GetPosition();
    out.statusSkills.clear();
    GetActiveStatusSkills(out.statusSkills);
}

void Player::GetPlayerNetBasicInfo(PlayerNetBasicInfo& out) const {
    GetPlayerNetHeartbeatInfo(out.info);
    out.name = name_;
    out.isMale = const_cast<Player*>(this)->GetGender() == static_cast<Character_Gender>(1);
    out.info.objectId = GetObjectId();
}

}  // namespace GAME
