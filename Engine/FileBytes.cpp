#include "Engine/FileBytes.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

#include <fcntl.h>
#include <sys/file.h>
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

// Makes a rename in path's folder durable; a file system that cannot sync a
// folder still has the whole file in place, so this is not a failure of the save.
void SyncFolderOf(const std::string& path) { (void)SyncFolder(path); }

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
// The saves this process holds the lock of (their keys), each lock's file
// kept open: the lock lasts as long as the process.
std::map<std::string, int>& OurLocks() {
    static std::map<std::string, int> locks;
    return locks;
}
bool HoldsLock(const std::string& path) {
    std::lock_guard<std::mutex> hold(TempLock());
    return OurLocks().count(TempKey(path)) != 0;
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

std::string LoadFile(const std::string& path, std::vector<uint8_t>& bytes, size_t maxSize) {
    bytes.clear();
    // The type first: opening a FIFO waits for a writer, and opening a
    // device can act on it.
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return std::strerror(errno);
    if (std::string why = Refusal(info, maxSize); !why.empty()) return why;
    // Without blocking, in case something else took the name since.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::strerror(errno);
    std::string why;
    if (::fstat(fd, &info) != 0)
        why = std::strerror(errno);
    else
        why = Refusal(info, maxSize);
    if (why.empty()) {
        bytes.resize(size_t(info.st_size));
        size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) why = std::strerror(errno);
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
        if (n <= 0 || size_t(n) >= link.size()) break;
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
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        ::fchmod(fd, old.st_mode & 07777);
        if (!TakeOwner(fd, nullptr, old)) step = "cannot give the owner of the file it replaces to";
    }
    if (step) {
        // errno says why the owner could not be given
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
    SyncFolderOf(target);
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
    return WriteTempFile(target.path, data, size, temp, error) && CommitFile(temp, target.path, error);
}

std::string MakeTempFolder(const std::string& folder, std::string* error) {
    std::string temp;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = NextTempName(folder);
        if (::mkdir(temp.c_str(), 0777) == 0) {
            // The mode the user's umask gives a new folder, kept for when no
            // earlier folder gives one; this user's alone while it is built.
            struct stat made;
            const mode_t mode = ::stat(temp.c_str(), &made) == 0 ? made.st_mode & 07777 : 0755;
            ::chmod(temp.c_str(), 0700);
            Own(temp, mode);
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
    // The folder put in place keeps the earlier one's mode and owner.
    if (::chmod(built.c_str(), earlier ? info.st_mode & 07777 : NewFolderMode(built)) != 0)
        return Failed(error, "cannot set the mode of", built, errno);
    if (earlier && !TakeOwner(-1, built.c_str(), info)) {
        const int code = errno;
        return Failed(error, "cannot give the owner of \"" + folder + "\" to", built, code);
    }
    if (::renameat2(AT_FDCWD, built.c_str(), AT_FDCWD, folder.c_str(), RENAME_EXCHANGE) == 0) {
        hadEarlier = true;
        SyncFolderOf(folder);
        return true;
    }
    const int code = errno;
    if (code == ENOENT) {
        // No earlier folder: the built one takes the name.
        if (::rename(built.c_str(), folder.c_str()) != 0) return Failed(error, "cannot replace", folder, errno);
        Disown(built);
        SyncFolderOf(folder);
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
    SyncFolderOf(folder);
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

bool LockSaves(const std::string& path, std::string* error) {
    const SaveTarget target = FindSaveTarget(path);
    if (!target.error.empty()) return Failed(error, "its saves cannot be locked: " + target.error);
    const std::string key = TempKey(target.path);
    if (HoldsLock(key)) return true;
    // One lock file per path (and user), named by the path's hash.
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : key) hash = (hash ^ c) * 1099511628211ull;
    char name[64];
    std::snprintf(name, sizeof name, "game-saves-%u", static_cast<unsigned>(::getuid()));
    std::error_code ec;
    const fs::path folder = fs::temp_directory_path(ec) / name;
    fs::create_directories(folder, ec);
    std::snprintf(name, sizeof name, "%016llx.lock", static_cast<unsigned long long>(hash));
    const std::string file = (folder / name).string();
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return Failed(error, "the lock of its saves cannot be opened:", file, errno);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int code = errno;
        ::close(fd);
        if (code == EWOULDBLOCK) return Failed(error, "another game plays it now (it holds the lock of its saves)");
        return Failed(error, "the lock of its saves cannot be taken:", file, code);
    }
    std::lock_guard<std::mutex> hold(TempLock());
    OurLocks()[key] = fd;
    return true;
}

std::vector<std::string> FindStaleTemps(const std::string& path) {
    std::vector<std::string> stale;
    const fs::path file(path);
    const std::string base = file.filename().string();
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    if (base.empty()) return stale;
    const bool locked = HoldsLock(path);
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const pid_t pid = TempPid(name, base);
        if (pid == 0) continue;
        const std::string temp = (file.has_parent_path() ? folder / name : fs::path(name)).string();
        // Under the lock no other process writes these saves: what is not
        // this process's is a save cut short, whatever process ids run now.
        const bool gone = locked || pid == ::getpid() ? !IsOurs(temp) : ::kill(pid, 0) != 0 && errno == ESRCH;
        if (gone) stale.push_back(temp);
    }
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
