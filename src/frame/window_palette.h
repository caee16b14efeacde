// The application's palette made of the desktop's colours: every colour
// role of every group set, so that nothing of the style's own palette shows
// through, and the style's frames and bevels (light, mid, dark, shadow)
// derived from the button's colour as Qt derives them.
//
//   window.background   -> Window       window.foreground    -> WindowText
//   view.background     -> Base         view.foreground      -> Text
//   button.background   -> Button       button.foreground    -> ButtonText
//   selection           -> Highlight, HighlightedText
//   tooltip             -> ToolTipBase, ToolTipText
//
// Disabled texts (a greyed-out menu entry) are the text colour taken a third
// of the way towards its background; placeholder texts halfway.
#pragma once

#include "settings/desktop_colours.h"

#include <QPalette>

namespace serie::frame {

QPalette paletteOf(const settings::WindowColours& colours);

} // namespace serie::frame
