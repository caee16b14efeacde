// The chart of the partial sums as the user meets it: the menu entry, the
// axes and the line on the picture, saving and copying it, a second
// calculation while it is open, and closing it.
#include "window_test_support.h"

#include "window/Unit1.h"
#include "window/chart/partial_sums_chart.h"
#include "window/copy_menu.h"
#include "window/failure_reporter.h"

#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sys/stat.h>

using serie::window::PartialSumsChart;

namespace {

// Stands in as the failure reporter for the whole run, so a calculation that fails on purpose,
// such as X = 2, n = 1024, is dropped here.
void ignoreFailure(const std::exception_ptr&) noexcept { }

// Pixels of about `colour`: a thin line's are blended by the smoothing.
qsizetype pixelsOf(const QImage& image, const QColor& colour)
{
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    qsizetype count = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            const QColor pixel = pixels.pixel(x, y);
            // The comparison yields 0 or 1, which is added to the count. For colour (250, 120, 0)
            // a pixel (240, 135, 20) differs by 10 + 15 + 20 = 45 and counts; a difference of
            // exactly 60 does not.
            count += std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green())
                    + std::abs(pixel.blue() - colour.blue())
                < 60;
        }
    }
    return count;
}

// Null when the chart has no axis in that direction or its first one is no QCategoryAxis.
// tickLabels dereferences the result unchecked, so the tests call it on a chart that openChart has
// returned as drawn.
QCategoryAxis* axis(PartialSumsChart* chart, Qt::Orientation orientation)
{
    const auto axes = chart->findChild<QChartView*>("ChartView")->chart()->axes(orientation);
    return qobject_cast<QCategoryAxis*>(axes.value(0));
}

QStringList tickLabels(PartialSumsChart* chart, Qt::Orientation orientation)
{
    return axis(chart, orientation)->categoriesLabels();
}

QString description(PartialSumsChart* chart)
{
    return chart->findChild<QChartView*>("ChartView")->accessibleDescription();
}

} // namespace

// QtTest runs init and cleanup around each data row as well as each plain test, so every row
// starts with a new form that holds no earlier result.
class ChartTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup() { form_.reset(); }

    void entryEnabledOnlyAfterASuccess();
    void axesAndLine_data();
    void axesAndLine();
    void separatorAndScreenReader();
    void followsThePalette();
    void saving_data();
    void saving();
    void copying();
    void secondCalculationIsFollowed();
    void closing();

private:
    void calculate(const QString& x, const QString& n);
    QAction* chartEntry();
    PartialSumsChart* openChart(const QString& x, const QString& n);

    std::unique_ptr<TForm1> form_;
};

void ChartTest::initTestCase()
{
    // cleanup destroys the form after each test, and with it perhaps the last window; Qt must not
    // take that as a request to quit.
    QApplication::setQuitOnLastWindowClosed(false);
    serie::window::setFailureReporter(ignoreFailure);
}

void ChartTest::init()
{
    form_ = std::make_unique<TForm1>();
    QVERIFY(showActive(form_.get()));
}

// Goes through the widgets, as typing would, and reports nothing back: a caller learns of success
// from the menu entry or from the chart.
void ChartTest::calculate(const QString& x, const QString& n)
{
    form_->findChild<QLineEdit*>("Edit1")->setText(x);
    form_->findChild<QLineEdit*>("Edit2")->setText(n);
    form_->findChild<QPushButton*>("BtnCalc")->click();
}

// The entry of the menu the result label opens; the menu is closed again.
QAction* ChartTest::chartEntry()
{
    auto* label = form_->findChild<QLabel*>("Label4");
    // Menus of earlier calls go first, so that findChild below can find no stale one. An action
    // owned by such a menu dies with it, which is why the tests fetch the entry anew instead of
    // keeping it across calls.
    for (QMenu* old : label->findChildren<QMenu*>())
        delete old;
    form_->Label4ContextPopup(QPoint(2, 2));
    auto* menu = label->findChild<QMenu*>();
    if (menu == nullptr)
        return nullptr;
    // Hidden and not deleted, because the caller still has to read or trigger the action found in
    // it.
    menu->hide();
    QAction* found = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text() == QString::fromUtf8(serie::window::kChartEntryText))
            found = action;
    }
    return found;
}

