/*
 * Builds a list of character file names lazily: the first read or addition searches the engine's
 * file system for "*.chr", and later ones work on the stored names alone.
 */
#include "Game/characters/CharacterFileManager.h"

#include <algorithm>
#include <memory>

#include "Engine/Engine.h"
#include "Engine/FileSystem.h"

namespace GAME {

namespace {
std::unique_ptr<CharacterFileManager>& Instance() {
    static std::unique_ptr<CharacterFileManager> instance;
    return instance;
}
}  // namespace

CharacterFileManager* CharacterFileManager::Get() {
    // A null pointer means never made or destroyed since, and both lead to a fresh, unscanned
    // instance.
    if (!Instance()) Instance() = std::make_unique<CharacterFileManager>();
    return Instance().get();
}

void CharacterFileManager::Destroy() { Instance().reset(); }

void CharacterFileManager::ScanIfNeeded() {
    if (scanned_) return;
    // Set first, so that the additions below do not scan again.
    scanned_ = true;
    std::vector<std::string> found;
    gEngine->GetFileSystem().GetMatchingFiles("*.chr", found);
    for (const std::string& name : found) AddCharacterFile(name);
}

void CharacterFileManager::AddCharacterFile(const std::string& name) {
    // Scanning first puts found files ahead: with a.chr found, adding b.chr gives a.chr, b.chr.
    ScanIfNeeded();
    files_.push_back(name);
}

void CharacterFileManager::RemoveCharacterFile(const std::string& name) {
    auto it = std::find(files_.begin(), files_.end(), name);
    if (it != files_.end()) files_.erase(it);
}

void CharacterFileManager::GetCharacterFiles(std::vector<std::string>& out) {
    ScanIfNeeded();
    out = files_;
}

}  // namespace GAME
