// Stand-ins for code of other subsystems that the module's entry and device code calls.
#include "graphics/gdseam.h"
#include "graphics/gdoutfn.h"
#include "platform/kernel/platform.h"
#include "raster/rsbrush.h"
#include "raster/rscache.h"
#include "settings/drvlib.h"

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

void GdFreeScanBuffers(struct _PDEV *pdev)
{
    FreeStretchBuffers(pdev);
}

// ---- SEAM: the transfer curves' grey and the image block

BYTE GdGreyWithoutXferTables(ULONG colour)
{
    ULONG r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    return (BYTE)((r * 30 + g * 59 + b * 11) / 100);
}

void GdFreeImageBlock(struct _PDEV *)
{
}

// ---- SEAM: realized brushes

BOOL GdReadRealizedBrush(PVOID pvRbrush, BOOL *pbHasColour, ULONG *pColour, ULONG *pStyle)
{
    return RbReadRealizedBrush((const RealizedBrush *)pvRbrush, pbHasColour, pColour, pStyle);
}

BOOL GdWritePattern(struct _PDEV *pdev, PVOID pvRbrush, ULONG *pColour0, ULONG *pColour1)
{
    return PCLNTWritePattern(pdev, (const RealizedBrush *)pvRbrush, pColour0, pColour1);
}
