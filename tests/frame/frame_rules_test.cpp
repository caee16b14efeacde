// The frame's rules, as tables: the application title, the texts of the two
// failure boxes, and which of Qt's reports mean a lost display. Where the
// decimal separator comes from is regional_settings_test's.
#include "core/failure.h"
#include "frame/display_end.h"
#include "frame/last_resort_box.h"
#include "frame/last_resort_text.h"
#include "frame/platform_start.h"
#include "frame/title.h"
#include "window/error_box.h"

#include <QTest>
#include <new>
#include <stdexcept>

using serie::Failure;
using serie::FailureKind;

// QTest::addColumn and QFETCH carry values through Qt's meta-type system, which has to know
// std::exception_ptr before the failure columns below use it. The macro belongs at global scope,
// ahead of the class.
Q_DECLARE_METATYPE(std::exception_ptr)

class FrameRulesTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this slot once before all the others, so the error box is prepared by the time
    // errorBoxText asks for its texts.
    void initTestCase() { serie::window::prepareErrorBox(QStringLiteral("Frame_rules_test")); }

    // Qt Test pairs a slot with the one of the same name plus "_data" and runs it once per row.
    // Renaming only one of the two breaks the pair.
    void displayConnectionLoss_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("loss");
        // Qt 6's own reports, which end the program; others go on.
        QTest::newRow("Wayland compositor gone")
            << "The Wayland connection broke. Did the Wayland compositor die?" << true;
        QTest::newRow("Wayland protocol error")
            << "The Wayland connection experienced a fatal error: Protocol error" << true;
        QTest::newRow("X server gone")
            << "The X11 connection broke (error 1). Did the X11 server die?" << true;
        QTest::newRow("other warning of the platform")
            << "This plugin supports grabbing the mouse only for popup windows" << false;
        // The words of a real loss are here, but after "Note: ". The match must therefore hold at
        // the start of the message; a plain search inside it would fail this row.
        QTest::newRow("the text inside another") << "Note: The X11 connection broke" << false;
    }

    void displayConnectionLoss()
    {
        // QFETCH looks a column up by the variable's name and type, so both must agree with
        // addColumn; a mismatch shows only when the test runs.
        QFETCH(QString, message);
        QFETCH(bool, loss);
        QCOMPARE(serie::frame::isDisplayConnectionLoss(message), loss);
    }

    // The rows together fix the rule: drop the folders, cut at the first point, keep the first
    // character as it is and lower the rest. "MiCalc.exe" gives "Micalc", while "serie" is not
    // capitalised.
    void title_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("upper case with extension") << QByteArray("SERIE.EXE") << "Serie";
        QTest::newRow("mixed case") << QByteArray("MiCalc.exe") << "Micalc";
        QTest::newRow("several points: cut at the first") << QByteArray("calc.old.exe") << "calc";
        QTest::newRow("no point, all lower") << QByteArray("serie") << "serie";
        QTest::newRow("full path") << QByteArray("/usr/local/bin/SERIE.EXE") << "Serie";
        // The folders have to go before the cut at the point: cutting first would stop inside
        // "a.b" and lose the file name.
        QTest::newRow("point in a folder only") << QByteArray("/home/a.b/SeRiE") << "Serie";
        // É takes two bytes in UTF-8, so "first" and "rest" count characters, not bytes: É stays
        // and COLE becomes "cole".
        QTest::newRow("non-ASCII first and rest") << QByteArray("/opt/ÉCOLE.bin") << "École";
        // The first point is the first character of the name, so nothing is left before it and the
        // title is empty.
        QTest::newRow("name starting with a point") << QByteArray("/tmp/.hidden") << "";
        // The slash, 248 letters and second slash take 250 bytes, which leaves 5 of the 255 for
        // the name: "ABCDE", then "Abcde". The extension is beyond the cut.
        QTest::newRow("path cut at 255 bytes")
            << QByteArray("/" + QByteArray(248, 'd') + "/ABCDEFGH.exe") << "Abcde";
    }

    void title()
    {
        QFETCH(QByteArray, path);
        QFETCH(QString, title);
        QCOMPARE(serie::frame::applicationTitleFromPath(path), title);
    }

    // Uses the path of the running test itself, so the expected title changes with the name of the
    // test's executable.
    void titleOfThisProgram()
    {
        QCOMPARE(serie::frame::applicationTitleFromPath(serie::frame::executablePath()),
            QStringLiteral("frame_rules_test"));
    }

    // The rows agree with one comparison: a last character that sorts after "." (0x2E) gets a
    // point, any other does not. So "?" (0x3F), ":" (0x3A) and "7" (0x37) get one, while ","
    // (0x2C), ")" (0x29), "!" and a blank do not.
    void errorBoxText_data()
    {
        QTest::addColumn<std::exception_ptr>("failure");
        QTest::addColumn<QString>("text");
        const auto message
            = [](const char* text) { return std::make_exception_ptr(std::runtime_error(text)); };
        QTest::newRow("overflow") << std::make_exception_ptr(
            Failure(FailureKind::FloatingPointOverflow))
                                  << "Floating point overflow.";
        QTest::newRow("division by zero")
            << std::make_exception_ptr(Failure(FailureKind::FloatingPointDivideByZero))
            << "Floating point division by zero.";
        QTest::newRow("invalid operation")
            << std::make_exception_ptr(Failure(FailureKind::InvalidFloatingPointOperation))
            << "Invalid floating point operation.";
        QTest::newRow("core out of memory")
            << std::make_exception_ptr(Failure(FailureKind::OutOfMemory)) << "Out of memory.";
        QTest::newRow("bad_alloc") << std::make_exception_ptr(std::bad_alloc()) << "Out of memory.";
        // std::bad_array_new_length derives from std::bad_alloc, so it must end in the same text
        // and not in its own what().
        QTest::newRow("bad_array_new_length is memory exhaustion too")
            << std::make_exception_ptr(std::bad_array_new_length()) << "Out of memory.";
        QTest::newRow("ends in a point") << message("Done.") << "Done.";
        QTest::newRow("ends in a parenthesis") << message("f(x)") << "f(x)";
        QTest::newRow("ends in a question mark") << message("Why?") << "Why?.";
        QTest::newRow("ends in a colon") << message("Cause:") << "Cause:.";
        QTest::newRow("ends in a digit") << message("Code 7") << "Code 7.";
        QTest::newRow("ends in a comma") << message("a,") << "a,";
        QTest::newRow("ends in an exclamation mark") << message("Stop!") << "Stop!";
        QTest::newRow("ends in a blank") << message("Trailing ") << "Trailing ";
        QTest::newRow("ends in a line break") << message("Line\n") << "Line\n";
        QTest::newRow("ends in a non-ASCII letter") << message("Año") << "Año.";
        // There is no last character to judge, and no lone point may appear.
        QTest::newRow("empty") << message("") << "";
        // A thrown int has no what() to read, so a fixed text stands in for the message.
        QTest::newRow("not an exception class")
            << std::make_exception_ptr(42) << "Unknown failure.";
    }

    void errorBoxText()
    {
        QFETCH(std::exception_ptr, failure);
        QFETCH(QString, text);
        QCOMPARE(serie::window::errorBoxTextOf(failure), text);
    }

    // The report is a line with kind, module and address, then the message on a line of its own.
    // Its rule for the closing point differs from the error box's, so the two tables must not be
    // merged.
    void lastResortText_data()
    {
        QTest::addColumn<std::exception_ptr>("failure");
        QTest::addColumn<QString>("text");
        const auto message
            = [](const char* text) { return std::make_exception_ptr(std::runtime_error(text)); };
        // The same "f(x)" stays without a point in errorBoxText.
        QTest::newRow("parenthesis gets the point here") << message(
            "f(x)") << "Exception std::runtime_error in module serie at 00000000DEADBEEF.\nf(x).\n";
        QTest::newRow("question mark") << message("Why?")
                                       << "Exception std::runtime_error in module serie at "
                                          "00000000DEADBEEF.\nWhy?.\n";
        QTest::newRow("point kept single") << message("Done.")
                                           << "Exception std::runtime_error in module serie at "
                                              "00000000DEADBEEF.\nDone.\n";
        // An empty message gets no point but keeps its line break, hence the two breaks at the
        // end.
        QTest::newRow("empty message") << message("")
                                       << "Exception std::runtime_error in module serie at "
                                          "00000000DEADBEEF.\n\n";
        // A Failure is named by its kind alone, without namespace or class, whereas standard
        // exceptions appear with their qualified type name.
        QTest::newRow("the core's kind name")
            << std::make_exception_ptr(Failure(FailureKind::FloatingPointOverflow))
            << "Exception FloatingPointOverflow in module serie at 00000000DEADBEEF.\n"
               "Floating point overflow.\n";
        // Here the message is the exception's own what(), not the "Out of memory." of the error
        // box. That string is the standard library's choice, so this row depends on the library.
        QTest::newRow("bad_alloc") << std::make_exception_ptr(std::bad_alloc())
                                   << "Exception std::bad_alloc in module serie at "
                                      "00000000DEADBEEF.\nstd::bad_alloc.\n";
        QTest::newRow("not an exception class") << std::make_exception_ptr(
            42) << "Exception int in module serie at 00000000DEADBEEF.\nUnknown failure.\n";
    }

    void lastResortText()
    {
        QFETCH(std::exception_ptr, failure);
        QFETCH(QString, text);
        // Module and address are passed in as fixed values, so the text does not vary with where
        // the program is loaded. The address comes out in upper case, padded with zeros to 16
        // digits: 0xDEADBEEF gives 00000000DEADBEEF.
        const std::string made
            = serie::frame::lastResortText(serie::frame::failureKindName(failure), "serie",
                0xDEADBEEF, serie::failureMessage(failure));
        QCOMPARE(QString::fromStdString(made), text);
    }

    // The one line a start without a display ends with: it names both
    // variables, tells an unset one from one that names nothing that answers,
    // and stays one line whatever they hold.
    void noDisplayLine_data()
    {
        QTest::addColumn<QByteArray>("display"); // null: not set
        QTest::addColumn<QByteArray>("waylandDisplay");
        QTest::addColumn<QByteArray>("displayArgument"); // Qt's -display; null: not given
        QTest::addColumn<QString>("line");
        const QString start = QStringLiteral("serie: no display to show the window on: ");
        QTest::newRow("neither set") << QByteArray() << QByteArray() << QByteArray()
                                     << start + "neither DISPLAY nor WAYLAND_DISPLAY is set";
        // QByteArray("") is empty but not null, so the function receives a pointer to an empty
        // string here and a null pointer in the row above; both must read as not set.
        QTest::newRow("both empty: not set")
            << QByteArray("") << QByteArray("") << QByteArray()
            << start + "neither DISPLAY nor WAYLAND_DISPLAY is set";
        QTest::newRow("DISPLAY only")
            << QByteArray(":99") << QByteArray() << QByteArray()
            << start + "none answers at DISPLAY=:99 (WAYLAND_DISPLAY is not set)";
        QTest::newRow("WAYLAND_DISPLAY only")
            << QByteArray() << QByteArray("wayland-1") << QByteArray()
            << start + "none answers at WAYLAND_DISPLAY=wayland-1 (DISPLAY is not set)";
        QTest::newRow("both") << QByteArray("host:10.0") << QByteArray("/run/w") << QByteArray()
                              << start
                + "none answers at DISPLAY=host:10.0 or WAYLAND_DISPLAY=/run/w";
        // Each control character becomes one "?": the line feed and the escape give two, "[2J" is
        // printable and stays, the carriage return gives the last. The "\?" in the literal is an
        // ordinary question mark, written so that no trigraph can form.
        QTest::newRow("line breaks and escapes in a value")
            << QByteArray(":1\n\x1b[2J\r") << QByteArray() << QByteArray()
            << start + "none answers at DISPLAY=:1?\?[2J? (WAYLAND_DISPLAY is not set)";
        // Qt's -display wins over DISPLAY, so it is the display that was tried.
        QTest::newRow("-display over DISPLAY")
            << QByteArray(":77") << QByteArray() << QByteArray(":99")
            << start + "none answers at -display :99 (WAYLAND_DISPLAY is not set)";
        // With -display given, the unset DISPLAY is not mentioned; only WAYLAND_DISPLAY is
        // reported as missing.
        QTest::newRow("-display, DISPLAY not set")
            << QByteArray() << QByteArray() << QByteArray(":99")
            << start + "none answers at -display :99 (WAYLAND_DISPLAY is not set)";
        QTest::newRow("-display and WAYLAND_DISPLAY")
            << QByteArray(":77") << QByteArray("wayland-1") << QByteArray("host:3")
            << start + "none answers at -display host:3 or WAYLAND_DISPLAY=wayland-1";
        // An empty argument counts as not given, so DISPLAY is named again.
        QTest::newRow("empty -display: DISPLAY")
            << QByteArray(":77") << QByteArray() << QByteArray("")
            << start + "none answers at DISPLAY=:77 (WAYLAND_DISPLAY is not set)";
        QTest::newRow("line break in -display")
            << QByteArray() << QByteArray() << QByteArray(":9\n")
            << start + "none answers at -display :9? (WAYLAND_DISPLAY is not set)";
    }

    void noDisplayLine()
    {
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, waylandDisplay);
        QFETCH(QByteArray, displayArgument);
        QFETCH(QString, line);
        // constData() of a null QByteArray still points to an empty string, so null has to be
        // passed on by hand or "not set" and "empty" would reach the function alike. The pointers
        // belong to the fetched arrays, which outlive the call.
        const auto orNull
            = [](const QByteArray& value) { return value.isNull() ? nullptr : value.constData(); };
        const std::string made = serie::frame::noDisplayLine(
            "serie", orNull(display), orNull(waylandDisplay), orNull(displayArgument));
        QCOMPARE(QString::fromStdString(made), line);
    }
};

// This main creates a QCoreApplication only, so the rules can be tested without a display. A row
// that needs a widget or other GUI object cannot be added here.
QTEST_GUILESS_MAIN(FrameRulesTest)
#include "frame_rules_test.moc"
