#include "Engine/FileBytes.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/sysmacros.h>
#include <sys/stat.h>
#include <unistd.h>

namespace GAME {

namespace fs = std::filesystem;

namespace {

bool Failed(std::string* error, const std::string& what, const std::string& path, int code) {
    if (error) *error = what + " \"" + path + "\": " + std::strerror(code);
    return false;
}

bool Failed(std::string* error, const std::string& what) {
    if (error) *error = what;
    return false;
}

// The type and size of what stat saw; empty when it may be read.
std::string Refusal(const struct stat& info, size_t maxSize) {
    if (S_ISDIR(info.st_mode)) return "it is a folder";
    if (!S_ISREG(info.st_mode)) return "it is not a plain file";
    if (uint64_t(info.st_size) > maxSize) return "it is larger than " + std::to_string(maxSize) + " bytes";
    return {};
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The temporary files and folders this process made and has not committed
// or discarded: those of its own pid that are not here are an earlier
// process's (pids come round again, in a container at every start). Each
// with the mode a new folder of its name would have had (0 for a file).
std::mutex& TempLock() {
    static std::mutex lock;
    return lock;
}
std::map<std::string, mode_t>& OurTemps() {
    static std::map<std::string, mode_t> temps;
    return temps;
}
std::string TempKey(const std::string& path) { return fs::absolute(path).lexically_normal().string(); }
void Own(const std::string& temp, mode_t mode = 0) {
    std::lock_guard<std::mutex> hold(TempLock());
    OurTemps()[TempKey(temp)] = mode;
}
void Disown(const std::string& temp) {
    std::lock_guard<std::mutex> hold(TempLock());
    OurTemps().erase(TempKey(temp));
}
bool IsOurs(const std::string& temp) {
    std::lock_guard<std::mutex> hold(TempLock());
    return OurTemps().count(TempKey(temp)) != 0;
}
// A lock of saves this process holds: its folder, its lock file beside the
// save, and its lock in the user's state folder, kept open for as long as
// the lock lasts; whether the lock file beside the save is one to remove at
// the end (made empty by a game, and still so).
struct HeldLock {
    int folder = -1;
    int file = -1;
    int state = -1;
    std::string lockName;
    std::string statePath;  // the lock's file in the state folder
    bool removable = false;
};
// By the save's identity: its folder's device and inode, and its file name.
std::map<std::string, HeldLock>& OurLocks() {
    static std::map<std::string, HeldLock> locks;
    return locks;
}
std::string LockKey(const struct stat& folder, const std::string& name) {
    return std::to_string(folder.st_dev) + ":" + std::to_string(folder.st_ino) + "/" + name;
}
// The folder and file name of the save at path, its links followed; name
// empty when path names no file of its own ("", ".", "..", "/").
void SplitSave(const std::string& path, std::string& folder, std::string& name) {
    const fs::path file(path);
    folder = file.has_parent_path() ? file.parent_path().string() : std::string(".");
    name = file.filename().string();
    if (name == "." || name == "..") name.clear();
}
bool HoldsLock(const std::string& path) {
    std::string folder, name;
    SplitSave(path, folder, name);
    struct stat info;
    if (name.empty() || ::stat(folder.c_str(), &info) != 0) return false;
    std::lock_guard<std::mutex> hold(TempLock());
    return OurLocks().count(LockKey(info, name)) != 0;
}

// The journal of reads whose system call failed (not for a missing file).
std::vector<FailedRead>& FailedReads() {
    static std::vector<FailedRead> reads;
    return reads;
}
constexpr size_t kMaxFailedReads = 16;

// Called with the failed call's errno already read.
std::string ReadFailed(FailedRead* failure, const char* call, const std::string& path, int code) {
    if (failure) *failure = {call, path, code};
    if (code != ENOENT && code != ENOTDIR) {
        std::lock_guard<std::mutex> hold(TempLock());
        if (FailedReads().size() < kMaxFailedReads) FailedReads().push_back({call, path, code});
    }
    return std::strerror(code);
}
mode_t NewFolderMode(const std::string& temp) {
    std::lock_guard<std::mutex> hold(TempLock());
    auto it = OurTemps().find(TempKey(temp));
    return it == OurTemps().end() || it->second == 0 ? mode_t(0755) : it->second;
}

// Gives what was built the owner of what it replaces (the user's, when
// another user runs the game); false with errno set when it cannot.
bool TakeOwner(int fd, const char* path, const struct stat& earlier) {
    struct stat built;
    if ((fd >= 0 ? ::fstat(fd, &built) : ::stat(path, &built)) != 0) return false;
    if (built.st_uid == earlier.st_uid && built.st_gid == earlier.st_gid) return true;
    return (fd >= 0 ? ::fchown(fd, earlier.st_uid, earlier.st_gid) : ::chown(path, earlier.st_uid, earlier.st_gid)) ==
           0;
}

// The folder path lies in ("." for a bare name).
std::string FolderOf(const std::string& path) {
    const fs::path above = fs::path(path).parent_path();
    return above.empty() ? std::string(".") : above.string();
}

// Unique per process and call, so two saves of one file never share a temporary name.
std::string NextTempName(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    return path + ".tmp" + std::to_string(::getpid()) + "." + std::to_string(counter++);
}

// The pid of "<base>.tmp<pid>.<n>", or 0 when name is not one.
pid_t TempPid(const std::string& name, const std::string& base) {
    const std::string head = base + ".tmp";
    if (name.size() <= head.size() || name.compare(0, head.size(), head) != 0) return 0;
    size_t i = head.size();
    unsigned long long pid = 0;
    size_t digits = 0;
    for (; i < name.size() && name[i] >= '0' && name[i] <= '9' && digits < 10; ++i, ++digits)
        pid = pid * 10 + unsigned(name[i] - '0');
    if (digits == 0 || i >= name.size() || name[i] != '.' || ++i >= name.size()) return 0;
    for (; i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9') return 0;
    return pid > 0 && pid < (1ull << 31) ? static_cast<pid_t>(pid) : 0;
}

}  // namespace

std::string FailedRead::Text() const {
    return call + " \"" + path + "\": " + std::strerror(code);
}

std::vector<FailedRead> TakeFailedReads() {
    std::lock_guard<std::mutex> hold(TempLock());
    std::vector<FailedRead> reads;
    reads.swap(FailedReads());
    return reads;
}

std::string LoadFile(const std::string& path, std::vector<uint8_t>& bytes, size_t maxSize, FailedRead* failure) {
    bytes.clear();
    if (failure) *failure = {};
    // The type first: opening a FIFO waits for a writer, and opening a
    // device can act on it.
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return ReadFailed(failure, "stat", path, errno);
    if (std::string why = Refusal(info, maxSize); !why.empty()) return why;
    // Without blocking, in case something else took the name since.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return ReadFailed(failure, "open", path, errno);
    std::string why;
    if (::fstat(fd, &info) != 0)
        why = ReadFailed(failure, "fstat", path, errno);
    else
        why = Refusal(info, maxSize);
    if (why.empty()) {
        bytes.resize(size_t(info.st_size));
        size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) why = ReadFailed(failure, "read", path, errno);
            if (n <= 0) break;
            got += size_t(n);
        }
        // A file that shrank while it was read is cut, and read as such.
        bytes.resize(got);
    }
    ::close(fd);
    if (!why.empty()) bytes.clear();
    return why;
}

std::string PlainPath(const std::string& path) {
    std::string plain;
    size_t start = 0;
    const bool absolute = !path.empty() && path[0] == '/';
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (!plain.empty() && plain != "/") plain += '/';
        if (plain.empty() && absolute) plain = "/";
        plain += part;
    }
    if (plain.empty()) return absolute ? "/" : ".";
    return plain;
}

