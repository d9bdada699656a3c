// libFuzzer target over the bitmap stretchers and the run-length reader: a source bitmap
// whose size, row step, byte count, palette and pixels, and a StretchInfo whose rectangles,
// clip offsets and scales all come from the input, drawn by any stretcher on any flavour of
// output, and every row of a run-length source decoded in an order the input gives. Nothing
// may be read or written outside the bitmap, the palette or the buffers, and no block may be
// left behind.
#include "graphics/gdrastblk.h"
#include "pclxl/xlblock.h"
#include "pclxl/xlcomp.h"
#include "platform/kernel/plat_bndread.h"
#include "platform/kernel/plat_test.h"
#include "raster/rscache.h"
#include "raster/rsdither.h"
#include "raster/rsrle.h"
#include "raster/rsstretch.h"
#include "settings/drvlib.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

// ---- the writer's context: a PDEV block whose bytes go nowhere

XLCommandBuffer XL_GetCommandBuffer(PXLDEV dev)
{
    PDEV *p = (PDEV *)dev;
    return XLCommandBuffer{p->pCmdBuf, &p->cbCmdBuf};
}

LONG *XL_GetClassLevel(PXLDEV dev)
{
    return (LONG *)((BYTE *)dev + offsetof(PDEV, XLClassLevel));
}

BOOL XL_DevWrite(PXLDEV, LPCVOID, DWORD)
{
    return TRUE;
}

XLGraphicsStateCache XL_GetGraphicsStateCache(PXLDEV dev)
{
    PDEV *p = (PDEV *)dev;
    return XLGraphicsStateCache{&p->Char,     &p->FillClip,    &p->lCharAngle, &p->Color,
                                &p->flGState, &p->bObjectType, &p->Pattern,    FALSE};
}

CHAR *XL_GetFontNameBuffer(PXLDEV dev)
{
    return ((PDEV *)dev)->szFontName;
}

void XL_ResetPageDrawingState(PXLDEV) {}

XLRasterBlock XL_GetRasterBlock(PXLDEV dev)
{
    return GdRasterBlock(dev);
}

