#pragma once

#include <functional>

// Changes the look of the open windows without a hard cut: each visible window is covered
// with a picture of its old look, the change is applied underneath, and the picture fades
// out over `durationMs`.
namespace PosThemeFade {

void run(int durationMs, const std::function<void()> &change);

} // namespace PosThemeFade
