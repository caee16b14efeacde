// The separator follows the desktop's own Formats setting, changed by the
// desktops' own writers: `gsettings set` against a real dconf on a private
// session bus, and `kwriteconfig5` into a private configuration folder.
// Each row starts the frame (desktop_formats_probe) in a world of its own,
// after what the row does at start-up, and then takes its steps while the
// program runs; after each, the separator in force is the row's, a change is
// handed to the window once, and anything else not at all.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How long a step that changes nothing is given to show a change anyway.
constexpr int kQuietMs = 700;
// An upper limit, not a pause: the comparisons that use it poll and go on as soon as the value is
// right, so the full 15 seconds pass only in a row that fails.
constexpr int kChangeMs = 15000;

// One row's private world: configuration and runtime folders, and a session
// bus of its own, on which dconf-service starts when a writer asks for it.
class World {
public:
    // Has to return true before the world is used, for environment_ is filled in here: first the
    // folders, then the variables, then the bus, whose address is known only once its daemon runs.
    bool start()
    {
        if (!root_.isValid())
            return false;
        // Nothing here puts a file into "empty": rows point variables at it through "@empty" when
        // the program is to find no schema or no bus socket.
        for (const char* folder : { "config", "run", "empty" }) {
            if (!QDir(root_.path()).mkpath(QString::fromLatin1(folder)))
                return false;
        }
        ::chmod(QFile::encodeName(path("run")).constData(), 0700);
        environment_ = QProcessEnvironment::systemEnvironment();
        // These would settle the locale, the desktop or the settings store before a row has its
        // say. Without the removal of the bus address, a writer could reach the session of whoever
        // runs the tests.
        for (const char* name : { "LC_ALL", "LC_NUMERIC", "LANG", "XDG_CURRENT_DESKTOP",
                 "GSETTINGS_SCHEMA_DIR", "GSETTINGS_BACKEND", "DBUS_SESSION_BUS_ADDRESS" })
            environment_.remove(QString::fromLatin1(name));
        environment_.insert(QStringLiteral("HOME"), root_.path());
        environment_.insert(QStringLiteral("XDG_CONFIG_HOME"), path("config"));
        // The compositor's socket is named relative to the runtime folder
        // that is left behind here.
        const QString display = environment_.value(QStringLiteral("WAYLAND_DISPLAY"));
        // With WAYLAND_DISPLAY=wayland-0 and XDG_RUNTIME_DIR=/run/user/1000 the name becomes
        // /run/user/1000/wayland-0, which still leads to the socket after the runtime folder is
        // changed.
        if (!display.isEmpty() && !QDir::isAbsolutePath(display))
            environment_.insert(QStringLiteral("WAYLAND_DISPLAY"),
                environment_.value(QStringLiteral("XDG_RUNTIME_DIR")) + QLatin1Char('/') + display);
        // Must come after the block above, which reads the old value of this variable.
        environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"), path("run"));
        // The fallback of the rows: where no setting counts, this gives the point. A row's own
        // LANG replaces it, since the row's variables are inserted later.
        environment_.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
        // Set before the daemon starts, because services started by the bus inherit its
        // environment: dconf-service thus writes below the private XDG_CONFIG_HOME.
        bus_.setProcessEnvironment(environment_);
        // With --nofork the daemon stays the process that bus_ holds, so endBus() can kill it. The
        // address goes to standard output, where it is read below.
        bus_.start(QStringLiteral("dbus-daemon"),
            { QStringLiteral("--session"), QStringLiteral("--nofork"),
                QStringLiteral("--print-address=1") });
        if (!bus_.waitForStarted(10000))
            return false;
        // Waits for a whole line, at most 200 times 50 ms, that is 10 seconds. If the daemon ends
        // without printing one, the address stays empty and start() returns false.
        for (int i = 0; i < 200 && !bus_.canReadLine(); ++i)
            bus_.waitForReadyRead(50);
        const QByteArray address = bus_.readLine().trimmed();
        if (address.isEmpty())
            return false;
        // From here on, what is started with environment() or by run() talks to the private bus.
        environment_.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(address));
        return true;
    }

    // The daemon is ended before the members go, so it no longer runs when root_ removes the
    // folders.
    ~World() { endBus(); }

    // The session bus goes away, as when its daemon dies.
    void endBus() const
    {
        // May be called twice, by a row's step and again by the destructor: killing a process that
        // has ended does nothing. It is const, and bus_ mutable, because an action is handed a
        // const World.
        bus_.kill();
        bus_.waitForFinished(5000);
    }

    QString path(const char* name) const { return root_.filePath(QString::fromLatin1(name)); }
    QString settingsFile(const char* name) const
    {
        return path("config") + QLatin1Char('/') + QLatin1String(name);
    }
    const QProcessEnvironment& environment() const { return environment_; }

    // Runs a writer in this world; its failure fails the row.
    void run(const QString& program, const QStringList& arguments) const
    {
        // QVERIFY2 returns from this function alone, and the caller carries on. Whoever runs an
        // action must therefore ask QTest::currentTestFailed() afterwards.
        QProcess writer;
        writer.setProcessEnvironment(environment_);
        writer.start(program, arguments);
        QVERIFY2(writer.waitForFinished(30000), qPrintable(program + QStringLiteral(" hangs")));
        QVERIFY2(writer.exitStatus() == QProcess::NormalExit && writer.exitCode() == 0,
            qPrintable(program + QLatin1Char(' ') + arguments.join(QLatin1Char(' '))
                + QStringLiteral(": ") + QString::fromLocal8Bit(writer.readAllStandardError())));
    }

