// The input settings file: the input read as Assets/Input.stn into the action list of an input
// manager, whose actions are then asked for through bindings by name.
#include <cstddef>
#include <cstdint>

#include "engine/core/InputMgr.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InputMgr mgr;
    mgr.LoadActionsFrom(fuzz::WriteInput("Assets/Input.stn", data, size));
    for (const InputAction& action : mgr.Actions()) {
        action.IsDown(0);
        action.IsPressed(1);
        action.GetAxis(2);
    }
    return 0;
}
