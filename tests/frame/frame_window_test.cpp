// The calculator window inside the frame: the failures its Calculate command
// lets out, shown in the frame's error box, and a change of the regional
// settings while it runs. The test runs in the frame's own application
// object, started as the program starts it, with its settings in a private
// folder and German numbers at start-up.
#include "box_watch.h"
#include "core/locale_rule.h"
#include "core/numeric_environment.h"
#include "core/series_text.h"
#include "frame/frame_application.h"
#include "settings/regional_settings_watcher.h"
#include "window/Unit1.h"
#include "window/copy_menu.h"
#include "window/series_label.h"
#include "window_test_support.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <linux/input-event-codes.h>
#include <sys/resource.h>
#include <xcb/xcb.h>

namespace {

// The address space in use now, from /proc/self/status.
rlim_t addressSpaceInUse()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').front().toULongLong() * 1024;
    }
    return 0;
}

bool onWayland() { return QGuiApplication::platformName() == QLatin1String("wayland"); }

bool xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    return process.waitForFinished(60000) && process.exitCode() == 0;
}

// The seat of scripts/wayland-seat.c takes one command a line.
bool tellSeat(const QByteArray& commands)
{
    QFile fifo(qEnvironmentVariable("SERIE_WAYLAND_INPUT"));
    return fifo.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
        && fifo.write(commands) == commands.size();
}

// The user's pointer and keyboard, through the X server or the compositor's
// seat, so that the window system decides where input goes.
// Moves the pointer over the middle of `widget`, whose window has the focus.
bool pointAt(QWidget* widget)
{
    const QPoint middle = widget->rect().center();
    if (!onWayland()) {
        const QPoint global = widget->mapToGlobal(middle);
        return xdotool(
            { "mousemove", "--sync", QString::number(global.x()), QString::number(global.y()) });
    }
    // A point of the focused toplevel's surface, whose corner is that of
    // the decoration Qt draws around the window.
    const QWidget* window = widget->window();
    const QMargins frame = window->windowHandle()->frameMargins();
    const QPoint inSurface = widget->mapTo(window, middle) + QPoint(frame.left(), frame.top());
    return tellSeat("motion-focused " + QByteArray::number(inSurface.x()) + ' '
        + QByteArray::number(inSurface.y()) + '\n');
}

bool click(Qt::MouseButton button = Qt::LeftButton)
{
    const bool left = button == Qt::LeftButton;
    if (!onWayland())
        return xdotool({ "click", left ? "1" : "3" });
    const QByteArray code = QByteArray::number(left ? BTN_LEFT : BTN_RIGHT);
    return tellSeat("button " + code + " 1\nbutton " + code + " 0\n");
}

bool clickLeft() { return click(Qt::LeftButton); }

bool pressKey(const QString& key)
{
    if (!onWayland())
        return xdotool({ "key", "--clearmodifiers", key });
    const int code = key == u"Escape" ? KEY_ESC : key == u"Down" ? KEY_DOWN : KEY_ENTER;
    return tellSeat(
        "key " + QByteArray::number(code) + " 1\nkey " + QByteArray::number(code) + " 0\n");
}

quint32 x11Atom(const char* name)
{
    xcb_connection_t* connection
        = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(connection,
        xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const quint32 value = atom != nullptr ? atom->atom : 0;
    std::free(atom);
    return value;
}

// The 32-bit values of an X property of `window`, empty when it is unset.
QList<quint32> x11Property(QWindow* window, const char* name)
{
    xcb_connection_t* connection
        = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection,
        xcb_get_property(connection, 0, xcb_window_t(window->winId()), x11Atom(name),
            XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
        nullptr);
    QList<quint32> values;
    if (reply != nullptr && reply->format == 32) {
        const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply));
        for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
            values.append(data[i]);
    }
    std::free(reply);
    return values;
}

} // namespace

class FrameWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(new TForm1 == Form1);
        QVERIFY(showActive(Form1));
    }

    void cleanupTestCase() { delete Form1; }

    void platformIsTheOneAskedFor()
    {
        // The display scripts name the platform (xcb, wayland): a silent
        // fallback to another would test something else.
        const QString asked = qEnvironmentVariable("QT_QPA_PLATFORM");
        QVERIFY2(!asked.isEmpty(), "run under scripts/with-display.sh or scripts/with-wayland.sh");
        QCOMPARE(QGuiApplication::platformName(), asked);
    }

    void drawnAtTheOutputScale()
    {
        // The window keeps its logical size at any output scale and is drawn
        // with scale times the pixels each way; the program sets no scale of
        // its own, so off Wayland it is 1 here.
        const int scale = qEnvironmentVariableIsSet("SERIE_WAYLAND_SCALE")
            ? qEnvironmentVariableIntValue("SERIE_WAYLAND_SCALE")
            : 1;
        QCOMPARE(Form1->size(), QSize(635, 300));
        QCOMPARE(Form1->devicePixelRatio(), qreal(scale));
        const QPixmap picture = Form1->grab();
        QCOMPARE(picture.size(), Form1->size() * scale);
        QCOMPARE(picture.devicePixelRatio(), qreal(scale));
    }

    void windowShowsTheApplicationIcon()
    {
        const QImage mainIcon(QStringLiteral(":/MAINICON.png"));
        QCOMPARE(mainIcon.size(), QSize(32, 32));
        QCOMPARE(mainIcon.depth(), 32);
        // A pixmap may hold its pixels premultiplied, and converting that back
        // rounds half-transparent pixels: compare in the premultiplied form.
        constexpr auto premultiplied = QImage::Format_ARGB32_Premultiplied;
        QCOMPARE(Form1->windowIcon().pixmap(32, 32).toImage().convertToFormat(premultiplied),
            mainIcon.convertToFormat(premultiplied));
    }

    void failureInCalculateShownInErrorBox_data()
    {
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("n");
        QTest::addColumn<int>("addressSpaceHeadroomMiB"); // 0: no limit
        QTest::addColumn<QString>("text");
        QTest::newRow("sum beyond the double range") << "-2"
                                                     << "1025" << 0 << "Floating point overflow.";
        QTest::newRow("series text longer than memory can be")
            << "1"
            << "2147483647" << 0 << "Out of memory.";
        QTest::newRow("address space limited below the series text")
            << "1"
            << "100000000" << 256 << "Out of memory.";
    }

    void failureInCalculateShownInErrorBox()
    {
        QFETCH(QString, x);
        QFETCH(QString, n);
        QFETCH(int, addressSpaceHeadroomMiB);
        QFETCH(QString, text);
        Form1->setDecimalSeparator('.');
        QVERIFY(calculate(QStringLiteral("2.5"), QStringLiteral("3")).isEmpty());
        QCOMPARE(label4(), QStringLiteral("F(X) = 24.38"));

        rlimit saved {};
        if (addressSpaceHeadroomMiB > 0) {
            QCOMPARE(getrlimit(RLIMIT_AS, &saved), 0);
            const rlimit limited { addressSpaceInUse() + rlim_t(addressSpaceHeadroomMiB) * 1048576,
                saved.rlim_max };
            QCOMPARE(setrlimit(RLIMIT_AS, &limited), 0);
        }
        const QList<SeenBox> boxes = calculate(x, n);
        if (addressSpaceHeadroomMiB > 0)
            QCOMPARE(setrlimit(RLIMIT_AS, &saved), 0);

        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, text);
        QCOMPARE(boxes[0].caption, QStringLiteral("frame_window_test"));
        QCOMPARE(boxes[0].icon, QMessageBox::Critical);
        QCOMPARE(boxes[0].buttonCount, 1);
        // The failed run wrote nothing; the window goes on and calculates right.
        QCOMPARE(label3(), QStringLiteral("2.50^1 + 2.50^2 + 2.50^3"));
        QCOMPARE(label4(), QStringLiteral("F(X) = 24.38"));
        QTRY_COMPARE(QApplication::activeWindow(), Form1);
        QVERIFY(serie::numericEnvironmentIsEstablished());
        QVERIFY(calculate(QStringLiteral("-0.5"), QStringLiteral("3")).isEmpty());
        QCOMPARE(label3(), QStringLiteral("-0.50^1 + -0.50^2 + -0.50^3"));
        QCOMPARE(label4(), QStringLiteral("F(X) = -0.38"));
    }

    // A box is open; the user clicks into an edit box of the main window and
    // then presses Esc or Enter: the keys reach the box, which closes, and
    // the focus goes where the box's kind says.
    void clickIntoWindowLeavesKeyboardWithBox_data()
    {
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("n");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("focusAfter"); // the offending box, or where it was
        QTest::addColumn<bool>("selectedAfter");
        // clang-format off
        QTest::newRow("warning, Esc") << "x" << "3" << "Escape" << "Edit1" << true;
        QTest::newRow("warning, Enter") << "2" << "0" << "Return" << "Edit2" << true;
        QTest::newRow("error box, Esc") << "-2" << "1025" << "Escape" << "Edit2" << false;
        QTest::newRow("error box, Enter") << "-2" << "1025" << "Return" << "Edit2" << false;
        // clang-format on
    }

    void clickIntoWindowLeavesKeyboardWithBox()
    {
        QFETCH(QString, x);
        QFETCH(QString, n);
        QFETCH(QString, key);
        QFETCH(QString, focusAfter);
        QFETCH(bool, selectedAfter);

        Form1->setDecimalSeparator('.');
        auto* edit1 = Form1->findChild<QLineEdit*>(QStringLiteral("Edit1"));
        auto* edit2 = Form1->findChild<QLineEdit*>(QStringLiteral("Edit2"));
        edit1->setText(x);
        edit2->setText(n);
        QTRY_COMPARE(QApplication::activeWindow(), Form1);
        // Without a box, the click lands in the X box.
        QVERIFY(pointAt(edit1));
        QVERIFY(clickLeft());
        QTRY_COMPARE(QApplication::focusWidget(), edit1);
        // The user is in the n box when the box opens.
        edit2->setFocus(Qt::TabFocusReason);
        edit2->deselect();
        QTRY_COMPARE(QApplication::focusWidget(), edit2);

        // The box runs its own loop inside the command: the user's part is
        // played from a timer inside it, and whatever happens the box is
        // closed at the end, so that the command returns.
        bool played = false;
        bool keyboardStayed = false;
        bool closedByKey = false;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible() || QApplication::activeWindow() != box)
                return;
            user.stop();
            played = true;
            clickLeft();
            QTest::qWait(500);
            keyboardStayed = QApplication::activeWindow() == box && box->isVisible();
            pressKey(key);
            closedByKey = QTest::qWaitFor([box] { return !box->isVisible(); }, 10000);
            if (box->isVisible())
                box->done(0);
        });
        user.start(20);
        QTimer::singleShot(
            0, Form1->findChild<QPushButton*>(QStringLiteral("BtnCalc")), &QPushButton::click);
        QTRY_VERIFY_WITH_TIMEOUT(played, 30000);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY2(keyboardStayed, "the click made the main window active");
        QVERIFY2(closedByKey, "the key did not reach the box");

        QTRY_COMPARE(QApplication::activeWindow(), Form1);
        auto* expected = Form1->findChild<QLineEdit*>(focusAfter);
        QTRY_COMPARE(QApplication::focusWidget(), expected);
        QCOMPARE(expected->hasSelectedText(), selectedAfter);
        if (selectedAfter)
            QCOMPARE(expected->selectedText(), expected->text());
        QVERIFY(Form1->isVisible());
    }

    // The warning and the error box are dialogs of a fixed size with a title
    // and a close box, neither minimise nor maximise, transient for the
    // window, as the window manager is told (the X11 properties; under
    // Wayland the xdg toplevel's parent and sizes, from the same window
    // flags); and a maximise that Qt's own Wayland frame asks for anyway is
    // taken back.
    void boxesAreFramedAsDialogs_data()
    {
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("n");
        QTest::newRow("warning box") << "x"
                                     << "3";
        QTest::newRow("error box") << "-2"
                                   << "1025";
    }

    void boxesAreFramedAsDialogs()
    {
        QFETCH(QString, x);
        QFETCH(QString, n);

        Form1->setDecimalSeparator('.');
        Form1->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(x);
        Form1->findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(n);
        QTRY_COMPARE(QApplication::activeWindow(), Form1);
        struct Seen {
            Qt::WindowFlags flags;
            QWindow* transientParent = nullptr;
            QSize minimum, maximum, before, after;
            Qt::WindowStates stateAfterMaximise;
            QList<quint32> type, motif, allowed;
        } seen;
        bool looked = false;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible() || QApplication::activeWindow() != box)
                return;
            look.stop();
            QWindow* window = box->windowHandle();
            seen.flags = window->flags();
            seen.transientParent = window->transientParent();
            seen.minimum = window->minimumSize();
            seen.maximum = window->maximumSize();
            if (!onWayland()) {
                seen.type = x11Property(window, "_NET_WM_WINDOW_TYPE");
                seen.motif = x11Property(window, "_MOTIF_WM_HINTS");
                seen.allowed = x11Property(window, "_NET_WM_ALLOWED_ACTIONS");
            }
            // What the maximise button of Qt's Wayland frame does.
            seen.before = box->size();
            window->setWindowState(Qt::WindowMaximized);
            QTest::qWait(500);
            seen.stateAfterMaximise = box->windowState();
            seen.after = box->size();
            looked = true;
            box->done(0);
        });
        look.start(20);
        QTimer::singleShot(
            0, Form1->findChild<QPushButton*>(QStringLiteral("BtnCalc")), &QPushButton::click);
        QTRY_VERIFY_WITH_TIMEOUT(looked, 30000);

        QCOMPARE(seen.flags & Qt::WindowType_Mask, Qt::Dialog);
        QVERIFY(seen.flags & Qt::WindowTitleHint);
        QVERIFY(seen.flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(seen.flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(seen.flags & Qt::WindowMaximizeButtonHint));
        QCOMPARE(seen.transientParent, Form1->windowHandle());
        QCOMPARE(seen.minimum, seen.maximum);
        QVERIFY(!(seen.stateAfterMaximise & (Qt::WindowMaximized | Qt::WindowFullScreen)));
        QCOMPARE(seen.after, seen.before);
        if (onWayland())
            return;
        QVERIFY(!seen.type.isEmpty());
        QCOMPARE(seen.type.front(), x11Atom("_NET_WM_WINDOW_TYPE_DIALOG"));
        // Motif: flags, functions, decorations. Functions: 0x8 minimise,
        // 0x10 maximise, 0x20 close; decorations: 0x20 minimise, 0x40
        // maximise.
        QCOMPARE(seen.motif.size(), 5);
        QVERIFY(seen.motif[1] & 0x20);
        QCOMPARE(seen.motif[1] & 0x18, 0u);
        QCOMPARE(seen.motif[2] & 0x60, 0u);
        // What the window manager allows, where it says (openbox does).
        if (!seen.allowed.isEmpty()) {
            QVERIFY(seen.allowed.contains(x11Atom("_NET_WM_ACTION_CLOSE")));
            QVERIFY(!seen.allowed.contains(x11Atom("_NET_WM_ACTION_MAXIMIZE_HORZ")));
            QVERIFY(!seen.allowed.contains(x11Atom("_NET_WM_ACTION_MAXIMIZE_VERT")));
            QVERIFY(!seen.allowed.contains(x11Atom("_NET_WM_ACTION_RESIZE")));
        }
    }

    // "Copiar" in a result label's context menu, picked with the pointer and
    // the keys: the label's whole text on the clipboard, the focus and the
    // selection where they were.
    void copyFromLabelMenu_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("n");
        QTest::newRow("series") << "Label3"
                                << "2.5"
                                << "3";
        QTest::newRow("result") << "Label4"
                                << "2.5"
                                << "3";
        QTest::newRow("series of 10^7 terms, 149 MB") << "Label3"
                                                      << "1"
                                                      << "10000000";
    }

    void copyFromLabelMenu()
    {
        QFETCH(QString, label);
        QFETCH(QString, x);
        QFETCH(QString, n);

        Form1->setDecimalSeparator('.');
        QElapsedTimer clock;
        clock.start();
        QVERIFY(calculate(x, n).isEmpty());
        const qint64 calculation = clock.elapsed();
        const QString whole = label == u"Label3" ? label3() : label4();
        QTRY_COMPARE(QApplication::activeWindow(), Form1);
        auto* edit2 = Form1->findChild<QLineEdit*>(QStringLiteral("Edit2"));
        edit2->setFocus(Qt::TabFocusReason);
        edit2->setSelection(0, 1);
        QTRY_COMPARE(QApplication::focusWidget(), edit2);

        QVERIFY(pointAt(Form1->findChild<QWidget*>(label)));
        QVERIFY(click(Qt::RightButton));
        QMenu* menu = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr
                && menu->isVisible(),
            30000);
        // "Copiar" and, after it, the chart of the calculation just made.
        QCOMPARE(menu->actions().size(), 2);
        QCOMPARE(menu->actions()[1]->text(), QString::fromUtf8(serie::window::kChartEntryText));
        QVERIFY(menu->actions()[1]->isEnabled());
        // In the window's font, not the application's.
        QCOMPARE(menu->font(), Form1->font());
        QCOMPARE(QFontInfo(menu->font()).pixelSize(), QFontInfo(Form1->font()).pixelSize());
        if (serie::window::tooLongForClipboard(whole.size())) {
            // The entry says why it does not copy, and copies nothing.
            QCOMPARE(menu->actions()[0]->text(),
                QStringLiteral("Copiar (texto demasiado largo para el portapapeles)"));
            QVERIFY(!menu->actions()[0]->isEnabled());
            QVERIFY(pressKey(QStringLiteral("Escape")));
            QTRY_VERIFY_WITH_TIMEOUT(QApplication::activePopupWidget() == nullptr, 30000);
            QVERIFY(QGuiApplication::clipboard()->text().size() < whole.size());
            QCOMPARE(QApplication::focusWidget(), edit2);
            return;
        }
        QCOMPARE(menu->actions()[0]->text(), QStringLiteral("Copiar"));
        QVERIFY(menu->actions()[0]->isEnabled());

        QVERIFY(pressKey(QStringLiteral("Down")));
        QTRY_COMPARE(menu->activeAction(), menu->actions()[0]);
        clock.restart();
        QVERIFY(pressKey(QStringLiteral("Return")));
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activePopupWidget() == nullptr, 30000);
        const qint64 copying = clock.elapsed();
        qInfo("%s of %lld characters: calculated in %lld ms, copied in %lld ms", qPrintable(label),
            static_cast<long long>(whole.size()), static_cast<long long>(calculation),
            static_cast<long long>(copying));

        const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
        QVERIFY(copied != nullptr && copied->hasText());
        const QString text = copied->text();
        QCOMPARE(text.size(), whole.size());
        QVERIFY(text == whole);

        QCOMPARE(QApplication::activeWindow(), Form1);
        QCOMPARE(QApplication::focusWidget(), edit2);
        QCOMPARE(edit2->selectionStart(), 0);
        QCOMPARE(edit2->selectionLength(), 1);
    }

    // A real client pastes "Copiar"'s series with each target the clipboard
    // offers: the series' own bytes for every one, at 10^8 terms (1.6 GB)
    // too. Under an address-space limit that the series fits in but a copy
    // of it does not, the client gets nothing and the user is told, in one
    // box per paste; with the limit gone the paste works again.
    void pastedByARealClient_data()
    {
        QTest::addColumn<QString>("n");
        QTest::addColumn<QStringList>("targets");
        QTest::addColumn<int>("addressSpaceHeadroomMiB"); // 0: no limit
        const QStringList all { "STRING", "UTF8_STRING", "TEXT", "text/plain",
            "text/plain;charset=utf-8" };
        QTest::newRow("10^3 terms, every target") << "1000" << all << 0;
        QTest::newRow("10^8 terms, 1.6 GB")
            << "100000000" << QStringList { "STRING", "UTF8_STRING" } << 0;
        QTest::newRow("10^7 terms, a copy beyond the address-space limit")
            << "10000000" << QStringList { "STRING", "UTF8_STRING" } << 64;
    }

    void pastedByARealClient()
    {
        QFETCH(QString, n);
        QFETCH(QStringList, targets);
        QFETCH(int, addressSpaceHeadroomMiB);
        if (onWayland())
            QSKIP("xclip reads the X11 clipboard");

        Form1->setDecimalSeparator('.');
        QVERIFY(calculate(QStringLiteral("1"), n).isEmpty());
        const auto series
            = Form1->findChild<serie::window::SeriesLabel*>(QStringLiteral("Label3"))->series();
        QVERIFY(series != nullptr);
        const QByteArray whole = QCryptographicHash::hash(
            QByteArrayView(series->data(), qsizetype(series->size())), QCryptographicHash::Md5)
                                     .toHex();
        QGuiApplication::clipboard()->setMimeData(new serie::window::SeriesMimeData(series));

        // Each paste's md5sum, or that of nothing; the loop serves it meanwhile.
        const auto paste = [](const QString& target) {
            QProcess client;
            client.start(QStringLiteral("sh"),
                { "-c", "xclip -o -selection clipboard -t \"$1\" 2>/dev/null | md5sum", "sh",
                    target });
            if (!QTest::qWaitFor([&] { return client.state() == QProcess::NotRunning; }, 120000))
                return QByteArray("no answer");
            return client.readAllStandardOutput().split(' ').value(0);
        };
        const QByteArray nothing = QCryptographicHash::hash("", QCryptographicHash::Md5).toHex();

        if (addressSpaceHeadroomMiB > 0) {
            rlimit saved {};
            QCOMPARE(getrlimit(RLIMIT_AS, &saved), 0);
            const rlimit limited { addressSpaceInUse() + rlim_t(addressSpaceHeadroomMiB) * 1048576,
                saved.rlim_max };
            QCOMPARE(setrlimit(RLIMIT_AS, &limited), 0);
            for (const QString& target : targets) {
                QList<SeenBox> boxes;
                const BoxWatch watch([&boxes](QMessageBox* box) { boxes.append(seenBox(box)); });
                const QByteArray got = paste(target);
                QTRY_COMPARE(boxes.size(), 1);
                QCOMPARE(got, nothing);
                QCOMPARE(boxes[0].text, QStringLiteral("Out of memory."));
                QCOMPARE(boxes[0].caption, QStringLiteral("frame_window_test"));
                QCOMPARE(boxes[0].icon, QMessageBox::Critical);
            }
            QCOMPARE(setrlimit(RLIMIT_AS, &saved), 0);
        }
        for (const QString& target : targets) {
            QElapsedTimer clock;
            clock.start();
            QCOMPARE(paste(target), whole);
            qInfo("%s: %zu bytes pasted in %lld ms", qPrintable(target), series->size(),
                static_cast<long long>(clock.elapsed()));
        }
        QGuiApplication::clipboard()->clear();
    }

    void separatorChangedWhileRunning()
    {
        // Start-up read German numbers from LANG (main below).
        frame()->handDecimalSeparatorTo(Form1);
        QCOMPARE(frame()->decimalSeparator(), ',');
        QVERIFY(calculate(QStringLiteral("1,5"), QStringLiteral("2")).isEmpty());
        QCOMPARE(label3(), QStringLiteral("1,50^1 + 1,50^2"));
        QCOMPARE(label4(), QStringLiteral("F(X) = 3,75"));

        // The user switches numbers to English in the settings file, which a
        // settings tool writes by renaming a new file over the old one.
        QSaveFile settings(settingsFile());
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("LANG=de_DE.UTF-8\nLC_NUMERIC=en_US.UTF-8\n");
        QVERIFY(settings.commit());
        QTRY_COMPARE(frame()->decimalSeparator(), '.');

        // What is shown stays; the next command reads and writes with ".".
        QCOMPARE(label4(), QStringLiteral("F(X) = 3,75"));
        QVERIFY(calculate(QStringLiteral("1.5"), QStringLiteral("2")).isEmpty());
        QCOMPARE(label3(), QStringLiteral("1.50^1 + 1.50^2"));
        QCOMPARE(label4(), QStringLiteral("F(X) = 3.75"));
        QVERIFY(QFile::remove(settingsFile()));
        QTRY_COMPARE(frame()->decimalSeparator(), ',');
    }

