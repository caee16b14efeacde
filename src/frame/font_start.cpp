#include "frame/font_start.h"

#include "core/write_all.h"
#include "frame/start_thread.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <chrono>
#include <condition_variable>
#include <fontconfig/fontconfig.h>
#include <mutex>
#include <string>
#include <string_view>
#include <unistd.h>

namespace serie::frame {
namespace {

struct FontLoading {
    std::mutex mutex;
    std::condition_variable done;
    bool started = false;
    bool loaded = false;
    std::chrono::steady_clock::time_point start;
};

// Never destroyed: a thread stopped in a FIFO outlives main().
FontLoading& fontLoading()
{
    static auto* loading = new FontLoading;
    return *loading;
}

// The system's own places, as Debian's fontconfig names them; none of them
// is the user's to make.
constexpr const char* kSystemConfigurationFolder = "/etc/fonts/conf.d";
constexpr const char* kSystemFontFolders[] = { "/usr/share/fonts", "/usr/local/share/fonts" };
constexpr const char* kSystemCacheFolder = "/var/cache/fontconfig";

// One rule file names the user's files and folders (the XDG ones and "~"):
// every other rule of the system is kept, so that the fonts look as they do
// for every other program, save the user's own choices.
bool namesTheUsersPlaces(const QByteArray& rules)
{
    return rules.contains("prefix=\"xdg\"") || rules.contains('~');
}

QByteArray systemConfiguration()
{
    QByteArray xml = "<?xml version=\"1.0\"?>\n<fontconfig>\n";
    for (const char* folder : kSystemFontFolders)
        xml += QByteArray("<dir>") + folder + "</dir>\n";
    xml += QByteArray("<cachedir>") + kSystemCacheFolder + "</cachedir>\n";
    // fontconfig reads a folder's rule files in this order and by this name.
    const QDir rules(QString::fromLatin1(kSystemConfigurationFolder), QStringLiteral("[0-9]*.conf"),
        QDir::Name, QDir::Files | QDir::Readable);
    for (const QString& name : rules.entryList()) {
        QFile file(rules.filePath(name));
        if (!file.open(QIODevice::ReadOnly) || namesTheUsersPlaces(file.readAll()))
            continue;
        xml += "<include ignore_missing=\"yes\">" + file.fileName().toHtmlEscaped().toUtf8()
            + "</include>\n";
    }
    return xml + "</fontconfig>\n";
}

void useTheSystemsFontsAlone()
{
    FcConfig* config = FcConfigCreate();
    if (config == nullptr)
        return;
    const QByteArray xml = systemConfiguration();
    // A configuration fontconfig could not take leaves Qt to load its own.
    if (!FcConfigParseAndLoadFromMemory(
            config, reinterpret_cast<const FcChar8*>(xml.constData()), FcFalse)
        || !FcConfigSetCurrent(config)) {
        FcConfigDestroy(config);
        return;
    }
    // The current configuration holds a reference of its own.
    FcConfigDestroy(config);
}

} // namespace

void startLoadingFonts()
{
    FontLoading& loading = fontLoading();
    const auto startedAt = std::chrono::steady_clock::now();
    // Should Qt need the fonts before the thread is done, it loads the same
    // configuration alongside and fontconfig keeps one of the two; without a
    // thread Qt loads them itself when it first needs them.
    const bool started = startMeanwhile([] {
        FcInit();
        FontLoading& loaded = fontLoading();
        const std::lock_guard lock(loaded.mutex);
        loaded.loaded = true;
        loaded.done.notify_all();
    });
    const std::lock_guard lock(loading.mutex);
    loading.started = started;
    loading.start = startedAt;
}

void awaitFonts(std::string_view program)
{
    FontLoading& loading = fontLoading();
    {
        std::unique_lock lock(loading.mutex);
        if (!loading.started)
            return;
        if (loading.done.wait_until(lock,
                loading.start + std::chrono::milliseconds(kFontLoadingLimitMs),
                [&loading] { return loading.loaded; }))
            return;
    }
    useTheSystemsFontsAlone();
    writeAll(STDERR_FILENO,
        std::string(program) + ": the fonts did not load within "
            + std::to_string(kFontLoadingLimitMs / 1000)
            + " s: going on with the system's font configuration alone (the user's own fonts and "
              "font settings not used)\n");
}

} // namespace serie::frame
