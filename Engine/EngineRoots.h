#pragma once
// The engine's further root classes that module classes derive from (Tile,
// an actor, has its own header).
#include <string>
#include <vector>

#include "Engine/Entity.h"

namespace GAME {

// A light source: its kind, colour, radius and intensity (0 to 1). Nothing is
// lit; the stand-in keeps what it was told.
class Light : public Entity {
    GAME_DECLARE_CLASS()
public:
    void Load(const LoadTable& table) override;
    void InitialUpdate() override { ++initialUpdates_; }

    int GetType() const { return type_; }
    void SetType(int type) { type_ = type; }
    const Color& GetColor() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }
    float GetRadius() const { return radius_; }
    void SetRadius(float r) { radius_ = r; }
    float GetIntensity() const { return intensity_; }
    void SetIntensity(float intensity) { intensity_ = intensity; }
    int GetNumLoads() const { return loads_; }
    int GetNumInitialUpdates() const { return initialUpdates_; }

    bool CastsShadows() const { return castsShadows_; }
    void SetCastsShadows(bool on) { castsShadows_ = on; }

private:
    int type_ = 0;
    Color color_{1, 1, 1, 1};
    float radius_ = 0;
    float intensity_ = 1.0f;
    int loads_ = 0;
    int initialUpdates_ = 0;
    bool castsShadows_ = false;
};

// Textured line strips (each a list of points relative to the effect's
// region position) drawn between a top and a bottom percent of their length.
// Its update advances the elapsed time; the progress (0 to 1) follows the
// top percent, so it tells how far the head has travelled.
class LineEffect : public Entity {
    GAME_DECLARE_CLASS()
public:
    using Strip = std::vector<Vec3>;

    void UpdateSelf(int frameTimeMs) override { elapsedMs_ += frameTimeMs; }
    void UpdateBoundingBox() override { ++boundingBoxUpdates_; }
    // How much strip i is faded (1: not at all).
    virtual float GetFadeMultiplier(int strip) const {
        (void)strip;
        return defaultFade_;
    }
    void SetTopBottomPercent(float top, float bottom) {
        topPercent_ = top;
        bottomPercent_ = bottom;
        progress_ = top < 0.0f ? 0.0f : (top > 1.0f ? 1.0f : top);
    }
    float GetTopPercent() const { return topPercent_; }
    float GetBottomPercent() const { return bottomPercent_; }
    void SetTexture(const std::string& texture) { texture_ = texture; }
    const std::string& GetTexture() const { return texture_; }
    // Writes the effect's state to the log.
    void LogInfo() const;

    std::vector<Strip>& GetStrips() { return strips_; }
    const std::vector<Strip>& GetStrips() const { return strips_; }
    int GetElapsedTime() const { return elapsedMs_; }
    void SetElapsedTime(int ms) { elapsedMs_ = ms; }
    float GetProgress() const { return progress_; }
    float GetDefaultFade() const { return defaultFade_; }
    int GetNumBoundingBoxUpdates() const { return boundingBoxUpdates_; }

private:
    std::vector<Strip> strips_;
    std::string texture_;
    int elapsedMs_ = 0;
    float progress_ = 0.0f;
    float defaultFade_ = 1.0f;
    float topPercent_ = 0.0f;
    float bottomPercent_ = 0.0f;
    int boundingBoxUpdates_ = 0;

public:
    // Holds the head at its target until released (SetPause(false)).
    void DoSetPauseAtTarget() { pauseAtTarget_ = true; }
    void SetPause(bool on) {
        paused_ = on;
        if (!on) pauseAtTarget_ = false;
    }
    bool IsPausedAtTarget() const { return pauseAtTarget_; }
    bool IsPaused() const { return paused_; }

private:
    bool pauseAtTarget_ = false;
    bool paused_ = false;
};

// A beam between two points. Its class record hangs under Entity; in code it
// has the line effect's operations.
class ChaosBeam : public LineEffect {
    GAME_DECLARE_CLASS()
public:
    void SetEndPoints(const WorldVec3& from, const WorldVec3& to) {
        from_ = from;
        to_ = to;
        ++endPointSets_;
    }
    const WorldVec3& GetFrom() const { return from_; }
    const WorldVec3& GetTo() const { return to_; }
    int GetNumEndPointSets() const { return endPointSets_; }
    // Removes the beam from the world and destroys it.
    virtual void Liberate();
    void PreLoad(bool flag) override {
        (void)flag;
        ++preLoads_;
    }
    int GetNumPreLoads() const { return preLoads_; }

private:
    WorldVec3 from_;
    WorldVec3 to_;
    int endPointSets_ = 0;
    int preLoads_ = 0;
};

}  // namespace GAME
