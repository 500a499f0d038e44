#include "engine/core/System.h"

SystemOps* GetSystemTable()
{
    static SystemOps table[kSystemTableRows];
    return table;
}

void RegisterSystemOps(void* system, void (*remove)(void*, int32_t), Component* (*get)(void*, int32_t),
                       void (*init)(void*), void (*hook)(void*), void (*start)(void*), void (*clear)(void*),
                       void (*setPaused)(void*, bool), int typeIndex)
{
    if (typeIndex < 0 || typeIndex >= kSystemTableRows)
        return;
    SystemOps& row = GetSystemTable()[typeIndex];
    row.system = system;
    row.Remove = remove;
    row.Get = get;
    row.Init = init;
    row.Hook = hook;
    row.Start = start;
    row.Clear = clear;
    row.SetPaused = setPaused;
}

void ClearSystemOps(int typeIndex, void* system)
{
    if (typeIndex < 0 || typeIndex >= kSystemTableRows)
        return;
    SystemOps& row = GetSystemTable()[typeIndex];
    if (row.system == system)
        row = SystemOps{};
}
