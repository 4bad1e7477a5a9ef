#include "Engine/GraphicsMesh.h"

#include <algorithm>
#include <cmath>

#include "Engine/Engine.h"
#include "Engine/Entity.h"
#include "Engine/GraphicsEngine.h"
#include "Engine/GraphicsMeshInstance.h"
#include "Engine/Name.h"
#include "Engine/ObjectManager.h"
#include "Engine/SkeletalPose.h"

namespace GAME {

namespace {

// Whether a step of the clock from `from` short of `to` reaches an event: the
// first event at or past `from` decides, as in the step's own walk.
bool StepReachesEvent(const GraphicsAnim& animation, double from, double to) {
    for (const GraphicsAnim::Event& event : animation.GetEvents())
        if (!(event.frame < from)) return !(event.frame >= to);
    return false;
}

// The step's walk from `from` to `to` through the events it reaches and the
// ends of cycles. Out of line, so that the plain step above stays light.
[[gnu::noinline]] void WalkChannelEvents(GraphicsMeshInstance::Channel& c, int layer, double from, double to,
                                         double length, int last, unsigned char& running) {
    static const Name kEnd("End");
    // A clock that races (a short animation at a great speed) sends at most
    // this many cycles a frame; the rest of the frame's time is dropped.
    constexpr int kMaxCycles = 16;
    const GraphicsAnim& animation = *c.animation;
    const unsigned serial = c.serial;
    Entity* const entity = c.entity;
    const uint32_t id = entity ? entity->GetObjectId() : 0;
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    // The entity hears the event; false when it changed the channel, left the
    // world or was destroyed, which ends the step.
    auto send = [&](const Name& event) {
        if (!entity) return c.serial == serial;
        entity->AnimationCallback(layer, event);
        return c.serial == serial && objects.GetObject(id) == entity && entity->IsInWorld();
    };
    for (int cycle = 1;; ++cycle) {
        const bool ends = to >= length;
        const bool again = ends && c.loop && length > 0.0 && cycle < kMaxCycles;
        // The clock stands where the step takes it before anyone hears of it,
        // so an event that cuts the step short leaves nothing to send twice.
        c.position = !ends ? to : again ? to - length : c.loop ? 0.0 : length;
        c.running = !ends || c.loop;
        running = static_cast<unsigned char>(c.running ? running | 1u << layer : running & ~(1u << layer));
        c.frame = std::min(static_cast<int>(c.position), last);
        for (const GraphicsAnim::Event& event : animation.GetEvents()) {
            if (event.frame < from) continue;
            if (!ends && event.frame >= to) break;
            if (!send(event.name)) return;
        }
        if (!ends || !send(kEnd) || !again) return;
        from = 0.0;
        to -= length;
    }
}

}  // namespace

void GraphicsMesh::GetAbsCoords(const SkeletalPose& pose, std::vector<Coords>& out) const {
    out.clear();
    for (int i = 0; i < pose.GetNumBones(); ++i) {
        const BoneCoords& bone = pose.GetBoneCoords(i);
        const Quaternion& q = bone.rotation;
        Coords c;
        c.xAxis = {1 - 2 * (q.y * q.y + q.z * q.z), 2 * (q.x * q.y + q.z * q.w), 2 * (q.x * q.z - q.y * q.w)};
        c.yAxis = {2 * (q.x * q.y - q.z * q.w), 1 - 2 * (q.x * q.x + q.z * q.z), 2 * (q.y * q.z + q.x * q.w)};
        c.zAxis = {2 * (q.x * q.z + q.y * q.w), 2 * (q.y * q.z - q.x * q.w), 1 - 2 * (q.x * q.x + q.y * q.y)};
        c.origin = bone.translation;
        out.push_back(c);
    }
}

void GraphicsMeshInstance::SetMesh(const std::string& file) {
    GraphicsEngine* graphics = gEngine ? gEngine->GetGraphicsEngine() : nullptr;
    meshFile_ = file;
    mesh_ = graphics ? graphics->FindMesh(file) : nullptr;
}

void GraphicsMeshInstance::Update(int frameTimeMs) {
    ++updates_;
    updatedMs_ += frameTimeMs;
    if (frameTimeMs <= 0) return;
    for (int channel = 0; channel < kNumAnimationChannels; ++channel)
        if (running_ & (1u << channel)) AdvanceChannel(channels_[channel], frameTimeMs);
}

void GraphicsMeshInstance::AdvanceChannel(Channel& c, int milliseconds) {
    if (!c.running || !c.animation) return;
    const GraphicsAnim& animation = *c.animation;
    const double step = milliseconds * static_cast<double>(animation.GetFrameRate()) * c.speed / 1000.0;
    if (!(step > 0.0) || !std::isfinite(step)) return;  // paused
    const double length = animation.GetLength();
    const int last = std::max(animation.GetLength() - 1, 0);
    const double from = c.position, to = from + step;
    // Most steps reach neither an event nor the end: the clock only moves.
    if (!(to >= length) && !StepReachesEvent(animation, from, to)) {
        c.position = to;
        c.frame = std::min(static_cast<int>(c.position), last);
        return;
    }
    WalkChannelEvents(c, static_cast<int>(&c - channels_), from, to, length, last, running_);
}

}  // namespace GAME
