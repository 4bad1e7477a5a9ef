#pragma once
// Designer formulas from records: parsed once into a tree of nodes, then
// evaluated as often as the owner likes, asking the owner for every named
// variable by name on every evaluation.
//
// The grammar is the one stored records are written in, quirks included:
// one binary operator per bracket level and no precedence ("a*b+c" is a*b),
// a later operand replaces an earlier one ("level2" is 2), either kind of
// closing bracket closes either kind of opening one, a number never carries
// a sign, and a number formula needs an operator at every level.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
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

// The owner of formulas: answers a variable by name.
template <class T>
class EquationInterface {
public:
    virtual ~EquationInterface() = default;
    // True when the owner knows the name and has set the value.
    virtual bool GetDesignerVariable(const char* name, T& value) = 0;
};
using EquationInterface_Algebra = EquationInterface<float>;
using EquationInterface_Boolean = EquationInterface<bool>;

template <class T>
class EqUnaryOperator {
public:
    virtual ~EqUnaryOperator() = default;
    virtual T Apply(T value) const = 0;
};

// A node of a formula tree, with the unary operator applied to its value.
template <class T>
class EqNode {
public:
    virtual ~EqNode() = default;
    virtual T Evaluate() const = 0;
    void SetUnaryOperator(std::unique_ptr<EqUnaryOperator<T>> op) { unary_ = std::move(op); }
    const EqUnaryOperator<T>* GetUnaryOperator() const { return unary_.get(); }

protected:
    // Number formulas have no unary operator (none is ever spawned for them).
    T Finish(T value) const {
        if constexpr (std::is_same_v<T, float>) return value;
        else return unary_ ? unary_->Apply(value) : value;
    }

private:
    std::unique_ptr<EqUnaryOperator<T>> unary_;
};

// A binary operator; each symbol is a subclass differing only in Evaluate.
template <class T>
class EqOperator : public EqNode<T> {
public:
    void SetRight(std::unique_ptr<EqNode<T>> node) { right_ = std::move(node); }
    void SetLeft(std::unique_ptr<EqNode<T>> node) { left_ = std::move(node); }

protected:
    std::unique_ptr<EqNode<T>> right_;
    std::unique_ptr<EqNode<T>> left_;
};

template <class T>
class EqConstant : public EqNode<T> {
public:
    explicit EqConstant(T value) : value_(value) {}
    T Evaluate() const override { return this->Finish(value_); }
    T GetValue() const { return value_; }

private:
    T value_;
};

// Asks the owner on every evaluation; an unknown name is logged and counts as 0.
template <class T>
class EqVariable : public EqNode<T> {
public:
    EqVariable(EquationInterface<T>* owner, const char* internedName) : owner_(owner), name_(internedName) {}
    T Evaluate() const override;
    const char* GetName() const { return name_; }

private:
    EquationInterface<T>* owner_;
    const char* name_;
};

template <class T>
class DesignerEquation {
public:
    DesignerEquation() = default;
    virtual ~DesignerEquation() = default;
    // The tree is owned; a copy would have to rebuild it, so none is offered.
    DesignerEquation(const DesignerEquation&) = delete;
    DesignerEquation& operator=(const DesignerEquation&) = delete;

    // Drops the old tree, removes the spaces (character 32 only) and builds a
    // new one; the owner is asked for every variable on evaluation. Nothing is
    // logged here: the owner logs its own message naming its record key.
    bool ParseEquation(const char* text, EquationInterface<T>* source);
    // The formula's value; 0 (false) when no parse has succeeded.
    T operator()() const { return root_ ? root_->Evaluate() : T{}; }
    bool IsParsed() const { return root_ != nullptr; }

protected:
    virtual bool IsOpenParenthetical(char c) const = 0;
    virtual bool IsClosedParenthetical(char c) const = 0;
    virtual bool IsOperator(char c) const = 0;
    virtual bool IsUnaryOperator(char c) const = 0;
    virtual bool IsNumeric(char c) const = 0;
    virtual bool IsAlphaCharacter(char c) const = 0;
    virtual std::unique_ptr<EqOperator<T>> SpawnOperator(char c) const = 0;
    virtual std::unique_ptr<EqUnaryOperator<T>> SpawnUnaryOperator(char c) const = 0;
    virtual std::unique_ptr<EqConstant<T>> SpawnConstant(float value) const = 0;

    // One bracket level: a left part, at most one operator, a right part.
    bool BuildEquationTree(const char*& cursor, std::unique_ptr<EqOperator<T>>& root,
                           EquationInterface<T>* owner);
    float TokenizeReal(const char*& cursor) const;
    void TokenizeString(const char*& cursor, std::string& name) const;

private:
    // Where a part of a level stopped: at an operator or the end of the text
    // (neither read), after a closing bracket, or on a fault.
    enum class PartEnd { Operator, Closed, Failed };
    // Reads the left or right part of a level into node (nested levels too),
    // and a unary operator met on the way into pending.
    PartEnd ReadPart(const char*& cursor, std::unique_ptr<EqNode<T>>& node,
                     std::unique_ptr<EqUnaryOperator<T>>& pending, EquationInterface<T>* owner);
    // Reads one operand at the cursor (number or name) into node; false when
    // the character starts none.
    bool ReadOperand(const char*& cursor, std::unique_ptr<EqNode<T>>& node, EquationInterface<T>* owner);

    std::unique_ptr<EqOperator<T>> root_;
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
    std::unique_ptr<EqOperator<float>> SpawnOperator(char c) const override;
    std::unique_ptr<EqUnaryOperator<float>> SpawnUnaryOperator(char) const override { return nullptr; }
    std::unique_ptr<EqConstant<float>> SpawnConstant(float value) const override;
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
    std::unique_ptr<EqOperator<bool>> SpawnOperator(char c) const override;
    std::unique_ptr<EqUnaryOperator<bool>> SpawnUnaryOperator(char c) const override;
    std::unique_ptr<EqConstant<bool>> SpawnConstant(float value) const override;
};

}  // namespace GAME
