// What a user can paste into the calculator window: texts of megabytes,
// control characters, bytes that are no UTF-8, a separator or a sign alone.
// Each is taken whole up to its first line break, answered with its warning
// or its result, and leaves the window usable. The times of the large cases
// are printed, never checked.
#include "calculator_driver.h"
#include "window_test_support.h"

#include "core/locale_rule.h"
#include "window/Unit1.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

namespace {

// A qsizetype, so that 10 * kMiB is one too: a test row's values must have exactly the type of
// their column.
constexpr qsizetype kMiB = qsizetype { 1024 } * 1024;

// Compared whole, letter case included. pasted() also tells by kNatural which caption to expect.
const QString kReal = QStringLiteral("Introduzca un Nro Real");
const QString kInteger = QStringLiteral("Introduzca un Nro Entero");
const QString kNatural = QStringLiteral("introduzca un nro Natural");

// head, then `fill` repeated to `size` bytes, then tail.
QByteArray bytesOf(
    const QByteArray& head, const QByteArray& fill, qsizetype size, const QByteArray& tail)
{
    // With a fill of 8 bytes and a size of 20, two whole copies give 16 bytes and the first 4
    // bytes of a third complete it.
    QByteArray middle;
    // An empty fill would never make middle grow, and the loop below would not end.
    if (!fill.isEmpty()) {
        middle.reserve(size);
        while (middle.size() + fill.size() <= size)
            middle.append(fill);
        middle.append(fill.left(size - middle.size()));
    }
    return head + middle + tail;
}

// The clipboard holds the bytes as plain text, whether or not they are UTF-8,
// as another program may put them there.
void putOnClipboard(const QByteArray& bytes)
{
    // Not deleted here: the clipboard takes ownership of the object.
    auto* data = new QMimeData;
    // Set as raw bytes, because QMimeData::setText takes a QString, which cannot carry invalid
    // UTF-8.
    data->setData(QStringLiteral("text/plain"), bytes);
    QGuiApplication::clipboard()->setMimeData(data);
}

// A one-line box keeps what comes before the first line break.
QString firstLine(const QString& text)
{
    // CR ends the line as well as LF: "3\r\n" gives "3", "\n3" gives an empty text, and a text
    // without a break comes back whole.
    qsizetype end = 0;
    while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
        ++end;
    return text.left(end);
}

QString withSeparator(const char* text, char separator)
{
    // Replaces every point, so it suits inputs and expected labels alike: "F(X) = 3.00" becomes
    // "F(X) = 3,00" for a comma and stays as it is for a point.
    return QString::fromLatin1(text).replace(u'.', QLatin1Char(separator));
}

} // namespace

// All rows share one window and one driver, so each row has to set up what it relies on and leave
// the window fit for the next.
class HostileInputTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The rest of the test reaches the window through Form1 alone, so the object just built
        // must be the one it points to.
        QVERIFY(new TForm1 == Form1);
        QVERIFY(showActive(Form1));
        // Made after the window, whose child widgets the driver's constructor looks up.
        driver_ = std::make_unique<CalculatorDriver>(Form1);
    }

    void cleanupTestCase()
    {
        // Before the window goes, as the driver keeps plain pointers to it and its children.
        driver_.reset();
        delete Form1;
    }

    void pasted_data();
    void pasted();

private:
    std::unique_ptr<CalculatorDriver> driver_;
};

