// Where the decimal separator comes from: the rule as tables over
// environments and settings-file texts, and the settings file on disk at
// start-up and while the program runs, hostile kinds of file among them.
// Every row ends with the separator the next conversion reads.
#include "core/locale_rule.h"
#include "settings/regional_settings_watcher.h"
#include "settings/settings_file_follower.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSaveFile>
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
#include <ftw.h>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

using serie::settings::kSettingsFileMaxBytes;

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
    // Below the row's own temporary folder: HOME, and XDG_CONFIG_HOME (null:
    // unset; relative: set as it is). The settings folder is the latter when
    // it is set and absolute, else HOME's .config.
    QByteArray home = "home";
    QByteArray configHome = "parent/config";
    bool configHomeAbsolute = true;
};

Environment placed(
    Environment environment, const QByteArray& home, const QByteArray& configHome, bool absolute)
{
    environment.home = home;
    environment.configHome = configHome;
    environment.configHomeAbsolute = absolute;
    return environment;
}

// Something done to the settings folder (which may not exist yet), named by
// its bytes: a folder's name need not be text.
using Action = std::function<void(const QByteArray& folder)>;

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

QByteArray entry(const QByteArray& folder, const char* name = "locale.conf")
{
    return folder + '/' + name;
}

// The folder `path` and those above it, where missing.
void makePath(const QByteArray& path)
{
    for (qsizetype slash = path.indexOf('/', 1);; slash = path.indexOf('/', slash + 1)) {
        const QByteArray folder = slash < 0 ? path : path.left(slash);
        if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
            QFAIL(folder + ": " + std::strerror(errno));
        if (slash < 0)
            return;
    }
}

void writeFile(const QByteArray& path, const QByteArray& contents)
{
    const int file = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    QVERIFY2(file >= 0, path + ": " + std::strerror(errno));
    const ssize_t written = ::write(file, contents.constData(), std::size_t(contents.size()));
    ::close(file);
    QCOMPARE(written, ssize_t(contents.size()));
}

void removeTree(const QByteArray& path)
{
    const auto remove
        = [](const char* name, const struct stat*, int, FTW*) { return ::remove(name); };
    QVERIFY2(::nftw(path.constData(), remove, 16, FTW_DEPTH | FTW_PHYS) == 0 || errno == ENOENT,
        path + ": " + std::strerror(errno));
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
    return [contents, name](const QByteArray& folder) {
        const QByteArray path = entry(folder, name);
        makePath(path.left(path.lastIndexOf('/')));
        writeFile(path, contents);
    };
}

// As editors and settings tools do: a new file renamed over the old one.
Action renamingOver(const QByteArray& contents, const char* name = "locale.conf")
{
    return [contents, name](const QByteArray& folder) {
        const QByteArray path = entry(folder, name);
        const QByteArray fresh = path + ".new";
        makePath(path.left(path.lastIndexOf('/')));
        writeFile(fresh, contents);
        QVERIFY2(::rename(fresh.constData(), path.constData()) == 0, std::strerror(errno));
    };
}

// The link `name` in the settings folder, or the settings folder itself when
// `name` is empty, made to point at `target`, as `ln -sfn` does it: a new
// link renamed over the old one.
Action pointing(const char* name, const QByteArray& target)
{
    return [name, target](const QByteArray& folder) {
        const QByteArray link = *name == '\0' ? folder : entry(folder, name);
        const QByteArray fresh = link + ".new";
        makePath(link.left(link.lastIndexOf('/')));
        ::unlink(fresh.constData());
        QVERIFY2(::symlink(target.constData(), fresh.constData()) == 0, std::strerror(errno));
        QVERIFY2(::rename(fresh.constData(), link.constData()) == 0, std::strerror(errno));
    };
}

// `act` done to the folder `name` beside the settings folder.
Action beside(const char* name, const Action& act)
{
    return [name, act](
               const QByteArray& folder) { act(folder.left(folder.lastIndexOf('/') + 1) + name); };
}

