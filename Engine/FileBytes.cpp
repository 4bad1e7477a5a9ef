#include "Engine/FileBytes.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace GAME {

namespace {

bool SaveFailed(std::string* error, const char* what, const std::string& path, int code) {
    if (error) *error = std::string(what) + " \"" + path + "\": " + std::strerror(code);
    return false;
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

// Makes the rename itself durable; a file system that cannot sync a folder
// still has the whole file in place, so this is not a failure of the save.
void SyncFolder(const std::string& path) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::string LoadFile(const std::string& path, std::vector<uint8_t>& bytes, size_t maxSize) {
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    std::string why;
    struct stat info;
    if (::fstat(fd, &info) != 0)
        why = std::strerror(errno);
    else if (S_ISDIR(info.st_mode))
        why = "it is a folder";
    else if (!S_ISREG(info.st_mode))
        why = "it is not a plain file";
    else if (uint64_t(info.st_size) > maxSize)
        why = "it is larger than " + std::to_string(maxSize) + " bytes";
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

bool SaveFile(const std::string& path, const uint8_t* data, size_t size, std::string* error) {
    // Unique per process and call, so two saves of one file never share a temporary file.
    static std::atomic<unsigned> counter{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = path + ".tmp" + std::to_string(::getpid()) + "." + std::to_string(counter++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return SaveFailed(error, "cannot create", temp, errno);
    // The new save keeps the permissions the user gave the old one.
    struct stat old;
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);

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
    if (!step && ::rename(temp.c_str(), path.c_str()) != 0) {
        code = errno;
        ::unlink(temp.c_str());
        return SaveFailed(error, "cannot replace", path, code);
    }
    if (step) {
        ::unlink(temp.c_str());
        return SaveFailed(error, step, temp, code);
    }
    SyncFolder(path);
    return true;
}

}  // namespace GAME
