// The calculator window inside the frame: the failures its Calculate command
// lets out, shown in the frame's error box, and a change of the regional
// settings while it runs. The test runs in the frame's own application
// object, started as the program starts it, with its settings in a private
// folder and German numbers at start-up.
#include "app/frame_application.h"
#include "app/regional_settings_watcher.h"
#include "box_watch.h"
#include "core/numeric_environment.h"
#include "core/regional_settings.h"
#include "display_ready.h"
#include "window/Unit1.h"
#include "window/series_label.h"

#include <QAbstractButton>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <sys/resource.h>

namespace {

struct SeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
};

// The address space in use now, from /proc/self/status.
rlim_t addressSpaceInUse()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').front().toULongLong() * 1024;
    }
    return 0;
}

} // namespace

class FrameWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(new TForm1 == Form1);
        QVERIFY(showActive(Form1));
    }

    void cleanupTestCase() { delete Form1; }

    void platformIsTheOneAskedFor()
    {
        // The display scripts name the platform (xcb, wayland): a silent
        // fallback to another would test something else.
        const QString asked = qEnvironmentVariable("QT_QPA_PLATFORM");
        QVERIFY2(!asked.isEmpty(), "run under scripts/with-display.sh or scripts/with-wayland.sh");
        QCOMPARE(QGuiApplication::platformName(), asked);
    }

    void drawnAtTheOutputScale()
    {
        // The window keeps its logical size at any output scale and is drawn
        // with scale times the pixels each way; the program sets no scale of
        // its own, so off Wayland it is 1 here.
        const int scale = qEnvironmentVariableIsSet("SERIE_WAYLAND_SCALE")
            ? qEnvironmentVariableIntValue("SERIE_WAYLAND_SCALE")
            : 1;
        QCOMPARE(Form1->size(), QSize(635, 300));
        QCOMPARE(Form1->devicePixelRatio(), qreal(scale));
        const QPixmap picture = Form1->grab();
        QCOMPARE(picture.size(), Form1->size() * scale);
        QCOMPARE(picture.devicePixelRatio(), qreal(scale));
    }

    void windowShowsTheApplicationIcon()
    {
        const QImage mainIcon(QStringLiteral(":/MAINICON.png"));
        QCOMPARE(mainIcon.size(), QSize(32, 32));
        QCOMPARE(mainIcon.depth(), 32);
        // A pixmap may hold its pixels premultiplied, and converting that back
        // rounds half-transparent pixels: compare in the premultiplied form.
        constexpr auto premultiplied = QImage::Format_ARGB32_Premultiplied;
        QCOMPARE(Form1->windowIcon().pixmap(32, 32).toImage().convertToFormat(premultiplied),
            mainIcon.convertToFormat(premultiplied));
    }

    void failureInCalculateShownInErrorBox_data()
    {
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("n");
        QTest::addColumn<int>("addressSpaceHeadroomMiB"); // 0: no limit
        QTest::addColumn<QString>("text");
        QTest::newRow("sum beyond the double range") << "-2"
                                                     << "1025" << 0 << "Floating point overflow.";
        QTest::newRow("series text longer than memory can be")
            << "1"
            << "2147483647" << 0 << "Out of memory.";
        QTest::newRow("address space limited below the series text")
            << "1"
            << "100000000" << 256 << "Out of memory.";
    }

    void failureInCalculateShownInErrorBox()
    {
        QFETCH(QString, x);
        QFETCH(QString, n);
        QFETCH(int, addressSpaceHeadroomMiB);
        QFETCH(QString, text);
        Form1->setDecimalSeparator('.');
        QVERIFY(calculate(QStringLiteral("2.5"), QStringLiteral("3")).isEmpty());
        QCOMPARE(label4(), QStringLiteral("F(X) = 24.38"));

        rlimit saved {};
        if (addressSpaceHeadroomMiB > 0) {
            QCOMPARE(getrlimit(RLIMIT_AS, &saved), 0);
            const rlimit limited { addressSpaceInUse() + rlim_t(addressSpaceHeadroomMiB) * 1048576,
                saved.rlim_max };
            QCOMPARE(setrlimit(RLIMIT_AS, &limited), 0);
        }
        const QList<SeenBox> boxes = calculate(x, n);
        if (addressSpaceHeadroomMiB > 0)
            QCOMPARE(setrlimit(RLIMIT_AS, &saved), 0);

        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, text);
        QCOMPARE(boxes[0].caption, QStringLiteral("frame_window_test"));
        QCOMPARE(boxes[0].icon, QMessageBox::Critical);
        QCOMPARE(boxes[0].buttons, 1);
        // The failed run wrote nothing; the window goes on and calculates right.
        QCOMPARE(label3(), QStringLiteral("2.50^1 + 2.50^2 + 2.50^3"));
        QCOMPARE(label4(), QStringLiteral("F(X) = 24.38"));
        QTRY_COMPARE(QApplication::activeWindow(), Form1);
        QVERIFY(serie::numericEnvironmentIsEstablished());
        QVERIFY(calculate(QStringLiteral("-0.5"), QStringLiteral("3")).isEmpty());
        QCOMPARE(label3(), QStringLiteral("-0.50^1 + -0.50^2 + -0.50^3"));
        QCOMPARE(label4(), QStringLiteral("F(X) = -0.38"));
    }

    void separatorChangedWhileRunning()
    {
        // Start-up read German numbers from LANG (main below).
        frame()->handDecimalSeparatorTo(Form1);
        QCOMPARE(frame()->decimalSeparator(), ',');
        QVERIFY(calculate(QStringLiteral("1,5"), QStringLiteral("2")).isEmpty());
        QCOMPARE(label3(), QStringLiteral("1,50^1 + 1,50^2"));
        QCOMPARE(label4(), QStringLiteral("F(X) = 3,75"));

        // The user switches numbers to English in the settings file, which a
        // settings tool writes by renaming a new file over the old one.
        QSaveFile settings(settingsFile());
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("LANG=de_DE.UTF-8\nLC_NUMERIC=en_US.UTF-8\n");
        QVERIFY(settings.commit());
        QTRY_COMPARE(frame()->decimalSeparator(), '.');

        // What is shown stays; the next command reads and writes with ".".
        QCOMPARE(label4(), QStringLiteral("F(X) = 3,75"));
        QVERIFY(calculate(QStringLiteral("1.5"), QStringLiteral("2")).isEmpty());
        QCOMPARE(label3(), QStringLiteral("1.50^1 + 1.50^2"));
        QCOMPARE(label4(), QStringLiteral("F(X) = 3.75"));
        QVERIFY(QFile::remove(settingsFile()));
        QTRY_COMPARE(frame()->decimalSeparator(), ',');
    }

