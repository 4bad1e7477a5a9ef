#pragma once
// The particle emitters and effect meshes attached to one character's actor,
// kept by object id: started, stopped, detached once their particles have
// died out, and destroyed.
#include <cstdint>
#include <map>
#include <string>

namespace GAME {

class Actor;

class PFxManager {
public:
    PFxManager() = default;
    // Destroys every effect it still holds.
    virtual ~PFxManager();
    PFxManager(const PFxManager&) = delete;
    PFxManager& operator=(const PFxManager&) = delete;

    // The actor that effects attach to.
    void AttachActor(Actor* actor) { actor_ = actor; }

    // The effect's object id; 0 for an empty name or a record that makes no effect.
    uint32_t AddParticleEffect(const std::string& file, const std::string& attachPoint);
    // Attaches the effect (once) and starts it emitting.
    void StartParticleEffect(uint32_t id);
    // The effect stays attached until its particles have died out.
    void StopParticleEffect(uint32_t id);
    // Stops the effect; it is destroyed once its particles are gone. The id becomes 0.
    void RemoveParticleEffect(uint32_t& id);

    // The mesh's object id; 0 for an empty name or a record that makes no mesh.
    uint32_t AddMeshEffect(const std::string& file);
    void StartMeshEffect(uint32_t id);
    void StopMeshEffect(uint32_t id);
    // Destroys the mesh at once. The id becomes 0.
    void RemoveMeshEffect(uint32_t& id);

    // An effect that plays once and deletes itself; it is not kept.
    void OneShotParticleEffect(const std::string& file, const std::string& attachPoint);

    // Detaches stopped effects whose particles are gone and destroys the removed ones.
    void Update(int milliseconds);

    struct ParticleRecord {
        std::string attachPoint;
        bool attached = false;
        bool emitting = false;
        bool removed = false;
    };
    struct MeshRecord {
        std::string attachPoint;
        bool started = false;
    };
    const std::map<uint32_t, ParticleRecord>& GetParticleEffects() const { return particles_; }
    const std::map<uint32_t, MeshRecord>& GetMeshEffects() const { return meshes_; }

private:
    Actor* actor_ = nullptr;
    std::map<uint32_t, ParticleRecord> particles_;
    std::map<uint32_t, MeshRecord> meshes_;
};

}  // namespace GAME
