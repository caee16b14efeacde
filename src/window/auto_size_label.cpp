#include "window/auto_size_label.h"

#include <QEvent>

namespace serie::window {

AutoSizeLabel::AutoSizeLabel(QWidget* parent)
    : QLabel(parent)
{
}

void AutoSizeLabel::setText(const QString& text)
{
    QLabel::setText(text);
    adjustSize();
}

void AutoSizeLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        adjustSize();
}

} // namespace serie::window
