// The context menu of the result labels: "Copiar", that puts the label's
// whole text on the clipboard, not only what the label shows, and
// "Ver gráfico de las sumas parciales", that opens the chart of the last
// calculation that succeeded (greyed out before the first).
//
//   Label4 "F(X) = 24.38"                -> "F(X) = 24.38"
//   Label3 with 10^7 terms (149 MB)      -> all 149 MB, when a program pastes
//
// A series is handed to the clipboard shared, as the label holds it: copying
// takes no time and no memory whatever its length. Only when a program
// pastes does the clipboard get a copy of its bytes, the same for every
// target it offers (UTF8_STRING, STRING, TEXT, text/plain,
// text/plain;charset=utf-8: the series is ASCII), never a UTF-16 copy of the
// whole series. Where that copy does not fit in memory, the program pastes
// nothing and the error box says "Out of memory.", once for a run of such
// pastes. The clipboard keeps the series it was given until something else
// is copied.
//
// Under Wayland a text longer than kWaylandClipboardLimit is not copied: the
// entry is greyed out and says so. There the clipboard's reader (the
// compositor keeps a copy at once) gets the whole text written by Qt in one
// blocking piece, and the window stands still until it is read: 8.5 s for
// 149 MB under weston, seven times what the series took to build.
//
// The menu takes no focus from the window: when it closes, the focus, the
// selections and the keys are where they were.
#pragma once

#include <QMimeData>
#include <QPoint>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>

class QWidget;

namespace serie {
class SeriesText;
}

namespace serie::window {

// About half a second of a frozen window at the pace measured under weston.
inline constexpr std::size_t kWaylandClipboardLimit = std::size_t { 8 } << 20;

// True when a text of `bytes` bytes is not copied on this platform.
bool tooLongForClipboard(std::size_t bytes);

// Clipboard data that holds a series and converts it on demand.
class SeriesMimeData : public QMimeData {
    Q_OBJECT

public:
    explicit SeriesMimeData(std::shared_ptr<const SeriesText> series);

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    std::shared_ptr<const SeriesText> series_;
};

inline constexpr const char* kChartEntryText = "Ver gráfico de las sumas parciales";

// Shows the menu at `position`, a point of `label` whose text is `bytes`
// long, and copies what `data` makes when the user picks "Copiar"; the chart
// entry calls `openChart`, and is greyed out when there is none. Never
// throws: a failure to copy leaves the clipboard as it was.
void showCopyMenu(QWidget* label, QPoint position, std::size_t bytes,
    const std::function<QMimeData*()>& data, const std::function<void()>& openChart) noexcept;

} // namespace serie::window
