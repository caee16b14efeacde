#include "window/failure_reporter.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include <core/failure.h>

#include <cstdio>
#include <new>
#include <string>

namespace serie::window {
namespace {

std::string messageOf(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        return "Out of memory";
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown exception";
    }
}

void showErrorBox(std::exception_ptr failure) noexcept
{
    try {
        const std::string text = serie::errorBoxText(messageOf(failure));
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
            std::fprintf(stderr, "%s\n", text.c_str());
            return;
        }
        // A button still held down would keep the mouse from the box.
        if (QWidget* grabber = QWidget::mouseGrabber())
            grabber->releaseMouse();
        QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(),
            QString::fromStdString(text), QMessageBox::Ok, QApplication::activeWindow());
        box.setTextFormat(Qt::PlainText);
        box.exec();
    } catch (...) {
        // Nothing is left to report with.
    }
}

FailureReporter currentReporter = nullptr;

} // namespace

void setFailureReporter(FailureReporter reporter) { currentReporter = reporter; }

void reportFailure(std::exception_ptr failure) noexcept
{
    if (currentReporter != nullptr)
        currentReporter(failure);
    else
        showErrorBox(failure);
}

} // namespace serie::window
