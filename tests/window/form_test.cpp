// TForm1 as the user meets it: the first show, the keys, a calculation, the
// three input warnings, a failure, closing, and a window that keeps its
// layout whatever its size.
#include "box_watch.h"
#include "window_test_support.h"

#include "window/Unit1.h"
#include "window/auto_size_label.h"
#include "window/failure_reporter.h"
#include "window/series_label.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "core/failure.h"

#include <memory>
#include <utility>

namespace {

// Written by noteFailure and read by the tests. init() clears it, so a failure found in it belongs
// to the current data row.
std::exception_ptr reportedFailure;
// Sampled at the moment of the report, since the cursor's state can't be recovered once the click
// has returned. It means something only after a failure was reported.
bool cursorBusyWhenReported = false;

void noteFailure(const std::exception_ptr& failure) noexcept
{
    reportedFailure = failure;
    cursorBusyWhenReported = QApplication::overrideCursor() != nullptr;
}

// How many pixels of an image have a colour in which the window draws
// selected text, in the active window or in another one.
qsizetype highlightPixels(const QImage& image, const QPalette& palette)
{
    // rgb() gives an opaque colour, and a pixel of a Format_RGB32 image reads as opaque too, so
    // the two can be compared as whole numbers.
    const QRgb active = palette.color(QPalette::Active, QPalette::Highlight).rgb();
    const QRgb inactive = palette.color(QPalette::Inactive, QPalette::Highlight).rgb();
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    qsizetype count = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            const QRgb pixel = pixels.pixel(x, y);
            // The comparison adds 0 or 1, so a pixel counts once even where the active and the
            // inactive highlight are the same colour.
            count += pixel == active || pixel == inactive;
        }
    }
    return count;
}

// What the box paints now, and what the X server shows of it.
QImage painted(QWidget* box) { return box->grab().toImage(); }

// A Wayland client cannot read the screen, and there the screen shows the
// very buffer the window painted.
bool screenReadable() { return QGuiApplication::platformName() != QLatin1String("wayland"); }

// Window 0 stands for the whole screen, so the picture shows whatever lies at the box's place,
// another window on top included. Callers must keep other windows clear of the box.
QImage onScreen(QWidget* box)
{
    const QPoint corner = box->mapToGlobal(QPoint(0, 0));
    return box->screen()
        ->grabWindow(0, corner.x(), corner.y(), box->width(), box->height())
        .toImage();
}

QString label3Text(const QWidget* form)
{
    // The label hands out a view of UTF-8 bytes, so the length goes along with the pointer instead
    // of relying on a terminating zero.
    const std::string_view text = form->findChild<serie::window::SeriesLabel*>("Label3")->text();
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// Qt Test calls init() and cleanup() around each data row, so every row starts with a new, active
// window holding X = 0 and n = 1. What outlives a row is the reporter set in initTestCase() and
// the two variables noteFailure writes.
class FormTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formCreateRunsBeforeShow();
    void firstShow();
    void layout_data();
    void layout();
    void keyboard_data();
    void keyboard();
    void pastedText_data();
    void pastedText();
    void selectionShowsOnlyWithFocusInActiveWindow_data();
    void selectionShowsOnlyWithFocusInActiveWindow();
    void clickIntoEditSelectsNothing();
    void doubleClickCalculatesTwice();
    void calculation_data();
    void calculation();
    void warnings_data();
    void warnings();
    void failureLeavesLabelsAndWindowUsable();
    void closing_data();
    void closing();
    void resizingMovesNothing();

private:
    // Looks a control up by its object name and its type together. A name that exists with another
    // type gives null, just like a name that doesn't exist.
    template <typename T = QWidget> T* control(const char* name) const
    {
        return form_->findChild<T*>(QLatin1String(name));
    }
    void focusByTab(QWidget* widget);
    void calculate(const QString& x, const QString& n);

    std::unique_ptr<TForm1> form_;
};

void FormTest::initTestCase()
{
    // Closing the window is the frame's business; here the tests go on.
    QApplication::setQuitOnLastWindowClosed(false);
    // From here on a failure is recorded instead of opening the error box, which would wait for a
    // user.
    serie::window::setFailureReporter(noteFailure);
}

void FormTest::init()
{
    // Cleared before the window is built, so that a failure reported during construction or the
    // first show would still be there for the test to see.
    reportedFailure = nullptr;
    form_ = std::make_unique<TForm1>();
    QVERIFY(showActive(form_.get()));
}

// Destroys the window before the next init(). Without this, make_unique would build the new form
// while the old one was still alive.
void FormTest::cleanup() { form_.reset(); }

void FormTest::focusByTab(QWidget* widget)
{
    // The reason matters: QLineEdit selects its whole text when the focus arrives by Tab, and
    // keyboard() relies on that selection.
    widget->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(widget->hasFocus());
}

// click() emits its signal before it returns, so the labels can be read right after this call.
// Input that brings up a warning needs a ModalBoxCloser made beforehand, which is why warnings()
// clicks for itself.
void FormTest::calculate(const QString& x, const QString& n)
{
    control<QLineEdit>("Edit1")->setText(x);
    control<QLineEdit>("Edit2")->setText(n);
    control<QPushButton>("BtnCalc")->click();
}

