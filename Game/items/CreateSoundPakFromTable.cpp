#include "Game/items/CreateSoundPakFromTable.h"

#include <string>

#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Engine/Sound.h"

namespace GAME {

SoundPak* CreateSoundPakFromTable(const LoadTable& table, const char* key) {
    std::string name = table.GetString(key, "");
    if (name.empty()) return nullptr;
    return Singleton<ObjectManager>::Get()->CreateObjectFromFile<SoundPak>(name, 0, true);
}

}  // namespace GAME
