// The desktop's colours as rules, without a display: which colours each
// desktop's setting gives, KDE's colour texts read as KConfig reads them,
// and palettes in which every text stands out from its background.
#include "frame/window_palette.h"
#include "settings/desktop_colours.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using serie::settings::ColourPair;
using serie::settings::FormatsDesktop;
using serie::settings::Rgb;
using serie::settings::WindowColours;

// QTest carries the cells of a data table as Qt meta-type values, so types of the program's own
// that addColumn and QFETCH use are declared to Qt first. The macro has to stand at global scope,
// outside the unnamed namespace, and before the first use of the type in the test class.
Q_DECLARE_METATYPE(std::optional<Rgb>)
Q_DECLARE_METATYPE(WindowColours)
Q_DECLARE_METATYPE(std::optional<WindowColours>)
Q_DECLARE_METATYPE(FormatsDesktop)

namespace {

// Taken from the program and not spelled out in numbers, so the rows that expect it check that the
// fallback is chosen, not which colours it consists of.
const WindowColours breeze = serie::settings::breezeColours();

// Breeze Dark's pairs as System Settings writes them.
const WindowColours breezeDark {
    .window = { { 32, 35, 38 }, { 252, 252, 252 } },
    .view = { { 20, 22, 24 }, { 252, 252, 252 } },
    .button = { { 41, 44, 48 }, { 252, 252, 252 } },
    .selection = { { 61, 174, 233 }, { 252, 252, 252 } },
    .tooltip = { { 41, 44, 48 }, { 252, 252, 252 } },
};
// The same numbers as breezeDark, as text: the two have to change together, or the "Breeze Dark"
// row compares different colours. The closing line break is needed as well, because rows append a
// further group, whose header would otherwise run on from the last value.
const QByteArray breezeDarkText = "[Colors:Button]\nBackgroundNormal=41,44,48\n"
                                  "ForegroundNormal=252,252,252\n\n"
                                  "[Colors:Selection]\nBackgroundNormal=61,174,233\n"
                                  "ForegroundNormal=252,252,252\n\n"
                                  "[Colors:Tooltip]\nBackgroundNormal=41,44,48\n"
                                  "ForegroundNormal=252,252,252\n\n"
                                  "[Colors:View]\nBackgroundNormal=20,22,24\n"
                                  "ForegroundNormal=252,252,252\n\n"
                                  "[Colors:Window]\nBackgroundNormal=32,35,38\n"
                                  "ForegroundNormal=252,252,252\n";

// Takes the colours by value and changes that copy, so the shared constants stay as they are. The
// pointer to member picks the group: with(breezeDark, &WindowColours::window, breeze.window) is
// Breeze Dark with just its window pair replaced.
WindowColours with(WindowColours colours, ColourPair WindowColours::*group, const ColourPair& pair)
{
    colours.*group = pair;
    return colours;
}

// The arguments are put in unchecked, so a row can pass text that is no colour at all, such as
// "abc". Appended to breezeDarkText it opens [Colors:Window] a second time, and its two keys then
// count instead of the earlier ones.
QByteArray windowGroup(const char* background, const char* foreground)
{
    return QByteArray("[Colors:Window]\nBackgroundNormal=") + background
        + "\nForegroundNormal=" + foreground + "\n";
}

} // namespace

class DesktopColoursRulesTest : public QObject {
    Q_OBJECT

private slots:
    void contrastRatio()
    {
        // These are the figures of the WCAG contrast ratio, (lighter + 0.05) / (darker + 0.05)
        // over relative luminances: white has 1 and black 0, so 1.05 / 0.05 = 21. Equal colours
        // give 1, the lowest ratio there is.
        QCOMPARE(serie::settings::contrastRatio({ 0, 0, 0 }, { 255, 255, 255 }), 21.0);
        // Swapping the two colours must not change the ratio; paletteTextsStandOut passes the
        // background first whether it is the lighter or the darker one.
        QCOMPARE(serie::settings::contrastRatio({ 255, 255, 255 }, { 0, 0, 0 }), 21.0);
        QCOMPARE(serie::settings::contrastRatio({ 40, 50, 60 }, { 40, 50, 60 }), 1.0);
        // The expected figure is rounded to two decimals, hence a tolerance of its own: QCOMPARE
        // allows doubles only a tiny relative difference and would refuse it.
        QVERIFY(
            qAbs(serie::settings::contrastRatio({ 35, 38, 39 }, { 239, 240, 241 }) - 13.36) < 0.01);
    }

