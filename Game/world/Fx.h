#pragma once
// One-off visual effects in the world: Fx, the base, which may follow a parent
// and push grass aside, and FxMesh, an animated mesh effect that fades in and
// out, plays sounds on its animation events and goes when it is over.
#include <memory>
#include <string>

#include "Engine/Entity.h"
#include "Game/characters/AnimationSound.h"

namespace GAME {

class GraphicsAnim;
class GraphicsMeshInstance;

class Fx : public Entity {
    GAME_DECLARE_CLASS()
public:
    void Load(const LoadTable& table) override;
    void UpdateBoundingBox() override {}
    void AnimationCallback(int layer, const Name& event) override;
    void GetIntersection(const Ray& ray, Intersection& out, PhysicsSurface surface) override;

    // The effect follows that entity (null: none).
    virtual void SetParent(Entity* parent) { parent_ = parent; }
    virtual void LoadResources() {}
    virtual void Start() {}
    virtual void Stop() {}
    virtual void AddToWorld(const Coords& coords) { (void)coords; }
    // The parent's coordinates when it has one, else its own.
    virtual Coords GetMyRegionCoords() const;
    virtual WorldCoords GetMyWorldCoords() const;
    virtual bool IsComplete() const { return complete_; }

protected:
    void SetComplete(bool on) { complete_ = on; }

private:
    Entity* parent_ = nullptr;
    bool complete_ = false;
    float disturbanceRadius_ = 0.0f;
};

class FxMesh : public Fx {
    GAME_DECLARE_CLASS()
public:
    FxMesh();
    ~FxMesh() override;

    void Load(const LoadTable& table) override;
    void PreLoad(bool flag) override;
    void LoadResources() override;
    void UpdateBoundingBox() override;
    void InitialUpdate() override;
    void UpdateSelf(int frameTimeMs) override;
    // While started: the mesh, placed where the effect (or its parent) stands, joins the scene.
    void AddToScene() override;
    void AnimationCallback(int layer, const Name& event) override;
    void Start() override;
    void Stop() override;
    virtual void AddToWorld(const WorldCoords& coords);
    using Fx::AddToWorld;

    const std::string& GetAttachPoint() const { return attachPoint_; }
    bool IsStarted() const { return started_; }
    int GetNumStarts() const { return starts_; }
    int GetNumStops() const { return stops_; }
    // 0 none, 1 fading in, 2 sustaining, 3 fading out.
    int GetFadeState() const { return fadeState_; }
    bool IsAnimationEnded() const { return animationEnded_; }
    // Null until LoadResources finds a mesh name.
    const GraphicsMeshInstance* GetMeshInstance() const { return mesh_.get(); }

private:
    virtual void EndAnimation();
    void SetBrightness(float b);

    std::string meshName_;
    std::string animationName_;
    std::string attachPoint_;
    GraphicsAnim* animation_ = nullptr;
    std::unique_ptr<GraphicsMeshInstance> mesh_;
    bool animationEnded_ = true;
    bool loop_ = false;
    float speed_ = 1.0f;
    float animationStart_ = 0.0f;  // where the animation player starts
    int fadeIn_ = 0;
    int fadeOut_ = 0;
    int sustain_ = 0;
    int countdown_ = 0;
    int fadeState_ = 0;
    bool started_ = false;
    AnimationSound sounds_;
    int starts_ = 0;
    int stops_ = 0;
};

}  // namespace GAME
