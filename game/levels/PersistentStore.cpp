/*
 * Keeps named values of three kinds in one hash map. The typed setters wrap their argument in a
 * variant and meet in Set; the typed readers meet in TryGet, which checks the kind before it
 * copies the value out, so a caller's variable changes only on success. The map has no lock.
 */
#include "game/levels/PersistentStore.h"

#include <utility>

PersistentStore& PersistentStore::Instance()
{
    static PersistentStore store;
    return store;
}

void PersistentStore::Set(std::string_view key, Value value)
{
    // An update reuses the stored key; a std::string is built from the view only for a new one.
    auto it = m_values.find(key);
    if (it == m_values.end())
        m_values.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
}

void PersistentStore::SetString(std::string_view key, std::string_view text)
{
    // Naming the alternative fixes the stored kind, so no conversion between text, integer and
    // flag can pick another.
    Set(key, Value(std::in_place_type<std::string>, text));
}

void PersistentStore::SetInt(std::string_view key, int32_t value)
{
    Set(key, Value(std::in_place_type<int32_t>, value));
}

void PersistentStore::SetBool(std::string_view key, bool value)
{
    Set(key, Value(std::in_place_type<bool>, value));
}

template <class T>
bool PersistentStore::TryGet(std::string_view key, T& out) const
{
    const auto it = m_values.find(key);
    const T* value = it == m_values.end() ? nullptr : std::get_if<T>(&it->second);
    if (!value)
        return false;
    out = *value;
    return true;
}

bool PersistentStore::TryGetString(std::string_view key, std::string& out) const { return TryGet(key, out); }
bool PersistentStore::TryGetInt(std::string_view key, int32_t& out) const { return TryGet(key, out); }
bool PersistentStore::TryGetBool(std::string_view key, bool& out) const { return TryGet(key, out); }

bool PersistentStore::Contains(std::string_view key) const
{
    return m_values.find(key) != m_values.end();
}

void PersistentStore::Erase(std::string_view key)
{
    const auto it = m_values.find(key);
    if (it != m_values.end())
        m_values.erase(it);
}
