/*
 * Reads an equipment set's record into tags, members and bonuses, and turns them into display
 * lines for a given list of worn members. Loading normalises the member records, because the
 * display step matches them against the worn list by exact string comparison. The bonuses come
 * from the base pak, which is loaded from the same record and asked for the count worn.
 */
#include "Game/items/ItemSet.h"

#include <algorithm>

#include "Engine/LocalizationManager.h"
#include "Engine/ObjectManager.h"
#include "Game/core/Utility.h"

namespace GAME {

void ItemSet::LoadFromDatabase(const std::string& recordName) {
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    objects.LoadTableFile(recordName);
    const LoadTable& table = objects.GetLoadTable(recordName);
    setNameTag_ = table.GetString("setName");
    setDescriptionTag_ = table.GetString("setDescription");
    std::vector<std::string> names;
    table.GetStringArray("setMembers", names);
    members_.clear();
    for (std::string& name : names) {
        Member member;
        // The display name is looked up with the record name as written; the copy kept for
        // matching is normalised afterwards, or a worn member would be listed as not worn.
        CreateMemberDisplayName(name, member.displayName);
        NormalizeFileName(name);
        member.recordName = name;
        members_.push_back(std::move(member));
    }
    AttributePak::LoadFromDatabase(recordName);
}

void ItemSet::GetUIDisplayText(const std::vector<std::string>& wornMembers, std::vector<GameTextLine>& lines) const {
    const LocalizationManager& text = *LocalizationManager::Instance();
    lines.emplace_back(GameTextClass::ItemSetName, text.Format("SimpleStringFormat", setNameTag_), false);
    if (!setDescriptionTag_.empty())
        lines.emplace_back(GameTextClass::ItemSetDescription, text.Format("SimpleStringFormat", setDescriptionTag_),
                           true);
    for (const Member& member : members_) {
        bool worn = std::find(wornMembers.begin(), wornMembers.end(), member.recordName) != wornMembers.end();
        lines.emplace_back(worn ? GameTextClass::ItemSetComponentAvailable : GameTextClass::ItemSetComponentNotAvailable,
                           member.displayName, false);
    }
    // The bonus count is the length of wornMembers, not the number of matches above, so the list
    // has to hold this set's members alone.
    if (!wornMembers.empty())
        AttributePak::GetUIDisplayText(static_cast<unsigned int>(wornMembers.size()), GameTextClass::ItemSetBonuses,
                                       lines);
}

void ItemSet::CreateMemberDisplayName(const std::string& memberRecord, std::u16string& name) {
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    objects.LoadTableFile(memberRecord);
    std::string tag = objects.GetLoadTable(memberRecord).GetString("itemNameTag");
    name = LocalizationManager::Instance()->Format("SimpleStringFormat", tag);
}

}  // namespace GAME
