/*
 * Defines the three recording kinds for the class system and turns an event that an EventLog hears
 * into one line of text, so tests can compare events as strings.
 */
#include "tests/world/FixedItemFixture.h"

namespace GAME::test {

GAME_DEFINE_CLASS(StateRecordingItem, FixedItem)
GAME_DEFINE_CLASS(RecordingMonster, Monster)
GAME_DEFINE_CLASS(VoicePlayer, Player)

void EventLog::HandleEvent(const GameEvent* event) {
    // The first matching kind decides the text; an event of another kind is kept as "other".
    if (auto* use = dynamic_cast<const GameEvent_FixedItemUse*>(event))
        events.push_back("use: " + std::string(use->objectName) + " " + std::to_string(use->userId) + " " +
                         std::to_string(use->fixedItemId));
    else if (auto* spawn = dynamic_cast<const GameEvent_FixedItemSpawn*>(event))
        events.push_back("spawn: " + std::string(spawn->objectName) + " " + std::to_string(spawn->objectId));
    else if (auto* menu = dynamic_cast<const GameEvent_ActivateTeleportMenu*>(event))
        events.push_back("menu: " + std::to_string(menu->objectId));
    else
        events.push_back("other");
}

}  // namespace GAME::test
