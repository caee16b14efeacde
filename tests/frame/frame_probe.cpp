// A program with the frame's real main block around a stand-in window, for
// the paths the calculator window cannot be made to take: a construction
// that fails, a FormCreate that fails, a failure let out of an event handler.
//
//   frame_probe construction-fails|construction-fails-own|formcreate-fails
//               |handler-throws|close|wait|terminated-in-formcreate-box
//               |slow-clean-up
//
// Every box that opens is written to standard output as one line
//   box<TAB>caption<TAB>text<TAB>icon<TAB>buttons<TAB>window-visible
// (line breaks of the text as "\n") and closed with its OK button. Once the
// window is shown "shown" is written and the scenario's action runs.
#include "core/failure.h"
#include "frame/last_resort_box.h"
#include "frame/main_block.h"
#include "window/failure_reporter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

class ProbeWindow;
ProbeWindow* probeForm = nullptr;

const QEvent::Type kThrowingEvent = static_cast<QEvent::Type>(QEvent::User + 1);

void say(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

class ProbeWindow : public QWidget {
public:
    // Names itself in probeForm first, as TForm1 does in Form1. Kept a
    // function of its own, so that the place of its failure names it.
    [[gnu::noinline]] explicit ProbeWindow(const std::string& scenario)
    try : slowCleanUp_(scenario == "slow-clean-up") {
        probeForm = this;
        say(QStringLiteral("reference during construction: %1")
                .arg(probeForm == this ? QStringLiteral("this") : QStringLiteral("other")));
        setWindowTitle(QStringLiteral("Form1"));
        resize(300, 200);
        if (scenario == "construction-fails")
            throw std::runtime_error("The window cannot be built (test)");
        if (scenario == "construction-fails-own")
            throw serie::Failure(serie::FailureKind::FloatingPointOverflow);
        if (scenario == "terminated-in-formcreate-box") {
            // The session ends while the error box of a failing FormCreate
            // is open, before the program's loop runs. The signal comes from
            // another process, as the session's does: one the process sends
            // itself is no end of the session.
            if (const pid_t sender = ::fork(); sender == 0) {
                ::kill(::getppid(), SIGTERM);
                ::_exit(0);
            } else if (sender > 0) {
                ::waitpid(sender, nullptr, 0);
            }
            serie::window::reportFailure(
                std::make_exception_ptr(std::runtime_error("The initial values cannot be set")));
        }
        if (scenario == "formcreate-fails") {
            // What the calculator window's FormCreate does with its own failure.
            serie::window::reportFailure(
                std::make_exception_ptr(std::runtime_error("The initial values cannot be set")));
        }
    } catch (...) {
        probeForm = nullptr;
    }

    // A clean-up that does not finish, as the platform's has been seen to.
    ~ProbeWindow() override
    {
        if (slowCleanUp_)
            std::this_thread::sleep_for(std::chrono::seconds(30));
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == kThrowingEvent)
            throw serie::Failure(serie::FailureKind::FloatingPointOverflow);
        return QWidget::event(event);
    }

private:
    bool slowCleanUp_;
};

int boxesClosed = 0;

void closeBoxes()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible())
        return;
    say(QStringList { QStringLiteral("box"), box->windowTitle(),
        box->text().replace(QLatin1Char('\n'), QStringLiteral("\\n")),
        QString::number(static_cast<int>(box->icon())), QString::number(box->buttons().size()),
        probeForm != nullptr && probeForm->isVisible() ? QStringLiteral("visible")
                                                       : QStringLiteral("hidden") }
            .join(QLatin1Char('\t')));
    box->button(QMessageBox::Ok)->click();
    ++boxesClosed;
}

void actWhenShown(const std::string& scenario)
{
    static bool shown = false;
    static int boxesBefore = 0;
    if (probeForm == nullptr || !probeForm->isVisible())
        return;
    // Ends by the signal alone, at a moment that is not the probe's to say.
    if (scenario == "terminated-in-formcreate-box")
        return;
    if (!shown) {
        shown = true;
        say(QStringLiteral("shown"));
        boxesBefore = boxesClosed;
        if (scenario == "handler-throws")
            QCoreApplication::postEvent(probeForm, new QEvent(kThrowingEvent));
        else if (scenario != "wait")
            probeForm->close();
    } else if (scenario == "handler-throws" && boxesClosed > boxesBefore
        && QApplication::activeModalWidget() == nullptr) {
        say(QStringLiteral("alive"));
        probeForm->close();
    }
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2)
        return 2;
    const std::string scenario = argv[1];
    serie::frame::WindowFactory factory = [&scenario](serie::frame::FrameApplication&) -> QWidget* {
        auto* pilot = new QTimer(QCoreApplication::instance());
        QObject::connect(pilot, &QTimer::timeout, [&scenario] {
            closeBoxes();
            actWhenShown(scenario);
        });
        pilot->start(50);
        return new ProbeWindow(scenario);
    };
    const int exitCode = serie::frame::runMainBlock(argc, argv, factory);
    say(QStringLiteral("reference at the end: %1")
            .arg(probeForm == nullptr ? QStringLiteral("null") : QStringLiteral("set")));
    return exitCode;
}
