/*
 * Turns animation records into animations held by file name and counts the loads of each. A list
 * record leads to single records, each is checked in full, and only then does it reach the map
 * that loads look in. Registration must come before loading, since a load never creates an entry.
 */
#include "Engine/GraphicsEngine.h"

#include <algorithm>
#include <cmath>

#include "Engine/Engine.h"
#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"

namespace GAME {

GraphicsAnim::GraphicsAnim(std::string name, Info info) : name_(std::move(name)), info_(std::move(info)) {
    // Playback walks the events in order and stops at the first one past its step, so they must be
    // sorted by frame. Frames 12, 5, 5 become 5, 5, 12, with the two at 5 in their listed order.
    std::stable_sort(info_.events.begin(), info_.events.end(),
                     [](const Event& a, const Event& b) { return a.frame < b.frame; });
}

void GraphicsEngine::RegisterAnimation(const std::string& name, const GraphicsAnim::Info& info) {
    // A new name gets an empty entry here; a known one keeps its reference count.
    HeldAnimation& held = animations_[name];
    // A second registration changes the animation in place: loads keep their pointer.
    if (held.animation)
        *held.animation = GraphicsAnim(name, info);
    else
        held.animation = std::make_unique<GraphicsAnim>(name, info);
}

bool GraphicsEngine::RegisterAnimation(const LoadTable& record) {
    const char* path = record.GetPath().c_str();
    const std::string file = record.GetString("file", "");
    GraphicsAnim::Info info;
    // The default of 0 makes a record without a length fail the check below.
    info.length = record.GetInt("length", 0);
    info.frameRate = record.GetInt("frameRate", 30);
    info.speed = record.GetFloat("speed", 1.0f);
    info.moveSpeed = record.GetFloat("moveSpeed", 0.0f);
    auto bad = [&](const char* why) {
        gEngine->Log(1, "GraphicsEngine: the animation record %s %s; not registered", path, why);
        return false;
    };
    if (file.empty()) return bad("names no file");
    if (info.length < 1 || info.frameRate < 1) return bad("has a length or frame rate below 1");
    // The negated comparisons also refuse NaN, while infinity passes them and needs the isfinite
    // test. Zero is accepted.
    if (!(info.speed >= 0.0f) || !std::isfinite(info.speed) || !(info.moveSpeed >= 0.0f) ||
        !std::isfinite(info.moveSpeed))
        return bad("has a speed or move speed below 0 or not finite");
    std::vector<std::string> names;
    std::vector<float> frames;
    record.GetStringArray("eventNames", names);
    record.GetFloatArray("eventFrames", frames);
    if (names.size() != frames.size()) return bad("lists a different number of events and frames");
    for (size_t i = 0; i < names.size(); ++i) {
        // A frame equal to the length is allowed: with length 30, an event at 30 goes out just
        // before "End".
        if (names[i].empty() || !(frames[i] >= 0.0f) || frames[i] > static_cast<float>(info.length))
            return bad("has an event without a name or outside the animation's length");
        info.events.push_back({Name(names[i]), frames[i]});
    }
    // Reached only after every check, so a refused record leaves an earlier animation of that file
    // untouched.
    RegisterAnimation(file, info);
    return true;
}

int GraphicsEngine::RegisterAnimations(const std::string& listRecord) {
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    const LoadTable* list = objects.LoadTableFile(listRecord);
    if (!list) {
        gEngine->Log(1, "GraphicsEngine: no animation list %s", listRecord.c_str());
        return 0;
    }
    std::vector<std::string> paths;
    list->GetStringArray("animations", paths);
    // Counts successes, not distinct files: two records naming one file give 2, and the later one
    // stands.
    int registered = 0;
    for (const std::string& path : paths) {
        if (const LoadTable* record = objects.LoadTableFile(path))
            registered += RegisterAnimation(*record) ? 1 : 0;
        else
            gEngine->Log(1, "GraphicsEngine: no animation record %s", path.c_str());
    }
    return registered;
}

GraphicsAnim* GraphicsEngine::LoadAnimation(const std::string& name) {
    auto it = animations_.find(name);
    if (it == animations_.end()) return nullptr;
    ++it->second.references;
    return it->second.animation.get();
}

void GraphicsEngine::UnloadAnimation(const GraphicsAnim* animation) {
    if (!animation) return;
    for (auto& [name, held] : animations_) {
        if (held.animation.get() != animation) continue;
        // The count stops at 0, and the entry stays even then, ready for the next load.
        if (held.references > 0) --held.references;
        return;
    }
}

int GraphicsEngine::GetAnimationReferences(const std::string& name) const {
    auto it = animations_.find(name);
    return it == animations_.end() ? 0 : it->second.references;
}

}  // namespace GAME
