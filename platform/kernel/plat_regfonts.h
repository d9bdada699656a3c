// The values of the installed-fonts key, made from the fonts folder (not exported).
#pragma once
#include "platform/kernel/plat_types.h"

#include <string>
#include <vector>

struct PLAT_REGVALUE {
    std::u16string name;
    DWORD type;
    std::vector<BYTE> data;
};

// The key's values: one per font file of the fonts folder in file-name order, then the
// values the host added (which replace values of the same name).
void PLAT_FontKeyValues(std::vector<PLAT_REGVALUE> *pValues);
