// Where the decimal separator comes from: the rule as tables over
// environments and settings-file texts, and the settings file on disk at
// start-up and while the program runs, hostile kinds of file among them.
// Every row ends with the separator the next conversion reads.
#include "app/regional_settings_watcher.h"
#include "core/regional_settings.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

using serie::app::kSettingsFileMaxBytes;
using serie::app::LocaleEnvironment;

// A reading that blocks (on a FIFO, a device) blocks the thread that runs the
// event loop, so no check of this test could report it: the watchdog ends
// the program, naming the row, when a step has not returned by then. A
// step's own waits for a change end well before.
constexpr auto kWatchdogTime = std::chrono::seconds(20);

class Watchdog {
public:
    explicit Watchdog(QByteArray step)
        : step_(std::move(step))
    {
    }

    ~Watchdog()
    {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        returned_.notify_one();
        thread_.join();
    }

    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    void guard()
    {
        std::unique_lock lock(mutex_);
        if (returned_.wait_for(lock, kWatchdogTime, [this] { return done_; }))
            return;
        const QByteArray message = "FAIL!  " + step_ + ": the settings file's reading did not "
            + "return; the watchdog ends the test\n";
        std::fputs(message.constData(), stderr);
        std::_Exit(1);
    }

    QByteArray step_;
    std::mutex mutex_;
    std::condition_variable returned_;
    bool done_ = false;
    std::thread thread_ { [this] { guard(); } };
};

// The environment of one row; a null value leaves the variable unset, an
// empty one sets it empty.
struct Environment {
    QByteArray lcAll;
    QByteArray lcNumeric;
    QByteArray lang;
};

// Something done to the settings folder (which may not exist yet).
using Action = std::function<void(const QString& folder)>;

struct Step {
    QByteArray name;
    Action act;
    char separator; // in force once the program has seen the step
};
using Steps = QList<Step>;

const QByteArray kGerman = "LC_NUMERIC=de_DE.UTF-8\n";
const QByteArray kEnglish = "LC_NUMERIC=en_US.UTF-8\n";

void setEnvironment(const char* name, const QByteArray& value)
{
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}

QByteArray entry(const QString& folder, const char* name = "locale.conf")
{
    return QFile::encodeName(folder + QLatin1Char('/') + QLatin1String(name));
}

// Removes what is at the settings file's place, whatever it is.
void clear(const QByteArray& path)
{
    struct stat status { };
    if (::lstat(path.constData(), &status) != 0)
        return;
    const int removed
        = S_ISDIR(status.st_mode) ? ::rmdir(path.constData()) : ::unlink(path.constData());
    QVERIFY2(removed == 0, std::strerror(errno));
}

// German numbers first, then one comment line up to `size` bytes.
QByteArray germanOfSize(qsizetype size)
{
    QByteArray text = kGerman + QByteArray(size - kGerman.size(), '#');
    text.back() = '\n';
    return text;
}

Action nothing()
{
    return [](const QString&) {};
}

// Written in place into a regular file (made, with its folders, if missing).
Action writing(const QByteArray& contents, const char* name = "locale.conf")
{
    return [contents, name](const QString& folder) {
        QVERIFY(QDir().mkpath(folder));
        QFile file(QFile::decodeName(entry(folder, name)));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(contents), contents.size());
    };
}

// As editors and settings tools do: a new file renamed over the old one.
Action renamingOver(const QByteArray& contents)
{
    return [contents](const QString& folder) {
        writing(contents, "locale.conf.new")(folder);
        QVERIFY2(
            ::rename(entry(folder, "locale.conf.new").constData(), entry(folder).constData()) == 0,
            std::strerror(errno));
    };
}

Action removing(const char* name = "locale.conf")
{
    return [name](const QString& folder) { clear(entry(folder, name)); };
}

Action makingFolder()
{
    return [](const QString& folder) { QVERIFY(QDir().mkpath(folder)); };
}

Action changingMode(mode_t mode)
{
    return [mode](const QString& folder) {
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode), 0);
    };
}

Action removingFolder()
{
    return [](const QString& folder) { QVERIFY(QDir(folder).removeRecursively()); };
}

// Another program's hold on a file or folder, which keeps the removed one
// alive: until it lets go, the system does not report it gone.
struct Hold {
    int descriptor = -1;
    ~Hold() { letGo(); }
    void letGo()
    {
        if (descriptor >= 0)
            ::close(descriptor);
        descriptor = -1;
    }
};

