#pragma once
// What the host's interface offers the player's character: the settings of
// its windows, which only the host keeps.
#include <cstdint>
#include <string>

namespace GAME {

// The user-interface settings block of a character file.
struct PlayerSave_UISetting {
    struct SkillSetting {
        std::string primarySkill;
        std::string secondarySkill;
        bool active = false;
    };
    static constexpr int kNumSkillSettings = 5;

    PlayerSave_UISetting() { skillSettings[0].active = true; }

    bool equipmentSelection = false;
    uint32_t skillWindowSelection = 0;
    SkillSetting skillSettings[kNumSkillSettings];
    bool skillSettingValid = false;
};

class PlayerGameInterface {
public:
    virtual ~PlayerGameInterface() = default;
    // The settings read from a character file.
    virtual void RestoreUISettings(const PlayerSave_UISetting& settings) = 0;
};

}  // namespace GAME
