// GNOME's Formats setting (Settings -> Region & Language -> Formats): the
// `region` key of the GSettings schema org.gnome.system.locale, kept by
// dconf, read at construction and followed through GSettings' own change
// notification.
//
// No schema installed (no GNOME on the system), a schema without the key,
// or a dconf that cannot be reached is no setting: region() stays empty and
// nothing aborts. So is a schema file or the user's dconf database that is
// there but no regular file: GLib would wait on a FIFO for good. An empty
// region means "formats follow the language".
//
// The notification comes through GLib's main context of this thread. Qt's
// own event loop runs that context when Qt is built on GLib's loop (Debian's
// Qt 6 is, by default); with Qt's other loop (QT_NO_GLIB=1) the context's
// descriptors are watched here and the context is run when they wake.
//
// Another text key of another schema is followed the same way, given by name
// (the desktop's colour scheme, desktop_colours_setting.h); region() and
// regionChanged() are then that key's value and its change.
#pragma once

#include <QObject>
#include <memory>
#include <string>

namespace serie::settings {

// Loads what the process's first GSettings reading needs, once for all its
// settings: the list of installed schemas and GSettings' back end (dconf,
// with the module it comes in), a millisecond and more. Safe on any thread
// while the main thread goes on (the platform's start): a setting made
// meanwhile waits inside GIO for what is not loaded yet. Touches nothing
// when the files could make GIO wait for good (a FIFO in their place); no
// bus is asked.
void prepareGSettings();

class GnomeFormatsSetting : public QObject {
    Q_OBJECT

public:
    // org.gnome.system.locale and region for the Formats setting.
    GnomeFormatsSetting(const char* schema, const char* key, QObject* parent = nullptr);
    ~GnomeFormatsSetting() override;

    // The key's value as dconf holds it now; empty when there is none.
    const std::string& region() const { return region_; }

signals:
    // After a notification that left region() different.
    void regionChanged();

private:
    struct Settings;
    class ContextPump;

    void readAgain();

    std::string key_;
    std::unique_ptr<Settings> settings_;
    std::shared_ptr<ContextPump> pump_;
    std::string region_;
};

} // namespace serie::settings
