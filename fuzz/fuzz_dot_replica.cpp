// The damage-over-time replica lists a peer sends: rate records (type,
// attacker, runs) and held-level records (type, runs), each list read from
// the same payload. Whatever the bytes, a list holds only records a peer may
// send, a damaged one leaves the list as it was, and a list read whole writes
// back into bytes that read the same again.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Engine/Engine.h"
#include "Engine/NetPacketBuffer.h"
#include "Game/attributes/DurationDamageManager.h"
#include "fuzz/FuzzSupport.h"

using namespace GAME;

namespace {

bool SameRuns(const std::vector<DurationDamageInfo>& a, const std::vector<DurationDamageInfo>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::bit_cast<uint32_t>(a[i].value) != std::bit_cast<uint32_t>(b[i].value) ||
            std::bit_cast<uint32_t>(a[i].count) != std::bit_cast<uint32_t>(b[i].count))
            return false;
    return true;
}

bool Same(const DurationDamageReplication& a, const DurationDamageReplication& b) {
    return a.type == b.type && a.attackerId == b.attackerId && SameRuns(a.runs, b.runs);
}

bool Same(const FixedDurationDamageReplication& a, const FixedDurationDamageReplication& b) {
    return a.type == b.type && SameRuns(a.runs, b.runs);
}

template <class Record>
void Check(const std::vector<uint8_t>& bytes) {
    // A list read into keeps what it held unless the whole payload reads.
    const Record held{};
    std::vector<Record> list = {held};
    NetPacketInBuffer in(bytes);
    const bool ok = Record::ReadList(in, list);
    if (!ok) {
        FUZZ_CHECK(list.size() == 1 && Same(list[0], held));
        return;
    }
    for (const Record& record : list) FUZZ_CHECK(ReplicaRefusal(record.type, record.runs) == nullptr);

    NetPacketOutBuffer out;
    Record::WriteList(out, list);
    FUZZ_CHECK(out.GetSize() <= in.GetPosition());  // refused records are not written back
    std::vector<Record> again;
    NetPacketInBuffer back(out.GetBytes());
    FUZZ_CHECK(Record::ReadList(back, again) && back.Remaining() == 0 && again.size() == list.size());
    for (size_t i = 0; i < list.size(); ++i) FUZZ_CHECK(Same(again[i], list[i]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gEngine->ClearLog();
    const std::vector<uint8_t> bytes(data, data + size);
    Check<DurationDamageReplication>(bytes);
    Check<FixedDurationDamageReplication>(bytes);
    return 0;
}
