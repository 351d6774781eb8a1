#pragma once
#include <string>

namespace bf {

/// Keeps a second copy of the game off a data folder that one copy is using.
///
/// The lock is an advisory lock (flock) on the file "<folder>/.lock", held for as long as this object
/// lives. The kernel lets go of it when the holder's process ends in any way, killed included, so a
/// game that died never blocks the next start. The file itself stays behind and holds the process id
/// of the last holder, for the message a second copy shows. A process that forks keeps the lock only
/// in the parent's open file; a child must not rely on it.
class DataFolderLock {
public:
    /// The lock file's name inside the data folder.
    static constexpr const char* FileName = ".lock";

    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    /// Takes the lock on folder (which must exist) without waiting. False with a message when another
    /// process holds it, or when the lock file cannot be created.
    bool acquire(const std::string& folder, std::string& error);
    /// Lets go of the lock (also done by the destructor).
    void release();
    /// Whether this object holds the lock.
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace bf
