// The window's colours as the session desktop sets them, for the desktop
// XDG_CURRENT_DESKTOP names (formatsDesktopOf):
//
//   GNOME   GSettings org.gnome.desktop.interface `color-scheme`:
//           "prefer-dark" -> darkColours(); "default", "prefer-light", no
//           key, no schema or any other value -> lightColours()
//   KDE     the colour groups of $XDG_CONFIG_HOME/kdeglobals, each a pair
//           (BackgroundNormal, ForegroundNormal): [Colors:Window] for the
//           window, its labels, boxes and menus; [Colors:View] for the edit
//           boxes; [Colors:Button]; [Colors:Selection]; [Colors:Tooltip]
//   other   none: the platform's own colours stay
//
// Every text stays readable: a KDE pair that cannot be read (a group or key
// missing, a colour such as "300,0,0", "abc" or "10,10"), or whose text is
// nearly the colour of its background, is taken whole from KDE's own
// defaults (Breeze), as KDE itself does for what a file lacks. No Qt here:
// the frame turns the result into the application's palette
// (window_palette.h).
#pragma once

#include "settings/desktop_formats_setting.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace serie::settings {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const Rgb& other) const
    {
        return red == other.red && green == other.green && blue == other.blue;
    }
};

// A text colour on its background.
struct ColourPair {
    Rgb background;
    Rgb foreground;
    bool operator==(const ColourPair& other) const
    {
        return background == other.background && foreground == other.foreground;
    }
};

// What the window is painted with: the window itself with its labels,
// the warning and error boxes and the menu (window); the edit boxes, with
// their caret (view); the buttons with their mnemonic underline (button);
// selected text and the menu's highlighted entry (selection); tool tips.
struct WindowColours {
    ColourPair window;
    ColourPair view;
    ColourPair button;
    ColourPair selection;
    ColourPair tooltip;
    bool operator==(const WindowColours& other) const
    {
        return window == other.window && view == other.view && button == other.button
            && selection == other.selection && tooltip == other.tooltip;
    }
};

// The contrast ratio of two colours as WCAG 2 defines it, from 1 (the same
// luminance) to 21 (black on white).
//
//   {0,0,0}, {255,255,255} -> 21      {35,38,39}, {239,240,241} -> 13.36
double contrastRatio(Rgb a, Rgb b);

// Relative luminance (WCAG 2), 0 for black to 1 for white.
double relativeLuminance(Rgb colour);

// Below this a pair's text is taken for unreadable: Breeze's own selection
// (white on 61,174,233) has 2.4.
inline constexpr double kReadableContrast = 2.0;

// GNOME's light and dark palettes (Adwaita's colours), and KDE's defaults.
WindowColours lightColours();
WindowColours darkColours();
WindowColours breezeColours();

// A colour as KConfig writes and reads it: "R,G,B" or "R,G,B,A" (each 0 to
// 255, blanks around the numbers allowed, the alpha ignored) or "#RRGGBB".
//
//   "35,38,41" -> {35,38,41}   "35, 38 ,41" -> {35,38,41}     "#2a2e32" -> {42,46,50}
//   "1,2,3,128" -> {1,2,3}     "300,0,0", "abc", "10,10", "", "#12345" -> nullopt
std::optional<Rgb> kconfigColour(std::string_view value);

// KDE's colours from the text of kdeglobals: each group's pair as the file
// gives it when both colours can be read and the pair is readable, else
// breezeColours()'s pair of that group.
WindowColours kdeColours(std::string_view kdeglobals);

// Whether GNOME's color-scheme asks for dark: "prefer-dark" only.
bool gnomePrefersDark(std::string_view colorScheme);

// The colours for `desktop`; nullopt for a desktop with no such setting.
std::optional<WindowColours> desktopColours(
    FormatsDesktop desktop, std::string_view gnomeColorScheme, std::string_view kdeglobals);

} // namespace serie::settings
