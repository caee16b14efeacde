/*
 * Finds the window's controls by object name, fills them, clicks, and answers the message boxes
 * that open meanwhile. A modal box keeps click() waiting in the box's own event loop, so an
 * application-wide event filter does the answering: on a box's Show event it notes the box and
 * queues its closing, which that loop then runs. The notes collect in closed_, which click()
 * empties first and hands over last.
 */
#include "calculator_driver.h"

#include "core/numeric_environment.h"
#include "frame/frame_application.h"
#include "window/Unit1.h"
#include "window/series_label.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

CalculatorDriver::CalculatorDriver(TForm1* form)
    : form_(form)
    , edit1_(form->findChild<QLineEdit*>(QStringLiteral("Edit1")))
    , edit2_(form->findChild<QLineEdit*>(QStringLiteral("Edit2")))
    , calculateButton_(form->findChild<QPushButton*>(QStringLiteral("BtnCalc")))
{
    // On the application, since the boxes are made later and the driver has no pointer to them.
    qApp->installEventFilter(this);
}

CalculatorDriver::~CalculatorDriver() { qApp->removeEventFilter(this); }

QList<SeenBox> CalculatorDriver::calculate(const QString& x, const QString& n)
{
    edit1_->setText(x);
    edit2_->setText(n);
    return click();
}

QList<SeenBox> CalculatorDriver::click()
{
    closed_.clear();
    calculateButton_->click();
    // Back in the loop, as after a real click: what the command left for
    // later (repaints, deferred deletions) runs now.
    QCoreApplication::processEvents();
    return std::exchange(closed_, {});
}

QString CalculatorDriver::label3() const
{
    const std::string_view text
        = form_->findChild<serie::window::SeriesLabel*>(QStringLiteral("Label3"))->text();
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString CalculatorDriver::label4() const
{
    return form_->findChild<QLabel*>(QStringLiteral("Label4"))->text();
}

bool CalculatorDriver::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        if (auto* box = qobject_cast<QMessageBox*>(watched)) {
            closed_.append(seenBox(box));
            // Posted, so that it runs inside the box's own loop.
            QMetaObject::invokeMethod(
                box,
                [box = QPointer<QMessageBox>(box)] {
                    if (box != nullptr)
                        closeAsAUser(box);
                },
                Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}

int runInFrame(QObject* test, int argc, char* argv[])
{
    // Declared before the application, so destroyed after it: the folder outlives whatever reads
    // or writes settings there. The variable is set before the application is built for the same
    // reason.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    serie::establishNumericEnvironment();
    serie::frame::FrameApplication application(argc, argv);
    return QTest::qExec(test, argc, argv);
}
