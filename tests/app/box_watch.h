// The frame tests' eye on the message boxes: while a BoxWatch lives, each
// box that opens is handed to `seen` and then closed with its OK button, as
// a user would. A box runs its own event loop inside the call under test, so
// the watch looks from a timer.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <utility>

class BoxWatch {
public:
    explicit BoxWatch(std::function<void(QMessageBox*)> seen)
        : seen_(std::move(seen))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        timer_.start(20);
    }

private:
    void look()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible())
            return;
        seen_(box);
        box->button(QMessageBox::Ok)->click();
    }

    std::function<void(QMessageBox*)> seen_;
    QTimer timer_;
};
