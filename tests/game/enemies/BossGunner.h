#pragma once
// A gunner at the ship's bow guns in a boss fight: whether a ball fired now would meet a shield
// generator. Where the boss's spin will have carried a generator (its turn measured over the last
// call) when a ball from the bow gets there, it lies on the line the ship's bow points along, on
// the ship's side of the boss. Call once a frame while the shield is up.
#include <cmath>
#include <vector>

#include "BossFixture.h"
#include "engine/core/Transform.h"

class BossGunner {
public:
    static constexpr float kBallSpeed = 25.0f;
    static constexpr float kBowOffset = 15.0f;  // the bow guns ahead of the ship's centre

    bool GeneratorComingIntoLine(Transform* shipTransform)
    {
        const Vector3 ship = shipTransform->GetWorldPosition();
        Vector3 ahead = shipTransform->GetWorldMatrix().TransformVector({0.0f, 0.0f, 1.0f});
        ahead.y = 0.0f;
        ahead = ahead.Normalized();
        std::vector<Vector3> now;
        for (GameObject* c : GeneratorColliders())
            now.push_back(c->GetTransform()->GetWorldPosition());
        bool inLine = false;
        if (now.size() == m_previous.size()) {
            for (std::size_t i = 0; i < now.size(); ++i) {
                const Vector3& p = now[i];
                const float angle = std::atan2(p.z, p.x);
                const float perFrame = std::remainder(angle - std::atan2(m_previous[i].z, m_previous[i].x), 6.2831855f);
                const float radius = std::sqrt(p.x * p.x + p.z * p.z);
                const Vector3 toward = p - ship;
                const float frames = (toward.x * ahead.x + toward.z * ahead.z - kBowOffset) / kBallSpeed * kStepsPerSecond;
                const float then = angle + perFrame * frames;
                const Vector3 meet{radius * std::cos(then), 0.0f, radius * std::sin(then)};
                const Vector3 off = meet - ship;
                const float along = off.x * ahead.x + off.z * ahead.z;
                const float aside = std::fabs(off.x * ahead.z - off.z * ahead.x);
                if (along > kBowOffset && along < kBowOffset + 60.0f && aside < 1.2f &&
                    along < (-ship.x * ahead.x - ship.z * ahead.z))  // on the ship's side of the boss
                    inLine = true;
            }
        }
        m_previous = now;
        return inLine;
    }

private:
    std::vector<Vector3> m_previous;
};
