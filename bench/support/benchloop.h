#pragma once

#include <functional>

// Running the event loop from a benchmark's straight-line code (never from product code).
namespace BenchLoop {

// Processes events until `condition` holds or `ms` have passed; returns the condition.
bool waitFor(const std::function<bool()> &condition, int ms = 10000);

// Processes what is pending, twice: a layout or paint pass may post the next request.
void drain();

} // namespace BenchLoop
