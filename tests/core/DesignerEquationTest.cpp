/*
 * Parses formulas for numbers and for true/false values and checks their results. A formula is
 * parsed once against an owner and then evaluated by calling the object; each evaluation fetches
 * the variables from the owner again, by name, from a bound address or through a bound slot. The
 * owners defined here record what they are asked, so the tests pin the order of evaluation as well
 * as the value. Other tests cover malformed text, the nesting limit, interned names and the index
 * that maps names to slots.
 */
#include "Game/core/DesignerEquation.h"

#include <cmath>
#include <map>

#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

// An owner that knows a few names and remembers what it was asked, in order.
template <class T>
class Owner : public EquationInterface<T> {
public:
    std::map<std::string, T> values;
    std::vector<std::string> asked;

    // The name is noted before the lookup, so unknown names show up in asked as well.
    bool GetDesignerVariable(const char* name, T& value) override {
        asked.push_back(name);
        auto it = values.find(name);
        if (it == values.end()) {
            value = T(1);  // whatever an owner leaves behind must not leak into the result
            return false;
        }
        value = it->second;
        return true;
    }
};

class DesignerEquationTest : public EngineTest {
protected:
    Owner<float> numbers;
    Owner<bool> flags;
    void SetUp() override {
        EngineTest::SetUp();
        // Only numbers gets values here; the names of flags stay unknown until a test fills them
        // in.
        numbers.values = {{"a", 2}, {"b", 3}, {"c", 4}, {"level", 100}};
    }
};

// A level is one operand, one operator and one more operand, with no precedence between operators;
// a longer formula needs brackets. "a*b+c" therefore stops after 2*3 and gives 6. In "(a*b+c)" the
// inner level stops at the same place, but the outer level picks up the '+' and gives 6+4 = 10.
TEST_F(DesignerEquationTest, NumberFormulasFollowTheRecordGrammar) {
    struct Case {
        const char* text;
        float value;
        const char* why;
    };
    // Two operands in a row are no error, the later one counts. In "level2*3" the name ends at the
    // digit and 2 takes its place, giving 2*3 = 6; in "a(b*c)*2" the bracket replaces a, giving
    // 12*2 = 24; in "(a*b)c*2" it is c that remains, giving 4*2 = 8.
    const Case cases[] = {
        {"(a*b)+c", 10, "brackets combine operators"},
        {"a*(b+c)", 14, "a bracket on the right"},
        {"a*b+c", 6, "one operator per level: the rest is never read"},
        {"(a*b+c)", 10, "a level that stops early leaves its operator to the outer level"},
        {"2^3", 8, "power"},
        {"a-b", -1, "subtraction"},
        {"b-a", 1, "subtraction the other way"},
        {"c/a", 2, "division"},
        {"5*1", 5, "constants need an operator too"},
        {"(0-2)*a", -4, "a negative number is written as a difference"},
        {"level2*3", 6, "a later operand replaces an earlier one"},
        {"a(b*c)*2", 24, "so does a bracket after an operand"},
        {"(a*b)c*2", 8, "and an operand after a bracket"},
        {" a * b ", 6, "spaces are removed"},
        {"[a*b)*1", 6, "either closing bracket closes either opening one"},
        {"a*b)", 6, "a surplus closing bracket ends the parse"},
        {"a*b)c", 6, "what follows it is never read"},
        {"1.5.2*2", 3, "a number stops at its second point"},
        {"a_b*2", 0, "underscores belong to names (unknown here)"},
        {"12/(a+b)", 2.4f, "a constant divided by a bracket, not the bracket by the constant"},
        {"10-(a*b)", 4, "a constant less a bracket"},
        {"2^(a+1)", 8, "a constant raised to a bracket"},
        {"(a+1)^2", 9, "a bracket raised to a constant"},
        {"(c-a)-b", -1, "brackets say how differences group: (4-2)-3"},
        {"c-(a-b)", 5, "4-(2-3)"},
        {"(c/a)/a", 1, "(4/2)/2"},
        {"c/(a/a)", 4, "4/(2/2)"},
        {"(a^b)^a", 64, "(2^3)^2"},
        {"a^(b^a)", 512, "2^(3^2)"},
        {"100/(100+level)", 0.5f, "the shape of a record's falling curve"},
    };
    for (const Case& c : cases) {
        DesignerEquation_Algebra eq;
        ASSERT_TRUE(eq.ParseEquation(c.text, &numbers)) << c.why;
        EXPECT_FLOAT_EQ(eq(), c.value) << c.text << ": " << c.why;
    }
    DesignerEquation_Algebra eq;
    // Division by zero is no parse failure; the evaluation follows float arithmetic to infinity.
    ASSERT_TRUE(eq.ParseEquation("1/0", &numbers));
    EXPECT_TRUE(std::isinf(eq()) && eq() > 0);
}

