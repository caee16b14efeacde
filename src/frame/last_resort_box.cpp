/*
 * Builds one text from a caught failure and shows it in a modal critical box, or prints it;
 * anything thrown on the way ends as one fixed line on standard error.
 */
#include "frame/last_resort_box.h"

#include "core/failure.h"
#include "frame/last_resort_text.h"
#include "frame/title.h"
#include "window/box_frame.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

namespace serie::frame {

void reportFailureBeforeLoop(const std::exception_ptr& failure) noexcept
{
    try {
        const std::string text = lastResortText(failureKindName(failure),
            fileNameOfPath(executablePath()).toStdString(), placeOfFailure(failure),
            failureMessage(failure));
        // Null in runMainBlock's outer catch when constructing the application threw; a
        // QMessageBox cannot exist without one.
        if (QCoreApplication::instance() == nullptr) {
            std::fputs(text.c_str(), stderr);
            return;
        }
        QMessageBox box(QMessageBox::Critical, QString::fromLatin1(kLastResortCaption),
            QString::fromStdString(text), QMessageBox::Ok);
        box.setWindowModality(Qt::ApplicationModal);
        window::frameAsDialog(box);
        box.exec();
    } catch (...) {
        // A literal needs no allocation, so nothing can throw again here.
        std::fputs("serie: a failure could not be reported\n", stderr);
    }
}

} // namespace serie::frame
