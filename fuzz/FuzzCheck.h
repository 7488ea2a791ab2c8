#pragma once
// A fuzz target's checks, written once for two runners: the libFuzzer executable (FuzzMain.cpp, built by
// tools/fuzz with clang) and the replay test (tests/fuzz), which runs every target's committed seeds and
// regression inputs under the gcc build's sanitizers.
//
// A target folder fuzz/<name>/ holds <Name>Check.cpp, seeds/ and optionally regressions/ and <name>.dict.
// The check file defines a function taking the input's bytes and registers it:
//
//     void checkFormat(const std::uint8_t* data, std::size_t size) { ...; zorla::fuzz::require(ok, "what"); }
//     ZORLA_FUZZ_TARGET(format, checkFormat)
//
// Each file names its function after its target: the replay test compiles several check files in one unit.
//
// A broken property throws CheckFailed, which the libFuzzer runner turns into a crash (so the input is kept)
// and the replay test into a failure naming the input.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace zorla::fuzz {

class CheckFailed : public std::logic_error {
public:
    explicit CheckFailed(const QString& what) : std::logic_error(what.toStdString()) {}
};

inline void require(bool ok, const QString& what)
{
    if (!ok)
        throw CheckFailed(what);
}

using CheckFunction = void (*)(const std::uint8_t* data, std::size_t size);

struct Target {
    const char* name;  // the folder under fuzz/
    CheckFunction check;
};

// Every target linked into the program, in the order their files were initialised.
std::vector<Target>& targets();

struct Registration {
    Registration(const char* name, CheckFunction check) { targets().push_back({name, check}); }
};

}  // namespace zorla::fuzz

#define ZORLA_FUZZ_TARGET(name, function) \
    static const ::zorla::fuzz::Registration zorla_fuzz_registration_##name(#name, function);
