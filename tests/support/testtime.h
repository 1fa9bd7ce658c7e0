#pragma once

// Wall-clock limits of the tests, in milliseconds of a plain build. Checked builds (address and
// undefined-behaviour sanitizers) run several times slower, and their limits grow alike, so a
// limit fails only a program that is truly stuck. A lower bound (an answer that must not come
// before its delay) is never scaled.
#ifndef LUNETH_TEST_SLOWDOWN
#define LUNETH_TEST_SLOWDOWN 1
#endif

namespace TestTime {

inline constexpr int slowdown = LUNETH_TEST_SLOWDOWN;

constexpr int limit(int ms)
{
    return ms * slowdown;
}

} // namespace TestTime
