#include "Engine/FileBytes.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace GAME {

namespace fs = std::filesystem;

namespace {

bool Failed(std::string* error, const char* what, const std::string& path, int code) {
    if (error) *error = std::string(what) + " \"" + path + "\": " + std::strerror(code);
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
void SyncFolderOf(const std::string& path) {
    std::string folder = fs::path(path).parent_path().string();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The temporary files and folders this process made and has not committed
// or discarded: those of its own pid that are not here are an earlier
// process's (pids come round again, in a container at every start).
std::mutex& TempLock() {
    static std::mutex lock;
    return lock;
}
std::set<std::string>& OurTemps() {
    static std::set<std::string> temps;
    return temps;
}
std::string TempKey(const std::string& path) { return fs::absolute(path).lexically_normal().string(); }
void Own(const std::string& temp) {
    std::lock_guard<std::mutex> hold(TempLock());
    OurTemps().insert(TempKey(temp));
}
void Disown(const std::string& temp) {
    std::lock_guard<std::mutex> hold(TempLock());
    OurTemps().erase(TempKey(temp));
}
bool IsOurs(const std::string& temp) {
    std::lock_guard<std::mutex> hold(TempLock());
    return OurTemps().count(TempKey(temp)) != 0;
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
    // The new save keeps the permissions the user gave the old one.
    struct stat old;
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);

    const char* step = nullptr;
    if (!WriteAll(fd, data, size))
        step = "cannot write";
    else if (::fsync(fd) != 0)
        step = "cannot sync";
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

bool CommitFile(const std::string& temp, const std::string& target, std::string* error) {
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int code = errno;
        DiscardTemp(temp);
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
            Own(temp);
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
    if (::lstat(folder.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
        return Failed(error, "cannot replace \"" + folder + "\": it is not a folder");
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
        ::rename(aside.c_str(), folder.c_str());
        return Failed(error, "cannot replace", folder, failed);
    }
    ::rename(aside.c_str(), built.c_str());
    hadEarlier = true;
    SyncFolderOf(folder);
    return true;
}

std::vector<std::string> FindStaleTemps(const std::string& path) {
    std::vector<std::string> stale;
    const fs::path file(path);
    const std::string base = file.filename().string();
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    if (base.empty()) return stale;
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const pid_t pid = TempPid(name, base);
        if (pid == 0) continue;
        const std::string temp = (file.has_parent_path() ? folder / name : fs::path(name)).string();
        const bool gone = pid == ::getpid() ? !IsOurs(temp) : ::kill(pid, 0) != 0 && errno == ESRCH;
        if (gone) stale.push_back(temp);
    }
    return stale;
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
