/*
 * Sets up a prop from its record and keeps it animated. Load gathers the animations, sounds and
 * attachments, and InitialUpdate starts the main animation. After that the chain is driven by
 * AnimationCallback, not by UpdateSelf: each "End" on channel 0 draws and starts the next
 * animation. Without a main animation nothing is started, even if idle ones were loaded.
 */
#include "Game/world/Decoration.h"

#include "Engine/Engine.h"
#include "Engine/GraphicsEngine.h"
#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Engine/RegionLoader.h"
#include "Game/core/MathUtility.h"
#include "Game/world/BoundingVolume.h"

namespace GAME {

GAME_DEFINE_CLASS(Decoration, Actor)

namespace {

constexpr int kBlendMs = 250;

}  // namespace

Decoration::Decoration() { SetPhysicsType(0); }

Decoration::~Decoration() {
    GraphicsEngine* graphics = gEngine->GetGraphicsEngine();
    if (!graphics) return;
    // Gives back what Load obtained. Only the main animation can be null, since Load stores no
    // null idle.
    if (mainAnimation_) graphics->UnloadAnimation(mainAnimation_);
    for (const auto& idle : idles_) graphics->UnloadAnimation(idle.first);
}

void Decoration::Load(const LoadTable& table) {
    Actor::Load(table);
    mainAnimation_ = table.LoadAnimation("animation", 0);
    allowPathing_ = table.GetBool("allowPathing", false);
    for (int slot = 1; slot <= 5; ++slot) {
        const std::string key = "animation" + std::to_string(slot);
        float chance = table.GetFloat((key + "Chance").c_str(), 0.0f);
        // Skipped before loading, so an idle animation that could never be drawn is not held in
        // memory.
        if (chance <= 0.0f) continue;
        if (GraphicsAnim* idle = table.LoadAnimation(key.c_str(), 0)) idles_.push_back({idle, chance});
    }
    ambient_.Load(table);
    periodic_.Load(table);
    for (int slot = 1; slot <= 4; ++slot) {
        const std::string key = "decorationSound" + std::to_string(slot);
        std::string record = table.GetString(key.c_str(), "");
        float chance = table.GetFloat((key + "Chance").c_str(), 0.0f);
        sounds_.AddSound(Name(key), record, chance);
    }
    std::string objects[4], points[4];
    int last = 0;
    for (int slot = 1; slot <= 4; ++slot) {
        objects[slot - 1] = table.GetString(("attachObjectName" + std::to_string(slot)).c_str(), "");
        points[slot - 1] = table.GetString(("attachPoint" + std::to_string(slot)).c_str(), "");
        if (!objects[slot - 1].empty()) last = slot;
    }
    // Every slot up to the last named one can be drawn; an empty one attaches nothing.
    if (last > 0) {
        // With names in slots 1 and 3 only, last is 3, and a draw of 2 attaches nothing.
        int k = RandomInt(1, last);
        AttachObject(objects[k - 1], points[k - 1]);
    }
    std::string volumeRecord = table.GetString("boundingVolume", "");
    if (!volumeRecord.empty()) {
        if (auto* volume = Singleton<ObjectManager>::Get()->CreateObjectFromFile<BoundingVolume>(volumeRecord))
            Attach(volume, Coords(), Name());
    }
}

void Decoration::AttachObject(const std::string& record, const std::string& attachPoint) {
    if (record.empty()) return;
    if (auto* entity = Singleton<ObjectManager>::Get()->CreateObjectFromFile<Entity>(record))
        Attach(entity, Coords(), Name(attachPoint));
}

void Decoration::PreLoad(bool flag) {
    Actor::PreLoad(flag);
    if (ResourceLoader* loader = gEngine->GetResourceLoader()) {
        if (mainAnimation_) loader->EnqueueResource(mainAnimation_, 0, false);
        for (const auto& idle : idles_) loader->EnqueueResource(idle.first, 0, false);
    }
    sounds_.PreLoad();
    ambient_.PreLoad();
    periodic_.PreLoad();
}

void Decoration::InitialUpdate() {
    Actor::InitialUpdate();
    ambient_.StartSound(false);
    periodic_.StartSound();
    if (mainAnimation_) PlayAnimation(0, mainAnimation_, false, 1.0f, kBlendMs);
}

const GraphicsAnim* Decoration::GetRandomAnimation() {
    if (!mainAnimation_) return nullptr;
    float r = RandomFloatRange(0.0f, 100.0f);
    float passed = 0.0f;
    for (const auto& [animation, chance] : idles_) {
        // The chances form consecutive bands. With 20 and 30, a draw of 35 fails the first test,
        // then passes as 30 >= 15 and picks the second; a draw of 80 falls through to the main
        // animation. Once the chances add up to 100, later idles are practically never reached.
        if (chance >= r - passed) return animation;
        passed += chance;
    }
    return mainAnimation_;
}

void Decoration::AnimationCallback(int channel, const Name& event) {
    sounds_.PlaySound(*this, event, nullptr);
    // An "End" from another channel must not restart channel 0. If the draw returns null, the
    // chain stops here.
    if (channel == 0 && event == Name("End")) {
        currentAnimation_ = GetRandomAnimation();
        if (currentAnimation_) PlayAnimation(0, currentAnimation_, false, 1.0f, kBlendMs);
    }
    Actor::AnimationCallback(channel, event);
}

void Decoration::UpdateSelf(int frameTimeMs) {
    // Both sounds get the coordinates as they stand before the base update runs.
    ambient_.Update(GetCoords(), frameTimeMs);
    periodic_.Update(GetCoords(), frameTimeMs);
    Actor::UpdateSelf(frameTimeMs);
}

}  // namespace GAME