// `act` done to the settings folder with `suffix` added to its name.
Action suffixed(const char* suffix, const Action& act)
{
    return [suffix, act](const QByteArray& folder) { act(folder + suffix); };
}

// The folder moved to its name with `suffix` added; `levels` 1 moves the
// settings folder, 2 the one above it.
Action movingAway(int levels, const char* suffix)
{
    return [levels, suffix](const QByteArray& folder) {
        QByteArray moved = folder;
        for (int level = 1; level < levels; ++level)
            moved.truncate(moved.lastIndexOf('/'));
        QVERIFY2(
            ::rename(moved.constData(), (moved + suffix).constData()) == 0, std::strerror(errno));
    };
}

Action together(const QList<Action>& actions)
{
    return [actions](const QByteArray& folder) {
        for (const Action& act : actions) {
            act(folder);
            if (QTest::currentTestFailed())
                return;
        }
    };
}

Action removing(const char* name = "locale.conf")
{
    return [name](const QByteArray& folder) { clear(entry(folder, name)); };
}

Action makingFolder()
{
    return [](const QByteArray& folder) { makePath(folder); };
}

Action changingMode(mode_t mode)
{
    return [mode](const QByteArray& folder) { QCOMPARE(::chmod(folder.constData(), mode), 0); };
}

// Removes the settings folder's link, not what it points at.
Action removingLink()
{
    return [](const QByteArray& folder) {
        QVERIFY2(::unlink(folder.constData()) == 0, std::strerror(errno));
    };
}

// de.conf reached through `links` links: locale.conf -> link<links> -> ...
// -> link1 -> de.conf.
Action chainOfLinks(int links)
{
    return [links](const QByteArray& folder) {
        QByteArray previous = "de.conf";
        for (int link = 1; link <= links; ++link) {
            const QByteArray name = "link" + QByteArray::number(link);
            QVERIFY2(
                ::symlink(previous.constData(), entry(folder, name.constData()).constData()) == 0,
                std::strerror(errno));
            previous = name;
        }
        QVERIFY2(
            ::symlink(previous.constData(), entry(folder).constData()) == 0, std::strerror(errno));
    };
}

