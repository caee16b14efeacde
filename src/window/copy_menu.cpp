#include "window/copy_menu.h"

#include "core/series.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QWidget>

#include <cstdio>
#include <limits>

namespace serie::window {
namespace {

bool isPlainText(const QString& mimeType)
{
    return mimeType == u"text/plain" || mimeType == u"text/plain;charset=utf-8";
}

} // namespace

bool tooLongForClipboard(std::size_t bytes)
{
    return bytes > kWaylandClipboardLimit
        && QGuiApplication::platformName() == QLatin1String("wayland");
}

SeriesMimeData::SeriesMimeData(std::shared_ptr<const SeriesText> series)
    : series_(std::move(series))
{
}

QStringList SeriesMimeData::formats() const
{
    return { QStringLiteral("text/plain"), QStringLiteral("text/plain;charset=utf-8") };
}

bool SeriesMimeData::hasFormat(const QString& mimeType) const { return isPlainText(mimeType); }

// Called from Qt's own frames when a program pastes: nothing may leave it.
QVariant SeriesMimeData::retrieveData(const QString& mimeType, QMetaType type) const
{
    if (!isPlainText(mimeType) || series_ == nullptr)
        return {};
    try {
        const std::string_view text = series_->view();
        if (text.size() > std::size_t(std::numeric_limits<qsizetype>::max() / 2))
            return {};
        const auto size = static_cast<qsizetype>(text.size());
        if (type.id() == QMetaType::QString)
            return QString::fromUtf8(text.data(), size);
        return QByteArray(text.data(), size);
    } catch (...) {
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
