// The separator follows the desktop's own Formats setting, and the window's
// colours the desktop's colour scheme, changed by the desktops' own writers:
// `gsettings set` against a real dconf on a private session bus, and
// `kwriteconfig5` into a private configuration folder. Each row starts the
// frame (desktop_formats_probe, or desktop_colours_probe with the real
// window) in a world of its own, after what the row does at start-up, and
// then takes its steps while the program runs; after each, the separator in
// force is the row's, a change is handed to the window once, and anything
// else not at all; or the window looks light or dark as the row says, with
// every text readable.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How long a step that changes nothing is given to show a change anyway.
constexpr int kQuietMs = 700;
// An upper limit, not a pause: waiting for a change ends as soon as it is seen, so only a failing
// row takes this long.
constexpr int kChangeMs = 15000;

// One row's private world: configuration and runtime folders, and a session
// bus of its own, on which dconf-service starts when a writer asks for it.
class World {
public:
    // Has to succeed before anything else is used. The order inside matters: the environment is
    // complete except for the bus address before the daemon starts, and the address is added once
    // the daemon has printed it.
    bool start()
    {
        if (!root_.isValid())
            return false;
        // "config" and "run" become the configuration and runtime folders. Nothing is put into
        // "empty": rows point search paths at it to make the program find nothing.
        for (const char* folder : { "config", "run", "empty" }) {
            if (!QDir(root_.path()).mkpath(QString::fromLatin1(folder)))
                return false;
        }
        ::chmod(QFile::encodeName(path("run")).constData(), 0700);
        environment_ = QProcessEnvironment::systemEnvironment();
        // Whatever the tester's own session sets here would decide the separator or the desktop in
        // place of the row, or send settings to another backend or bus.
        for (const char* name : { "LC_ALL", "LC_NUMERIC", "LANG", "XDG_CURRENT_DESKTOP",
                 "GSETTINGS_SCHEMA_DIR", "GSETTINGS_BACKEND", "DBUS_SESSION_BUS_ADDRESS" })
            environment_.remove(QString::fromLatin1(name));
        environment_.insert(QStringLiteral("HOME"), root_.path());
        environment_.insert(QStringLiteral("XDG_CONFIG_HOME"), path("config"));
        // The compositor's socket is named relative to the runtime folder
        // that is left behind here.
        const QString display = environment_.value(QStringLiteral("WAYLAND_DISPLAY"));
        // This has to come before XDG_RUNTIME_DIR is replaced below, since the old value is
        // needed: "wayland-0" in /run/user/1000 becomes /run/user/1000/wayland-0. An absolute name
        // is left as it is.
        if (!display.isEmpty() && !QDir::isAbsolutePath(display))
            environment_.insert(QStringLiteral("WAYLAND_DISPLAY"),
                environment_.value(QStringLiteral("XDG_RUNTIME_DIR")) + QLatin1Char('/') + display);
        environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"), path("run"));
        // The base that rows start from: where no setting counts, the separator is English, a
        // point.
        environment_.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
        // Services the bus starts on demand inherit the daemon's environment, and so dconf-service
        // writes its database into this world's configuration folder.
        bus_.setProcessEnvironment(environment_);
        // Without forking, the daemon itself is the child process that endBus kills; a forked one
        // would outlive the row. Its address comes on standard output, descriptor 1.
        bus_.start(QStringLiteral("dbus-daemon"),
            { QStringLiteral("--session"), QStringLiteral("--nofork"),
                QStringLiteral("--print-address=1") });
        if (!bus_.waitForStarted(10000))
            return false;
        // Up to 200 waits of 50 ms, ten seconds in all, until a whole line has come. If none does,
        // the address is empty and start fails.
        for (int i = 0; i < 200 && !bus_.canReadLine(); ++i)
            bus_.waitForReadyRead(50);
        const QByteArray address = bus_.readLine().trimmed();
        if (address.isEmpty())
            return false;
        environment_.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(address));
        return true;
    }

    ~World() { endBus(); }

    // The session bus goes away, as when its daemon dies.
    void endBus() const
    {
        // May run twice, from a row's step and again from the destructor: killing a process that
        // has already ended does nothing. There is no way to start the bus again.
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
        // QVERIFY2 returns from this function only and marks the test as failed; it does not stop
        // the caller. Whoever runs an action therefore has to ask QTest::currentTestFailed()
        // afterwards.
        QProcess writer;
        writer.setProcessEnvironment(environment_);
        writer.start(program, arguments);
        QVERIFY2(writer.waitForFinished(30000), qPrintable(program + QStringLiteral(" hangs")));
        QVERIFY2(writer.exitStatus() == QProcess::NormalExit && writer.exitCode() == 0,
            qPrintable(program + QLatin1Char(' ') + arguments.join(QLatin1Char(' '))
                + QStringLiteral(": ") + QString::fromLocal8Bit(writer.readAllStandardError())));
    }

private:
    // Members are destroyed in reverse order, so the folder is removed last, when the bus that
    // uses it is gone.
    QTemporaryDir root_;
    // Mutable because actions receive a const World, and one of them ends the bus.
    mutable QProcess bus_;
    QProcessEnvironment environment_;
};

