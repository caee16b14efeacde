#include "window/box_frame.h"

#include <QEvent>
#include <QMessageBox>

namespace serie::window {
namespace {

constexpr Qt::WindowStates kRefusedStates = Qt::WindowMaximized | Qt::WindowFullScreen;

// Takes back a maximise (or full screen) as soon as the box hears of it.
class MaximiseRefusal : public QObject {
public:
    explicit MaximiseRefusal(QMessageBox* box)
        : QObject(box)
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowStateChange) {
            auto* box = static_cast<QWidget*>(watched);
            if (box->windowState() & kRefusedStates)
                box->setWindowState(box->windowState() & ~kRefusedStates);
        }
        return false;
    }
};

} // namespace

void frameAsDialog(QMessageBox& box) { new MaximiseRefusal(&box); }

} // namespace serie::window
