#pragma once
// Expected level-event traces for the scenario tests, written as tables of rows and compared with
// the recorder's lines:
//
//     EXPECT_EQ(Trace(), TraceTable({
//                            {go, kEnd, "Go"},
//                            {go + 1, kStart, "Remover"},
//                        }));
#include <initializer_list>
#include <string>
#include <vector>

// One line of a trace: the frame it is heard in, the id's text (kStart, kUpdate, kEnd or another
// kind's name) and the event's name.
struct TraceRow {
    int frame;
    const char* id;
    std::string name;
};

// "<frame> level <id> \"<name>\"" as the recorder writes it.
inline std::string TraceLine(int frame, const char* id, const std::string& name)
{
    return std::to_string(frame) + " level " + id + " \"" + name + "\"";
}

// The rows as the recorder writes them, in order.
inline std::vector<std::string> TraceTable(std::initializer_list<TraceRow> rows)
{
    std::vector<std::string> lines;
    lines.reserve(rows.size());
    for (const TraceRow& row : rows)
        lines.push_back(TraceLine(row.frame, row.id, row.name));
    return lines;
}
