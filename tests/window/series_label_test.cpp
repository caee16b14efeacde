// Label3's label: where lines break, what is cut off, and that a series of
// 100 MB paints from its first lines without a copy of the text.
#include "window_test_support.h"

#include "window/series_label.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QTest>

#include "core/series.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

using serie::window::SeriesLabel;

namespace {

// The size is in pixels, so text widths don't follow the screen's DPI. The style hint lets Qt pick
// a sans-serif face where the named family isn't installed.
QFont windowFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// Measures text as one line, so a line feed doesn't start a second one. Tests use it both to size
// the label and to check what fits.
qreal advance(const QFont& font, const QString& text)
{
    return QFontMetricsF(font).size(Qt::TextSingleLine | Qt::TextExpandTabs, text).width();
}

// Fills the block with copies of the pattern and cuts the last one to fit: 100 << 20 bytes of a
// 15-byte pattern end with its first 10 bytes. The pattern must not be empty, or the loop would
// never advance.
std::shared_ptr<serie::SeriesText> blockOf(const std::string& pattern, std::size_t size)
{
    auto block = std::make_shared<serie::SeriesText>(size);
    for (std::size_t at = 0; at < size; at += pattern.size())
        std::memcpy(block->data() + at, pattern.data(), std::min(pattern.size(), size - at));
    return block;
}

// The second number in statm is the resident size in pages, hence the multiplication by the page
// size. Linux only.
std::size_t residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    std::size_t resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Pixels that differ from the background, in rows [top, bottom).
int inkIn(const QImage& image, int top, int bottom)
{
    // The bottom right pixel serves as the background, so callers need an image with no text in
    // that corner.
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    int ink = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += image.pixel(x, y) != background;
    return ink;
}

} // namespace

// Each test, and each data row, gets a new window and label from init(), so no text or shared
// series carries over from one to the next.
class SeriesLabelTest : public QObject {
    Q_OBJECT

private slots:
    // The accessibility bridge is on once it has found the accessibility bus.
    void initTestCase() { QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000); }
    void init();
    void cleanup();

    void lineBreaking_data();
    void lineBreaking();
    void longSeriesShowsFirstLinesOnly();
    void hundredMegabyteSeries_data();
    void hundredMegabyteSeries();
    void sharesTheSeries();
    void screenReaderGetsWhatTheBoxShows_data();
    void screenReaderGetsWhatTheBoxShows();
    void failingScreenReaderNoticeKeepsTheText();

private:
    void showLabel(int width, int height);

    std::unique_ptr<QWidget> window_;
    // Owned by window_ as its child widget; valid only between init() and cleanup().
    SeriesLabel* label_ = nullptr;
};

void SeriesLabelTest::init()
{
    window_ = std::make_unique<QWidget>();
    window_->setFont(windowFont());
    label_ = new SeriesLabel(window_.get());
}

void SeriesLabelTest::cleanup() { window_.reset(); }

void SeriesLabelTest::showLabel(int width, int height)
{
    label_->setGeometry(0, 0, width, height);
    // The window is larger than the label, so its edge clips nothing and the label alone decides
    // what is cut.
    window_->resize(width + 20, height + 20);
    QVERIFY(showActive(window_.get()));
}

// `fitTo` is the text whose width the label gets, rounded up to a pixel.
void SeriesLabelTest::lineBreaking_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fitTo");
    QTest::addColumn<QStringList>("lines");

    // clang-format off
    QTest::newRow("all on one line") << "2.50^1 + 2.50^2 + 2.50^3" << "2.50^1 + 2.50^2 + 2.50^3" << QStringList { "2.50^1 + 2.50^2 + 2.50^3" };
    // The blank at the break belongs to neither line: the first ends in "+", the second starts
    // with "2".
    QTest::newRow("break at the last blank that fits") << "2.50^1 + 2.50^2 + 2.50^3" << "2.50^1 + 2.50^2 +" << QStringList { "2.50^1 + 2.50^2 +", "2.50^3" };
    // The width ends inside the second term. A break at its minus sign would leave "-" on the
    // first line; the whole term must move down instead.
    QTest::newRow("minus sign is no break") << "-0.50^1 + -0.50^2" << "-0.50^1 + -0." << QStringList { "-0.50^1 +", "-0.50^2" };
    // "ab-cd" is wider than the box, yet must stay whole and overflow rather than split after the
    // hyphen.
    QTest::newRow("hyphen is no break") << "ab-cd ef" << "ab-c" << QStringList { "ab-cd", "ef" };
    QTest::newRow("word wider than the box keeps its line") << "x wwwwwwwwwwwwwwww y" << "x www" << QStringList { "x", "wwwwwwwwwwwwwwww", "y" };
    // All four blanks vanish at the break; none starts the second line.
    QTest::newRow("run of blanks at a break") << "aaa    bbb" << "aaa b" << QStringList { "aaa", "bbb" };
    QTest::newRow("leading blanks kept") << "  aaa" << "  aaa" << QStringList { "  aaa" };
    // The box is wide enough for "ab cd", so only the line feed can cause the break.
    QTest::newRow("line feed") << "ab\ncd" << "ab cd" << QStringList { "ab", "cd" };
    QTest::newRow("empty") << "" << "x" << QStringList {};
    // clang-format on
}