SaveTarget FindSaveTarget(const std::string& path) {
    SaveTarget target;
    std::string current = path;
    // The system's own bound on links followed in one path.
    for (int hops = 0; hops <= 40; ++hops) {
        struct stat info;
        if (::lstat(current.c_str(), &info) != 0) {
            // Only a name that is not there (or below a file) is no file;
            // any other failure is not taken for one.
            if (const int code = errno; code != ENOENT && code != ENOTDIR) {
                target.failure = {"lstat", current, code};
                target.error = target.failure.Text();
                return target;
            }
            target.path = current;
            return target;
        }
        if (!S_ISLNK(info.st_mode)) {
            target.path = current;
            target.exists = true;
            return target;
        }
        std::string link(size_t(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(current.c_str(), link.data(), link.size());
        if (n < 0) {
            const int code = errno;
            target.failure = {"readlink", current, code};
            target.error = target.failure.Text();
            return target;
        }
        if (n == 0 || size_t(n) >= link.size()) break;
        link.resize(size_t(n));
        const fs::path next(link);
        current = next.is_absolute() ? link : (fs::path(current).parent_path() / next).string();
        target.viaLink = true;
    }
    target.path.clear();
    target.error = "its links go round or lead too far";
    return target;
}

bool WriteTempFile(const std::string& target, const uint8_t* data, size_t size, std::string& temp,
                   std::string* error) {
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = NextTempName(target);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return Failed(error, "cannot create", temp, errno);
    Own(temp);
    // The new save keeps the permissions and the owner the old one had.
    struct stat old;
    const char* step = nullptr;
    if (::stat(target.c_str(), &old) == 0) {
        if (!S_ISREG(old.st_mode)) {
            // Not a file to take a mode from: the rename refuses it.
        } else if (::fchmod(fd, old.st_mode & 07777) != 0) {
            step = "cannot give the mode of the file it replaces to";
        } else if (!TakeOwner(fd, nullptr, old)) {
            step = "cannot give the owner of the file it replaces to";
        }
    } else if (errno != ENOENT) {
        // The file replaced does not read: its mode and owner would be lost.
        const int code = errno;
        ::close(fd);
        DiscardTemp(temp);
        return Failed(error, "cannot read the file it replaces: stat", target, code);
    } else if (struct stat folder; ::geteuid() == 0 && ::stat(FolderOf(target).c_str(), &folder) == 0 &&
               !TakeOwner(fd, nullptr, folder)) {
        // A first save by the superuser in a user's folder is the user's.
        step = "cannot give the owner of its folder to";
    }
    if (step) {
        // errno says why the mode or the owner could not be given
    } else if (!WriteAll(fd, data, size)) {
        step = "cannot write";
    } else if (::fsync(fd) != 0) {
        step = "cannot sync";
    }
    int code = errno;
    if (::close(fd) != 0 && !step) {
        step = "cannot close";
        code = errno;
    }
    if (step) {
        DiscardTemp(temp);
        return Failed(error, step, temp, code);
    }
    // What the disk gives back is what a later read will see.
    std::vector<uint8_t> back;
    const std::string why = LoadFile(temp, back, size);
    if (!why.empty() || back.size() != size || (size > 0 && std::memcmp(back.data(), data, size) != 0)) {
        DiscardTemp(temp);
        return Failed(error, "the file written (\"" + temp + "\") does not read back as written" +
                                 (why.empty() ? std::string() : ": " + why));
    }
    return true;
}

bool CommitFile(const std::string& temp, const std::string& target, std::string* error, bool keepOnFailure) {
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int code = errno;
        if (!keepOnFailure) DiscardTemp(temp);
        return Failed(error, "cannot replace", target, code);
    }
    Disown(temp);
    return true;
}

void DiscardTemp(const std::string& temp) {
    std::error_code ec;
    fs::remove_all(temp, ec);
    Disown(temp);
}

bool SaveFile(const std::string& path, const uint8_t* data, size_t size, std::string* error) {
    const SaveTarget target = FindSaveTarget(path);
    if (!target.error.empty()) return Failed(error, "cannot save \"" + path + "\": " + target.error);
    RemoveStaleTemps(target.path);
    std::string temp;
    if (!WriteTempFile(target.path, data, size, temp, error) || !CommitFile(temp, target.path, error)) return false;
    if (SyncFolder(target.path, error)) return true;
    if (error) *error = "the file is in place, but " + *error + ": a crash may yet undo it";
    return false;
}

std::string MakeTempFolder(const std::string& folder, std::string* error) {
    std::string temp;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = NextTempName(folder);
        if (::mkdir(temp.c_str(), 0777) == 0) {
            // The mode the user's umask gives a new folder, kept for when no
            // earlier folder gives one; this user's alone while it is built.
            struct stat made;
            if (::stat(temp.c_str(), &made) != 0 || ::chmod(temp.c_str(), 0700) != 0) {
                const int code = errno;
                ::rmdir(temp.c_str());
                Failed(error, "cannot make this user's alone", temp, code);
                return {};
            }
            Own(temp, made.st_mode & 07777);
            return temp;
        }
        if (errno != EEXIST) break;
    }
    Failed(error, "cannot create", temp, errno);
    return {};
}

