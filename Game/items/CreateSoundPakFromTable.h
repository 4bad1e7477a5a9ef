#pragma once
// Makes the sound pak a record names under a key.
namespace GAME {

class LoadTable;
class SoundPak;

// Null when the key is missing or empty, or names no sound pak.
SoundPak* CreateSoundPakFromTable(const LoadTable& table, const char* key);

}  // namespace GAME
