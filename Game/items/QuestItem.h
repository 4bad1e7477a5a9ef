#pragma once
// An item a quest asks the player to find or carry: its own picture, a trail
// that glows while it is simulated in the world, and a line saying it belongs
// to a quest.
#include <cstdint>
#include <string>

#include "Game/items/Item.h"

namespace GAME {

class QuestItem : public Item {
    GAME_DECLARE_CLASS()
public:
    QuestItem() = default;
    // Unloads the picture and destroys the trail effect.
    ~QuestItem() override;

    // "bitmap", and the "trailEffect", stopped and hung on the item.
    void Load(const LoadTable& record) override;
    // The trail follows the simulation: on while it runs, off once it stops.
    void UpdateSelf(int milliseconds) override;
    // Loaded on first use; null without a graphics engine.
    const GraphicsTexture* GetBitmap() override;
    // The item's lines, an empty line, then "tagQuestItem".
    void GetUIDisplayText(const Character* character, std::vector<GameTextLine>& lines) override;

    bool IsTrailEmitting() const { return trailEmitting_; }
    // The owned trail effect, by object id (0: none).
    uint32_t GetTrailEffectId() const { return trailEffectId_; }

private:
    bool trailEmitting_ = false;
    const GraphicsTexture* bitmapTexture_ = nullptr;
    std::string bitmap_;
    uint32_t trailEffectId_ = 0;
};

}  // namespace GAME