void FormTest::formCreateRunsBeforeShow()
{
    // Built and not shown, so the two texts compared below can't come from a show event.
    const TForm1 hidden;
    QVERIFY(!hidden.isVisible());
    QCOMPARE(hidden.findChild<QLineEdit*>("Edit1")->text(), QStringLiteral("0"));
    QCOMPARE(hidden.findChild<QLineEdit*>("Edit2")->text(), QStringLiteral("1"));
}

void FormTest::firstShow()
{
    auto* edit1 = control<QLineEdit>("Edit1");
    QCOMPARE(form_->objectName(), QStringLiteral("Form1"));
    QCOMPARE(form_->windowTitle(), QStringLiteral("Form1"));
    // The window system delivers activation and focus through the event loop, so this is polled.
    // The comparisons after it can then be immediate.
    QTRY_COMPARE(QApplication::focusWidget(), edit1);
    QCOMPARE(edit1->text(), QStringLiteral("0"));
    // The initial text is selected, so the first key typed replaces the 0. calculation() depends
    // on this.
    QCOMPARE(edit1->selectedText(), QStringLiteral("0"));
    QCOMPARE(control<QLineEdit>("Edit2")->text(), QStringLiteral("1"));
    QCOMPARE(label3Text(form_.get()), QStringLiteral("..."));
    QCOMPARE(control<QLabel>("Label4")->text(), QStringLiteral("..."));
    QCOMPARE(form_->size(), QSize(635, 300));
    QCOMPARE(form_->font().pixelSize(), 11);
    // font() tells the size asked for, QFontInfo the size of the font that was really found. Both
    // must be 11 pixels for the fixed layout to fit its texts.
    QCOMPARE(QFontInfo(form_->font()).pixelSize(), 11);
}

void FormTest::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry"); // a width or height of -1: sized to the text
    QTest::addColumn<QString>("text");

    // clang-format off
    QTest::newRow("Label1") << "Label1" << QRect(64, 22, -1, -1) << "Valor de X";
    QTest::newRow("Label2") << "Label2" << QRect(64, 89, -1, -1) << "Maximo exponente";
    QTest::newRow("Label3") << "Label3" << QRect(64, 143, 529, 40) << "...";
    QTest::newRow("Label4") << "Label4" << QRect(264, 48, -1, -1) << "...";
    QTest::newRow("Edit1") << "Edit1" << QRect(64, 45, 121, 21) << "0";
    QTest::newRow("Edit2") << "Edit2" << QRect(64, 112, 121, 21) << "1";
    // The ampersand marks the letter that works with Alt: A here and L in the next row.
    // keyboard_data() has the keys that go with them.
    QTest::newRow("BtnCalc") << "BtnCalc" << QRect(64, 208, 75, 25) << "C&alcular";
    QTest::newRow("BtnCancel") << "BtnCancel" << QRect(168, 208, 75, 25) << "Sa&lir";
    // clang-format on
}

void FormTest::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);

    auto* widget = form_->findChild<QWidget*>(name);
    QVERIFY(widget != nullptr);
    QCOMPARE(widget->parentWidget(), form_.get());
    // Position is compared for every row, and a rectangle of width -1 still has a valid top left
    // corner.
    QCOMPARE(widget->pos(), geometry.topLeft());
    // For these labels the -1 sizes are not compared. The label must have the size of its own hint
    // and be at least as wide as its text, which holds whatever font metrics the machine has.
    if (auto* label = qobject_cast<serie::window::AutoSizeLabel*>(widget)) {
        QCOMPARE(label->text(), text);
        QCOMPARE(label->size(), label->sizeHint());
        QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(text));
    } else {
        QCOMPARE(widget->size(), geometry.size());
        // The fallback reads Label3 whatever the row's name is, so it suits that one row:
        // SeriesLabel's text is a view, not a QString. A new control without a text property would
        // need a case of its own.
        QCOMPARE(widget->property("text").isValid() ? widget->property("text").toString()
                                                    : label3Text(form_.get()),
            text);
    }
    QCOMPARE(widget->font().pixelSize(), 11);
}

