// The program itself as a client of a real Wayland compositor, the weston of
// scripts/with-wayland.sh, driven through the compositor's seat like a user
// with keys and pointer. What the program asks of the compositor is read from
// the compositor's protocol log (SERIE_WAYLAND_SCOPES=log,proto), so every
// check is on what the compositor really received: the title and app id, a
// box's parent, buffers at the output's scale, the busy pointer, and the
// exit code of every way out, the loss of the compositor included.
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <csignal>
#include <functional>
#include <linux/input-event-codes.h>
#include <optional>

namespace {

// One protocol message of the log: which client, request or event, and the
// message itself, as in `wl_surface@16.attach(wl_buffer@24, 0, 0)`.
struct Message {
    QString client;
    bool request = false;
    QString text;
};

// The compositor's protocol log from a mark on.
class ProtocolLog {
public:
    void mark() { offset_ = QFile(path()).size(); }

    QList<Message> messages() const
    {
        static const QRegularExpression line(
            QStringLiteral(R"(^\[[^\]]*\]\[proto\] client (0x[0-9a-f]+) (rq|ev) (.*)$)"));
        QFile file(path());
        QList<Message> result;
        if (!file.open(QIODevice::ReadOnly) || !file.seek(offset_))
            return result;
        for (const QByteArray& raw : file.readAll().split('\n')) {
            const QRegularExpressionMatch match = line.match(QString::fromUtf8(raw));
            if (match.hasMatch())
                result.append({ match.captured(1), match.captured(2) == u"rq", match.captured(3) });
        }
        return result;
    }

private:
    static QString path() { return qEnvironmentVariable("SERIE_WAYLAND_LOG"); }
    qint64 offset_ = 0;
};

// The seat of scripts/wayland-seat.c takes one command a line.
bool tellSeat(const QByteArray& commands)
{
    QFile fifo(qEnvironmentVariable("SERIE_WAYLAND_INPUT"));
    return fifo.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
        && fifo.write(commands) == commands.size();
}

int keyCode(const QString& name)
{
    static const QHash<QString, int> codes { { "alt", KEY_LEFTALT }, { "shift", KEY_LEFTSHIFT },
        { "Escape", KEY_ESC }, { "Tab", KEY_TAB }, { "Return", KEY_ENTER }, { "space", KEY_SPACE },
        { "Left", KEY_LEFT }, { "Right", KEY_RIGHT }, { "a", KEY_A }, { "l", KEY_L },
        { "x", KEY_X }, { "0", KEY_0 }, { "1", KEY_1 }, { "5", KEY_5 } };
    return codes.value(name, -1);
}

// Presses each chord ("alt+shift+l": the modifiers held in turn, the key
// pressed and let go, the modifiers let go in reverse).
bool pressKeys(const QStringList& chords)
{
    QByteArray commands;
    for (const QString& chord : chords) {
        QList<int> keys;
        for (const QString& name : chord.split(QLatin1Char('+'))) {
            if (keyCode(name) < 0)
                return false;
            keys.append(keyCode(name));
        }
        for (int key : keys)
            commands += "key " + QByteArray::number(key) + " 1\n";
        // Let go in the reverse order.
        for (int key : QList<int>(keys.crbegin(), keys.crend()))
            commands += "key " + QByteArray::number(key) + " 0\n";
    }
    return tellSeat(commands);
}

// The program's main window as the compositor knows it.
struct Toplevel {
    QString client;
    QString surface; // wl_surface@N
    QString xdgSurface; // xdg_surface@N
    QString toplevel; // xdg_toplevel@N
};

// The first toplevel created after the log's mark.
std::optional<Toplevel> firstToplevel(const QList<Message>& messages)
{
    static const QRegularExpression surface(QStringLiteral(
        R"(^xdg_wm_base@\d+\.get_xdg_surface\(new id (xdg_surface@\d+), (wl_surface@\d+)\))"));
    static const QRegularExpression toplevel(
        QStringLiteral(R"(^(xdg_surface@\d+)\.get_toplevel\(new id (xdg_toplevel@\d+)\))"));
    QHash<QString, QString> surfaceOf;
    for (const Message& message : messages) {
        if (!message.request)
            continue;
        if (const auto match = surface.match(message.text); match.hasMatch())
            surfaceOf.insert(message.client + match.captured(1), match.captured(2));
        if (const auto match = toplevel.match(message.text); match.hasMatch())
            return Toplevel { message.client, surfaceOf.value(message.client + match.captured(1)),
                match.captured(1), match.captured(2) };
    }
    return std::nullopt;
}

QList<Message> ofClient(const QList<Message>& messages, const QString& client)
{
    QList<Message> result;
    for (const Message& message : messages) {
        if (message.client == client)
            result.append(message);
    }
    return result;
}

// Index of the first message of `messages` from `from` on that starts with
// `start`, or -1.
qsizetype find(const QList<Message>& messages, const QString& start, qsizetype from = 0,
    std::optional<bool> request = std::nullopt)
{
    for (qsizetype i = from; i < messages.size(); ++i) {
        if (messages[i].text.startsWith(start) && (!request || messages[i].request == *request))
            return i;
    }
    return -1;
}

// Where the keyboard entered `surface` (from `from` on), or -1.
qsizetype keyboardEnter(const QList<Message>& messages, const QString& surface, qsizetype from = 0)
{
    static const QRegularExpression enter(
        QStringLiteral(R"(^wl_keyboard@\d+\.enter\(\d+, (.*?),)"));
    for (qsizetype i = from; i < messages.size(); ++i) {
        const auto match = enter.match(messages[i].text);
        if (!messages[i].request && match.hasMatch() && match.captured(1) == surface)
            return i;
    }
    return -1;
}

// Where `surface` became the program's active window (from `from` on), or
// -1. Qt activates a window that the keyboard entered only after a round
// trip to the compositor; keys sent once its answer is out reach the window
// after the activation.
qsizetype activated(const QList<Message>& messages, const QString& surface, qsizetype from = 0)
{
    static const QRegularExpression sync(
        QStringLiteral(R"(^wl_display@\d+\.sync\(new id (wl_callback@\d+)\))"));
    const qsizetype enter = keyboardEnter(messages, surface, from);
    for (qsizetype i = enter < 0 ? messages.size() : enter; i < messages.size(); ++i) {
        const auto match = sync.match(messages[i].text);
        if (messages[i].request && match.hasMatch())
            return find(messages, match.captured(1) + ".done(", i, false);
    }
    return -1;
}

} // namespace

class SerieWaylandTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void identity();
    void normalEnd_data();
    void normalEnd();
    void warningBoxIsAChildOfTheWindow();
    void busyPointerReachesTheCompositorDuringTheCalculation();
    void buffersFollowTheOutputScale();
    // Last: it ends the compositor.
    void lostCompositorEndsWithExitCodeOne();

private:
    // Starts the program and waits until its main window is mapped and active.
    bool start(
        QProcess& serie, QProcess::ProcessChannelMode channels = QProcess::ForwardedChannels);
    // Moves the pointer to a point of the main window (negative: from the
    // right or bottom edge) and waits until the window has the pointer.
    bool pointAt(int x, int y);
    QList<Message> ownMessages() const { return ofClient(log_.messages(), window_.client); }

    ProtocolLog log_;
    Toplevel window_;
};

void SerieWaylandTest::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"), "run under scripts/with-wayland.sh");
    QVERIFY2(qEnvironmentVariableIsEmpty("DISPLAY"), "X11 must be out of reach");
    // The protocol log is on: weston's own clients have been logged already.
    QTRY_VERIFY2(!log_.messages().isEmpty(), "run with SERIE_WAYLAND_SCOPES=log,proto");
}

void SerieWaylandTest::cleanup()
{
    // What the program and the compositor said to each other about input,
    // windows and the pointer, to see why.
    if (QTest::currentTestFailed()) {
        static const QRegularExpression relevant(
            QStringLiteral(R"(^(wl_pointer|wl_keyboard|xdg_toplevel|xdg_surface)@)"));
        QStringList shown;
        for (const Message& message : ownMessages()) {
            if (relevant.match(message.text).hasMatch())
                shown.append(QLatin1String(message.request ? "rq " : "ev ") + message.text);
        }
        for (const QString& line : shown.mid(std::max<qsizetype>(0, shown.size() - 60)))
            qInfo("%s", qPrintable(line));
    }
}

