/*
 * Plays loaded animations on an actor through three kinds of holder, which differ in how Play
 * picks an entry: the only one, a weighted draw, or a lookup by reference. The pool and the
 * selection remember that pick, and Last() gives it to the pose, speed and callback methods, so
 * these follow the latest Play. AnimationEntry does the work on the actor and keeps the loop flag
 * and play count that the callback later reads. Holders own what they load and give it back in
 * their destructors.
 */
#include "Game/characters/Animation.h"

#include "Engine/Actor.h"
#include "Engine/Engine.h"
#include "Engine/GraphicsAnim.h"
#include "Engine/GraphicsEngine.h"
#include "Engine/RegionLoader.h"
#include "Game/core/MathUtility.h"

namespace GAME {

namespace {
// The static inside the function is built at first use, so it doesn't depend on the order in which
// other globals are set up.
const Name& EndEvent() {
    static const Name kEnd("End");
    return kEnd;
}
}  // namespace

// --- Entry ---

bool AnimationEntry::Play(Actor& actor, float speedArgument, bool loopArgument, unsigned int count) {
    loop = loopArgument;
    // Loop and count are stored before the animation check, so even a failed Play replaces the
    // values of the one before.
    playCount = static_cast<int>(count);
    if (!animation) return false;
    // A counted play also asks the actor to loop; HandleAnimationCallback then does the counting.
    // The two speeds multiply: an argument of 1.5 on an entry of 2.0 plays at 3.0.
    actor.PlayAnimation(0, animation, loop || count != 0, speedArgument * speed, static_cast<int>(blendTime));
    return true;
}

// Each "End" uses up one play. With a count of 3 the first two leave 2 and 1 and return true; the
// third leaves 0 and returns false, so the caller sees the real end. With a count of 0 the first
// "End" already returns false. An endless loop never counts down, and its "End" events return
// false too.
bool AnimationEntry::HandleAnimationCallback(const Name& event) {
    if (event != EndEvent() || loop) return false;
    return --playCount > 0;
}

bool AnimationEntry::SetPose(Actor& actor, int frame) const {
    if (!animation) return false;
    SkeletalPose pose;
    animation->GetFramePose(pose, frame, false);
    actor.SetPose(pose);
    return true;
}

// Frames count from 0, so the last is the length less one. The null test comes first because the
// length is read through the pointer.
bool AnimationEntry::SetLastPose(Actor& actor) const { return animation && SetPose(actor, animation->GetLength() - 1); }

void AnimationEntry::Adjust(Actor& actor, float speedArgument) const {
    // Uses the same product as Play, so a change of speed during play keeps the record's
    // multiplier.
    actor.SetAnimationSpeedMultiplier(0, speedArgument * speed);
}

void AnimationEntry::PreLoad(int priority) const {
    if (animation) gEngine->GetResourceLoader()->EnqueueResource(animation, priority, true);
}

int AnimationEntry::GetLength() const { return animation ? animation->GetLength() : 0; }

int AnimationEntry::GetFrameRate() const { return animation ? animation->GetFrameRate() : 0; }

float AnimationEntry::GetAnimSpeed() const { return animation ? animation->GetSpeed() / speed : 0.0f; }

void AnimationEntry::Unload() {
    if (!animation) return;
    if (GraphicsEngine* graphics = gEngine->GetGraphicsEngine()) graphics->UnloadAnimation(animation);
    // The pointer is cleared even without a graphics engine, and a second Unload then does
    // nothing.
    animation = nullptr;
}

const GraphicsAnim* AnimationBase::Load(const std::string& file) {
    GraphicsEngine* graphics = gEngine->GetGraphicsEngine();
    return graphics ? graphics->LoadAnimation(file) : nullptr;
}

// --- Single ---

bool AnimationSingle::Play(Actor& actor, const Name&, float speed, bool loop, unsigned int count) {
    return entry_.Play(actor, speed, loop, count);
}

bool AnimationSingle::HandleAnimationCallback(Actor&, const Name& event) {
    return entry_.HandleAnimationCallback(event);
}

void AnimationSingle::Add(const std::string& file, float speed, float weight, const char*) {
    // Once an animation is held, later files are not even loaded. A file that fails leaves the
    // entry empty, so the next Add can still fill it.
    if (file.empty() || entry_.animation) return;
    if (const GraphicsAnim* animation = Load(file)) {
        entry_.animation = animation;
        entry_.speed = speed;
        entry_.weight = weight;
    }
}

// --- Pool ---

AnimationPool::~AnimationPool() {
    // The pool must unload here because an entry's own destructor doesn't. That also lets the
    // vector copy and destroy entries as it grows without giving back animations still in use.
    for (AnimationEntry& entry : entries_) entry.Unload();
}

AnimationEntry* AnimationPool::Last() {
    // The index starts at 0, so before any play this is the first entry; it is null while the pool
    // is empty.
    return lastIndex_ >= 0 && lastIndex_ < static_cast<int>(entries_.size()) ? &entries_[lastIndex_] : nullptr;
}

const AnimationEntry* AnimationPool::Last() const { return const_cast<AnimationPool*>(this)->Last(); }

bool AnimationPool::Play(Actor& actor, const Name&, float speed, bool loop, unsigned int count) {
    // With weights 100, 50 and 50 the draw runs from 0 to 200. A draw of 120 passes the first sum
    // of 100 and stops at the second, 150, so entry 1 plays.
    float draw = RandomFloatRange(0.0f, totalWeight_);
    float sum = 0.0f;
    // Entry 0 is the fallback if rounding leaves the last sum just under the draw.
    lastIndex_ = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        sum += entries_[i].weight;
        if (draw <= sum) {
            lastIndex_ = static_cast<int>(i);
            break;
        }
    }
    AnimationEntry* entry = Last();
    return entry && entry->Play(actor, speed, loop, count);
}

