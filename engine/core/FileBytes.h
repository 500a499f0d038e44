#pragma once
// Reading a whole file that comes from outside the program (scenes, prefabs, settings) without
// letting anything it holds or any failure of the file system throw out of the reader.
#include <cstddef>
#include <string>
#include <string_view>

enum class FileReadStatus {
    Ok,
    Missing,     // nothing of that name
    NotAFile,    // a folder, a device or anything else that is not a regular file
    TooLarge,    // larger than the caller's limit
    Unreadable,  // opened or read with an error, or no memory for it
};

// Reads the regular file at nativePath (this system's own separators) into out. Never throws: a
// failure leaves out empty and gives the reason; Describe gives it as a few words for a message.
FileReadStatus ReadWholeFile(const std::string& nativePath, std::string& out, std::size_t maxBytes);
const char* Describe(FileReadStatus status);

// Text from a file made safe for a message on the terminal: printable ASCII is kept, a backslash
// becomes "\\", every other byte "\xHH"; text longer than maxChars is cut and ends in "...".
std::string EscapeForMessage(std::string_view text, std::size_t maxChars = 64);
