// What the window tests share: showing a window until it is active, and
// closing the modal boxes that handlers open.
#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QTimer>

struct SeenBox {
    bool seen = false;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    int buttonCount = 0;
    bool modal = false;
    QObject* owner = nullptr;
    bool busyCursor = false; // an override cursor was in force while it was up
};

// Shows a top-level widget and waits until it is the active window. A window
// mapped while the window manager is still starting is never activated, so
// it is shown afresh until it is.
bool showActive(QWidget* window);

// Closes the next modal message box from a timer, after noting what it
// showed: the box runs its own event loop inside the handler under test.
class ModalBoxCloser : public QObject {
    Q_OBJECT

public:
    ModalBoxCloser();
    const SeenBox& box() const { return box_; }

private:
    void poll();

    QTimer timer_;
    SeenBox box_;
};
