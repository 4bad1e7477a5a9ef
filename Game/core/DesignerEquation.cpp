#include "Game/core/DesignerEquation.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string>
#include <unordered_set>

#include "Engine/Engine.h"

namespace GAME {

// ---------------------------------------------------------------- names

namespace {
struct NameTable {
    std::mutex mutex;
    // Nodes never move, so the characters of each entry keep their address.
    std::unordered_set<std::string> names;
};

NameTable& Names() {
    static NameTable table;
    return table;
}
}  // namespace

const char* InternDesignerName(std::string_view name) {
    NameTable& table = Names();
    std::lock_guard<std::mutex> lock(table.mutex);
    return table.names.emplace(name).first->c_str();
}

const char* ReinternDesignerName(const char* name) {
    if (!name) return nullptr;
    NameTable& table = Names();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto it = table.names.find(name);
    if (it == table.names.end() || it->c_str() == name) return nullptr;
    return it->c_str();
}

DesignerVariableIndex::DesignerVariableIndex() : table_(16, Entry{nullptr, -1}), mask_(15), shift_(60) {}

int DesignerVariableIndex::Add(std::string_view name) {
    const char* interned = InternDesignerName(name);
    int existing = Find(interned);
    if (existing >= 0) return existing;
    // Keep the table at most a quarter full so that probes stay short.
    if (size_t(count_ + 1) * 4 > table_.size()) {
        std::vector<Entry> old = std::move(table_);
        size_t size = old.size() * 2;
        table_.assign(size, Entry{nullptr, -1});
        mask_ = size - 1;
        --shift_;
        for (const Entry& entry : old)
            if (entry.name) Insert(entry.name, entry.slot);
    }
    Insert(interned, count_);
    return count_++;
}

int DesignerVariableIndex::FindByText(const char* name) const {
    const char* interned = ReinternDesignerName(name);
    return interned ? Find(interned) : -1;
}

void DesignerVariableIndex::Insert(const char* name, int slot) {
    size_t i = Bucket(name);
    while (table_[i].name) i = (i + 1) & mask_;
    table_[i] = Entry{name, slot};
}

// ---------------------------------------------------------------- nodes

template <class T>
T EqVariable<T>::Evaluate() const {
    T value{};
    if (!owner_ || !owner_->GetDesignerVariable(name_, value)) {
        gEngine->Log(1, "Designer variable '%s' not found in parent", name_);
        value = T{};
    }
    return this->Finish(value);
}

namespace {

// The order in which operands are evaluated shows in the order of the
// unknown-variable messages: '+', '*' and '^' take the right one first.
class EqAdd final : public EqOperator<float> {
public:
    float Evaluate() const override {
        float right = right_->Evaluate();
        return Finish(left_->Evaluate() + right);
    }
};

class EqSubtract final : public EqOperator<float> {
public:
    float Evaluate() const override {
        float left = left_->Evaluate();
        return Finish(left - right_->Evaluate());
    }
};

class EqMultiply final : public EqOperator<float> {
public:
    float Evaluate() const override {
        float right = right_->Evaluate();
        return Finish(left_->Evaluate() * right);
    }
};

// No test for zero: 1/0 is +infinity, as designers' formulas expect.
class EqDivide final : public EqOperator<float> {
public:
    float Evaluate() const override {
        float left = left_->Evaluate();
        return Finish(left / right_->Evaluate());
    }
};

class EqPower final : public EqOperator<float> {
public:
    float Evaluate() const override {
        float right = right_->Evaluate();
        return Finish(std::pow(left_->Evaluate(), right));
    }
};

class EqAnd final : public EqOperator<bool> {
public:
    bool Evaluate() const override { return Finish(left_->Evaluate() ? right_->Evaluate() : false); }
};

class EqOr final : public EqOperator<bool> {
public:
    bool Evaluate() const override { return Finish(left_->Evaluate() ? true : right_->Evaluate()); }
};

// Lets a true/false level hold a single operand.
class EqPassThrough final : public EqOperator<bool> {
public:
    bool Evaluate() const override { return Finish(left_->Evaluate()); }
};

class EqNot final : public EqUnaryOperator<bool> {
public:
    bool Apply(bool value) const override { return !value; }
};

bool IsNameCharacter(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

// ---------------------------------------------------------------- parser

template <class T>
bool DesignerEquation<T>::ParseEquation(const char* text, EquationInterface<T>* source) {
    root_.reset();
    if (!text) return false;
    std::string copy;
    for (const char* p = text; *p; ++p)
        if (*p != ' ') copy += *p;
    const char* cursor = copy.c_str();
    std::unique_ptr<EqOperator<T>> root;
    // A text that starts by closing a bracket "succeeds" without a tree; it
    // has no value, so it counts as a failure.
    if (!BuildEquationTree(cursor, root, source) || !root) return false;
    root_ = std::move(root);
    return true;
}

template <class T>
bool DesignerEquation<T>::ReadOperand(const char*& cursor, std::unique_ptr<EqNode<T>>& node,
                                      EquationInterface<T>* owner) {
    if (IsNumeric(*cursor)) {
        node = SpawnConstant(TokenizeReal(cursor));
        return true;
    }
    if (IsAlphaCharacter(*cursor)) {
        std::string name;
        TokenizeString(cursor, name);
        node = std::make_unique<EqVariable<T>>(owner, InternDesignerName(name));
        return true;
    }
    return false;
}

template <class T>
typename DesignerEquation<T>::PartEnd DesignerEquation<T>::ReadPart(const char*& cursor,
                                                                     std::unique_ptr<EqNode<T>>& node,
                                                                     std::unique_ptr<EqUnaryOperator<T>>& pending,
                                                                     EquationInterface<T>* owner) {
    // A later operand replaces an earlier one.
    while (*cursor) {
        const char c = *cursor;
        if (IsOperator(c)) return PartEnd::Operator;
        if (IsOpenParenthetical(c)) {
            ++cursor;
            std::unique_ptr<EqOperator<T>> nested;
            if (!BuildEquationTree(cursor, nested, owner)) return PartEnd::Failed;
            node = std::move(nested);
        } else if (IsClosedParenthetical(c)) {
            ++cursor;
            return PartEnd::Closed;
        } else if (ReadOperand(cursor, node, owner)) {
        } else if (IsUnaryOperator(c)) {
            pending = SpawnUnaryOperator(c);
            ++cursor;
        } else {
            return PartEnd::Failed;
        }
    }
    return PartEnd::Operator;
}

template <class T>
bool DesignerEquation<T>::BuildEquationTree(const char*& cursor, std::unique_ptr<EqOperator<T>>& root,
                                            EquationInterface<T>* owner) {
    if (*cursor == '\0') return false;
    std::unique_ptr<EqNode<T>> left;
    std::unique_ptr<EqUnaryOperator<T>> pending;

    const PartEnd leftEnd = ReadPart(cursor, left, pending, owner);
    if (leftEnd == PartEnd::Failed) return false;
    if (leftEnd == PartEnd::Closed && !left) return true;
    if (!left) return false;
    if (pending) left->SetUnaryOperator(std::move(pending));

    // A level that closes or ends after one operand holds it alone.
    if (leftEnd == PartEnd::Closed || *cursor == '\0') {
        std::unique_ptr<EqOperator<T>> pass = SpawnOperator('1');
        if (!pass) return false;  // number formulas have no single-operand level
        pass->SetLeft(std::move(left));
        root = std::move(pass);
        return true;
    }

    std::unique_ptr<EqOperator<T>> op = SpawnOperator(*cursor);
    if (!op) return false;
    op->SetLeft(std::move(left));
    ++cursor;
    if (*cursor == '\0') return false;

    // The right part ends at the next operator (left unread) or a closing bracket.
    std::unique_ptr<EqNode<T>> right;
    if (ReadPart(cursor, right, pending, owner) == PartEnd::Failed) return false;
    if (!right) return false;
    if (pending) right->SetUnaryOperator(std::move(pending));
    op->SetRight(std::move(right));
    root = std::move(op);
    return true;
}

template <class T>
float DesignerEquation<T>::TokenizeReal(const char*& cursor) const {
    char digits[64];
    size_t count = 0;
    while (count < sizeof(digits) - 1 && IsNumeric(*cursor)) digits[count++] = *cursor++;
    digits[count] = '\0';
    return static_cast<float>(std::atof(digits));  // "1.5.2" reads as 1.5
}

template <class T>
void DesignerEquation<T>::TokenizeString(const char*& cursor, std::string& name) const {
    name.reserve(32);
    while (IsAlphaCharacter(*cursor)) name += *cursor++;
}

template class EqVariable<float>;
template class EqVariable<bool>;
template class DesignerEquation<float>;
template class DesignerEquation<bool>;

// ---------------------------------------------------------------- variants

bool DesignerEquation_Algebra::IsOperator(char c) const {
    return c == '+' || c == '-' || c == '*' || c == '/' || c == '^';
}

bool DesignerEquation_Algebra::IsAlphaCharacter(char c) const { return IsNameCharacter(c); }

std::unique_ptr<EqOperator<float>> DesignerEquation_Algebra::SpawnOperator(char c) const {
    switch (c) {
        case '+': return std::make_unique<EqAdd>();
        case '-': return std::make_unique<EqSubtract>();
        case '*': return std::make_unique<EqMultiply>();
        case '/': return std::make_unique<EqDivide>();
        case '^': return std::make_unique<EqPower>();
        default: return nullptr;
    }
}

std::unique_ptr<EqConstant<float>> DesignerEquation_Algebra::SpawnConstant(float value) const {
    return std::make_unique<EqConstant<float>>(value);
}

bool DesignerEquation_Boolean::IsAlphaCharacter(char c) const { return IsNameCharacter(c); }

std::unique_ptr<EqOperator<bool>> DesignerEquation_Boolean::SpawnOperator(char c) const {
    switch (c) {
        case '&': return std::make_unique<EqAnd>();
        case '|': return std::make_unique<EqOr>();
        case '1': return std::make_unique<EqPassThrough>();
        default: return nullptr;
    }
}

std::unique_ptr<EqUnaryOperator<bool>> DesignerEquation_Boolean::SpawnUnaryOperator(char c) const {
    return c == '!' ? std::make_unique<EqNot>() : nullptr;
}

std::unique_ptr<EqConstant<bool>> DesignerEquation_Boolean::SpawnConstant(float value) const {
    return std::make_unique<EqConstant<bool>>(value >= 0.00001f || value <= -0.00001f);
}

}  // namespace GAME
