/*
 * On the cheat press, moves the player object to this object's world position by way of the
 * player's parent space, and zeroes its velocity.
 */
#include "game/menus/RespawnCheat.h"

void RespawnCheat::RegisterProperties()
{
    AddProperty<&RespawnCheat::m_cheatInput>("CheatInput");
}

TW_REGISTER_COMPONENT(RespawnCheat);

void RespawnCheat::Start()
{
    m_player.Get();
}

void RespawnCheat::Update(float)
{
    if (!m_cheatInput.IsPressed(0))
        return;
    GameObject* player = m_player.Get();
    Transform* own = GetTransform();
    Transform* target = player ? player->GetTransform() : nullptr;
    if (!target || !own)
        return;
    // The cached world position read below is only as fresh as this matrix, so it is brought up to
    // date first.
    if (TransformSystem* transforms = Transforms())
        transforms->UpdateWorldMatrix(own->m_index);
    Matrix4x4 toParent = Matrix4x4::Identity();
    target->GetParentInverseWorld(toParent);
    target->SetPosition(toParent.TransformPoint(own->GetWorldPositionCached()));
    target->MarkDirty();
    if (RigidBody* body = player->GetComponent<RigidBody>())
        body->SetVelocity(Vector3{0.0f, 0.0f, 0.0f});
}
