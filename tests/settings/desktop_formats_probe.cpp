// The frame's real main block around a stand-in window that writes every
// decimal separator the frame hands it to standard output, one line each:
//
//   dispatcher <class of Qt's event dispatcher>
//   separator <c>
//
// It runs until the session ends it (SIGTERM) or the window is closed.
#include "frame/frame_application.h"
#include "frame/main_block.h"

#include <QAbstractEventDispatcher>
#include <QWidget>
#include <cstdio>

namespace {

void say(const QByteArray& line)
{
    std::fputs((line + '\n').constData(), stdout);
    std::fflush(stdout);
}

class SeparatorWindow : public QWidget {
public:
    SeparatorWindow()
    {
        setWindowTitle(QStringLiteral("Form1"));
        resize(200, 100);
    }

    void setDecimalSeparator(char separator) { say(QByteArray("separator ") + separator); }
};

} // namespace

int main(int argc, char* argv[])
{
    return serie::frame::runMainBlock(argc, argv, [](serie::frame::FrameApplication& frame) {
        say(QByteArray("dispatcher ")
            + QAbstractEventDispatcher::instance()->metaObject()->className());
        auto* window = new SeparatorWindow;
        frame.handDecimalSeparatorTo(window);
        return window;
    });
}
