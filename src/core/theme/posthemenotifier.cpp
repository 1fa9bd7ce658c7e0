#include "core/theme/posthemenotifier.h"

PosThemeNotifier *PosThemeNotifier::instance()
{
    // Lives as long as the process: widgets of any lifetime connect to it.
    static PosThemeNotifier *notifier = new PosThemeNotifier;
    return notifier;
}