// What a key does: "calc" or "exit" (that button pressed, focus where it
// was), "none" (nothing at all: an edit box keeps its whole text selected),
// "type:<text>" (the edit box's text afterwards), "caret:<position>" (the
// selection gone, the caret moved), or "focus:<control>".
void FormTest::keyboard_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    // Keys and modifiers travel as int because Qt Test wants the values of a row to have exactly
    // the type of their column. The int constants below can also be joined with | and stay int.
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("effect");

    // clang-format off
    const int none = Qt::NoModifier;
    const int shift = Qt::ShiftModifier;
    const int alt = Qt::AltModifier;
    const int ctrl = Qt::ControlModifier;
    const int keypad = Qt::KeypadModifier;
    const QString esc = QStringLiteral("\x1b");
    const QString ret = QStringLiteral("\r");

    // These seven keys must act alike wherever the focus is, so the loop makes 4 x 7 = 28 rows of
    // them.
    for (const char* from : { "Edit1", "Edit2", "BtnCalc", "BtnCancel" }) {
        const QString f = QLatin1String(from);
        QTest::addRow("Esc in %s", from) << f << int(Qt::Key_Escape) << none << esc << "exit";
        // Esc leaves only when pressed alone. With Shift or Ctrl it must neither close the window
        // nor disturb the selection.
        QTest::addRow("Shift+Esc in %s", from) << f << int(Qt::Key_Escape) << shift << esc << "none";
        QTest::addRow("Ctrl+Esc in %s", from) << f << int(Qt::Key_Escape) << ctrl << esc << "none";
        QTest::addRow("Alt+A in %s", from) << f << int(Qt::Key_A) << alt << "a" << "calc";
        QTest::addRow("Alt+L in %s", from) << f << int(Qt::Key_L) << alt << "l" << "exit";
        QTest::addRow("Alt+Shift+A in %s", from) << f << int(Qt::Key_A) << (alt | shift) << "A" << "calc";
        QTest::addRow("Alt+Shift+L in %s", from) << f << int(Qt::Key_L) << (alt | shift) << "L" << "exit";
    }

    // Enter in an edit box presses no button: the window has no default button to react to it.
    QTest::newRow("Enter in Edit1") << "Edit1" << int(Qt::Key_Return) << none << ret << "none";
    QTest::newRow("keypad Enter in Edit2") << "Edit2" << int(Qt::Key_Enter) << keypad << ret << "none";
    QTest::newRow("Enter on BtnCalc") << "BtnCalc" << int(Qt::Key_Return) << none << ret << "calc";
    QTest::newRow("keypad Enter on BtnCalc") << "BtnCalc" << int(Qt::Key_Enter) << keypad << ret << "calc";
    QTest::newRow("Enter on BtnCancel") << "BtnCancel" << int(Qt::Key_Return) << none << ret << "exit";
    QTest::newRow("Shift+Enter on BtnCalc") << "BtnCalc" << int(Qt::Key_Return) << shift << ret << "none";
    QTest::newRow("Shift+Enter on BtnCancel") << "BtnCancel" << int(Qt::Key_Return) << shift << ret << "none";

    // The whole text is selected when the key arrives, so "a" replaces the 0 and the text is "a",
    // not "0a".
    QTest::newRow("a in Edit1") << "Edit1" << int(Qt::Key_A) << none << "a" << "type:a";
    QTest::newRow("L in Edit2") << "Edit2" << int(Qt::Key_L) << shift << "L" << "type:L";
    // On a button the marked letter works without Alt too, in either case, and also for the other
    // button: A on BtnCancel calculates. In the edit boxes the same letters are typed.
    QTest::newRow("a on BtnCalc") << "BtnCalc" << int(Qt::Key_A) << none << "a" << "calc";
    QTest::newRow("A on BtnCancel") << "BtnCancel" << int(Qt::Key_A) << shift << "A" << "calc";
    QTest::newRow("l on BtnCalc") << "BtnCalc" << int(Qt::Key_L) << none << "l" << "exit";
    QTest::newRow("L on BtnCancel") << "BtnCancel" << int(Qt::Key_L) << shift << "L" << "exit";
    QTest::newRow("x on BtnCalc") << "BtnCalc" << int(Qt::Key_X) << none << "x" << "none";
    // With Ctrl held the key event carries the control character 0x01 instead of a letter, and
    // nothing may happen.
    QTest::newRow("Ctrl+A on BtnCalc") << "BtnCalc" << int(Qt::Key_A) << ctrl << "\x01" << "none";
    QTest::newRow("Alt+X in Edit1") << "Edit1" << int(Qt::Key_X) << alt << "x" << "none";

    QTest::newRow("Space on BtnCalc") << "BtnCalc" << int(Qt::Key_Space) << none << " " << "calc";
    QTest::newRow("Space on BtnCancel") << "BtnCancel" << int(Qt::Key_Space) << none << " " << "exit";

    QTest::newRow("Tab in Edit1") << "Edit1" << int(Qt::Key_Tab) << none << "\t" << "focus:Edit2";
    QTest::newRow("Tab in Edit2") << "Edit2" << int(Qt::Key_Tab) << none << "\t" << "focus:BtnCalc";
    // The tab order is a ring: Tab on the last control goes to Edit1, and Shift+Tab in Edit1 goes
    // back to BtnCancel.
    QTest::newRow("Tab on BtnCancel") << "BtnCancel" << int(Qt::Key_Tab) << none << "\t" << "focus:Edit1";
    // Qt reports Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier still set.
    QTest::newRow("Shift+Tab in Edit1") << "Edit1" << int(Qt::Key_Backtab) << shift << "" << "focus:BtnCancel";
    QTest::newRow("Shift+Tab on BtnCalc") << "BtnCalc" << int(Qt::Key_Backtab) << shift << "" << "focus:Edit2";
    QTest::newRow("Ctrl+Tab in Edit1") << "Edit1" << int(Qt::Key_Tab) << ctrl << "\t" << "none";

    QTest::newRow("Alt+Tab in Edit1") << "Edit1" << int(Qt::Key_Tab) << alt << "\t" << "none";
    QTest::newRow("Alt+Shift+Tab on BtnCalc") << "BtnCalc" << int(Qt::Key_Backtab) << (alt | shift) << "" << "none";

    // On a button the arrows walk the same ring as Tab: Right and Down go forward, Left and Up
    // back. Ctrl, Shift or the keypad make no difference to that, but Alt does, as the rows
    // further down show.
    QTest::newRow("Right on BtnCalc") << "BtnCalc" << int(Qt::Key_Right) << none << "" << "focus:BtnCancel";
    QTest::newRow("Down on BtnCancel") << "BtnCancel" << int(Qt::Key_Down) << none << "" << "focus:Edit1";
    QTest::newRow("Left on BtnCalc") << "BtnCalc" << int(Qt::Key_Left) << none << "" << "focus:Edit2";
    QTest::newRow("Up on BtnCancel") << "BtnCancel" << int(Qt::Key_Up) << none << "" << "focus:BtnCalc";
    QTest::newRow("Ctrl+Right on BtnCalc") << "BtnCalc" << int(Qt::Key_Right) << ctrl << "" << "focus:BtnCancel";
    QTest::newRow("Shift+Up on BtnCalc") << "BtnCalc" << int(Qt::Key_Up) << shift << "" << "focus:Edit2";
    QTest::newRow("keypad Left on BtnCancel") << "BtnCancel" << int(Qt::Key_Left) << keypad << "" << "focus:BtnCalc";
    // Left gives up the selection and puts the caret at its start, which is position 0 for a text
    // selected whole.
    QTest::newRow("Left in Edit1") << "Edit1" << int(Qt::Key_Left) << none << "" << "caret:0";
    // A single line has nowhere to go down to, so the selection stays and the focus doesn't move
    // on as it does from a button.
    QTest::newRow("Down in Edit2") << "Edit2" << int(Qt::Key_Down) << none << "" << "none";

    // With Alt held the window leaves the arrow keys alone, and an edit box
    // does not move its caret either.
    const std::pair<int, const char*> arrows[] = { { Qt::Key_Left, "Left" }, { Qt::Key_Right, "Right" },
        { Qt::Key_Up, "Up" }, { Qt::Key_Down, "Down" } };
    // For each control, four arrows with Alt and with Alt+Ctrl plus one keypad row: 4 x (4 x 2 +
    // 1) = 36 rows.
    for (const char* from : { "Edit1", "Edit2", "BtnCalc", "BtnCancel" }) {
        for (const auto& [key, name] : arrows) {
            QTest::addRow("Alt+%s on %s", name, from) << QString::fromLatin1(from) << key << alt << "" << "none";
            QTest::addRow("Alt+Ctrl+%s on %s", name, from) << QString::fromLatin1(from) << key << (alt | ctrl) << "" << "none";
        }
        QTest::addRow("keypad Alt+Right on %s", from) << QString::fromLatin1(from) << int(Qt::Key_Right) << (alt | keypad) << "" << "none";
    }
    // clang-format on
}