// Returns null when the entry is missing or disabled, when no chart appears, or when it is not
// drawn within 20 seconds. Tests check for null before anything else.
PartialSumsChart* ChartTest::openChart(const QString& x, const QString& n)
{
    calculate(x, n);
    QAction* entry = chartEntry();
    if (entry == nullptr || !entry->isEnabled())
        return nullptr;
    entry->trigger();
    PartialSumsChart* chart = form_->chart();
    // A short series may be drawn before trigger() returns; waiting for a signal already sent
    // would use up the whole 20 seconds. The result of wait is ignored, since isDrawn decides
    // below.
    if (chart != nullptr && !chart->isDrawn())
        QSignalSpy(chart, &PartialSumsChart::drawn).wait(20000);
    return chart != nullptr && chart->isDrawn() ? chart : nullptr;
}

void ChartTest::entryEnabledOnlyAfterASuccess()
{
    QAction* entry = chartEntry();
    QVERIFY(entry != nullptr);
    QVERIFY(!entry->isEnabled());

    calculate("-0.9", "50");
    entry = chartEntry();
    QVERIFY(entry->isEnabled());

    // A failure keeps the last success, which the chart then shows.
    calculate("2", "1024");
    // The term 2^1024 is beyond the largest double, so this calculation fails. The title checked
    // below must still name -0.9 and 50, although the fields now hold 2 and 1024.
    entry = chartEntry();
    QVERIFY(entry->isEnabled());
    entry->trigger();
    QVERIFY(form_->chart() != nullptr);
    QVERIFY(form_->chart()->windowTitle().contains("X = -0.9, n = 50"));
}

void ChartTest::axesAndLine_data()
{
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("n");
    QTest::addColumn<bool>("logarithmic");
    QTest::addColumn<bool>("limit");
    QTest::addColumn<QString>("someTick");

    // The sums of X^k from k = 1 tend to X/(1 - X), here 0.5/0.5 = 1. That limit exists just for
    // |X| < 1, hence `limit` is true in this row and the next.
    QTest::newRow("settles") << "0.5"
                             << "50" << false << true << "0.8";
    QTest::newRow("swings") << "-0.9"
                            << "50" << false << true << "-0.8";
    // The sums run -1, 0, -1, 0: bounded, but without a limit to draw.
    QTest::newRow("alternates") << "-1"
                                << "4" << false << false << "-1";
    // S(50) is about 65, so 60 is a tick below the top of a linear scale.
    QTest::newRow("grows slowly") << "1.01"
                                  << "50" << false << false << "60";
    // S(1000) = 2^1001 - 2, about 2.1E301, which puts 1E300 within the axis.
    QTest::newRow("grows") << "2"
                           << "1000" << true << false << "1E300";
    // The sums change sign at each step (-1.01, 0.0101, -1.0202) and reach a size of about 1E216,
    // so the logarithmic axis needs ticks on both sides of zero.
    QTest::newRow("swings growing") << "-1.01"
                                    << "50000" << true << false << "-1E200";
    // S(3000000) is about 3.5E6.
    QTest::newRow("many steps") << "1.0000001"
                                << "3000000" << true << false << "1E6";
}

