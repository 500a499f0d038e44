#pragma once
// The single-instance check: a lock file named from a hash of the main window's class name and
// title, held for the life of the process. A second process with the same class and title finds
// the lock taken.
#include <string>

class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock() { Release(); }
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    enum class Result { Acquired, HeldElsewhere, Unavailable };
    // Takes the lock for (className, title). Unavailable (with one stderr line) when no lock file
    // can be made; the caller then runs without the check.
    Result Acquire(const std::string& className, const std::string& title);
    void Release();
    const std::string& Path() const { return m_path; }

    // The folder that holds the lock files: $XDG_RUNTIME_DIR, else the user's cache folder.
    static std::string LockFolder();

private:
    int m_fd = -1;
    std::string m_path;
};
