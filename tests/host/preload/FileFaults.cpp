// File calls that fail on purpose, for the host's tests of saves and starts
// whose disk answers badly. Preloaded into game-host (LD_PRELOAD); each
// variable names what fails, everything else goes to the C library.
//
//   GAME_FAIL_RENAMES="<path>[@<n>];..."      a rename or a swap onto <path>
//       fails with EIO once n of them have been done (n is 0 when not given);
//   GAME_STOP_RENAMES="<path>[@<n>];..."      the host stops itself (SIGSTOP)
//       before such a rename instead, for its test to change files mid-save;
//   GAME_STOP_AFTER_RENAMES="<path>[@<n>];..."  the host stops itself after
//       such a rename (a save's last), for its test to change files between saves;
//   GAME_NO_FOLDER_SWAPS=1                     a swap of two names fails with
//       EINVAL, as on a file system that cannot swap;
//   GAME_FAIL_FOLDER_SYNCS="<folder>[@<n>][=EINVAL|ENOTSUP];..."  a sync of
//       that folder fails, with EIO unless another error is named;
//       a path ending in '*' names every path of its folder that begins so;
//   GAME_FAIL_CALLS="<call> <path>[@<n>];..."  the call on that path fails
//       with EIO (calls: open, read, stat, opendir, readdir, fsync; stat
//       stands for stat, lstat, fstatat and statx, fsync for files and
//       folders);
//   GAME_CALLS_UNDER=<folder>                  counts every file call on a
//       path in folder (the sweeps), and with
//     GAME_FAIL_CALL=<n>                       the nth of them fails with EIO,
//     GAME_KILL_CALL=<n>                       the host is killed (SIGKILL)
//                                               before the nth,
//     GAME_LIST_CALLS=<file>                   their list ("<call> <path>"
//                                               a line) is written at exit.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

template <class Function>
Function Next(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}

// Whether this entry of the list names key (its n done), and the error it
// asks for; counts those let through.
bool Listed(const char* variable, const std::string& key, int* error = nullptr) {
    static std::map<std::string, std::map<std::string, int>> counts;
    const char* wanted = std::getenv(variable);
    if (!wanted || key.empty()) return false;
    const std::string list = wanted;
    std::lock_guard<std::mutex> hold(Lock());
    for (size_t start = 0; start <= list.size();) {
        size_t end = list.find(';', start);
        if (end == std::string::npos) end = list.size();
        std::string entry = list.substr(start, end - start);
        start = end + 1;
        int code = EIO;
        if (const size_t is = entry.rfind('='); is != std::string::npos && is > entry.rfind('/')) {
            const std::string name = entry.substr(is + 1);
            code = name == "EINVAL" ? EINVAL : name == "ENOTSUP" ? ENOTSUP : EIO;
            entry.resize(is);
        }
        int allowed = 0;
        if (const size_t at = entry.rfind('@'); at != std::string::npos && at > entry.rfind('/')) {
            allowed = std::atoi(entry.c_str() + at + 1);
            entry.resize(at);
        }
        // "<path>*" names every path that begins so, in the same folder (a temporary name's pid and count).
        const bool prefix = !entry.empty() && entry.back() == '*';
        if (prefix ? key.compare(0, entry.size() - 1, entry, 0, entry.size() - 1) != 0 ||
                         key.find('/', entry.size() - 1) != std::string::npos
                   : entry != key)
            continue;
        int* done = &counts[variable][entry];
        if (*done < allowed) {
            ++*done;
            return false;
        }
        if (error) *error = code;
        return true;
    }
    return false;
}

std::string FdPath(int fd) {
    static auto readlinkNext = Next<ssize_t (*)(const char*, char*, size_t)>("readlink");
    char link[64], path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlinkNext(link, path, sizeof path - 1);
    if (length <= 0) return {};
    return std::string(path, size_t(length));
}

// The absolute form of a path given to a call (from the folder of dirFd).
std::string Absolute(int dirFd, const char* path) {
    if (!path) return {};
    if (path[0] == '/') return path;
    std::string folder;
    if (dirFd == AT_FDCWD) {
        char cwd[4096];
        if (!::getcwd(cwd, sizeof cwd)) return path;
        folder = cwd;
    } else {
        folder = FdPath(dirFd);
    }
    return folder + "/" + path;
}

