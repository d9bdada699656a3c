// Masked bit fields: the shift of a field is the number of trailing zero bits of its mask.
#include "settings/dwflag.h"

// Trailing zero bits of each nibble value; a zero nibble counts all four.
static const BYTE s_NibbleShift[16] = {4, 0, 1, 0, 2, 0, 1, 0, 3, 0, 1, 0, 2, 0, 1, 0};

DWORD GetShiftMask(DWORD dwMask)
{
    DWORD shift = 0, t;
    do {
        t = s_NibbleShift[dwMask & 0xF];
        shift += t;
        dwMask >>= 4;
    } while (t == 4 && dwMask);
    return shift;
}

DWORD GetDWORDFlag(DWORD dwWord, DWORD dwMask)
{
    return (dwWord & dwMask) >> GetShiftMask(dwMask);
}

DWORD MergeDWORDFlag(DWORD dwWord, DWORD dwValue, DWORD dwMask)
{
    return (dwWord & ~dwMask) | ((dwValue << GetShiftMask(dwMask)) & dwMask);
}
