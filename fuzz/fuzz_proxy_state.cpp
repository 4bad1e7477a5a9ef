// A proxy's and an ambush proxy's saved state. The ambush creates its waiting
// objects from record names in the save: a count larger than the names
// present restores what is there, a name that names no record is skipped.
// What was restored writes back into bytes that restore the same again; a
// refused restore leaves the proxy as it was.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/BinaryReader.h"
#include "Engine/Engine.h"
#include "Engine/ObjectManager.h"
#include "Game/world/ProxyAmbush.h"
#include "fuzz/FuzzSupport.h"

using namespace GAME;

namespace {

using fuzz::Saved;

std::vector<std::string> Names(const ProxyAmbush& ambush) {
    std::vector<std::string> names;
    for (uint32_t id : ambush.GetWaitingObjects()) {
        Object* object = Objects().GetObject(id);
        FUZZ_CHECK(object != nullptr);
        names.push_back(object->GetObjectName());
    }
    return names;
}

void PlainProxy(const std::vector<uint8_t>& bytes) {
    Proxy proxy;
    const std::vector<uint8_t> before = Saved(proxy);
    BinaryReader reader(bytes);
    if (!proxy.RestoreState(reader)) {
        FUZZ_CHECK(!proxy.IsDisabled() && Saved(proxy) == before);
        return;
    }
    FUZZ_CHECK(bytes.size() >= fuzz::kEngineStateSize + 4);
    const uint8_t* word = bytes.data() + fuzz::kEngineStateSize;
    const bool set = (word[0] | word[1] | word[2] | word[3]) != 0;
    FUZZ_CHECK(Saved(proxy).size() == fuzz::kEngineStateSize + 4 && proxy.IsDisabled() == set);
}

void Ambush(const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> written;
    std::vector<std::string> names;
    {
        ProxyAmbush ambush;
        const std::vector<uint8_t> before = Saved(ambush);
        BinaryReader reader(bytes);
        if (!ambush.RestoreState(reader)) {
            FUZZ_CHECK(ambush.GetWaitingObjects().empty() && Saved(ambush) == before);
            return;
        }
        names = Names(ambush);
        written = Saved(ambush);
    }
    ProxyAmbush again;
    BinaryReader back(written);
    FUZZ_CHECK(again.RestoreState(back) && back.AtEnd() && Names(again) == names && Saved(again) == written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool records = [] {
        Objects().GetRecords().AddRecord("Records/Creatures/Imp.dbr", "Class = Actor\n");
        return true;
    }();
    (void)records;
    gEngine->ClearLog();
    const std::vector<uint8_t> bytes(data, data + size);
    PlainProxy(bytes);
    Ambush(bytes);
    Objects().DestroyPendingObjects(-1);
    return 0;
}
