// Names of TrueType faces from their naming tables.
#include "platform/kernel/plat_ftname.h"

#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

std::u16string PLAT_FtFaceName(FT_Face face, FT_UShort id, const char *fallback)
{
    std::u16string best;
    BOOL english = FALSE;
    FT_UInt n = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < n; i++) {
        FT_SfntName nm;
        if (FT_Get_Sfnt_Name(face, i, &nm) != 0 || nm.name_id != id ||
            nm.platform_id != TT_PLATFORM_MICROSOFT ||
            (nm.encoding_id != TT_MS_ID_UNICODE_CS && nm.encoding_id != TT_MS_ID_SYMBOL_CS))
            continue;
        if (!best.empty() && (english || nm.language_id != 0x409))
            continue;
        best.clear();
        for (FT_UInt k = 0; k + 1 < nm.string_len; k += 2)
            best += (WCHAR)(nm.string[k] << 8 | nm.string[k + 1]);
        english = nm.language_id == 0x409;
    }
    if (best.empty() && fallback)
        for (const char *p = fallback; *p; p++)
            best += (WCHAR)(BYTE)*p;
    return best;
}
