/*
 * Plays effects that end by destroying themselves. FxMesh::Start loads what is missing, starts the
 * animation and begins the fade; UpdateSelf advances fade and pose, and removes the object once
 * the animation has ended and the fade state is back to 0. Animation events arrive through
 * AnimationCallback, where "End" finishes an animation that does not loop and other names play
 * sounds. Positions are asked for through GetMyRegionCoords and GetMyWorldCoords, so a parent's
 * movement carries over.
 */
#include "Game/world/Fx.h"

#include <algorithm>
#include <cmath>

#include "Engine/Engine.h"
#include "Engine/GraphicsEngine.h"
#include "Engine/GraphicsMeshInstance.h"
#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Engine/RegionLoader.h"
#include "Engine/World.h"

namespace GAME {

GAME_DEFINE_ABSTRACT_CLASS(Fx, Entity)
GAME_DEFINE_CLASS(FxMesh, Fx)

void Fx::Load(const LoadTable& table) {
    Entity::Load(table);
    disturbanceRadius_ = table.GetFloat("disturbanceRadius", 0.0f);
}

void Fx::AnimationCallback(int layer, const Name& event) {
    Entity::AnimationCallback(layer, event);
    if (event == Name("DisplaceGrass"))
        gEngine->GetWorld()->CreateDisturbance(GetPosition(), disturbanceRadius_, 5.0f, false);
}

// Picking works in the editor alone, against a sphere of radius 1 at the effect's own origin.
// Elsewhere the distance stays infinite, which means no hit, and out.point is left untouched.
void Fx::GetIntersection(const Ray& ray, Intersection& out, PhysicsSurface surface) {
    out.distance = kInfinity;
    if (surface == 0 || !gEngine->IsEditor()) return;
    out.distance = Sphere(GetCoords().GetRegionCoords().origin, 1.0f).IntersectRay(ray);
    if (out.distance < kInfinity) out.point = ray.GetPoint(out.distance);
}

Coords Fx::GetMyRegionCoords() const {
    return parent_ ? parent_->GetCoords().GetRegionCoords() : GetCoords().GetRegionCoords();
}

WorldCoords Fx::GetMyWorldCoords() const { return parent_ ? parent_->GetCoords() : GetCoords(); }

// ---------------------------------------------------------------------------

FxMesh::FxMesh() = default;

// The animation was loaded through the graphics engine and is given back to it; the mesh goes with
// its unique_ptr.
FxMesh::~FxMesh() {
    if (animation_)
        if (GraphicsEngine* graphics = gEngine->GetGraphicsEngine()) graphics->UnloadAnimation(animation_);
}

void FxMesh::Load(const LoadTable& table) {
    Fx::Load(table);
    meshName_ = table.GetString("meshName", "");
    animationName_ = table.GetString("animationName", "");
    attachPoint_ = table.GetString("attachPoint", "");
    loop_ = table.GetBool("loop", false);
    speed_ = table.GetFloat("speed", 0.0f);
    // The record gives seconds and the fade counts whole milliseconds: 0.25 becomes 250, and
    // anything under a millisecond becomes 0.
    fadeIn_ = static_cast<int>(table.GetFloat("fadeInTime", 0.0f) * 1000.0f);
    fadeOut_ = static_cast<int>(table.GetFloat("fadeOutTime", 0.0f) * 1000.0f);
    sustain_ = static_cast<int>(table.GetFloat("sustainTime", 0.0f) * 1000.0f);
    static const char* const kSounds[] = {"sound1", "sound2", "sound3", "sound4"};
    for (const char* key : kSounds) {
        std::string record = table.GetString(key, "");
        // The key doubles as the event name, so an animation event called "sound2" plays the
        // record listed under sound2.
        if (!record.empty()) sounds_.AddSound(Name(key), record, 100.0f);
    }
}

// Creates only what is still null, so PreLoad and Start can both call it in either order. An
// animation that could not be loaded is tried again at the next call.
void FxMesh::LoadResources() {
    if (!animation_ && !animationName_.empty())
        if (GraphicsEngine* graphics = gEngine->GetGraphicsEngine()) animation_ = graphics->LoadAnimation(animationName_);
    if (!mesh_ && !meshName_.empty()) {
        mesh_ = std::make_unique<GraphicsMeshInstance>();
        mesh_->SetMesh(meshName_);
        mesh_->SetObjectToRegionCoords(Coords());
        // Its channels' animation events come to this entity.
        for (int channel = 0; channel < GraphicsMeshInstance::kNumAnimationChannels; ++channel)
            mesh_->SetChannelEntity(channel, this);
    }
}

void FxMesh::PreLoad(bool flag) {
    Fx::PreLoad(flag);
    LoadResources();
    if (mesh_) mesh_->PreLoad();
    if (animation_)
        if (ResourceLoader* loader = gEngine->GetResourceLoader()) loader->EnqueueResource(animation_, 0, false);
    sounds_.PreLoad();
}

void FxMesh::UpdateBoundingBox() {
    const Coords coords = GetMyRegionCoords();
    if (!mesh_) {
        SetRegionBoundingBox({coords.origin, Vec3(1, 1, 1)}, false);
        return;
    }
    const AxisAlignedBox& box = mesh_->GetObjectSpaceBoundingBox();
    const Vec3& h = box.halfSize;
    // The box around a rotated box: each region axis adds up the absolute share of all three local
    // half sizes. A half size of (1, 1, 1) turned 45 degrees about y gives about (1.41, 1, 1.41).
    Vec3 half(std::fabs(coords.xAxis.x) * h.x + std::fabs(coords.yAxis.x) * h.y + std::fabs(coords.zAxis.x) * h.z,
              std::fabs(coords.xAxis.y) * h.x + std::fabs(coords.yAxis.y) * h.y + std::fabs(coords.zAxis.y) * h.z,
              std::fabs(coords.xAxis.z) * h.x + std::fabs(coords.yAxis.z) * h.y + std::fabs(coords.zAxis.z) * h.z);
    SetRegionBoundingBox({coords.TransformPoint(box.center), half}, false);
}

void FxMesh::InitialUpdate() {
    Fx::InitialUpdate();
    // An effect placed in a level starts itself.
    if (!started_ && !IsComplete()) Start();
}

void FxMesh::Start() {
    LoadResources();
    started_ = true;
    ++starts_;
    countdown_ = fadeIn_;
    // Any time above 0 runs the whole cycle from state 1, passing quickly through the parts of no
    // length. With all three at 0 a fresh effect stays in state 0 and its brightness is never
    // touched.
    if (fadeIn_ >= 1 || fadeOut_ >= 1 || sustain_ >= 1) fadeState_ = 1;
    // Without an animation animationEnded_ keeps its initial true, so a mesh lasts only as long as
    // its fade.
    if (mesh_ && animation_) {
        mesh_->PlayAnimation(0, animation_, loop_, speed_, animationStart_);
        animationEnded_ = false;
    }
}

// Clearing started_ keeps AddToScene from drawing the mesh, and the complete mark keeps
// InitialUpdate from starting it again. The object itself is destroyed later, by UpdateSelf.
void FxMesh::Stop() {
    started_ = false;
    ++stops_;
    EndAnimation();
    SetComplete(true);
}

void FxMesh::EndAnimation() {
    if (mesh_ && mesh_->GetAnimation(0)) mesh_->StopAnimation(0);
    animationEnded_ = true;
}

// Needs a mesh; UpdateSelf calls it only inside its mesh check. The alpha stays 1, so a fade goes
// to black and not to transparent, and the clamp absorbs a countdown that has run below 0.
void FxMesh::SetBrightness(float b) {
    b = std::clamp(b, 0.0f, 1.0f);
    mesh_->SetDiffuseColor(Color(b, b, b, 1.0f));
}

void FxMesh::UpdateSelf(int frameTimeMs) {
    Fx::UpdateSelf(frameTimeMs);
    if (mesh_) {
        // Taken off before the state is looked at: with a fade-in of 500, a first frame of 100
        // leaves 400 and a brightness of 1 - 400/500 = 0.2.
        countdown_ -= frameTimeMs;
        switch (fadeState_) {
        case 1:
            // A fade of no length is over at once (no division by 0).
            SetBrightness(fadeIn_ > 0 ? 1.0f - static_cast<float>(countdown_) / static_cast<float>(fadeIn_) : 1.0f);
            if (countdown_ < 1) {
                // Time past the end of a state is dropped, not carried over, and one update moves
                // on by one state at most.
                countdown_ = sustain_;
                fadeState_ = 2;
            }
            break;
        case 2:
            if (countdown_ < 1) {
                countdown_ = fadeOut_;
                // With no fade-out the mesh keeps its full brightness until the animation ends.
                fadeState_ = fadeOut_ > 0 ? 3 : 0;
            }
            break;
        case 3:
            SetBrightness(fadeOut_ > 0 ? static_cast<float>(countdown_) / static_cast<float>(fadeOut_) : 0.0f);
            if (countdown_ < 1) {
                countdown_ = 0;
                fadeState_ = 0;
            }
            break;
        default:
            break;
        }
        mesh_->Update(frameTimeMs);
        mesh_->UpdatePose();
    }
    if (IsInWorld() && animationEnded_ && fadeState_ == 0) {
        SetComplete(true);
        started_ = false;
        // Out of the world first, then destroyed; nothing may touch the object after this block.
        gEngine->GetWorld()->RemoveEntity(this);
        Singleton<ObjectManager>::Get()->DestroyObjectEx(this, "Project/Game/FxMesh", 1);
    }
}

void FxMesh::AnimationCallback(int layer, const Name& event) {
    Fx::AnimationCallback(layer, event);
    if (event == Name("End")) {
        // A looping animation reaches its end event on every pass, so only Stop ends it.
        if (!loop_) EndAnimation();
    } else if (IsInWorld()) {
        sounds_.PlaySound(*this, event, nullptr);
    }
}

void FxMesh::AddToScene() {
    if (!started_ || !mesh_) return;
    Fx::AddToScene();
    const WorldCoords at = GetMyWorldCoords();
    // Set again at each call, since the parent may have moved.
    mesh_->SetObjectToRegionCoords(at.GetRegionCoords());
    if (GraphicsEngine* graphics = gEngine->GetGraphicsEngine())
        graphics->GetSceneRenderer().AddRenderable(mesh_.get(), at.GetRegion());
}

void FxMesh::AddToWorld(const WorldCoords& coords) { gEngine->GetWorld()->AddEntity(this, coords); }

}  // namespace GAME
