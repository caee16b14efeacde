// One per-user settings file, read at start-up and again whenever it changes
// while the program runs.
//
// Desktops and settings tools keep a user's choices in small text files under
// $XDG_CONFIG_HOME and tell a running program nothing when they change them.
// The follower finds out by itself, in whatever way the file is reached and
// changed: written in place, replaced by renaming a new file over it, removed,
// reached through symbolic links of any number of hops that are re-pointed or
// point nowhere yet, or below folders that are missing, removed, moved away
// or made anew. Where the system cannot report a change (no watch can be added:
// the user's inotify watches or instances are all taken, a folder cannot be
// read) it looks about once a second, for as long as that lasts, at what
// costs no more than a few stat calls while nothing changes.
//
// Paths are bytes, as the system names files: a folder named in another
// encoding than UTF-8 is found as well.
#pragma once

#include <QObject>
#include <QTimer>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <sys/types.h>

class QSocketNotifier;

namespace serie::settings {

// A settings file is a few lines; a longer one names nothing.
inline constexpr std::size_t kSettingsFileMaxBytes = std::size_t { 64 } * 1024;

// $XDG_CONFIG_HOME/<name> when that variable holds an absolute path, else
// $HOME/.config/<name> (/.config/<name> when HOME is unset or not absolute,
// as Qt takes the home folder then); joined from the variables' bytes as
// they are.
//
//   XDG_CONFIG_HOME=/x/cfg            "locale.conf" -> "/x/cfg/locale.conf"
//   XDG_CONFIG_HOME=cfg, HOME=/home/u "locale.conf" -> "/home/u/.config/locale.conf"
//   HOME="/home/caf\xE9"              "locale.conf" -> "/home/caf\xE9/.config/locale.conf"
std::string userConfigFilePath(std::string_view name);

// While one lives, the followers made meanwhile (on the main thread, as
// every follower is) read their file at once but add their watches only when
// the last of them ends, and read the file again then, so that a change
// made in between is not missed. To add a folder's first watch for its
// entries' events the kernel walks every entry of it that it has cached,
// milliseconds for one such as /tmp, which the first paint of a window need
// not wait for.
class WatchesDeferred {
public:
    WatchesDeferred();
    ~WatchesDeferred();
    WatchesDeferred(const WatchesDeferred&) = delete;
    WatchesDeferred& operator=(const WatchesDeferred&) = delete;
};

// Follows the file at one path. contents() is the file's text when the path
// leads (through any links) to a regular file of at most kSettingsFileMaxBytes
// that can be read; empty otherwise: missing, unreadable, too long, or a FIFO,
// socket, device or directory. Nothing but a regular file is ever opened, and
// nothing the follower does waits for another program.
class SettingsFileFollower : public QObject {
    Q_OBJECT

public:
    // How a watch is asked for: inotify_add_watch's arguments and result.
    // Another function stands in for it where a test needs the system to
    // refuse watches; null is inotify_add_watch itself.
    using AddWatch = int (*)(int inotify, const char* path, std::uint32_t events);

    // Reads the file now and follows it from then on.
    explicit SettingsFileFollower(std::string path, QObject* parent = nullptr);
    SettingsFileFollower(std::string path, AddWatch addWatch, QObject* parent = nullptr);
    ~SettingsFileFollower() override;

    SettingsFileFollower(const SettingsFileFollower&) = delete;
    SettingsFileFollower& operator=(const SettingsFileFollower&) = delete;

    const std::string& path() const { return path_; }
    const std::string& contents() const { return contents_; }

    // Whether it looks every second because some watch it needs is missing.
    bool isPolling() const { return poll_.isActive(); }

signals:
    // After a reading that gave other contents than the one before.
    void contentsChanged();

private:
    // What the file was when last read: a poll reads it again only when this
    // differs, or when the last reading came too soon after its last change
    // for the change time to tell a later write apart.
    struct Signature {
        dev_t device = 0;
        ino_t inode = 0;
        mode_t mode = 0;
        off_t size = -1;
        timespec modified {};
        timespec changed {};
        bool operator==(const Signature& other) const;
    };

    // Which entries of a watched folder lead to the file; for the file itself
    // any change counts.
    struct Interest {
        std::set<std::string> names;
        bool whole = false;
    };

    friend class WatchesDeferred;

    void readEvents();
    void refresh(bool polled);
    bool watchTheWay();
    void readIfChanged(bool polled);

    std::string path_;
    AddWatch addWatch_;
    std::string contents_;
    int inotify_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    std::map<int, Interest> watches_;
    QTimer poll_;
    QTimer settle_;
    Signature signature_;
    timespec readAt_ {};
};

} // namespace serie::settings