// The sweeps: every call on a path under GAME_CALLS_UNDER, counted.
struct Sweep {
    std::string under;
    long fail = 0, kill = 0;
    std::atomic<long> count{0};
    std::vector<std::string> calls;
    Sweep() {
        if (const char* folder = std::getenv("GAME_CALLS_UNDER")) under = folder;
        if (const char* n = std::getenv("GAME_FAIL_CALL")) fail = std::atol(n);
        if (const char* n = std::getenv("GAME_KILL_CALL")) kill = std::atol(n);
    }
    ~Sweep() {
        const char* list = std::getenv("GAME_LIST_CALLS");
        if (!list || under.empty()) return;
        static auto openNext = Next<int (*)(const char*, int, ...)>("open");
        static auto writeNext = Next<ssize_t (*)(int, const void*, size_t)>("write");
        static auto closeNext = Next<int (*)(int)>("close");
        const int fd = openNext(list, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return;
        for (const std::string& call : calls) {
            const std::string line = call + "\n";
            if (writeNext(fd, line.data(), line.size()) < 0) break;
        }
        closeNext(fd);
    }
};
Sweep& TheSweep() {
    static Sweep sweep;
    return sweep;
}

// Whether this call fails (errno set); the host is killed here when the sweep says so.
bool Fails(const char* call, const std::string& path) {
    if (path.empty()) return false;
    int code = EIO;
    if (Listed("GAME_FAIL_CALLS", std::string(call) + " " + path, &code)) {
        errno = code;
        return true;
    }
    Sweep& sweep = TheSweep();
    if (sweep.under.empty() || path.compare(0, sweep.under.size(), sweep.under) != 0 ||
        (path.size() > sweep.under.size() && path[sweep.under.size()] != '/'))
        return false;
    const long n = ++sweep.count;
    if (std::getenv("GAME_LIST_CALLS")) {
        std::lock_guard<std::mutex> hold(Lock());
        sweep.calls.push_back(std::string(call) + " " + path);
    }
    if (n == sweep.kill) ::raise(SIGKILL);
    if (n == sweep.fail) {
        errno = EIO;
        return true;
    }
    return false;
}

// Renames: listed ones fail (a stop before them first, when listed).
bool RenameFails(const char* to) {
    const std::string target = to ? to : "";
    if (Listed("GAME_STOP_RENAMES", target)) ::raise(SIGSTOP);
    if (Listed("GAME_FAIL_RENAMES", target)) {
        errno = EIO;
        return true;
    }
    return false;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    static auto next = Next<int (*)(const char*, int, ...)>("open");
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = static_cast<mode_t>(va_arg(args, int));
        va_end(args);
    }
    if (Fails("open", Absolute(AT_FDCWD, path))) return -1;
    return next(path, flags, mode);
}

int openat(int dirFd, const char* path, int flags, ...) {
    static auto next = Next<int (*)(int, const char*, int, ...)>("openat");
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = static_cast<mode_t>(va_arg(args, int));
        va_end(args);
    }
    if (Fails("open", Absolute(dirFd, path))) return -1;
    return next(dirFd, path, flags, mode);
}

ssize_t read(int fd, void* buffer, size_t size) {
    static auto next = Next<ssize_t (*)(int, void*, size_t)>("read");
    if (fd > 2 && Fails("read", FdPath(fd))) return -1;
    return next(fd, buffer, size);
}

ssize_t write(int fd, const void* buffer, size_t size) {
    static auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
    if (fd > 2 && Fails("write", FdPath(fd))) return -1;
    return next(fd, buffer, size);
}

int close(int fd) {
    static auto next = Next<int (*)(int)>("close");
    if (fd > 2 && Fails("close", FdPath(fd))) {
        next(fd);
        errno = EIO;
        return -1;
    }
    return next(fd);
}

int fsync(int fd) {
    static auto next = Next<int (*)(int)>("fsync");
    const std::string path = FdPath(fd);
    int code = EIO;
    if (Listed("GAME_FAIL_FOLDER_SYNCS", path, &code)) {
        errno = code;
        return -1;
    }
    if (Fails("fsync", path)) return -1;
    return next(fd);
}

int fstat(int fd, struct stat* info) {
    static auto next = Next<int (*)(int, struct stat*)>("fstat");
    if (fd > 2 && Fails("fstat", FdPath(fd))) return -1;
    return next(fd, info);
}

int stat(const char* path, struct stat* info) {
    static auto next = Next<int (*)(const char*, struct stat*)>("stat");
    if (Fails("stat", Absolute(AT_FDCWD, path))) return -1;
    return next(path, info);
}

int lstat(const char* path, struct stat* info) {
    static auto next = Next<int (*)(const char*, struct stat*)>("lstat");
    if (Fails("stat", Absolute(AT_FDCWD, path))) return -1;
    return next(path, info);
}

