// A probe of the event-id lists (game/common/EventIds.h), compiled by the two EventIds tests of
// tests/CMakeLists.txt rather than linked into a test program: as it stands it compiles, with the
// game's own lists beside it; with TW_DUPLICATE_ID it gives one value to two ids of one event
// type, which must fail to compile with the list's message.
#include "game/common/EventIds.h"
#include "game/common/GenericEvents.h"
#include "game/common/LevelEvents.h"
#include "game/common/ShipEventType.h"

#ifdef TW_DUPLICATE_ID
#define TW_PROBE_EVENT_IDS(X) X(kProbeFirstEvent, 1) X(kProbeSecondEvent, 2) X(kProbeThirdEvent, 1)
#else
#define TW_PROBE_EVENT_IDS(X) X(kProbeFirstEvent, 1) X(kProbeSecondEvent, 2) X(kProbeThirdEvent, 3)
#endif

TW_EVENT_IDS(ProbeEventId, TW_PROBE_EVENT_IDS);