// A failed parse must still leave an object that can be called: it reports itself as not parsed
// and evaluates to 0, so an owner with a bad formula gets a defined number.
TEST_F(DesignerEquationTest, MalformedNumberFormulasFailAndEvaluateToZero) {
    struct Case {
        const char* text;
        const char* why;
    };
    const Case cases[] = {
        {"5", "a level without operator"},
        {"level", "a single name"},
        {"(a*b)", "the outer level has no operator"},
        {"-2*a", "a formula starting with an operator"},
        {"a*", "text ends after an operator"},
        {"a*\tb", "a tab is no space"},
        {"a*b#", "the right part holds a foreign character"},
        {"", "empty"},
        {"   ", "only spaces"},
        {"a*()", "an empty bracket is no operand"},
        {")", "nothing but a closing bracket"},
        {"(a*", "a nested level that fails"},
        {"2^(a)", "a bracket holding one operand is a level without operator"},
        {"a<b", "no comparisons in number formulas"},
        {"min(a,b)", "nor functions"},
    };
    for (const Case& c : cases) {
        // A new object for each case, so that the zero cannot come from the state an earlier case
        // left behind.
        DesignerEquation_Algebra eq;
        EXPECT_FALSE(eq.ParseEquation(c.text, &numbers)) << c.text << ": " << c.why;
        EXPECT_FALSE(eq.IsParsed());
        EXPECT_EQ(eq(), 0.0f) << c.why;
    }
    // A failed parse also drops the tree of an earlier successful one.
    DesignerEquation_Algebra eq;
    ASSERT_TRUE(eq.ParseEquation("a*b", &numbers));
    EXPECT_FALSE(eq.ParseEquation("a*", &numbers));
    EXPECT_EQ(eq(), 0.0f);
    EXPECT_TRUE(log.Lines().empty());  // the parser logs nothing; owners do
}

// Unlike a number formula, a true/false formula may be a single operand, so "a", "!a" and "1"
// parse. A bracket still open at the end of the text is accepted, as in "(a&b", and a surplus
// closing one ends the parse, as in "a)".
TEST_F(DesignerEquationTest, TrueFalseFormulas) {
    struct Case {
        const char* text;
        bool a, b;
        bool value;
    };
    const Case cases[] = {
        {"a&!b", true, false, true},  {"a&!b", true, true, false},  {"a&!b", false, false, false},
        {"!(a|b)", false, false, true}, {"!(a|b)", true, false, false}, {"!(a|b)", false, true, false},
        {"a", true, false, true},     {"!a", true, false, false},   {"10", false, false, true},
        {"0", true, true, false},     {"1", false, false, true},    {"(a&b", true, true, true},
        {"(a&b", true, false, false}, {"(a&b)|!a", false, false, true}, {"a)", true, false, true},
    };
    for (const Case& c : cases) {
        flags.values = {{"a", c.a}, {"b", c.b}};
        DesignerEquation_Boolean eq;
        ASSERT_TRUE(eq.ParseEquation(c.text, &flags)) << c.text;
        EXPECT_EQ(eq(), c.value) << c.text << " with a=" << c.a << " b=" << c.b;
    }
    // 2 is no true/false constant, '+' is no operator here, and '&' needs an operand on each side.
    for (const char* bad : {"2", "a&", "&a", "a+b", "()"}) {
        DesignerEquation_Boolean eq;
        EXPECT_FALSE(eq.ParseEquation(bad, &flags)) << bad;
        EXPECT_FALSE(eq());
    }
}

