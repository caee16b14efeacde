// GIO first: its headers use the word `signals`, which Qt's make a keyword.
#include <gio/gio.h>
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gsettingsbackend.h>

#include "settings/gnome_formats_setting.h"

#include <QAbstractEventDispatcher>
#include <QSocketNotifier>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace serie::settings {
namespace {

// Whether the file at `path` is missing or a regular file (through links).
bool missingOrRegular(const std::string& path)
{
    struct stat status { };
    return ::stat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode);
}

// GSettings and dconf open their files with a plain open(), which waits for
// a writer when the file is a FIFO: the schema files and the user's
// database, where the user's own folders hold them, must be no such thing
// for GSettings to be asked at all.
bool filesOpenWithoutWaiting()
{
    std::vector<std::string> paths;
    if (const char* folders = std::getenv("GSETTINGS_SCHEMA_DIR")) {
        std::string_view rest = folders;
        while (!rest.empty()) {
            const auto colon = rest.find(':');
            paths.push_back(std::string(rest.substr(0, colon)) + "/gschemas.compiled");
            rest.remove_prefix(colon == std::string_view::npos ? rest.size() : colon + 1);
        }
    }
    paths.push_back(std::string(g_get_user_data_dir()) + "/glib-2.0/schemas/gschemas.compiled");
    for (const gchar* const* folder = g_get_system_data_dirs(); *folder != nullptr; ++folder)
        paths.push_back(std::string(*folder) + "/glib-2.0/schemas/gschemas.compiled");
    paths.push_back(std::string(g_get_user_config_dir()) + "/dconf/user");
    return std::all_of(paths.begin(), paths.end(), missingOrRegular);
}

// The schema, when it is installed and has the key as a text; null else.
// Looked up in the schema source first: asking GSettings for a schema it
// does not know ends the program.
GSettingsSchema* lookUpSchema(const char* schemaName, const char* keyName)
{
    if (!filesOpenWithoutWaiting())
        return nullptr;
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (source == nullptr)
        return nullptr;
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, schemaName, TRUE);
    if (schema == nullptr)
        return nullptr;
    bool usable = false;
    if (g_settings_schema_has_key(schema, keyName)) {
        GSettingsSchemaKey* key = g_settings_schema_get_key(schema, keyName);
        usable = g_variant_type_equal(
            g_settings_schema_key_get_value_type(key), G_VARIANT_TYPE_STRING);
        g_settings_schema_key_unref(key);
    }
    if (!usable) {
        g_settings_schema_unref(schema);
        return nullptr;
    }
    return schema;
}

bool qtRunsGlibContext()
{
    const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    return dispatcher != nullptr && dispatcher->inherits("QEventDispatcherGlib");
}

} // namespace

void prepareGSettings()
{
    if (!filesOpenWithoutWaiting() || g_settings_schema_source_get_default() == nullptr)
        return;
    // GIO keeps the back end for the process; this is one more reference.
    g_object_unref(g_settings_backend_get_default());
}

struct GnomeFormatsSetting::Settings {
    GSettings* settings = nullptr;
    gulong handler = 0;

    ~Settings()
    {
        if (handler != 0)
            g_signal_handler_disconnect(settings, handler);
        g_clear_object(&settings);
    }
};

// Runs this thread's GLib main context from Qt's loop when Qt's loop is not
// GLib's own. A notification reaches the context from GIO's own thread as a
// source attached to it, which wakes the context's descriptor only while
// some thread holds the context: this thread holds it as long as the pump
// lives. One pump serves every setting of the thread: Qt's loop takes one
// notifier a descriptor.
class GnomeFormatsSetting::ContextPump {
public:
    static std::shared_ptr<ContextPump> shared()
    {
        static std::weak_ptr<ContextPump> running;
        std::shared_ptr<ContextPump> pump = running.lock();
        if (pump == nullptr) {
            pump = std::make_shared<ContextPump>();
            running = pump;
        }
        return pump;
    }

    ContextPump()
        : context_(g_main_context_default())
    {
        if (!g_main_context_acquire(context_)) {
            context_ = nullptr; // another thread runs it already
            return;
        }
        gint priority = 0;
        g_main_context_prepare(context_, &priority);
        std::array<GPollFD, 16> descriptors {};
        gint timeout = -1;
        const gint count
            = std::min<gint>(g_main_context_query(context_, priority, &timeout, descriptors.data(),
                                 static_cast<gint>(descriptors.size())),
                static_cast<gint>(descriptors.size()));
        if (g_main_context_check(context_, priority, descriptors.data(), count))
            g_main_context_dispatch(context_);
        for (gint i = 0; i < count; ++i) {
            auto* notifier
                = new QSocketNotifier(descriptors[std::size_t(i)].fd, QSocketNotifier::Read);
            QObject::connect(notifier, &QSocketNotifier::activated, notifier, [this] { run(); });
            notifiers_.push_back(notifier);
        }
    }

    ~ContextPump()
    {
        for (QSocketNotifier* notifier : notifiers_)
            delete notifier;
        if (context_ != nullptr)
            g_main_context_release(context_);
    }

    ContextPump(const ContextPump&) = delete;
    ContextPump& operator=(const ContextPump&) = delete;

private:
    void run()
    {
        // Bounded: a source that is always ready must not hold Qt's loop.
        for (int round = 0; round < 64 && g_main_context_iteration(context_, FALSE); ++round) { }
    }

    GMainContext* context_;
    std::vector<QSocketNotifier*> notifiers_;
};

GnomeFormatsSetting::GnomeFormatsSetting(const char* schemaName, const char* key, QObject* parent)
    : QObject(parent)
    , key_(key)
    , settings_(std::make_unique<Settings>())
{
    GSettingsSchema* schema = lookUpSchema(schemaName, key);
    if (schema == nullptr)
        return;
    settings_->settings = g_settings_new_full(schema, nullptr, nullptr);
    g_settings_schema_unref(schema);
    if (!qtRunsGlibContext())
        pump_ = ContextPump::shared();
    // Connected before the first reading: GSettings announces changes only
    // of keys read while a handler listens.
    settings_->handler = g_signal_connect(settings_->settings, ("changed::" + key_).c_str(),
        G_CALLBACK(+[](GSettings*, gchar*, gpointer self) {
            // Comes from inside GLib's dispatch: the reading, and whatever
            // the change sets off, runs from Qt's loop, where a failure can go.
            try {
                QMetaObject::invokeMethod(static_cast<GnomeFormatsSetting*>(self),
                    &GnomeFormatsSetting::readAgain, Qt::QueuedConnection);
            } catch (...) {
            }
        }),
        this);
    readAgain();
}

GnomeFormatsSetting::~GnomeFormatsSetting()
{
    settings_.reset();
    pump_.reset();
}

void GnomeFormatsSetting::readAgain()
{
    if (settings_->settings == nullptr)
        return;
    // A changed database is opened anew at this reading.
    if (!missingOrRegular(std::string(g_get_user_config_dir()) + "/dconf/user")) {
        if (!region_.empty()) {
            region_.clear();
            emit regionChanged();
        }
        return;
    }
    gchar* value = g_settings_get_string(settings_->settings, key_.c_str());
    std::string region(value != nullptr ? value : "");
    g_free(value);
    if (region == region_)
        return;
    region_ = std::move(region);
    emit regionChanged();
}

} // namespace serie::settings
