// How the program ends when its session does. A session with a session
// manager asks through it (Qt's side); one without ends its programs with
// SIGTERM or SIGHUP. Both are a normal end with the exit code 0, whenever they
// come, the platform's start and a box shown before the loop included:
//
//   main:    prepareProcess()          SIGTERM and SIGHUP caught from here on
//   start:   SessionEnd inside the application object, which reads what a
//            signal left and ends the loop
//   end:     ~SessionEnd               further ones ignored
#pragma once

#include <QObject>

class QSocketNotifier;
class QTimer;

namespace serie::frame {

// First of all, each step a few system calls: the standard descriptors held
// and enough others to be had (core/process_start.h), so that neither the
// signals' socket nor the display connection lands on 0-2 or runs short
// later; then SIGTERM and SIGHUP caught, so that they end the program
// normally from here on. False, after one line on standard error, when the
// descriptors are too few.
bool prepareProcess();

// From now on SIGTERM and SIGHUP ask the loop of the application object to
// end, also when they come before that object exists: they wait for it. Safe
// to call again (the application object does, for the frame's tests, which
// make one without main). A signal the process sent itself (GLib raises
// SIGTERM when its bus connection closes) ends nothing.
void catchSessionEndSignals();

// What a SIGTERM or SIGHUP makes readable, for a wait of the start that must
// end with it (bus_start.h); -1 when the signals could not be caught.
int sessionEndDescriptor();

// From now until startIsOver(), an end that the program cannot take within
// half a second (the start waits on a bus or a display that does not answer)
// ends the process with 0 there and then: there is nothing to save yet.
void watchTheRestOfTheStart();

// Call as the loop begins: from now on an end waits for the loop, also
// through a long calculation.
void startIsOver();

// While it lives, a SIGTERM or SIGHUP, one that came before it included, ends
// the loop of the application object (QCoreApplication::quit). Gone, it
// leaves both ignored: the process is ending anyway.
class SessionEnd : public QObject {
    Q_OBJECT

public:
    explicit SessionEnd(QObject* parent = nullptr);
    ~SessionEnd() override;

private:
    void end();

    QSocketNotifier* signalled_ = nullptr;
    QTimer* endAgain_ = nullptr;
};

} // namespace serie::frame
