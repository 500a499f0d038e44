/*
 * Checks once, at start, that the named object can be found.
 */
#include "game/behaviours/MountToTile.h"

TW_REGISTER_COMPONENT(MountToTile);

void MountToTile::Start()
{
    if (!FindObject(kMasterName))
        ReportMissing(MissingObjectText(kMasterName));
}
