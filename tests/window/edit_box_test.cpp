// EditBox paints a text too long for QLineEdit to paint quickly as
// QLineEdit paints the stretch of it that shows.
#include "window_test_support.h"

#include "window/edit_box.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using serie::window::EditBox;

class EditBoxTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void longTextLooksLikeItsVisibleStretch_data();
    void longTextLooksLikeItsVisibleStretch();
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

QTEST_MAIN(EditBoxTest)
#include "edit_box_test.moc"