namespace {

const PFN_STRETCHER kMembers[] = {
    BitSet1,       BitStretch1,      DitherStretch1,    ColorStretch4,    ColorStretch8,
    ColorStretch24, ColorStretch32,  GrayStretch24,     GrayStretch16,    MonoStretch4,
    MonoStretch8,  MonoStretch16,    MonoStretch24,     MonoStretch32,    MonoStretch4Wide,
    MonoStretch8Wide, MonoStretch24Wide, MonoStretchRLE8, MonoStretchRLE8Wide, NullStretcher,
};
const int kMemberCount = sizeof kMembers / sizeof kMembers[0];

// A small signed value from the input: mostly near the edges that matter.
LONG Small(BNDREAD *br, LONG range)
{
    return (LONG)(SHORT)BR_U16(br) % range;
}

struct Fuzz {
    PDEV *pdev = nullptr;
    PrivateDevmode *pdm = nullptr;
    DITHERLIST list = {};
    DITHER screen = {};
    BYTE *bits = nullptr;
    ULONG palette[256] = {};
};

void Run(const uint8_t *data, size_t size)
{
    BNDREAD br;
    BR_Init(&br, data, (DWORD)size);
    Fuzz f;
    f.pdev = (PDEV *)DRVLIB_AllocBlock(sizeof(PDEV));
    f.pdm = (PrivateDevmode *)DRVLIB_AllocBlock(sizeof(PrivateDevmode));
    if (!f.pdev || !f.pdm)
        abort();
    PDEV *p = f.pdev;
    p->pdm = f.pdm;
    p->pCmdBuf = (BYTE *)DRVLIB_AllocBlock(XL_CMDBLOCK_SIZE);
    p->XLClassLevel = 21;
    BYTE flags = BR_U8(&br);
    f.pdm->wEmulation = (WORD)(DMEMU_PCLXL | (flags & 1 ? DMEMU_COLOR : 0));
    if (flags & 2)
        f.pdm->dwFlags |= DMF_MONODITHER_CUR;
    f.screen = DITHER_BuiltIns[(flags >> 2) % DITHER_BUILTINS];
    f.screen.Init(&f.screen);
    f.list.cDithers = 1;
    f.list.pDithers = &f.screen;
    f.list.pCurrent = &f.screen;
    p->pDitherSet = &f.list;

    // The source: format, size, row step, byte count.
    ULONG format = 1 + BR_U8(&br) % 8;
    LONG cx = 1 + Small(&br, 300), cy = 1 + Small(&br, 200);
    LONG bpp = format == 1 ? 1 : format == 2 || format == 7 ? 4 : format == 3 || format == 8 ? 8
               : format == 4 ? 16 : format == 5 ? 24 : 32;
    LONG stride = (LONG)(((LONGLONG)bpp * (cx < 0 ? -cx : cx) + 31) / 32 * 4) + Small(&br, 8);
    if (BR_U8(&br) & 1)
        stride = -stride;
    SURFOBJ so = {};
    so.iBitmapFormat = format;
    so.sizlBitmap.cx = cx;
    so.sizlBitmap.cy = cy;
    so.lDelta = stride;
    so.fjBitmap = (USHORT)(stride > 0 ? BMF_TOPDOWN : 0);
    DWORD cb = br.cbLeft;  // the rest of the input is the pixels
    f.bits = (BYTE *)malloc(cb ? cb : 1);
    memcpy(f.bits, br.pCur, cb);
    so.pvBits = f.bits;
    so.cjBits = cb;
    so.pvScan0 = f.bits;

    // The palette: up to 8 entries from the input, so that most tables are short.
    BNDREAD tail;
    BR_Init(&tail, data, (DWORD)size);
    BR_Skip(&tail, (DWORD)(size > 64 ? size - 64 : 0));
    ULONG cEntries = BR_U8(&tail) % 9;
    for (ULONG i = 0; i < cEntries; i++)
        f.palette[i] = BR_U32(&tail);
    XLATEOBJ xlo = {};
    BYTE xflags = BR_U8(&tail);
    xlo.flXlate = (xflags & 1 ? XO_TABLE : 0) | (xflags & 2 ? XO_TRIVIAL : 0);
    xlo.cEntries = cEntries;
    xlo.pulXlate = f.palette;

    // The call: rectangles, clip offsets and scales, anything.
    StretchInfo si = {};
    si.pso = &so;
    si.pxlo = xflags & 4 ? nullptr : &xlo;
    si.fjBitmap = so.fjBitmap ^ (xflags & 8 ? BMF_TOPDOWN : 0);
    si.lSrcX = Small(&tail, 400);
    si.lSrcY = Small(&tail, 400);
    si.lSrcCx = Small(&tail, 400);
    si.lSrcCy = Small(&tail, 400);
    si.lReqSrcX = si.lSrcX;
    si.lDstX = Small(&tail, 1000);
    si.lDstY = Small(&tail, 1000);
    si.lDstCx = Small(&tail, 300);
    si.lDstCy = Small(&tail, 100);
    si.lClipLeft = Small(&tail, 500);
    si.lClipTop = Small(&tail, 500);
    si.lXNum = (LONG)BR_I32(&tail);
    si.lXDen = (LONG)BR_I32(&tail);
    si.lYNum = (LONG)BR_I32(&tail);
    si.lYDen = (LONG)BR_I32(&tail);
    PFN_STRETCHER pfn = kMembers[BR_U8(&tail) % kMemberCount];

    if (StretchReady(p, &si, xlo.pulXlate, pfn) &&
        PDL_BeginImageBlock(p, (DWORD)(3 * si.lDstCx + 3) & ~3u, (WORD)si.lDstCy, cy == 1)) {
        pfn(p, &si, xlo.pulXlate);
        PDL_EndImageBlock(p);
    }

    // Every row of a run-length source, in the order of a stride the input gives.
    if (format == BMF_8RLE) {
        RLEAccess *pra = StartRLEAccess(&si);
        if (pra) {
            BYTE *row = (BYTE *)malloc((size_t)cx);
            LONG step = 1 + (LONG)(flags % 7);
            for (LONG k = 0; k < cy; k++)
                GetRLEScanLine8(&si, pra, row, cx, (LONG)((LONGLONG)k * step % cy));
            free(row);
            EndRLEAccess(pra);
        }
    }

    FreeStretchBuffers(p);
    f.screen.Free(&f.screen);
    free(f.bits);
    DRVLIB_FreeBlock(p->pCmdBuf);
    DRVLIB_FreeBlock(f.pdm);
    DRVLIB_FreeBlock(p);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    LONG before = PLAT_GlobalLiveBlocks();
    Run(data, size);
    if (PLAT_GlobalLiveBlocks() != before)
        abort();  // a block was left behind
    return 0;
}
