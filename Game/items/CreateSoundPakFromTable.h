#pragma once
// Makes the sound pak (or effect) a record names under a key.
namespace GAME {

class EffectEntity;
class ProjectileBase;
class LoadTable;
class SoundPak;

// Created through the object manager; null for an empty or missing value or
// an object of another class (which is destroyed again).
SoundPak* CreateSoundPakFromTable(const LoadTable& record, const char* key);
// The same with a record used when the key is missing.
SoundPak* CreateSoundPakFromTable(const LoadTable& record, const char* key, const char* defaultName);
EffectEntity* CreateEffectEntityFromTable(const LoadTable& record, const char* key);
ProjectileBase* CreateProjectileFromTable(const LoadTable& record, const char* key);

}  // namespace GAME
