/*
 * Shows failures in a modal box, by one path while the event loop runs and by another before it.
 * The first takes its caption and its out-of-memory text from strings that prepareErrorBox must
 * have stored earlier; until then both are empty. The second composes its own text. Neither lets
 * an exception out: a failure to report ends as a line on standard error.
 */
#include "app/error_box.h"

#include "app/failure_text.h"
#include "app/title.h"
#include "core/failure.h"
#include "core/numeric_environment.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>
#include <cstdio>
#include <optional>

namespace serie::app {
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

void releaseMouseGrab()
{
    // While a widget holds the grab, mouse events go to it and the box could not be clicked.
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
}

void showCritical(QWidget* owner, const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, owner);
    // Window modality blocks only the owner's windows, so without an owner the whole application
    // is blocked instead.
    box.setWindowModality(owner != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    box.exec();
}

} // namespace

void prepareErrorBox(const QString& title)
{
    prepared().caption = title;
    prepared().outOfMemory
        = QString::fromStdString(errorBoxText(Failure(FailureKind::OutOfMemory).what()));
}

QString errorBoxCaption() { return prepared().caption; }

QString errorBoxTextOf(const std::exception_ptr& failure)
{
    // Returning the stored QString shares its data, so no new text is built when memory has run
    // out.
    if (isOutOfMemory(failure))
        return prepared().outOfMemory;
    return QString::fromStdString(errorBoxText(failureMessage(failure)));
}

void reportFailure(std::exception_ptr failure) noexcept
{
    releaseMouseGrab();
    establishNumericEnvironment();
    try {
        showCritical(QApplication::activeWindow(), prepared().caption, errorBoxTextOf(failure));
    } catch (...) {
        // Nothing is left to show it with; the loop goes on all the same.
        std::fputs("serie: a failure could not be reported\n", stderr);
    }
}

void reportFailureBeforeLoop(std::exception_ptr failure) noexcept
{
    try {
        const std::string text = lastResortText(failureKindName(failure),
            fileNameOfPath(executablePath()).toStdString(), placeOfFailure(failure),
            failureMessage(failure));
        // A message box needs the application object; before there is one, standard error is the
        // only way out.
        if (QCoreApplication::instance() == nullptr) {
            std::fputs(text.c_str(), stderr);
            return;
        }
        showCritical(
            nullptr, QString::fromLatin1(kLastResortCaption), QString::fromStdString(text));
    } catch (...) {
        std::fputs("serie: a failure could not be reported\n", stderr);
    }
}

} // namespace serie::app
