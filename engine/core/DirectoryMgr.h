#pragma once
// The user's documents folder, where the game keeps its save file, and creation of the folders
// under it. On Linux the documents folder is $XDG_DATA_HOME, else ~/.local/share.
//
// Saving: SetPath(folder), MakeDirectory() for each level of the save folder (0 means the folder
// is there), then write the file (SettingsFile::WriteSections).
#include <cstdint>
#include <string>

// MakeDirectory and SetPath results.
enum DirectoryResult : int32_t {
    kDirectoryOk = 0,             // created, or there already
    kDirectoryNullPath = -1,      // SetPath with a null path
    kDirectoryNoPath = -4,        // MakeDirectory with no path set
    kDirectoryParentMissing = -5, // a folder on the way is missing
    kDirectoryNotCreated = -6,    // refused: a file of that name, no permission, read-only, ...
};

class DirectoryMgr {
public:
    // The single instance, created on the first call and kept until program exit.
    static DirectoryMgr& Instance();

    // Makes the path ('\' separators accepted) the folder to work on and clears the exists flag.
    // -1 for a null path, else 0.
    int32_t SetPath(const char* path);
    int32_t SetPath(const std::string& path) { return SetPath(path.c_str()); }

    // Creates the folder at the path, one level (its parent must exist). 0 when it was created or
    // is already a folder (exists flag set); -4 with no path set; -5 when a folder on the way is
    // missing; -6 when it cannot be created for another reason. The exists flag is set only when
    // a folder is really there.
    int32_t MakeDirectory();

    bool Exists() const { return m_exists; }
    const std::string& GetPath() const { return m_path; }

    // The documents folder without a trailing separator: $XDG_DATA_HOME when set to an absolute
    // path, else $HOME/.local/share; created with its parents when missing. Empty when neither
    // variable gives a folder.
    static std::string GetDocumentsFolder();

private:
    DirectoryMgr() = default;

    std::string m_path;
    bool m_exists = false;
};
