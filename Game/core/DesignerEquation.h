#pragma once
// Designer formulas from records: parsed once, when the owner loads its
// record, into a flat program that the owner evaluates as often as it likes.
//
// The grammar is the one stored records are written in, quirks included:
// one binary operator per bracket level and no precedence ("a*b+c" is a*b),
// a later operand replaces an earlier one ("level2" is 2), either kind of
// closing bracket closes either kind of opening one, a number never carries
// a sign, and a number formula needs an operator at every level.
//
// Variables are read from the owner at every evaluation. What can be settled
// once is settled at parse time: the owner binds each name to the place that
// holds its value or to a slot number it answers, so evaluation never looks a
// name up; an owner that binds nothing is asked by name, as before.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

// Variable names are interned: formulas pass each owner the one stable copy
// of a name, so an owner may answer by comparing addresses with names it
// interned itself. Interning happens at parse time, never while evaluating.
const char* InternDesignerName(std::string_view name);
// The interned copy of name when it differs from name itself, else null: the
// slow path for callers that pass a name of their own instead of a formula's.
const char* ReinternDesignerName(const char* name);

// For owners with many variables: the slot number of a name, found by the
// address of its interned copy in a small open-addressed table, so that an
// answer costs one multiply and one or two comparisons.
class DesignerVariableIndex {
public:
    DesignerVariableIndex();
    // Interns the name and gives it the next slot number (0, 1, ...); a name
    // added twice keeps its first slot.
    int Add(std::string_view name);
    // The slot of a formula's name (or, slower, of any equal text); -1 when unknown.
    int Find(const char* name) const {
        const Entry* table = table_.data();
        for (size_t i = Bucket(name);; i = (i + 1) & mask_) {
            if (table[i].name == name) return table[i].slot;
            if (!table[i].name) return FindByText(name);
        }
    }
    int Size() const { return count_; }

private:
    struct Entry {
        const char* name;
        int slot;
    };
    size_t Bucket(const char* name) const {
        return size_t((reinterpret_cast<uintptr_t>(name) * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    int FindByText(const char* name) const;
    void Insert(const char* name, int slot);

    std::vector<Entry> table_;
    size_t mask_ = 0;
    int shift_ = 64;
    int count_ = 0;
};

// How a formula reads one variable, settled when it is parsed.
template <class T>
struct DesignerVariableBinding {
    // The owner keeps the live value here; it is read at every evaluation.
    const T* place = nullptr;
    // Otherwise a slot the owner answers through GetBoundDesignerVariable.
    int slot = -1;
};

// The owner of formulas: answers a variable by name.
template <class T>
class EquationInterface {
public:
    virtual ~EquationInterface() = default;
    // True when the owner knows the name and has set the value.
    virtual bool GetDesignerVariable(const char* name, T& value) = 0;
    // Asked once per variable while a formula parses (name interned). An owner
    // that binds nothing is asked by name at every evaluation.
    virtual DesignerVariableBinding<T> BindDesignerVariable(const char*) { return {}; }
    // A bound slot's value; false counts as an unknown variable.
    virtual bool GetBoundDesignerVariable(int, T&) { return false; }
};
using EquationInterface_Algebra = EquationInterface<float>;
using EquationInterface_Boolean = EquationInterface<bool>;

// The operators a character may spawn (None: it spawns none).
enum class EqOperatorKind : uint8_t { None, Add, Subtract, Multiply, Divide, Power, And, Or, PassThrough, Not };

// Nested brackets a formula may hold; a deeper formula fails to parse. Records
// nest a handful of levels; the parser recurses once per level.
inline constexpr int kMaxDesignerEquationDepth = 256;

// One step of a parsed formula (see DesignerEquation.cpp).
struct DesignerInstruction {
    uint8_t op = 0;
    union {
        int32_t index = 0;  // a bound slot, or the target of a jump
        float constant;
        bool flag;
    };
    const void* place = nullptr;  // a bound place
    union {
        const void* second = nullptr;  // a second bound place
        const char* name;              // a variable asked of the owner: for the owner and the log
    };
};

template <class T>
class DesignerEquation {
public:
    DesignerEquation();
    virtual ~DesignerEquation();
    // A parsed formula holds its owner's places; a copy would have to parse
    // again, so none is offered.
    DesignerEquation(const DesignerEquation&) = delete;
    DesignerEquation& operator=(const DesignerEquation&) = delete;

    // Drops the old formula, removes the spaces (character 32 only) and parses
    // the text; the owner answers the variables. Nothing is logged here: the
    // owner logs its own message naming its record key.
    bool ParseEquation(const char* text, EquationInterface<T>* source);
    // The formula's value; 0 (false) when no parse has succeeded.
    T operator()() const { return code_.empty() ? T{} : Run(); }
    bool IsParsed() const { return !code_.empty(); }

protected:
    virtual bool IsOpenParenthetical(char c) const = 0;
    virtual bool IsClosedParenthetical(char c) const = 0;
    virtual bool IsOperator(char c) const = 0;
    virtual bool IsUnaryOperator(char c) const = 0;
    virtual bool IsNumeric(char c) const = 0;
    virtual bool IsAlphaCharacter(char c) const = 0;
    virtual EqOperatorKind SpawnOperator(char c) const = 0;
    virtual EqOperatorKind SpawnUnaryOperator(char c) const = 0;
    virtual T SpawnConstant(float value) const = 0;

    float TokenizeReal(const char*& cursor) const;
    void TokenizeString(const char*& cursor, std::string& name) const;

private:
    // The tree of one parse, before it is flattened.
    struct Tree;
    // Where a part of a level stopped: at an operator or the end of the text
    // (neither read), after a closing bracket, or on a fault.
    enum class PartEnd { Operator, Closed, Failed };

    // One bracket level: a left part, at most one operator, a right part.
    // root stays -1 for a level that closes before any operand.
    bool BuildEquationTree(const char*& cursor, int& root, Tree& tree, int depth);
    // Reads the left or right part of a level into node (nested levels too),
    // and a unary operator met on the way into pending.
    PartEnd ReadPart(const char*& cursor, int& node, EqOperatorKind& pending, Tree& tree, int depth);
    // Reads one operand at the cursor (number or name) into node; false when
    // the character starts none.
    bool ReadOperand(const char*& cursor, int& node, Tree& tree);
    T Run() const;

    std::vector<DesignerInstruction> code_;
    EquationInterface<T>* owner_ = nullptr;
};

// Number formulas: + - * / ^ over floats.
class DesignerEquation_Algebra : public DesignerEquation<float> {
protected:
    bool IsOpenParenthetical(char c) const override { return c == '(' || c == '['; }
    bool IsClosedParenthetical(char c) const override { return c == ')' || c == ']'; }
    bool IsOperator(char c) const override;
    bool IsUnaryOperator(char) const override { return false; }
    bool IsNumeric(char c) const override { return (c >= '0' && c <= '9') || c == '.'; }
    bool IsAlphaCharacter(char c) const override;
    EqOperatorKind SpawnOperator(char c) const override;
    EqOperatorKind SpawnUnaryOperator(char) const override { return EqOperatorKind::None; }
    float SpawnConstant(float value) const override { return value; }
};

// True/false formulas: & | and !, the constants 0 and 1 (any run of them).
class DesignerEquation_Boolean : public DesignerEquation<bool> {
protected:
    bool IsOpenParenthetical(char c) const override { return c == '(' || c == '['; }
    bool IsClosedParenthetical(char c) const override { return c == ')' || c == ']'; }
    bool IsOperator(char c) const override { return c == '&' || c == '|'; }
    bool IsUnaryOperator(char c) const override { return c == '!'; }
    bool IsNumeric(char c) const override { return c == '0' || c == '1'; }
    bool IsAlphaCharacter(char c) const override;
    // '1' spawns the pass-through operator that lets a level hold one operand.
    EqOperatorKind SpawnOperator(char c) const override;
    EqOperatorKind SpawnUnaryOperator(char c) const override;
    bool SpawnConstant(float value) const override { return value >= 0.00001f || value <= -0.00001f; }
};

}  // namespace GAME
