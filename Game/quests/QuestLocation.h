#pragma once
// An invisible placed point that quests name by its record; it announces its
// id with the generic entity events.
#include "Engine/Actor.h"

namespace GAME {

class QuestLocation : public Actor {
    GAME_DECLARE_CLASS()
public:
    QuestLocation();
    ~QuestLocation() override;

    void Load(const LoadTable& table) override;
    void InitialUpdate() override;
    void UpdateSelf(int frameTimeMs) override;
    virtual void DebugRender() {}
};

}  // namespace GAME
