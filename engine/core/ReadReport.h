#pragma once
// How the readers of outside files (scene files, prefabs, the object stream) report what they
// pass over: one stderr line per problem naming the source, and words from the file quoted and
// escaped.
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/core/FileBytes.h"

// Problems reported per text.
inline constexpr int kMaxReadReports = 16;

// A quoted excerpt of a word for messages, escaped, and cut when long.
inline std::string QuoteWord(std::string_view w)
{
    if (w.empty())
        return "the end of the text";
    return "\"" + EscapeForMessage(w, 32) + '"';
}

// One stderr line per problem, "source:line: message", at most kMaxReadReports per text; a badly
// damaged text gets a summary line after these.
class ReadReporter {
public:
    explicit ReadReporter(std::string_view source) : m_source(source.empty() ? "object stream" : source) {}
    ReadReporter(const ReadReporter&) = delete;
    ReadReporter& operator=(const ReadReporter&) = delete;
    ~ReadReporter()
    {
        if (m_count > kMaxReadReports)
            std::fprintf(stderr, "%s: %d further problems not reported\n", m_source.c_str(), m_count - kMaxReadReports);
    }

    // Counts a problem; true when it is to be printed.
    bool Take() { return ++m_count <= kMaxReadReports; }
    // line 0: no line number.
    void Print(std::size_t line, const std::string& message) const
    {
        if (line > 0)
            std::fprintf(stderr, "%s:%zu: %s\n", m_source.c_str(), line, message.c_str());
        else
            std::fprintf(stderr, "%s: %s\n", m_source.c_str(), message.c_str());
    }
    void operator()(const std::string& message)
    {
        if (Take())
            Print(0, message);
    }

private:
    std::string m_source;
    int m_count = 0;
};