using Action = std::function<void(const World&)>;

// GNOME: Settings -> Region & Language -> Formats.
Action gnomeRegion(const QString& region)
{
    // Nothing is written yet: the factory returns a closure with its own copy of the region, which
    // runs when the row reaches it. The other factories below work the same way, and so a table
    // can be built before any world exists.
    return [region](const World& world) {
        world.run(QStringLiteral("gsettings"),
            { QStringLiteral("set"), QStringLiteral("org.gnome.system.locale"),
                QStringLiteral("region"), region });
    };
}

// A write to dconf that has nothing to do with formats, for checking that the program is not
// stirred by unrelated changes.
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

// Removes the key from the file, which is not the same as writing an empty value.
Action kdeDelete(const QString& key)
{
    return [key](const World& world) {
        world.run(QStringLiteral("kwriteconfig5"),
            { QStringLiteral("--file"), QStringLiteral("plasma-localerc"),
                QStringLiteral("--group"), QStringLiteral("Formats"), QStringLiteral("--key"), key,
                QStringLiteral("--delete") });
    };
}

// Rewrites the file in place, whereas replaceSettingsFile removes what is there and creates
// something new. The name is kept as a bare pointer, so it has to be a string literal or live at
// least as long as the action.
Action writeFile(const char* name, const QByteArray& contents)
{
    return [name, contents](const World& world) {
        QFile file(world.settingsFile(name));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(contents), contents.size());
    };
}

// What is at the settings file's place becomes what `make` makes.
Action replaceSettingsFile(const char* name, const std::function<int(const QByteArray&)>& make)
{
    return [name, make](const World& world) {
        const QByteArray path = QFile::encodeName(world.settingsFile(name));
        struct stat status { };
        // lstat looks at the entry itself and opens nothing, which matters for a FIFO, where
        // opening for reading would wait for a writer. A folder needs rmdir, which works as long
        // as it is empty; with nothing there, nothing is removed.
        if (::lstat(path.constData(), &status) == 0)
            QVERIFY(S_ISDIR(status.st_mode) ? ::rmdir(path.constData()) == 0
                                            : ::unlink(path.constData()) == 0);
        // `make` follows the convention of mkfifo and mkdir, 0 for success, and regularFile
        // translates QFile's answers into it.
        QVERIFY(make(path) == 0);
    };
}

Action replacePlasmaLocalerc(const std::function<int(const QByteArray&)>& make)
{
    return replaceSettingsFile("plasma-localerc", make);
}

std::function<int(const QByteArray&)> regularFile(const QByteArray& contents)
{
    // Counts as success only when all bytes were written; the file is closed, and so flushed, when
    // the closure returns.
    return [contents](const QByteArray& path) {
        QFile file(QFile::decodeName(path));
        return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size() ? 0 : -1;
    };
}

int makeFifo(const QByteArray& path) { return ::mkfifo(path.constData(), 0600); }
int makeFolder(const QByteArray& path) { return ::mkdir(path.constData(), 0700); }

// Joins several actions into one, in the given order. It stops at the first that fails, because a
// failed check inside an action returns from that action alone and the rest would run on a
// half-made world.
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

struct Step {
    QByteArray name;
    Action act;
    char separator; // in force once the program has seen the step
};
using Steps = QList<Step>;

// The program's environment beyond the world's (LANG=en_US.UTF-8).
using Variables = QList<QPair<QString, QString>>;

// Gives the variables as a list, so a row can add its own with +, as in gnome + Variables { … }.
Variables sessionOf(const char* desktop)
{
    return { { QStringLiteral("XDG_CURRENT_DESKTOP"), QString::fromLatin1(desktop) } };
}

// The world's environment with the row's variables, in whose values "@empty"
// and "@schemas" stand for the world's folders of those names.
QProcessEnvironment environmentWith(const World& world, const Variables& variables)
{
    // Works on a copy, so the world's own environment, with which the writers run, stays
    // unchanged. A variable of the row replaces the world's of the same name: LANG=de_DE.UTF-8
    // takes the place of en_US.UTF-8.
    QProcessEnvironment environment = world.environment();
    for (const auto& [name, value] : variables) {
        QString text = value;
        text.replace(QStringLiteral("@empty"), world.path("empty"));
        environment.insert(name, text.replace(QStringLiteral("@schemas"), world.path("schemas")));
    }
    return environment;
}

// German and French write a decimal comma, English a point. Going from English to either is a
// change of separator, while going from German to French would not be.
const QString de = QStringLiteral("de_DE.UTF-8");
const QString en = QStringLiteral("en_US.UTF-8");
const QString fr = QStringLiteral("fr_FR.UTF-8");

// Fills the text up to 65537 bytes, one more than 64 KiB. The filling is a single comment line,
// since `start` ends with a line break and the last byte becomes one, so the settings at the top
// stay well-formed and the size alone is what is unusual. `start` has to be shorter than the
// total.
QByteArray huge(const QByteArray& start)
{
    QByteArray text = start + QByteArray(64 * 1024 + 1 - start.size(), '#');
    text.back() = '\n';
    return text;
}

