#include "window/error_box.h"

#include "core/failure.h"
#include "core/numeric_environment.h"
#include "window/box_frame.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>
#include <cstdio>

namespace serie::window {
namespace {

struct PreparedTexts {
    QString caption;
    QString outOfMemory;
};

PreparedTexts& prepared()
{
    static PreparedTexts texts;
    return texts;
}

QString outOfMemoryText()
{
    return QString::fromStdString(errorBoxText(Failure(FailureKind::OutOfMemory).what()));
}

void releaseMouseGrab()
{
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
}

} // namespace

void prepareErrorBox(const QString& caption)
{
    prepared().caption = caption;
    prepared().outOfMemory = outOfMemoryText();
}

QString errorBoxCaption()
{
    return prepared().caption.isNull() ? QCoreApplication::applicationName() : prepared().caption;
}

QString errorBoxTextOf(const std::exception_ptr& failure)
{
    if (isOutOfMemory(failure))
        return prepared().outOfMemory.isNull() ? outOfMemoryText() : prepared().outOfMemory;
    return QString::fromStdString(errorBoxText(failureMessage(failure)));
}

void showErrorBox(const std::exception_ptr& failure) noexcept
{
    try {
        establishNumericEnvironment();
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
            const std::string text = errorBoxTextOf(failure).toStdString();
            std::fprintf(stderr, "%s\n", text.c_str());
            return;
        }
        releaseMouseGrab();
        QWidget* owner = QApplication::activeWindow();
        QMessageBox box(QMessageBox::Critical, errorBoxCaption(), errorBoxTextOf(failure),
            QMessageBox::Ok, owner);
        box.setTextFormat(Qt::PlainText);
        // Application-modal, as the input warnings: a window-modal box lets
        // a click activate its owner, after which the keyboard reaches
        // neither the box nor the blocked window.
        box.setWindowModality(Qt::ApplicationModal);
        frameAsDialog(box);
        box.exec();
    } catch (...) {
        // Nothing is left to show it with; the loop goes on all the same.
        std::fputs("serie: a failure could not be reported\n", stderr);
    }
}

} // namespace serie::window
