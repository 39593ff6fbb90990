#include "platform/store/DataDir.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace hh {

namespace fs = std::filesystem;

namespace {

// The process id a holder wrote into the lock file, or empty.
std::string holderOf(int fd) {
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return {};
    std::string pid(text, static_cast<size_t>(n));
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
    return pid.find_first_not_of("0123456789") == std::string::npos ? pid : std::string();
}

}  // namespace

std::unique_ptr<DataDirLock> DataDirLock::acquire(const fs::path& dir, std::string& error, bool* inUse) {
    if (inUse) *inUse = false;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        error = "cannot create the data directory '" + dir.string() + "': " + ec.message();
        return nullptr;
    }
    const fs::path file = dir / kLockFile;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        error = "cannot open the lock file '" + file.string() + "': " + std::strerror(errno);
        return nullptr;
    }
    int rc;
    while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        const int why = errno;
        if (why == EWOULDBLOCK) {
            if (inUse) *inUse = true;
            const std::string pid = holderOf(fd);
            error = "the data directory '" + dir.string() + "' is in use by another running game" +
                    (pid.empty() ? std::string() : " (process " + pid + ")");
        } else {
            error = "cannot lock '" + file.string() + "': " + std::strerror(why);
        }
        ::close(fd);
        return nullptr;
    }
    // Only a message depends on the id, so a failed write is no reason to refuse the lock.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Written over the last holder's id and then cut to length: truncating to zero first
    // would free the file's block and make every start wait for the disk.
    if (::pwrite(fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size())) {
        [[maybe_unused]] const int cut = ::ftruncate(fd, static_cast<off_t>(pid.size()));
    }
    return std::unique_ptr<DataDirLock>(new DataDirLock(dir, fd));
}

DataDirLock::~DataDirLock() { ::close(fd_); }  // closing releases the lock

bool removeGameFiles(const fs::path& dir, std::string& error) {
    for (std::string_view name : kGameFiles) {
        const fs::path file = dir / name;
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(file, ec);
        if (ec || !fs::exists(status) || fs::is_directory(status)) continue;
        if (!fs::remove(file, ec) && ec) {
            error = "cannot remove '" + file.string() + "': " + ec.message();
            return false;
        }
    }
    return true;
}

}  // namespace hh
