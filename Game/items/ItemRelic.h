#pragma once
// A relic (or charm) collected in shards and set into a piece of equipment,
// which then adds the relic's attributes to its wearer.
#include <vector>

#include "Game/items/Item.h"

namespace GAME {

class ItemRelic : public Item {
    GAME_DECLARE_CLASS()
public:
    // Relics are always of the relic classification.
    ItemRelic() { classification_ = ItemClassification_Relic; }
    void Load(const LoadTable& record) override;

    // The picture drawn over the equipment that holds the relic; none yet.
    virtual const GraphicsTexture* GetRelicOverlayBitmap() { return nullptr; }
    // The relic's lines in the text of the equipment that holds it.
    virtual void GetBoundUIDisplayText(const Character* character, std::vector<GameTextLine>& lines) const;

    // The number of shards the relic holds (1 when made); kept in the
    // description's var1, which is how it is saved and sent.
    virtual void SetRelicLevel(unsigned int level);
    virtual unsigned int GetRelicLevel() const { return relicLevel_; }
    // Sets the relic into a piece of equipment that holds none; the relic
    // then holds no shards. Anything else is refused (false) for now: merging
    // shards into another relic arrives with the relics' completion bonuses.
    virtual bool UseRelicOn(Entity* target, bool playSound);

    // What the relic does to the skills of the wearer of its equipment.
    void InstallOnCharacter(Character& character);
    void RemoveFromCharacter(Character& character);

private:
    unsigned int relicLevel_ = 1;
};

}  // namespace GAME