Action removingFolder()
{
    return [](const QByteArray& folder) { removeTree(folder); };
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
    return [hold, name, then](const QByteArray& folder) {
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
    return [make](const QByteArray& folder) {
        makePath(folder);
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

// What the system answers the follower's requests for watches, in the rows
// that make it refuse them: `error` for the requests `refuses` picks, until
// `times` of them were refused (-1: for good).
enum class Refused { Every, Folders, Files };
struct Refusal {
    int error = ENOSPC;
    Refused refuses = Refused::Every;
    int times = -1;
};
Refusal refusal;
int refusedSoFar = 0;
int watchesAskedFor = 0;

int refusingAddWatch(int inotify, const char* path, std::uint32_t events)
{
    ++watchesAskedFor;
    const bool folder = (events & IN_ONLYDIR) != 0;
    const bool picked
        = refusal.refuses == Refused::Every || (refusal.refuses == Refused::Folders) == folder;
    if (picked && (refusal.times < 0 || refusedSoFar < refusal.times)) {
        ++refusedSoFar;
        errno = refusal.error;
        return -1;
    }
    return ::inotify_add_watch(inotify, path, events);
}

// The settings folder in `temporary`, with German numbers in its settings
// file, and `refused` in force for the watches from now on, counted afresh.
QByteArray germanFolderRefusing(const QTemporaryDir& temporary, const Refusal& refused)
{
    refusal = refused;
    refusedSoFar = 0;
    watchesAskedFor = 0;
    const QByteArray folder = QFile::encodeName(temporary.path()) + "/config";
    writing(kGerman)(folder);
    return folder;
}

} // namespace

Q_DECLARE_METATYPE(Refusal)
Q_DECLARE_METATYPE(Environment)
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(Steps)
Q_DECLARE_METATYPE(Needs)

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
        QCOMPARE(
            QString::fromStdString(serie::numericLocaleNameFromLocaleConf(contents.toStdString())),
            locale);
    }

    // Where the settings file is looked for, from the variables' bytes as
    // they are.
    void configFilePath_data()
    {
        QTest::addColumn<QByteArray>("home"); // null: unset
        QTest::addColumn<QByteArray>("configHome");
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("XDG_CONFIG_HOME")
            << QByteArray("/home/u") << QByteArray("/x/cfg") << QByteArray("/x/cfg/locale.conf");
        QTest::newRow("XDG_CONFIG_HOME ending in a slash")
            << QByteArray("/home/u") << QByteArray("/x/cfg/") << QByteArray("/x/cfg/locale.conf");
        QTest::newRow("XDG_CONFIG_HOME unset: HOME's .config")
            << QByteArray("/home/u") << QByteArray() << QByteArray("/home/u/.config/locale.conf");
        QTest::newRow("XDG_CONFIG_HOME empty: HOME's .config")
            << QByteArray("/home/u") << QByteArray("") << QByteArray("/home/u/.config/locale.conf");
        QTest::newRow("XDG_CONFIG_HOME relative: HOME's .config") << QByteArray(
            "/home/u") << QByteArray("cfg") << QByteArray("/home/u/.config/locale.conf");
        QTest::newRow("HOME not UTF-8") << QByteArray("/home/caf\xE9") << QByteArray()
                                        << QByteArray("/home/caf\xE9/.config/locale.conf");
        QTest::newRow("XDG_CONFIG_HOME not UTF-8")
            << QByteArray("/home/u") << QByteArray("/x/\xFF\xFE/cfg")
            << QByteArray("/x/\xFF\xFE/cfg/locale.conf");
        QTest::newRow("HOME unset: the root's .config")
            << QByteArray() << QByteArray() << QByteArray("/.config/locale.conf");
        QTest::newRow("HOME relative: the root's .config")
            << QByteArray("home/u") << QByteArray() << QByteArray("/.config/locale.conf");
    }

    void configFilePath()
    {
        QFETCH(QByteArray, home);
        QFETCH(QByteArray, configHome);
        QFETCH(QByteArray, path);
        const QByteArray homeBefore = qgetenv("HOME");
        const QByteArray configHomeBefore = qgetenv("XDG_CONFIG_HOME");
        const auto back = qScopeGuard([&] {
            setEnvironment("HOME", homeBefore);
            setEnvironment("XDG_CONFIG_HOME", configHomeBefore);
        });
        setEnvironment("HOME", home);
        setEnvironment("XDG_CONFIG_HOME", configHome);
        QCOMPARE(
            QByteArray::fromStdString(serie::settings::userConfigFilePath("locale.conf")), path);
    }

    // When the system refuses a watch the follower needs, it looks every
    // second instead, tries the watches again each time, and stops looking
    // once it has them all.
    void refusedWatches_data()
    {
        QTest::addColumn<Refusal>("refusal");
        QTest::addColumn<bool>("pollingStays");
        QTest::newRow("no watches left (ENOSPC)") << Refusal { ENOSPC, Refused::Every, -1 } << true;
        QTest::newRow("no descriptors left (EMFILE)")
            << Refusal { EMFILE, Refused::Every, -1 } << true;
        QTest::newRow("the folders' watches refused")
            << Refusal { ENOSPC, Refused::Folders, -1 } << true;
        QTest::newRow("the file's watch refused") << Refusal { EACCES, Refused::Files, -1 } << true;
        QTest::newRow("refused once, then granted")
            << Refusal { ENOSPC, Refused::Every, 1 } << false;
    }

    void refusedWatches()
    {
        QFETCH(Refusal, refusal);
        QFETCH(bool, pollingStays);
        QTemporaryDir temporary;
        QVERIFY(temporary.isValid());
        const QByteArray folder = germanFolderRefusing(temporary, refusal);

        serie::settings::SettingsFileFollower follower(
            entry(folder).toStdString(), refusingAddWatch);
        QCOMPARE(QByteArray::fromStdString(follower.contents()), kGerman);
        QVERIFY(follower.isPolling());
        const int watchesPerTry = watchesAskedFor;
        QVERIFY(watchesPerTry >= 2);

        // Written in place with as many bytes: only the time stamps tell.
        QSignalSpy changed(&follower, &serie::settings::SettingsFileFollower::contentsChanged);
        writing(kEnglish)(folder);
        QTRY_COMPARE(QByteArray::fromStdString(follower.contents()), kEnglish);
        renamingOver(kGerman)(folder);
        QTRY_COMPARE(QByteArray::fromStdString(follower.contents()), kGerman);
        removingFolder()(folder);
        QTRY_VERIFY(follower.contents().empty());
        writing(kEnglish)(folder);
        QTRY_COMPARE(QByteArray::fromStdString(follower.contents()), kEnglish);
        QCOMPARE(changed.count(), 4);
        QCOMPARE(follower.isPolling(), pollingStays);

        // Left alone for three seconds: about three tries, each a few stat
        // calls and one request per watch, and nothing announced.
        watchesAskedFor = 0;
        QTest::qWait(3000);
        QCOMPARE(changed.count(), 4);
        if (pollingStays) {
            QVERIFY2(watchesAskedFor >= 2 * watchesPerTry, "the watches are not tried again");
            QVERIFY2(watchesAskedFor <= 5 * watchesPerTry, "looks more than about once a second");
        } else {
            QCOMPARE(watchesAskedFor, 0);
        }
    }

    // While watches are deferred (the program's start, until its first
    // paint) a follower reads its file at once and asks for no watch; when
    // the deferral ends it watches and reads again, so that what happened to
    // the file meanwhile is seen then, and every later change as ever. A
    // follower gone meanwhile is left alone.
    void watchesDeferred_data()
    {
        QTest::addColumn<Action>("meanwhile");
        QTest::addColumn<QByteArray>("seenThen");
        QTest::addColumn<bool>("goneMeanwhile");
        QTest::newRow("left alone") << nothing() << kGerman << false;
        QTest::newRow("written in place") << writing(kEnglish) << kEnglish << false;
        QTest::newRow("renamed over") << renamingOver(kEnglish) << kEnglish << false;
        QTest::newRow("removed with its folder") << removingFolder() << QByteArray() << false;
        QTest::newRow("the follower gone") << nothing() << kGerman << true;
    }

    void watchesDeferred()
    {
        QFETCH(Action, meanwhile);
        QFETCH(QByteArray, seenThen);
        QFETCH(bool, goneMeanwhile);
        QTemporaryDir temporary;
        QVERIFY(temporary.isValid());
        // Nothing refused: the watches are only counted.
        const QByteArray folder
            = germanFolderRefusing(temporary, Refusal { ENOSPC, Refused::Every, 0 });

        std::optional<serie::settings::WatchesDeferred> deferred(std::in_place);
        std::optional<serie::settings::SettingsFileFollower> follower(
            std::in_place, entry(folder).toStdString(), refusingAddWatch);
        QCOMPARE(QByteArray::fromStdString(follower->contents()), kGerman);
        QSignalSpy changed(&*follower, &serie::settings::SettingsFileFollower::contentsChanged);
        meanwhile(folder);
        QTest::qWait(100);
        QCOMPARE(watchesAskedFor, 0);
        QCOMPARE(QByteArray::fromStdString(follower->contents()), kGerman);
        if (goneMeanwhile) {
            follower.reset();
            deferred.reset();
            QCOMPARE(watchesAskedFor, 0);
            return;
        }

        deferred.reset();
        QVERIFY(watchesAskedFor >= 2);
        QCOMPARE(QByteArray::fromStdString(follower->contents()), seenThen);
        QCOMPARE(changed.count(), seenThen == kGerman ? 0 : 1);
        QVERIFY(!follower->isPolling());
        renamingOver(kGerman + "#\n")(folder);
        QTRY_COMPARE(QByteArray::fromStdString(follower->contents()), kGerman + "#\n");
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
            [](const QByteArray& folder) {
                writing(kGerman)(folder);
                QCOMPARE(::chmod(folder.constData(), 0), 0);
            },
            '.',
            { { "made readable", changingMode(0700), ',' },
                { "unreadable again", changingMode(0), '.' },
                { "readable again", changingMode(0700), ',' },
                { "rewritten in place", writing(kEnglish), '.' } },
            Needs::PermissionChecks);
        // Without read permission a folder cannot be watched, but what is in
        // it can still be reached.
        row("folder that can be searched but not read: looked at every second", english,
            together({ writing(kGerman), changingMode(0300) }), ',',
            { { "rewritten in place", writing(kEnglish), '.' },
                { "renamed over", renamingOver(kGerman), ',' }, { "removed", removing(), '.' },
                { "written", writing(kGerman), ',' }, { "made readable", changingMode(0700), ',' },
                { "rewritten in place", writing(kEnglish), '.' } },
            Needs::PermissionChecks);
        row("removed: back to the environment", english, writing(kGerman), ',',
            { { "removed", removing(), '.' } });
        row("a link to a regular file counts", english,
            [](const QByteArray& folder) {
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
                         writeFile(path, kGerman);
                         return QTest::currentTestFailed() ? -1 : 0;
                     }),
                        ',' } },
                kind.needs);
        }

        // Links and moved folders, reached through XDG_CONFIG_HOME and again
        // through HOME's .config. After each change of the way to the file,
        // a write to where it led before changes nothing.
        const QByteArray edited = kGerman + "# edited\n";
        for (const bool throughHome : { false, true }) {
            const Environment place = throughHome ? placed(english, "home", {}, true) : english;
            const QByteArray how = throughHome ? " (HOME)" : " (XDG_CONFIG_HOME)";
            row("settings folder a link, re-pointed" + how, place,
                together({ beside("a", writing(kGerman)), beside("b", writing(kEnglish)),
                    pointing("", "a") }),
                ',',
                { { "re-pointed at the English folder", pointing("", "b"), '.' },
                    { "the folder it left rewritten", beside("a", writing(edited)), '.' },
                    { "the folder it points at rewritten", writing(kGerman), ',' },
                    { "the folder it left made English", beside("a", writing(kEnglish)), ',' },
                    { "re-pointed back", pointing("", "a"), '.' },
                    { "the link removed", removingLink(), '.' },
                    { "a real folder made with the file", writing(kGerman), ',' } });
            row("a chain of links across folders, the middle one re-pointed" + how, place,
                together({ beside("data", writing(kGerman, "de.conf")),
                    beside("data", writing(kEnglish, "en.conf")),
                    beside("choice", pointing("current", "../data/de.conf")),
                    pointing("locale.conf", "../choice/current") }),
                ',',
                { { "re-pointed at the English file",
                      beside("choice", pointing("current", "../data/en.conf")), '.' },
                    { "the file it left rewritten", beside("data", writing(edited, "de.conf")),
                        '.' },
                    { "the file it points at rewritten",
                        beside("data", writing(kGerman, "en.conf")), ',' },
                    { "the middle link replaced by a file",
                        beside("choice",
                            together({ removing("current"), writing(kEnglish, "current") })),
                        '.' },
                    { "the files it left rewritten",
                        beside("data",
                            together({ writing(kGerman, "en.conf"), writing(edited, "de.conf") })),
                        '.' } });
            row("a dangling link whose target appears later" + how, place,
                pointing("locale.conf", "../later/numbers.conf"), '.',
                { { "the target's folder made", beside("later", makingFolder()), '.' },
                    { "the target written", beside("later", writing(kGerman, "numbers.conf")),
                        ',' },
                    { "the target removed", beside("later", removing("numbers.conf")), '.' },
                    { "the target renamed into place",
                        beside("later", renamingOver(kGerman, "numbers.conf")), ',' },
                    { "the target's folder removed", beside("later", removingFolder()), '.' },
                    { "made again with the target",
                        beside("later", writing(kGerman, "numbers.conf")), ',' } });
            row("settings folder moved away and made anew" + how, place, writing(kGerman), ',',
                { { "moved away", movingAway(1, ".old"), '.' },
                    { "the moved folder rewritten", suffixed(".old", writing(edited)), '.' },
                    { "made anew with the file", writing(kGerman), ',' },
                    { "the moved folder made English", suffixed(".old", writing(kEnglish)), ',' },
                    { "the new file made English", writing(kEnglish), '.' } });
            row("the folder above moved away and made anew" + how, place, writing(kGerman), ',',
                { { "moved away", movingAway(2, ".old"), '.' },
                    { "made anew with the file", writing(kGerman), ',' },
                    { "rewritten in place", writing(kEnglish), '.' } });
        }
        row("a loop of links", english,
            together(
                { pointing("locale.conf", "loop.conf"), pointing("loop.conf", "locale.conf") }),
            '.',
            { { "the loop broken by a file",
                together({ removing("loop.conf"), writing(kGerman, "loop.conf") }), ',' } });
        row("a chain of 30 links, its far end re-pointed", english,
            together(
                { writing(kGerman, "de.conf"), writing(kEnglish, "en.conf"), chainOfLinks(30) }),
            ',', { { "the far end re-pointed", pointing("link1", "en.conf"), '.' } });
        row("a chain of more links than the system follows", english,
            together({ writing(kGerman, "de.conf"), chainOfLinks(45) }), '.', {});

        // A folder named in another encoding than UTF-8 (Latin-1's e acute).
        row("HOME not UTF-8", placed(english, "caf\xE9", {}, true), writing(kGerman), ',',
            { { "rewritten in place", writing(kEnglish), '.' },
                { "folder removed", removingFolder(), '.' },
                { "made again with the file", writing(kGerman), ',' } });
        row("XDG_CONFIG_HOME not UTF-8", placed(english, "home", "caf\xE9/config", true),
            writing(kGerman), ',',
            { { "renamed over", renamingOver(kEnglish), '.' },
                { "rewritten in place", writing(kGerman), ',' } });
        row("a relative XDG_CONFIG_HOME does not count: HOME's .config",
            placed(english, "home", "parent/config", false), writing(kGerman), ',',
            { { "rewritten in place", writing(kEnglish), '.' } });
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

        QTemporaryDir temporary;
        QVERIFY(temporary.isValid());
        const QByteArray base = QFile::encodeName(temporary.path()) + '/';
        // QTemporaryDir cannot remove what is named in another encoding.
        const auto removed = qScopeGuard([&base] { removeTree(base.chopped(1)); });
        const QByteArray configHome
            = environment.configHome.isNull() || !environment.configHomeAbsolute
            ? environment.configHome
            : base + environment.configHome;
        const QByteArray folder = environment.configHome.isNull() || !environment.configHomeAbsolute
            ? base + environment.home + "/.config"
            : base + environment.configHome;
        makePath(base + environment.home);
        // An unreadable folder would outlive the row.
        const auto readable = qScopeGuard([&folder] { ::chmod(folder.constData(), 0700); });
        const QByteArray home = qgetenv("HOME");
        const auto homeBack = qScopeGuard([&home] { setEnvironment("HOME", home); });
        qputenv("HOME", base + environment.home);
        setEnvironment("XDG_CONFIG_HOME", configHome);
        setEnvironment("LC_ALL", environment.lcAll);
        setEnvironment("LC_NUMERIC", environment.lcNumeric);
        setEnvironment("LANG", environment.lang);
        const QByteArray row = QTest::currentDataTag();

        std::optional<serie::settings::RegionalSettingsWatcher> watcher;
        {
            const Watchdog watchdog(row + ", start-up");
            atStartUp(folder);
            if (QTest::currentTestFailed())
                return;
            watcher.emplace();
            QCOMPARE(watcher->separator(), startUpSeparator);
        }

        QSignalSpy announced(
            &*watcher, &serie::settings::RegionalSettingsWatcher::decimalSeparatorChanged);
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

    // A locale whose decimal point the numbers use otherwise (a digit, 'e',
    // a sign, a blank, ISO-8859-1's no-break space) gives the point, whether
    // the environment or the settings file names it, at start-up and when
    // the file changes to it; a usable one is kept. The locales are made with
    // localedef once for the run, into a LOCPATH of this test's own.
    void localeWithRefusedPoint_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<char>("separator");
        QTest::newRow("point '0'") << QByteArray("point_zero") << '.';
        QTest::newRow("point 'e'") << QByteArray("point_e") << '.';
        QTest::newRow("point '-'") << QByteArray("point_minus") << '.';
        QTest::newRow("point ' '") << QByteArray("point_blank") << '.';
        QTest::newRow("point 0xA0, ISO-8859-1's no-break space")
            << QByteArray("point_no_break_space") << '.';
        QTest::newRow("point ';' kept") << QByteArray("point_semicolon") << ';';
        QTest::newRow("point ',' kept") << QByteArray("point_comma") << ',';
    }

    void localeWithRefusedPoint()
    {
        QFETCH(QByteArray, locale);
        QFETCH(char, separator);
        static const QMap<QByteArray, const char*> codePoints {
            { "point_zero", "0030" },
            { "point_e", "0065" },
            { "point_minus", "002D" },
            { "point_blank", "0020" },
            { "point_no_break_space", "00A0" },
            { "point_semicolon", "003B" },
            { "point_comma", "002C" },
        };
        static QTemporaryDir locales;
        QVERIFY(locales.isValid());
        const QString made = locales.filePath(QString::fromLatin1(locale));
        if (!QFile::exists(made + QStringLiteral("/LC_NUMERIC"))) {
            const QString source = made + QStringLiteral(".src");
            QFile file(source);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("LC_NUMERIC\ndecimal_point \"<U") + codePoints.value(locale)
                + ">\"\nthousands_sep \"\"\ngrouping -1\nEND LC_NUMERIC\n");
            file.close();
            QProcess localedef;
            localedef.start(QStringLiteral("localedef"),
                { "--quiet", "-c", "-f", "ISO-8859-1", "-i", source, made });
            QVERIFY(localedef.waitForFinished(60000));
            QVERIFY2(QFile::exists(made + QStringLiteral("/LC_NUMERIC")),
                localedef.readAllStandardError().constData());
        }

        const QByteArray previousLocPath = qgetenv("LOCPATH");
        const auto restore = qScopeGuard([&previousLocPath] {
            setEnvironment("LOCPATH", previousLocPath.isEmpty() ? QByteArray() : previousLocPath);
        });
        qputenv("LOCPATH", QFile::encodeName(locales.path()));
        QTemporaryDir home;
        QVERIFY(home.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
        setEnvironment("LC_NUMERIC", {});

        // Named by the environment.
        setEnvironment("LC_ALL", {});
        setEnvironment("LANG", locale);
        QCOMPARE(serie::settings::RegionalSettingsWatcher().separator(), separator);

        // Named by the settings file, at start-up and when it changes to it.
        setEnvironment("LANG", "de_DE.UTF-8");
        const auto write = [&home](const QByteArray& text) {
            QSaveFile file(home.filePath(QStringLiteral("locale.conf")));
            return file.open(QIODevice::WriteOnly) && file.write(text) == text.size()
                && file.commit();
        };
        QVERIFY(write("LC_NUMERIC=" + locale + '\n'));
        QCOMPARE(serie::settings::RegionalSettingsWatcher().separator(), separator);
        // Started on another separator, so that the change shows.
        const char before = separator == ',' ? '.' : ',';
        QVERIFY(write(before == ',' ? "LC_NUMERIC=de_DE.UTF-8\n" : "LC_NUMERIC=en_US.UTF-8\n"));
        serie::settings::RegionalSettingsWatcher watcher;
        QCOMPARE(watcher.separator(), before);
        QVERIFY(write("LC_NUMERIC=" + locale + '\n'));
        QTRY_COMPARE(watcher.separator(), separator);
    }
};

QTEST_GUILESS_MAIN(RegionalSettingsTest)
#include "regional_settings_test.moc"
