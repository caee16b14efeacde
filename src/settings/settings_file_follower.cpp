#include "settings/settings_file_follower.h"

#include <QSocketNotifier>
#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace serie::settings {
namespace {

// A folder's watch sees entries made, removed, renamed and given other
// permissions; what is written into a file only that file's own watch sees.
// Neither follows a link: each hop is watched where it is.
constexpr std::uint32_t kFolderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO
    | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW;
constexpr std::uint32_t kFileEvents
    = IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_DONT_FOLLOW;

// As the system itself: more hops than this is a loop.
constexpr int kMaxLinkHops = 40;
// Bounds the walk of a path that links keep making longer.
constexpr int kMaxSteps = 4096;

constexpr auto kPollInterval = std::chrono::seconds(1);
// Longer than the coarsest file time stamps (some file systems count whole
// seconds): a file last changed longer ago than this before it was read
// shows any later write in its time stamps.
constexpr time_t kStampGrain = 2;

// The followers made while watches are deferred, and how many deferrals
// live. Main thread only.
int deferrals = 0;
std::vector<SettingsFileFollower*>& deferredFollowers()
{
    static std::vector<SettingsFileFollower*> followers;
    return followers;
}

int addInotifyWatch(int inotify, const char* path, std::uint32_t events)
{
    return ::inotify_add_watch(inotify, path, events);
}

bool before(const timespec& a, const timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

std::string joined(std::string folder, std::string_view name)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    folder += name;
    return folder;
}

// The way to the file as the system walks it: every folder in which a name
// is looked up, with the names looked up there, and the regular file at the
// end if the walk reaches one. A folder or link that is missing, cannot be
// read or leads nowhere ends the walk; the folder where that happened is
// watched for it to change.
struct Way {
    std::map<std::string, std::set<std::string>> folders;
    std::string file;
};

Way wayTo(const std::string& path)
{
    Way way;
    // Names still to walk, the next one last.
    std::vector<std::string> pending;
    const auto push = [&pending](std::string_view names) {
        std::vector<std::string> split;
        while (!names.empty()) {
            const auto slash = names.find('/');
            const std::string_view name = names.substr(0, slash);
            if (!name.empty() && name != ".")
                split.emplace_back(name);
            names.remove_prefix(slash == std::string_view::npos ? names.size() : slash + 1);
        }
        pending.insert(pending.end(), split.rbegin(), split.rend());
    };
    push(path);
    std::string folder = "/";
    int hops = 0;
    for (int steps = 0; !pending.empty() && steps < kMaxSteps; ++steps) {
        const std::string name = std::move(pending.back());
        pending.pop_back();
        if (name == "..") {
            const auto slash = folder.find_last_of('/');
            folder.resize(slash == 0 ? 1 : slash);
            continue;
        }
        way.folders[folder].insert(name);
        const std::string entry = joined(folder, name);
        struct stat status { };
        if (::lstat(entry.c_str(), &status) != 0)
            return way;
        if (S_ISLNK(status.st_mode)) {
            std::array<char, PATH_MAX> target {};
            const ssize_t length = ::readlink(entry.c_str(), target.data(), target.size());
            if (++hops > kMaxLinkHops || length <= 0 || std::size_t(length) == target.size())
                return way;
            const std::string_view to(target.data(), std::size_t(length));
            if (to.front() == '/')
                folder.assign(1, '/');
            push(to);
            continue;
        }
        if (S_ISDIR(status.st_mode)) {
            if (pending.empty())
                return way;
            folder = entry;
            continue;
        }
        if (S_ISREG(status.st_mode) && pending.empty())
            way.file = entry;
        return way;
    }
    return way;
}

// The text of the regular file at `path` of at most kSettingsFileMaxBytes;
// empty for anything else. Looked at before it is opened: opening a device
// can do things of its own (a serial line, a tape), and opening a FIFO would
// wait for a writer.
std::string readSettingsFile(const std::string& path)
{
    struct stat status { };
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)
        || std::size_t(status.st_size) > kSettingsFileMaxBytes)
        return {};
    const int file = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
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

std::string absolute(std::string path)
{
    if (!path.empty() && path.front() == '/')
        return path;
    std::array<char, PATH_MAX> folder {};
    return joined(::getcwd(folder.data(), folder.size()) != nullptr ? folder.data() : "/", path);
}

} // namespace

std::string userConfigFilePath(std::string_view name)
{
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    if (configHome != nullptr && configHome[0] == '/')
        return joined(configHome, name);
    const char* home = std::getenv("HOME");
    return joined(joined(home != nullptr && home[0] == '/' ? home : "/", ".config"), name);
}

WatchesDeferred::WatchesDeferred() { ++deferrals; }

WatchesDeferred::~WatchesDeferred()
{
    if (--deferrals > 0)
        return;
    // A follower's signal may end another follower: each is taken off the
    // list before it watches.
    std::vector<SettingsFileFollower*>& deferred = deferredFollowers();
    while (!deferred.empty()) {
        SettingsFileFollower* follower = deferred.front();
        deferred.erase(deferred.begin());
        follower->refresh(false);
    }
}

