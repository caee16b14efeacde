#include "app/regional_settings_watcher.h"

#include "core/regional_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

std::string numericLocaleName(const LocaleEnvironment& environment, std::string_view settingsFile)
{
    return serie::numericLocaleWithUserSetting(
        environment, numericLocaleNameFromLocaleConf(settingsFile));
}

std::string readSettingsFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // Looked at before it is opened: opening a device can do things of its
    // own (a serial line, a tape), and opening a FIFO would wait for a writer.
    struct stat status { };
    if (::stat(name.constData(), &status) != 0 || !S_ISREG(status.st_mode)
        || std::size_t(status.st_size) > kSettingsFileMaxBytes)
        return {};
    const int file = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (file < 0)
        return {};
    std::string text;
    // The name may point elsewhere by now; what was opened decides. Its size
    // may have grown since, so the reading stops one byte past the bound.
    if (::fstat(file, &status) == 0 && S_ISREG(status.st_mode)) {
        text.resize(kSettingsFileMaxBytes + 1);
        std::size_t size = 0;
        bool failed = false;
        while (size < text.size()) {
            const ssize_t got = ::read(file, text.data() + size, text.size() - size);
            if (got > 0)
                size += std::size_t(got);
            else if (got == 0)
                break;
            else if (errno != EINTR) {
                failed = true;
                break;
            }
        }
        text.resize(failed || size > kSettingsFileMaxBytes ? 0 : size);
    }
    ::close(file);
    return text;
}

QString userLocaleConfPath()
{
    QString folder = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!QDir::isAbsolutePath(folder))
        folder = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(QFileInfo(folder + QStringLiteral("/locale.conf")).absoluteFilePath());
}

char regionalDecimalSeparator(const QString& settingsPath)
{
    return decimalSeparatorOfLocale(
        numericLocaleName(serie::processLocaleEnvironment(), readSettingsFile(settingsPath)));
}

char readDecimalSeparator() { return regionalDecimalSeparator(userLocaleConfPath()); }

RegionalSettingsWatcher::RegionalSettingsWatcher(QObject* parent)
    : QObject(parent)
    , path_(userLocaleConfPath())
{
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &RegionalSettingsWatcher::readAgain);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this,
        &RegionalSettingsWatcher::readAgain);
    connect(&desktop_, &DesktopFormatsSetting::changed, this, &RegionalSettingsWatcher::readAgain);
    // Watching first: a change made while the file is read is seen later.
    watch();
    separator_ = readSeparator();
}

char RegionalSettingsWatcher::readSeparator() const
{
    return decimalSeparatorOfLocale(
        serie::numericLocaleWithUserSettings(serie::processLocaleEnvironment(),
            { desktop_.locale(), numericLocaleNameFromLocaleConf(readSettingsFile(path_)) }));
}

void RegionalSettingsWatcher::readAgain()
{
    // Anything in the watched folder may have changed; only a different
    // result of the rule is a change of the settings.
    watch();
    const char separator = readSeparator();
    if (separator == separator_)
        return;
    separator_ = separator;
    emit decimalSeparatorChanged(separator);
}

void RegionalSettingsWatcher::watch()
{
    QStringList kept;
    // A watch needs read permission; asking for one without it would only
    // fail, with a warning, at every event.
    struct stat status { };
    const auto watchable = [&status](const QString& path, mode_t kind) {
        const QByteArray name = QFile::encodeName(path);
        return ::stat(name.constData(), &status) == 0 && (status.st_mode & S_IFMT) == kind
            && ::faccessat(AT_FDCWD, name.constData(), R_OK, AT_EACCESS) == 0;
    };
    const auto identity = [&status] { return Identity { status.st_dev, status.st_ino }; };

    // The file itself for what is written into it in place; a folder's watch
    // sees only entries made, removed and renamed.
    if (watchable(path_, S_IFREG) && keepWatching(path_, identity()))
        kept << path_;
    // The nearest folder on the way that exists and can be watched: where the
    // file, or the next missing folder, appears. Editors and settings tools
    // replace the file by renaming a new one over it; this watch sees that.
    for (QString folder = QFileInfo(path_).absolutePath();;) {
        if (watchable(folder, S_IFDIR) && keepWatching(folder, identity())) {
            kept << folder;
            break;
        }
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder)
            break;
        folder = parent;
    }

    for (auto it = watched_.begin(); it != watched_.end();) {
        if (kept.contains(it.key())) {
            ++it;
            continue;
        }
        if (isWatched(it.key()))
            watcher_.removePath(it.key());
        it = watched_.erase(it);
    }
}

bool RegionalSettingsWatcher::isWatched(const QString& path) const
{
    return watcher_.files().contains(path) || watcher_.directories().contains(path);
}

bool RegionalSettingsWatcher::keepWatching(const QString& path, const Identity& identity)
{
    // The watcher drops a path by itself when what it watched is deleted.
    const bool watched = isWatched(path);
    if (watched && watched_.value(path) == identity)
        return true;
    if (watched)
        watcher_.removePath(path);
    watched_.remove(path);
    if (!watcher_.addPath(path))
        return false;
    watched_.insert(path, identity);
    return true;
}

} // namespace serie::app