// The line is drawn in the palette's highlight, the limit in its link
// colour; the ticks say which scale is used.
void ChartTest::axesAndLine()
{
    QFETCH(QString, x);
    QFETCH(QString, n);
    QFETCH(bool, logarithmic);
    QFETCH(bool, limit);
    QFETCH(QString, someTick);

    PartialSumsChart* chart = openChart(x, n);
    QVERIFY(chart != nullptr);
    const QStringList vertical = tickLabels(chart, Qt::Vertical);
    QVERIFY2(vertical.contains(someTick), qPrintable(vertical.join(' ')));
    // mid(1) drops the minus sign: where -1E200 is a tick, 1E200 must be one too.
    if (x.startsWith("-") && logarithmic) // both signs seen
        QVERIFY(vertical.contains(someTick.mid(1)));
    QCOMPARE(axis(chart, Qt::Vertical)->titleText() == "S(k), escala logarítmica", logarithmic);
    // The closing full stop keeps an n of 50 from matching a text that says 500.
    QVERIFY(description(chart).contains("de 1 a " + n + "."));
    const QImage picture = chart->picture();
    QVERIFY(pixelsOf(picture, chart->palette().color(QPalette::Highlight)) > 200);
    // Comparing with `limit` also demands that the line be absent where there is no limit. This
    // needs a Link colour well apart from Highlight, or the line of the sums would be counted
    // here.
    QCOMPARE(pixelsOf(picture, chart->palette().color(QPalette::Link)) > 50, limit);
}

void ChartTest::separatorAndScreenReader()
{
    PartialSumsChart* chart = openChart("0.5", "50");
    QVERIFY(chart != nullptr);
    // The chart is already open and nothing is recalculated. The labels are read straight after
    // this call, with no event loop between, so the change has to be complete when it returns.
    form_->setDecimalSeparator(',');
    QVERIFY(tickLabels(chart, Qt::Vertical).contains("0,8"));
    auto* view = chart->findChild<QChartView*>("ChartView");
    QCOMPARE(view->accessibleName(), "Sumas parciales: X = 0,5, n = 50");
    QCOMPARE(chart->windowTitle(), view->accessibleName());
    const QString description = view->accessibleDescription();
    // S(1) = 0.5 is the lowest sum and S(50) = 1 - 2^-50 the highest, which prints as
    // 0.9999999999999991.
    QVERIFY2(description.contains("de 1 a 50")
            && description.contains("de 0,5 a 0,9999999999999991")
            && description.contains("Última suma: S(50) = 0,9999999999999991")
            && description.contains("Límite X/(1 - X) = 1"),
        qPrintable(description));
}

// A desktop that turns dark repaints the open chart in its colours.
void ChartTest::followsThePalette()
{
    PartialSumsChart* chart = openChart("-0.9", "50");
    QVERIFY(chart != nullptr);
    const QPalette before = QApplication::palette();
    QPalette dark = before;
    // Differs from Base by 3 × 20 = 60, just outside the tolerance of pixelsOf, so the window's
    // own background does not count as the plot's.
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::Base, QColor(10, 10, 10));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Highlight, QColor(250, 120, 0));
    QApplication::setPalette(dark);
    // The change reaches the windows through the event loop.
    QTRY_VERIFY(pixelsOf(chart->picture(), QColor(10, 10, 10)) > 10000); // the plot's background
    const QImage picture = chart->picture();
    // Restored before the two checks below, as a failing check leaves the test at once and would
    // pass the dark palette on to later tests. The picture was taken beforehand and keeps the dark
    // colours.
    QApplication::setPalette(before);
    QVERIFY(pixelsOf(picture, QColor(250, 120, 0)) > 200); // the line
    // With a white Base, the text colour (230, 230, 230) is 3 × 25 = 75 away and so is not
    // mistaken for it.
    QCOMPARE(pixelsOf(picture, before.color(QPalette::Base)), 0);
}

