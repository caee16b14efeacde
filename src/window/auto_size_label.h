// A label that takes the size of its one line of text, keeping its left and
// top edges where they are: Label4 grows and shrinks to the right of its
// fixed left edge.
//
// QLabel tells nobody at once that its text changed, so the label fits at the
// moments it can see: setTextAndSize(), which the window uses for every text
// it writes; a change of font; and the first show, which fits the texts the
// form description gave before the label was seen. QLabel::setText itself
// stays as Qt made it: a text set through it keeps the old size until one of
// those moments.
//
//   label->setTextAndSize("F(X) = 24.38") -> text set, size == sizeHint() on return
#pragma once

#include <QLabel>

namespace serie::window {

class AutoSizeLabel : public QLabel {
    Q_OBJECT

public:
    explicit AutoSizeLabel(QWidget* parent = nullptr);

    // Sets the text and the size that fits it, both before returning.
    void setTextAndSize(const QString& text);

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
};

} // namespace serie::window
