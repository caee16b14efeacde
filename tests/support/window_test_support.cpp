#include "window_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

bool showActive(QWidget* window)
{
    for (int attempt = 0; attempt < 6; ++attempt) {
        window->show();
        window->activateWindow();
        // Not qWaitForWindowActive: on Wayland, where a client cannot
        // activate itself, it waits only for the window to be exposed. The
        // compositor activates a newly mapped window itself, a little later.
        if (QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 5000))
            return true;
        window->hide();
    }
    return false;
}

ModalBoxCloser::ModalBoxCloser()
{
    connect(&timer_, &QTimer::timeout, this, &ModalBoxCloser::poll);
    timer_.start(20);
}

void ModalBoxCloser::poll()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible())
        return;
    timer_.stop();
    box_.seen = true;
    box_.caption = box->windowTitle();
    box_.text = box->text();
    box_.icon = box->icon();
    box_.buttons = box->standardButtons();
    box_.buttonCount = static_cast<int>(box->buttons().size());
    box_.modal = box->isModal();
    box_.owner = box->parent();
    box_.busyCursor = QApplication::overrideCursor() != nullptr;
    if (QAbstractButton* ok = box->button(QMessageBox::Ok))
        ok->click();
    else
        box->close();
}
