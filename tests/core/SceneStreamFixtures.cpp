// Registration of the test components shared by the scene reader, prefab and cloning tests.
#include "core/SceneStreamFixtures.h"

TW_REGISTER_COMPONENT(StreamProbe);
TW_REGISTER_COMPONENT(StreamBare);
