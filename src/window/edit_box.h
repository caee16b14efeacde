// Edit1 and Edit2: a one-line edit box that keeps painting in a moment
// however long its text is, a pasted text of 10 MB included. The box holds
// and hands out the whole text as ever; only a text longer than kLongText is
// painted here instead of by QLineEdit, by laying out the stretch around the
// cursor:
//
//   "3.14"                         -> painted by QLineEdit itself
//   10 MB of digits, cursor at end -> the last characters, the cursor at the
//                                     right edge, the selection highlighted
//   10 MB of digits, cursor at 3   -> the first characters, from the left edge
//
// The cursor of a long text is drawn without blinking, so that an idle box
// costs nothing however long its text. A click into a long text places the
// cursor by QLineEdit's own reckoning of the scroll, which may differ from
// what is shown; typing, pasting, selecting and reading the text work as in
// any line edit, only each edit of a text of megabytes still costs QLineEdit
// a layout of the whole line.
//
// A one-line box holds no line break: of a text that is pasted (Ctrl+V,
// Shift+Insert, the context menu, the middle button) or dropped, only what
// comes before its first CR or LF goes in, and the caret stands after it.
//
//   "2.5\n" pasted into an empty box   -> "2.5"
//   "\r\n2.5" pasted                   -> nothing
//   "2\n5" pasted between "1" and "9"  -> "129", the caret after the 2
//
// Once the text has changed this way, the earlier edits can no longer be
// undone.
//
// The selection shows only in the box that has the focus in the active
// window (HideSelection), as in a native box. The selection itself stays: a
// box whose window is activated again shows it again.
#pragma once

#include <QLineEdit>

namespace serie::window {

class EditBox : public QLineEdit {
    Q_OBJECT

public:
    // Far beyond any number a user means, yet short enough for QLineEdit to
    // paint in a few milliseconds.
    static constexpr qsizetype kLongText = 65536;

    explicit EditBox(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void colourSelection();
    void paintLongText();

    // QLineEdit's inner editor, whose timer makes the cursor blink.
    QObject* editor_ = nullptr;
};

} // namespace serie::window
