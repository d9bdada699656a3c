// Masked bit fields of the option words of the configuration and the driver DEVMODE.
#pragma once
#include "platform/kernel/plat_types.h"

// Number of trailing zero bits of a mask; 4 for a zero mask.
DWORD GetShiftMask(DWORD dwMask);
// The field of a word under a mask, shifted down to bit 0.
DWORD GetDWORDFlag(DWORD dwWord, DWORD dwMask);
// The word with its field under the mask replaced by the value; value bits that do not fit
// the mask are dropped.
DWORD MergeDWORDFlag(DWORD dwWord, DWORD dwValue, DWORD dwMask);