private:
    QTemporaryDir root_;
    mutable QProcess bus_;
    QProcessEnvironment environment_;
};

using Action = std::function<void(const World&)>;

// GNOME: Settings -> Region & Language -> Formats.
Action gnomeRegion(const QString& region)
{
    // The region is captured by value: the action runs long after the function that built the row
    // has returned. An empty region is passed on as an empty argument and so empties the key.
    return [region](const World& world) {
        world.run(QStringLiteral("gsettings"),
            { QStringLiteral("set"), QStringLiteral("org.gnome.system.locale"),
                QStringLiteral("region"), region });
    };
}

Action gnomeOtherKey()
{
    return [](const World& world) {
        world.run(QStringLiteral("gsettings"),
            { QStringLiteral("set"), QStringLiteral("org.gnome.desktop.interface"),
                QStringLiteral("clock-format"), QStringLiteral("12h") });
    };
}

// KDE Plasma: System Settings -> Region & Language.
Action kdeWrite(const QString& file, const QString& group, const QString& key, const QString& value)
{
    // Copies its four strings, for the same reason as in gnomeRegion().
    return [=](const World& world) {
        world.run(QStringLiteral("kwriteconfig5"),
            { QStringLiteral("--file"), file, QStringLiteral("--group"), group,
                QStringLiteral("--key"), key, value });
    };
}

Action kdeFormats(const QString& key, const QString& value)
{
    return kdeWrite(QStringLiteral("plasma-localerc"), QStringLiteral("Formats"), key, value);
}

Action kdeDelete(const QString& key)
{
    return [key](const World& world) {
        world.run(QStringLiteral("kwriteconfig5"),
            { QStringLiteral("--file"), QStringLiteral("plasma-localerc"),
                QStringLiteral("--group"), QStringLiteral("Formats"), QStringLiteral("--key"), key,
                QStringLiteral("--delete") });
    };
}

Action writeFile(const char* name, const QByteArray& contents)
{
    // Only the pointer `name` is captured, not the characters, so it has to be a string literal or
    // something else that outlives the row.
    return [name, contents](const World& world) {
        QFile file(world.settingsFile(name));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(contents), contents.size());
    };
}

