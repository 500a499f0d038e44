#include "engine/core/GameplayComponent.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/HashName.h"
#include "engine/core/Transform.h"

bool GameplayComponent::ReportOnce(std::string_view what) const
{
    const uint32_t key = HashName(what);
    if (std::find(m_reportedMissing.begin(), m_reportedMissing.end(), key) != m_reportedMissing.end())
        return false;
    m_reportedMissing.push_back(key);
    std::fprintf(stderr, "%s: %.*s\n", Describe().c_str(), static_cast<int>(what.size()), what.data());
    return true;
}

std::string GameplayComponent::Describe() const
{
    const GameObject* object = GetGameObject();
    return std::string(TypeName()) + " on " + (object ? "\"" + object->GetName() + "\"" : std::string("no object"));
}

GameObject* GameplayComponent::FindBelow(const char* name) const
{
    TransformSystem* transforms = Transforms();
    SceneMgr* scene = Scene();
    Transform* start = GetTransform();
    Transform* found = transforms && start ? transforms->FindByName(start, name) : nullptr;
    return found && scene ? scene->ObjectAtIndex(found->m_owner) : nullptr;
}
