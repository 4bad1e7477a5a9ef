#include "Game/core/DesignerEquation.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <utility>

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

// ---------------------------------------------------------------- program
//
// A parsed formula is a flat program for a small stack machine: the value in
// hand (acc) and a stack of values waiting for their operator. A load pushes
// acc and takes the new value; an operator combines acc with the stack's top
// or with a constant or bound place carried in the instruction itself, and an
// operator whose two operands are both constants or bound places is one load.
// The order of the instructions is the order in which the operands are
// evaluated ('+', '*' and '^' take the right one first, '-' and '/' the left
// one), so the owner is asked, and unknown names are logged, in that order;
// reading a constant or a bound place has no effect that could show an order.
// True/false formulas need no stack: '&' and '|' jump over their right operand.

namespace {

enum class Op : uint8_t {
    End,
    LoadConst,
    LoadPlace,
    LoadSlot,
    LoadName,
    // Per operator, where its operands are: SL left on the stack and right in
    // hand, SR the other way round; CR / PR right a constant / bound place
    // and left in hand, CL / PL the other way round; PP, PC and CP both
    // operands in the instruction (a load: acc is pushed first).
#define GAME_EQ_FORMS(X) X##SL, X##SR, X##CR, X##PR, X##CL, X##PL, X##PP, X##PC, X##CP
    GAME_EQ_FORMS(Add),
    GAME_EQ_FORMS(Subtract),
    GAME_EQ_FORMS(Multiply),
    GAME_EQ_FORMS(Divide),
    GAME_EQ_FORMS(Power),
#undef GAME_EQ_FORMS
    FlagConst,
    FlagPlace,
    FlagSlot,
    FlagName,
    FlagNot,
    JumpIfFalse,
    JumpIfTrue,
};

enum class Form : uint8_t { SL, SR, CR, PR, CL, PL, PP, PC, CP };

Op BinaryOp(EqOperatorKind kind, Form form) {
    Op first = Op::PowerSL;
    switch (kind) {
    case EqOperatorKind::Add: first = Op::AddSL; break;
    case EqOperatorKind::Subtract: first = Op::SubtractSL; break;
    case EqOperatorKind::Multiply: first = Op::MultiplySL; break;
    case EqOperatorKind::Divide: first = Op::DivideSL; break;
    default: break;
    }
    return Op(int(first) + int(form));
}

// '^' is the C library's pow on the operands, narrowed to float.
inline float Power(float left, float right) {
    return static_cast<float>(std::pow(static_cast<double>(left), static_cast<double>(right)));
}

// No test for zero: 1/0 is +infinity, as designers' formulas expect.
float Apply(EqOperatorKind kind, float left, float right) {
    switch (kind) {
    case EqOperatorKind::Add: return left + right;
    case EqOperatorKind::Subtract: return left - right;
    case EqOperatorKind::Multiply: return left * right;
    case EqOperatorKind::Divide: return left / right;
    default: return Power(left, right);
    }
}

// The order in which the operands are evaluated shows in the order of the
// owner's answers and of the unknown-variable messages.
bool RightFirst(EqOperatorKind kind) {
    return kind == EqOperatorKind::Add || kind == EqOperatorKind::Multiply || kind == EqOperatorKind::Power;
}

// Values waiting on the stack: at most one per level, plus the first push.
constexpr int kStackCapacity = kMaxDesignerEquationDepth + 4;

template <class T>
[[gnu::noinline]] T Unknown(const char* name) {
    gEngine->Log(1, "Designer variable '%s' not found in parent", name);
    return T{};
}

template <class T>
[[gnu::noinline]] T ReadSlot(EquationInterface<T>* owner, const DesignerInstruction& in) {
    T value{};
    return owner->GetBoundDesignerVariable(in.index, value) ? value : Unknown<T>(in.name);
}

template <class T>
[[gnu::noinline]] T ReadName(EquationInterface<T>* owner, const DesignerInstruction& in) {
    T value{};
    return owner && owner->GetDesignerVariable(in.name, value) ? value : Unknown<T>(in.name);
}

bool IsNameCharacter(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

template <class T>
struct DesignerEquation<T>::Tree {
    enum Kind : uint8_t { Constant, Variable, Operator };
    struct Node {
        Kind kind = Constant;
        EqOperatorKind op = EqOperatorKind::None;
        bool negate = false;  // '!' applied to the node's value
        int left = -1;
        int right = -1;
        T value{};
        const char* name = nullptr;
        DesignerVariableBinding<T> binding;
    };

    int Add(const Node& node) {
        nodes.push_back(node);
        return static_cast<int>(nodes.size()) - 1;
    }
    // A constant or a bound place: an operand the instruction itself carries.
    bool IsImmediate(const Node& node) const {
        return node.kind == Constant || (node.kind == Variable && node.binding.place);
    }

    // Flattens the subtree at n (see the comment on the program above).
    void Emit(int n);
    void EmitAlgebra(const Node& node);
    void Load(const Node& node);
    DesignerInstruction& Push(Op op) {
        code.emplace_back().op = static_cast<uint8_t>(op);
        return code.back();
    }
    // An operator with one operand carried: the other is in hand.
    void Carried(EqOperatorKind op, const Node& operand, bool isRight) {
        if (operand.kind == Constant) {
            Push(BinaryOp(op, isRight ? Form::CR : Form::CL)).constant = operand.value;
        } else {
            Push(BinaryOp(op, isRight ? Form::PR : Form::PL)).place = operand.binding.place;
        }
    }
    // An operator with both operands carried (not both constants): a load.
    void BothCarried(EqOperatorKind op, const Node& left, const Node& right) {
        if (left.kind == Constant) {
            DesignerInstruction& in = Push(BinaryOp(op, Form::CP));
            in.constant = left.value;
            in.place = right.binding.place;
        } else if (right.kind == Constant) {
            DesignerInstruction& in = Push(BinaryOp(op, Form::PC));
            in.place = left.binding.place;
            in.constant = right.value;
        } else {
            DesignerInstruction& in = Push(BinaryOp(op, Form::PP));
            in.place = left.binding.place;
            in.second = right.binding.place;
        }
        maxStack = std::max(maxStack, ++stack);
    }

    std::vector<Node> nodes;
    std::vector<DesignerInstruction> code;
    int stack = 0;
    int maxStack = 0;
};

template <class T>
void DesignerEquation<T>::Tree::Load(const Node& node) {
    constexpr bool kAlgebra = std::is_same_v<T, float>;
    if (node.kind == Constant) {
        DesignerInstruction& in = Push(kAlgebra ? Op::LoadConst : Op::FlagConst);
        if constexpr (kAlgebra) in.constant = node.value;
        else in.flag = node.value;
    } else if (node.binding.place) {
        Push(kAlgebra ? Op::LoadPlace : Op::FlagPlace).place = node.binding.place;
    } else if (node.binding.slot >= 0) {
        DesignerInstruction& in = Push(kAlgebra ? Op::LoadSlot : Op::FlagSlot);
        in.index = node.binding.slot;
        in.name = node.name;
    } else {
        Push(kAlgebra ? Op::LoadName : Op::FlagName).name = node.name;
    }
    if (kAlgebra) maxStack = std::max(maxStack, ++stack);
}

template <class T>
void DesignerEquation<T>::Tree::EmitAlgebra(const Node& node) {
    const Node left = nodes[node.left];
    const Node right = nodes[node.right];
    if (left.kind == Constant && right.kind == Constant) {
        Node folded;
        folded.value = static_cast<T>(Apply(node.op, left.value, right.value));
        Load(folded);
    } else if (IsImmediate(left) && IsImmediate(right)) {
        BothCarried(node.op, left, right);
    } else if (IsImmediate(right)) {
        Emit(node.left);
        Carried(node.op, right, true);
    } else if (IsImmediate(left)) {
        Emit(node.right);
        Carried(node.op, left, false);
    } else if (RightFirst(node.op)) {
        Emit(node.right);
        Emit(node.left);
        Push(BinaryOp(node.op, Form::SR));
        --stack;
    } else {
        Emit(node.left);
        Emit(node.right);
        Push(BinaryOp(node.op, Form::SL));
        --stack;
    }
}

template <class T>
void DesignerEquation<T>::Tree::Emit(int n) {
    const Node node = nodes[n];
    if (node.kind != Operator) {
        Load(node);
    } else if constexpr (std::is_same_v<T, float>) {
        EmitAlgebra(node);
    } else {
        Emit(node.left);
        if (node.op != EqOperatorKind::PassThrough) {
            // '&' is false when its left operand is, '|' true when its left is:
            // the right operand is then never evaluated.
            size_t jump = code.size();
            Push(node.op == EqOperatorKind::And ? Op::JumpIfFalse : Op::JumpIfTrue);
            Emit(node.right);
            code[jump].index = static_cast<int32_t>(code.size());
        }
    }
    if (node.negate) Push(Op::FlagNot);
}

template <>
float DesignerEquation<float>::Run() const {
    float stack[kStackCapacity];
    float* sp = stack;
    float acc = 0.0f;
    for (const DesignerInstruction* pc = code_.data();; ++pc) {
        switch (static_cast<Op>(pc->op)) {
        case Op::LoadConst: *sp++ = acc; acc = pc->constant; break;
        case Op::LoadPlace: *sp++ = acc; acc = *static_cast<const float*>(pc->place); break;
        case Op::LoadSlot: *sp++ = acc; acc = ReadSlot(owner_, *pc); break;
        case Op::LoadName: *sp++ = acc; acc = ReadName(owner_, *pc); break;
#define GAME_EQ_PLACE(FIELD) (*static_cast<const float*>(pc->FIELD))
#define GAME_EQ_CASES(X, EXPR)                                                                                 \
        case Op::X##SL: { const float l = *--sp, r = acc; acc = EXPR; break; }                                 \
        case Op::X##SR: { const float l = acc, r = *--sp; acc = EXPR; break; }                                 \
        case Op::X##CR: { const float l = acc, r = pc->constant; acc = EXPR; break; }                          \
        case Op::X##PR: { const float l = acc, r = GAME_EQ_PLACE(place); acc = EXPR; break; }                  \
        case Op::X##CL: { const float l = pc->constant, r = acc; acc = EXPR; break; }                          \
        case Op::X##PL: { const float l = GAME_EQ_PLACE(place), r = acc; acc = EXPR; break; }                  \
        case Op::X##PP: { *sp++ = acc; const float l = GAME_EQ_PLACE(place), r = GAME_EQ_PLACE(second);        \
                          acc = EXPR; break; }                                                                 \
        case Op::X##PC: { *sp++ = acc; const float l = GAME_EQ_PLACE(place), r = pc->constant; acc = EXPR;     \
                          break; }                                                                             \
        case Op::X##CP: { *sp++ = acc; const float l = pc->constant, r = GAME_EQ_PLACE(place); acc = EXPR;     \
                          break; }
        GAME_EQ_CASES(Add, l + r)
        GAME_EQ_CASES(Subtract, l - r)
        GAME_EQ_CASES(Multiply, l * r)
        GAME_EQ_CASES(Divide, l / r)
        GAME_EQ_CASES(Power, Power(l, r))
#undef GAME_EQ_CASES
#undef GAME_EQ_PLACE
        case Op::End: return acc;
        default: __builtin_unreachable();  // true/false steps never appear here
        }
    }
}