void FormTest::keyboard()
{
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, effect);

    auto* start = form_->findChild<QWidget*>(from);
    auto* edit1 = control<QLineEdit>("Edit1");
    auto* edit2 = control<QLineEdit>("Edit2");
    focusByTab(start);
    // The spies are set up after the focus has moved and before the key is sent, so they count
    // nothing but clicks caused by the key.
    QSignalSpy calcClicks(control<QPushButton>("BtnCalc"), &QAbstractButton::clicked);
    QSignalSpy cancelClicks(control<QPushButton>("BtnCancel"), &QAbstractButton::clicked);

    // The text goes along explicitly, so that a row decides both the key code and the characters
    // the event carries.
    QTest::sendKeyEvent(QTest::Click, start, Qt::Key(key), text, Qt::KeyboardModifiers(modifiers));

    // Handled first and left early, because the checks below demand a window that is still
    // visible.
    if (effect == QLatin1String("exit")) {
        QCOMPARE(cancelClicks.count(), 1);
        QCOMPARE(calcClicks.count(), 0);
        QTRY_VERIFY(!form_->isVisible());
        return;
    }
    QVERIFY(form_->isVisible());
    QCOMPARE(cancelClicks.count(), 0);
    if (effect == QLatin1String("calc")) {
        QCOMPARE(calcClicks.count(), 1);
        // With the initial X = 0 and n = 1 the sum is 0, shown with two decimals. The labels start
        // as "...", so this text proves that a calculation ran.
        QCOMPARE(control<QLabel>("Label4")->text(), QStringLiteral("F(X) = 0.00"));
        QCOMPARE(QApplication::focusWidget(), start);
        return;
    }
    // From here on the row's key must have pressed neither button.
    QCOMPARE(calcClicks.count(), 0);
    if (effect.startsWith(QLatin1String("focus:"))) {
        // "focus:" has six characters, so "focus:Edit2" leaves "Edit2", the object name to look
        // for.
        auto* target = form_->findChild<QWidget*>(effect.mid(6));
        QTRY_COMPARE(QApplication::focusWidget(), target);
        // An edit box reached by Tab or by an arrow has its whole text selected, ready to be
        // overwritten.
        if (auto* edit = qobject_cast<QLineEdit*>(target))
            QCOMPARE(edit->selectedText(), edit->text());
        return;
    }
    QCOMPARE(QApplication::focusWidget(), start);
    // Null when the key was sent to a button. The "type:" and "caret:" rows all start in an edit
    // box, so just the "none" rows have to test for it.
    auto* edit = qobject_cast<QLineEdit*>(start);
    if (effect.startsWith(QLatin1String("type:"))) {
        QCOMPARE(edit->text(), effect.mid(5));
        return;
    }
    // The remaining effects change no text, in the box with the focus or in the other one.
    QCOMPARE(edit1->text(), QStringLiteral("0"));
    QCOMPARE(edit2->text(), QStringLiteral("1"));
    if (effect.startsWith(QLatin1String("caret:"))) {
        QVERIFY(!edit->hasSelectedText());
        QCOMPARE(edit->cursorPosition(), effect.mid(6).toInt());
    } else if (edit != nullptr) {
        QCOMPARE(edit->selectedText(), edit->text());
    }
}