    void kconfigColour_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<std::optional<Rgb>>("colour");
        // The casts are needed because braces forbid narrowing an int. They would also wrap a
        // number that is too large, 300 becoming 44, so rows for refused texts expect an empty
        // optional and do not go through this helper.
        const auto rgb = [](int r, int g, int b) {
            return std::optional<Rgb>(Rgb { std::uint8_t(r), std::uint8_t(g), std::uint8_t(b) });
        };
        QTest::newRow("R,G,B") << QByteArray("35,38,41") << rgb(35, 38, 41);
        QTest::newRow("blanks") << QByteArray("35, 38 ,41") << rgb(35, 38, 41);
        // A fourth number is accepted and dropped, while a fifth, further down, makes the whole
        // text unreadable.
        QTest::newRow("alpha ignored") << QByteArray("1,2,3,128") << rgb(1, 2, 3);
        QTest::newRow("bounds") << QByteArray("0,255,0") << rgb(0, 255, 0);
        // Upper and lower case digits are mixed on purpose: 2a is 42, 2E is 46 and 32 is 50.
        QTest::newRow("#RRGGBB") << QByteArray("#2a2E32") << rgb(42, 46, 50);
        // A number above 255 makes the text unreadable; it is neither clamped to 255 nor wrapped.
        // The "bounds" row and the "256" row mark the two sides of that limit.
        QTest::newRow("300,0,0") << QByteArray("300,0,0") << std::optional<Rgb>();
        QTest::newRow("256") << QByteArray("0,256,0") << std::optional<Rgb>();
        QTest::newRow("abc") << QByteArray("abc") << std::optional<Rgb>();
        QTest::newRow("10,10") << QByteArray("10,10") << std::optional<Rgb>();
        QTest::newRow("five numbers") << QByteArray("1,2,3,4,5") << std::optional<Rgb>();
        QTest::newRow("empty number") << QByteArray("1,,3") << std::optional<Rgb>();
        QTest::newRow("minus") << QByteArray("-1,0,0") << std::optional<Rgb>();
        QTest::newRow("fraction") << QByteArray("1.5,0,0") << std::optional<Rgb>();
        // The value would be 1 and in range, so it is the number of digits that has this text
        // refused.
        QTest::newRow("leading zeros beyond three digits")
            << QByteArray("0001,0,0") << std::optional<Rgb>();
        QTest::newRow("empty") << QByteArray("") << std::optional<Rgb>();
        QTest::newRow("#RRGGB") << QByteArray("#12345") << std::optional<Rgb>();
        QTest::newRow("#not hex") << QByteArray("#GG0000") << std::optional<Rgb>();
        QTest::newRow("a name") << QByteArray("red") << std::optional<Rgb>();
    }

    void kconfigColour()
    {
        QFETCH(QByteArray, text);
        QFETCH(std::optional<Rgb>, colour);
        const std::optional<Rgb> read = serie::settings::kconfigColour(text.toStdString());
        // QCOMPARE leaves the function on a mismatch, so past this line both optionals hold a
        // colour or neither does, and *read is not taken from an empty one.
        QCOMPARE(read.has_value(), colour.has_value());
        if (colour)
            QVERIFY(*read == *colour);
    }

    // Each group from the file when it can be read and is readable, else
    // Breeze's pair of that group alone.
    void kdeColours_data()
    {
        QTest::addColumn<QByteArray>("kdeglobals");
        QTest::addColumn<WindowColours>("colours");
        const ColourPair darkWindow { { 32, 35, 38 }, { 252, 252, 252 } };
        // An empty text stands for a missing file, and the answer is a full set of colours, not an
        // absent one.
        QTest::newRow("no file") << QByteArray() << breeze;
        QTest::newRow("Breeze Dark") << breezeDarkText << breezeDark;
        QTest::newRow("the window group alone") << windowGroup("32,35,38", "252,252,252")
                                                << with(breeze, &WindowColours::window, darkWindow);
        // The good window pair comes first in the text and the unreadable one after it. The later
        // assignment counts, and the result is Breeze's pair, not the earlier dark one.
        QTest::newRow("300,0,0") << breezeDarkText + windowGroup("300,0,0", "252,252,252")
                                 << with(breezeDark, &WindowColours::window, breeze.window);
        // One unreadable half costs the whole pair: the background 32,35,38 is fine here but is
        // dropped with its foreground. Mixing a dark background from the file with Breeze's text
        // colour could leave the text unreadable.
        QTest::newRow("abc") << breezeDarkText + windowGroup("32,35,38", "abc")
                             << with(breezeDark, &WindowColours::window, breeze.window);
        QTest::newRow("10,10") << breezeDarkText + windowGroup("10,10", "252,252,252")
                               << with(breezeDark, &WindowColours::window, breeze.window);
        QTest::newRow("foreground missing")
            << QByteArray("[Colors:View]\nBackgroundNormal=20,22,24\n") << breeze;
        QTest::newRow("text in its background's colour")
            << breezeDarkText + windowGroup("32,35,38", "32,35,38")
            << with(breezeDark, &WindowColours::window, breeze.window);
        // This row and the next lie on either side of the limit for a readable pair. On black,
        // grey 60 has a luminance of about 0.045, which gives 0.095 / 0.05 = 1.9 and is refused;
        // grey 68 has about 0.058, gives 2.2 and is kept.
        QTest::newRow("text nearly its background's colour (1.9)")
            << windowGroup("0,0,0", "60,60,60") << breeze;
        QTest::newRow("a low contrast the user chose (2.2)") << windowGroup("0,0,0",
            "68,68,68") << with(breeze, &WindowColours::window, { { 0, 0, 0 }, { 68, 68, 68 } });
        QTest::newRow("another group's keys") << QByteArray(
            "[Colors:Complementary]\nBackgroundNormal=32,35,38\n"
            "ForegroundNormal=252,252,252\n") << breeze;
        // The header begins with [Colors:Window] but names a group inside it, so a reader that
        // compared only the beginning of the line would wrongly take these keys.
        QTest::newRow("a subgroup") << QByteArray("[Colors:Window][Inactive]\n"
                                                  "BackgroundNormal=32,35,38\n"
                                                  "ForegroundNormal=252,252,252\n")
                                    << breeze;
    }

    void kdeColours()
    {
        QFETCH(QByteArray, kdeglobals);
        QFETCH(WindowColours, colours);
        // All groups are compared at once, so a failure names the row but not the group that
        // differs.
        QVERIFY(serie::settings::kdeColours(kdeglobals.toStdString()) == colours);
    }

    // The file as KDE's own writer makes it.
    void kdeColoursWrittenByKwriteconfig5()
    {
        QTemporaryDir config;
        QVERIFY(config.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Sends the writer to the temporary folder, so the kdeglobals of whoever runs the test is
        // left alone.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        // kwriteconfig5 sets one key per run, so five groups with two keys take ten runs. They go
        // one after the other because each changes the same file.
        for (const auto& [group, colour] : { std::pair { "Colors:Window", breezeDark.window },
                 { "Colors:View", breezeDark.view }, { "Colors:Button", breezeDark.button },
                 { "Colors:Selection", breezeDark.selection },
                 { "Colors:Tooltip", breezeDark.tooltip } }) {
            for (const auto& [key, rgb] : { std::pair { "BackgroundNormal", colour.background },
                     { "ForegroundNormal", colour.foreground } }) {
                QProcess writer;
                writer.setProcessEnvironment(environment);
                writer.start(QStringLiteral("kwriteconfig5"),
                    { QStringLiteral("--file"), QStringLiteral("kdeglobals"),
                        QStringLiteral("--group"), QLatin1String(group), QStringLiteral("--key"),
                        QLatin1String(key),
                        QStringLiteral("%1,%2,%3").arg(rgb.red).arg(rgb.green).arg(rgb.blue) });
                // waitForFinished is also false when the program could not be started, so a
                // machine without kwriteconfig5 fails this test and does not skip it.
                QVERIFY(writer.waitForFinished(30000) && writer.exitCode() == 0);
            }
        }
        QFile file(config.filePath(QStringLiteral("kdeglobals")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(serie::settings::kdeColours(file.readAll().toStdString()) == breezeDark);
    }

    void desktopColours_data()
    {
        QTest::addColumn<FormatsDesktop>("desktop");
        QTest::addColumn<QByteArray>("colorScheme");
        QTest::addColumn<QByteArray>("kdeglobals");
        QTest::addColumn<std::optional<WindowColours>>("colours");
        const auto light = std::optional(serie::settings::lightColours());
        const auto dark = std::optional(serie::settings::darkColours());
        // Each GNOME row gets Breeze Dark's kdeglobals too, so a GNOME session that listened to
        // KDE's file would show up in the rows that expect the light colours.
        const auto gnome = [&](const char* name, const char* scheme,
                               const std::optional<WindowColours>& colours) {
            QTest::newRow(name) << FormatsDesktop::Gnome << QByteArray(scheme) << breezeDarkText
                                << colours;
        };
        gnome("GNOME prefer-dark", "prefer-dark", dark);
        gnome("GNOME prefer-light", "prefer-light", light);
        gnome("GNOME default", "default", light);
        gnome("GNOME no key", "", light);
        // The value begins with "prefer-dark" but is not equal to it, so it counts as no
        // preference; the next row shows the same for a different case.
        gnome("GNOME a value not one of the three", "prefer-darkest", light);
        gnome("GNOME PREFER-DARK", "PREFER-DARK", light);
        // The colour scheme says dark in all the rows from here on, and has no effect on them: KDE
        // answers from kdeglobals, and without that file with Breeze.
        QTest::newRow("KDE") << FormatsDesktop::Kde << QByteArray("prefer-dark") << breezeDarkText
                             << std::optional(breezeDark);
        QTest::newRow("KDE without kdeglobals") << FormatsDesktop::Kde << QByteArray("prefer-dark")
                                                << QByteArray() << std::optional(breeze);
        // The answer is absent, which is different from light colours: there is nothing to apply
        // although both settings are filled in.
        QTest::newRow("other desktops") << FormatsDesktop::Other << QByteArray("prefer-dark")
                                        << breezeDarkText << std::optional<WindowColours>();
    }

    void desktopColours()
    {
        QFETCH(FormatsDesktop, desktop);
        QFETCH(QByteArray, colorScheme);
        QFETCH(QByteArray, kdeglobals);
        QFETCH(std::optional<WindowColours>, colours);
        const std::optional<WindowColours> given = serie::settings::desktopColours(
            desktop, colorScheme.toStdString(), kdeglobals.toStdString());
        QCOMPARE(given.has_value(), colours.has_value());
        if (colours)
            QVERIFY(*given == *colours);
    }

    // The palette the window is painted with: each text on its background,
    // in every group; disabled texts (a greyed-out menu entry) too.
    void paletteTextsStandOut_data()
    {
        QTest::addColumn<WindowColours>("colours");
        QTest::addColumn<double>("textContrast");
        QTest::addColumn<double>("selectionContrast");
        // 4.5 is the contrast WCAG asks of ordinary text at level AA; the columns hold the least
        // ratio that passes, not an expected value.
        QTest::newRow("light") << serie::settings::lightColours() << 4.5 << 4.5;
        QTest::newRow("dark") << serie::settings::darkColours() << 4.5 << 4.5;
        // KDE's own choice, which the program keeps.
        QTest::newRow("Breeze") << breeze << 4.5 << 2.4;
        // The selection's 252,252,252 on 61,174,233 comes to about 2.43, so 2.4 is just under what
        // these colours give, and a slightly darker text or lighter blue would fail the row.
        QTest::newRow("Breeze Dark") << breezeDark << 4.5 << 2.4;
    }

    void paletteTextsStandOut()
    {
        QFETCH(WindowColours, colours);
        QFETCH(double, textContrast);
        QFETCH(double, selectionContrast);
        const QPalette palette = serie::frame::paletteOf(colours);
        // The channels are read without alpha, so a half-transparent text colour is measured as if
        // it were opaque.
        const auto ratio = [&palette](QPalette::ColorGroup group, QPalette::ColorRole background,
                               QPalette::ColorRole text) {
            const QColor b = palette.color(group, background);
            const QColor t = palette.color(group, text);
            return serie::settings::contrastRatio(
                { std::uint8_t(b.red()), std::uint8_t(b.green()), std::uint8_t(b.blue()) },
                { std::uint8_t(t.red()), std::uint8_t(t.green()), std::uint8_t(t.blue()) });
        };
        // `active` is the limit for the active and the inactive group alike, `disabled` for the
        // disabled one.
        struct Pair {
            QPalette::ColorRole background;
            QPalette::ColorRole text;
            double active;
            double disabled;
        };
        // A limit of 1.0 demands nothing, since no ratio is lower: placeholder text and focus
        // frame are thereby left open in the disabled group. Tooltips keep the full limit there.
        const Pair pairs[] = {
            { QPalette::Window, QPalette::WindowText, textContrast, 3.0 },
            { QPalette::Base, QPalette::Text, textContrast, 3.0 },
            { QPalette::Button, QPalette::ButtonText, textContrast, 3.0 },
            { QPalette::Highlight, QPalette::HighlightedText, selectionContrast, 1.5 },
            { QPalette::ToolTipBase, QPalette::ToolTipText, textContrast, textContrast },
            { QPalette::Base, QPalette::PlaceholderText, 2.0, 1.0 },
            // The focus frame, drawn in the selection's colour around a button.
            { QPalette::Button, QPalette::Highlight, 2.0, 1.0 },
        };
        for (const Pair& pair : pairs) {
            for (const auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
                const double least = group == QPalette::Disabled ? pair.disabled : pair.active;
                const double seen = ratio(group, pair.background, pair.text);
                // The message shows roles and group as the numbers of their enumerators.
                QVERIFY2(seen >= least,
                    qPrintable(QStringLiteral("roles %1 on %2, group %3: contrast %4")
                                   .arg(pair.text)
                                   .arg(pair.background)
                                   .arg(group)
                                   .arg(seen)));
            }
        }
        // Contrast alone would also pass for a readable palette that ignores the given colours.
        // These two comparisons tie the palette to its input.
        QCOMPARE(palette.color(QPalette::Active, QPalette::Window),
            QColor(colours.window.background.red, colours.window.background.green,
                colours.window.background.blue));
        QCOMPARE(palette.color(QPalette::Active, QPalette::Base),
            QColor(colours.view.background.red, colours.view.background.green,
                colours.view.background.blue));
    }
};

// Creates a QCoreApplication only, so the test runs without a display; QPalette and QColor work
// without one, but widgets could not be used here.
QTEST_GUILESS_MAIN(DesktopColoursRulesTest)
#include "desktop_colours_rules_test.moc"