TEST_F(DesignerEquationTest, AndOrStopAtTheLeftOperand) {
    DesignerEquation_Boolean both, either;
    ASSERT_TRUE(both.ParseEquation("a&b", &flags));
    ASSERT_TRUE(either.ParseEquation("a|b", &flags));
    flags.values = {{"a", false}, {"b", true}};
    EXPECT_FALSE(both());
    // Holds just the one name from the evaluation, so parsing the two formulas asked the owner
    // nothing, and a false left side settled the '&' without b.
    EXPECT_EQ(flags.asked, (std::vector<std::string>{"a"}));
    flags.values["a"] = true;
    flags.asked.clear();
    EXPECT_TRUE(either());
    EXPECT_EQ(flags.asked, (std::vector<std::string>{"a"}));
}

// '+', '*' and '^' ask for their right operand first, '-' and '/' for the left one. The rule holds
// at each level: "(a-b)*c" asks for c, then enters the bracket and asks for a and b. An owner
// whose answers have side effects or log entries depends on this order.
TEST_F(DesignerEquationTest, VariablesAreAskedOnEveryEvaluationInOperandOrder) {
    struct Case {
        const char* text;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"a+b", {"b", "a"}}, {"a*b", {"b", "a"}}, {"a^b", {"b", "a"}},
        {"a-b", {"a", "b"}}, {"a/b", {"a", "b"}}, {"(a-b)*c", {"c", "a", "b"}},
    };
    for (const Case& c : cases) {
        DesignerEquation_Algebra eq;
        ASSERT_TRUE(eq.ParseEquation(c.text, &numbers));
        // The owner is shared by the cases, so the names from the evaluation before must go.
        numbers.asked.clear();
        eq();
        EXPECT_EQ(numbers.asked, c.order) << c.text;
    }
    DesignerEquation_Algebra eq;
    ASSERT_TRUE(eq.ParseEquation("level*2", &numbers));
    EXPECT_EQ(eq(), 200.0f);
    numbers.values["level"] = 7;  // owners set working values, then evaluate
    EXPECT_EQ(eq(), 14.0f);
}

TEST_F(DesignerEquationTest, AnUnknownVariableIsLoggedOnEachEvaluationAndCountsAsZero) {
    DesignerEquation_Algebra eq;
    ASSERT_TRUE(eq.ParseEquation("x+y", &numbers));
    EXPECT_EQ(eq(), 0.0f);  // the owner left 1 in the output
    // y comes first because '+' asks for its right operand first.
    EXPECT_EQ(log.Texts(1), (std::vector<std::string>{"Designer variable 'y' not found in parent",
                                                      "Designer variable 'x' not found in parent"}));
    log.Clear();
    eq();
    // Both messages come again, so an unknown name is not remembered as already reported.
    EXPECT_EQ(log.Texts(1).size(), 2u);

    DesignerEquation_Boolean flag;
    ASSERT_TRUE(flag.ParseEquation("!x", &flags));
    EXPECT_TRUE(flag());  // unknown is false, negated
}

