// The configuration's layout and one-up binder option words written into a driver DEVMODE's
// layout bits (528), sub-page options (548) and binder bits (544), from the configuration the
// DEVMODE has attached as it is. 1, or 0 (the DEVMODE untouched) without one.
#pragma once
#include "platform/kernel/plat_types.h"

struct PrivateDevmode;

BOOL GetCfgLayoutOptions(PrivateDevmode *pdm);
BOOL GetCfgOneUpBinderOptions(PrivateDevmode *pdm);