// The colours: what the window looks like once the program has seen a step.
enum class Look { Light, Dark };

// `look` is what the window must show after the step, and `sameColours` demands more: that no new
// palette has reached the window at all. A step can keep the look and still change colours, so the
// one does not follow from the other.
struct ColourStep {
    QByteArray name;
    Action act;
    Look look;
    // A write that leaves the colours as they were repaints nothing.
    bool sameColours = false;
};
using ColourSteps = QList<ColourStep>;

// GNOME: Settings -> Appearance -> Style.
Action gnomeColourScheme(const QString& scheme)
{
    return [scheme](const World& world) {
        world.run(QStringLiteral("gsettings"),
            { QStringLiteral("set"), QStringLiteral("org.gnome.desktop.interface"),
                QStringLiteral("color-scheme"), scheme });
    };
}

// A schema of org.gnome.desktop.interface of the world's own, in the folder
// "schemas", which GSETTINGS_SCHEMA_DIR=@schemas puts before the system's:
// one whose color-scheme is any text (so that gsettings writes what no
// GNOME writes), or one without the key (as before GNOME 42).
Action privateInterfaceSchema(bool withColourScheme)
{
    // Both variants use the path of the system's schema, /org/gnome/desktop/interface/, so they
    // speak of the same entries in dconf. A value written through the one schema is there when
    // another is used to read it.
    return [withColourScheme](const World& world) {
        // World::start does not make this folder, so "@schemas" leads to something only in rows
        // that run this action at start-up.
        QVERIFY(QDir().mkpath(world.path("schemas")));
        QFile schema(
            world.path("schemas") + QStringLiteral("/org.gnome.desktop.interface.gschema.xml"));
        QVERIFY(schema.open(QIODevice::WriteOnly));
        schema.write("<schemalist><schema id=\"org.gnome.desktop.interface\" "
                     "path=\"/org/gnome/desktop/interface/\">");
        // The type is a plain string, "s", which lets gsettings accept any text. The other variant
        // needs some key, and takes one that is not about colours.
        schema.write(withColourScheme
                ? "<key name=\"color-scheme\" type=\"s\"><default>'default'</default></key>"
                : "<key name=\"clock-format\" type=\"s\"><default>'24h'</default></key>");
        schema.write("</schema></schemalist>\n");
        // The compiler is another process and reads the file from disk, so it has to be flushed
        // first.
        schema.close();
        // GSettings reads the compiled form only; the XML file by itself would have no effect.
        world.run(QStringLiteral("glib-compile-schemas"), { world.path("schemas") });
    };
}

Action gnomeColourSchemeByPrivateSchema(const QString& scheme)
{
    return [scheme](const World& world) {
        // World::run uses the world's environment, which does not contain the schema folder, so
        // `env` adds it for this one command. With the system's schema gsettings would refuse a
        // value such as "prefer-darkest". privateInterfaceSchema(true) has to have run before.
        world.run(QStringLiteral("env"),
            { QStringLiteral("GSETTINGS_SCHEMA_DIR=") + world.path("schemas"),
                QStringLiteral("gsettings"), QStringLiteral("set"),
                QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("color-scheme"),
                scheme });
    };
}

// KDE Plasma: System Settings -> Colours, which writes each group's colours
// into kdeglobals.
Action kdeColourGroups(const QList<std::array<const char*, 3>>& groups)
{
    // Each group costs two runs of kwriteconfig5, so a full scheme of five groups is written in
    // ten steps, and the running program may see the file in between, with some groups old and
    // some new. What the checks wait for is the look at the end.
    QList<Action> writes;
    for (const auto& [group, background, foreground] : groups) {
        writes << kdeWrite(QStringLiteral("kdeglobals"), QString::fromLatin1(group),
            QStringLiteral("BackgroundNormal"), QString::fromLatin1(background))
               << kdeWrite(QStringLiteral("kdeglobals"), QString::fromLatin1(group),
                      QStringLiteral("ForegroundNormal"), QString::fromLatin1(foreground));
    }
    return all(writes);
}

Action breezeDark()
{
    return kdeColourGroups({ { "Colors:Window", "32,35,38", "252,252,252" },
        { "Colors:View", "20,22,24", "252,252,252" },
        { "Colors:Button", "41,44,48", "252,252,252" },
        { "Colors:Selection", "61,174,233", "252,252,252" },
        { "Colors:Tooltip", "41,44,48", "252,252,252" } });
}

// Writes the light colours out in full and does not delete the groups, so going back to light is a
// change of values in an existing file.
Action breezeLight()
{
    return kdeColourGroups({ { "Colors:Window", "239,240,241", "35,38,39" },
        { "Colors:View", "252,252,252", "35,38,39" },
        { "Colors:Button", "239,240,241", "35,38,39" },
        { "Colors:Selection", "61,174,233", "252,252,252" },
        { "Colors:Tooltip", "247,247,247", "35,38,39" } });
}

// One group is enough for a dark look, since the look is judged by the luminance of the window
// alone; the groups left out are then Breeze's.
const QByteArray darkWindowGroup
    = "[Colors:Window]\nBackgroundNormal=32,35,38\nForegroundNormal=252,252,252\n";

} // namespace

Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(Steps)
Q_DECLARE_METATYPE(Variables)
Q_DECLARE_METATYPE(Look)
Q_DECLARE_METATYPE(ColourSteps)