// What is at plasma-localerc's place becomes what `make` makes.
Action replacePlasmaLocalerc(const std::function<int(const QByteArray&)>& make)
{
    return [make](const World& world) {
        // Uses lstat, which neither follows a link nor opens what it finds; opening a FIFO could
        // block the test. If nothing is there, nothing is removed. A folder has to be empty, or
        // rmdir fails and the row with it.
        const QByteArray path = QFile::encodeName(world.settingsFile("plasma-localerc"));
        struct stat status { };
        if (::lstat(path.constData(), &status) == 0)
            QVERIFY(S_ISDIR(status.st_mode) ? ::rmdir(path.constData()) == 0
                                            : ::unlink(path.constData()) == 0);
        QVERIFY(make(path) == 0);
    };
}

std::function<int(const QByteArray&)> regularFile(const QByteArray& contents)
{
    // Reports by 0 or -1, as mkfifo and mkdir do, so that the three makers are interchangeable;
    // the check is left to replacePlasmaLocalerc().
    return [contents](const QByteArray& path) {
        QFile file(QFile::decodeName(path));
        return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size() ? 0 : -1;
    };
}

// A plain open of a FIFO for reading blocks until somebody opens it for writing, and nobody does
// here: a program that opened it that way would hang and miss the time limits.
int makeFifo(const QByteArray& path) { return ::mkfifo(path.constData(), 0600); }
int makeFolder(const QByteArray& path) { return ::mkdir(path.constData(), 0700); }

// Runs the actions in order and stops at the first that fails, since a failed check inside an
// action does not by itself keep the next one from running.
Action all(const QList<Action>& actions)
{
    return [actions](const World& world) {
        for (const Action& action : actions) {
            action(world);
            if (QTest::currentTestFailed())
                return;
        }
    };
}

// A separator equal to that of the step before (or of the start-up) means that the program must
// report nothing for this step.
struct Step {
    QByteArray name;
    Action act;
    char separator; // in force once the program has seen the step
};
using Steps = QList<Step>;

// The program's environment beyond the world's (LANG=en_US.UTF-8).
using Variables = QList<QPair<QString, QString>>;

const QString de = QStringLiteral("de_DE.UTF-8");
const QString en = QStringLiteral("en_US.UTF-8");
const QString fr = QStringLiteral("fr_FR.UTF-8");

// Makes a text of 65537 bytes, one more than 64 KiB. The 33 bytes of the German settings, for
// example, are followed by 65504 '#', the last of which becomes the line end. `start` must be
// shorter than the whole.
QByteArray huge(const QByteArray& start)
{
    QByteArray text = start + QByteArray(64 * 1024 + 1 - start.size(), '#');
    text.back() = '\n';
    return text;
}

} // namespace

// Needed for these types to be columns of the test table, and it has to stand outside any
// namespace.
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(Steps)
Q_DECLARE_METATYPE(Variables)

class DesktopFormatsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds this by its name and calls it before followsTheDesktop(), which then runs once
    // for each row. The column names must match those in the QFETCH lines.
    void followsTheDesktop_data()
    {
        QTest::addColumn<Variables>("variables");
        QTest::addColumn<Action>("atStartUp");
        QTest::addColumn<char>("startUpSeparator");
        QTest::addColumn<Steps>("whileRunning");
        const auto row = [](const char* name, const Variables& variables, const Action& atStartUp,
                             char startUpSeparator, const Steps& whileRunning) {
            // The values must be streamed in the order in which the columns were added.
            QTest::newRow(name) << variables << atStartUp << startUpSeparator << whileRunning;
        };
        const auto desktop = [](const char* name) {
            return Variables { { QStringLiteral("XDG_CURRENT_DESKTOP"),
                QString::fromLatin1(name) } };
        };
        const Variables gnome = desktop("GNOME");
        const Variables kde = desktop("KDE");
        const Action nothing = [](const World&) {};

        row("GNOME: region at start-up", gnome, gnomeRegion(de), ',', {});
        // GLib raises SIGTERM in the program when its bus connection closes;
        // the program runs on, with the setting it had, until it is ended.
        row("GNOME: the session bus goes away", gnome, gnomeRegion(de), ',',
            { { "the session bus ends", [](const World& world) { world.endBus(); }, ',' } });
        row("GNOME: region changed while running", gnome, nothing, '.',
            { { "region German", gnomeRegion(de), ',' }, { "region English", gnomeRegion(en), '.' },
                { "region French", gnomeRegion(fr), ',' } });
        row("ubuntu:GNOME: region at start-up and changed", desktop("ubuntu:GNOME"),
            gnomeRegion(de), ',', { { "region English", gnomeRegion(en), '.' } });
        // LANG is German here, so emptying the region shows as a change: the English region gives
        // the point, and the environment behind it the comma.
        row("GNOME: empty region gives the environment back",
            gnome + Variables { { QStringLiteral("LANG"), de } }, gnomeRegion(en), '.',
            { { "region emptied", gnomeRegion({}), ',' },
                { "region English", gnomeRegion(en), '.' } });
        row("GNOME: region names a locale the system lacks", gnome,
            gnomeRegion(QStringLiteral("xx_NOWHERE.UTF-8")), '.',
            { { "region German", gnomeRegion(de), ',' } });
        row("GNOME: another key changes nothing", gnome, gnomeRegion(de), ',',
            { { "clock format", gnomeOtherKey(), ',' },
                { "region English", gnomeRegion(en), '.' } });
        row("GNOME: the desktop's setting beats locale.conf", gnome,
            all({ gnomeRegion(de), writeFile("locale.conf", "LC_NUMERIC=en_US.UTF-8\n") }), ',',
            { { "region emptied", gnomeRegion({}), '.' },
                { "region German", gnomeRegion(de), ',' } });
        row("GNOME: session ignores a KDE change", gnome, nothing, '.',
            { { "KDE Formats German", kdeFormats(QStringLiteral("LC_NUMERIC"), de), '.' },
                { "region German", gnomeRegion(de), ',' } });
        row("GNOME: LC_ALL wins", gnome + Variables { { QStringLiteral("LC_ALL"), en } },
            gnomeRegion(de), '.', { { "region French", gnomeRegion(fr), '.' } });
        // The variables reach the program alone. The writer still runs in the world's own
        // environment, finds the schema there and succeeds, while the program looks in an empty
        // folder.
        row("GNOME: schema missing gives the environment",
            gnome
                + Variables { { QStringLiteral("GSETTINGS_SCHEMA_DIR"), QStringLiteral("@empty") },
                    { QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("@empty") } },
            gnomeRegion(de), '.', { { "region French", gnomeRegion(fr), '.' } });
        // The region is set first so that dconf has made its database; otherwise there would be no
        // file to unlink and the row would fail.
        row("GNOME: dconf's database a FIFO", gnome,
            all({ gnomeRegion(de),
                [](const World& world) {
                    const QByteArray path = QFile::encodeName(world.settingsFile("dconf/user"));
                    QVERIFY(::unlink(path.constData()) == 0 && makeFifo(path) == 0);
                } }),
            '.', {});
        row("GNOME: the user's schema file a FIFO", gnome,
            all({ gnomeRegion(de),
                [](const World& world) {
                    const QString folder = world.path(".local/share/glib-2.0/schemas");
                    QVERIFY(QDir().mkpath(folder));
                    QVERIFY(makeFifo(QFile::encodeName(folder + "/gschemas.compiled")) == 0);
                } }),
            '.', {});
        row("GNOME: followed with Qt's own event loop (QT_NO_GLIB=1)",
            gnome + Variables { { QStringLiteral("QT_NO_GLIB"), QStringLiteral("1") } },
            gnomeRegion(de), ',',
            { { "region English", gnomeRegion(en), '.' },
                { "region French", gnomeRegion(fr), ',' } });
        // The region is written over the real private bus; only the program is given an address at
        // which no socket exists.
        row("GNOME: no session bus: the start-up value",
            gnome
                + Variables { { QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                    QStringLiteral("unix:path=@empty/no-bus") } },
            gnomeRegion(de), ',', {});

        row("KDE: LC_NUMERIC at start-up", kde, kdeFormats(QStringLiteral("LC_NUMERIC"), de), ',',
            {});
        // LC_NUMERIC goes before LANG, and LANG before the environment. So English LC_NUMERIC
        // hides German LANG, its deletion brings the comma back, and without either the
        // environment's point returns.
        row("KDE: changed while running", kde, nothing, '.',
            { { "LANG German", kdeFormats(QStringLiteral("LANG"), de), ',' },
                { "LC_NUMERIC English", kdeFormats(QStringLiteral("LC_NUMERIC"), en), '.' },
                { "LC_NUMERIC deleted", kdeDelete(QStringLiteral("LC_NUMERIC")), ',' },
                { "LANG deleted", kdeDelete(QStringLiteral("LANG")), '.' } });
        // The last step shows that the program was still following: without it, the three silent
        // steps would also pass with a program that follows nothing.
        row("KDE: another group or file changes nothing", kde,
            kdeFormats(QStringLiteral("LC_NUMERIC"), de), ',',
            { { "Translations",
                  kdeWrite(QStringLiteral("plasma-localerc"), QStringLiteral("Translations"),
                      QStringLiteral("LANGUAGE"), QStringLiteral("en")),
                  ',' },
                { "kdeglobals",
                    kdeWrite(QStringLiteral("kdeglobals"), QStringLiteral("Formats"),
                        QStringLiteral("LC_NUMERIC"), en),
                    ',' },
                { "LC_TIME", kdeFormats(QStringLiteral("LC_TIME"), en), ',' },
                { "LC_NUMERIC English", kdeFormats(QStringLiteral("LC_NUMERIC"), en), '.' } });
        row("KDE: session ignores a GNOME change", kde, nothing, '.',
            { { "region German", gnomeRegion(de), '.' },
                { "LC_NUMERIC German", kdeFormats(QStringLiteral("LC_NUMERIC"), de), ',' } });
        row("KDE: LC_ALL wins", kde + Variables { { QStringLiteral("LC_ALL"), en } },
            kdeFormats(QStringLiteral("LC_NUMERIC"), de), '.',
            { { "LC_NUMERIC French", kdeFormats(QStringLiteral("LC_NUMERIC"), fr), '.' } });
        const QByteArray german = "[Formats]\nLC_NUMERIC=de_DE.UTF-8\n";
        row("KDE: a FIFO at start-up", kde, replacePlasmaLocalerc(makeFifo), '.',
            { { "a regular file again", replacePlasmaLocalerc(regularFile(german)), ',' } });
        row("KDE: a huge file", kde, writeFile("plasma-localerc", huge(german)), '.',
            { { "cut to size", writeFile("plasma-localerc", german), ',' } });
        // Going from folder to FIFO keeps the point, so that step has to stay silent. The last two
        // steps show that the file is picked up again, however it is written.
        row("KDE: a folder, then a FIFO in its place while running", kde,
            kdeFormats(QStringLiteral("LC_NUMERIC"), de), ',',
            { { "folder", replacePlasmaLocalerc(makeFolder), '.' },
                { "FIFO", replacePlasmaLocalerc(makeFifo), '.' },
                { "a regular file again", replacePlasmaLocalerc(regularFile(german)), ',' },
                { "written by KDE", kdeFormats(QStringLiteral("LC_NUMERIC"), en), '.' } });

        // The German locale.conf is what finally brings the comma, so the two silent steps before
        // it are not those of a program that has stopped looking.
        row("XFCE: neither desktop's setting counts", desktop("XFCE"),
            all({ gnomeRegion(de), kdeFormats(QStringLiteral("LC_NUMERIC"), de) }), '.',
            { { "region French", gnomeRegion(fr), '.' },
                { "KDE Formats French", kdeFormats(QStringLiteral("LC_NUMERIC"), fr), '.' },
                { "locale.conf German", writeFile("locale.conf", "LC_NUMERIC=de_DE.UTF-8\n"),
                    ',' } });
    }

    void followsTheDesktop()
    {
        QFETCH(Variables, variables);
        QFETCH(Action, atStartUp);
        QFETCH(char, startUpSeparator);
        QFETCH(Steps, whileRunning);

        // Declared before the program's process, hence destroyed after it: the bus and the folders
        // outlast the program.
        World world;
        QVERIFY2(world.start(), "no private session bus");
        // Done before the program starts, so that what it writes is found at start-up and not seen
        // as a change.
        atStartUp(world);
        if (QTest::currentTestFailed())
            return;

        QProcessEnvironment environment = world.environment();
        for (const auto& [name, value] : variables) {
            // A copy, since replace() edits in place: "unix:path=@empty/no-bus" becomes the same
            // address with the path of this world's empty folder.
            QString text = value;
            environment.insert(name, text.replace(QStringLiteral("@empty"), world.path("empty")));
        }
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(DESKTOP_FORMATS_PROBE), {});
        QVERIFY(program.waitForStarted(10000));
        // Asks with SIGTERM first and kills after 10 seconds. It does nothing once the program has
        // ended, so failed() and the guard below may both call it.
        const auto ended = [&program] {
            if (program.state() == QProcess::NotRunning)
                return;
            program.terminate();
            if (!program.waitForFinished(10000))
                program.kill();
        };
        // The check macros return from the middle of the function; the guard ends the program on
        // those ways out too, while `program` still exists.
        const auto endedAnyway = qScopeGuard(ended);
        // Collects the reports from start-up on and is never emptied, so that a change reported
        // twice makes the list too long and fails the comparison.
        QList<char> separators;
        QByteArray dispatcher;
        const auto readLines = [&] {
            while (program.canReadLine()) {
                const QByteArray line = program.readLine().trimmed();
                // "separator " is ten characters and the separator the eleventh. Lines of another
                // form are passed over, and an unfinished line stays in the buffer for the next
                // call.
                if (line.startsWith("separator ") && line.size() == 11)
                    separators << line.back();
                else if (line.startsWith("dispatcher "))
                    dispatcher = line.mid(11);
            }
            return separators;
        };
        const auto failed = [&] {
            if (!QTest::currentTestFailed())
                return false;
            // Ends the program before reading, so that its messages are complete when they are
            // printed.
            ended();
            qWarning("the program's messages:\n%s", program.readAllStandardError().constData());
            return true;
        };

        // Polling keeps the event loop running, through which the program's output arrives.
        QTRY_COMPARE_WITH_TIMEOUT(readLines().size(), 1, kChangeMs);
        QCOMPARE(separators.front(), startUpSeparator);
        if (environment.contains(QStringLiteral("QT_NO_GLIB")))
            QVERIFY2(!dispatcher.contains("Glib"), dispatcher.constData());
        QList<char> expected { startUpSeparator };
        for (const Step& step : whileRunning) {
            // A failed check inside the action returns only from the action, hence the question
            // right after it.
            step.act(world);
            if (failed())
                return;
            // Example: after a start with '.', the steps ',' and '.' make the expected list grow
            // to '.', ',', '.'.
            if (step.separator != expected.back()) {
                expected << step.separator;
                QTRY_COMPARE_WITH_TIMEOUT(readLines(), expected, kChangeMs);
            } else {
                // Has to sit out the whole time: the lists are equal already, and a polling
                // comparison would pass at once, before a wrong report could arrive.
                QTest::qWait(kQuietMs);
                QCOMPARE(readLines(), expected);
            }
            if (failed()) {
                qWarning("at the step \"%s\"", step.name.constData());
                return;
            }
        }
        // Whatever it met, it ends as a program ended by its session does.
        program.terminate();
        // A process that dies of SIGTERM counts as crashed, so the check below passes only if the
        // program catches the signal and leaves with code 0.
        QVERIFY(program.waitForFinished(10000));
        const QByteArray messages = program.readAllStandardError();
        QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0,
            messages.constData());
    }
};

// The test itself opens no window, for the frame lives in the other process; an application object
// without a GUI is enough for the processes and the waits.
QTEST_GUILESS_MAIN(DesktopFormatsTest)
#include "desktop_formats_test.moc"
