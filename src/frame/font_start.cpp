#include "frame/font_start.h"

#include "frame/start_thread.h"

#include <fontconfig/fontconfig.h>

namespace serie::frame {

void startLoadingFonts()
{
    // Should Qt need the fonts before the thread is done, it loads the same
    // configuration alongside and fontconfig keeps one of the two; without a
    // thread Qt loads them itself when it first needs them.
    startMeanwhile([] { FcInit(); });
}

} // namespace serie::frame
