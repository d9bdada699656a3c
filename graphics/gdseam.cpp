// Stand-ins for code of other subsystems that the module's entry and device code calls.
#include "graphics/gdseam.h"
#include "settings/cfgglobals.h"
#include "settings/drvlib.h"

BOOL GdBuildGlyphSet(void)
{
    return TRUE;
}

void GdFreeGlyphSet(void)
{
}

void GdDiscardConfiguration(void)
{
    ghCfg = nullptr;
}

WORD GdDriverVersion(void)
{
    return DRVLIB_GetWindowsVersion() == WVC_VISTA ? 0x061F : 0x051F;
}

LONG GdPickDefaultHTPatSize(LONG xdpi, LONG ydpi, BOOL bReduce)
{
    static const struct {
        LONG dpi;
        LONG size;
    } steps[] = {{2400, 15}, {1800, 13}, {1200, 11}, {900, 9}, {400, 7}, {180, 5}};
    LONG m = xdpi < ydpi ? xdpi : ydpi;
    LONG size = 3;
    for (const auto &s : steps)
        if (m >= s.dpi) {
            size = s.size;
            break;
        }
    return bReduce ? size - 2 : size;
}

void GdInitLayout(struct _PDEV *, LONG)
{
}

void GdFreeScanBuffers(struct _PDEV *)
{
}
