/*
 * Lets QPalette derive a full set from the button and window colours, then overwrites the named
 * roles group by group. Shades the desktop does not give are blends of two it does, so they follow
 * light and dark schemes alike.
 */
#include "frame/window_palette.h"

namespace serie::frame {

using settings::Rgb;
using settings::WindowColours;

namespace {

QColor colourOf(Rgb rgb) { return QColor(rgb.red, rgb.green, rgb.blue); }

// `share` of the way from `from` to `to`.
QColor towards(const QColor& from, const QColor& to, double share)
{
    // Adding 0.5 before the cut to int rounds to the nearest, as the blend is never negative: from
    // 46 to 246 by a third is 112.67, so 113.
    const auto mix = [share](int a, int b) { return int(a + (b - a) * share + 0.5); };
    return QColor(
        mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
}

} // namespace

QPalette paletteOf(const WindowColours& colours)
{
    const QColor window = colourOf(colours.window.background);
    const QColor windowText = colourOf(colours.window.foreground);
    const QColor base = colourOf(colours.view.background);
    const QColor text = colourOf(colours.view.foreground);
    const QColor button = colourOf(colours.button.background);
    const QColor buttonText = colourOf(colours.button.foreground);
    const QColor highlight = colourOf(colours.selection.background);
    const QColor highlightedText = colourOf(colours.selection.foreground);
    // What QPalette(button, window) derives, with the desktop's texts.
    QPalette palette(button, window);
    for (const auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        const bool disabled = group == QPalette::Disabled;
        const auto dimmed = [disabled](const QColor& colour, const QColor& background) {
            return disabled ? towards(colour, background, 1.0 / 3) : colour;
        };
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::WindowText, dimmed(windowText, window));
        // A disabled field takes the window's colour, so its text below is dimmed towards the
        // window as well, not towards the base it no longer shows.
        palette.setColor(group, QPalette::Base, disabled ? window : base);
        palette.setColor(group, QPalette::AlternateBase, towards(base, text, 0.05));
        palette.setColor(group, QPalette::Text, dimmed(text, disabled ? window : base));
        palette.setColor(group, QPalette::PlaceholderText, towards(text, base, 0.5));
        palette.setColor(group, QPalette::Button, button);
        palette.setColor(group, QPalette::ButtonText, dimmed(buttonText, button));
        palette.setColor(group, QPalette::BrightText, highlightedText);
        // Of a disabled selection only the bar fades, halfway to the window; the text on it keeps
        // its full colour.
        palette.setColor(
            group, QPalette::Highlight, disabled ? towards(highlight, window, 0.5) : highlight);
        palette.setColor(group, QPalette::HighlightedText, highlightedText);
        palette.setColor(group, QPalette::ToolTipBase, colourOf(colours.tooltip.background));
        palette.setColor(group, QPalette::ToolTipText, colourOf(colours.tooltip.foreground));
        // Links start from the highlight and move towards the text, visited ones twice as far: a
        // red of 28 against 46 gives 32 and 35.
        palette.setColor(group, QPalette::Link, towards(highlight, text, 0.2));
        palette.setColor(group, QPalette::LinkVisited, towards(highlight, text, 0.4));
        palette.setColor(group, QPalette::NoRole, QColor());
    }
    return palette;
}

} // namespace serie::frame