bool SerieWaylandTest::start(QProcess& serie, QProcess::ProcessChannelMode channels)
{
    log_.mark();
    serie.setProcessChannelMode(channels);
    serie.start(QStringLiteral(SERIE_PROGRAM), {});
    if (!serie.waitForStarted())
        return false;
    std::optional<Toplevel> window;
    const bool active = QTest::qWaitFor(
        [&] {
            const QList<Message> messages = log_.messages();
            window = firstToplevel(messages);
            return window && activated(ofClient(messages, window->client), window->surface) >= 0;
        },
        30000);
    if (active)
        window_ = *window;
    return active;
}

bool SerieWaylandTest::pointAt(int x, int y)
{
    const qsizetype before = ownMessages().size();
    if (!tellSeat("motion-focused " + QByteArray::number(x) + ' ' + QByteArray::number(y) + '\n'))
        return false;
    return QTest::qWaitFor(
        [&] { return find(ownMessages(), QStringLiteral("wl_pointer@"), before, false) >= 0; },
        30000);
}

void SerieWaylandTest::identity()
{
    QProcess serie;
    QVERIFY(start(serie));
    const QList<Message> messages = ownMessages();
    // Docks and task switchers find the desktop entry, its name and its icon
    // by the app id.
    QVERIFY(find(messages, window_.toplevel + ".set_title(\"Form1\")") >= 0);
    QVERIFY(find(messages, window_.toplevel + ".set_app_id(\"io.github.serie.Serie\")") >= 0);
    QCOMPARE(find(messages, window_.toplevel + ".set_parent("), -1);

    QVERIFY(pressKeys({ "Escape" }));
    QVERIFY(serie.waitForFinished(30000));
    QCOMPARE(serie.exitCode(), 0);
}

void SerieWaylandTest::normalEnd_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("signal");
    // clang-format off
    QTest::newRow("Esc") << "keys" << QStringList { "Escape" } << 0;
    QTest::newRow("Alt+L") << "keys" << QStringList { "alt+l" } << 0;
    QTest::newRow("Alt+Shift+L") << "keys" << QStringList { "alt+shift+l" } << 0;
    QTest::newRow("Enter on the focused Salir")
        << "keys" << QStringList { "Tab", "Tab", "Tab", "Return" } << 0;
    QTest::newRow("Space on the focused Salir")
        << "keys" << QStringList { "Tab", "Tab", "Tab", "space" } << 0;
    QTest::newRow("plain l on Calcular") << "keys" << QStringList { "Tab", "Tab", "l" } << 0;
    QTest::newRow("Right from Calcular to Salir, Enter")
        << "keys" << QStringList { "Tab", "Tab", "Right", "Return" } << 0;
    QTest::newRow("Alt+Left leaves the focus on Salir, Enter")
        << "keys" << QStringList { "Tab", "Tab", "Tab", "alt+Left", "Return" } << 0;
    QTest::newRow("Shift+Tab from Edit1 to Salir, Enter")
        << "keys" << QStringList { "shift+Tab", "Return" } << 0;
    // What a task bar's close entry, or a session that ends, sends.
    QTest::newRow("the compositor closes the window") << "close" << QStringList() << 0;
    QTest::newRow("close button of the title bar") << "close button" << QStringList() << 0;
    QTest::newRow("SIGTERM") << "signal" << QStringList() << int(SIGTERM);
    QTest::newRow("SIGHUP") << "signal" << QStringList() << int(SIGHUP);
    // clang-format on
}

