/*
 * Ties each recording controller class to its base through the engine's class macro, and holds the
 * parts of the call log that search it and print numbers and positions.
 */
#include "tests/support/RecordingControllers.h"

#include <cstdio>

namespace GAME::test {

GAME_DEFINE_CLASS(RecordingControllerCharacter, ControllerCharacter)
GAME_DEFINE_CLASS(RecordingControllerCombat, ControllerCombat)
GAME_DEFINE_CLASS(RecordingControllerMonster, ControllerMonster)
GAME_DEFINE_CLASS(RecordingControllerPlayer, ControllerPlayer)
GAME_DEFINE_CLASS(RecordingControllerNpc, ControllerNpc2)
GAME_DEFINE_CLASS(RecordingControllerNpcHerder, ControllerNpcHerder)
GAME_DEFINE_CLASS(RecordingControllerSpiritHost, ControllerSpiritHost)

std::vector<std::string> ControllerCallLog::Named(const std::string& name) const {
    std::vector<std::string> found;
    // The opening parenthesis is part of the compared prefix, so "Teleport" finds "Teleport(1 0
    // 2)" but not "Teleported(1 0 2)".
    for (const std::string& call : calls)
        if (call.compare(0, name.size() + 1, name + "(") == 0) found.push_back(call);
    return found;
}

// %g keeps six significant digits: 2.5 gives "2.5", 1234567 gives "1.23457e+06".
std::string ControllerCallLog::Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string ControllerCallLog::Describe(const WorldVec3& position) {
    Vec3 p = position.ToWorldSpace();
    return Number(p.x) + " " + Number(p.y) + " " + Number(p.z);
}

}  // namespace GAME::test
