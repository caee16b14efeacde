#include "window/auto_size_label.h"

#include <QEvent>

namespace serie::window {

AutoSizeLabel::AutoSizeLabel(QWidget* parent)
    : QLabel(parent)
{
}

void AutoSizeLabel::setTextAndSize(const QString& text)
{
    setText(text);
    adjustSize();
}

bool AutoSizeLabel::event(QEvent* event)
{
    const bool handled = QLabel::event(event);
    // Polish comes once, before the first show: the texts the form
    // description set through QLabel::setText are sized here.
    if (event->type() == QEvent::Polish)
        adjustSize();
    return handled;
}

void AutoSizeLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        adjustSize();
}

} // namespace serie::window
