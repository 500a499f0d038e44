#pragma once
// The ids of GenericEventType, the entity event that gameplay raises on an object's own Event
// component (no payload). Raise one with events->Dispatch(GenericEventType(kHealthDamagedEvent))
// and observe it with ObserveOwnEvent(GenericEventType::MakeKey(kHealthDamagedEvent), ...).
#include "engine/core/EventType.h"
#include "game/common/EventIds.h"

#define TW_GENERIC_EVENT_IDS(X)                                                                    \
    X(kHealthDamagedEvent, 1)         /* GenericHealth took damage */                              \
    X(kHealthHealedEvent, 2)          /* GenericHealth was healed */                               \
    X(kExplosionSmallOverEvent, 3)    /* Effect_ManyExplosion: the small explosions are over */    \
    X(kExplosionBigEvent, 4)          /* Effect_ManyExplosion: the big explosion */                \
    X(kExplosionEndedEvent, 5)        /* Effect_ManyExplosion: the sequence ended */               \
    X(kEffectAppliedEvent, 6)         /* GenericEffectStatus applied a status effect */            \
    X(kEffectRemovedEvent, 7)         /* GenericEffectStatus removed a status effect */            \
    X(kEngageChaseEvent, 8)           /* EnemyEngageController entered chase */                    \
    X(kEngageWaitEvent, 9)            /* EnemyEngageController entered wait */                     \
    X(kEngageAttackEvent, 10)         /* EnemyEngageController entered attack */                   \
    X(kCharacterFreezeEvent, 11)      /* a character controller stops walking and jumping */       \
    X(kCharacterReleaseEvent, 12)     /* a character controller walks and jumps again */           \
    X(kHitStoppedGravityEvent, 15)    /* DisableGravityOnHitLayer stopped its body's fall */       \
    X(kHitStoppedVelocityEvent, 16)   /* DisableVelocityOnHitLayer stopped its body */             \
    X(kHitStoppedBodyEvent, 17)       /* DisableEffectOnHitLayer reacted to its layer */

TW_EVENT_IDS(GenericEventId, TW_GENERIC_EVENT_IDS);
