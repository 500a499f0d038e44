#pragma once
// Maps the hash of a component type name to the functions that publish its properties and create
// instances. Filled by every component file's static initialisation; read from then on.
#include <cstdint>
#include <unordered_map>
#include <vector>

class Component;
struct PropertyInfo;

struct ComponentTypeEntry {
    uint32_t typeId = 0;
    void (*RegisterProperties)() = nullptr;
    void (*RegisterBaseProperties)() = nullptr;
    Component* (*Create)(int32_t owner) = nullptr;
    const char* name = "";
    // The class's property list (filled by RegisterAllProperties), for tools that check names and
    // values without making an instance. Null for an entry registered without one.
    std::vector<PropertyInfo>& (*Properties)() = nullptr;
    // The source file that registered the class (its __FILE__), "" when not given: tells the
    // game's classes from the engine's.
    const char* sourceFile = "";
};

class ComponentTypeRegistry {
public:
    // Inserts the entry unless one with this type id is already there (the first keeps it).
    static void Register(uint32_t typeId, void (*registerProperties)(), void (*registerBaseProperties)(),
                         Component* (*create)(int32_t owner), const char* name,
                         std::vector<PropertyInfo>& (*properties)() = nullptr, const char* sourceFile = "");
    static const ComponentTypeEntry* Find(uint32_t typeId);
    static const std::unordered_map<uint32_t, ComponentTypeEntry>& Entries();
    // Engine start: every entry's base properties first, then its own.
    static void RegisterAllProperties();

private:
    static std::unordered_map<uint32_t, ComponentTypeEntry>& Map();
};
