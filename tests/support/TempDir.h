#pragma once
// A fresh folder under the system's temporary folder for files a test writes, removed with
// everything in it when the object goes. Read-only or locked subfolders a test leaves behind get
// their owner permissions back first, so they are removed too.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace testsupport {

class TempDir {
public:
    // prefix names the folder, e.g. "tw-models-"; six random characters follow it.
    explicit TempDir(const std::string& prefix)
    {
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        if (ec)
            return;
        std::string pattern = (base / (prefix + "XXXXXX")).string();
        if (mkdtemp(pattern.data()))
            m_dir = pattern;
    }
    ~TempDir()
    {
        if (m_dir.empty())
            return;
        std::error_code ec;
        namespace fs = std::filesystem;
        fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::add, ec);
        for (auto it = fs::recursive_directory_iterator(m_dir, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (it->is_directory(ec) && !it->is_symlink(ec))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_dir, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    bool Ok() const { return !m_dir.empty(); }
    // The folder, without a trailing separator; empty when it could not be made.
    const std::filesystem::path& Dir() const { return m_dir; }
    std::string File(const std::string& name) const { return (m_dir / name).string(); }

    // Writes bytes to a file under the folder, making its parent folders; the file's path.
    std::filesystem::path Write(const std::string& relativePath, const std::string& bytes) const
    {
        const std::filesystem::path file = m_dir / relativePath;
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file;
    }

private:
    std::filesystem::path m_dir;
};

}  // namespace testsupport
