/*
 * Events delete the payload they hold on replacement and destruction, and LevelEventData frees
 * owned data through a stored deleter. Its typed setters all pass through Replace. The two lookups
 * between level event ids and names scan one shared table.
 */
#include "engine/core/EventType.h"

EventType::~EventType()
{
    delete m_data;
    m_data = nullptr;
}

void EventType::SetData(EventData* data)
{
    // Without this test, setting the held payload again would delete it and keep a dangling
    // pointer.
    if (data == m_data)
        return;
    delete m_data;
    m_data = data;
}

void LevelEventData::Replace(void* data, bool owns, bool isArray, Deleter deleter)
{
    if (data == m_data && m_ownsData) {
        // Handing the payload the data it already owns keeps it, with the new flags.
        m_ownsData = owns ? 1 : 0;
        m_dataIsArray = isArray ? 1 : 0;
        m_deleter = owns ? deleter : nullptr;
        return;
    }
    // This also nulls m_dataType, so the typed setters must assign it after Replace returns, or
    // DataAs would give null.
    ReleaseData();
    m_data = data;
    m_ownsData = owns ? 1 : 0;
    m_dataIsArray = isArray ? 1 : 0;
    m_deleter = owns ? deleter : nullptr;
}

void LevelEventData::ReleaseData()
{
    if (m_ownsData && m_deleter && m_data)
        m_deleter(m_data);
    m_data = nullptr;
    m_dataType = nullptr;
    m_ownsData = 0;
    m_dataIsArray = 0;
    m_deleter = nullptr;
}

namespace {

struct LevelEventIdText {
    int32_t id;
    const char* name;
};
constexpr LevelEventIdText kLevelEventIdTexts[] = {
    {LEVEL_START, "LEVEL_START"},
    {LEVEL_END, "LEVEL_END"},
    {LEVEL_EVENT_START, "LEVEL_EVENT_START"},
    {LEVEL_EVENT_UPDATE, "LEVEL_EVENT_UPDATE"},
    {LEVEL_EVENT_END, "LEVEL_EVENT_END"},
};

}  // namespace

int32_t LevelEventIdFromName(const std::string& name)
{
    for (const LevelEventIdText& entry : kLevelEventIdTexts)
        if (name == entry.name)
            return entry.id;
    return -1;
}

const char* LevelEventIdName(int32_t id)
{
    for (const LevelEventIdText& entry : kLevelEventIdTexts)
        if (entry.id == id)
            return entry.name;
    return nullptr;
}
