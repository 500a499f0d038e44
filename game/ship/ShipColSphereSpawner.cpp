/*
 * Lays copies of one prefab in a ring at start, sets their size and place and hangs them under its
 * own object, keeping no record of them afterwards.
 */
#include "game/ship/ShipColSphereSpawner.h"

#include <cmath>

#include "game/common/PropertyBounds.h"

void ShipColSphereSpawner::RegisterProperties()
{
    AddProperty<&ShipColSphereSpawner::m_radiusX>("RadiusX");
    AddProperty<&ShipColSphereSpawner::m_radiusZ>("RadiusZ");
    AddProperty<&ShipColSphereSpawner::m_cirScale>("CirScale");
    AddProperty<&ShipColSphereSpawner::m_cirHeight>("CirHeight");
    AddProperty<&ShipColSphereSpawner::m_noOfSpheres>("NoOfSpheres");
    AddProperty<&ShipColSphereSpawner::m_colSpherePrefab, kPropPrefab>("ColSpherePrefab");
}

TW_REGISTER_COMPONENT(ShipColSphereSpawner);

void ShipColSphereSpawner::Start()
{
    m_noOfSpheres = bounds::AtMost(*this, "NoOfSpheres", m_noOfSpheres, kMaxSpheres);
    Transform* self = GetTransform();
    if (m_noOfSpheres <= 0 || !self)
        return;
    // Twenty spheres give steps of 18 degrees. The angle is even but the gaps are not: with radii
    // of 7 and 15 the spheres sit closer together near the two z ends.
    const float step = kTwoPi / static_cast<float>(m_noOfSpheres);
    float angle = 0.0f;
    for (int32_t i = 0; i < m_noOfSpheres; ++i, angle += step) {
        GameObject* sphere = Instantiate(m_colSpherePrefab);
        // A copy that fails leaves its place empty; the angle still advances in the loop header,
        // so the others keep theirs.
        if (!sphere)
            continue;
        Transform* t = sphere->GetTransform();
        t->SetScale({m_cirScale, m_cirScale, m_cirScale});
        t->SetPosition({std::cos(angle) * m_radiusX, m_cirHeight, std::sin(angle) * m_radiusZ});
        t->SetParent(self);
    }
}