bool CommitFolder(const std::string& built, const std::string& folder, bool& hadEarlier, std::string* error) {
    hadEarlier = false;
    struct stat info;
    const bool earlier = ::lstat(folder.c_str(), &info) == 0;
    if (earlier && !S_ISDIR(info.st_mode))
        return Failed(error, "cannot replace \"" + folder + "\": it is not a folder");
    // The folder put in place keeps the earlier one's mode and owner (a
    // first one made by the superuser: the owner of the folder above it).
    if (::chmod(built.c_str(), earlier ? info.st_mode & 07777 : NewFolderMode(built)) != 0)
        return Failed(error, "cannot set the mode of", built, errno);
    struct stat above;
    const struct stat* owner = earlier                                                        ? &info
                               : ::geteuid() == 0 && ::stat(FolderOf(folder).c_str(), &above) == 0 ? &above
                                                                                                  : nullptr;
    if (owner && !TakeOwner(-1, built.c_str(), *owner)) {
        const int code = errno;
        return Failed(error, "cannot give the owner of \"" + folder + "\" to", built, code);
    }
    // Run by the superuser, the files in it too: its own would lock the user out of them.
    if (owner && ::geteuid() == 0) {
        std::error_code ec;
        for (auto it = fs::directory_iterator(built, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
            struct stat file;
            const std::string path = it->path().string();
            if (::lstat(path.c_str(), &file) != 0 ||
                ((file.st_uid != owner->st_uid || file.st_gid != owner->st_gid) &&
                 ::lchown(path.c_str(), owner->st_uid, owner->st_gid) != 0))
                return Failed(error, "cannot give the owner of \"" + folder + "\" to", path, errno);
        }
        if (ec) return Failed(error, "cannot list", built, ec.value());
    }
    if (::renameat2(AT_FDCWD, built.c_str(), AT_FDCWD, folder.c_str(), RENAME_EXCHANGE) == 0) {
        hadEarlier = true;
        return true;
    }
    const int code = errno;
    if (code == ENOENT) {
        // No earlier folder: the built one takes the name.
        if (::rename(built.c_str(), folder.c_str()) != 0) return Failed(error, "cannot replace", folder, errno);
        Disown(built);
        return true;
    }
    if (code != EINVAL && code != ENOSYS && code != EOPNOTSUPP) return Failed(error, "cannot replace", folder, code);
    // A file system that cannot swap two names: the earlier folder steps
    // aside, the built one takes its name, and the earlier one takes the
    // built one's (a crash between the first two leaves no folder at the name).
    const std::string aside = NextTempName(folder);
    if (::rename(folder.c_str(), aside.c_str()) != 0) return Failed(error, "cannot replace", folder, errno);
    if (::rename(built.c_str(), folder.c_str()) != 0) {
        const int failed = errno;
        // Back where it was; else the earlier folder stays aside, this
        // process's own, so that no cleanup of its takes it for a stale one
        // (the next start, which finds it, puts it back).
        if (::rename(aside.c_str(), folder.c_str()) != 0) Own(aside);
        return Failed(error, "cannot replace", folder, failed);
    }
    ::rename(aside.c_str(), built.c_str());
    hadEarlier = true;
    return true;
}

bool SyncFolder(const std::string& path, std::string* error) {
    std::string folder = fs::path(path).parent_path().string();
    if (folder.empty()) folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Failed(error, "cannot open the folder", folder, errno);
    const int synced = ::fsync(fd);
    const int code = errno;
    ::close(fd);
    if (synced == 0 || code == EINVAL || code == EROFS || code == ENOTSUP) return true;
    return Failed(error, "cannot sync the folder", folder, code);
}

namespace {

// The process that holds the flock of the file (device and inode), from the
// system's list of locks; 0 when it cannot be told.
pid_t FlockHolder(const struct stat& file) {
    std::FILE* locks = std::fopen("/proc/locks", "re");
    if (!locks) return 0;
    char line[256];
    pid_t holder = 0;
    while (holder == 0 && std::fgets(line, sizeof line, locks)) {
        char kind[16], mode[16];
        long pid = 0;
        unsigned major = 0, minor = 0;
        unsigned long long inode = 0;
        if (std::sscanf(line, "%*[^:]: %15s %*s %15s %ld %x:%x:%llu", kind, mode, &pid, &major, &minor, &inode) == 6 &&
            std::strcmp(kind, "FLOCK") == 0 && inode == file.st_ino && makedev(major, minor) == file.st_dev)
            holder = static_cast<pid_t>(pid);
    }
    std::fclose(locks);
    return holder;
}

// The user's own lock of the save, by the identity of its folder (device
// and inode) and its file name, in the user's state folder, where no other
// user can take it or make it go and no cleaner of temporary files removes
// it: a lock file beside the save removed while a game plays lets no second
// game in. Removed by the game that holds it as it ends. The fd, or
// -1 when another process holds it (holder its pid, 0 when it cannot be
// told), or -2 when it cannot be had (why in error).
int HoldStateLock(const struct stat& folder, const std::string& name, pid_t& holder, std::string& error,
                  std::string* held = nullptr) {
    holder = 0;
    std::string locks;
    if (!MakeStateFolder("locks", locks, &error)) return -2;
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : name) hash = (hash ^ c) * 1099511628211ull;
    char file[96];
    std::snprintf(file, sizeof file, "/%llx-%llx-%016llx.lock", static_cast<unsigned long long>(folder.st_dev),
                  static_cast<unsigned long long>(folder.st_ino), static_cast<unsigned long long>(hash));
    const std::string path = locks + file;
    if (held) *held = path;
    // A game that ends removes its lock here while it holds it: one taken
    // whose name leads elsewhere now is let go, and the name opened again.
    for (int opened = 0; opened < 20; ++opened) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
        if (fd < 0) {
            Failed(&error, "its lock in the state folder cannot be opened: open", path, errno);
            return -2;
        }
        struct stat info, above;
        if (::fstat(fd, &info) != 0 || ::stat(locks.c_str(), &above) != 0) {
            Failed(&error, "its lock in the state folder cannot be read: fstat", path, errno);
            ::close(fd);
            return -2;
        }
        // Made by the superuser for the user whose state folder it is: the user's.
        if (::geteuid() == 0 && info.st_uid != above.st_uid) {
            if (::fchown(fd, above.st_uid, above.st_gid) != 0 || ::fstat(fd, &info) != 0) {
                Failed(&error, "its lock in the state folder cannot be given its folder's owner: fchown", path,
                       errno);
                ::close(fd);
                return -2;
            }
        }
        if (std::string what = ForeignFile(info, above); !what.empty()) {
            error = "its lock " + path + " is " + what + ", which no game of yours makes; remove it to go on";
            ::close(fd);
            return -2;
        }
        // A game that ends gives up its lock file first and this lock a moment
        // later: met in between, it is waited for, not taken for a game that plays.
        bool taken = false;
        for (int attempt = 0; attempt < 50 && !taken; ++attempt) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                taken = true;
            } else if (errno != EWOULDBLOCK) {
                Failed(&error, "its lock in the state folder cannot be taken: flock", path, errno);
                ::close(fd);
                return -2;
            } else {
                ::usleep(20000);
            }
        }
        if (!taken) {
            holder = FlockHolder(info);
            ::close(fd);
            return -1;
        }
        struct stat named;
        if (::stat(path.c_str(), &named) == 0 && named.st_dev == info.st_dev && named.st_ino == info.st_ino) return fd;
        ::close(fd);
    }
    error = "its lock " + path + " is removed and made again by another process as fast as it is taken";
    return -2;
}

}  // namespace