TEST_F(DesignerEquationTest, FormulasPassInternedNames) {
    const char* level = InternDesignerName("level");
    EXPECT_EQ(level, InternDesignerName(std::string("level")));
    std::string mine = "level";
    // Text at another address yields the interned pointer, while the interned pointer itself
    // yields null. A caller can thus tell whether it needs to look again under a different
    // address.
    EXPECT_EQ(ReinternDesignerName(mine.c_str()), level);
    EXPECT_EQ(ReinternDesignerName(level), nullptr);  // already the interned copy

    // Compares addresses instead of text, so it answers only if the formula hands over the
    // interned pointer itself. With any other copy of "level" both operands would count as 0 and
    // the result would not be 3*3 = 9.
    struct ByAddress : EquationInterface<float> {
        const char* key = InternDesignerName("level");
        bool GetDesignerVariable(const char* name, float& value) override {
            if (name == key) return value = 3, true;
            return false;
        }
    } owner;
    DesignerEquation_Algebra eq;
    ASSERT_TRUE(eq.ParseEquation("level*level", &owner));
    EXPECT_EQ(eq(), 9.0f);
}

TEST_F(DesignerEquationTest, PowerIsTheDoublePowerNarrowedToFloat) {
    // A float power rounds these differently (377149.531 and 102298.641).
    struct Case {
        const char* text;
        float value;
    };
    // Compared exactly further down: the float power named above is the neighbouring float in both
    // cases, which the tolerance of EXPECT_FLOAT_EQ would let through.
    const Case cases[] = {{"(0-8.5)^6", 377149.5f}, {"53.4^2.9", 102298.633f}, {"a^(0-1)", 0.5f}, {"0^0", 1.0f}};
    for (const Case& c : cases) {
        DesignerEquation_Algebra eq;
        ASSERT_TRUE(eq.ParseEquation(c.text, &numbers)) << c.text;
        EXPECT_EQ(eq(), c.value) << c.text;
    }
    // The same with the operands read from the owner at evaluation.
    numbers.values = {{"x", 53.4f}, {"y", 2.9f}};
    DesignerEquation_Algebra eq;
    ASSERT_TRUE(eq.ParseEquation("x^y", &numbers));
    EXPECT_EQ(eq(), 102298.633f);
}

TEST_F(DesignerEquationTest, BracketsNestAtMost256Deep) {
    // "((a*2)*1)*1" is nested 2 deep.
    auto nested = [](int depth) {
        // Each round closes one bracket and multiplies by 1, which supplies the operator every
        // level needs and keeps the value at a*2 = 4 for any depth.
        std::string text = std::string(depth, '(') + "a*2";
        for (int i = 0; i < depth; ++i) text += ")*1";
        return text;
    };
    // 256 is the last depth accepted and 257, below, the first refused.
    for (int depth : {200, 256}) {
        DesignerEquation_Algebra eq;
        ASSERT_TRUE(eq.ParseEquation(nested(depth).c_str(), &numbers)) << depth;
        EXPECT_EQ(eq(), 4.0f);
    }
    for (int depth : {257, 300, 40000}) {
        DesignerEquation_Algebra eq;
        EXPECT_FALSE(eq.ParseEquation(nested(depth).c_str(), &numbers)) << depth;
        EXPECT_EQ(eq(), 0.0f);
    }
    DesignerEquation_Boolean flag;
    EXPECT_FALSE(flag.ParseEquation((std::string(300, '!') + std::string(300, '(') + "a").c_str(), &flags));
    // The end of the text closes the 200 open brackets, so this one parses, while the 300 above
    // are over the limit for true/false formulas too.
    EXPECT_TRUE(flag.ParseEquation((std::string(200, '(') + "!a").c_str(), &flags));
    EXPECT_TRUE(flag());  // a unknown: false, negated
}

