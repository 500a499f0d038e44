#pragma once
// The object stream that scene files and prefab files share, and its reader.
//
// Object stream (whitespace-separated words, read to the end of the text):
//
//   GO <depth> <name: rest of the line>          a game object; depth 0 is a root, depth d a child
//   px py pz  sx sy sz  rw rx ry rz              of the latest object of depth d - 1; local
//                                                position, scale and rotation (w first)
//   COM <type hash> <property count>             a component of the latest object, then one line
//   <property hash> <value: rest of the line>    per property; hashes are HashName of the names
//
//   END                                          the end of the stream: a file written whole ends
//                                                with it; nothing after it is read
//
// Any other word is ignored. Damaged input never stops the game: each problem (a depth that
// jumps, a number that does not parse, a count that the text does not hold, an unknown component
// type, ...) is reported on stderr as one line naming the source, the damaged item is passed over
// and reading goes on.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class GameObject;

// The word that ends an object stream.
inline constexpr std::string_view kObjectStreamEnd = "END";

struct ObjectStreamOutcome {
    GameObject* first = nullptr;  // the first object created (the root of the first tree), or null
    bool ended = false;           // the end marker was read
    int32_t objects = 0;
    std::string lastObject;       // the name of the last object created
};

// Reads the stream from start to its end marker (or the end of the text) into the running scene.
// Nothing a damaged text can provoke (an allocation that fails, a throwing property codec) leaves
// the reader: what was created before stays, and the stop is reported. source names the text in
// messages.
ObjectStreamOutcome ReadObjectStream(std::string_view text, std::size_t start, std::string_view source);

// An object stream read once and built into the running scene as often as asked (a prefab): its
// records as the text gives them, with every word, number and hash already read. The text must
// stay in place, unchanged, while this lives (the records refer to it).
class ParsedObjectStream {
public:
    ParsedObjectStream();
    ~ParsedObjectStream();
    ParsedObjectStream(const ParsedObjectStream&) = delete;
    ParsedObjectStream& operator=(const ParsedObjectStream&) = delete;

    // Reads the whole text, reporting its problems (one stderr line each, naming source); true when
    // it ends with its end marker.
    bool Parse(std::string_view text, std::string_view source);
    // A new copy of the stream's objects in the running scene, as ReadObjectStream would build
    // them from the text; returns the first (null when there is none). Problems met while building
    // (a component that cannot be added) are reported naming source.
    GameObject* Instantiate(std::string_view source);

private:
    struct Records;
    struct Builder;
    std::string_view m_text;
    std::unique_ptr<Records> m_records;
    std::unique_ptr<Builder> m_builder;
    bool m_building = false;
};

// One line when a whole file's object stream is not complete: nothing in it at all, no sign of
// being an object stream (unless hasMarker: a scene's version marker was read), or no end marker
// after the last record (the file was cut short). kind ("scene", "prefab") words the message.
void ReportIncompleteStream(std::string_view text, const ObjectStreamOutcome& outcome, bool hasMarker,
                            const char* kind, const std::string& source);

// Checks that the whole text of an object-stream file (a prefab) is one: not empty, and ending in
// the end marker. False after one stderr line naming source; kind ("prefab") words the message.
bool CheckObjectStreamFile(std::string_view text, const std::string& source, const char* kind);

// Whether the stream from start holds a component of the type whose name hashes to typeHash (a
// "COM" record of that type before the end marker). Reads nothing into the scene and reports
// nothing.
bool ObjectStreamHasComponent(std::string_view text, std::size_t start, uint32_t typeHash);
// The type hashes of the stream's "COM" records from start to the end marker, in stream order
// (a type held twice is listed twice). Reads nothing into the scene and reports nothing.
std::vector<uint32_t> ObjectStreamComponentTypes(std::string_view text, std::size_t start);

// The text with every CR LF pair turned into LF (text-mode reading of a file written on Windows).
void NormalizeLineEnds(std::string& text);