std::string StateFolder() {
    // Only an absolute XDG_STATE_HOME is taken; a relative one is to be ignored.
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/') return PlainPath(std::string(state) + "/game-host");
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return PlainPath(std::string(home) + "/.local/state/game-host");
    return {};
}

bool MakeStateFolder(const std::string& sub, std::string& folder, std::string* error) {
    folder.clear();
    const std::string root = StateFolder();
    const std::string yours = "; set XDG_STATE_HOME to a folder of yours to go on";
    if (root.empty()) return Failed(error, "there is no state folder: neither XDG_STATE_HOME nor HOME is set");
    const std::string path = sub.empty() ? root : root + "/" + sub;
    // Made for the owner of the nearest folder above the state folder that
    // is there (the user's home when the superuser runs the game for the
    // user): never one the user is locked out of, and never the owner of
    // what stands at the state folder's own name (another user's link).
    std::vector<fs::path> missing;
    fs::path up(path);
    struct stat info;
    for (; !up.empty() && ::lstat(up.c_str(), &info) != 0; up = up.parent_path()) {
        if (errno != ENOENT && errno != ENOTDIR)
            return Failed(error, "the state folder cannot be read: lstat", up.string(), errno);
        missing.push_back(up);
    }
    if (up.empty()) return Failed(error, "the state folder " + path + " lies in no folder");
    if (S_ISLNK(info.st_mode) && ::stat(up.c_str(), &info) != 0)
        return Failed(error, "the state folder cannot be made: " + up.string() + " is a link that leads nowhere" + yours);
    if (!S_ISDIR(info.st_mode))
        return Failed(error, "the state folder cannot be made: " + up.string() + " is not a folder" + yours);
    uid_t owner = info.st_uid;
    gid_t group = info.st_gid;
    if (up.string().size() >= root.size()) {
        struct stat above;
        for (fs::path at = fs::path(root).parent_path(); !at.empty(); at = at.parent_path())
            if (::stat(at.c_str(), &above) == 0) {
                owner = above.st_uid, group = above.st_gid;
                break;
            }
    }
    // The state folder and each folder of it down to path that is there:
    // what another user could change or plant there (their link, their
    // folder, one others may write to) is never taken, nor anything made in
    // it, and a folder the game could not write is refused before it plays,
    // not at its first save.
    const uid_t self = ::geteuid();
    auto check = [&](bool made) {
        for (fs::path at = root;; at /= fs::path(path.substr(at.string().size() + 1)).begin()->string()) {
            const std::string text = at.string();
            struct stat named;
            if (!made && ::lstat(text.c_str(), &named) != 0 && (errno == ENOENT || errno == ENOTDIR)) return true;
            if (::lstat(text.c_str(), &named) != 0 || ::stat(text.c_str(), &info) != 0)
                return Failed(error, "the state folder cannot be read: stat", text, errno);
            // The superuser's files here are given the owner of the folder above the state folder.
            const uid_t mine = self == 0 ? owner : self;
            if (S_ISLNK(named.st_mode) && named.st_uid != self && named.st_uid != mine)
                return Failed(error, "the state folder " + text + " is a link of another user (uid " +
                                         std::to_string(named.st_uid) + "), which no game of yours makes" + yours);
            if (!S_ISDIR(info.st_mode)) return Failed(error, "the state folder " + text + " is not a folder" + yours);
            if (info.st_uid != self && self != 0)
                return Failed(error, "the state folder " + text + " is a folder of another user (uid " +
                                         std::to_string(info.st_uid) + ")" + yours);
            if (info.st_mode & 0022)
                return Failed(error, "the state folder " + text + " may be written by other users; make it yours "
                                     "alone (chmod go-w " + text + ") to go on");
            // Its permissions are the user's word, whoever runs the game.
            if ((info.st_mode & 0300) != 0300 || ::access(text.c_str(), W_OK | X_OK) != 0)
                return Failed(error, "the state folder " + text + " cannot be written, so no save could keep its "
                                     "record there; make it writable (chmod u+wx " + text + ")" + yours);
            if (text.size() >= path.size()) return true;
        }
    };
    if (!check(false)) return false;
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) {
            const int code = errno;
            if (error) *error = "the state folder cannot be made: mkdir \"" + it->string() + "\": " +
                                std::strerror(code) + yours;
            return false;
        }
        if (::geteuid() == 0 && owner != 0 && ::chown(it->c_str(), owner, group) != 0)
            return Failed(error, "the state folder cannot be given its owner: chown", it->string(), errno);
    }
    if (!check(true)) return false;
    folder = path;
    return true;
}

