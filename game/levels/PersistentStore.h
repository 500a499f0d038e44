#pragma once
// The persistent store: the one table of named values that outlives scene changes. Unloading a
// scene destroys every object and component but not this table, so one scene hands data to the
// next through it: the scene the loading scene loads next ("NextLevelName"), the progress read
// from the save file ("Progress"), the level events completed before a restart ("LastCompleted"),
// the flag that the save data was loaded in this run ("Game Loaded"), and any text key a scene
// sets (YelkSetPersistKey).
//
// Each key (compared byte for byte) holds one value: a text, a 32-bit integer or a flag. A set
// replaces the key's value whatever its kind. A typed read of a key that holds another kind finds
// nothing, as for an absent key. Main thread only; it lives in memory and is gone at exit.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

class PersistentStore {
public:
    // The one store, created empty on the first call.
    static PersistentStore& Instance();

    void SetString(std::string_view key, std::string_view text);
    void SetInt(std::string_view key, int32_t value);
    void SetBool(std::string_view key, bool value);

    // False, with out unchanged, when the key is absent or holds another kind.
    bool TryGetString(std::string_view key, std::string& out) const;
    bool TryGetInt(std::string_view key, int32_t& out) const;
    bool TryGetBool(std::string_view key, bool& out) const;

    // Whether the key holds a value, of whatever kind.
    bool Contains(std::string_view key) const;
    // Removes the key; nothing happens when it is absent.
    void Erase(std::string_view key);

private:
    using Value = std::variant<std::string, int32_t, bool>;

    // Transparent hashing, so look-ups by string_view build no key.
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };

    PersistentStore() = default;
    void Set(std::string_view key, Value value);
    template <class T>
    bool TryGet(std::string_view key, T& out) const;

    std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> m_values;
};
