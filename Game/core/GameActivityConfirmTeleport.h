#pragma once
// Asks the user a yes/no question before a teleport and, on yes, starts the
// local player's teleport to the destination.
#include <string>

#include "Engine/Region.h"
#include "Game/core/GameActivity.h"

namespace GAME {

class GameActivityConfirmTeleport : public GameActivity {
public:
    // The question's text-table tag and where a yes leads.
    void SetTeleport(const std::string& textTag, const WorldVec3& destination) {
        textTag_ = textTag;
        destination_ = destination;
    }

    const std::string& GetTextTag() const { return textTag_; }
    const WorldVec3& GetDestination() const { return destination_; }

    void Update(int ms) override;
    void Render(GraphicsCanvas& canvas) override { (void)canvas; }
    // Ends in the update in which the answer arrives.
    bool IsFinished() const override { return answered_; }
    void AddStatistics() override;

private:
    WorldVec3 destination_;
    std::string textTag_;
    bool answered_ = false;
    bool asked_ = false;
};

}  // namespace GAME
