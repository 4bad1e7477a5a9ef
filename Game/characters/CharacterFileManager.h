#pragma once
// The list of saved player characters the host can offer: the character
// files found on first use plus those added or removed while the game runs.
#include <string>
#include <vector>

namespace GAME {

class CharacterFileManager {
public:
    // The one instance, made on first use and kept for the life of the module.
    static CharacterFileManager* Get();
    // Drops the instance; the next Get scans again (tests).
    static void Destroy();

    // Appends the name (duplicates kept), after the first scan.
    void AddCharacterFile(const std::string& name);
    // Removes the first entry of exactly that name.
    void RemoveCharacterFile(const std::string& name);
    // Replaces out's contents with the list, after the first scan.
    void GetCharacterFiles(std::vector<std::string>& out);

private:
    void ScanIfNeeded();

    std::vector<std::string> files_;
    bool scanned_ = false;
};

}  // namespace GAME