bool AnimationPool::SetLastPose(Actor& actor) {
    AnimationEntry* entry = Last();
    return entry && entry->SetLastPose(actor);
}

bool AnimationPool::SetPose(Actor& actor, int frame) {
    AnimationEntry* entry = Last();
    return entry && entry->SetPose(actor, frame);
}

bool AnimationPool::HandleAnimationCallback(Actor&, const Name& event) {
    AnimationEntry* entry = Last();
    return entry && entry->HandleAnimationCallback(event);
}

void AnimationPool::Add(const std::string& file, float speed, float weight, const char*) {
    if (file.empty()) return;
    const GraphicsAnim* animation = Load(file);
    if (!animation) {
        gEngine->Log(1, "AnimationPool:: Unable to load animation (%s)", file.c_str());
        return;
    }
    entries_.emplace_back(animation, speed, weight);
    // The total grows only with entries that were really added; if it drifted from the sum of
    // their weights, the draw in Play would be skewed.
    totalWeight_ += weight;
}

void AnimationPool::Adjust(Actor& actor, float speed) {
    if (AnimationEntry* entry = Last()) entry->Adjust(actor, speed);
}

void AnimationPool::PreLoad(int priority) {
    for (const AnimationEntry& entry : entries_) entry.PreLoad(priority);
}

int AnimationPool::GetLength() const {
    const AnimationEntry* entry = Last();
    return entry ? entry->GetLength() : 0;
}

int AnimationPool::GetFrameRate() const {
    const AnimationEntry* entry = Last();
    return entry ? entry->GetFrameRate() : 0;
}

float AnimationPool::GetAnimSpeed() const {
    if (entries_.empty()) return 0.0f;
    float sum = 0.0f;
    for (const AnimationEntry& entry : entries_) sum += entry.speed;
    return sum / static_cast<float>(entries_.size());
}

const GraphicsAnim* AnimationPool::GetAnimation() const {
    const AnimationEntry* entry = Last();
    return entry ? entry->animation : nullptr;
}

bool AnimationPool::IsEmpty() const {
    for (const AnimationEntry& entry : entries_)
        if (!entry.IsEmpty()) return false;
    // A pool without entries counts as empty too.
    return true;
}

// --- Selected ---

AnimationSelected::~AnimationSelected() {
    for (auto& [reference, entry] : entries_) entry.Unload();
}

AnimationEntry* AnimationSelected::Last() {
    // Looked up by name each time rather than kept as a pointer; a reference that isn't in the map
    // gives null, and the callers then return false, 0 or null.
    auto it = entries_.find(lastReference_);
    return it == entries_.end() ? nullptr : &it->second;
}

const AnimationEntry* AnimationSelected::Last() const { return const_cast<AnimationSelected*>(this)->Last(); }

bool AnimationSelected::Play(Actor& actor, const Name& reference, float speed, bool loop, unsigned int count) {
    auto it = entries_.find(reference);
    if (it == entries_.end()) return false;
    // Stored only once the reference is found, so a failed Play leaves the pose and callback
    // methods on the earlier animation. It is stored even if the entry then has nothing to play.
    lastReference_ = reference;
    return it->second.Play(actor, speed, loop, count);
}

bool AnimationSelected::SetLastPose(Actor& actor) {
    AnimationEntry* entry = Last();
    return entry && entry->SetLastPose(actor);
}

bool AnimationSelected::SetPose(Actor& actor, int frame) {
    AnimationEntry* entry = Last();
    return entry && entry->SetPose(actor, frame);
}

bool AnimationSelected::HandleAnimationCallback(Actor&, const Name& event) {
    AnimationEntry* entry = Last();
    return entry && entry->HandleAnimationCallback(event);
}

void AnimationSelected::Add(const std::string& file, float speed, float weight, const char* reference) {
    if (file.empty()) return;
    if (!reference || !*reference) {
        gEngine->Log(1, "AnimationSelected: Invalid reference (%s) name for animation (%s)", reference ? reference : "",
                     file.c_str());
        return;
    }
    const GraphicsAnim* animation = Load(file);
    if (!animation) return;
    // This local copy can go out of scope without harm, as destroying an entry doesn't unload its
    // animation.
    AnimationEntry entry(animation, speed, weight);
    // The first animation of a reference stays; the second load is given back.
    if (!entries_.emplace(Name(reference), entry).second) entry.Unload();
}

void AnimationSelected::Adjust(Actor& actor, float speed) {
    if (AnimationEntry* entry = Last()) entry->Adjust(actor, speed);
}

void AnimationSelected::PreLoad(int priority) {
    for (const auto& [reference, entry] : entries_) entry.PreLoad(priority);
}

int AnimationSelected::GetLength() const {
    const AnimationEntry* entry = Last();
    return entry ? entry->GetLength() : 0;
}

int AnimationSelected::GetFrameRate() const {
    const AnimationEntry* entry = Last();
    return entry ? entry->GetFrameRate() : 0;
}

float AnimationSelected::GetAnimSpeed() const {
    const AnimationEntry* entry = Last();
    return entry ? entry->GetAnimSpeed() : 0.0f;
}

const GraphicsAnim* AnimationSelected::GetAnimation() const {
    const AnimationEntry* entry = Last();
    return entry ? entry->animation : nullptr;
}

bool AnimationSelected::IsEmpty() const {
    for (const auto& [reference, entry] : entries_)
        if (!entry.IsEmpty()) return false;
    return true;
}

}  // namespace GAME
