/*
 * Holds one current folder path and creates that folder a single level at a time, and separately
 * works out the user's documents folder from the environment. SetPath must come before
 * MakeDirectory, which reports its outcome as a result code and in the exists flag.
 */
#include "engine/core/DirectoryMgr.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "engine/core/Path.h"

namespace {

bool IsFolder(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// mkdir -p: creates every missing folder of the path.
void MakeFolderChain(const std::string& path)
{
    if (path.empty() || IsFolder(path))
        return;
    // The search starts at 1 to pass over a leading slash: "/a/b" gives "/a", then "/a/b".
    // Failures are ignored, since folders that already exist fail too.
    for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        // A doubled separator yields a part ending in '/', such as "a/" from "a//b", which was
        // already handled as "a".
        if (!part.empty() && part.back() != '/')
            mkdir(part.c_str(), 0700);
        if (slash == std::string::npos)
            break;
    }
}

std::string WithoutTrailingSeparators(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path == "/" ? std::string() : path;
}

}  // namespace

DirectoryMgr& DirectoryMgr::Instance()
{
    static DirectoryMgr instance;
    return instance;
}

int32_t DirectoryMgr::SetPath(const char* path)
{
    if (!path)
        return kDirectoryNullPath;
    m_path = path;
    m_exists = false;
    return kDirectoryOk;
}

int32_t DirectoryMgr::MakeDirectory()
{
    if (m_path.empty())
        return kDirectoryNoPath;
    const std::string native = ToNativePath(m_path);
    if (mkdir(native.c_str(), 0755) == 0) {
        m_exists = true;
        return kDirectoryOk;
    }
    // Saved first, because the stat call in IsFolder can overwrite errno.
    const int err = errno;
    if (err == ENOENT) {
        m_exists = false;
        return kDirectoryParentMissing;
    }
    // mkdir also fails when the name is taken, by a folder or by a plain file, so only a look at
    // the path tells success from refusal.
    m_exists = IsFolder(native);
    return m_exists ? kDirectoryOk : kDirectoryNotCreated;
}

std::string DirectoryMgr::GetDocumentsFolder()
{
    std::string folder;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/') {
        folder = dataHome;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] == '\0')
            return std::string();
        folder = std::string(home) + "/.local/share";
    }
    folder = WithoutTrailingSeparators(folder);
    MakeFolderChain(folder);
    return folder;
}
