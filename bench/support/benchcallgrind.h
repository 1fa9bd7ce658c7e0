#pragma once

// Marks around the timed part of a benchmark: under
// `valgrind --tool=callgrind --instr-atstart=no` only what lies between them is counted.
// Without valgrind's header they are nothing.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif
