#include "engine/core/GameplayComponent.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/HashName.h"

bool GameplayComponent::ReportMissing(std::string_view what) const
{
    const uint32_t key = HashName(what);
    if (std::find(m_reportedMissing.begin(), m_reportedMissing.end(), key) != m_reportedMissing.end())
        return false;
    m_reportedMissing.push_back(key);
    const GameObject* object = GetGameObject();
    const std::string owner = object ? "\"" + object->GetName() + "\"" : std::string("no object");
    std::fprintf(stderr, "%s on %s: %.*s\n", TypeName(), owner.c_str(), static_cast<int>(what.size()), what.data());
    return true;
}
