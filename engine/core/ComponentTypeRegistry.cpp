/*
 * Keeps one table that maps a type id to the functions of a component class. Static initialisers
 * fill it through Register, Find looks up single entries, and RegisterAllProperties walks it once
 * to build the property lists. The table is a function-local static, so a registration from
 * another source file finds it constructed whatever the order of static initialisation.
 */
#include "engine/core/ComponentTypeRegistry.h"

std::unordered_map<uint32_t, ComponentTypeEntry>& ComponentTypeRegistry::Map()
{
    // Created on the first registration, during static initialisation.
    static std::unordered_map<uint32_t, ComponentTypeEntry> map;
    return map;
}

void ComponentTypeRegistry::Register(uint32_t typeId, void (*registerProperties)(),
                                     void (*registerBaseProperties)(), Component* (*create)(int32_t),
                                     const char* name, std::vector<PropertyInfo>& (*properties)(),
                                     const char* sourceFile)
{
    Map().try_emplace(typeId, ComponentTypeEntry{typeId, registerProperties, registerBaseProperties, create, name,
                                                 properties, sourceFile ? sourceFile : ""});
}

const ComponentTypeEntry* ComponentTypeRegistry::Find(uint32_t typeId)
{
    auto& map = Map();
    auto it = map.find(typeId);
    return it == map.end() ? nullptr : &it->second;
}

const std::unordered_map<uint32_t, ComponentTypeEntry>& ComponentTypeRegistry::Entries()
{
    return Map();
}

void ComponentTypeRegistry::RegisterAllProperties()
{
    // Property lists live for the whole program, so a second engine start adds nothing.
    static bool done = false;
    if (done)
        return;
    done = true;
    // The walk follows hash-map order, so a class cannot count on another class's list being
    // filled before its own.
    for (auto& [id, entry] : Map()) {
        if (entry.RegisterBaseProperties)
            entry.RegisterBaseProperties();
        if (entry.RegisterProperties)
            entry.RegisterProperties();
    }
}
