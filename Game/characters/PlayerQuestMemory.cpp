// What quests told the player of NPCs: boat masters, and the quest actions
// that last changed an NPC's lines or highlight, which the NPC runs again
// when it comes back into the world.
#include <algorithm>

#include "Game/characters/Player.h"
#include "Game/core/Utility.h"

namespace GAME {

namespace {
// The entry of the NPC in a list, by record-name key.
template <class List>
auto FindByNpc(List& list, const std::string& npcName) {
    const std::string key = MakeFileNameKey(npcName);
    return std::find_if(list.begin(), list.end(), [&key](const auto& d) { return d.npcName == key; });
}

template <class Data>
const Data* GetByNpc(const std::vector<Data>& list, const std::string& npcName) {
    auto it = FindByNpc(list, npcName);
    return it == list.end() ? nullptr : &*it;
}

template <class Data>
void AddByNpc(std::vector<Data>& list, Data data) {
    data.npcName = MakeFileNameKey(data.npcName);
    auto it = FindByNpc(list, data.npcName);
    if (it != list.end())
        *it = std::move(data);
    else
        list.push_back(std::move(data));
}

template <class Data>
void RemoveByNpc(std::vector<Data>& list, const std::string& npcName) {
    auto it = FindByNpc(list, npcName);
    if (it != list.end()) list.erase(it);
}
}  // namespace

void Player::AddBoatMaster(const BoatMasterData& data) { AddByNpc(boatMasters_, data); }

const BoatMasterData* Player::GetBoatMaster(const std::string& npcName) const {
    return GetByNpc(boatMasters_, npcName);
}

void Player::AddNpcDialog(const NpcDialogData& data) { AddByNpc(npcDialogs_, data); }

const NpcDialogData* Player::GetNpcDialog(const std::string& npcName) const { return GetByNpc(npcDialogs_, npcName); }

void Player::RemoveNpcDialog(const std::string& npcName) { RemoveByNpc(npcDialogs_, npcName); }

void Player::AddNpcIllumination(const NpcIlluminationData& data) { AddByNpc(npcIlluminations_, data); }

const NpcIlluminationData* Player::GetNpcIllumination(const std::string& npcName) const {
    return GetByNpc(npcIlluminations_, npcName);
}

void Player::RemoveNpcIllumination(const std::string& npcName) { RemoveByNpc(npcIlluminations_, npcName); }

}  // namespace GAME
