// The buses the program's libraries talk to at start-up, each given a short
// time to answer. Qt's accessibility bridge connects to the session bus and
// to the accessibility bus while the window is made, GLib's dconf (the GNOME
// Formats setting) to the session bus, and Qt's session management to the
// session manager; each waits for the answer with no limit. One that takes
// the connection and never answers (a dbus-daemon stopped or frozen) would
// keep the window from ever appearing.
//
// Before any library looks at them, each one it would use is greeted in a
// child process of its own, all at once, with kBusAnswerMilliseconds to
// answer:
//
//   the session bus       DBUS_SESSION_BUS_ADDRESS, else $XDG_RUNTIME_DIR/bus
//   the accessibility bus AT_SPI_BUS_ADDRESS, else the address org.a11y.Bus on
//                         the session bus gives (when it runs there)
//   the session manager   SESSION_MANAGER, through ICE's connection setup
//
// A bus that answers in time, or one that refuses the connection at once
// (libraries then fail at once too), is left as it is: the normal start
// waits for nothing but the answers, a few milliseconds. One that does not
// answer in time is taken out of this run: the program's own environment
// names instead an address that every D-Bus library refuses at once
// ("disabled:"), or no session manager, so that the window comes up without
// what needs it, with one line on standard error each:
//
//   serie: the session bus at unix:path=/run/user/1000/bus does not answer: going on
//          without it (no screen reader, GNOME's Formats setting not followed)
//   serie: the accessibility bus at unix:path=/tmp/at-spi does not answer: going on
//          without it (no screen reader)
//   serie: the accessibility bus's launcher org.a11y.Bus does not answer: going on
//          without it (no screen reader)
//   serie: the session manager at local/host:/tmp/.ICE-unix/1234 does not answer: going
//          on without it (the session's end reaches the program as SIGTERM only)
//
// (each a single line, wrapped here). GNOME's Formats setting is still read
// from its database at start-up without the bus; only its changes go
// unnoticed.
#pragma once

#include <string_view>

namespace serie::frame {

// A local dbus-daemon greets within 2 ms, within 40 ms with twice as many
// busy processes as processors, and within 1.4 s when it and the program
// both run at nice 19 on such a machine (docs/benchmarks.md); past this it
// is taken as one that will not answer.
inline constexpr int kBusAnswerMilliseconds = 2000;

// The address that stands for a bus taken out of this run.
inline constexpr const char* kNoBusAddress = "disabled:";

// Asks the buses as above and takes out of the environment those that do
// not answer. Call before anything of Qt's or GLib's connects to a bus, while
// the process has a single thread: the children use libdbus and libICE,
// which are safe after fork() only there. `endAsked`, when not -1, is a
// descriptor that becomes readable when the program is asked to end: the
// asking then stops at once, the children are ended, nothing is changed, and
// the result is false.
// `meanwhile`, when given, is called once the children are started (at once
// when there is nothing to ask): work of the start's own that may start
// threads and so can overlap the wait.
bool leaveMuteBusesAlone(
    std::string_view program, int endAsked = -1, void (*meanwhile)() = nullptr);

} // namespace serie::frame