// An owner that binds its names when a formula parses: some to the place
// that holds the value, others to a slot it answers at each evaluation.
class BindingOwner : public EquationInterface<float> {
public:
    float placed[2] = {2, 3};  // "p", "q"
    std::map<int, float> slots = {{0, 4}, {1, 5}};  // "s", "t"; a missing slot is unknown
    std::vector<int> asked;
    int byName = 0;
    // Counts the requests by name and answers none, so a value can only come from a place or a
    // slot.
    bool GetDesignerVariable(const char*, float&) override { return ++byName, false; }
    DesignerVariableBinding<float> BindDesignerVariable(const char* name) override {
        std::string n = name;
        // The comparison serves as the index, 0 for p and 1 for q. A binding with an address
        // carries -1 as its slot.
        if (n == "p" || n == "q") return {&placed[n == "q"], -1};
        // u is bound to slot 2, which slots does not hold, so binding succeeds and the evaluation
        // finds no value.
        if (n == "s" || n == "t" || n == "u") return {nullptr, n == "s" ? 0 : n == "t" ? 1 : 2};
        // An empty binding leaves the name to be asked through GetDesignerVariable at evaluation.
        return {};
    }
    bool GetBoundDesignerVariable(int slot, float& value) override {
        asked.push_back(slot);
        auto it = slots.find(slot);
        if (it == slots.end()) return false;
        value = it->second;
        return true;
    }
};

TEST_F(DesignerEquationTest, BoundVariablesAreReadLiveWithoutNames) {
    BindingOwner owner;
    struct Case {
        const char* text;
        float value;
        std::vector<int> asked;
        const char* why;
    };
    // Places are read directly and leave no trace in asked; only slots do, s as 0 and t as 1.
    // "(s*p)^(t-q)" is (4*2)^(5-3) = 64, and since '^' takes its right side first, the slots are
    // asked as 1, then 0.
    const Case cases[] = {
        {"p*q", 6, {}, "two places"},
        {"(p+1)*(2-q)", -3, {}, "places and constants on both sides"},
        {"s+t", 9, {1, 0}, "'+' asks for the right operand first"},
        {"s-t", -1, {0, 1}, "'-' asks for the left one first"},
        {"(s*p)^(t-q)", 64, {1, 0}, "'^' evaluates its right side first"},
        {"(s/2)+(t/2)", 4.5f, {1, 0}, "whole sides keep their order"},
    };
    for (const Case& c : cases) {
        DesignerEquation_Algebra eq;
        ASSERT_TRUE(eq.ParseEquation(c.text, &owner)) << c.text;
        owner.asked.clear();
        EXPECT_EQ(eq(), c.value) << c.text << ": " << c.why;
        EXPECT_EQ(owner.asked, c.asked) << c.text << ": " << c.why;
    }
    EXPECT_EQ(owner.byName, 0) << "a bound name is never asked by name";

    DesignerEquation_Algebra eq;
    ASSERT_TRUE(eq.ParseEquation("(p*s)+q", &owner));
    owner.placed[0] = 10;
    owner.slots[0] = 7;
    // (10*7)+3, without parsing again.
    EXPECT_EQ(eq(), 73.0f) << "places and slots are read at each evaluation";

    // A slot the owner cannot answer and a name it did not bind are unknown.
    ASSERT_TRUE(eq.ParseEquation("u+x", &owner));
    EXPECT_EQ(eq(), 0.0f);
    EXPECT_EQ(log.Texts(1), (std::vector<std::string>{"Designer variable 'x' not found in parent",
                                                      "Designer variable 'u' not found in parent"}));
    // Only x was asked by name; u failed through its slot and is not tried by name afterwards.
    EXPECT_EQ(owner.byName, 1);
}

// An owner that reads its variables every way a formula may: "a" and "b" by
// name, "p" and "q" from places it binds, "s" and "t" from slots it answers.
// It remembers the order in which names and slots were asked.
template <class T>
class EveryRoadOwner : public EquationInterface<T> {
public:
    std::map<std::string, T> named;
    T placed[2] = {};  // "p", "q"
    T slotted[2] = {};  // "s", "t"
    std::string asked;

    bool GetDesignerVariable(const char* name, T& value) override {
        auto it = named.find(name);
        // Returns before the name is recorded, so asked holds answered requests only.
        if (it == named.end()) return false;
        asked += name;
        value = it->second;
        return true;
    }
    DesignerVariableBinding<T> BindDesignerVariable(const char* name) override {
        const std::string n = name;
        if (n == "p" || n == "q") return {&placed[n == "q"], -1};
        // The comparison gives the slot number: 0 for s, 1 for t.
        if (n == "s" || n == "t") return {nullptr, n == "t"};
        return {};
    }
    bool GetBoundDesignerVariable(int slot, T& value) override {
        asked += slot ? "t" : "s";
        value = slotted[slot];
        return true;
    }
};

