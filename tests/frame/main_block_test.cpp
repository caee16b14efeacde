// The main block end to end, in frame_probe: what each path shows, in which
// order, and the exit code it ends with; for the last-resort box, that its
// place is where the failure was raised.
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <csignal>

namespace {

// Runs the FRAME_PROBE program once per table row and compares its standard output, line by line,
// with the row's expected list. A row carries a scenario name, a signal to send or 0, the exit
// code, the lines and what the raise address must resolve to. The address differs from build to
// build, so it is cut out of the output and replaced by a marker before the comparison, then
// checked by itself, against zero or through addr2line.
const QString kConstructed = QStringLiteral("reference during construction: this");
const QString kShown = QStringLiteral("shown");
const QString kKept = QStringLiteral("reference at the end: set");

// One message box as one tab-separated record: caption "frame_probe", text "Floating point
// overflow." and state "visible" give box, frame_probe, Floating point overflow., 3, 1, visible.
// Line breaks in a text are expected as a backslash and an n, since a real one would split the
// record when the output is cut into lines.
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
    void paths_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("placeIn"); // the function, or empty for place 0

        QTest::newRow("construction fails: last-resort box, exit 1, reference back to null")
            << "construction-fails" << 0 << 1
            << QStringList { kConstructed,
                   boxLine(QStringLiteral("Application Error"),
                       QStringLiteral("Exception std::runtime_error in module frame_probe at "
                                      "<place>.\\nThe window cannot be built (test).\\n"),
                       QStringLiteral("hidden")),
                   QStringLiteral("reference at the end: null") }
            << QString();
        // Unlike the row before, the address must not be zero here: it has to resolve to the
        // constructor that raised the failure.
        QTest::newRow("construction fails with the program's own failure: the place raised")
            << "construction-fails-own" << 0 << 1
            << QStringList { kConstructed,
                   boxLine(QStringLiteral("Application Error"),
                       QStringLiteral("Exception FloatingPointOverflow in module frame_probe at "
                                      "<place>.\\nFloating point overflow.\\n"),
                       QStringLiteral("hidden")),
                   QStringLiteral("reference at the end: null") }
            << "ProbeWindow::ProbeWindow";
        QTest::newRow("FormCreate fails: error box while hidden, then shown")
            << "formcreate-fails" << 0 << 0
            << QStringList { kConstructed,
                   boxLine(QStringLiteral("frame_probe"),
                       QStringLiteral("The initial values cannot be set."),
                       QStringLiteral("hidden")),
                   kShown, kKept }
            << QString();
        QTest::newRow("failure out of a handler: error box, the loop goes on")
            << "handler-throws" << 0 << 0
            << QStringList { kConstructed, kShown,
                   boxLine(QStringLiteral("frame_probe"),
                       QStringLiteral("Floating point overflow."), QStringLiteral("visible")),
                   QStringLiteral("alive"), kKept }
            << QString();
        QTest::newRow("window closed: exit 0")
            << "close" << 0 << 0 << QStringList { kConstructed, kShown, kKept } << QString();
        // The closing "reference at the end" line is left out on purpose: the run stops before
        // printing it, yet the exit code must still be 0.
        QTest::newRow("clean-up that does not finish: exit 0 all the same")
            << "slow-clean-up" << 0 << 0 << QStringList { kConstructed, kShown } << QString();
        QTest::newRow("session ends with SIGTERM: exit 0")
            << "wait" << int(SIGTERM) << 0 << QStringList { kConstructed, kShown, kKept }
            << QString();
        QTest::newRow("session ends with SIGHUP: exit 0")
            << "wait" << int(SIGHUP) << 0 << QStringList { kConstructed, kShown, kKept }
            << QString();
        // The signal column is 0, so the test itself sends nothing. No "shown" line is expected:
        // the window must not appear once the box is closed.
        QTest::newRow("session ends while FormCreate's box is open: exit 0 once it is closed")
            << "terminated-in-formcreate-box" << 0 << 0
            << QStringList { kConstructed,
                   boxLine(QStringLiteral("frame_probe"),
                       QStringLiteral("The initial values cannot be set."),
                       QStringLiteral("hidden")),
                   kKept }
            << QString();
    }

    void paths()
    {
        QFETCH(QString, scenario);
        QFETCH(int, signal);
        QFETCH(int, exitCode);
        QFETCH(QStringList, lines);

        QProcess probe;
        // Standard error goes straight to the test's own, so that the output compared below holds
        // standard output alone.
        probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        probe.start(QStringLiteral(FRAME_PROBE), { scenario });
        QVERIFY(probe.waitForStarted());
        // The signal waits for "shown", which both signal rows expect in their output; sent
        // earlier, it could end the probe before that line.
        if (signal != 0) {
            QByteArray seen;
            // peek() leaves the bytes buffered for the full read after the exit. Each pass starts
            // at the front again, so a word split between two arrivals is found whole in the later
            // one.
            while (!seen.contains("shown\n") && probe.waitForReadyRead(20000))
                seen += probe.peek(4096);
            QVERIFY2(seen.contains("shown\n"), seen.constData());
            ::kill(static_cast<pid_t>(probe.processId()), signal);
        }
        QVERIFY(probe.waitForFinished(60000));
        // A probe killed by the signal, instead of ending through its own exit, fails here as
        // CrashExit.
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);

        QString output = QString::fromUtf8(probe.readAllStandardOutput());
        // Two hex digits per pointer byte: with 8-byte pointers exactly 16 upper-case digits
        // match. Without a match the captured place is empty.
        const QRegularExpression placeText(
            QStringLiteral(" at ([0-9A-F]{%1})\\.").arg(2 * sizeof(void*)));
        const QString place = placeText.match(output).captured(1);
        output.replace(placeText, QStringLiteral(" at <place>."));
        // The whole list is compared, so an extra, missing or reordered line fails; the empty
        // piece after the last line break is skipped.
        QCOMPARE(output.split(QLatin1Char('\n'), Qt::SkipEmptyParts), lines);
        QCOMPARE(probe.exitCode(), exitCode);

        QFETCH(QString, placeIn);
        // Either no address was printed, or it consists of zeros only.
        if (placeIn.isEmpty()) {
            QVERIFY2(place.isEmpty() || place.count(QLatin1Char('0')) == place.size(),
                qPrintable(place));
        } else {
            // The place names the function that raised the failure, as the
            // debugger's tools read the program's file.
            QProcess addr2line;
            // -C gives names in their C++ form, as the table writes them, and -i adds the callers
            // of inlined code, so the function is found even if the address lies in something
            // inlined into it.
            addr2line.start(QStringLiteral(ADDR2LINE),
                { "-f", "-i", "-C", "-e", QStringLiteral(FRAME_PROBE), "0x" + place });
            // Also false when the tool could not be started, so its absence fails the row rather
            // than passing it.
            QVERIFY(addr2line.waitForFinished(30000));
            const QString where = QString::fromUtf8(addr2line.readAllStandardOutput());
            QVERIFY2(where.contains(placeIn), qPrintable(place + QLatin1String(": ") + where));
        }
    }
};

QTEST_GUILESS_MAIN(MainBlockTest)
#include "main_block_test.moc"
