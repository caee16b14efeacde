// EditBox paints a text too long for QLineEdit to paint quickly as
// QLineEdit paints the stretch of it that shows.
#include "window_test_support.h"

#include "window/edit_box.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <ctime>

namespace {

// The processor time this process has used so far, in seconds.
double processorSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

} // namespace

using serie::window::EditBox;

class EditBoxTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void longTextLooksLikeItsVisibleStretch_data();
    void longTextLooksLikeItsVisibleStretch();
    void idleWithLongPastedTextStaysIdle_data();
    void idleWithLongPastedTextStaysIdle();
};

// head + fill repeated + tail, the cursor at its start or its end; the short
// twin has only enough of the fill to overflow the box.
void EditBoxTest::longTextLooksLikeItsVisibleStretch_data()
{
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("fill");
    QTest::addColumn<QString>("tail");
    QTest::addColumn<bool>("cursorAtEnd");
    QTest::addColumn<bool>("selected"); // all of it, the box focused

    // clang-format off
    QTest::newRow("digits, cursor at the end") << "" << "0" << "12345" << true << false;
    QTest::newRow("digits, cursor at the start") << "12345" << "0" << "" << false << false;
    QTest::newRow("blanks, cursor at the end") << "" << " " << "2.5" << true << false;
    QTest::newRow("control characters shown as blanks") << "" << "\t\x0b\x1b" << "7" << true << false;
    QTest::newRow("letters of two halves, cursor at the end") << "" << QString::fromUtf8("\xf0\x9d\x9f\x8f") << "1" << true << false;
    QTest::newRow("digits, all selected") << "" << "0" << "12345" << true << true;
    QTest::newRow("blanks, all selected") << "" << " " << "2.5" << true << true;
    // clang-format on
}

void EditBoxTest::longTextLooksLikeItsVisibleStretch()
{
    QFETCH(QString, head);
    QFETCH(QString, fill);
    QFETCH(QString, tail);
    QFETCH(bool, cursorAtEnd);
    QFETCH(bool, selected);

    QWidget window;
    // Whole-pixel advances, so that the two boxes place each glyph alike
    // wherever their layouts begin.
    QFont font = window.font();
    font.setHintingPreference(QFont::PreferFullHinting);
    window.setFont(font);
    EditBox longBox(&window);
    QLineEdit shortBox(&window);
    for (QLineEdit* box : { static_cast<QLineEdit*>(&longBox), &shortBox }) {
        box->setMaxLength(2147483647);
        box->resize(121, 21);
    }
    shortBox.move(0, 40);
    longBox.setText(head + fill.repeated(2 * EditBox::kLongText / fill.size()) + tail);
    shortBox.setText(head + fill.repeated(200 / fill.size()) + tail);
    QVERIFY(longBox.text().size() > EditBox::kLongText);
    for (QLineEdit* box : { static_cast<QLineEdit*>(&longBox), &shortBox }) {
        if (cursorAtEnd)
            box->end(false);
        else
            box->home(false);
    }
    QVERIFY(showActive(&window));
    // Each box is looked at in the same state: without the focus neither
    // draws a cursor, which blinks; a whole selection shows only with it.
    const auto look = [&window, selected](QLineEdit& box) {
        if (selected) {
            box.setFocus();
            box.selectAll();
        } else {
            window.setFocus();
        }
        return box.grab().toImage();
    };
    QCOMPARE(look(longBox), look(shortBox));
}

// A long text pasted and left in the focused box: while nothing happens the
// window does no work that grows with the text, however long it blinks.
void EditBoxTest::idleWithLongPastedTextStaysIdle_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("selected");
    QTest::newRow("10 MB of digits, caret at the end") << 10 * 1024 * 1024 << false;
    QTest::newRow("10 MB of digits, all selected") << 10 * 1024 * 1024 << true;
    QTest::newRow("a number") << 4 << false;
}

void EditBoxTest::idleWithLongPastedTextStaysIdle()
{
    QFETCH(int, length);
    QFETCH(bool, selected);

    QWidget window;
    window.resize(200, 60);
    EditBox box(&window);
    box.setMaxLength(2147483647);
    box.resize(121, 21);
    QVERIFY(showActive(&window));
    box.setFocus();
    QTRY_VERIFY(box.hasFocus());
    QGuiApplication::clipboard()->setText(QString(length, u'7'));
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box.text().size(), length);
    if (selected)
        box.setSelection(0, length);
    // Whatever the paste set going settles first.
    QTest::qWait(1500);

    // The caret blinks about twice a second: a few seconds see several
    // blinks. Idle means a small share of one processor, whatever the text.
    constexpr int kIdleMilliseconds = 4000;
    QElapsedTimer wall;
    const double before = processorSeconds();
    wall.start();
    QTest::qWait(kIdleMilliseconds);
    const double used = processorSeconds() - before;
    const double share = used / (double(wall.elapsed()) / 1000.0);
    qInfo("idle for %lld ms with %d characters: %.0f ms of processor time (%.1f %%)",
        static_cast<long long>(wall.elapsed()), length, used * 1000.0, share * 100.0);
    QVERIFY2(share < 0.05, qPrintable(QString::number(share * 100.0) + " % of a processor"));
    QVERIFY(box.hasFocus());
    QCOMPARE(box.text().size(), length);
}

QTEST_MAIN(EditBoxTest)
#include "edit_box_test.moc"