// Every operator, with each kind of operand on each side: a constant, a
// variable asked by name, a bound place, a bound slot, a bracket and a nested
// bracket. The expected value and the order in which the owner is asked are
// worked out here from the operands' own values, not by the module; the
// operands on the left and on the right all differ, so an evaluator that
// swaps them anywhere gives another value or another order.
TEST_F(DesignerEquationTest, EveryOperatorTakesItsOperandsInOrderWhateverTheyAre) {
    EveryRoadOwner<float> owner;
    owner.named = {{"a", 2}, {"b", 3}};
    owner.placed[0] = 6;     // p
    owner.placed[1] = 0.25f;  // q
    owner.slotted[0] = 4;     // s
    owner.slotted[1] = 1.5f;  // t
    struct Operand {
        const char* text;
        float value;
        const char* asks;  // in the order the owner is asked
    };
    // The value and the order are worked out by hand. "((a*b)-q)" is 2*3-0.25 = 5.75 and asks
    // "ba", since '*' takes b first and the place q leaves no trace.
    const Operand lefts[] = {
        {"12", 12, ""},           {"a", 2, "a"},   {"p", 6, ""}, {"s", 4, "s"},
        {"(s/q)", 16, "s"},       {"((a*b)-q)", 5.75f, "ba"},
    };
    // "(2-(t*q))" is 2-1.5*0.25 = 1.625 and asks for t alone.
    const Operand rights[] = {
        {"0.5", 0.5f, ""},        {"b", 3, "b"},   {"q", 0.25f, ""}, {"t", 1.5f, "t"},
        {"(a+b)", 5, "ba"},       {"(2-(t*q))", 1.625f, "t"},
    };
    struct Operator {
        char symbol;
        bool rightFirst;  // '+', '*' and '^' ask for their right operand first
        float (*apply)(float, float);
    };
    const Operator operators[] = {
        {'+', true, [](float l, float r) { return l + r; }},
        {'-', false, [](float l, float r) { return l - r; }},
        {'*', true, [](float l, float r) { return l * r; }},
        {'/', false, [](float l, float r) { return l / r; }},
        {'^', true, [](float l, float r) { return float(std::pow(double(l), double(r))); }},
    };
    for (const Operator& op : operators)
        for (const Operand& l : lefts)
            for (const Operand& r : rights) {
                // The operands are joined without brackets of their own, so each formula has
                // exactly one operator at the outer level, with the operands in the table as its
                // two sides.
                const std::string text = std::string(l.text) + op.symbol + r.text;
                DesignerEquation_Algebra eq;
                ASSERT_TRUE(eq.ParseEquation(text.c_str(), &owner)) << text;
                owner.asked.clear();
                EXPECT_FLOAT_EQ(eq(), op.apply(l.value, r.value)) << text;
                // For "(s/q)-b" the owner is asked "sb", for "(s/q)+b" it is "bs". The order
                // inside an operand does not change, only which side goes first.
                EXPECT_EQ(owner.asked, op.rightFirst ? std::string(r.asks) + l.asks : std::string(l.asks) + r.asks)
                    << text;
            }
    EXPECT_TRUE(log.Lines().empty());
}

