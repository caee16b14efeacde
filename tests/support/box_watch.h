// The frame tests' eye on the message boxes: while a BoxWatch lives, each
// box that opens is handed to `seen` and then closed with its OK button, as
// a user would. A box runs its own event loop inside the call under test, so
// the watch looks from a timer. SeenBox is what the tests note of a box.
#pragma once

#include "core/numeric_environment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <utility>

struct SeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    bool okButton = false;
    bool modal = false;
    QWidget* owner = nullptr;
    QWindow* transientParent = nullptr;
    QWidget* mouseGrabber = nullptr; // while the box is up
    bool numericEnvironment = false; // established while the box is up
};

inline SeenBox seenBox(QMessageBox* box)
{
    return { box->windowTitle(), box->text(), box->icon(), static_cast<int>(box->buttons().size()),
        box->button(QMessageBox::Ok) != nullptr, box->isModal(), box->parentWidget(),
        box->windowHandle()->transientParent(), QWidget::mouseGrabber(),
        serie::numericEnvironmentIsEstablished() };
}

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
