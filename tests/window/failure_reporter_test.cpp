// The default reporter: the error box shown while no frame has set its own.
#include "box_watch.h"
#include "window_test_support.h"

#include "window/failure_reporter.h"

#include <QApplication>
#include <QTest>

#include "core/failure.h"

#include <new>
#include <stdexcept>

namespace {

// std::current_exception yields a pointer only while an exception is being handled, hence the
// throw and catch on the spot. A kind with no branch of its own, such as "int", reaches the throw
// of a plain int.
std::exception_ptr makeFailure(const QString& kind)
{
    try {
        if (kind == QLatin1String("overflow"))
            throw serie::Failure(serie::FailureKind::FloatingPointOverflow);
        if (kind == QLatin1String("out of memory"))
            throw serie::Failure(serie::FailureKind::OutOfMemory);
        if (kind == QLatin1String("bad_alloc"))
            throw std::bad_alloc();
        if (kind == QLatin1String("ends in !"))
            throw std::runtime_error("Disk full!");
        throw 42;
    } catch (...) {
        return std::current_exception();
    }
}

// Not reset anywhere, so the counts expected in reporterReplacesTheBox start from zero once per
// process.
int reportsSeen = 0;
void countReport(const std::exception_ptr&) noexcept { ++reportsSeen; }

} // namespace

class FailureReporterTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void defaultBox_data();
    void defaultBox();
    void reporterReplacesTheBox();
};

void FailureReporterTest::initTestCase()
{
    QApplication::setApplicationName(QStringLiteral("serie"));
}

void FailureReporterTest::defaultBox_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    // clang-format off
    QTest::newRow("overflow") << "overflow" << "Floating point overflow.";
    QTest::newRow("core out of memory") << "out of memory" << "Out of memory.";
    QTest::newRow("std::bad_alloc") << "bad_alloc" << "Out of memory.";
    // This message brings its own end mark, and the box has to show it with no full stop added.
    QTest::newRow("message ending in !") << "ends in !" << "Disk full!";
    QTest::newRow("not a std::exception") << "int" << "Unknown failure.";
    // clang-format on
}

void FailureReporterTest::defaultBox()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);

    QWidget window;
    QVERIFY(showActive(&window));
    // In place before the report, because the box it watches for is modal and appears during that
    // call or after it.
    ModalBoxCloser closer;
    serie::window::reportFailure(makeFailure(kind));

    const SeenBox& box = closer.box();
    QVERIFY(box.seen);
    QCOMPARE(box.text, text);
    QCOMPARE(box.caption, QStringLiteral("serie"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(box.buttonCount, 1);
    QVERIFY(box.modal);
    // The box belongs to the window made active above, although reportFailure is given no window.
    QCOMPARE(box.owner, &window);
}

void FailureReporterTest::reporterReplacesTheBox()
{
    serie::window::setFailureReporter(countReport);
    ModalBoxCloser closer;
    serie::window::reportFailure(makeFailure(QStringLiteral("overflow")));
    QCOMPARE(reportsSeen, 1);
    // Leaves time for a box that would open late, so that its absence means something.
    QTest::qWait(100);
    QVERIFY(!closer.box().seen);

    // A null reporter brings the default box back: the count stays at 1 and the same closer now
    // sees a box.
    serie::window::setFailureReporter(nullptr);
    serie::window::reportFailure(makeFailure(QStringLiteral("overflow")));
    QCOMPARE(reportsSeen, 1);
    QVERIFY(closer.box().seen);
}

QTEST_MAIN(FailureReporterTest)
#include "failure_reporter_test.moc"