bool GiveStateOwner(const std::string& path, std::string* error) {
    if (::geteuid() != 0) return true;
    struct stat folder;
    const fs::path above = fs::path(path).parent_path();
    if (::stat(above.c_str(), &folder) != 0) return Failed(error, "cannot read", above.string(), errno);
    if (folder.st_uid != 0 && ::chown(path.c_str(), folder.st_uid, folder.st_gid) != 0)
        return Failed(error, "cannot give its owner to", path, errno);
    return true;
}

std::string ForeignFile(const struct stat& file, const struct stat& folder) {
    if (S_ISLNK(file.st_mode)) return "a symbolic link";
    if (S_ISDIR(file.st_mode)) return "a folder";
    if (!S_ISREG(file.st_mode)) return "not a plain file (a FIFO, a socket or a device)";
    const uid_t self = ::geteuid();
    if (file.st_uid != self && !(self == 0 && file.st_uid == folder.st_uid))
        return "a file of another user (uid " + std::to_string(file.st_uid) + ")";
    return {};
}

namespace {

// The lock file beside a save as one attempt found it: open, whether this
// attempt made it, and what fstat says of it.
struct LockFile {
    int fd = -1;
    bool made = false;
    struct stat info {};
};

// Opens the lock file beside the save, made when it is not there, without
// following a link or waiting on what is not a file: 1 open, 0 gone
// meanwhile (try again), -1 refused with why (what is not a plain file of
// this user's is never taken).
int OpenLockFile(int dir, const std::string& lockName, const std::string& lockText, const struct stat& folder,
                 LockFile& lock, std::string& why) {
    constexpr int kOpen = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    const std::string planted =
        ", which no game of yours makes; remove it, or keep the save in a folder only you can write, to go on";
    lock = {};
    lock.made = true;
    lock.fd = ::openat(dir, lockName.c_str(), kOpen | O_CREAT | O_EXCL, 0600);
    if (lock.fd < 0 && errno == EEXIST) {
        lock.made = false;
        lock.fd = ::openat(dir, lockName.c_str(), kOpen);
        if (lock.fd < 0 && errno == ENOENT) return 0;
    }
    if (lock.fd < 0) {
        const int code = errno;
        if (::fstatat(dir, lockName.c_str(), &lock.info, AT_SYMLINK_NOFOLLOW) != 0)
            why = lockText + " cannot be made: " + std::strerror(code) + "; no save could be made beside it either";
        else if (std::string what = ForeignFile(lock.info, folder); !what.empty())
            why = lockText + " is " + what + planted;
        else
            why = lockText + " cannot be opened: " + std::strerror(code) + "; remove it to go on";
        return -1;
    }
    if (::fstat(lock.fd, &lock.info) != 0) {
        why = lockText + " cannot be read: " + std::strerror(errno);
        return -1;
    }
    if (std::string what = ForeignFile(lock.info, folder); !what.empty()) {
        why = lockText + " is " + what + planted;
        return -1;
    }
    // Made by the superuser in a user's folder, it is the user's, as the
    // saves beside it are (else the user would be refused it for good).
    if (lock.made && lock.info.st_uid != folder.st_uid && ::geteuid() == 0 &&
        ::fchown(lock.fd, folder.st_uid, folder.st_gid) != 0) {
        why = lockText + " cannot be given the owner of its folder: fchown: " + std::strerror(errno);
        return -1;
    }
    return 1;
}

// Takes the flock of the lock file opened: 1 taken, 0 its name leads to
// another file now (the game that held it removed it as it ended: try
// again), -1 refused with why (held by another process, or no flock).
int FlockLockFile(int dir, const std::string& lockName, const std::string& lockText, const LockFile& lock,
                  std::string& why) {
    if (::flock(lock.fd, LOCK_EX | LOCK_NB) != 0) {
        const int code = errno;
        if (code != EWOULDBLOCK) {
            why = lockText + " cannot be taken: flock: " + std::strerror(code);
            return -1;
        }
        const pid_t holder = FlockHolder(lock.info);
        why = lockText + " is held by " +
              (holder > 0 ? "process " + std::to_string(holder) : std::string("another process")) +
              " (another game that plays it, or a program that holds that file); start again once that process ends";
        return -1;
    }
    struct stat named;
    if (::fstatat(dir, lockName.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_dev != lock.info.st_dev ||
        named.st_ino != lock.info.st_ino)
        return 0;
    return 1;
}

}  // namespace

bool LockSaves(const std::string& path, std::string* error, FailedRead* failure) {
    if (failure) *failure = {};
    const SaveTarget target = FindSaveTarget(path);
    if (failure) *failure = target.failure;
    if (!target.error.empty()) return Failed(error, "its saves cannot be locked: " + target.error);
    std::string folder, name;
    SplitSave(target.path, folder, name);
    if (name.empty()) return Failed(error, "its saves cannot be locked: it names no file of its own");
    const std::string lockName = "." + name + ".lock";
    const std::string lockPath = (fs::path(folder) / lockName).string();
    const std::string lockText = "its lock " + lockPath;
    // The folder as its own links lead (the user's); the lock's own name is never followed.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        const int code = errno;
        if (failure) *failure = {"open", folder, code};
        return Failed(error, "the folder of its saves cannot be opened: open", folder, code);
    }
    struct stat folderInfo;
    if (::fstat(dir, &folderInfo) != 0) {
        const int code = errno;
        ::close(dir);
        if (failure) *failure = {"fstat", folder, code};
        return Failed(error, "the folder of its saves cannot be read: fstat", folder, code);
    }
    const std::string key = LockKey(folderInfo, name);
    {
        std::lock_guard<std::mutex> hold(TempLock());
        if (OurLocks().count(key)) {
            ::close(dir);
            return true;
        }
    }
    // A lock file this call made goes again when the lock is refused.
    auto refuse = [&](const LockFile& lock, const std::string& why) {
        if (lock.made) ::unlinkat(dir, lockName.c_str(), 0);
        if (lock.fd >= 0) ::close(lock.fd);
        ::close(dir);
        return Failed(error, why);
    };
    // A lock file found may be removed by the game that ends before the
    // flock is had: taken only when its name still leads to the file locked.
    for (int attempt = 0; attempt < 20; ++attempt) {
        LockFile lock;
        std::string why;
        const int opened = OpenLockFile(dir, lockName, lockText, folderInfo, lock, why);
        if (opened == 0) continue;
        if (opened < 0) return refuse(lock, why);
        const int taken = FlockLockFile(dir, lockName, lockText, lock, why);
        if (taken == 0) {
            ::close(lock.fd);
            continue;
        }
        if (taken < 0) return refuse({lock.fd, false, lock.info}, why);
        // A game whose lock file was removed while it plays still holds the
        // save's lock in the state folder.
        pid_t holder = 0;
        std::string statePath;
        const int state = HoldStateLock(folderInfo, name, holder, why, &statePath);
        if (state == -1)
            return refuse(lock, (holder > 0 ? "process " + std::to_string(holder) : std::string("another process")) +
                                    " plays it (it holds the save, though its lock file " + lockPath +
                                    " was removed while it plays); start again once that process ends");
        if (state < 0) return refuse(lock, why);
        // Only an empty file is a lock file a game made (the user's own file
        // at that name, with something in it, is locked but never removed).
        std::lock_guard<std::mutex> hold(TempLock());
        OurLocks()[key] = {dir, lock.fd, state, lockName, statePath, lock.info.st_size == 0};
        return true;
    }
    ::close(dir);
    return Failed(error, lockText + " is removed and made again by another process as fast as it is taken");
}