// A row pastes into one box (the other holds "3" for n, or "2" for X) the
// bytes head + fill repeated to size + tail. Expected: a warning's text, or
// the two labels.
void HostileInputTest::pasted_data()
{
    // Each row below must stream its values in this order and in these types, and pasted() fetches
    // them by these names.
    QTest::addColumn<bool>("intoX");
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("fill");
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<char>("separator");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("label3");
    QTest::addColumn<QString>("label4");

    // The series for n = 3. The rows for n expect x2, because X then holds "2".
    const QString x05 = QStringLiteral("0.50^1 + 0.50^2 + 0.50^3");
    const QString x2 = QStringLiteral("2.00^1 + 2.00^2 + 2.00^3");
    const QString x5 = QStringLiteral("5.00^1 + 5.00^2 + 5.00^3");
    const QString x0 = QStringLiteral("0.00^1 + 0.00^2 + 0.00^3");
    // An empty warning marks a row that expects a result. In the rows with a warning the two label
    // columns are not read.
    const QString none;
    const QByteArray no;

    // clang-format off
    // Megabytes in X; the zeros in front prove that the whole text was read.
    QTest::newRow("X: 1 MB of ones") << true << no << QByteArray("1") << kMiB << no << '.' << kReal << none << none;
    QTest::newRow("X: 10 MB of ones") << true << no << QByteArray("1") << 10 * kMiB << no << '.' << kReal << none << none;
    // 0.5 + 0.25 + 0.125 = 0.875, shown as 0.88. Had the reading stopped among the zeros, X would
    // be 0.
    QTest::newRow("X: 10 MB of zeros, then .5") << true << no << QByteArray("0") << 10 * kMiB << QByteArray(".5") << '.' << none << x05 << "F(X) = 0.88";
    // 5 + 25 + 125 = 155. X allows a blank after the number; n does not, as its own row with a
    // blank shows.
    QTest::newRow("X: 10 MB of zeros, then 5 and a blank") << true << no << QByteArray("0") << 10 * kMiB << QByteArray("5 ") << '.' << none << x5 << "F(X) = 155.00";
    QTest::newRow("X: 10 MB of blanks, then 2") << true << no << QByteArray(" ") << 10 * kMiB << QByteArray("2") << '.' << none << x2 << "F(X) = 14.00";
    QTest::newRow("X: 10 MB of garbage") << true << no << QByteArray("#a~-E.$,") << 10 * kMiB << no << '.' << kReal << none << none;
    // Some 20 MB on the clipboard, of which the box keeps only what precedes the first line break,
    // so the answer is that of the row with .5 above.
    QTest::newRow("X: 10 MB of zeros, then .5 and 10 MB of lines") << true << no << QByteArray("0") << 10 * kMiB << QByteArray(".5\n") + QByteArray(10 * kMiB, '\n') << '.' << none << x05 << "F(X) = 0.88";
    // Only the very last character spoils the number, so the refusal proves that the text was read
    // to its end.
    QTest::newRow("X: 10 MB of zeros, then a letter") << true << QByteArray("1.") << QByteArray("0") << 10 * kMiB << QByteArray("x") << '.' << kReal << none << none;

    // Megabytes in n.
    QTest::newRow("n: 1 MB of ones") << false << no << QByteArray("1") << kMiB << no << '.' << kInteger << none << none;
    QTest::newRow("n: 10 MB of ones") << false << no << QByteArray("1") << 10 * kMiB << no << '.' << kInteger << none << none;
    QTest::newRow("n: 10 MB of zeros, then 3") << false << no << QByteArray("0") << 10 * kMiB << QByteArray("3") << '.' << none << x2 << "F(X) = 14.00";
    // Blanks are taken before n but not after it; compare the next row.
    QTest::newRow("n: 10 MB of zeros, then 3 and a blank") << false << no << QByteArray("0") << 10 * kMiB << QByteArray("3 ") << '.' << kInteger << none << none;
    QTest::newRow("n: 10 MB of blanks, then 3") << false << no << QByteArray(" ") << 10 * kMiB << QByteArray("3") << '.' << none << x2 << "F(X) = 14.00";
    // Read as the integer 0, so it passes the check for an integer and is refused only by the one
    // for a natural number.
    QTest::newRow("n: minus, then 10 MB of zeros") << false << QByteArray("-") << QByteArray("0") << 10 * kMiB << no << '.' << kNatural << none << none;
    QTest::newRow("n: 10 MB of garbage") << false << no << QByteArray("#a~-E.$,") << 10 * kMiB << no << '.' << kInteger << none << none;

    // Control characters are no blanks.
    QTest::newRow("X: tab after") << true << QByteArray("2\t") << no << qsizetype(0) << no << '.' << kReal << none << none;
    QTest::newRow("X: tab before") << true << QByteArray("\t2") << no << qsizetype(0) << no << '.' << kReal << none << none;
    // The length is given because a QByteArray made from a plain C string would end at the NUL.
    QTest::newRow("X: NUL after") << true << QByteArray("2\0", 2) << no << qsizetype(0) << no << '.' << kReal << none << none;
    // Two literals, since "\02" in one would be a single octal escape, not a NUL and the digit 2.
    QTest::newRow("X: NUL before") << true << QByteArray("\0" "2", 2) << no << qsizetype(0) << no << '.' << kReal << none << none;
    QTest::newRow("X: newline after") << true << QByteArray("2\n") << no << qsizetype(0) << no << '.' << none << x2 << "F(X) = 14.00";
    QTest::newRow("X: DEL after") << true << QByteArray("2\x7f") << no << qsizetype(0) << no << '.' << kReal << none << none;
    // Split because a hexadecimal escape takes in every hex digit that follows, here the 2.
    QTest::newRow("X: escape before") << true << QByteArray("\x1b" "2") << no << qsizetype(0) << no << '.' << kReal << none << none;
    QTest::newRow("n: tab before") << false << QByteArray("\t3") << no << qsizetype(0) << no << '.' << kInteger << none << none;
    QTest::newRow("n: NUL inside") << false << QByteArray("1\0" "2", 3) << no << qsizetype(0) << no << '.' << kInteger << none << none;
    QTest::newRow("n: CR LF after") << false << QByteArray("3\r\n") << no << qsizetype(0) << no << '.' << none << x2 << "F(X) = 14.00";
    // Nothing precedes the break, so the box ends up empty, and an empty n is no integer.
    QTest::newRow("n: a line break first") << false << QByteArray("\n3") << no << qsizetype(0) << no << '.' << kInteger << none << none;
    QTest::newRow("n: DEL after") << false << QByteArray("3\x7f") << no << qsizetype(0) << no << '.' << kInteger << none << none;
    QTest::newRow("n: escape before") << false << QByteArray("\x1b" "3") << no << qsizetype(0) << no << '.' << kInteger << none << none;

    // Bytes that are no UTF-8; none of them may turn into a digit or a point.
    QTest::newRow("X: lone continuation byte") << true << QByteArray("2\x80") << no << qsizetype(0) << no << '.' << kReal << none << none;
    // C0 AE is the point (2E) spelt in two bytes, which UTF-8 forbids. A decoder that let it pass
    // would read 1.5 and calculate instead of warning.
    QTest::newRow("X: overlong point") << true << QByteArray("1\xc0\xae" "5") << no << qsizetype(0) << no << '.' << kReal << none << none;
    // E2 announces three bytes and only two are there.
    QTest::newRow("X: cut-off sequence") << true << QByteArray("2\xe2\x82") << no << qsizetype(0) << no << '.' << kReal << none << none;
    QTest::newRow("X: encoded surrogate") << true << QByteArray("\xed\xa0\x80" "2") << no << qsizetype(0) << no << '.' << kReal << none << none;
    QTest::newRow("X: byte FF") << true << QByteArray("\xff") << no << qsizetype(0) << no << '.' << kReal << none << none;
    // The digit 3 (33) in the same forbidden two-byte form.
    QTest::newRow("n: overlong digit") << false << QByteArray("\xc0\xb3") << no << qsizetype(0) << no << '.' << kInteger << none << none;
    QTest::newRow("n: byte FE after") << false << QByteArray("3\xfe") << no << qsizetype(0) << no << '.' << kInteger << none << none;
    QTest::newRow("n: Latin-1 minus sign") << false << QByteArray("\xad" "3") << no << qsizetype(0) << no << '.' << kInteger << none << none;

    // A separator or a sign alone.
    QTest::newRow("X: the point alone") << true << QByteArray(".") << no << qsizetype(0) << no << '.' << none << x0 << "F(X) = 0.00";
    QTest::newRow("X: minus and the point") << true << QByteArray("-.") << no << qsizetype(0) << no << '.' << none << x0 << "F(X) = 0.00";
    QTest::newRow("X: the comma alone, separator point") << true << QByteArray(",") << no << qsizetype(0) << no << '.' << kReal << none << none;
    // The separator in force decides: the same comma is refused in the row above and is zero here,
    // and the labels are written with it too.
    QTest::newRow("X: the comma alone, separator comma") << true << QByteArray(",") << no << qsizetype(0) << no << ',' << none << "0,00^1 + 0,00^2 + 0,00^3" << "F(X) = 0,00";
    QTest::newRow("X: the point alone, separator comma") << true << QByteArray(".") << no << qsizetype(0) << no << ',' << kReal << none << none;
    QTest::newRow("X: minus alone") << true << QByteArray("-") << no << qsizetype(0) << no << '.' << kReal << none << none;
    QTest::newRow("X: dollar alone") << true << QByteArray("$") << no << qsizetype(0) << no << '.' << kReal << none << none;
    QTest::newRow("n: minus alone") << false << QByteArray("-") << no << qsizetype(0) << no << '.' << kInteger << none << none;
    QTest::newRow("n: dollar alone") << false << QByteArray("$") << no << qsizetype(0) << no << '.' << kInteger << none << none;
    QTest::newRow("n: the point alone") << false << QByteArray(".") << no << qsizetype(0) << no << '.' << kInteger << none << none;
    // clang-format on
}