// A text put into Edit1 by one of the ways a user pastes; "|" in `before`
// and `after` is the caret. Then "Calcular", with n = 1: the result, or the
// warning that X gets.
void FormTest::pastedText_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("answer");

    const QString real = QStringLiteral("Introduzca un Nro Real");
    // clang-format off
    for (const char* way : { "Ctrl+V", "Shift+Insert", "context menu", "middle click", "drop" }) {
        const QString w = QLatin1String(way);
        // A paste stops at the first line break, and the caret ends up behind what was inserted.
        QTest::addRow("%s: LF after", way) << w << "|" << "2.5\n" << "2.5|" << "F(X) = 2.50";
        QTest::addRow("%s: CR LF after", way) << w << "|" << "2.5\r\n" << "2.5|" << "F(X) = 2.50";
        // A lone CR ends the line as LF does: "2.5\r7" inserts 2.5, and the 7 is dropped.
        QTest::addRow("%s: CR, then a second line", way) << w << "|" << "2.5\r7" << "2.5|" << "F(X) = 2.50";
        QTest::addRow("%s: LF, then lines", way) << w << "|" << "-3\n4\n\n5" << "-3|" << "F(X) = -3.00";
        // Nothing stands before the first break, so nothing is inserted. The box stays empty, and
        // an empty X brings up the warning.
        QTest::addRow("%s: a line break first", way) << w << "|" << "\n2.5" << "|" << real;
        QTest::addRow("%s: no line break", way) << w << "|" << "2.5" << "2.5|" << "F(X) = 2.50";
        // The tab is kept in the box, and X is then refused, although blanks around X are
        // accepted, as calculation_data() shows.
        QTest::addRow("%s: a tab is no line break", way) << w << "|" << "2.5\t" << "2.5\t|" << real;
        // Only the 2 goes in between 1 and 9, which gives 129. With n = 1 the sum is X itself.
        QTest::addRow("%s: into the middle", way) << w << "1|9" << "2\n5" << "12|9" << "F(X) = 129.00";
    }
    // clang-format on
}