namespace {

// Whether the file at path is the one open at fd (device and inode).
bool StillAt(int fd, int dir, const std::string& path) {
    struct stat held, named;
    return ::fstat(fd, &held) == 0 && ::fstatat(dir, path.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}

}  // namespace

bool HoldSaveLocksAgain(const std::string& path, std::string* error) {
    const SaveTarget target = FindSaveTarget(path);
    if (!target.error.empty()) return Failed(error, "its saves cannot be locked: " + target.error);
    std::string folder, name;
    SplitSave(target.path, folder, name);
    struct stat folderInfo;
    if (name.empty() || ::stat(folder.c_str(), &folderInfo) != 0)
        return Failed(error, "its folder " + folder + " is gone (moved or removed while this game plays)");
    HeldLock lock;
    const std::string key = LockKey(folderInfo, name);
    {
        std::lock_guard<std::mutex> hold(TempLock());
        auto it = OurLocks().find(key);
        if (it == OurLocks().end())
            return Failed(error, "its folder " + folder + " is no longer the one this game locked (replaced or moved "
                                 "while it plays)");
        lock = it->second;
    }
    const std::string lockPath = (fs::path(folder) / lock.lockName).string();
    std::string why;
    if (!StillAt(lock.file, lock.folder, lock.lockName)) {
        // Removed while the game plays: made and taken again, unless another game took it meanwhile.
        LockFile fresh;
        const std::string lockText = "its lock " + lockPath;
        if (OpenLockFile(lock.folder, lock.lockName, lockText, folderInfo, fresh, why) <= 0 ||
            FlockLockFile(lock.folder, lock.lockName, lockText, fresh, why) <= 0) {
            if (fresh.fd >= 0) ::close(fresh.fd);
            return Failed(error, lockText + " was removed while this game plays, and it cannot have it again: " +
                                     (why.empty() ? std::string("it is made again as fast as it is taken") : why));
        }
        ::close(lock.file);
        lock.file = fresh.fd;
        lock.removable = fresh.info.st_size == 0;
    }
    if (lock.state >= 0 && !StillAt(lock.state, AT_FDCWD, lock.statePath)) {
        pid_t holder = 0;
        const int state = HoldStateLock(folderInfo, name, holder, why);
        if (state < 0) {
            if (state == -1)
                why = (holder > 0 ? "process " + std::to_string(holder) : std::string("another process")) +
                      " holds it now";
            std::lock_guard<std::mutex> hold(TempLock());
            OurLocks()[key] = lock;
            return Failed(error, "its lock " + lock.statePath +
                                     " in the state folder was removed while this game plays, and it cannot have it "
                                     "again: " + why);
        }
        ::close(lock.state);
        lock.state = state;
    }
    std::lock_guard<std::mutex> hold(TempLock());
    OurLocks()[key] = lock;
    return true;
}

namespace {

// The state folder's locks no process holds (left by killed games, whose
// saves may never be played again): each removed while held, as a game
// that ends removes its own, so a game that opened it meanwhile finds its
// name gone and makes it again. What no game of this user makes stays.
void RemoveUnheldStateLocks(const std::string& locks) {
    const int dir = ::open(locks.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) return;
    struct stat above;
    DIR* list = ::fstat(dir, &above) == 0 ? ::fdopendir(dir) : nullptr;
    if (!list) {
        ::close(dir);
        return;
    }
    while (const dirent* entry = ::readdir(list)) {
        const std::string name = entry->d_name;
        if (name.size() <= 5 || name.compare(name.size() - 5, 5, ".lock") != 0) continue;
        const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held;
        if (::fstat(fd, &held) == 0 && ForeignFile(held, above).empty() && held.st_size == 0 &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && StillAt(fd, dir, name))
            ::unlinkat(dir, name.c_str(), 0);
        ::close(fd);
    }
    ::closedir(list);
}

}  // namespace

void ReleaseSaveLocks() {
    std::lock_guard<std::mutex> hold(TempLock());
    bool stateLocks = false;
    for (auto& [key, lock] : OurLocks()) {
        // Removed while still held, and only when its name still leads to it
        // and it is still as a game makes it: a game that opened it in the
        // meantime finds its name gone and tries again.
        struct stat held;
        if (lock.removable && ::fstat(lock.file, &held) == 0 && held.st_size == 0 &&
            StillAt(lock.file, lock.folder, lock.lockName))
            ::unlinkat(lock.folder, lock.lockName.c_str(), 0);
        ::close(lock.file);
        // The state folder's lock last, removed while still held (a game
        // that meets it held waits for it, then finds its name gone), so
        // that its folder holds the locks of the games that play.
        if (lock.state >= 0) {
            if (StillAt(lock.state, AT_FDCWD, lock.statePath)) ::unlink(lock.statePath.c_str());
            ::close(lock.state);
            stateLocks = true;
        }
        ::close(lock.folder);
    }
    OurLocks().clear();
    if (const std::string locks = StateFolder(); stateLocks && !locks.empty())
        RemoveUnheldStateLocks(locks + "/locks");
}

std::vector<std::string> FindStaleTemps(const std::string& path, FailedRead* failure) {
    std::vector<std::string> stale;
    if (failure) *failure = {};
    const fs::path file(path);
    const std::string base = file.filename().string();
    const std::string folder = file.has_parent_path() ? file.parent_path().string() : std::string(".");
    if (base.empty()) return stale;
    const bool locked = HoldsLock(path);
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) {
        const int code = errno;
        if (failure) *failure = {"opendir", folder, code};
        return stale;
    }
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(listing);
        if (!entry) {
            if (const int code = errno; code != 0 && failure) *failure = {"readdir", folder, code};
            break;
        }
        const std::string name = entry->d_name;
        const pid_t pid = TempPid(name, base);
        if (pid == 0) continue;
        const std::string temp = file.has_parent_path() ? (fs::path(folder) / name).string() : name;
        // Under the lock no other process writes these saves: what is not
        // this process's is a save cut short, whatever process ids run now.
        const bool gone = locked || pid == ::getpid() ? !IsOurs(temp) : ::kill(pid, 0) != 0 && errno == ESRCH;
        if (gone) stale.push_back(temp);
    }
    ::closedir(listing);
    if (failure && !failure->call.empty()) stale.clear();
    std::sort(stale.begin(), stale.end());
    return stale;
}

bool IsLoneFile(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1;
}

int RemoveStaleTemps(const std::string& path) {
    int removed = 0;
    for (const std::string& temp : FindStaleTemps(path)) {
        std::error_code ec;
        if (fs::remove_all(temp, ec) > 0 && !ec) ++removed;
    }
    return removed;
}

}  // namespace GAME