private:
    static QString settingsFile()
    {
        return QFile::decodeName(
            QByteArray::fromStdString(serie::settings::userConfigFilePath("locale.conf")));
    }

    static serie::frame::FrameApplication* frame()
    {
        return static_cast<serie::frame::FrameApplication*>(QCoreApplication::instance());
    }

    // Types the inputs, clicks "Calcular" and returns the boxes that opened,
    // closed with OK as they come.
    QList<SeenBox> calculate(const QString& x, const QString& n)
    {
        Form1->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(x);
        Form1->findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(n);
        QList<SeenBox> boxes;
        const BoxWatch watch([&boxes](QMessageBox* box) { boxes.append(seenBox(box)); });
        QTest::mouseClick(
            Form1->findChild<QPushButton*>(QStringLiteral("BtnCalc")), Qt::LeftButton);
        return boxes;
    }

    QString label3() const
    {
        const std::string_view text
            = Form1->findChild<serie::window::SeriesLabel*>(QStringLiteral("Label3"))->text();
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }

    QString label4() const { return Form1->findChild<QLabel*>(QStringLiteral("Label4"))->text(); }
};

int main(int argc, char* argv[])
{
    // Started as from a desktop with German numbers, its settings file in a
    // folder of its own.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    qunsetenv("LC_ALL");
    qunsetenv("LC_NUMERIC");
    qputenv("LANG", "de_DE.UTF-8");
    serie::establishNumericEnvironment();
    serie::frame::FrameApplication application(argc, argv);
    FrameWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "frame_window_test.moc"
