/*
 * Keeps two copies of the game out of one data folder by holding an flock on a file inside it. The
 * lock lasts as long as the descriptor in fd_, which release() or the destructor closes; the file
 * itself stays behind.
 */
#include "platform/storage/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace bf {

DataFolderLock::~DataFolderLock() { release(); }

bool DataFolderLock::acquire(const std::string& folder, std::string& error) {
    // An object holds at most one lock, so an earlier one is given up first, even if this attempt
    // then fails.
    release();
    const std::string path = folder + "/" + FileName;
    // Opened without truncation, so the holder's process number survives for the message below.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create the lock file \"" + path + "\" (" + std::strerror(errno) + ")";
        return false;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Saved at once, because later calls may overwrite errno.
        const int why = errno;
        if (why == EWOULDBLOCK) {
            char buf[32] = {};
            const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
            std::string holder = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
            while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
            error = "the data folder \"" + folder + "\" is in use by another copy of the game" +
                    (holder.empty() ? std::string() : " (process " + holder + ")") +
                    "; close that copy first, or give this one another --data-dir";
        } else {
            error = "cannot lock the data folder \"" + folder + "\" (" + std::strerror(why) + ")";
        }
        ::close(fd);
        return false;
    }
    // Note who holds it, for the message of a second copy; the lock does not depend on this.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Emptied first, so a shorter number leaves no old digits behind it.
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    fd_ = fd;
    return true;
}

void DataFolderLock::release() {
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

}  // namespace bf
