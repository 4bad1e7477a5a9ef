#pragma once
// Helpers the loot tables share: numbered record keys built once, whole
// numbers taken from record floats and formula results without overflow, and
// the parsed forms of loot records kept for every table made from them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "Engine/LoadTable.h"
#include "Game/core/RandomUniform.h"

namespace GAME {

// The record keys stem1 … stemN ("lootName1" …), formatted once.
template <size_t N>
class NumberedKeys {
public:
    explicit NumberedKeys(const char* stem) {
        for (size_t i = 0; i < N; ++i) keys_[i] = stem + std::to_string(i + 1);
    }
    // Key number n, counted from 1.
    const char* operator[](size_t n) const { return keys_[n - 1].c_str(); }

private:
    std::array<std::string, N> keys_;
};

// The integer part of value, saturated to the int range; NaN gives 0.
inline int32_t TruncateToInt32(double value) {
    if (!(value == value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// A formula result as a whole number: value + 0.5, truncated toward zero.
inline int32_t RoundLootFormula(float value) { return TruncateToInt32(static_cast<double>(value) + 0.5); }

// A running sum of pick weights that stops at the top of the int range
// (a draw takes it as an int) rather than wrapping.
inline uint32_t AddWeight(uint32_t sum, uint32_t weight) {
    const uint64_t total = uint64_t(sum) + weight;
    return total > uint64_t(INT32_MAX) ? uint32_t(INT32_MAX) : uint32_t(total);
}

// A weighted pick's roll below total, drawn as IGenerate(0, total - 1). An
// empty total still makes its draw; the empty range (0, -1) rounds down to -1
// half the time, which counts as 0 so the first entry is picked as it always was.
inline uint32_t DrawRollBelow(RandomUniform& gen, uint32_t total) {
    int32_t drawn = gen.IGenerate(0, static_cast<int>(total - 1));
    return drawn < 0 ? 0u : static_cast<uint32_t>(drawn);
}

// What a loot class reads from a record, read once per record and shared:
// a creature drop loads the same few records again and again. Forms are
// dropped as soon as any record changes, so a changed record is read afresh;
// every draw is still made by the table that uses the form.
template <class Form>
class RecordForms {
public:
    using Reader = Form (*)(const LoadTable&);

    std::shared_ptr<const Form> Get(const LoadTable& table, Reader read) {
        std::lock_guard<std::mutex> lock(mutex_);
        uint64_t changes = LoadTable::GetChangeCount();
        if (changes != changes_) {
            forms_.clear();
            changes_ = changes;
        }
        std::shared_ptr<const Form>& form = forms_[&table];
        if (!form) form = std::make_shared<const Form>(read(table));
        return form;
    }

private:
    std::mutex mutex_;
    uint64_t changes_ = 0;
    std::map<const LoadTable*, std::shared_ptr<const Form>> forms_;
};

// Loading a second record into one table adds what it holds to the table's
// lists (Form::Append), as loading twice always has.
template <class Form>
void AddForm(std::shared_ptr<const Form>& held, std::shared_ptr<const Form> loaded) {
    if (!held) {
        held = std::move(loaded);
        return;
    }
    auto merged = std::make_shared<Form>(*held);
    merged->Append(*loaded);
    held = std::move(merged);
}

}  // namespace GAME
