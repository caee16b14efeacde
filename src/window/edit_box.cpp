#include "window/edit_box.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>
#include <QValidator>

#include <algorithm>

// Why the box paints long texts itself: QLineEdit measures its whole text
// from scratch at every paint (the bounding box of the text, for the text's
// height), so a text of 10 MB costs seconds at every paint, and the cursor's
// blinking alone would keep the window busy. Its blink asks for the cursor's
// place in the whole line, and finding it walks the text from its start (for
// the text's direction and the advances before the cursor), a tenth of a
// second for 10 MB at every blink; so while the text is long, the blink's
// ticks are dropped before QLineEdit sees them (eventFilter).

namespace serie::window {

namespace {

// QLineEdit's own spacing between the contents rectangle and its text.
constexpr int kHorizontalMargin = 2;

// What QLineEdit shows for a character: control characters and line or
// paragraph separators would be boxes in most fonts, so they show as blanks.
QString displayed(QStringView text)
{
    QString shown = text.toString();
    for (QChar& c : shown) {
        if ((c.unicode() < 0x20 && c != u'\t') || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return shown;
}

qsizetype firstLineBreak(QStringView text)
{
    const qsizetype lineFeed = text.indexOf(u'\n');
    const qsizetype carriageReturn = (lineFeed < 0 ? text : text.first(lineFeed)).indexOf(u'\r');
    return carriageReturn >= 0 ? carriageReturn : lineFeed;
}

// QLineEdit itself would take a pasted text's line breaks and show them as
// blanks. Every change of its text, however it was made, passes its validator
// before it shows, so this is the one place where line breaks are stopped.
// The box never holds one, so a break seen here came with the text just
// inserted, and that text ends at the caret: what follows the caret is the
// box's own text, and stays.
class FirstLineOnly : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& text, int& caret) const override
    {
        const qsizetype lineBreak = firstLineBreak(text);
        if (lineBreak < 0)
            return Acceptable;
        QString rest
            = caret > lineBreak ? text.sliced(std::min<qsizetype>(caret, text.size())) : QString();
        const qsizetype restBreak = firstLineBreak(rest);
        if (restBreak >= 0)
            rest.truncate(restBreak);
        text.truncate(lineBreak);
        text += rest;
        caret = static_cast<int>(lineBreak);
        return Acceptable;
    }
};

} // namespace

EditBox::EditBox(QWidget* parent)
    : QLineEdit(parent)
{
    setValidator(new FirstLineOnly(this));
    colourSelection();
    // The editor is QLineEdit's child from its construction on; its only
    // timer on the desktop is the cursor's blink. Should a later Qt keep it
    // elsewhere, nothing is filtered and long texts blink as short ones.
    for (QObject* child : children()) {
        if (qstrcmp(child->metaObject()->className(), "QWidgetLineControl") == 0) {
            editor_ = child;
            editor_->installEventFilter(this);
            break;
        }
    }
}

bool EditBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == editor_ && event->type() == QEvent::Timer && text().size() > kLongText)
        return true;
    return QLineEdit::eventFilter(watched, event);
}

bool EditBox::event(QEvent* event)
{
    const bool handled = QLineEdit::event(event);
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::PaletteChange:
        colourSelection();
        break;
    default:
        break;
    }
    return handled;
}

// QLineEdit paints the selection in the palette's highlight colours whenever
// there is one, so a hidden selection gets the colours of plain text. The
// box's own palette holds nothing but these: every other colour, and all of
// them while the selection shows, comes from the window as for any control.
// Setting the palette sends a PaletteChange back here, which then finds
// nothing to change.
void EditBox::colourSelection()
{
    QPalette colours;
    if (!hasFocus() || !isActiveWindow()) {
        const QPalette& inherited = palette();
        for (int group = 0; group < QPalette::NColorGroups; ++group) {
            const auto g = static_cast<QPalette::ColorGroup>(group);
            colours.setBrush(g, QPalette::Highlight, inherited.brush(g, QPalette::Base));
            colours.setBrush(g, QPalette::HighlightedText, inherited.brush(g, QPalette::Text));
        }
    }
    setPalette(colours);
}

void EditBox::paintEvent(QPaintEvent* event)
{
    if (text().size() <= kLongText)
        QLineEdit::paintEvent(event);
    else
        paintLongText();
}

void EditBox::paintLongText()
{
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    const QRect contents = style()
                               ->subElementRect(QStyle::SE_LineEditContents, &panel, this)
                               .marginsRemoved(textMargins());
    painter.setClipRect(contents);
    const QRect line = contents.adjusted(kHorizontalMargin, 0, -kHorizontalMargin, 0);

    // Unless most of them have no width at all (combining marks), this many
    // characters on either side of the cursor fill the box, whichever way it
    // is scrolled.
    const QString all = text();
    const qsizetype cursor = cursorPosition();
    const qsizetype reach = 4 * qsizetype(std::max(line.width(), 0)) + 16;
    qsizetype begin = std::max<qsizetype>(0, cursor - reach);
    qsizetype end = std::min(all.size(), cursor + reach);
    if (begin > 0 && all[begin].isLowSurrogate())
        ++begin;
    if (end < all.size() && all[end].isLowSurrogate())
        ++end;

    QTextLayout layout(displayed(QStringView(all).sliced(begin, end - begin)), font());
    QTextOption option;
    option.setTextDirection(layoutDirection());
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine textLine = layout.createLine();
    layout.endLayout();

    // From the left edge while the text up to the cursor fits; otherwise the
    // cursor at the right edge, as after typing or pasting at the end.
    const int cursorX = qRound(textLine.cursorToX(int(cursor - begin)));
    const int scroll = begin == 0 && cursorX < line.width() ? 0 : cursorX - line.width() + 1;
    const QFontMetrics metrics = fontMetrics();
    const int top = contents.y() + (contents.height() - metrics.height() + 1) / 2;
    const QPoint origin(line.x() - scroll, top - (qRound(textLine.ascent()) - metrics.ascent()));

    QList<QTextLayout::FormatRange> selections;
    if (hasSelectedText()) {
        const qsizetype from = std::clamp<qsizetype>(selectionStart(), begin, end);
        const qsizetype to = std::clamp<qsizetype>(selectionEnd(), begin, end);
        QTextLayout::FormatRange selection;
        selection.start = int(from - begin);
        selection.length = int(to - from);
        selection.format.setBackground(palette().brush(QPalette::Highlight));
        selection.format.setForeground(palette().brush(QPalette::HighlightedText));
        selections.append(selection);
    }
    painter.setPen(palette().text().color());
    layout.draw(&painter, origin, selections, contents);
    const bool cursorOverSelection
        = style()->styleHint(QStyle::SH_BlinkCursorWhenTextSelected, &panel, this) != 0;
    if (hasFocus() && !isReadOnly() && (!hasSelectedText() || cursorOverSelection)) {
        layout.drawCursor(&painter, origin, int(cursor - begin),
            style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel, this));
    }
}

} // namespace serie::window
