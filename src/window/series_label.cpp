#include "window/series_label.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QPainter>

#include "core/series.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace serie::window {

namespace {

constexpr int kTextFlags = Qt::TextSingleLine | Qt::TextExpandTabs;

QString fromBytes(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Breaks a text into lines of a given width, one line at a time, looking at
// no more of the text than the line needs.
class LineBreaker {
public:
    LineBreaker(std::string_view text, const QFontMetricsF& metrics, qreal width)
        : text_(text)
        , metrics_(metrics)
        , width_(width)
        // No character is narrower than a pixel nor longer than four bytes,
        // so a line that fits is never longer than this.
        , longestFitting_(4 * static_cast<std::size_t>(std::ceil(std::max<qreal>(width, 0))) + 4)
    {
    }

    bool atEnd() const { return begin_ >= text_.size(); }

    QString nextLine()
    {
        const std::size_t end = begin_ + fittingLength();
        QString line = fromBytes(text_.substr(begin_, std::min(end - begin_, longestFitting_)));
        begin_ = end;
        if (begin_ < text_.size() && text_[begin_] == '\n') {
            ++begin_;
        } else {
            while (begin_ < text_.size() && text_[begin_] == ' ')
                ++begin_;
        }
        return line;
    }

private:
    // The length of the line from begin_: up to the last blank before which
    // it still fits, or up to a line break; when not even the first word
    // fits, that word.
    std::size_t fittingLength() const
    {
        const std::size_t limit = std::min(text_.size(), begin_ + longestFitting_ + 1);
        const std::string_view window = text_.substr(begin_, limit - begin_);
        std::size_t fitting = 0;
        bool anyFits = false;
        for (std::size_t from = 0;;) {
            const std::size_t stop = window.find_first_of(" \n", from);
            if (stop == from && window[stop] == ' ') {
                // A run of blanks: a line never ends on a blank.
                ++from;
                continue;
            }
            if (stop == std::string_view::npos && limit < text_.size())
                break; // the word runs on past anything that could fit
            const std::size_t candidate = stop == std::string_view::npos ? window.size() : stop;
            if (candidate > longestFitting_ || advance(window.substr(0, candidate)) > width_)
                break;
            fitting = candidate;
            anyFits = true;
            if (stop == std::string_view::npos || window[stop] == '\n')
                return fitting;
            from = stop + 1;
        }
        if (anyFits)
            return fitting;
        const std::size_t wordEnd = text_.find_first_of(" \n", begin_);
        return (wordEnd == std::string_view::npos ? text_.size() : wordEnd) - begin_;
    }

    qreal advance(std::string_view piece) const
    {
        return metrics_.size(kTextFlags, fromBytes(piece)).width();
    }

    std::string_view text_;
    const QFontMetricsF& metrics_;
    qreal width_;
    std::size_t longestFitting_;
    std::size_t begin_ = 0;
};

class SeriesLabelAccessible : public QAccessibleWidget {
public:
    explicit SeriesLabelAccessible(SeriesLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name)
            return QAccessibleWidget::text(kind);
        // Built only when a screen reader asks for it; a reader that cannot
        // be answered gets nothing rather than a failure in the window.
        try {
            return static_cast<const SeriesLabel*>(widget())->accessibleText();
        } catch (...) {
            return {};
        }
    }
};

QAccessibleInterface* accessibleSeriesLabel(const QString& className, QObject* object)
{
    if (className == QLatin1String(SeriesLabel::staticMetaObject.className()))
        return new SeriesLabelAccessible(static_cast<SeriesLabel*>(object));
    return nullptr;
}

std::shared_ptr<const serie::SeriesText> blockOf(std::string_view bytes)
{
    auto block = std::make_shared<serie::SeriesText>(bytes.size());
    if (!bytes.empty())
        std::memcpy(block->data(), bytes.data(), bytes.size());
    return block;
}

} // namespace

SeriesLabel::SeriesLabel(QWidget* parent)
    : QWidget(parent)
    , text_(blockOf({}))
{
    static const bool accessibleRegistered
        = (QAccessible::installFactory(accessibleSeriesLabel), true);
    Q_UNUSED(accessibleRegistered);
}

SeriesLabel::~SeriesLabel() = default;

void SeriesLabel::setSeries(std::shared_ptr<const serie::SeriesText> series)
{
    text_ = series ? std::move(series) : blockOf({});
    textChanged();
}

void SeriesLabel::setText(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    text_ = blockOf({ bytes.constData(), static_cast<std::size_t>(bytes.size()) });
    textChanged();
}

std::string_view SeriesLabel::text() const noexcept { return text_->view(); }

QStringList SeriesLabel::visibleLines() const { return linesShown(nullptr); }

QStringList SeriesLabel::linesShown(bool* wholeText) const
{
    const QFontMetricsF metrics(font());
    const qreal lineHeight = metrics.height();
    QStringList lines;
    LineBreaker breaker(text(), metrics, width());
    qreal top = 0;
    for (; top < height() && !breaker.atEnd(); top += lineHeight)
        lines.append(breaker.nextLine());
    if (wholeText != nullptr)
        *wholeText = breaker.atEnd() && top <= height();
    return lines;
}

QString SeriesLabel::accessibleText() const
{
    bool wholeText = false;
    const QStringList lines = linesShown(&wholeText);
    if (wholeText)
        return fromBytes(text());
    return lines.join(u' ')
        + QStringLiteral(" \u2026 (%1 caracteres en total)").arg(characterCount());
}

// UTF-8: every byte but the continuation bytes starts a character.
std::size_t SeriesLabel::characterCount() const
{
    if (!characterCountKnown_) {
        const std::string_view bytes = text();
        characterCount_ = static_cast<std::size_t>(std::count_if(bytes.begin(), bytes.end(),
            [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }));
        characterCountKnown_ = true;
    }
    return characterCount_;
}

void SeriesLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const qreal lineHeight = QFontMetricsF(font()).height();
    qreal top = 0;
    for (const QString& line : visibleLines()) {
        painter.drawText(
            QRectF(0, top, width(), lineHeight), Qt::AlignLeft | Qt::AlignTop | kTextFlags, line);
        top += lineHeight;
    }
}

void SeriesLabel::textChanged()
{
    characterCountKnown_ = false;
    update();
    if (!QAccessible::isActive())
        return;
    // The text is in place; a screen reader that misses this one notice
    // still reads the label when it next looks.
    try {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    } catch (...) {
    }
}

} // namespace serie::window
