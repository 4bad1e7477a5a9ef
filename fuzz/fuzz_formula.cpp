// Designer formulas from records, both the number and the true/false kind,
// against an owner with a fixed set of variables. A formula that parses
// evaluates the same way every time; one that does not evaluates to 0 (false);
// spaces never change a formula; a new parse replaces the old one whole.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "Engine/Engine.h"
#include "Game/core/DesignerEquation.h"
#include "fuzz/FuzzSupport.h"

using namespace GAME;

namespace {

struct Variable {
    const char* name;
    float value;
};
// Names from the records, and a few that stress the arithmetic.
constexpr Variable kVariables[] = {
    {"level", 3},           {"monsterLevel", 12.5f}, {"averagePlayerLevel", 0.25f}, {"numberOfPlayers", 4},
    {"gameDifficultyDV", 2}, {"x", -7},              {"zero", 0},                   {"huge", 3.0e38f},
};

template <class T>
class Owner : public EquationInterface<T> {
public:
    bool GetDesignerVariable(const char* name, T& value) override {
        for (const Variable& v : kVariables) {
            if (std::strcmp(name, v.name) != 0) continue;
            if constexpr (std::is_same_v<T, bool>) value = v.value != 0;
            else value = v.value;
            return true;
        }
        return false;
    }
};

bool SameResult(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b) || (a != a && b != b); }
bool SameResult(bool a, bool b) { return a == b; }

template <class Equation, class T>
void Check(const std::string& text) {
    Owner<T> owner;
    Equation formula;
    const bool parsed = formula.ParseEquation(text.c_str(), &owner);
    FUZZ_CHECK(parsed == formula.IsParsed());
    const T value = formula();
    if (!parsed) FUZZ_CHECK(SameResult(value, T{}));
    FUZZ_CHECK(SameResult(formula(), value));

    // Spaces (character 32) are taken out before parsing.
    std::string spaced;
    for (char c : text) spaced += {' ', c};
    Equation same;
    FUZZ_CHECK(same.ParseEquation(spaced.c_str(), &owner) == parsed);
    FUZZ_CHECK(SameResult(same(), value));

    // Parsing again drops the old formula whole.
    (void)same.ParseEquation("((level*2)+1)", &owner);
    FUZZ_CHECK(same.ParseEquation(text.c_str(), &owner) == parsed);
    FUZZ_CHECK(SameResult(same(), value));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gEngine->ClearLog();
    // A record value is a C string: it ends at the first zero byte.
    const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    Check<DesignerEquation_Algebra, float>(text);
    Check<DesignerEquation_Boolean, bool>(text);
    return 0;
}
