#include "app/regional_settings_watcher.h"

#include "core/regional_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>

namespace serie::app {
namespace {

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::string_view unquoted(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')
        && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

} // namespace

std::string numericLocaleNameFromLocaleConf(std::string_view contents)
{
    constexpr std::array<std::string_view, 3> kPrecedence { "LC_ALL", "LC_NUMERIC", "LANG" };
    std::array<std::string, 3> values;
    while (!contents.empty()) {
        const auto end = contents.find('\n');
        const std::string_view line = trimmed(contents.substr(0, end));
        contents.remove_prefix(end == std::string_view::npos ? contents.size() : end + 1);
        const auto equals = line.find('=');
        if (line.empty() || line.front() == '#' || equals == std::string_view::npos)
            continue;
        const std::string_view key = trimmed(line.substr(0, equals));
        for (std::size_t i = 0; i < kPrecedence.size(); ++i) {
            if (key == kPrecedence[i])
                values[i] = unquoted(trimmed(line.substr(equals + 1)));
        }
    }
    for (const std::string& value : values) {
        if (!value.empty())
            return value;
    }
    return {};
}

QString userLocaleConfPath()
{
    QString folder = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!QDir::isAbsolutePath(folder))
        folder = QDir::homePath() + QStringLiteral("/.config");
    return folder + QStringLiteral("/locale.conf");
}

void readDecimalSeparatorFromEnvironment()
{
    setDecimalSeparator(decimalSeparatorOfLocale(numericLocaleNameFromEnvironment()));
}

RegionalSettingsWatcher::RegionalSettingsWatcher(QObject* parent)
    : QObject(parent)
    , path_(userLocaleConfPath())
{
    // Editors and settings tools replace the file by renaming a new one over
    // it, which ends a watch on the file itself; the folder's watch sees that.
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this,
        &RegionalSettingsWatcher::readDecimalSeparator);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this,
        &RegionalSettingsWatcher::readDecimalSeparator);
    watch();
}

void RegionalSettingsWatcher::watch()
{
    const QString folder = QFileInfo(path_).absolutePath();
    if (QFileInfo::exists(folder) && !watcher_.directories().contains(folder))
        watcher_.addPath(folder);
    if (QFileInfo::exists(path_) && !watcher_.files().contains(path_))
        watcher_.addPath(path_);
}

void RegionalSettingsWatcher::readDecimalSeparator()
{
    watch();
    std::string name;
    if (QFile file(path_); file.open(QIODevice::ReadOnly))
        name = numericLocaleNameFromLocaleConf(file.readAll().toStdString());
    if (name.empty())
        name = numericLocaleNameFromEnvironment();
    const char separator = decimalSeparatorOfLocale(name);
    setDecimalSeparator(separator);
    emit decimalSeparatorRead(separator);
}

} // namespace serie::app
