/*
 * Holds plain settings and names that the rest of the engine reads back through getters. Each
 * setter stores its value as given, with no range check and no notice to anyone, so a reader sees
 * a change only when it next asks. The name list is built up by adding and emptied as a whole.
 */
#pragma once
// What the engine knows of the game being played: difficulty, players, names.
#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

enum GameDifficulty : int32_t { GameDifficulty_Normal = 0, GameDifficulty_Epic = 1, GameDifficulty_Legendary = 2 };

class GameInfo {
public:
    GameDifficulty GetDifficulty() const { return difficulty_; }
    void SetDifficulty(GameDifficulty difficulty) { difficulty_ = difficulty; }

    unsigned int GetPlayerLevel() const { return playerLevel_; }
    void SetPlayerLevel(unsigned int level) { playerLevel_ = level; }

    // Player versus player: players of different sides may fight.
    bool GetPvP() const { return pvp_; }
    void SetPvP(bool on) { pvp_ = on; }

    const std::string& GetModName() const { return modName_; }
    void SetModName(const std::string& name) { modName_ = name; }
    const std::string& GetLevelName() const { return levelName_; }
    void SetLevelName(const std::string& name) { levelName_ = name; }

    void ClearPlayerList() { players_.clear(); }
    void AddPlayer(const std::u16string& name) { players_.push_back(name); }
    const std::vector<std::u16string>& GetPlayerList() const { return players_; }
    // Kept apart from the name list: AddPlayer and ClearPlayerList leave it alone. After two
    // AddPlayer calls and no SetNumOfPlayers it is still 0.
    unsigned int GetNumOfPlayers() const { return numPlayers_; }
    void SetNumOfPlayers(unsigned int count) { numPlayers_ = count; }

private:
    GameDifficulty difficulty_ = GameDifficulty_Normal;
    unsigned int playerLevel_ = 0;
    bool pvp_ = false;
    std::string modName_;
    std::string levelName_;
    std::vector<std::u16string> players_;
    unsigned int numPlayers_ = 0;
};

}  // namespace GAME