void SerieWaylandTest::normalEnd()
{
    QFETCH(QString, way);
    QFETCH(QStringList, keys);
    QFETCH(int, signal);

    QProcess serie;
    QVERIFY(start(serie));
    if (way == u"keys") {
        QVERIFY(pressKeys(keys));
    } else if (way == u"close") {
        QVERIFY(tellSeat("close\n"));
    } else if (way == u"close button") {
        // Qt draws the title bar itself on weston; its close button sits at
        // the right end, 15 pixels down.
        QVERIFY(pointAt(-20, 15));
        QVERIFY(tellSeat("button " + QByteArray::number(BTN_LEFT) + " 1\nbutton "
            + QByteArray::number(BTN_LEFT) + " 0\n"));
    } else {
        ::kill(static_cast<pid_t>(serie.processId()), signal);
    }

    // A box on the way would keep the program from ending.
    QVERIFY2(serie.waitForFinished(30000), "the program did not end");
    QCOMPARE(serie.exitStatus(), QProcess::NormalExit);
    QCOMPARE(serie.exitCode(), 0);
}

void SerieWaylandTest::warningBoxIsAChildOfTheWindow()
{
    QProcess serie;
    QVERIFY(start(serie));
    // X = "x": the warning box.
    const qsizetype before = ownMessages().size();
    QVERIFY(pressKeys({ "x", "alt+a" }));
    std::optional<Toplevel> box;
    qsizetype boxActive = -1;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QList<Message> messages = ownMessages();
            box = firstToplevel(messages.mid(before));
            boxActive = box ? activated(messages, box->surface, before) : -1;
            return boxActive >= 0;
        }(),
        30000);
    const QList<Message> messages = ownMessages();
    // A child toplevel of the main window, so the compositor keeps it in
    // front of it and shows it as belonging to it.
    QVERIFY(find(messages, box->toplevel + ".set_parent(" + window_.toplevel + ")") >= 0);
    QVERIFY(find(messages, box->toplevel + ".set_title(\"Error\")") >= 0);

    // OK closes it; the main window gets the keyboard back, and Esc in it
    // ends the program.
    QVERIFY(pressKeys({ "Return" }));
    QTRY_VERIFY_WITH_TIMEOUT(activated(ownMessages(), window_.surface, boxActive) >= 0, 30000);
    QVERIFY(pressKeys({ "Escape" }));
    QVERIFY2(serie.waitForFinished(30000), "the program did not end");
    QCOMPARE(serie.exitCode(), 0);
}

void SerieWaylandTest::busyPointerReachesTheCompositorDuringTheCalculation()
{
    QProcess serie;
    QVERIFY(start(serie));
    const auto setCursors = [this](qsizetype from) {
        QList<qsizetype> found;
        const QList<Message> messages = ownMessages();
        for (qsizetype i = from; i < messages.size(); ++i) {
            if (messages[i].request && messages[i].text.contains(QLatin1String(".set_cursor(")))
                found.append(i);
        }
        return found;
    };
    // The pointer over the window, where the program sets its own cursor.
    QVERIFY(pointAt(320, 280));
    QTRY_VERIFY_WITH_TIMEOUT(!setCursors(0).isEmpty(), 30000);

    // X = 1, n = 5 * 10^7: a calculation long enough to be caught in the act.
    QVERIFY(pressKeys({ "1", "Tab", "5", "0", "0", "0", "0", "0", "0", "0" }));
    const qsizetype before = ownMessages().size();
    QVERIFY(pressKeys({ "alt+a" }));
    // The busy pointer arrives while the program is still calculating: a
    // pointer motion sent now reaches it only after the calculation, and the
    // pointer comes back only after that.
    QTRY_VERIFY_WITH_TIMEOUT(!setCursors(before).isEmpty(), 60000);
    QVERIFY(tellSeat("motion-focused 321 280\n"));
    QTRY_VERIFY_WITH_TIMEOUT(setCursors(before).size() >= 2, 60000);
    const QList<Message> messages = ownMessages();
    const QList<qsizetype> cursors = setCursors(before);
    const qsizetype motion = find(messages, "wl_pointer@", cursors[0], false);
    QVERIFY2(motion >= 0 && motion < cursors[1],
        "the busy pointer reached the compositor only with the normal one, after the calculation");
    QVERIFY(messages[cursors[0]].text != messages[cursors[1]].text);

    QVERIFY(pressKeys({ "Escape" }));
    QVERIFY2(serie.waitForFinished(30000), "the program did not end");
    QCOMPARE(serie.exitCode(), 0);
}

