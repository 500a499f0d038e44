#include "game/behaviours/MountToTile.h"

TW_REGISTER_COMPONENT(MountToTile);

void MountToTile::Start()
{
    FindObject(kMasterName);
}
