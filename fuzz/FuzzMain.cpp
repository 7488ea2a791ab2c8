// libFuzzer's entry for one target: the program links exactly one check file.

#include "FuzzCheck.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto& all = zorla::fuzz::targets();
    if (all.size() != 1) {
        std::fprintf(stderr, "fuzz: %zu targets linked, expected one\n", all.size());
        std::abort();
    }
    try {
        all.front().check(data, size);
    } catch (const zorla::fuzz::CheckFailed& failure) {
        std::fprintf(stderr, "fuzz check failed in %s: %s\n", all.front().name, failure.what());
        std::abort();
    }
    return 0;
}
