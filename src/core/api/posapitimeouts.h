#pragma once

#include <chrono>

// How long a request may wait. The defaults are the production values; tests shorten them.
struct PosApiTimeouts
{
    std::chrono::milliseconds connect{20'000}; // until the connection is up
    std::chrono::milliseconds receive{30'000}; // for the answer's head, and any pause in its body
    std::chrono::milliseconds longReceive{300'000}; // the same for the product import
    // From the start to the end of the answer, however steadily it trickles in.
    std::chrono::milliseconds overall{120'000};
    std::chrono::milliseconds longOverall{300'000}; // uploads and the product import
};
