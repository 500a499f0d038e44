/*
 * Loads a file into memory, turning failures into a status, and makes text printable for messages.
 * Reading checks the path's type and size before opening, so a folder or oversized file is refused
 * before a buffer is allocated. Describe and EscapeForMessage only produce message text.
 */
#include "engine/core/FileBytes.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <new>
#include <system_error>

FileReadStatus ReadWholeFile(const std::string& nativePath, std::string& out, std::size_t maxBytes)
{
    out.clear();
    std::error_code ec;
    const std::filesystem::file_status st = std::filesystem::status(nativePath, ec);
    // A missing path may set ec too, so not_found is tested first; otherwise it could be reported
    // as Unreadable.
    if (nativePath.empty() || st.type() == std::filesystem::file_type::not_found)
        return FileReadStatus::Missing;
    if (ec)
        return FileReadStatus::Unreadable;
    if (st.type() != std::filesystem::file_type::regular)
        return FileReadStatus::NotAFile;
    const std::uintmax_t size = std::filesystem::file_size(nativePath, ec);
    if (ec)
        return FileReadStatus::Unreadable;
    if (size > maxBytes)
        return FileReadStatus::TooLarge;

    // C stdio: no stream exceptions, and a read error is simply a short count.
    std::FILE* f = std::fopen(nativePath.c_str(), "rb");
    if (!f)
        return FileReadStatus::Unreadable;
    FileReadStatus status = FileReadStatus::Ok;
    try {
        out.resize(static_cast<std::size_t>(size));
        // The size was taken before the open, so a file that shrank since gives a short count and
        // Unreadable; an empty file skips fread and stays Ok.
        const std::size_t got = size > 0 ? std::fread(out.data(), 1, out.size(), f) : 0;
        if (got != out.size() || std::ferror(f))
            status = FileReadStatus::Unreadable;
    } catch (const std::exception&) {  // no memory for it
        status = FileReadStatus::Unreadable;
    }
    std::fclose(f);
    if (status != FileReadStatus::Ok)
        std::string().swap(out);
    return status;
}

const char* Describe(FileReadStatus status)
{
    switch (status) {
    case FileReadStatus::Ok: return "read";
    case FileReadStatus::Missing: return "does not exist";
    case FileReadStatus::NotAFile: return "is not a file (a folder or a device)";
    case FileReadStatus::TooLarge: return "is too large";
    case FileReadStatus::Unreadable: return "cannot be read";
    }
    return "cannot be read";
}

std::string EscapeForMessage(std::string_view text, std::size_t maxChars)
{
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    // The limit counts input bytes: 64 newlines come out as 256 characters.
    const std::size_t n = std::min(text.size(), maxChars);
    out.reserve(n + 8);
    for (std::size_t i = 0; i < n; ++i) {
        // Where char is signed, a byte such as 0xE9 would be negative and index outside kHex.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\\') {
            out += "\\\\";
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    if (text.size() > maxChars)
        out += "...";
    return out;
}
