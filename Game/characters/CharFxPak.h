#pragma once
// A designer's bundle of effects that follow a character while a condition
// lasts (a damage effect, a buff): particle effects at attach points, effect
// meshes, a tint of the character and three sounds.
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Math.h"

namespace GAME {

class Character;

class CharFxPak {
public:
    CharFxPak() = default;
    // Destroys the pack's sounds; the character's effects stay with the character.
    virtual ~CharFxPak();
    // The pack owns its sounds, so a copy would destroy them twice.
    CharFxPak(const CharFxPak&) = delete;
    CharFxPak& operator=(const CharFxPak&) = delete;

    // Reads the pack's record; nothing for an empty name.
    virtual void LoadFromDatabase(const std::string& recordName);
    // Creates the pack's effects on the parent character (once: the names are
    // used up).
    virtual void InitializeFxPak();
    // Stops the pack and removes its effects from the character.
    virtual void UnLoad();
    virtual void PreLoad();
    // Starts (true) or stops (false) the pack; a repeat does nothing.
    virtual void Enable(bool on);

    // The object id of the character the pack belongs to.
    void SetParent(uint32_t parentId) { parentId_ = parentId; }
    uint32_t GetParent() const { return parentId_; }
    bool IsActive() const { return active_; }
    const std::vector<uint32_t>& GetParticleEffectIds() const { return particleIds_; }
    const std::vector<uint32_t>& GetMeshEffectIds() const { return meshIds_; }
    uint32_t GetStartSoundId() const { return startSoundId_; }
    uint32_t GetStopSoundId() const { return stopSoundId_; }
    uint32_t GetActiveSoundId() const { return activeSoundId_; }

protected:
    virtual void Start();
    virtual void Stop();
    void LoadMesh();
    void LoadParticle();
    void RemoveParticles();
    void RemoveMesh();

private:
    Character* FindParent() const;

    std::vector<std::string> particleNames_;
    std::vector<std::string> particleAttachPoints_;  // by the index of the particle name
    std::vector<std::string> meshNames_;
    uint32_t parentId_ = 0;
    std::vector<uint32_t> particleIds_;
    std::vector<uint32_t> meshIds_;
    bool active_ = false;
    bool useTint_ = false;
    Color tint_{1, 1, 1, 1};
    Color savedColor_{1, 1, 1, 1};  // the character's tint before the pack changed it
    // Sound paks held by object id: the pack owns them.
    uint32_t startSoundId_ = 0;
    uint32_t stopSoundId_ = 0;
    uint32_t activeSoundId_ = 0;
    int activeSoundFadeTime_ = 10;  // milliseconds
};

}  // namespace GAME
