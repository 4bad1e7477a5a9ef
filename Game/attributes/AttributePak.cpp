#include "Game/attributes/AttributePak.h"

#include "Engine/ObjectManager.h"

namespace GAME {

void AttributePak::LoadFromDatabase(const std::string& recordName) {
    recordName_ = recordName;
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    objects.LoadTableFile(recordName);
    LoadFromTable(objects.GetLoadTable(recordName));
}

void AttributePak::LoadFromTable(const LoadTable&) {}

}  // namespace GAME