// The same for true/false formulas: '&' and '|' with constants, names,
// places, slots, negations and brackets on each side, against every value of
// the four variables. The right operand is asked only when the left one does
// not decide.
TEST_F(DesignerEquationTest, AndAndOrTakeEveryKindOfOperandOnEitherSide) {
    EveryRoadOwner<bool> owner;
    struct Values {
        bool a, b, p, s;
        std::string asked;
        // Stands in for the owner while the expected result is computed: it notes the name and
        // passes the value through.
        bool Ask(bool value, const char* name) { return asked += name, value; }
    };
    struct Operand {
        const char* text;
        bool (*value)(Values&);
    };
    // Each function repeats its formula with C++ operators, whose own short circuit yields the
    // names that may be asked. For "((s&!a)|b)" with s true and a false that is "sa", and b is
    // never reached.
    const Operand operands[] = {
        {"0", [](Values&) { return false; }},
        {"1", [](Values&) { return true; }},
        {"a", [](Values& v) { return v.Ask(v.a, "a"); }},
        {"!b", [](Values& v) { return !v.Ask(v.b, "b"); }},
        {"p", [](Values& v) { return v.p; }},
        {"!s", [](Values& v) { return !v.Ask(v.s, "s"); }},
        {"(a|s)", [](Values& v) { return v.Ask(v.a, "a") || v.Ask(v.s, "s"); }},
        {"!(b&p)", [](Values& v) { return !(v.Ask(v.b, "b") && v.p); }},
        {"((s&!a)|b)", [](Values& v) { return (v.Ask(v.s, "s") && !v.Ask(v.a, "a")) || v.Ask(v.b, "b"); }},
    };
    for (char op : {'&', '|'})
        for (const Operand& l : operands)
            for (const Operand& r : operands) {
                const std::string text = std::string(l.text) + op + r.text;
                DesignerEquation_Boolean eq;
                ASSERT_TRUE(eq.ParseEquation(text.c_str(), &owner)) << text;
                // One parsed formula serves all 16 combinations, so a value kept from an earlier
                // evaluation would show up as a wrong result.
                for (int bits = 0; bits < 16; ++bits) {
                    // One bit for each variable: bits = 5 sets a and p and leaves b and s false.
                    Values v{bool(bits & 1), bool(bits & 2), bool(bits & 4), bool(bits & 8), ""};
                    owner.named = {{"a", v.a}, {"b", v.b}};
                    owner.placed[0] = v.p;
                    owner.slotted[0] = v.s;
                    owner.asked.clear();
                    const bool left = l.value(v);
                    // r.value runs only when the left side does not decide, and only then adds its
                    // names to v.asked. This must come before the comparison of the two records
                    // below.
                    const bool expected = op == '&' ? left && r.value(v) : left || r.value(v);
                    EXPECT_EQ(eq(), expected) << text << " with a=" << v.a << " b=" << v.b << " p=" << v.p
                                              << " s=" << v.s;
                    EXPECT_EQ(owner.asked, v.asked) << text << " with a=" << v.a << " b=" << v.b << " p=" << v.p
                                                    << " s=" << v.s;
                }
            }
    EXPECT_TRUE(log.Lines().empty());
}

TEST(DesignerVariableIndex, FindsSlotsByInternedNameAndByText) {
    DesignerVariableIndex index;
    std::vector<std::string> names;
    // Gives "vara0", "varb1" and so on; the letter starts over at "vara26", but the number keeps
    // the names distinct.
    for (int i = 0; i < 40; ++i) names.push_back("var" + std::string(1, char('a' + i % 26)) + std::to_string(i));
    for (int i = 0; i < 40; ++i) EXPECT_EQ(index.Add(names[i]), i);  // grows past its first table
    EXPECT_EQ(index.Add(names[3]), 3);                                // no second slot
    EXPECT_EQ(index.Size(), 40);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(index.Find(InternDesignerName(names[i])), i);
        // This text lies at another address than the interned copy, so an index that compared
        // pointers alone would miss it.
        EXPECT_EQ(index.Find(names[i].c_str()), i);  // a caller's own text
    }
    EXPECT_EQ(index.Find("notAVariable"), -1);
    // Being interned is not enough; a name that was never added to this index has no slot.
    EXPECT_EQ(index.Find(InternDesignerName("internedElsewhere")), -1);
}

}  // namespace
}  // namespace GAME::test
