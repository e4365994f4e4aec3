#include "platform/win32/Com.h"

#include <objbase.h>
#include <windows.h>

namespace {
bool ProgramComInitialised = false;
}

void InitializeProgramCom()
{
    // S_FALSE (already initialised) also needs its CoUninitialize.
    ProgramComInitialised = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
}

void UninitializeProgramCom()
{
    if (ProgramComInitialised)
        CoUninitialize();
    ProgramComInitialised = false;
}

TComScope::TComScope()
{
    // RPC_E_CHANGED_MODE: the thread is a multi-threaded apartment already, where the shell's
    // objects work as well.
    Initialised = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
}

TComScope::~TComScope()
{
    if (Initialised)
        CoUninitialize();
}