Action holding(const std::shared_ptr<Hold>& hold, const char* name, const Action& then)
{
    return [hold, name, then](const QString& folder) {
        hold->descriptor = ::open(entry(folder, name).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY2(hold->descriptor >= 0, std::strerror(errno));
        then(folder);
    };
}

Action lettingGo(const std::shared_ptr<Hold>& hold)
{
    return [hold](const QString&) { hold->letGo(); };
}

// What is at the settings file's place becomes what `make` makes.
Action replacingWith(const std::function<int(const QByteArray& path)>& make)
{
    return [make](const QString& folder) {
        QVERIFY(QDir().mkpath(folder));
        const QByteArray path = entry(folder);
        clear(path);
        QVERIFY2(make(path) == 0, std::strerror(errno));
    };
}

int makeSocket(const QByteArray& path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (std::size_t(path.size()) >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (socket < 0)
        return -1;
    const int bound = ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::close(socket);
    return bound;
}

// A FIFO beside the settings file, and the settings file a link to it.
int makeLinkToFifo(const QByteArray& path)
{
    const QByteArray fifo = path + ".fifo";
    ::unlink(fifo.constData());
    if (::mkfifo(fifo.constData(), 0600) != 0)
        return -1;
    return ::symlink(fifo.constData(), path.constData());
}

// What a row needs of the system beyond files, FIFOs and sockets.
enum class Needs {
    Nothing,
    DeviceNodes,
    PermissionChecks, // which do not stop root
};

struct Kind {
    const char* name;
    std::function<int(const QByteArray&)> make;
    Needs needs = Needs::Nothing;
};

// What counts as no file: reading any of these must neither wait nor run on.
const Kind kHostileKinds[] = {
    { "FIFO", [](const QByteArray& path) { return ::mkfifo(path.constData(), 0600); } },
    { "socket", makeSocket },
    // The endless zero device: read to its end, it fills memory.
    { "device",
        [](const QByteArray& path) {
            return ::mknod(path.constData(), S_IFCHR | 0600, makedev(1, 5));
        },
        Needs::DeviceNodes },
    { "link to a device",
        [](const QByteArray& path) { return ::symlink("/dev/zero", path.constData()); } },
    { "link to a FIFO", makeLinkToFifo },
    { "directory", [](const QByteArray& path) { return ::mkdir(path.constData(), 0700); } },
    { "dangling link",
        [](const QByteArray& path) { return ::symlink("nowhere", path.constData()); } },
};

// Why the system cannot give the row what it needs; empty when it can.
QByteArray missing(Needs needs)
{
    QTemporaryDir folder;
    const QByteArray probe = QFile::encodeName(folder.filePath(QStringLiteral("probe")));
    switch (needs) {
    case Needs::Nothing:
        return {};
    case Needs::DeviceNodes:
        return ::mknod(probe.constData(), S_IFCHR | 0600, makedev(1, 5)) == 0
            ? QByteArray()
            : "this system does not let the test make device nodes";
    case Needs::PermissionChecks: {
        QFile file(QFile::decodeName(probe));
        if (!file.open(QIODevice::WriteOnly) || !file.setPermissions({}))
            return "cannot take the permissions of a file away";
        file.close();
        return file.open(QIODevice::ReadOnly) ? "permissions do not stop this user (root)"
                                              : QByteArray();
    }
    }
    return {};
}

QList<char> separatorsOf(const QSignalSpy& spy)
{
    QList<char> separators;
    for (const QList<QVariant>& arguments : spy)
        separators << arguments.at(0).value<char>();
    return separators;
}

} // namespace

Q_DECLARE_METATYPE(Environment)
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(Steps)
Q_DECLARE_METATYPE(Needs)
Q_DECLARE_METATYPE(LocaleEnvironment)

class RegionalSettingsTest : public QObject {
    Q_OBJECT

private slots:
    // The desktop's own Formats setting has its own test; here no desktop
    // session's setting counts.
    void initTestCase() { qunsetenv("XDG_CURRENT_DESKTOP"); }

    void localeConf_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("locale");
        QTest::newRow("LANG only") << QByteArray("LANG=de_DE.UTF-8\n") << "de_DE.UTF-8";
        QTest::newRow("LC_NUMERIC beats LANG")
            << QByteArray("LANG=en_US.UTF-8\nLC_NUMERIC=de_DE.UTF-8\n") << "de_DE.UTF-8";
        QTest::newRow("LC_ALL beats both")
            << QByteArray("LC_NUMERIC=de_DE.UTF-8\nLC_ALL=en_US.UTF-8\nLANG=de_DE.UTF-8")
            << "en_US.UTF-8";
        QTest::newRow("the last assignment counts")
            << QByteArray("LANG=de_DE.UTF-8\nLANG=en_US.UTF-8\n") << "en_US.UTF-8";
        QTest::newRow("quoted values, blanks, CRLF")
            << QByteArray("  LANG = \"es_ES.UTF-8\"\r\n") << "es_ES.UTF-8";
        QTest::newRow("single quotes") << QByteArray("LC_NUMERIC='fr_FR.UTF-8'") << "fr_FR.UTF-8";
        QTest::newRow("comments and other categories")
            << QByteArray("# LANG=de_DE.UTF-8\nLC_TIME=de_DE.UTF-8\n") << "";
        QTest::newRow("empty value does not count")
            << QByteArray("LC_NUMERIC=\nLANG=de_DE.UTF-8\n") << "de_DE.UTF-8";
        QTest::newRow("a name that only begins like one") << QByteArray("LANGUAGE=de_DE\n") << "";
        QTest::newRow("empty file") << QByteArray() << "";
    }

    void localeConf()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, locale);
        QCOMPARE(QString::fromStdString(
                     serie::app::numericLocaleNameFromLocaleConf(contents.toStdString())),
            locale);
    }

    // The one rule, without files: the environment's LC_ALL, else what the
    // settings file names, else the environment's LC_NUMERIC, else its LANG.
    void rule_data()
    {
        QTest::addColumn<LocaleEnvironment>("environment");
        QTest::addColumn<QByteArray>("settingsFile"); // empty: no file
        QTest::addColumn<QString>("locale");
        QTest::addColumn<char>("separator");
        const std::string de = "de_DE.UTF-8";
        const std::string en = "en_US.UTF-8";
        QTest::newRow("no file: LANG")
            << LocaleEnvironment { {}, {}, de } << QByteArray() << "de_DE.UTF-8" << ',';
        QTest::newRow("no file: LC_NUMERIC beats LANG")
            << LocaleEnvironment { {}, de, en } << QByteArray() << "de_DE.UTF-8" << ',';
        QTest::newRow("no file, nothing set: C")
            << LocaleEnvironment {} << QByteArray() << "C" << '.';
        QTest::newRow("the file beats LC_NUMERIC and LANG")
            << LocaleEnvironment { {}, en, en } << QByteArray("LANG=de_DE.UTF-8\n") << "de_DE.UTF-8"
            << ',';
        QTest::newRow("LC_ALL of the environment beats the file's LC_ALL")
            << LocaleEnvironment { en, {}, {} } << QByteArray("LC_ALL=de_DE.UTF-8\n")
            << "en_US.UTF-8" << '.';
        QTest::newRow("LC_ALL of the environment wins even when it is no locale")
            << LocaleEnvironment { "xx_NOWHERE.UTF-8", {}, {} } << QByteArray(kGerman)
            << "xx_NOWHERE.UTF-8" << '.';
        QTest::newRow("file naming other categories only: the environment")
            << LocaleEnvironment { {}, {}, de } << QByteArray("LC_TIME=en_US.UTF-8\n")
            << "de_DE.UTF-8" << ',';
        QTest::newRow("file naming a locale the system lacks: the environment")
            << LocaleEnvironment { {}, de, en } << QByteArray("LANG=xx_NOWHERE.UTF-8\n")
            << "de_DE.UTF-8" << ',';
        QTest::newRow("file naming nothing usable, nothing set: C")
            << LocaleEnvironment {} << QByteArray("LANG=xx_NOWHERE.UTF-8\n") << "C" << '.';
        QTest::newRow("file's locale with a two-byte separator: a point") << LocaleEnvironment { {},
            {}, de } << QByteArray("LANG=ps_AF.UTF-8\n") << "ps_AF.UTF-8" << '.';
        QTest::newRow("environment's locale unknown: a point")
            << LocaleEnvironment { {}, {}, "xx_NOWHERE.UTF-8" } << QByteArray()
            << "xx_NOWHERE.UTF-8" << '.';
    }

    void rule()
    {
        QFETCH(LocaleEnvironment, environment);
        QFETCH(QByteArray, settingsFile);
        QFETCH(QString, locale);
        QFETCH(char, separator);
        const std::string name
            = serie::app::numericLocaleName(environment, settingsFile.toStdString());
        QCOMPARE(QString::fromStdString(name), locale);
        QCOMPARE(serie::decimalSeparatorOfLocale(name), separator);
    }

    // The settings file on disk. Each row starts the program (the start-up
    // reading, then the watch) in an environment with a settings folder of
    // its own, which exists only once an action makes it, and then takes its
    // steps while the program runs. After each, the separator in force is
    // the one the rule gives; a change is announced once, anything else not
    // at all.
    void settingsFile_data()
    {
        QTest::addColumn<Environment>("environment");
        QTest::addColumn<Action>("atStartUp");
        QTest::addColumn<char>("startUpSeparator");
        QTest::addColumn<Steps>("whileRunning");
        QTest::addColumn<Needs>("needs");
        const Environment english { {}, {}, "en_US.UTF-8" };
        const Environment german { {}, {}, "de_DE.UTF-8" };
        const auto row
            = [](const QByteArray& name, const Environment& environment, const Action& atStartUp,
                  char startUpSeparator, const Steps& whileRunning, Needs needs = Needs::Nothing) {
                  QTest::newRow(name.constData())
                      << environment << atStartUp << startUpSeparator << whileRunning << needs;
              };

        row("present at start-up", english, writing(kGerman), ',', {});
        row("absent at start-up, written while running", english, nothing(), '.',
            { { "written", writing(kGerman), ',' }, { "rewritten", writing(kEnglish), '.' } });
        row("written with another file beside it", english, writing(kGerman), ',',
            { { "other file written", writing(kEnglish, "other.conf"), ',' },
                { "other file removed", removing("other.conf"), ',' },
                { "rewritten saying the same", writing(kGerman), ',' } });
        row("folder created after start-up", english, nothing(), '.',
            { { "folders made", makingFolder(), '.' }, { "file written", writing(kGerman), ',' } });
        row("folders and file made at once after start-up", english, nothing(), '.',
            { { "written", writing(kGerman), ',' } });
        row("folder removed and created again while running", english, writing(kGerman), ',',
            { { "folder removed", removingFolder(), '.' },
                { "made again with the file", writing(kGerman), ',' },
                { "rewritten in place", writing(kEnglish), '.' },
                { "folder removed again", removingFolder(), '.' },
                { "folder made again empty", makingFolder(), '.' },
                { "file written", writing(kGerman), ',' } });
        row("file replaced by rename", english, writing(kGerman), ',',
            { { "renamed over", renamingOver(kEnglish), '.' },
                { "new file rewritten in place", writing(kGerman), ',' },
                { "renamed over again", renamingOver(kEnglish), '.' } });
        const auto oldFile = std::make_shared<Hold>();
        row("file replaced by rename while the old one is held open", english, writing(kGerman),
            ',',
            { { "renamed over", holding(oldFile, "locale.conf", renamingOver(kEnglish)), '.' },
                { "new file rewritten in place", writing(kGerman), ',' },
                { "old file let go", lettingGo(oldFile), ',' },
                { "new file rewritten again", writing(kEnglish), '.' } });
        const auto oldFolder = std::make_shared<Hold>();
        row("folder removed while held open and created again", english, writing(kGerman), ',',
            { { "folder removed", holding(oldFolder, "", removingFolder()), '.' },
                { "made again with the file", writing(kGerman), ',' },
                { "rewritten in place", writing(kEnglish), '.' },
                { "old folder let go", lettingGo(oldFolder), '.' },
                { "rewritten again", writing(kGerman), ',' } });
        row(
            "folder unreadable at start-up, made readable while running", english,
            [](const QString& folder) {
                writing(kGerman)(folder);
                QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0), 0);
            },
            '.',
            { { "made readable", changingMode(0700), ',' },
                { "unreadable again", changingMode(0), '.' },
                { "readable again", changingMode(0700), ',' },
                { "rewritten in place", writing(kEnglish), '.' } },
            Needs::PermissionChecks);
        row("removed: back to the environment", english, writing(kGerman), ',',
            { { "removed", removing(), '.' } });
        row("a link to a regular file counts", english,
            [](const QString& folder) {
                writing(kGerman, "numbers.conf")(folder);
                QCOMPARE(::symlink("numbers.conf", entry(folder).constData()), 0);
            },
            ',', { { "target rewritten", writing(kEnglish, "numbers.conf"), '.' } });
        row("exactly 64 KiB is read", english, writing(germanOfSize(kSettingsFileMaxBytes)), ',',
            {});
        row("oversized file names nothing", english,
            writing(germanOfSize(kSettingsFileMaxBytes + 1)), '.',
            { { "cut to 64 KiB", writing(germanOfSize(kSettingsFileMaxBytes)), ',' },
                { "grown past 64 KiB", writing(germanOfSize(kSettingsFileMaxBytes + 1)), '.' } });
        row("LC_ALL in the environment wins at start-up and later",
            { "en_US.UTF-8", {}, "de_DE.UTF-8" }, writing("LC_ALL=de_DE.UTF-8\n"), '.',
            { { "file rewritten", writing(kGerman), '.' }, { "file removed", removing(), '.' } });
        row("empty LC_ALL in the environment does not count", { "", {}, "en_US.UTF-8" },
            writing(kGerman), ',', {});
        row("file naming nothing usable: the environment", german,
            writing("LC_TIME=en_US.UTF-8\nLANG=xx_NOWHERE.UTF-8\n"), ',',
            { { "naming English", writing(kEnglish), '.' },
                { "naming an unknown locale", writing("LANG=xx_NOWHERE.UTF-8\n"), ',' } });

        for (const Kind& kind : kHostileKinds) {
            row(QByteArray(kind.name) + " at start-up", english, replacingWith(kind.make), '.', {},
                kind.needs);
            row(QByteArray(kind.name) + " in place of the file while running", english,
                writing(kGerman), ',',
                { { kind.name, replacingWith(kind.make), '.' },
                    { "a regular file again", replacingWith([](const QByteArray& path) {
                         QFile file(QFile::decodeName(path));
                         return file.open(QIODevice::WriteOnly)
                                 && file.write(kGerman) == kGerman.size()
                             ? 0
                             : -1;
                     }),
                        ',' } },
                kind.needs);
        }
    }

    void settingsFile()
    {
        QFETCH(Environment, environment);
        QFETCH(Action, atStartUp);
        QFETCH(char, startUpSeparator);
        QFETCH(Steps, whileRunning);
        QFETCH(Needs, needs);
        if (const QByteArray why = missing(needs); !why.isEmpty())
            QSKIP(why.constData());

        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString folder = home.filePath(QStringLiteral("parent/config"));
        // An unreadable folder would outlive the row.
        const auto readable
            = qScopeGuard([&folder] { ::chmod(QFile::encodeName(folder).constData(), 0700); });
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder));
        setEnvironment("LC_ALL", environment.lcAll);
        setEnvironment("LC_NUMERIC", environment.lcNumeric);
        setEnvironment("LANG", environment.lang);
        const QByteArray row = QTest::currentDataTag();

        std::optional<serie::app::RegionalSettingsWatcher> watcher;
        {
            const Watchdog watchdog(row + ", start-up");
            atStartUp(folder);
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(serie::app::readDecimalSeparator(), startUpSeparator);
            watcher.emplace();
            QCOMPARE(watcher->separator(), startUpSeparator);
        }

        QSignalSpy announced(
            &*watcher, &serie::app::RegionalSettingsWatcher::decimalSeparatorChanged);
        QList<char> changes;
        char previous = startUpSeparator;
        for (const Step& step : whileRunning) {
            const Watchdog watchdog(row + ", " + step.name);
            step.act(folder);
            if (QTest::currentTestFailed())
                return;
            if (step.separator != previous)
                changes << step.separator;
            // Let the loop deliver whatever the step caused; a change is
            // awaited, and what is not a change must not show either.
            QTest::qWait(100);
            QTRY_COMPARE(watcher->separator(), step.separator);
            QCOMPARE(separatorsOf(announced), changes);
            previous = step.separator;
        }
    }
};

QTEST_GUILESS_MAIN(RegionalSettingsTest)
#include "regional_settings_test.moc"