void ChartTest::saving_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason"); // empty: saved

    QTest::newRow("png") << "sums.png"
                         << "";
    QTest::newRow("svg") << "sums.svg"
                         << "";
    // On Linux this device opens normally and then refuses each write, so the error comes from
    // writing and not from opening.
    QTest::newRow("full disk") << "/dev/full"
                               << "No space left on device";
    QTest::newRow("folder missing") << "missing/sums.png"
                                    << "No such file or directory";
    // Asks for no particular wording, just a message with an "o" in it.
    QTest::newRow("folder not writable") << "/proc/sums.png"
                                         << "o";
    // Resolves to the temporary folder itself.
    QTest::newRow("a folder") << "."
                              << "Is a directory";
}

void ChartTest::saving()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    PartialSumsChart* chart = openChart("-0.9", "50");
    QVERIFY(chart != nullptr);
    QTemporaryDir folder;
    const QString path = name.startsWith('/') ? name : folder.filePath(name);
    if (name == "fifo")
        QVERIFY(mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    // An empty string means saved; otherwise it is the text of the error.
    const QString got = chart->saveImage(path);
    if (reason.isEmpty()) {
        QVERIFY2(got.isEmpty(), qPrintable(got));
        QImageReader reader(path);
        if (name.endsWith(".png"))
            QCOMPARE(reader.read().size(), chart->picture().size());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        if (name.endsWith(".svg"))
            QVERIFY(file.readAll().contains("<svg"));
        QCOMPARE(folder.path(), QFileInfo(path).absolutePath()); // nothing left beside it
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList { name });
    } else {
        QVERIFY2(got.contains(reason), qPrintable(got));
    }
}

void ChartTest::copying()
{
    PartialSumsChart* chart = openChart("-0.9", "50");
    QVERIFY(chart != nullptr);
    chart->findChild<QPushButton*>("BtnCopyImage")->click();
    // Retried, since the clipboard may need the event loop before it hands the image back. The
    // sizes are compared, not the pixels.
    QTRY_COMPARE(QGuiApplication::clipboard()->image().size(), chart->picture().size());
}

// The open chart follows the next calculation that succeeds, and its title
// says which one it shows.
void ChartTest::secondCalculationIsFollowed()
{
    PartialSumsChart* chart = openChart("-0.9", "50");
    QVERIFY(chart != nullptr);
    // The chart must have become active first, or `active` could record the form and the last
    // check would compare with the wrong window.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(chart));
    QWidget* const active = QApplication::activeWindow();
    QSignalSpy drawn(chart, &PartialSumsChart::drawn);
    calculate("1.01", "70");
    // wait counts signals sent after it starts, so the redraw has to finish through the event
    // loop, not inside the click.
    QVERIFY(drawn.wait(20000));
    QCOMPARE(chart->windowTitle(), "Sumas parciales: X = 1.01, n = 70");
    QVERIFY(description(chart).contains("de 1 a 70."));
    QCOMPARE(QApplication::activeWindow(), active); // following takes no focus
}

// Closing frees the chart at once, even in the middle of a long pass, and
// leaves the calculator as it was; the chart never keeps the program alive.
void ChartTest::closing()
{
    // The last sum is about 2.2E11, well within range, so the calculation succeeds; the hundred
    // million steps are there to keep the chart gathering.
    calculate("1.0000001", "100000000");
    QAction* entry = chartEntry();
    // Triggered directly, because openChart would wait until the chart is drawn.
    entry->trigger();
    // QPointer turns null when the chart is destroyed, which lets the test watch for its end
    // without touching a dead object.
    QPointer<PartialSumsChart> chart = form_->chart();
    QVERIFY(chart != nullptr);
    QVERIFY(!chart->testAttribute(Qt::WA_QuitOnClose));
    QVERIFY(!chart->isDrawn()); // still gathering, and the windows answer
    // Runs the event loop for a moment so that close() lands while the pass is under way.
    QTest::qWait(50);
    chart->close();
    QTRY_VERIFY(chart.isNull());
    QVERIFY(form_->chart() == nullptr);
    // The result outlives its chart, so the entry can open another one.
    QVERIFY(chartEntry()->isEnabled());
}

QTEST_MAIN(ChartTest)
#include "chart_test.moc"
