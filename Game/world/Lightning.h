#pragma once
// Electric bolts between two points (jagged strips grown from the start to the
// end, held, then eaten away, with optional side bolts) and two small light
// sources: a fixed bluish anchor light and a flickering torch.
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/EngineRoots.h"

namespace GAME {

class Lightning : public LineEffect {
    GAME_DECLARE_CLASS()
public:
    void Load(const LoadTable& table) override;
    void UpdateSelf(int frameTimeMs) override;
    float GetFadeMultiplier(int strip) const override;

    // One bolt per "numberOfBolts" from `from` (or from the sky above `to`) to `to`.
    void SetTarget(const WorldVec3& from, const WorldVec3& to);
    // Adds one bolt: a new strip shaped by the bolt's seed and a fade entry.
    void Generate(const WorldVec3& from, const WorldVec3& to, bool tendrils, int timeMs, const Color& color,
                  int durationMs, float unused);
    void SetValues(const Color& color, float width, float stretch, const std::string& texture,
                   const std::string& shader);
    // The head has all but arrived.
    bool HasReachedTarget() const { return GetProgress() > 0.9999f; }
    float GetTravelPercentage() const { return GetProgress(); }

    struct FadeEntry {
        int startMs = 0;
        int durationMs = 0;
        float fade = 0.0f;
    };
    const std::vector<FadeEntry>& GetFadeEntries() const { return fades_; }
    int GetSeed() const { return seed_; }
    int GetNumberOfBolts() const { return numberOfBolts_; }
    int GetMinimumBoltTime() const { return minTimeMs_; }
    int GetMaximumBoltTime() const { return maxTimeMs_; }
    bool IsFromSky() const { return fromSky_; }
    bool GeneratesTendrils() const { return generateTendrils_; }
    const Color& GetBaseColor() const { return baseColor_; }
    const Color& GetCurrentColor() const { return currentColor_; }
    float GetWidth() const { return width_; }
    float GetTextureStretch() const { return textureStretch_; }
    const std::string& GetShaderName() const { return shaderName_; }
    const std::string& GetTextureName() const { return textureName_; }
    const WorldVec3& GetStart() const { return start_; }
    const WorldVec3& GetEnd() const { return end_; }

private:
    void RecursiveGenerate(size_t strip, const Vec3& a, const Vec3& b, int depth);
    WorldVec3 GetTendrilSrc() const { return start_; }
    WorldVec3 GetTendrilDest() const;
    void SproutTendril();

    WorldVec3 start_;
    WorldVec3 end_;
    float width_ = 1.4f;
    int seed_ = 0;
    Color currentColor_{1, 1, 1, 1};
    float textureStretch_ = 24.0f;
    std::string shaderName_;
    std::string textureName_;
    std::vector<FadeEntry> fades_;
    bool fromSky_ = false;
    bool generateTendrils_ = true;
    int numberOfBolts_ = 0;
    Color baseColor_{1, 1, 1, 1};
    int minTimeMs_ = 0;
    int maxTimeMs_ = 0;
    int lastTendrilIndex_ = -1;
    float skyHeight_ = 20.0f;
    Vec3 startPosition_;
    Vec3 relativeEnd_;
    Vec3 boxCorner1_;
    Vec3 boxCorner2_;
};

// A fixed bluish light.
class LightAnchor : public Light {
    GAME_DECLARE_CLASS()
public:
    LightAnchor();
};

// A torch light whose colour flickers with the gradient noise.
class LightTorch : public Light {
    GAME_DECLARE_CLASS()
public:
    void InitialUpdate() override;
    void UpdateSelf(int frameTimeMs) override;
    float GetPhase() const { return phase_; }

private:
    float phase_ = 0.0f;  // seconds
};

}  // namespace GAME
