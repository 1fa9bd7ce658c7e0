#include "core/theme/posfontconfigwarmup.h"

#ifdef LUNETH_HAS_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

PosFontconfigWarmUp::PosFontconfigWarmUp()
{
#ifdef LUNETH_HAS_FONTCONFIG
    // Loads the configuration fontconfig keeps as its current one, which the toolkit then finds
    // ready. Should the toolkit ask first, fontconfig builds one for each and keeps one.
    m_thread = std::thread([] { FcInit(); });
#endif
}

PosFontconfigWarmUp::~PosFontconfigWarmUp()
{
    wait();
}

void PosFontconfigWarmUp::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}
