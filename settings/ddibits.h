// Bits of the DEVMODE's private flag word as the settings accessors read and change them.
#pragma once
#include "settings/devmode.h"

// 1 when any bit of the mask is set in the flag word; 0 for a NULL DEVMODE.
inline LONG DDI_GetFlag(const PrivateDevmode *pdm, DWORD dwMask)
{
    return pdm && (pdm->dwFlags & dwMask) ? 1 : 0;
}

// Sets the mask's bits for a non-zero value and clears them for 0; 0 for a NULL DEVMODE.
inline BOOL DDI_SetFlag(PrivateDevmode *pdm, DWORD dwMask, LONG on)
{
    if (!pdm)
        return FALSE;
    pdm->dwFlags = on ? pdm->dwFlags | dwMask : pdm->dwFlags & ~dwMask;
    return TRUE;
}
