// Which options serie lets through to Qt, as a table held to Qt itself: every
// word the table lets through is one Qt 6.4 takes from the command line, and
// every word it refuses is one Qt leaves there. The program's answers to the
// command line (the usage, the version, the refusal) are serie_exit_test's.
#include "frame/command_line.h"

#include <QApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QTest>
#include <cstdio>
#include <cstring>

using serie::frame::QtOption;

namespace {

// As a child of the test: makes the application object from the arguments
// after "--qt-reads", as serie does, and prints what Qt left of them.
int printWhatQtLeaves(int argc, char** argv)
{
    // The arguments after the marker, as if they were the program's own.
    argv[1] = argv[0];
    int qtArgc = argc - 1;
    QApplication application(qtArgc, argv + 1);
    for (int i = 1; i < qtArgc; ++i)
        std::printf("%s\n", argv[1 + i]);
    return 0;
}

} // namespace

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void qtOptions_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QtOption>("kind");
        QTest::addColumn<QString>("value");
        const QString display = qEnvironmentVariable("DISPLAY");
        const QString plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath);
        const auto withValue = [](const char* word, const QString& value) {
            QTest::newRow(word) << QString::fromLatin1(word) << QtOption::WithValue << value;
        };
        const auto alone = [](const char* word) {
            QTest::newRow(word) << QString::fromLatin1(word) << QtOption::Alone << QString();
        };
        const auto refused = [](const char* word) {
            QTest::newRow(word) << QString::fromLatin1(word) << QtOption::None << QString();
        };
        // QGuiApplication's and QApplication's, as their documentation lists
        // them, with a value to follow.
        withValue("-platform", QStringLiteral("xcb"));
        withValue("--platform", QStringLiteral("xcb"));
        withValue("-platformpluginpath", plugins);
        withValue("-platformtheme", QStringLiteral("none"));
        withValue("-plugin", QStringLiteral("none"));
        withValue("-qwindowgeometry", QStringLiteral("200x100+0+0"));
        withValue("-qwindowicon", QStringLiteral("none"));
        withValue("-qwindowtitle", QStringLiteral("Serie"));
        withValue("-session", QStringLiteral("none"));
        withValue("-style", QStringLiteral("Fusion"));
        withValue("--style", QStringLiteral("Fusion"));
        withValue("-stylesheet", QStringLiteral("/dev/null"));
        withValue("-display", display);
        withValue("--display", display);
        withValue("-geometry", QStringLiteral("200x100+0+0"));
        // The X11 platform's own.
        withValue("-title", QStringLiteral("Serie"));
        withValue("-icon", QStringLiteral("none"));
        withValue("-name", QStringLiteral("serie"));
        withValue("-visual", QStringLiteral("0"));
        alone("-reverse");
        alone("--reverse");
        alone("-widgetcount");
        alone("-nograb");
        alone("-dograb");
        alone("-style=Fusion");
        alone("--style=Fusion");
        alone("-stylesheet=/dev/null");
        alone("-qmljsdebugger=port:0");
        // Typos, other programs' options and near misses of Qt's.
        refused("--bogus");
        refused("--verison");
        refused("-x");
        refused("-v");
        refused("-sync");
        refused("-Reverse");
        refused("---reverse");
        refused("-reverse=1");
        refused("-platform=xcb");
        refused("-qwindowgeometry=200x100");
        refused("-styles");
        refused("-stylesheets=/dev/null");
    }

    void qtOptions()
    {
        QFETCH(QString, word);
        QFETCH(QtOption, kind);
        QFETCH(QString, value);
        const QByteArray bytes = word.toLatin1();
        QCOMPARE(serie::frame::qtOption(bytes.toStdString()), kind);

        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("Qt's own reading needs an X server (scripts/with-display.sh)");
        QStringList arguments { QStringLiteral("--qt-reads"), word };
        if (kind == QtOption::WithValue)
            arguments << value;
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), arguments);
        QVERIFY2(child.waitForFinished(30000), "the child did not end");
        QCOMPARE(child.exitCode(), 0);
        const QByteArray left = child.readAllStandardOutput();
        QCOMPARE(left, kind == QtOption::None ? bytes + '\n' : QByteArray());
    }

    // The desktop entry starts the program with the words of its Exec line,
    // with no field code for files or addresses: none of them is refused.
    void desktopEntryIsAccepted()
    {
        QFile entry(QStringLiteral(DESKTOP_ENTRY));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        QByteArray exec;
        for (const QByteArray& line : entry.readAll().split('\n')) {
            if (line.startsWith("Exec="))
                exec = line.mid(5);
        }
        QCOMPARE(exec, QByteArray("serie"));
        QList<QByteArray> words = exec.split(' ');
        std::vector<const char*> argv;
        for (const QByteArray& w : words)
            argv.push_back(w.constData());
        argv.push_back(nullptr);
        QVERIFY(
            !serie::frame::answerWithoutWindow(int(words.size()), argv.data(), "1").has_value());
    }
};

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--qt-reads") == 0)
        return printWhatQtLeaves(argc, argv);
    QCoreApplication application(argc, argv);
    CommandLineTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "command_line_test.moc"
