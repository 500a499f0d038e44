/*
 * Maps a class name and title to one lock file and takes an exclusive, non-blocking flock on it.
 * The open descriptor in m_fd is the lock, from a successful Acquire until Release or the end of
 * the process; the file itself stays on disk, so its presence alone means nothing.
 */
#include "engine/platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/HashName.h"

std::string InstanceLock::LockFolder()
{
    if (const char* rt = std::getenv("XDG_RUNTIME_DIR"); rt && rt[0] == '/')
        return rt;
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && cache[0] == '/')
        return cache;
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::string(home) + "/.cache";
    return "/tmp";
}

InstanceLock::Result InstanceLock::Acquire(const std::string& className, const std::string& title)
{
    // A second open of the same file would conflict with a lock this object still holds, so that
    // one goes first.
    Release();
    const std::string folder = LockFolder();
    ::mkdir(folder.c_str(), 0700);
    char name[64];
    std::snprintf(name, sizeof name, "/tidewrights-%08x.lock", HashName(className + '\n' + title));
    m_path = folder + name;
    m_fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0) {
        std::fprintf(stderr, "%s: cannot open the instance lock: %s\n", m_path.c_str(), std::strerror(errno));
        return Result::Unavailable;
    }
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        // close may overwrite errno, so it is kept for the tests below.
        const int err = errno;
        ::close(m_fd);
        m_fd = -1;
        if (err == EWOULDBLOCK)
            return Result::HeldElsewhere;
        std::fprintf(stderr, "%s: cannot lock: %s\n", m_path.c_str(), std::strerror(err));
        return Result::Unavailable;
    }
    return Result::Acquired;
}

void InstanceLock::Release()
{
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
        m_fd = -1;
    }
}
