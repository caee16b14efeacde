// The tests' eye on the message boxes. A box runs its own event loop inside
// the call under test, so the watch looks from a timer: while a BoxWatch
// lives, each box that opens is handed to `seen` and then closed with its OK
// button, as a user would (closeAsAUser).
// ModalBoxCloser notes and closes only the next box. SeenBox is what the
// tests note of a box.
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
    bool seen = false;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    int buttonCount = 0;
    bool modal = false;
    QObject* owner = nullptr;
    QWindow* transientParent = nullptr;
    QWidget* mouseGrabber = nullptr; // while the box is up
    bool numericEnvironment = false; // established while the box is up
    bool busyCursor = false; // an override cursor was in force while it was up
};

inline SeenBox seenBox(QMessageBox* box)
{
    return { true, box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
        static_cast<int>(box->buttons().size()), box->isModal(), box->parent(),
        box->windowHandle()->transientParent(), QWidget::mouseGrabber(),
        serie::numericEnvironmentIsEstablished(), QApplication::overrideCursor() != nullptr };
}

// OK where the box has it, else the way Esc closes it.
inline void closeAsAUser(QMessageBox* box)
{
    if (QAbstractButton* ok = box->button(QMessageBox::Ok))
        ok->click();
    else
        box->reject();
}

class BoxWatch {
public:
    enum class Boxes { Every, NextOnly };

    explicit BoxWatch(std::function<void(QMessageBox*)> seen, Boxes which = Boxes::Every)
        : seen_(std::move(seen))
        , which_(which)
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
        if (which_ == Boxes::NextOnly)
            timer_.stop();
        seen_(box);
        closeAsAUser(box);
    }

    std::function<void(QMessageBox*)> seen_;
    Boxes which_;
    QTimer timer_;
};

class ModalBoxCloser {
public:
    const SeenBox& box() const { return box_; }

private:
    SeenBox box_;
    BoxWatch watch_ { [this](QMessageBox* box) { box_ = seenBox(box); },
        BoxWatch::Boxes::NextOnly };
};
