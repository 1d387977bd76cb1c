// One libFuzzer target; ZAZA_FUZZ_TARGET names its entry (fuzz/entries.h).
#include <cstdlib>

#include "fuzz/entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const FuzzEntry entry = fuzz_entry(ZAZA_FUZZ_TARGET);
    if (!entry) std::abort();
    return entry(data, size);
}
