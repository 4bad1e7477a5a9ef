#pragma once
// The animations an animation set holds for one type: a single animation, a
// pool drawn at random by weight at each play, or a selection reached by a
// reference name. Each plays its entry on an actor's channel 0.
#include <map>
#include <string>
#include <vector>

#include "Engine/Name.h"

namespace GAME {

class Actor;
class GraphicsAnim;

// One loaded animation and how it is played.
class AnimationEntry {
public:
    AnimationEntry() = default;
    AnimationEntry(const GraphicsAnim* animation, float speed, float weight)
        : animation(animation), speed(speed), weight(weight) {}
    virtual ~AnimationEntry() = default;
    AnimationEntry(const AnimationEntry&) = default;
    AnimationEntry& operator=(const AnimationEntry&) = default;

    virtual bool IsEmpty() const { return animation == nullptr; }

    // Keeps loop and count; false without an animation. A count above 0
    // loops the animation through that many ends.
    bool Play(Actor& actor, float speedArgument, bool loopArgument, unsigned int count);
    // True when an "End" is swallowed because plays remain.
    bool HandleAnimationCallback(const Name& event);
    bool SetPose(Actor& actor, int frame) const;
    bool SetLastPose(Actor& actor) const;
    void Adjust(Actor& actor, float speedArgument) const;
    void PreLoad(int priority) const;
    int GetLength() const;
    int GetFrameRate() const;
    // The animation's own speed over the record's multiplier.
    float GetAnimSpeed() const;
    // Gives the animation back to the graphics engine.
    void Unload();

    const GraphicsAnim* animation = nullptr;
    float blendTime = 250.0f;  // milliseconds
    float speed = 1.0f;        // the record's speed multiplier
    float weight = 0.0f;
    int playCount = 0;
    bool loop = false;
};

class AnimationBase {
public:
    AnimationBase() = default;
    virtual ~AnimationBase() = default;
    AnimationBase(const AnimationBase&) = delete;
    AnimationBase& operator=(const AnimationBase&) = delete;

    virtual bool Play(Actor& actor, const Name& reference, float speed, bool loop, unsigned int count) = 0;
    virtual bool SetLastPose(Actor& actor) = 0;
    virtual bool SetPose(Actor& actor, int frame) = 0;
    virtual bool HandleAnimationCallback(Actor& actor, const Name& event) = 0;
    // An empty file name adds nothing.
    virtual void Add(const std::string& file, float speed, float weight, const char* reference) = 0;
    virtual void Adjust(Actor& actor, float speed) = 0;
    virtual void PreLoad(int priority) = 0;
    virtual int GetLength() const = 0;
    virtual int GetFrameRate() const = 0;
    virtual float GetAnimSpeed() const = 0;
    virtual void SetBlendTime(float milliseconds) { (void)milliseconds; }
    virtual const GraphicsAnim* GetAnimation() const = 0;
    virtual bool IsEmpty() const = 0;

protected:
    // Null for a file the graphics engine cannot load (or without one).
    static const GraphicsAnim* Load(const std::string& file);
};

// One animation: the first file that loads is kept.
class AnimationSingle : public AnimationBase {
public:
    ~AnimationSingle() override { entry_.Unload(); }
    bool Play(Actor& actor, const Name& reference, float speed, bool loop, unsigned int count) override;
    bool SetLastPose(Actor& actor) override { return entry_.SetLastPose(actor); }
    bool SetPose(Actor& actor, int frame) override { return entry_.SetPose(actor, frame); }
    bool HandleAnimationCallback(Actor& actor, const Name& event) override;
    void Add(const std::string& file, float speed, float weight, const char* reference) override;
    void Adjust(Actor& actor, float speed) override { entry_.Adjust(actor, speed); }
    void PreLoad(int priority) override { entry_.PreLoad(priority); }
    int GetLength() const override { return entry_.GetLength(); }
    int GetFrameRate() const override { return entry_.GetFrameRate(); }
    float GetAnimSpeed() const override { return entry_.GetAnimSpeed(); }
    void SetBlendTime(float milliseconds) override { entry_.blendTime = milliseconds; }
    const GraphicsAnim* GetAnimation() const override { return entry_.animation; }
    bool IsEmpty() const override { return entry_.IsEmpty(); }

    const AnimationEntry& GetEntry() const { return entry_; }

private:
    AnimationEntry entry_;
};

// Animations drawn by weight at each play; the other operations act on the
// entry drawn last.
class AnimationPool : public AnimationBase {
public:
    ~AnimationPool() override;
    // One draw of RandomFloatRange(0, total weight) per play: the first entry
    // whose running weight reaches the draw, else entry 0. An entry of weight
    // 0 is drawn only when the draw is 0 and it comes first.
    bool Play(Actor& actor, const Name& reference, float speed, bool loop, unsigned int count) override;
    bool SetLastPose(Actor& actor) override;
    bool SetPose(Actor& actor, int frame) override;
    bool HandleAnimationCallback(Actor& actor, const Name& event) override;
    // A file that does not load is logged.
    void Add(const std::string& file, float speed, float weight, const char* reference) override;
    void Adjust(Actor& actor, float speed) override;
    void PreLoad(int priority) override;
    int GetLength() const override;
    int GetFrameRate() const override;
    // The mean of the entries' speed multipliers.
    float GetAnimSpeed() const override;
    const GraphicsAnim* GetAnimation() const override;
    bool IsEmpty() const override;

    const std::vector<AnimationEntry>& GetEntries() const { return entries_; }
    float GetTotalWeight() const { return totalWeight_; }
    int GetLastIndex() const { return lastIndex_; }

private:
    AnimationEntry* Last();
    const AnimationEntry* Last() const;

    std::vector<AnimationEntry> entries_;
    float totalWeight_ = 0.0f;
    int lastIndex_ = 0;
};

// Animations by reference name; the other operations act on the entry of the
// reference played last (none at first).
class AnimationSelected : public AnimationBase {
public:
    ~AnimationSelected() override;
    // An unknown reference fails and keeps the last one.
    bool Play(Actor& actor, const Name& reference, float speed, bool loop, unsigned int count) override;
    bool SetLastPose(Actor& actor) override;
    bool SetPose(Actor& actor, int frame) override;
    bool HandleAnimationCallback(Actor& actor, const Name& event) override;
    // Needs a reference (logged without one); a reference keeps its first
    // animation, and a file that does not load adds nothing, silently.
    void Add(const std::string& file, float speed, float weight, const char* reference) override;
    void Adjust(Actor& actor, float speed) override;
    void PreLoad(int priority) override;
    int GetLength() const override;
    int GetFrameRate() const override;
    float GetAnimSpeed() const override;
    const GraphicsAnim* GetAnimation() const override;
    bool IsEmpty() const override;

    const std::map<Name, AnimationEntry>& GetEntries() const { return entries_; }
    const Name& GetLastReference() const { return lastReference_; }

private:
    AnimationEntry* Last();
    const AnimationEntry* Last() const;

    std::map<Name, AnimationEntry> entries_;
    Name lastReference_;
};

}  // namespace GAME
