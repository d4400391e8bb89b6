#pragma once
// TH_ASSERT(condition, message): a broken invariant of our own code. Bad content, bad input and missing
// objects are not invariants: they get a message naming what is wrong and the game carries on.
//
// With TIDEHAUL_ASSERTS on (the CMake option; on in the dev, asan and fuzz presets, off in release) a false
// condition writes the error line "assert: CONDITION failed: MESSAGE (FILE:LINE)" to every log sink and
// aborts. With it off the condition and the message are not evaluated.
#include <string_view>

namespace th::log {
[[noreturn]] void assert_failed(const char* condition, std::string_view message, const char* file, int line);
} // namespace th::log

#if defined(TIDEHAUL_ASSERTS) && TIDEHAUL_ASSERTS
#define TH_ASSERT(condition, message)                                                                                  \
    ((condition) ? static_cast<void>(0) : ::th::log::assert_failed(#condition, (message), __FILE__, __LINE__))
#else
#define TH_ASSERT(condition, message) static_cast<void>(sizeof(!(condition)))
#endif