void FormTest::pastedText()
{
    QFETCH(QString, way);
    QFETCH(QString, before);
    QFETCH(QString, pasted);
    QFETCH(QString, after);
    QFETCH(QString, answer);

    auto* edit1 = control<QLineEdit>("Edit1");
    // The text and caret are set once the focus has arrived, since the focus arriving at first
    // show leaves the whole text selected and would upset them.
    QTRY_COMPARE(QApplication::focusWidget(), edit1);
    edit1->setText(QString(before).remove(u'|'));
    // The index of "|" is also the caret's position in the text without it: "1|9" becomes "19"
    // with the caret at 1.
    edit1->setCursorPosition(static_cast<int>(before.indexOf(u'|')));
    // Where a click puts the caret where it is now.
    const QPoint caret = [edit1] {
        const int position = edit1->cursorPosition();
        const int y = edit1->height() / 2;
        int x = 0;
        // Walks right one pixel at a time until a click there would reach the wanted position. For
        // an empty box the position is 0 and the walk stops at x = 0.
        while (x < edit1->width() && edit1->cursorPositionAt(QPoint(x, y)) < position)
            ++x;
        return QPoint(x, y);
    }();

    if (way == QLatin1String("middle click")) {
        // weston offers Wayland clients no selection clipboard (GNOME's and
        // KDE's compositors do): there is nothing for a middle click to paste.
        if (!QGuiApplication::clipboard()->supportsSelection()
            && QGuiApplication::platformName() == QLatin1String("wayland"))
            QSKIP("this compositor has no selection clipboard");
        // A middle click pastes from the selection clipboard, which is separate from the one that
        // Ctrl+V uses.
        QGuiApplication::clipboard()->setText(pasted, QClipboard::Selection);
        QVERIFY(QGuiApplication::clipboard()->supportsSelection());
        QTest::mouseClick(edit1, Qt::MiddleButton, {}, caret);
    } else if (way == QLatin1String("drop")) {
        // The events don't own the data, so it is declared here to outlive both of them.
        QMimeData data;
        data.setText(pasted);
        // A drop is preceded by a drag entering the widget. The box must accept that first, and
        // then the drop itself.
        QDragEnterEvent enter(caret, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(edit1, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(caret, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(edit1, &drop);
        QVERIFY(drop.isAccepted());
    } else {
        QGuiApplication::clipboard()->setText(pasted);
        if (way == QLatin1String("Ctrl+V")) {
            QTest::keyClick(edit1, Qt::Key_V, Qt::ControlModifier);
        } else if (way == QLatin1String("Shift+Insert")) {
            QTest::keyClick(edit1, Qt::Key_Insert, Qt::ShiftModifier);
        } else {
            QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, caret, edit1->mapToGlobal(caret));
            QApplication::sendEvent(edit1, &menuEvent);
            QMenu* menu = nullptr;
            // The menu opens as a popup and is polled for; the assignment inside the condition
            // keeps the last one found.
            QTRY_VERIFY(
                (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr);
            // Found by its text: Qt names the menu's actions by nothing else.
            QAction* paste = nullptr;
            for (QAction* action : menu->actions()) {
                // Compared by its beginning, because Qt may put the shortcut behind the name. The
                // search expects Qt's untranslated English texts.
                if (action->text().startsWith(QLatin1String("&Paste")))
                    paste = action;
            }
            QVERIFY(paste != nullptr);
            QVERIFY(paste->isEnabled());
            // A real click at the item's place, so the paste goes through the menu as it does for
            // a user. The popup must be gone before the text is checked.
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
            QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
        }
    }
    QCOMPARE(edit1->text(), QString(after).remove(u'|'));
    QCOMPARE(edit1->cursorPosition(), after.indexOf(u'|'));

    // Made before the click, because a warning is modal and would hold up click() until something
    // closes it.
    ModalBoxCloser closer;
    control<QPushButton>("BtnCalc")->click();
    // An answer that isn't a result is the text of the warning expected for X.
    if (answer.startsWith(QLatin1String("F(X)"))) {
        QCOMPARE(control<QLabel>("Label4")->text(), answer);
        QVERIFY(!closer.box().seen);
    } else {
        QVERIFY(closer.box().seen);
        QCOMPARE(closer.box().text, answer);
    }
}

void FormTest::selectionShowsOnlyWithFocusInActiveWindow_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("the initial 0") << QStringLiteral("0");
    QTest::newRow("a text too long for QLineEdit to paint")
        << QLatin1Char('1') + QString(70000, QLatin1Char('0'));
}

void FormTest::selectionShowsOnlyWithFocusInActiveWindow()
{
    QFETCH(QString, text);

    auto* edit1 = control<QLineEdit>("Edit1");
    auto* edit2 = control<QLineEdit>("Edit2");
    const QPalette colours = form_->palette();
    // The counting needs this: if the inactive highlight equalled the background, the plain
    // background would count as selected text and the comparisons with 0 could not hold.
    QVERIFY(colours.color(QPalette::Inactive, QPalette::Highlight)
        != colours.color(QPalette::Inactive, QPalette::Base));
    QTRY_COMPARE(QApplication::focusWidget(), edit1);
    edit1->setText(text);
    edit1->selectAll();
    // grab() paints the box at once, so one look is enough here. The screen follows later, hence
    // the polling for onScreen().
    QVERIFY(highlightPixels(painted(edit1), colours) > 0);
    if (screenReadable())
        QTRY_VERIFY(highlightPixels(onScreen(edit1), colours) > 0);

    // A box without the focus keeps its selection unseen.
    edit2->setSelection(0, 1);
    QCOMPARE(edit2->selectedText(), QStringLiteral("1"));
    QCOMPARE(highlightPixels(painted(edit2), colours), 0);

    // Another window active: the selection is kept, and not shown.
    QWidget other;
    other.setWindowTitle(QStringLiteral("another program"));
    // Placed well away from Edit1, as onScreen() would otherwise photograph this window. The
    // intersects() check below confirms the place it really got.
    other.setGeometry(900, 500, 200, 100);
    QVERIFY(showActive(&other));
    QVERIFY(!form_->isActiveWindow());
    // Losing the activation must hide the selection without dropping it: the text is still
    // selected while no highlighted pixel is painted.
    QCOMPARE(edit1->selectedText(), text);
    QCOMPARE(highlightPixels(painted(edit1), colours), 0);
    if (screenReadable()) {
        QVERIFY(!other.frameGeometry().intersects(
            QRect(edit1->mapToGlobal(QPoint(0, 0)), edit1->size())));
        QTRY_COMPARE(highlightPixels(onScreen(edit1), colours), 0);
    }

    // Back in the window, the selection shows again, in the box with the
    // focus. The other window goes away: a Wayland client cannot activate
    // itself, and the window system gives the activation back.
    other.close();
    QTRY_COMPARE(QApplication::activeWindow(), form_.get());
    QTRY_COMPARE(QApplication::focusWidget(), edit1);
    QCOMPARE(edit1->selectedText(), text);
    QVERIFY(highlightPixels(painted(edit1), colours) > 0);
    if (screenReadable())
        QTRY_VERIFY(highlightPixels(onScreen(edit1), colours) > 0);
    // Edit2 still doesn't show its selection: coming back to the window brings the highlight back
    // in the box with the focus alone.
    QCOMPARE(highlightPixels(painted(edit2), colours), 0);
}

void FormTest::clickIntoEditSelectsNothing()
{
    auto* edit2 = control<QLineEdit>("Edit2");
    // The focus arrives by mouse here, and unlike Tab that must not select the text.
    QTest::mouseClick(edit2, Qt::LeftButton, {}, QPoint(60, edit2->height() / 2));
    QTRY_COMPARE(QApplication::focusWidget(), edit2);
    QVERIFY(!edit2->hasSelectedText());
    // Moving the focus to another control drops Edit1's selection, whereas making another window
    // active keeps it.
    QVERIFY(!control<QLineEdit>("Edit1")->hasSelectedText());
}

void FormTest::doubleClickCalculatesTwice()
{
    auto* calc = control<QPushButton>("BtnCalc");
    QSignalSpy clicks(calc, &QAbstractButton::clicked);
    const QPoint centre = calc->mapTo(form_.get(), calc->rect().center());
    // Sent to the native window, so the point is first mapped from the button to the form. The
    // double click consists of two presses and two releases, and the button must count both as
    // clicks.
    QTest::mouseDClick(form_->windowHandle(), Qt::LeftButton, {}, centre);
    QTRY_COMPARE(clicks.count(), 2);
    QCOMPARE(control<QLabel>("Label4")->text(), QStringLiteral("F(X) = 0.00"));
}

void FormTest::calculation_data()
{
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("n");
    QTest::addColumn<char>("separator");
    QTest::addColumn<QString>("series");
    QTest::addColumn<QString>("result");

    // clang-format off
    QTest::newRow("2.5 to 3") << "2.5" << "3" << '.' << "2.50^1 + 2.50^2 + 2.50^3" << "F(X) = 24.38";
    // The terms add up to -0.5 + 0.25 - 0.125 = -0.375, exactly halfway between two results of two
    // decimals, and -0.38 is expected. The row above has such a tie as well: 2.5 + 6.25 + 15.625 =
    // 24.375.
    QTest::newRow("negative tie") << "-0.5" << "3" << '.' << "-0.50^1 + -0.50^2 + -0.50^3" << "F(X) = -0.38";
    // The separator applies to reading X as well as to writing the series and the result.
    QTest::newRow("comma separator") << "2,5" << "3" << ',' << "2,50^1 + 2,50^2 + 2,50^3" << "F(X) = 24,38";
    // Blanks on both sides of X are ignored in the calculation but stay in the box. A single term
    // is written without a plus sign.
    QTest::newRow("one term, blanks around X") << "  3 " << "1" << '.' << "3.00^1" << "F(X) = 3.00";
    // 1E18 is too small beside 1E36 to change a double, so the sum reads as plain 1E36.
    QTest::newRow("exponent form") << "1E18" << "2" << '.' << "1E18^1 + 1E18^2" << "F(X) = 1E36";
    // clang-format on
}

void FormTest::calculation()
{
    QFETCH(QString, x);
    QFETCH(QString, n);
    QFETCH(char, separator);
    QFETCH(QString, series);
    QFETCH(QString, result);

    // Set before the click, since both the input and the output depend on it.
    form_->setDecimalSeparator(separator);
    auto* edit1 = control<QLineEdit>("Edit1");
    auto* edit2 = control<QLineEdit>("Edit2");
    auto* label4 = control<QLabel>("Label4");
    QTRY_COMPARE(QApplication::focusWidget(), edit1);
    // Typing replaces the selected 0, and after the Tab the selected 1 in Edit2, so the boxes end
    // up with exactly x and n.
    QTest::keyClicks(edit1, x);
    QTest::keyClick(edit1, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), edit2);
    QTest::keyClicks(edit2, n);
    QTest::keyClick(edit2, Qt::Key_A, Qt::AltModifier);

    QCOMPARE(label3Text(form_.get()), series);
    QCOMPARE(label4->text(), result);
    // The label keeps its top left corner and takes the size of the new text.
    QCOMPARE(label4->pos(), QPoint(264, 48));
    QCOMPARE(label4->size(), label4->sizeHint());
    QVERIFY(label4->width() >= label4->fontMetrics().horizontalAdvance(result));
    QCOMPARE(edit1->text(), x);
    QCOMPARE(edit2->text(), n);
    // Alt+A calculates without taking the focus from the box being typed in.
    QCOMPARE(QApplication::focusWidget(), edit2);
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(!reportedFailure);
}

void FormTest::warnings_data()
{
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("n");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("offending");

    // clang-format off
    QTest::newRow("both wrong: X first") << "abc" << "0" << "Error" << "Introduzca un Nro Real" << "Edit1";
    // The largest double is about 1.8E308, so 1E309 has the form of a number and is still refused.
    QTest::newRow("X beyond double") << "1E309" << "3" << "Error" << "Introduzca un Nro Real" << "Edit1";
    QTest::newRow("X empty") << "" << "3" << "Error" << "Introduzca un Nro Real" << "Edit1";
    // Kept whole: the edit boxes set no length limit of their own.
    QTest::newRow("X of 40000 digits") << QLatin1Char('1') + QString(39999, QLatin1Char('0')) << "3" << "Error" << "Introduzca un Nro Real" << "Edit1";
    // n is read more strictly than X: a blank behind it is an error here, while "  3 " is accepted
    // as X.
    QTest::newRow("n with blank behind") << "1" << "12 " << "Error" << "Introduzca un Nro Entero" << "Edit2";
    // One more than 2147483647, the largest signed 32-bit number.
    QTest::newRow("n beyond 32 bits") << "1" << "2147483648" << "Error" << "Introduzca un Nro Entero" << "Edit2";
    // Zero is a whole number and passes the first check of n, so it gets the other warning, with
    // its own caption.
    QTest::newRow("n zero") << "1" << "0" << "Error..." << "introduzca un nro Natural" << "Edit2";
    // The dollar sign introduces hexadecimal. These 32 one bits read as -1, so this gets the
    // warning for numbers below 1 and not the one for malformed input.
    QTest::newRow("n negative hex") << "1" << "$FFFFFFFF" << "Error..." << "introduzca un nro Natural" << "Edit2";
    // clang-format on
}

void FormTest::warnings()
{
    QFETCH(QString, x);
    QFETCH(QString, n);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFETCH(QString, offending);

    // A successful calculation first: the labels then hold something other than "...", and the
    // test can tell that a refused input leaves them as they were.
    calculate(QStringLiteral("2.5"), QStringLiteral("3"));
    const QString seriesBefore = label3Text(form_.get());
    QCOMPARE(control<QLabel>("Label4")->text(), QStringLiteral("F(X) = 24.38"));

    control<QLineEdit>("Edit1")->setText(x);
    control<QLineEdit>("Edit2")->setText(n);
    ModalBoxCloser closer;
    auto* calc = control<QPushButton>("BtnCalc");
    // A mouse click and not click(), so the press goes through the button's own event handling
    // before the focus is expected in the offending box.
    QTest::mouseClick(calc, Qt::LeftButton);

    const SeenBox& box = closer.box();
    QVERIFY(box.seen);
    QCOMPARE(box.caption, caption);
    QCOMPARE(box.text, text);
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(box.buttonCount, 1);
    QVERIFY(box.modal);
    QCOMPARE(box.owner, form_.get());
    // The warning must not appear under a busy cursor, which would look as if the program were
    // still at work.
    QVERIFY(!box.busyCursor);

    auto* edit = form_->findChild<QLineEdit*>(offending);
    // After the warning the focus is in the box at fault, all of its text selected. When both
    // inputs are wrong, that is Edit1, because X is checked first.
    QTRY_COMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(edit->selectedText(), edit->text());
    QCOMPARE(label3Text(form_.get()), seriesBefore);
    QCOMPARE(control<QLabel>("Label4")->text(), QStringLiteral("F(X) = 24.38"));
    QCOMPARE(control<QLineEdit>("Edit1")->text(), x);
    QCOMPARE(control<QLineEdit>("Edit2")->text(), n);
    // Wrong input is the warnings' business and must not reach the failure reporter as well.
    QVERIFY(!reportedFailure);

    // The next keystroke replaces the offending text.
    QTest::keyClick(edit, Qt::Key_7);
    QCOMPARE(edit->text(), QStringLiteral("7"));
}

void FormTest::failureLeavesLabelsAndWindowUsable()
{
    // The sum of the powers of -2 up to 1025 is (-2^1026 - 2) / 3, about -2.4E308, which no double
    // can hold.
    calculate(QStringLiteral("-2"), QStringLiteral("1025"));
    QVERIFY(reportedFailure);
    // The type inside an exception_ptr can be seen only by throwing it again.
    try {
        std::rethrow_exception(reportedFailure);
    } catch (const serie::Failure& failure) {
        QCOMPARE(failure.kind(), serie::FailureKind::FloatingPointOverflow);
    } catch (...) {
        QFAIL("not a serie::Failure");
    }
    // The busy cursor must be gone by the time the failure is reported, not just after the click.
    QVERIFY(!cursorBusyWhenReported);
    QVERIFY(QApplication::overrideCursor() == nullptr);
    // Both labels still have their first text: a calculation that fails leaves no half of its
    // output behind.
    QCOMPARE(label3Text(form_.get()), QStringLiteral("..."));
    QCOMPARE(control<QLabel>("Label4")->text(), QStringLiteral("..."));

    // Cleared by hand because init() runs once per row and this is the second calculation in the
    // same window.
    reportedFailure = nullptr;
    // One term fewer gives (2^1025 - 2) / 3, about 1.198E308, which fits in a double. The last
    // term, 2^1024, doesn't fit by itself, so the test holds the calculation to judging the sum
    // and not the single terms.
    calculate(QStringLiteral("-2"), QStringLiteral("1024"));
    QVERIFY(!reportedFailure);
    QCOMPARE(control<QLabel>("Label4")->text(), QStringLiteral("F(X) = 1.19846208990821E308"));
}

void FormTest::closing_data()
{
    QTest::addColumn<QString>("how");
    // clang-format off
    QTest::newRow("Salir clicked") << "click";
    QTest::newRow("Esc") << "esc";
    QTest::newRow("close box") << "close box";
    // clang-format on
}

void FormTest::closing()
{
    QFETCH(QString, how);
    if (how == QLatin1String("click"))
        QTest::mouseClick(control<QPushButton>("BtnCancel"), Qt::LeftButton);
    else if (how == QLatin1String("esc"))
        QTest::keyClick(control<QLineEdit>("Edit1"), Qt::Key_Escape);
    else
        form_->windowHandle()->close();
    // The window may be hidden only after some events have been handled, so this is polled for all
    // three ways of closing.
    QTRY_VERIFY(!form_->isVisible());
    QVERIFY(!reportedFailure);
}

void FormTest::resizingMovesNothing()
{
    QMap<QString, QRect> before;
    // Only the controls that sit directly on the form; widgets that a control keeps inside itself
    // are left out.
    const auto controls = form_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (const QWidget* widget : controls)
        before.insert(widget->objectName(), widget->geometry());
    // The eight controls listed in layout_data(). Two with the same name would share one entry and
    // make the map too small.
    QCOMPARE(before.size(), 8);

    // The first size cuts the layout off, as the buttons begin at y = 208 and the window is 120
    // high. The second is larger than the layout in both directions.
    for (const QSize size : { QSize(200, 120), QSize(1000, 700) }) {
        form_->resize(size);
        QTRY_COMPARE(form_->size(), size);
        for (const QWidget* widget : controls)
            QCOMPARE(widget->geometry(), before.value(widget->objectName()));
    }
    // Maximizing is a change of state that the window system grants, so it is tested apart from
    // the plain resizes and waited for.
    form_->showMaximized();
    QTRY_VERIFY(form_->isMaximized());
    for (const QWidget* widget : controls)
        QCOMPARE(widget->geometry(), before.value(widget->objectName()));
    // Checks the scroll bars that exist, if there are any: having none on the form passes too.
    for (const QScrollBar* bar : form_->findChildren<QScrollBar*>())
        QVERIFY(!bar->isVisible());
}

QTEST_MAIN(FormTest)
#include "form_test.moc"
