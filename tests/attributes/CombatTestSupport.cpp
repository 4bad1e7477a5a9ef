/*
 * Registers the two scripted fighter classes with the engine's class macro and filters the
 * fixture's log, keeping logged order.
 */
#include "tests/attributes/CombatTestSupport.h"

namespace GAME::test {

GAME_DEFINE_CLASS(Fighter, Character)
GAME_DEFINE_CLASS(PlayerFighter, Player)

std::vector<std::string> CombatTest::CombatLines() const {
    std::vector<std::string> lines;
    for (const LogLine& line : log.Lines())
        if (line.channel == "Combat") lines.push_back(line.text);
    return lines;
}

}  // namespace GAME::test
