// Ten thousand calculations in a row in one window, mixing results, the
// three warnings and overflows of the sum reported in the frame's error box:
// every answer stays right, the numeric environment is the same after each
// overflow, and resident memory stays flat once warmed up.
#include "calculator_driver.h"
#include "window_test_support.h"

#include "core/locale_rule.h"
#include "core/numeric_environment.h"
#include "reference/plain_power_sum.h"
#include "window/Unit1.h"
#include "window/error_box.h"

#include <QFile>
#include <QTest>
#include <unistd.h>

namespace {

constexpr int kCalculations = 10000;
constexpr int kWarmUp = 1000;
// Far below what a leaked box, label text or series per calculation would
// add over 9,000 calculations, far above what the allocator's own slack is.
constexpr long long kGrowthBoundKiB = 2048;

// AddressSanitizer holds freed memory back in its quarantine, so resident
// memory grows by design there; leaks are LeakSanitizer's to find.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentMemoryTells = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kResidentMemoryTells = false;
#else
constexpr bool kResidentMemoryTells = true;
#endif
#else
constexpr bool kResidentMemoryTells = true;
#endif

long long residentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() < 2 ? -1 : fields[1].toLongLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

enum class Answer { Result, Warning, Overflow };

struct Step {
    const char* x;
    const char* n;
    Answer answer;
    QString label3OrText; // the series, the warning's text, or the error box's text
    QString label4OrCaption;
};

QString series(const char* term, int n)
{
    return QString::fromStdString(serie::reference::plainSeriesText(term, 1, n));
}

// One round; each overflow is followed by a calculation whose digits depend
// on the extended precision and the rounding in force.
QList<Step> round()
{
    const QString overflow = QStringLiteral("Floating point overflow.");
    return {
        { "2.5", "3", Answer::Result, series("2.50", 3), "F(X) = 24.38" },
        { "1E309", "3", Answer::Warning, "Introduzca un Nro Real", "Error" },
        { "-0.5", "3", Answer::Result, series("-0.50", 3), "F(X) = -0.38" },
        { "2", "12 ", Answer::Warning, "Introduzca un Nro Entero", "Error" },
        { "-2", "1025", Answer::Overflow, overflow, serie::window::errorBoxCaption() },
        { "-2", "1024", Answer::Result, series("-2.00", 1024), "F(X) = 1.19846208990821E308" },
        { "2", "0", Answer::Warning, "introduzca un nro Natural", "Error..." },
        { "1000.005", "1", Answer::Result, series("1000.01", 1), "F(X) = 1000.01" },
        { "2", "1023", Answer::Overflow, overflow, serie::window::errorBoxCaption() },
        { "1.005", "2", Answer::Result, series("1.00", 2), "F(X) = 2.02" },
    };
}

} // namespace

class LongUseTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(new TForm1 == Form1);
        Form1->setDecimalSeparator('.');
        QVERIFY(showActive(Form1));
    }

    void cleanupTestCase() { delete Form1; }

    void tenThousandCalculations();
};

void LongUseTest::tenThousandCalculations()
{
    CalculatorDriver driver(Form1);
    const QList<Step> steps = round();
    QString shown3 = QStringLiteral("...");
    QString shown4 = QStringLiteral("...");
    long long afterWarmUp = 0;
    int overflows = 0;

    for (int i = 0; i < kCalculations; ++i) {
        if (i == kWarmUp)
            afterWarmUp = residentKiB();
        const Step& step = steps[i % steps.size()];
        const QList<SeenBox> boxes = driver.calculate(QLatin1String(step.x), QLatin1String(step.n));
        const QByteArray where = QStringLiteral("calculation %1: X = %2, n = %3")
                                     .arg(i)
                                     .arg(QLatin1String(step.x), QLatin1String(step.n))
                                     .toUtf8();
        if (step.answer == Answer::Result) {
            QVERIFY2(boxes.isEmpty(), where);
            QVERIFY2(driver.label3() == step.label3OrText, where);
            QVERIFY2(driver.label4() == step.label4OrCaption, where);
            shown3 = step.label3OrText;
            shown4 = step.label4OrCaption;
            continue;
        }
        QVERIFY2(boxes.size() == 1, where);
        QVERIFY2(boxes[0].text == step.label3OrText, where);
        QVERIFY2(boxes[0].caption == step.label4OrCaption, where);
        QVERIFY2(boxes[0].icon
                == (step.answer == Answer::Overflow ? QMessageBox::Critical : QMessageBox::Warning),
            where);
        // Neither a warning nor a failed run touches the labels.
        QVERIFY2(driver.label3() == shown3, where);
        QVERIFY2(driver.label4() == shown4, where);
        if (step.answer == Answer::Overflow) {
            ++overflows;
            QVERIFY2(serie::numericEnvironmentIsEstablished(), where);
        }
    }
    const long long atEnd = residentKiB();

    qInfo("%d calculations, %d overflows; resident memory after %d: %lld KiB, after %d: %lld "
          "KiB, growth %lld KiB",
        kCalculations, overflows, kWarmUp, afterWarmUp, kCalculations, atEnd, atEnd - afterWarmUp);
    QVERIFY(afterWarmUp > 0);
    if (!kResidentMemoryTells)
        return;
    QVERIFY2(atEnd - afterWarmUp <= kGrowthBoundKiB,
        qPrintable(QStringLiteral("grew by %1 KiB").arg(atEnd - afterWarmUp)));
}

int main(int argc, char* argv[])
{
    LongUseTest test;
    return runInFrame(&test, argc, argv);
}

#include "long_use_test.moc"