void SerieWaylandTest::buffersFollowTheOutputScale()
{
    const int scale = qEnvironmentVariableIntValue("SERIE_WAYLAND_SCALE");
    QVERIFY(scale >= 1);
    QProcess serie;
    QVERIFY(start(serie));
    // Wait for a frame drawn after the window became active.
    const qsizetype active = activated(ownMessages(), window_.surface);
    QTRY_VERIFY_WITH_TIMEOUT(find(ownMessages(), window_.surface + ".attach(", active) >= 0, 30000);

    static const QRegularExpression createBuffer(QStringLiteral(
        R"(^wl_shm_pool@\d+\.create_buffer\(new id (wl_buffer@\d+), \d+, (\d+), (\d+),)"));
    static const QRegularExpression geometry(
        QStringLiteral(R"(^xdg_surface@\d+\.set_window_geometry\(-?\d+, -?\d+, (\d+), (\d+)\))"));
    static const QRegularExpression attach(
        QStringLiteral(R"(^(wl_surface@\d+)\.attach\((wl_buffer@\d+),)"));
    static const QRegularExpression bufferScale(
        QStringLiteral(R"(^(wl_surface@\d+)\.set_buffer_scale\((\d+)\))"));
    QHash<QString, QSize> bufferSize;
    QSize window, attached;
    int announcedScale = 0;
    for (const Message& message : ownMessages()) {
        if (!message.request)
            continue;
        if (const auto m = createBuffer.match(message.text); m.hasMatch())
            bufferSize.insert(m.captured(1), QSize(m.captured(2).toInt(), m.captured(3).toInt()));
        if (const auto m = geometry.match(message.text);
            m.hasMatch() && message.text.startsWith(window_.xdgSurface + '.'))
            window = QSize(m.captured(1).toInt(), m.captured(2).toInt());
        if (const auto m = attach.match(message.text);
            m.hasMatch() && m.captured(1) == window_.surface)
            attached = bufferSize.value(m.captured(2));
        if (const auto m = bufferScale.match(message.text);
            m.hasMatch() && m.captured(1) == window_.surface)
            announcedScale = m.captured(2).toInt();
    }
    // The window keeps its logical size, the client area and Qt's title bar
    // around it, and is drawn with scale times the pixels each way.
    QVERIFY2(window.width() >= 635 && window.height() >= 300,
        qPrintable(QString::number(window.width())));
    QCOMPARE(announcedScale, scale);
    QCOMPARE(attached, window * scale);

    QVERIFY(pressKeys({ "Escape" }));
    QVERIFY2(serie.waitForFinished(30000), "the program did not end");
    QCOMPARE(serie.exitCode(), 0);
}

void SerieWaylandTest::lostCompositorEndsWithExitCodeOne()
{
    QProcess serie;
    QVERIFY(start(serie, QProcess::SeparateChannels));
    const qint64 compositor = qEnvironmentVariableIntValue("SERIE_WAYLAND_PID");
    QVERIFY(compositor > 0);
    QCOMPARE(::kill(static_cast<pid_t>(compositor), SIGTERM), 0);

    QVERIFY2(serie.waitForFinished(30000), "the program did not end");
    QCOMPARE(serie.exitStatus(), QProcess::NormalExit);
    QCOMPARE(serie.exitCode(), 1);
    const QByteArray error = serie.readAllStandardError();
    QVERIFY2(error.endsWith('\n') && error.count('\n') == 1, error.constData());
}

QTEST_GUILESS_MAIN(SerieWaylandTest)
#include "serie_wayland_test.moc"
