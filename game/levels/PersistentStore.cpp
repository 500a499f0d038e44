#include "game/levels/PersistentStore.h"

#include <utility>

PersistentStore& PersistentStore::Instance()
{
    static PersistentStore store;
    return store;
}

void PersistentStore::Set(std::string_view key, Value value)
{
    auto it = m_values.find(key);
    if (it == m_values.end())
        m_values.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
}

void PersistentStore::SetString(std::string_view key, std::string_view text)
{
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
const T* PersistentStore::Find(std::string_view key) const
{
    const auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : std::get_if<T>(&it->second);
}

bool PersistentStore::TryGetString(std::string_view key, std::string& out) const
{
    const std::string* text = Find<std::string>(key);
    if (!text)
        return false;
    out = *text;
    return true;
}

bool PersistentStore::TryGetInt(std::string_view key, int32_t& out) const
{
    const int32_t* value = Find<int32_t>(key);
    if (!value)
        return false;
    out = *value;
    return true;
}

bool PersistentStore::TryGetBool(std::string_view key, bool& out) const
{
    const bool* value = Find<bool>(key);
    if (!value)
        return false;
    out = *value;
    return true;
}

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
