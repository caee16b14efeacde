// The desktop's Formats setting without a desktop: which desktop's setting
// counts, and the KConfig reader checked against KDE's own reader
// (kreadconfig5) and writer (kwriteconfig5).
#include "settings/desktop_formats_setting.h"
#include "settings/kconfig_reader.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

namespace {

using serie::settings::FormatsDesktop;

// What KDE's own reader finds for [Formats] `key` in `text`; nullopt when
// it has no value.
std::optional<QByteArray> kreadconfig(const QByteArray& text, const QByteArray& key)
{
    // Belongs to this one call, so nothing of an earlier row's file is left for the reader to
    // find.
    QTemporaryDir config;
    QFile file(config.filePath(QStringLiteral("serie-test-rc")));
    // The failure texts returned here and below match no row's value, so a broken set-up appears
    // as a mismatch in kconfigEntry and is not taken for "absent".
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return QByteArray("(could not write the file)");
    // Closing flushes QFile's buffer; the other process would otherwise possibly find an empty
    // file.
    file.close();
    // A default no value here can have: a line break is always escaped.
    const QByteArray absent = "absent\n";
    QProcess reader;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    reader.setProcessEnvironment(environment);
    reader.start(QStringLiteral("kreadconfig5"),
        { QStringLiteral("--file"), QStringLiteral("serie-test-rc"), QStringLiteral("--group"),
            QStringLiteral("Formats"), QStringLiteral("--key"), QString::fromLatin1(key),
            QStringLiteral("--default"), QString::fromLatin1(absent) });
    if (!reader.waitForFinished(30000))
        return QByteArray("(kreadconfig5 did not run)");
    QByteArray value = reader.readAllStandardOutput();
    // Exactly one byte goes, so line breaks that belong to the value stay. For a missing key the
    // reader prints "absent\n" and its own line break, and what remains equals the default again.
    value.chop(1); // the line break it ends with
    if (value == absent)
        return std::nullopt;
    // A key with an empty value arrives here as an empty array, which keeps it apart from a
    // missing key.
    return value;
}

// Makes two results comparable and legible in a failure message: blanks stay as they are, control
// characters and bytes beyond ASCII become %XX. A tab between a and b is shown as "a%09b" in
// quotes, and the quotes also keep a value spelled absent apart from no value.
QByteArray shown(const std::optional<QByteArray>& value)
{
    return value ? "\"" + value->toPercentEncoding(" ") + "\"" : QByteArray("absent");
}

} // namespace

Q_DECLARE_METATYPE(FormatsDesktop)
Q_DECLARE_METATYPE(std::optional<QByteArray>)

class DesktopFormatsRulesTest : public QObject {
    Q_OBJECT

private slots:
    void desktopOfSession_data()
    {
        QTest::addColumn<QByteArray>("currentDesktop");
        QTest::addColumn<FormatsDesktop>("desktop");
        QTest::newRow("GNOME") << QByteArray("GNOME") << FormatsDesktop::Gnome;
        // Entries that name neither desktop are passed over, so "ubuntu" does not settle the
        // matter and GNOME after it does.
        QTest::newRow("Ubuntu's GNOME") << QByteArray("ubuntu:GNOME") << FormatsDesktop::Gnome;
        QTest::newRow("GNOME Flashback")
            << QByteArray("GNOME-Flashback:GNOME") << FormatsDesktop::Gnome;
        QTest::newRow("KDE Plasma") << QByteArray("KDE") << FormatsDesktop::Kde;
        QTest::newRow("XFCE") << QByteArray("XFCE") << FormatsDesktop::Other;
        QTest::newRow("unset") << QByteArray() << FormatsDesktop::Other;
        // Both names are known here, and the order of the list decides.
        QTest::newRow("the first listed counts") << QByteArray("KDE:GNOME") << FormatsDesktop::Kde;
        QTest::newRow("names are case-sensitive") << QByteArray("gnome") << FormatsDesktop::Other;
        QTest::newRow("a name that only begins like one")
            << QByteArray("GNOMEX:KDEX") << FormatsDesktop::Other;
        // Leading, doubled and trailing colons give empty entries, which are skipped like unknown
        // names.
        QTest::newRow("empty entries") << QByteArray("::KDE:") << FormatsDesktop::Kde;
    }

