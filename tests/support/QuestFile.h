#pragma once
// A quest written as the world's one quest file and loaded, for tests that
// need a quest action the active machine's repository holds.
#include <functional>
#include <string>

namespace GAME {
class Trigger;
}

namespace GAME::test {

// One step, one trigger, which fill gives its conditions and actions; the
// file is written under the path and loaded by the active machine.
void LoadQuestOfOneTrigger(const std::string& path, const std::function<void(Trigger&)>& fill);
// The same, its trigger waiting on a kill of a creature no world holds: its
// actions run only when the test fires them, on whichever machine it asks.
void LoadQuestThatWaits(const std::string& path, const std::function<void(Trigger&)>& fill);

}  // namespace GAME::test