int fstatat(int dirFd, const char* path, struct stat* info, int flags) {
    static auto next = Next<int (*)(int, const char*, struct stat*, int)>("fstatat");
    if (Fails("stat", Absolute(dirFd, path))) return -1;
    return next(dirFd, path, info, flags);
}

int statx(int dirFd, const char* path, int flags, unsigned int mask, struct statx* info) {
    static auto next = Next<int (*)(int, const char*, int, unsigned int, struct statx*)>("statx");
    if (Fails("stat", Absolute(dirFd, path))) return -1;
    return next(dirFd, path, flags, mask, info);
}

int access(const char* path, int mode) {
    static auto next = Next<int (*)(const char*, int)>("access");
    if (Fails("access", Absolute(AT_FDCWD, path))) return -1;
    return next(path, mode);
}

ssize_t readlink(const char* path, char* buffer, size_t size) {
    static auto next = Next<ssize_t (*)(const char*, char*, size_t)>("readlink");
    if (Fails("readlink", Absolute(AT_FDCWD, path))) return -1;
    return next(path, buffer, size);
}

DIR* opendir(const char* path) {
    static auto next = Next<DIR* (*)(const char*)>("opendir");
    if (Fails("opendir", Absolute(AT_FDCWD, path))) return nullptr;
    return next(path);
}

struct dirent* readdir(DIR* folder) {
    static auto next = Next<struct dirent* (*)(DIR*)>("readdir");
    if (Fails("readdir", FdPath(::dirfd(folder)))) return nullptr;
    return next(folder);
}

int mkdir(const char* path, mode_t mode) {
    static auto next = Next<int (*)(const char*, mode_t)>("mkdir");
    if (Fails("mkdir", Absolute(AT_FDCWD, path))) return -1;
    return next(path, mode);
}

int rmdir(const char* path) {
    static auto next = Next<int (*)(const char*)>("rmdir");
    if (Fails("rmdir", Absolute(AT_FDCWD, path))) return -1;
    return next(path);
}

int unlink(const char* path) {
    static auto next = Next<int (*)(const char*)>("unlink");
    if (Fails("unlink", Absolute(AT_FDCWD, path))) return -1;
    return next(path);
}

int unlinkat(int dirFd, const char* path, int flags) {
    static auto next = Next<int (*)(int, const char*, int)>("unlinkat");
    if (Fails("unlink", Absolute(dirFd, path))) return -1;
    return next(dirFd, path, flags);
}

int remove(const char* path) {
    static auto next = Next<int (*)(const char*)>("remove");
    if (Fails("remove", Absolute(AT_FDCWD, path))) return -1;
    return next(path);
}

int chmod(const char* path, mode_t mode) {
    static auto next = Next<int (*)(const char*, mode_t)>("chmod");
    if (Fails("chmod", Absolute(AT_FDCWD, path))) return -1;
    return next(path, mode);
}

int fchmod(int fd, mode_t mode) {
    static auto next = Next<int (*)(int, mode_t)>("fchmod");
    if (Fails("fchmod", FdPath(fd))) return -1;
    return next(fd, mode);
}

int chown(const char* path, uid_t owner, gid_t group) {
    static auto next = Next<int (*)(const char*, uid_t, gid_t)>("chown");
    if (Fails("chown", Absolute(AT_FDCWD, path))) return -1;
    return next(path, owner, group);
}

int fchown(int fd, uid_t owner, gid_t group) {
    static auto next = Next<int (*)(int, uid_t, gid_t)>("fchown");
    if (Fails("fchown", FdPath(fd))) return -1;
    return next(fd, owner, group);
}

int flock(int fd, int operation) {
    static auto next = Next<int (*)(int, int)>("flock");
    if (Fails("flock", FdPath(fd))) return -1;
    return next(fd, operation);
}

int rename(const char* from, const char* to) {
    static auto next = Next<int (*)(const char*, const char*)>("rename");
    if (RenameFails(to) || Fails("rename", Absolute(AT_FDCWD, to))) return -1;
    const int done = next(from, to);
    if (done == 0 && Listed("GAME_STOP_AFTER_RENAMES", to ? to : "")) ::raise(SIGSTOP);
    return done;
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) {
    static auto next = Next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    if ((flags & RENAME_EXCHANGE) && std::getenv("GAME_NO_FOLDER_SWAPS")) {
        errno = EINVAL;
        return -1;
    }
    if (RenameFails(to) || Fails("rename", Absolute(toFolder, to))) return -1;
    return next(fromFolder, from, toFolder, to, flags);
}

}  // extern "C"
