/*
 * Chooses the window's colours from texts already read: two fixed palettes for GNOME, or pairs
 * parsed out of kdeglobals. For KDE each group goes its own way through kdePair, which looks up
 * two entries, parses them with kconfigColour and tests their contrast; a failure at any of these
 * points yields the Breeze pair. The functions keep no state between calls, so a new reading needs
 * nothing reset.
 */
#include "settings/desktop_colours.h"

#include "core/integer_text.h"
#include "settings/kconfig_reader.h"

#include <cmath>
#include <string>

namespace serie::settings {
namespace {

// Undoes the sRGB curve of a channel. Values up to 10 take the straight part (10 / 255 is 0.039,
// 11 / 255 is 0.043), the rest the power.
double linear(std::uint8_t channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// One channel, 0 to 255, in decimal digits only, blanks around them allowed.
std::optional<std::uint8_t> channel(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return std::nullopt;
    text = text.substr(first, text.find_last_not_of(" \t") + 1 - first);
    // Three digits at most keep the value within 999, so the sum below cannot overflow; they also
    // refuse "0035".
    if (text.size() > 3)
        return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > 255)
        return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

// Expects the caller to have seen the "#": it checks the length and the six digits, not the first
// character.
std::optional<Rgb> hexColour(std::string_view text)
{
    if (text.size() != 7)
        return std::nullopt;
    std::uint8_t channels[3] {};
    for (int i = 0; i < 3; ++i) {
        // The digit pairs start at 1, 3 and 5; in "#2a2e32" the first gives 2 * 16 + 10 = 42.
        const int high = serie::hexDigitValue(text[std::size_t(1 + 2 * i)]);
        const int low = serie::hexDigitValue(text[std::size_t(2 + 2 * i)]);
        if (high < 0 || low < 0)
            return std::nullopt;
        channels[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return Rgb { channels[0], channels[1], channels[2] };
}

bool readable(const ColourPair& pair)
{
    return contrastRatio(pair.background, pair.foreground) >= kReadableContrast;
}

// Takes both colours from the file or neither: one of them beside a Breeze colour could be
// unreadable. The fallback itself is not tested.
ColourPair kdePair(std::string_view kdeglobals, std::string_view group, const ColourPair& fallback)
{
    const auto colourOf = [&](std::string_view key) -> std::optional<Rgb> {
        const std::optional<std::string> value = kconfigEntry(kdeglobals, group, key);
        return value ? kconfigColour(*value) : std::nullopt;
    };
    const std::optional<Rgb> background = colourOf("BackgroundNormal");
    const std::optional<Rgb> foreground = colourOf("ForegroundNormal");
    if (!background || !foreground)
        return fallback;
    const ColourPair pair { *background, *foreground };
    return readable(pair) ? pair : fallback;
}

} // namespace

double relativeLuminance(Rgb colour)
{
    return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green)
        + 0.0722 * linear(colour.blue);
}

double contrastRatio(Rgb a, Rgb b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter; 0.05 keeps
    // the divisor above zero, and black with white gives 1.05 / 0.05 = 21.
    return la > lb ? (la + 0.05) / (lb + 0.05) : (lb + 0.05) / (la + 0.05);
}

WindowColours lightColours()
{
    const Rgb text { 0x2e, 0x34, 0x36 };
    return {
        .window = { { 0xf6, 0xf5, 0xf4 }, text },
        .view = { { 0xff, 0xff, 0xff }, text },
        .button = { { 0xed, 0xeb, 0xe9 }, text },
        .selection = { { 0x1c, 0x71, 0xd8 }, { 0xff, 0xff, 0xff } },
        .tooltip = { { 0x30, 0x30, 0x30 }, { 0xff, 0xff, 0xff } },
    };
}

WindowColours darkColours()
{
    const Rgb text { 0xee, 0xee, 0xec };
    return {
        .window = { { 0x35, 0x35, 0x35 }, text },
        .view = { { 0x2d, 0x2d, 0x2d }, text },
        .button = { { 0x45, 0x45, 0x45 }, text },
        .selection = { { 0x1c, 0x71, 0xd8 }, { 0xff, 0xff, 0xff } },
        .tooltip = { { 0x1e, 0x1e, 0x1e }, { 0xff, 0xff, 0xff } },
    };
}

// KDE's built-in colours, those of the Breeze scheme, that KColorScheme
// takes for a key kdeglobals lacks.
WindowColours breezeColours()
{
    const Rgb text { 35, 38, 39 };
    return {
        .window = { { 239, 240, 241 }, text },
        .view = { { 252, 252, 252 }, text },
        .button = { { 239, 240, 241 }, text },
        .selection = { { 61, 174, 233 }, { 252, 252, 252 } },
        .tooltip = { { 247, 247, 247 }, text },
    };
}

std::optional<Rgb> kconfigColour(std::string_view value)
{
    if (!value.empty() && value.front() == '#')
        return hexColour(value);
    std::optional<std::uint8_t> channels[4];
    int count = 0;
    while (true) {
        const auto comma = value.find(',');
        // Refuses a fifth part before it is written past the array.
        if (count == 4)
            return std::nullopt;
        // Without a comma left, substr takes the rest. An empty part fails, so "1,2,3," is
        // refused, and so is a fourth part that is no channel, though its value is unused.
        channels[count] = channel(value.substr(0, comma));
        if (!channels[count])
            return std::nullopt;
        ++count;
        if (comma == std::string_view::npos)
            break;
        value.remove_prefix(comma + 1);
    }
    if (count < 3)
        return std::nullopt;
    return Rgb { *channels[0], *channels[1], *channels[2] };
}

WindowColours kdeColours(std::string_view kdeglobals)
{
    const WindowColours breeze = breezeColours();
    return {
        .window = kdePair(kdeglobals, "Colors:Window", breeze.window),
        .view = kdePair(kdeglobals, "Colors:View", breeze.view),
        .button = kdePair(kdeglobals, "Colors:Button", breeze.button),
        .selection = kdePair(kdeglobals, "Colors:Selection", breeze.selection),
        .tooltip = kdePair(kdeglobals, "Colors:Tooltip", breeze.tooltip),
    };
}

bool gnomePrefersDark(std::string_view colorScheme) { return colorScheme == "prefer-dark"; }

// Reads only the text that belongs to the desktop; the other one may be empty.
std::optional<WindowColours> desktopColours(
    FormatsDesktop desktop, std::string_view gnomeColorScheme, std::string_view kdeglobals)
{
    switch (desktop) {
    case FormatsDesktop::Gnome:
        return gnomePrefersDark(gnomeColorScheme) ? darkColours() : lightColours();
    case FormatsDesktop::Kde:
        return kdeColours(kdeglobals);
    case FormatsDesktop::Other:
        break;
    }
    return std::nullopt;
}

} // namespace serie::settings