    void desktopOfSession()
    {
        QFETCH(QByteArray, currentDesktop);
        QFETCH(FormatsDesktop, desktop);
        QCOMPARE(serie::settings::formatsDesktopOf(currentDesktop.toStdString()), desktop);
    }

    // Texts of the kind KConfig writes and some it never writes; each row's
    // value is also what kreadconfig5 reads there.
    void kconfigEntry_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<std::optional<QByteArray>>("value");
        // Streaming into a row needs the column's exact type. The typed parameters turn the
        // literals into QByteArray and into a filled optional, so the rows below can stay short.
        const auto row
            = [](const char* name, const QByteArray& text, const std::optional<QByteArray>& value) {
                  QTest::newRow(name) << text << value;
              };
        const std::optional<QByteArray> absent;
        row("plain", "[Formats]\nLANG=de_DE.UTF-8\n", "de_DE.UTF-8");
        row("blanks around key and value, CRLF", "[Formats]\r\n  LANG  =  a b  \r\n", "a b");
        row("escapes", "[Formats]\nLANG=\\sa\\\\b\\tc\\nd\\x41\\s\n", " a\\b\tc\ndA ");
        row("list escapes stay", "[Formats]\nLANG=a\\;b\\,c\n", "a\\;b\\,c");
        // The backslash stays and the q after it is lost, so the value is a, backslash, b.
        row("unknown escape", "[Formats]\nLANG=a\\qb\n", "a\\b");
        // The whole of \xZZ shrinks to the letter x, and reading goes on with b. In the next row
        // the single digit 4 is lost in the same way.
        row("hex escape without digits", "[Formats]\nLANG=a\\xZZb\n", "axb");
        row("hex escape cut by the end", "[Formats]\nLANG=a\\x4\n", "ax");
        row("backslash at the end", "[Formats]\nLANG=a\\\n", "a");
        row("empty value", "[Formats]\nLANG=\n", "");
        row("comment", "[Formats]\n#LANG=a\n  # LANG=b\n", absent);
        row("semicolon is no comment", "[Formats]\n;LANG=a\n", absent);
        row("before any group", "LANG=a\n[Formats]\n", absent);
        row("another group", "[Translations]\nLANG=a\n", absent);
        row("a group inside Formats", "[Formats][Sub]\nLANG=a\n", absent);
        row("group name with blanks", "[ Formats ]\nLANG=a\n", absent);
        // A group header may carry [$i] without becoming another group, unlike [Formats][Sub]
        // above, which is one.
        row("group marker", "[Formats][$i]\nLANG=a\n", "a");
        row("marker line at the top", "[$i]\n[Formats]\nLANG=a\n", "a");
        row("group again later", "[Formats]\nLANG=a\n[X]\nLANG=b\n[Formats]\nLANG=c\n", "c");
        row("last assignment counts", "[Formats]\nLANG=a\nLANG=b\n", "b");
        // The [$i] mark locks the key with its first value against later lines. The next row shows
        // that the mark without a value locks nothing, so LANG=b counts there.
        row("immutable key keeps its value", "[Formats]\nLANG[$i]=a\nLANG=b\n", "a");
        row("key marker without a value", "[Formats]\nLANG[$i]\nLANG=b\n", "b");
        row("deleted", "[Formats]\nLANG=a\nLANG[$d]\n", absent);
        // A [$d] mark deletes the key even when a value follows it, and the b is ignored; only a
        // later plain assignment brings the key back.
        row("deleted with a value", "[Formats]\nLANG=a\nLANG[$d]=b\n", absent);
        row("set again after deletion", "[Formats]\nLANG[$d]\nLANG=b\n", "b");
        row("translation", "[Formats]\nLANG[de]=a\n", absent);
        row("marker apart from the key", "[Formats]\nLANG [$i] = a\n", absent);
        row("key that only begins like it", "[Formats]\nLANGUAGE=de\n", absent);
        row("no line break at the end", "[Formats]\nLANG=a", "a");
        row("line without =", "[Formats]\nLANG\n", absent);
        // UTF-8 only: kreadconfig5 prints what it read as UTF-8.
        row("bytes beyond ASCII kept", "[Formats]\nLANG=\xc3\xa9\\xc3\\xa9\n", "\xc3\xa9\xc3\xa9");
    }

    void kconfigEntry()
    {
        QFETCH(QByteArray, text);
        QFETCH(std::optional<QByteArray>, value);
        const std::optional<std::string> read
            = serie::settings::kconfigEntry(text.toStdString(), "Formats", "LANG");
        const std::optional<QByteArray> got
            = read ? std::optional<QByteArray>(QByteArray::fromStdString(*read)) : std::nullopt;
        QCOMPARE(shown(got), shown(value));
        // The row's value is held against KDE's own reader as well. A wrong idea of the format in
        // the table therefore fails here, even if the program's reader shares it.
        QCOMPARE(shown(kreadconfig(text, "LANG")), shown(value));
    }

    // Values through KDE's own writer and back through the reader.
    void kwriteconfigRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("a locale") << QByteArray("de_DE.UTF-8");
        QTest::newRow("blanks at both ends") << QByteArray("  de DE  ");
        QTest::newRow("tab, line break, backslash") << QByteArray("a\tb\nc\\d");
        // The value contains characters that mean something elsewhere in the format: brackets, an
        // equals sign and a hash sign have to come back as part of it.
        QTest::newRow("brackets and equals") << QByteArray("[a]=b#c");
        QTest::newRow("UTF-8") << QByteArray("\xc3\xa9t\xc3\xa9");
    }

    void kwriteconfigRoundTrip()
    {
        QFETCH(QByteArray, value);
        QTemporaryDir config;
        QProcess writer;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        writer.setProcessEnvironment(environment);
        // The file, the group and the key are the ones plasmaNumericLocale looks up, so the round
        // trip goes through the function the program uses.
        writer.start(QStringLiteral("kwriteconfig5"),
            { QStringLiteral("--file"), QStringLiteral("plasma-localerc"),
                QStringLiteral("--group"), QStringLiteral("Formats"), QStringLiteral("--key"),
                QStringLiteral("LC_NUMERIC"), QString::fromUtf8(value) });
        QVERIFY(writer.waitForFinished(30000));
        QCOMPARE(writer.exitCode(), 0);
        QFile file(config.filePath(QStringLiteral("plasma-localerc")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // The result is compared as plain text: plasmaNumericLocale does not check that it names a
        // locale, so even blanks at both ends have to come back.
        QCOMPARE(
            QByteArray::fromStdString(serie::settings::plasmaNumericLocale(text.toStdString())),
            value);
    }

    void plasmaNumericLocale_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("locale");
        QTest::newRow("LC_NUMERIC beats LANG")
            << QByteArray("[Formats]\nLANG=en_US.UTF-8\nLC_NUMERIC=de_DE.UTF-8\n")
            << QByteArray("de_DE.UTF-8");
        QTest::newRow("LANG alone")
            << QByteArray("[Formats]\nLANG=de_DE.UTF-8\n") << QByteArray("de_DE.UTF-8");
        // An empty LC_NUMERIC counts as not set and LANG takes over, although kconfigEntry itself
        // tells an empty value from a missing one.
        QTest::newRow("empty LC_NUMERIC gives LANG")
            << QByteArray("[Formats]\nLC_NUMERIC=\nLANG=de_DE.UTF-8\n")
            << QByteArray("de_DE.UTF-8");
        // An empty result means that the file has no say in the separator.
        QTest::newRow("other categories only")
            << QByteArray("[Formats]\nLC_TIME=de_DE.UTF-8\n") << QByteArray();
        QTest::newRow("the language is no format")
            << QByteArray("[Translations]\nLANGUAGE=de\n") << QByteArray();
        QTest::newRow("empty file") << QByteArray() << QByteArray();
    }

    void plasmaNumericLocale()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, locale);
        QCOMPARE(
            QByteArray::fromStdString(serie::settings::plasmaNumericLocale(text.toStdString())),
            locale);
    }
};

QTEST_GUILESS_MAIN(DesktopFormatsRulesTest)
#include "desktop_formats_rules_test.moc"
