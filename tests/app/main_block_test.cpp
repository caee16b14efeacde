// The main block end to end, in frame_probe: what each path shows, in which
// order, and the exit code it ends with.
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <csignal>

namespace {

// Output lines are compared whole and in order, so these texts must match what the probe prints to
// the letter.
const QString kConstructed = QStringLiteral("reference during construction: this");
const QString kShown = QStringLiteral("shown");
const QString kKept = QStringLiteral("reference at the end: set");

// Joins the fields with tabs in a fixed order: for the handler row, box, frame_probe, "Floating
// point overflow.", 3, 1, visible.
QString boxLine(const QString& caption, const QString& text, const QString& windowState)
{
    // 3 is QMessageBox::Critical; 1 is the single OK button.
    return QStringList { QStringLiteral("box"), caption, text, QStringLiteral("3"),
        QStringLiteral("1"), windowState }
        .join(QLatin1Char('\t'));
}

} // namespace

class MainBlockTest : public QObject {
    Q_OBJECT

private slots:
    // A signal of 0 means none is sent and the probe has to end by itself.
    void paths_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("lines");

        // The doubled backslash puts a backslash and an n into the expected text, not a line
        // break, so the box stays one line when the output is split. "<address>" is what paths()
        // puts in place of the varying number.
        QTest::newRow("construction fails: last-resort box, exit 1, reference back to null")
            << "construction-fails" << 0 << 1
            << QStringList { kConstructed,
                   boxLine(QStringLiteral("Application Error"),
                       QStringLiteral("Exception std::runtime_error in module frame_probe at "
                                      "<address>.\\nThe window cannot be built (test).\\n"),
                       QStringLiteral("hidden")),
                   QStringLiteral("reference at the end: null") };
        QTest::newRow("FormCreate fails: error box while hidden, then shown")
            << "formcreate-fails" << 0 << 0
            << QStringList { kConstructed,
                   boxLine(QStringLiteral("frame_probe"),
                       QStringLiteral("The initial values cannot be set."),
                       QStringLiteral("hidden")),
                   kShown, kKept };
        QTest::newRow("failure out of a handler: error box, the loop goes on")
            << "handler-throws" << 0 << 0
            << QStringList { kConstructed, kShown,
                   boxLine(QStringLiteral("frame_probe"),
                       QStringLiteral("Floating point overflow."), QStringLiteral("visible")),
                   QStringLiteral("alive"), kKept };
        QTest::newRow("window closed: exit 0")
            << "close" << 0 << 0 << QStringList { kConstructed, kShown, kKept };
        QTest::newRow("session ends with SIGTERM: exit 0")
            << "wait" << int(SIGTERM) << 0 << QStringList { kConstructed, kShown, kKept };
        QTest::newRow("session ends with SIGHUP: exit 0")
            << "wait" << int(SIGHUP) << 0 << QStringList { kConstructed, kShown, kKept };
        // No signal is sent from here, and the shown line must be absent.
        QTest::newRow("session ends while FormCreate's box is open: exit 0 once it is closed")
            << "terminated-in-formcreate-box" << 0 << 0
            << QStringList { kConstructed,
                   boxLine(QStringLiteral("frame_probe"),
                       QStringLiteral("The initial values cannot be set."),
                       QStringLiteral("hidden")),
                   kKept };
    }

    void paths()
    {
        QFETCH(QString, scenario);
        QFETCH(int, signal);
        QFETCH(int, exitCode);
        QFETCH(QStringList, lines);

        QProcess probe;
        // The probe's error output goes to the test's own, which keeps it out of the compared
        // lines.
        probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        probe.start(QStringLiteral(FRAME_PROBE), { scenario });
        QVERIFY(probe.waitForStarted());
        if (signal != 0) {
            QByteArray seen;
            // peek() leaves the bytes in the buffer for the full reading below. Repeated rounds
            // may append the same bytes again, which does not matter to a search for one line.
            while (!seen.contains("shown\n") && probe.waitForReadyRead(20000))
                seen += probe.peek(4096);
            QVERIFY2(seen.contains("shown\n"), seen.constData());
            ::kill(static_cast<pid_t>(probe.processId()), signal);
        }
        QVERIFY(probe.waitForFinished(60000));
        // A process killed by a signal reports CrashExit, so the SIGTERM and SIGHUP rows pass only
        // if the probe ends by itself. The exit code means something only after a normal exit.
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);

        QString output = QString::fromUtf8(probe.readAllStandardOutput());
        // Only exactly 16 upper-case hex digits match: " at 00007F12AB34CD56." becomes " at
        // <address>.".
        output.replace(QRegularExpression(QStringLiteral(" at [0-9A-F]{16}\\.")),
            QStringLiteral(" at <address>."));
        // Skipping empty parts drops the one after the last line break; a missing, extra or
        // reordered line fails.
        QCOMPARE(output.split(QLatin1Char('\n'), Qt::SkipEmptyParts), lines);
        QCOMPARE(probe.exitCode(), exitCode);
    }
};

QTEST_GUILESS_MAIN(MainBlockTest)
#include "main_block_test.moc"