void SeriesLabelTest::lineBreaking()
{
    QFETCH(QString, text);
    QFETCH(QString, fitTo);
    QFETCH(QStringList, lines);

    label_->setText(text);
    // Widget widths are whole pixels; rounding down could make the label narrower than the text
    // meant to fit. The height of 200 leaves room for the three lines a row expects at most.
    showLabel(static_cast<int>(std::ceil(advance(label_->font(), fitTo))), 200);
    QCOMPARE(label_->visibleLines(), lines);
}

void SeriesLabelTest::longSeriesShowsFirstLinesOnly()
{
    showLabel(529, 40);
    const serie::SeriesResult result = serie::evaluateSeries(1.0, 100000, '.');
    label_->setSeries(result.series);

    const QStringList lines = label_->visibleLines();
    const qreal lineHeight = QFontMetricsF(label_->font()).height();
    // A line only partly inside the box counts too: with a line height of 13, 40 / 13 = 3.08 gives
    // 4 lines.
    QCOMPARE(lines.size(), static_cast<int>(std::ceil(40 / lineHeight)));
    const QString prefix = QString::fromLatin1(result.series->data(), 4000);
    qsizetype start = 0;
    for (const QString& line : lines) {
        QVERIFY2(prefix.mid(start).startsWith(line), qPrintable(line));
        QVERIFY2(advance(label_->font(), line) <= 529, qPrintable(line));
        // U+2026 is the ellipsis: lines cut off below must leave no mark in the visible ones.
        QVERIFY(!line.contains(QChar(0x2026)));
        // Full: with the next word it would not have fitted.
        const qsizetype next = start + line.size();
        // Each line must stop right before a blank. That blank is skipped when start moves to next
        // + 1, so the following line is matched from its first character.
        QCOMPARE(prefix[next], QLatin1Char(' '));
        const qsizetype nextWordEnd = prefix.indexOf(QLatin1Char(' '), next + 1);
        QVERIFY(advance(label_->font(), prefix.mid(start, nextWordEnd - start)) > 529);
        start = next + 1;
    }

    const QImage image = label_->grab().toImage();
    // The grabbed image is in device pixels, so the label's size is scaled by the pixel ratio
    // before comparing.
    QCOMPARE(image.size(), QSize(529, 40) * image.devicePixelRatio());
    QVERIFY(inkIn(image, 0, static_cast<int>(lineHeight)) > 0);
}

// A series with blanks, and one without any (a single word: one clipped line).
void SeriesLabelTest::hundredMegabyteSeries_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("lineCount");
    // clang-format off
    QTest::newRow("terms") << "1.00^1234567 + " << 3;
    QTest::newRow("no blank at all") << "1234567890" << 1;
    // clang-format on
}

void SeriesLabelTest::hundredMegabyteSeries()
{
    QFETCH(QString, pattern);
    QFETCH(int, lineCount);

    label_->setGeometry(0, 0, 529, 40);
    constexpr std::size_t size = std::size_t { 100 } << 20;
    auto block = blockOf(pattern.toStdString(), size);
    // Taken after the block is filled, so its own 100 MB are already counted and the growth below
    // is only what the label adds.
    const std::size_t before = residentBytes();

    label_->setSeries(block);
    showLabel(529, 40);
    const QImage image = label_->grab().toImage();

    QVERIFY(inkIn(image, 0, 10) > 0);
    QVERIFY(label_->visibleLines().size() >= lineCount);
    // Without blanks the whole text is one word; this checks that the line holds just a clipped
    // start of it, not 104857600 characters.
    QVERIFY(label_->visibleLines().front().size() < 10000);
    // The minimum keeps the unsigned subtraction from wrapping if memory shrank meanwhile: the
    // growth is then about 0, not a huge number.
    const std::size_t grown = residentBytes() - std::min(before, residentBytes());
    // A copy of the text would add at least 100 MB, far over this 16 MB limit.
    QVERIFY2(grown < (std::size_t { 16 } << 20), qPrintable(QString::number(grown)));
}

