#include "window/copy_menu.h"

#include "core/failure.h"
#include "core/fast_and_bounded/memory_budget.h"
#include "core/series.h"
#include "window/failure_reporter.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <limits>

namespace serie::window {
namespace {

constexpr QLatin1StringView kPlain("text/plain");
constexpr QLatin1StringView kPlainUtf8("text/plain;charset=utf-8");
constexpr QLatin1StringView kUriList("text/uri-list");

bool isPlainText(const QString& mimeType) { return mimeType == kPlain || mimeType == kPlainUtf8; }

// One box for a run of refused pastes: a program that asks again and again
// while the box is open adds no other.
bool failureReported = false;

// A paste asks from inside Qt's own frames, where nothing may be thrown and
// no box may open: the box opens from the loop, once it runs again.
void reportLater(const std::exception_ptr& failure) noexcept
{
    if (failureReported)
        return;
    try {
        failureReported = QMetaObject::invokeMethod(
            qApp,
            [failure] {
                reportFailure(failure);
                failureReported = false;
            },
            Qt::QueuedConnection);
    } catch (...) {
        std::fputs("serie: the text could not be pasted: out of memory\n", stderr);
    }
}

// The series' bytes in a block of their own, as Qt's clipboard takes them.
// Throws Failure(OutOfMemory) when the copy does not fit in what the
// system can give.
QByteArray copyOf(std::string_view text)
{
    if (text.size() > std::size_t(std::numeric_limits<qsizetype>::max())
        || text.size() > obtainableMemory())
        throw Failure(FailureKind::OutOfMemory);
    QByteArray bytes(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    std::memcpy(bytes.data(), text.data(), text.size());
    return bytes;
}

} // namespace

bool tooLongForClipboard(std::size_t bytes)
{
    // Exactly 8388608 bytes still passes; on other platforms length alone never disables the
    // entry.
    return bytes > kWaylandClipboardLimit
        && QGuiApplication::platformName() == QLatin1String("wayland");
}

SeriesMimeData::SeriesMimeData(std::shared_ptr<const SeriesText> series)
    : series_(std::move(series))
{
}

QStringList SeriesMimeData::formats() const { return { kPlain, kPlainUtf8 }; }

// What Qt's X11 clipboard asks before it serves a paste. Told "text/plain",
// it makes STRING and TEXT by converting the whole text to UTF-16 and then
// to Latin-1 (twice and three times the series again, 1.6 GB at n = 10^8);
// told "text/uri-list" instead, it takes the plain text for every one of
// UTF8_STRING, STRING, TEXT and text/plain as the bytes this returns for
// "text/plain", unconverted, and the series is ASCII, the same text in each
// of them. The targets offered are those of formats(), so no program is
// offered a list of URLs.
bool SeriesMimeData::hasFormat(const QString& mimeType) const
{
    return mimeType == kPlainUtf8 || mimeType == kUriList;
}

// Called from Qt's own frames when a program pastes: nothing may leave it.
// A copy that cannot be made pastes nothing, and the user is told in the
// error box, as of any other failure.
QVariant SeriesMimeData::retrieveData(const QString& mimeType, QMetaType type) const
{
    if (!isPlainText(mimeType) || series_ == nullptr)
        return {};
    try {
        const std::string_view text = series_->view();
        if (type.id() == QMetaType::QString) {
            if (text.size() > std::size_t(std::numeric_limits<qsizetype>::max() / 2))
                throw Failure(FailureKind::OutOfMemory);
            return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        }
        return copyOf(text);
    } catch (...) {
        reportLater(std::current_exception());
        return {};
    }
}

void showCopyMenu(QWidget* label, QPoint position, std::size_t bytes,
    const std::function<QMimeData*()>& data, const std::function<void()>& openChart) noexcept
{
    try {
        // Shown, not run: the menu needs no event loop of its own, and goes
        // when it closes.
        auto* menu = new QMenu(label);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // A popup is a window of its own and takes the application's font,
        // not its parent's: the window's 11 pixels, as the label draws them.
        menu->setFont(label->font());
        QAction* copy = menu->addAction(QStringLiteral("Copiar"));
        if (tooLongForClipboard(bytes)) {
            copy->setText(QStringLiteral("Copiar (texto demasiado largo para el portapapeles)"));
            copy->setEnabled(false);
        }
        QObject::connect(copy, &QAction::triggered, menu, [data] {
            try {
                QGuiApplication::clipboard()->setMimeData(data());
            } catch (...) {
                std::fputs("serie: the text could not be copied\n", stderr);
            }
        });
        QAction* chart = menu->addAction(QString::fromUtf8(kChartEntryText));
        chart->setEnabled(static_cast<bool>(openChart));
        QObject::connect(chart, &QAction::triggered, menu, [openChart] { openChart(); });
        menu->popup(label->mapToGlobal(position));
    } catch (...) {
        std::fputs("serie: the menu could not be shown\n", stderr);
    }
}

} // namespace serie::window
