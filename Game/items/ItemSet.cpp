#include "Game/items/ItemSet.h"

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
        CreateMemberDisplayName(name, member.displayName);
        NormalizeFileName(name);
        member.recordName = name;
        members_.push_back(std::move(member));
    }
    AttributePak::LoadFromDatabase(recordName);
}

void ItemSet::CreateMemberDisplayName(const std::string& memberRecord, std::u16string& name) {
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    objects.LoadTableFile(memberRecord);
    std::string tag = objects.GetLoadTable(memberRecord).GetString("itemNameTag");
    name = LocalizationManager::Instance()->Format("SimpleStringFormat", tag);
}

}  // namespace GAME