class DesktopFormatsTest : public QObject {
    Q_OBJECT

private slots:
    void followsTheDesktop_data()
    {
        // The columns match the parameters of `row` below: the variables added to the program's
        // environment, what is done before it starts, the separator it must report first, and the
        // steps taken while it runs.
        QTest::addColumn<Variables>("variables");
        QTest::addColumn<Action>("atStartUp");
        QTest::addColumn<char>("startUpSeparator");
        QTest::addColumn<Steps>("whileRunning");
        const auto row = [](const char* name, const Variables& variables, const Action& atStartUp,
                             char startUpSeparator, const Steps& whileRunning) {
            QTest::newRow(name) << variables << atStartUp << startUpSeparator << whileRunning;
        };
        const auto desktop = sessionOf;
        const Variables gnome = desktop("GNOME");
        const Variables kde = desktop("KDE");
        const Action nothing = [](const World&) {};

        row("GNOME: region at start-up", gnome, gnomeRegion(de), ',', {});
        // GLib raises SIGTERM in the program when its bus connection closes;
        // the program runs on, with the setting it had, until it is ended.
        row("GNOME: the session bus goes away", gnome, gnomeRegion(de), ',',
            { { "the session bus ends", [](const World& world) { world.endBus(); }, ',' } });
        // Starts without any region, so the first step creates a key that was not there when the
        // program began to watch. The separators alternate, which makes each step a visible
        // change.
        row("GNOME: region changed while running", gnome, nothing, '.',
            { { "region German", gnomeRegion(de), ',' }, { "region English", gnomeRegion(en), '.' },
                { "region French", gnomeRegion(fr), ',' } });
        row("ubuntu:GNOME: region at start-up and changed", desktop("ubuntu:GNOME"),
            gnomeRegion(de), ',', { { "region English", gnomeRegion(en), '.' } });
        // The environment is German here and the region English, so an emptied region shows as a
        // comma. With the world's English LANG the fallback could not be told from the old value.
        row("GNOME: empty region gives the environment back",
            gnome + Variables { { QStringLiteral("LANG"), de } }, gnomeRegion(en), '.',
            { { "region emptied", gnomeRegion({}), ',' },
                { "region English", gnomeRegion(en), '.' } });
        row("GNOME: region names a locale the system lacks", gnome,
            gnomeRegion(QStringLiteral("xx_NOWHERE.UTF-8")), '.',
            { { "region German", gnomeRegion(de), ',' } });
        // The last step is needed: it proves that the program was still following when it let the
        // clock format pass, and had not merely stopped listening.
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
        // LC_ALL stands above the desktop's setting, so neither the German region at start-up nor
        // the French one later may bring a comma.
        row("GNOME: LC_ALL wins", gnome + Variables { { QStringLiteral("LC_ALL"), en } },
            gnomeRegion(de), '.', { { "region French", gnomeRegion(fr), '.' } });
        // Only the program is without the schema; the writer runs in the world's environment and
        // still stores the region. GLib ends a process that opens a schema that is not installed,
        // so the row also checks that the program looks before it opens one.
        row("GNOME: schema missing gives the environment",
            gnome
                + Variables { { QStringLiteral("GSETTINGS_SCHEMA_DIR"), QStringLiteral("@empty") },
                    { QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("@empty") } },
            gnomeRegion(de), '.', { { "region French", gnomeRegion(fr), '.' } });
        // The region is written first so that dconf creates its database, which is then swapped
        // for a FIFO. Opening a FIFO for reading waits for a writer that will not come, so a
        // program that simply opened it would not get as far as its first separator.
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
                    // HOME is the world's folder, so this is where GLib looks for the user's own
                    // schemas by default. The FIFO lies in the place of the compiled file.
                    const QString folder = world.path(".local/share/glib-2.0/schemas");
                    QVERIFY(QDir().mkpath(folder));
                    QVERIFY(makeFifo(QFile::encodeName(folder + "/gschemas.compiled")) == 0);
                } }),
            '.', {});
        // With this variable Qt does not use GLib's event loop, so GLib's signals are no longer
        // delivered as a by-product of Qt's. The separator has to follow all the same.
        row("GNOME: followed with Qt's own event loop (QT_NO_GLIB=1)",
            gnome + Variables { { QStringLiteral("QT_NO_GLIB"), QStringLiteral("1") } },
            gnomeRegion(de), ',',
            { { "region English", gnomeRegion(en), '.' },
                { "region French", gnomeRegion(fr), ',' } });
        // gsettings still has the world's bus and can write, while the program gets an address
        // where nobody listens. dconf reads its database directly from the file but reports
        // changes over the bus, so the start-up value is right and the row takes no steps.
        row("GNOME: no session bus: the start-up value",
            gnome
                + Variables { { QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                    QStringLiteral("unix:path=@empty/no-bus") } },
            gnomeRegion(de), ',', {});

        row("KDE: LC_NUMERIC at start-up", kde, kdeFormats(QStringLiteral("LC_NUMERIC"), de), ',',
            {});
        // The four steps walk through the order of precedence: LANG German gives a comma,
        // LC_NUMERIC English beats it with a point, deleting LC_NUMERIC lets LANG's comma back in,
        // and deleting LANG leaves the environment's point.
        row("KDE: changed while running", kde, nothing, '.',
            { { "LANG German", kdeFormats(QStringLiteral("LANG"), de), ',' },
                { "LC_NUMERIC English", kdeFormats(QStringLiteral("LC_NUMERIC"), en), '.' },
                { "LC_NUMERIC deleted", kdeDelete(QStringLiteral("LC_NUMERIC")), ',' },
                { "LANG deleted", kdeDelete(QStringLiteral("LANG")), '.' } });
        // Right group in the wrong file, wrong group in the right file, and a category other than
        // numbers: each resembles the real setting in part and has to leave the comma alone. The
        // last step shows that the program still listens.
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
        // The file is well-formed and asks for German; its size alone makes it count as no
        // setting, hence the point.
        row("KDE: a huge file", kde, writeFile("plasma-localerc", huge(german)), '.',
            { { "cut to size", writeFile("plasma-localerc", german), ',' } });
        // Each step removes the entry and makes another kind in its place, so the program must go
        // on following a name whose file has disappeared. From the folder to the FIFO the
        // separator stays a point, and no new line may come.
        row("KDE: a folder, then a FIFO in its place while running", kde,
            kdeFormats(QStringLiteral("LC_NUMERIC"), de), ',',
            { { "folder", replacePlasmaLocalerc(makeFolder), '.' },
                { "FIFO", replacePlasmaLocalerc(makeFifo), '.' },
                { "a regular file again", replacePlasmaLocalerc(regularFile(german)), ',' },
                { "written by KDE", kdeFormats(QStringLiteral("LC_NUMERIC"), en), '.' } });

        // Both desktops ask for a comma and neither is heard. The last step shows what does count
        // in such a session: locale.conf, which the program follows while it runs.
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

        // Declared before the program, so it is destroyed after it: the bus and the folders
        // outlast the process that uses them, on early returns too.
        World world;
        QVERIFY2(world.start(), "no private session bus");
        atStartUp(world);
        if (QTest::currentTestFailed())
            return;

        const QProcessEnvironment environment = environmentWith(world, variables);
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(DESKTOP_FORMATS_PROBE), {});
        QVERIFY(program.waitForStarted(10000));
        // Asks with SIGTERM first and kills only if that has no effect within ten seconds. It can
        // be called more than once, since a program that has ended is left alone.
        const auto ended = [&program] {
            if (program.state() == QProcess::NotRunning)
                return;
            program.terminate();
            if (!program.waitForFinished(10000))
                program.kill();
        };
        // The QTest macros return from the middle of the function when a check fails; the guard
        // ends the program on those paths as well.
        const auto endedAnyway = qScopeGuard(ended);
        QList<char> separators;
        QByteArray dispatcher;
        // Collects whatever whole lines have arrived and returns all separators since the start,
        // not just the new ones. An unfinished line stays in the buffer for the next call.
        const auto readLines = [&] {
            while (program.canReadLine()) {
                const QByteArray line = program.readLine().trimmed();
                // "separator " has ten characters, so eleven means exactly one character follows,
                // which is the separator.
                if (line.startsWith("separator ") && line.size() == 11)
                    separators << line.back();
                else if (line.startsWith("dispatcher "))
                    dispatcher = line.mid(11);
            }
            return separators;
        };
        // Ends the program before reading its messages, so that what it writes last is included.
        // It also gives the answer that tells the loop to return.
        const auto failed = [&] {
            if (!QTest::currentTestFailed())
                return false;
            ended();
            qWarning("the program's messages:\n%s", program.readAllStandardError().constData());
            return true;
        };

        // The macro lets the event loop run between attempts, which is how the program's output
        // gets into the QProcess. It asks for exactly one separator at start-up.
        QTRY_COMPARE_WITH_TIMEOUT(readLines().size(), 1, kChangeMs);
        QCOMPARE(separators.front(), startUpSeparator);
        // Makes sure the row tests what it is named after: if Qt had used GLib's loop in spite of
        // the variable, the row would pass without proving anything. The probe prints the
        // dispatcher before the first separator, so it is known by now.
        if (environment.contains(QStringLiteral("QT_NO_GLIB")))
            QVERIFY2(!dispatcher.contains("Glib"), dispatcher.constData());
        QList<char> expected { startUpSeparator };
        for (const Step& step : whileRunning) {
            step.act(world);
            if (failed())
                return;
            // The list holds what was handed over since the start. After German at start-up and a
            // step to English it must be exactly comma, point; a repeated or passing separator
            // would make it longer and fail the comparison.
            if (step.separator != expected.back()) {
                expected << step.separator;
                QTRY_COMPARE_WITH_TIMEOUT(readLines(), expected, kChangeMs);
            } else {
                // The absence of a line cannot be waited for, so the program gets a fixed time in
                // which a wrong one could appear.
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
        QVERIFY(program.waitForFinished(10000));
        const QByteArray messages = program.readAllStandardError();
        // A process that dies of the signal counts as a crash for QProcess, so a normal exit with
        // code 0 means that the program took SIGTERM and closed down in its own way.
        QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0,
            messages.constData());
    }
    // The window, its edit box, its labels after Calcular, a warning box and
    // the Copiar menu take the desktop's colours at start-up and follow them
    // while the program runs, readable whatever the desktop's files hold;
    // the texts, the focus and the selection stay as they were.
    void followsTheDesktopColours_data()
    {
        QTest::addColumn<Variables>("variables");
        QTest::addColumn<Action>("atStartUp");
        QTest::addColumn<Look>("startUpLook");
        QTest::addColumn<ColourSteps>("whileRunning");
        const auto row = [](const char* name, const Variables& variables, const Action& atStartUp,
                             Look startUpLook, const ColourSteps& whileRunning) {
            QTest::newRow(name) << variables << atStartUp << startUpLook << whileRunning;
        };
        const auto desktop = sessionOf;
        const Variables gnome = desktop("GNOME");
        const Variables kde = desktop("KDE");
        // For the program alone; the writers get the same folder through
        // gnomeColourSchemeByPrivateSchema.
        const Variables privateSchema { { QStringLiteral("GSETTINGS_SCHEMA_DIR"),
            QStringLiteral("@schemas") } };
        const Action nothing = [](const World&) {};
        const QString dark = QStringLiteral("prefer-dark");
        const QString light = QStringLiteral("prefer-light");
        const QString byDefault = QStringLiteral("default");
        const auto kdeglobals
            = [](const QByteArray& text) { return writeFile("kdeglobals", text); };

        // The step to "default" is marked as keeping the colours: it changes the setting, but
        // prefer-light and default both mean the light colours, so the window must not be handed a
        // palette again.
        row("GNOME: dark at start-up, light, default and dark again", gnome,
            gnomeColourScheme(dark), Look::Dark,
            { { "prefer-light", gnomeColourScheme(light), Look::Light },
                { "default", gnomeColourScheme(byDefault), Look::Light, true },
                { "prefer-dark", gnomeColourScheme(dark), Look::Dark } });
        row("GNOME: light at start-up, dark while running and back", gnome, nothing, Look::Light,
            { { "prefer-dark", gnomeColourScheme(dark), Look::Dark },
                { "Formats region", gnomeRegion(de), Look::Dark, true },
                { "default", gnomeColourScheme(byDefault), Look::Light } });
        row("GNOME: followed with Qt's own event loop (QT_NO_GLIB=1)",
            gnome + Variables { { QStringLiteral("QT_NO_GLIB"), QStringLiteral("1") } },
            all({ gnomeColourScheme(dark), gnomeRegion(de) }), Look::Dark,
            { { "default", gnomeColourScheme(byDefault), Look::Light },
                { "prefer-dark", gnomeColourScheme(dark), Look::Dark } });
        // The order at start-up matters: the private schema has to exist before a value can be
        // written through it. The steps go dark, light, dark, light, so that both odd values are
        // reached from a dark window and have to change it to count as the default.
        row("GNOME: a value not one of the three is the default", gnome + privateSchema,
            all({ privateInterfaceSchema(true), gnomeColourSchemeByPrivateSchema(dark) }),
            Look::Dark,
            { { "prefer-darkest",
                  gnomeColourSchemeByPrivateSchema(QStringLiteral("prefer-darkest")), Look::Light },
                { "prefer-dark", gnomeColourSchemeByPrivateSchema(dark), Look::Dark },
                { "empty", gnomeColourSchemeByPrivateSchema({}), Look::Light } });
        // The dark preference is stored first, through the system's schema, and only then is the
        // schema without the key made. The value lies in the database, but the program has no key
        // by which to read it.
        row("GNOME: a schema without the key is the default", gnome + privateSchema,
            all({ gnomeColourScheme(dark), privateInterfaceSchema(false) }), Look::Light, {});
        row("GNOME: no schema is the default",
            gnome
                + Variables { { QStringLiteral("GSETTINGS_SCHEMA_DIR"), QStringLiteral("@empty") },
                    { QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("@empty") } },
            gnomeColourScheme(dark), Look::Light, {});
        row("GNOME: dconf's database a FIFO is the default", gnome,
            all({ gnomeColourScheme(dark),
                [](const World& world) {
                    const QByteArray path = QFile::encodeName(world.settingsFile("dconf/user"));
                    QVERIFY(::unlink(path.constData()) == 0 && makeFifo(path) == 0);
                } }),
            Look::Light, {});
        row("GNOME: no session bus: the start-up value",
            gnome
                + Variables { { QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                    QStringLiteral("unix:path=@empty/no-bus") } },
            gnomeColourScheme(dark), Look::Dark, {});
        // KDE's dark colours are in place before the start, so a light window shows that they were
        // passed over; the step then proves that GNOME's own setting is followed.
        row("GNOME: session ignores KDE's colours", gnome, breezeDark(), Look::Light,
            { { "prefer-dark", gnomeColourScheme(dark), Look::Dark } });

        // Three steps must not repaint: a write to another file, another group in kdeglobals, and
        // the full scheme written again with the same values. The last one changes kdeglobals or
        // at least touches it, so the colours themselves have to be compared, not just the fact of
        // a write.
        row("KDE: Breeze Dark at start-up, Breeze while running and back", kde, breezeDark(),
            Look::Dark,
            { { "Breeze", breezeLight(), Look::Light },
                { "Formats", kdeFormats(QStringLiteral("LC_NUMERIC"), de), Look::Light, true },
                { "Breeze Dark", breezeDark(), Look::Dark },
                { "another group of kdeglobals",
                    kdeWrite(QStringLiteral("kdeglobals"), QStringLiteral("KDE"),
                        QStringLiteral("SingleClick"), QStringLiteral("false")),
                    Look::Dark, true },
                { "the same colours again", breezeDark(), Look::Dark, true } });
        row("KDE: no kdeglobals, then a dark window group alone", kde, nothing, Look::Light,
            { { "Colors:Window dark",
                kdeColourGroups({ { "Colors:Window", "32,35,38", "252,252,252" } }),
                Look::Dark } });
        // Each group is spoilt in its own way: a number out of range, no number, too few numbers,
        // and a missing background. The new text has the window group only, which suffices to turn
        // the window dark.
        row("KDE: colours that cannot be read are Breeze's", kde,
            kdeglobals("[Colors:Window]\nBackgroundNormal=300,0,0\nForegroundNormal=252,252,252\n"
                       "[Colors:View]\nBackgroundNormal=abc\nForegroundNormal=252,252,252\n"
                       "[Colors:Button]\nBackgroundNormal=10,10\nForegroundNormal=252,252,252\n"
                       "[Colors:Tooltip]\nForegroundNormal=252,252,252\n"),
            Look::Light, { { "readable again", kdeglobals(darkWindowGroup), Look::Dark } });
        // The text colour differs from the background by one step of red, so a test for equal
        // colours would not catch it; the contrast, close to 1, does. The pair as a whole becomes
        // Breeze's, which makes the window light.
        row("KDE: text in its background's colour is Breeze's", kde, breezeDark(), Look::Dark,
            { { "window text as its background",
                kdeColourGroups({ { "Colors:Window", "32,35,38", "33,35,38" } }), Look::Light } });
        row("KDE: a FIFO at start-up, then a folder, then a file", kde,
            replaceSettingsFile("kdeglobals", makeFifo), Look::Light,
            { { "regular", replaceSettingsFile("kdeglobals", regularFile(darkWindowGroup)),
                  Look::Dark },
                { "folder", replaceSettingsFile("kdeglobals", makeFolder), Look::Light },
                { "regular again", replaceSettingsFile("kdeglobals", regularFile(darkWindowGroup)),
                    Look::Dark },
                { "written by KDE", breezeLight(), Look::Light } });
        row("KDE: a huge file", kde, kdeglobals(huge(darkWindowGroup)), Look::Light,
            { { "cut to size", kdeglobals(darkWindowGroup), Look::Dark } });
        row("KDE: session ignores GNOME's colour scheme", kde, gnomeColourScheme(dark), Look::Light,
            { { "Breeze Dark", breezeDark(), Look::Dark } });

        // Dark settings of both desktops are present and the window is expected to stay light,
        // which presumes that the platform's own colours are light where the test runs.
        row("XFCE: the platform's colours stay", desktop("XFCE"),
            all({ gnomeColourScheme(dark), breezeDark() }), Look::Light, {});
    }

    void followsTheDesktopColours()
    {
        QFETCH(Variables, variables);
        QFETCH(Action, atStartUp);
        QFETCH(Look, startUpLook);
        QFETCH(ColourSteps, whileRunning);

        World world;
        QVERIFY2(world.start(), "no private session bus");
        atStartUp(world);
        if (QTest::currentTestFailed())
            return;

        QProcess program;
        program.setProcessEnvironment(environmentWith(world, variables));
        program.start(QStringLiteral(DESKTOP_COLOURS_PROBE), {});
        QVERIFY(program.waitForStarted(10000));
        // Kills at once, since this only matters when a check has failed; in a row that passes the
        // program has already ended by then.
        const auto endedAnyway = qScopeGuard([&program] {
            if (program.state() == QProcess::NotRunning)
                return;
            program.kill();
            program.waitForFinished(10000);
        });
        // 300 waits of 50 ms, the same 15 seconds as kChangeMs. If no line comes, the comparison
        // below fails on an empty one and shows the program's messages.
        for (int i = 0; i < kChangeMs / 50 && !program.canReadLine(); ++i)
            program.waitForReadyRead(50);
        QVERIFY2(program.readLine() == "ready\n", program.readAllStandardError().constData());

        // One look at the program: its figures by name.
        const auto look = [&program] {
            // One question and one answer: "look" goes to the program's standard input, and a line
            // such as "look window=0.9 label=12.1" comes back. After ten seconds without a line,
            // or with a line of another kind, the map stays empty.
            std::map<QByteArray, QByteArray> figures;
            program.write("look\n");
            for (int i = 0; i < 100 && !program.canReadLine(); ++i)
                program.waitForReadyRead(100);
            const QList<QByteArray> words = program.readLine().trimmed().split(' ');
            if (words.value(0) != "look")
                return figures;
            for (const QByteArray& word : words.mid(1)) {
                // Cuts at the first equals sign, so a value may contain others; a blank would
                // split it, because the words are separated by blanks.
                const qsizetype equals = word.indexOf('=');
                figures[word.left(equals)] = word.mid(equals + 1);
            }
            return figures;
        };
        // No answer counts as neither look, and so does a luminance from 0.2 to 0.5: a window
        // caught halfway between the schemes passes for neither light nor dark, and the caller
        // looks again.
        const auto looksSo = [](const std::map<QByteArray, QByteArray>& figures, Look expected) {
            if (figures.count("window") == 0)
                return false;
            const double window = figures.at("window").toDouble();
            return expected == Look::Dark ? window < 0.2 : window > 0.5;
        };
        QByteArray stateAtStart;
        std::map<QByteArray, QByteArray> figuresSeen;
        // Waits until the window has the expected look, then checks the last figures once. Its
        // checks return from this lambda alone, so the caller has to ask whether the test has
        // failed.
        const auto checkPixels = [&](Look expected, const QByteArray& stepName) {
            std::map<QByteArray, QByteArray>& figures = figuresSeen;
            // Each attempt asks the program afresh and stores the answer, so the message and the
            // checks after it refer to the very look that passed or timed out.
            QTRY_VERIFY2_WITH_TIMEOUT(looksSo(figures = look(), expected),
                qPrintable(QStringLiteral("%1: the window's mean luminance is %2")
                               .arg(QString::fromLatin1(stepName),
                                   QString::fromLatin1(figures["window"]))),
                kChangeMs);
            qInfo("%s: the window's mean luminance %s; contrast of the texts to their "
                  "backgrounds: label %s, result %s, edit box %s, warning %s, menu %s",
                stepName.constData(), figures["window"].constData(), figures["label"].constData(),
                figures["result"].constData(), figures["edit"].constData(),
                figures["warning"].constData(), figures["menu"].constData());
            // Every text stands out from its background, in the pixels and in
            // the palette they are painted with.
            for (const char* widget :
                { "label", "series", "result", "edit", "button", "warning", "menu" }) {
                // A figure that the program did not send reads as an empty text, which is 0 as a
                // number, so a missing widget fails here and does not slip through.
                QVERIFY2(figures[widget].toDouble() >= 3.0,
                    qPrintable(QStringLiteral("%1: %2's text has a contrast of %3")
                                   .arg(QString::fromLatin1(stepName), QLatin1String(widget),
                                       QString::fromLatin1(figures[widget]))));
            }
            // Splitting an empty text gives one empty part, which counts as 0, so a missing
            // palette figure fails as well.
            for (const QByteArray& pair : figures["palette"].split(','))
                QVERIFY2(pair.toDouble() >= 2.0,
                    qPrintable(stepName + ": palette contrasts " + figures["palette"]));
            const QByteArray state = "focus=" + figures["focus"]
                + " selection=" + figures["selection"] + " texts=" + figures["texts"];
            // The first look sets the standard for the whole row: whatever colours come later,
            // focus, selection and texts must be the same as at start-up.
            if (stateAtStart.isEmpty())
                stateAtStart = state;
            QCOMPARE(state, stateAtStart);
        };

        QByteArray palettes;
        // Adds the count of palettes to the check of the pixels. `sameColours` needs a previous
        // look to compare with, and is therefore false for the first one.
        const auto checkLook = [&](Look expected, const QByteArray& stepName, bool sameColours) {
            // Time for a change to show, should one wrongly come.
            if (sameColours)
                QTest::qWait(kQuietMs);
            checkPixels(expected, stepName);
            if (QTest::currentTestFailed())
                return;
            // Only a change of colours reaches the window.
            if (sameColours)
                QCOMPARE(figuresSeen["palettes"], palettes);
            // Remembered after each look, whether or not a change was expected, so the next step
            // is compared with the state just before it and not with the start.
            palettes = figuresSeen["palettes"];
        };
        checkLook(startUpLook, "start-up", false);
        if (QTest::currentTestFailed())
            return;
        // Comparing later looks with the first would also pass if the first were wrong, so its
        // beginning is fixed here: the focus in Edit1 and the selection figure 0,1.
        QVERIFY2(stateAtStart.startsWith("focus=Edit1 selection=0,1 "), stateAtStart.constData());
        for (const ColourStep& step : whileRunning) {
            step.act(world);
            if (QTest::currentTestFailed())
                return;
            checkLook(step.look, step.name, step.sameColours);
            if (QTest::currentTestFailed())
                return;
        }
        // The end of its standard input is the signal for this program to finish. It must do so by
        // itself with code 0; a crash while closing would otherwise go unnoticed.
        program.closeWriteChannel();
        QVERIFY(program.waitForFinished(10000));
        QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0,
            program.readAllStandardError().constData());
    }
};

// The test needs no display connection of its own, because the windows belong to the programs it
// starts.
QTEST_GUILESS_MAIN(DesktopFormatsTest)
#include "desktop_formats_test.moc"
