// A label that takes the size of its one line of text whenever the text or
// the font is set, keeping its left and top edges where they are: Label4
// grows and shrinks to the right of its fixed left edge.
#pragma once

#include <QLabel>

namespace serie::window {

class AutoSizeLabel : public QLabel {
    Q_OBJECT

public:
    explicit AutoSizeLabel(QWidget* parent = nullptr);

    // Hides QLabel::setText so that the form's own calls resize the label.
    void setText(const QString& text);

protected:
    void changeEvent(QEvent* event) override;
};

} // namespace serie::window
