// Prints the time from main() to the calculator window's first paint, in the
// real frame with the real window, and closes the window there: one start-up
// per process, since what the frame loads is loaded once per process. With
// --bare, the same for a bare Qt window of the same size in a plain
// QApplication, the yardstick of the program's start-up; with --bare-label,
// for that window with one label "Valor de X", which adds what the first
// text drawn costs any program (the fonts found and loaded).
//
//   serie-bench-startup [--bare | --bare-label]   (under a display;
//                                                  scripts/bench-startup.sh)
#include "frame/frame_application.h"
#include "frame/main_block.h"
#include "window/Unit1.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

// Reports the first paint of the window it watches and closes that window.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(Clock::time_point start)
        : start_(start)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            const double ms
                = std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
            std::printf("%.2f\n", ms);
            std::fflush(stdout);
            auto* window = static_cast<QWidget*>(watched);
            QTimer::singleShot(0, window, [window] { window->close(); });
        }
        return false;
    }

private:
    Clock::time_point start_;
    bool seen_ = false;
};

} // namespace

int main(int argc, char* argv[])
{
    const Clock::time_point start = Clock::now();
    FirstPaint firstPaint(start);
    const bool label = argc > 1 && std::strcmp(argv[1], "--bare-label") == 0;
    if (label || (argc > 1 && std::strcmp(argv[1], "--bare") == 0)) {
        QApplication application(argc, argv);
        QWidget window;
        window.resize(635, 300);
        if (label)
            (new QLabel(QStringLiteral("Valor de X"), &window))->move(64, 22);
        window.installEventFilter(&firstPaint);
        window.show();
        return application.exec();
    }
    return serie::frame::runMainBlock(
        argc, argv, [&firstPaint](serie::frame::FrameApplication& frame) {
            auto* window = new TForm1;
            frame.handDecimalSeparatorTo(window);
            window->installEventFilter(&firstPaint);
            return window;
        });
}