private:
    static QString settingsFile()
    {
        return QFile::decodeName(
            QByteArray::fromStdString(serie::app::userConfigFilePath("locale.conf")));
    }

    static serie::app::FrameApplication* frame()
    {
        return static_cast<serie::app::FrameApplication*>(QCoreApplication::instance());
    }

    // Types the inputs, clicks "Calcular" and returns the boxes that opened,
    // closed with OK as they come.
    QList<SeenBox> calculate(const QString& x, const QString& n)
    {
        Form1->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(x);
        Form1->findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(n);
        QList<SeenBox> boxes;
        const BoxWatch watch([&boxes](QMessageBox* box) {
            boxes.append({ box->windowTitle(), box->text(), box->icon(),
                static_cast<int>(box->buttons().size()) });
        });
        QTest::mouseClick(
            Form1->findChild<QPushButton*>(QStringLiteral("BtnCalc")), Qt::LeftButton);
        return boxes;
    }

    QString label3() const
    {
        const std::string_view text
            = Form1->findChild<SeriesLabel*>(QStringLiteral("Label3"))->text();
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }

    QString label4() const { return Form1->findChild<QLabel*>(QStringLiteral("Label4"))->text(); }
};

int main(int argc, char* argv[])
{
    // Started as from a desktop with German numbers, its settings file in a
    // folder of its own.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    qunsetenv("LC_ALL");
    qunsetenv("LC_NUMERIC");
    qputenv("LANG", "de_DE.UTF-8");
    serie::establishNumericEnvironment();
    serie::app::FrameApplication application(argc, argv);
    FrameWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "frame_window_test.moc"