// Each row goes through four stages: a known result is put in the labels, the bytes are pasted,
// the click's answer is compared with the row, and a last calculation shows that the window still
// works.
void HostileInputTest::pasted()
{
    QFETCH(bool, intoX);
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, fill);
    QFETCH(qsizetype, size);
    QFETCH(QByteArray, tail);
    QFETCH(char, separator);
    QFETCH(QString, warning);
    QFETCH(QString, label3);
    QFETCH(QString, label4);

    // Set in every row, because the window is shared and a failed check leaves the function before
    // the reset at its end.
    Form1->setDecimalSeparator(separator);
    // Labels that a warning must leave alone.
    QVERIFY(driver_->calculate(QStringLiteral("3"), QStringLiteral("1")).isEmpty());
    // The labels for X = 3, n = 1. No row expects these texts as its result, so a stale label
    // cannot pass for a new one.
    const QString shown3 = withSeparator("3.00^1", separator);
    const QString shown4 = withSeparator("F(X) = 3.00", separator);
    QCOMPARE(driver_->label3(), shown3);

    QLineEdit* target = intoX ? driver_->edit1() : driver_->edit2();
    QLineEdit* other = intoX ? driver_->edit2() : driver_->edit1();
    // Completes the pair with a valid value, so that the answer depends on the pasted text alone.
    other->setText(intoX ? QStringLiteral("3") : QStringLiteral("2"));
    const QByteArray bytes = bytesOf(head, fill, size, tail);
    putOnClipboard(bytes);

    QElapsedTimer clock;
    clock.start();
    target->setFocus();
    // The paste replaces the selection. Without it the bytes would be added to the text left by
    // the calculation above.
    target->selectAll();
    target->paste();
    const qint64 pasteMs = clock.restart();
    // Taken up to the first line break: no byte dropped before it, invalid
    // bytes replaced.
    const QString expectedText = firstLine(QString::fromUtf8(bytes));
    // Reports the two lengths only, since the texts themselves can run to 10 MB.
    QVERIFY2(target->text() == expectedText,
        qPrintable(QStringLiteral("the box holds %1 characters of %2")
                       .arg(target->text().size())
                       .arg(expectedText.size())));

    const QList<SeenBox> boxes = driver_->click();
    const qint64 calculateMs = clock.restart();
    // Paints at once, where update() would only schedule it, so the time taken covers the
    // painting.
    target->repaint();
    const qint64 repaintMs = clock.elapsed();
    // Counts the bytes on the clipboard, including those after a line break that the box dropped.
    if (bytes.size() >= kMiB) {
        qInfo("%lld bytes: paste %lld ms, calculate %lld ms, repaint %lld ms",
            static_cast<long long>(bytes.size()), static_cast<long long>(pasteMs),
            static_cast<long long>(calculateMs), static_cast<long long>(repaintMs));
    }

    if (warning.isEmpty()) {
        QCOMPARE(boxes.size(), 0);
        QVERIFY2(driver_->label3() == label3, qPrintable(driver_->label3().left(200)));
        QCOMPARE(driver_->label4(), label4);
    } else {
        // Must come before the lines below: a failed comparison returns, so boxes[0] is not read
        // from an empty list.
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, warning);
        QCOMPARE(boxes[0].caption,
            warning == kNatural ? QStringLiteral("Error...") : QStringLiteral("Error"));
        QCOMPARE(boxes[0].icon, QMessageBox::Warning);
        QCOMPARE(boxes[0].buttonCount, 1);
        // Still the labels of the calculation before the paste: a refused input shows nothing new.
        QCOMPARE(driver_->label3(), shown3);
        QCOMPARE(driver_->label4(), shown4);
        // The offending box, all of its text selected for the next keystroke.
        QTRY_COMPARE(QApplication::focusWidget(), target);
        // An empty box has no selection, and selectionStart() is then -1 rather than 0.
        if (!target->text().isEmpty()) {
            QCOMPARE(target->selectionStart(), 0);
            QCOMPARE(target->selectionLength(), target->text().size());
        }
    }

    // Usable afterwards: the next calculation is right.
    QVERIFY(driver_->calculate(withSeparator("2.5", separator), QStringLiteral("3")).isEmpty());
    // 2.5 + 6.25 + 15.625 = 24.375, shown as 24.38. The input carries the row's separator too, so
    // that is still in force after the paste.
    QCOMPARE(driver_->label3(), withSeparator("2.50^1 + 2.50^2 + 2.50^3", separator));
    QCOMPARE(driver_->label4(), withSeparator("F(X) = 24.38", separator));
    Form1->setDecimalSeparator('.');
}

int main(int argc, char* argv[])
{
    // Built before any application object exists, so its construction must not touch widgets; the
    // window is made in initTestCase(), which runs inside runInFrame().
    HostileInputTest test;
    return runInFrame(&test, argc, argv);
}

#include "hostile_input_test.moc"