bool SettingsFileFollower::Signature::operator==(const Signature& other) const
{
    const auto same = [](const timespec& a, const timespec& b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    return device == other.device && inode == other.inode && mode == other.mode
        && size == other.size && same(modified, other.modified) && same(changed, other.changed);
}

SettingsFileFollower::SettingsFileFollower(std::string path, QObject* parent)
    : SettingsFileFollower(std::move(path), nullptr, parent)
{
}

SettingsFileFollower::SettingsFileFollower(std::string path, AddWatch addWatch, QObject* parent)
    : QObject(parent)
    , path_(absolute(std::move(path)))
    , addWatch_(addWatch != nullptr ? addWatch : addInotifyWatch)
{
    poll_.setInterval(kPollInterval);
    connect(&poll_, &QTimer::timeout, this, [this] { refresh(true); });
    // Events come in bursts (a file written in pieces, a folder tree made):
    // one look after each burst is enough.
    settle_.setSingleShot(true);
    settle_.setInterval(0);
    connect(&settle_, &QTimer::timeout, this, [this] { refresh(false); });
    if (deferrals > 0) {
        deferredFollowers().push_back(this);
        readIfChanged(false);
    } else {
        refresh(false);
    }
}

SettingsFileFollower::~SettingsFileFollower()
{
    std::vector<SettingsFileFollower*>& deferred = deferredFollowers();
    deferred.erase(std::remove(deferred.begin(), deferred.end(), this), deferred.end());
    delete notifier_;
    if (inotify_ >= 0)
        ::close(inotify_);
}

void SettingsFileFollower::refresh(bool polled)
{
    // Watching first: a change made while the file is read is seen later.
    if (watchTheWay())
        poll_.stop();
    else if (!poll_.isActive())
        poll_.start();
    readIfChanged(polled);
}

bool SettingsFileFollower::watchTheWay()
{
    if (inotify_ < 0) {
        // The user's inotify instances may all be taken; a later try may
        // find one free.
        inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (inotify_ < 0)
            return false;
        notifier_ = new QSocketNotifier(inotify_, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &SettingsFileFollower::readEvents);
    }
    const Way way = wayTo(path_);
    bool complete = true;
    std::map<int, Interest> watches;
    // A folder or file removed and made again is another one, with a watch
    // of its own: the system hands out a new watch for it and the old one,
    // no longer on the way, is let go below.
    for (const auto& [folder, names] : way.folders) {
        const int watch = addWatch_(inotify_, folder.c_str(), kFolderEvents);
        if (watch < 0)
            complete = false;
        else
            watches[watch].names.insert(names.begin(), names.end());
    }
    if (!way.file.empty()) {
        const int watch = addWatch_(inotify_, way.file.c_str(), kFileEvents);
        if (watch < 0)
            complete = false;
        else
            watches[watch].whole = true;
    }
    for (const auto& [watch, interest] : watches_) {
        if (watches.count(watch) == 0)
            ::inotify_rm_watch(inotify_, watch);
    }
    watches_ = std::move(watches);
    return complete;
}

void SettingsFileFollower::readEvents()
{
    bool relevant = false;
    alignas(inotify_event) std::array<char, 4096> buffer {};
    // Bounded, so that a storm of events cannot keep the loop here: what is
    // left is read when the loop comes back.
    for (int reads = 0; reads < 16; ++reads) {
        const ssize_t got = ::read(inotify_, buffer.data(), buffer.size());
        if (got <= 0)
            break;
        for (std::size_t at = 0; at + sizeof(inotify_event) <= std::size_t(got);) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
            at += sizeof(inotify_event) + event->len;
            if ((event->mask & IN_Q_OVERFLOW) != 0) {
                relevant = true;
                continue;
            }
            const auto watch = watches_.find(event->wd);
            if (watch == watches_.end())
                continue;
            // Writes to other files beside the settings file, or to other
            // entries of a folder on the way, change nothing.
            const Interest& interest = watch->second;
            if (interest.whole || event->len == 0 || interest.names.count(event->name) != 0)
                relevant = true;
        }
    }
    if (relevant)
        settle_.start();
}

void SettingsFileFollower::readIfChanged(bool polled)
{
    Signature now;
    struct stat status { };
    if (::stat(path_.c_str(), &status) == 0)
        now = { status.st_dev, status.st_ino, status.st_mode, status.st_size, status.st_mtim,
            status.st_ctim };
    if (polled && now == signature_) {
        timespec settled = readAt_;
        settled.tv_sec -= kStampGrain;
        if (before(now.modified, settled) && before(now.changed, settled))
            return;
    }
    ::clock_gettime(CLOCK_REALTIME, &readAt_);
    signature_ = now;
    std::string contents = readSettingsFile(path_);
    if (contents == contents_)
        return;
    contents_ = std::move(contents);
    emit contentsChanged();
}

} // namespace serie::settings