template <>
bool DesignerEquation<bool>::Run() const {
    const DesignerInstruction* code = code_.data();
    bool acc = false;
    for (const DesignerInstruction* pc = code;; ++pc) {
        switch (static_cast<Op>(pc->op)) {
        case Op::FlagConst: acc = pc->flag; break;
        case Op::FlagPlace: acc = *static_cast<const bool*>(pc->place); break;
        case Op::FlagSlot: acc = ReadSlot(owner_, *pc); break;
        case Op::FlagName: acc = ReadName(owner_, *pc); break;
        case Op::FlagNot: acc = !acc; break;
        case Op::JumpIfFalse:
            if (!acc) pc = code + pc->index - 1;
            break;
        case Op::JumpIfTrue:
            if (acc) pc = code + pc->index - 1;
            break;
        default: return acc;  // End
        }
    }
}

// ---------------------------------------------------------------- parser

template <class T>
DesignerEquation<T>::DesignerEquation() = default;

template <class T>
DesignerEquation<T>::~DesignerEquation() = default;

template <class T>
bool DesignerEquation<T>::ParseEquation(const char* text, EquationInterface<T>* source) {
    code_.clear();
    owner_ = source;
    if (!text) return false;
    std::string copy;
    for (const char* p = text; *p; ++p)
        if (*p != ' ') copy += *p;
    const char* cursor = copy.c_str();
    Tree tree;
    int root = -1;
    // A text that starts by closing a bracket "succeeds" without a tree; it
    // has no value, so it counts as a failure.
    if (!BuildEquationTree(cursor, root, tree, 0) || root < 0) return false;

    for (auto& node : tree.nodes)
        if (node.kind == Tree::Variable && source) node.binding = source->BindDesignerVariable(node.name);
    tree.Emit(root);
    tree.Push(Op::End);
    if (tree.maxStack > kStackCapacity) return false;
    code_ = std::move(tree.code);
    code_.shrink_to_fit();
    return true;
}