void SeriesLabelTest::sharesTheSeries()
{
    auto block = blockOf("2.50^1 + ", 90);
    label_->setSeries(block);
    // One owner is the local block, the other the label.
    QCOMPARE(block.use_count(), 2);
    // The same bytes, not a copy of them.
    QCOMPARE(
        static_cast<const void*>(label_->text().data()), static_cast<const void*>(block->data()));
    // Setting a plain text must also let go of the series, so the count falls back to 1.
    label_->setText(QStringLiteral("..."));
    QCOMPARE(block.use_count(), 1);
    QCOMPARE(label_->text(), std::string_view("..."));
}

// The name a screen reader reads: what the box shows, and the full length
// when that is not all; never a copy of the whole text.
void SeriesLabelTest::screenReaderGetsWhatTheBoxShows_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("whole");

    QTest::newRow("one line") << 2.5 << 3 << true;
    QTest::newRow("two lines, all shown") << 0.5 << 20 << true;
    QTest::newRow("cut after the lines shown") << 0.5 << 20000 << false;
    QTest::newRow("10^7 terms, 149 MB") << 1.0 << 10000000 << false;
}

void SeriesLabelTest::screenReaderGetsWhatTheBoxShows()
{
    QFETCH(double, x);
    QFETCH(int, n);
    QFETCH(bool, whole);

    showLabel(529, 40);
    const serie::SeriesResult result = serie::evaluateSeries(x, n, '.');
    QVERIFY(QAccessible::isActive());
    label_->setSeries(result.series);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(label_);
    QVERIFY(accessible != nullptr);
    QCOMPARE(accessible->role(), QAccessible::StaticText);

    // Measured after setSeries, so the growth covers only the request for the name.
    const std::size_t before = residentBytes();
    const QString name = accessible->text(QAccessible::Name);
    const std::size_t grown = residentBytes() - std::min(before, residentBytes());

    // Capped at 4000 characters to avoid copying the large series here. Rows marked whole must
    // stay shorter than that, as their name is compared with this text in full.
    const QString series = QString::fromLatin1(result.series->data(),
        static_cast<qsizetype>(std::min<std::size_t>(result.series->size(), 4000)));
    if (whole) {
        QCOMPARE(name, series);
        return;
    }
    // Joining with a blank restores the one dropped at each line break, so the result can be
    // checked as a prefix of the series.
    const QString shown = label_->visibleLines().join(QLatin1Char(' '));
    const QString length
        = QStringLiteral(" \u2026 (%1 caracteres en total)").arg(result.series->size());
    QCOMPARE(name, shown + length);
    QVERIFY(series.startsWith(shown));
    QVERIFY2(name.size() < 1000, qPrintable(QString::number(name.size())));
    QVERIFY2(grown < (std::size_t { 16 } << 20), qPrintable(QString::number(grown)));
}

// A screen reader that fails while it is told of the new text (memory
// running out while it asks for the name) leaves the new text in place and
// lets no failure out.
void SeriesLabelTest::failingScreenReaderNoticeKeepsTheText()
{
    showLabel(529, 40);
    // Static, because the handler is a plain function pointer and its lambda can't capture a local
    // variable. It is therefore set back to 0 on each run.
    static int notices = 0;
    notices = 0;
    QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
        if (event->type() == QAccessible::NameChanged) {
            ++notices;
            throw std::bad_alloc();
        }
    });
    QVERIFY(QAccessible::isActive());
    const serie::SeriesResult result = serie::evaluateSeries(2.5, 3, '.');
    bool escaped = false;
    try {
        label_->setSeries(result.series);
    } catch (...) {
        escaped = true;
    }
    // Removed before the checks: a failing QVERIFY returns at once and would leave the throwing
    // handler installed for whatever runs next.
    QAccessible::installUpdateHandler(nullptr);
    QVERIFY(!escaped);
    QCOMPARE(notices, 1);
    QCOMPARE(label_->text(), std::string_view("2.50^1 + 2.50^2 + 2.50^3"));
}

// Accessibility on from the start, as when a screen reader runs: Qt tells the
// labels' accessible objects of every change.
int main(int argc, char** argv)
{
    // Must be set before the QApplication is built, since Qt reads it while starting up.
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    QApplication application(argc, argv);
    SeriesLabelTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "series_label_test.moc"