template <class T>
bool DesignerEquation<T>::ReadOperand(const char*& cursor, int& node, Tree& tree) {
    typename Tree::Node operand;
    if (IsNumeric(*cursor)) {
        operand.value = SpawnConstant(TokenizeReal(cursor));
    } else if (IsAlphaCharacter(*cursor)) {
        std::string name;
        TokenizeString(cursor, name);
        operand.kind = Tree::Variable;
        operand.name = InternDesignerName(name);
    } else {
        return false;
    }
    node = tree.Add(operand);
    return true;
}

template <class T>
typename DesignerEquation<T>::PartEnd DesignerEquation<T>::ReadPart(const char*& cursor, int& node,
                                                                     EqOperatorKind& pending, Tree& tree, int depth) {
    // A later operand replaces an earlier one.
    while (*cursor) {
        const char c = *cursor;
        if (IsOperator(c)) return PartEnd::Operator;
        if (IsOpenParenthetical(c)) {
            ++cursor;
            if (depth >= kMaxDesignerEquationDepth) return PartEnd::Failed;
            int nested = -1;
            if (!BuildEquationTree(cursor, nested, tree, depth + 1)) return PartEnd::Failed;
            node = nested;
        } else if (IsClosedParenthetical(c)) {
            ++cursor;
            return PartEnd::Closed;
        } else if (ReadOperand(cursor, node, tree)) {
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
bool DesignerEquation<T>::BuildEquationTree(const char*& cursor, int& root, Tree& tree, int depth) {
    if (*cursor == '\0') return false;
    int left = -1;
    EqOperatorKind pending = EqOperatorKind::None;

    const PartEnd leftEnd = ReadPart(cursor, left, pending, tree, depth);
    if (leftEnd == PartEnd::Failed) return false;
    if (leftEnd == PartEnd::Closed && left < 0) return true;
    if (left < 0) return false;
    if (pending != EqOperatorKind::None) tree.nodes[left].negate = true;
    pending = EqOperatorKind::None;

    typename Tree::Node op;
    op.kind = Tree::Operator;
    op.left = left;
    // A level that closes or ends after one operand holds it alone.
    if (leftEnd == PartEnd::Closed || *cursor == '\0') {
        op.op = SpawnOperator('1');
        if (op.op == EqOperatorKind::None) return false;  // number formulas have no single-operand level
        root = tree.Add(op);
        return true;
    }

    op.op = SpawnOperator(*cursor);
    if (op.op == EqOperatorKind::None) return false;
    ++cursor;
    if (*cursor == '\0') return false;

    // The right part ends at the next operator (left unread) or a closing bracket.
    int right = -1;
    if (ReadPart(cursor, right, pending, tree, depth) == PartEnd::Failed) return false;
    if (right < 0) return false;
    if (pending != EqOperatorKind::None) tree.nodes[right].negate = true;
    op.right = right;
    root = tree.Add(op);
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

template class DesignerEquation<float>;
template class DesignerEquation<bool>;

// ---------------------------------------------------------------- variants

bool DesignerEquation_Algebra::IsOperator(char c) const {
    return c == '+' || c == '-' || c == '*' || c == '/' || c == '^';
}

bool DesignerEquation_Algebra::IsAlphaCharacter(char c) const { return IsNameCharacter(c); }

EqOperatorKind DesignerEquation_Algebra::SpawnOperator(char c) const {
    switch (c) {
    case '+': return EqOperatorKind::Add;
    case '-': return EqOperatorKind::Subtract;
    case '*': return EqOperatorKind::Multiply;
    case '/': return EqOperatorKind::Divide;
    case '^': return EqOperatorKind::Power;
    default: return EqOperatorKind::None;
    }
}

bool DesignerEquation_Boolean::IsAlphaCharacter(char c) const { return IsNameCharacter(c); }

EqOperatorKind DesignerEquation_Boolean::SpawnOperator(char c) const {
    switch (c) {
    case '&': return EqOperatorKind::And;
    case '|': return EqOperatorKind::Or;
    case '1': return EqOperatorKind::PassThrough;
    default: return EqOperatorKind::None;
    }
}

EqOperatorKind DesignerEquation_Boolean::SpawnUnaryOperator(char c) const {
    return c == '!' ? EqOperatorKind::Not : EqOperatorKind::None;
}

}  // namespace GAME
