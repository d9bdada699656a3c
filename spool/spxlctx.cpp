// The PCL XL writer's device context in this module: the job's device record. The writer
// continues from the graphics state that the graphics module last sent, which every record 1
// brings.
#include "pclxl/xlctx.h"
#include "pclxl/xlrastctx.h"
#include "spool/spdev.h"

static _UMPDDATA *Dev(PXLDEV dev)
{
    return static_cast<_UMPDDATA *>(dev);
}

XLCommandBuffer XL_GetCommandBuffer(PXLDEV dev)
{
    return XLCommandBuffer{Dev(dev)->pTextBuf, &Dev(dev)->cbCmdBuf};
}

LONG *XL_GetClassLevel(PXLDEV dev)
{
    return &Dev(dev)->XLClassLevel;
}

BOOL XL_DevWrite(PXLDEV dev, LPCVOID pv, DWORD cb)
{
    return DevWrite(Dev(dev), pv, cb);
}

XLGraphicsStateCache XL_GetGraphicsStateCache(PXLDEV dev)
{
    _UMPDDATA *d = Dev(dev);
    return XLGraphicsStateCache{&d->Char,     &d->FillClip,    &d->lCharAngle, &d->Color,
                                &d->flGState, &d->bObjectType, &d->Pattern,    TRUE};
}

XLRasterBlock XL_GetRasterBlock(PXLDEV dev)
{
    SPLRASTERBLOCK &r = Dev(dev)->Raster;
    return XLRasterBlock{&r.wRows,      &r.dwImageBytes, &r.dwCursor,     &r.dwBuffer,
                         &r.dwFill,     &r.dwMode,       &r.dwWorstRow,   &r.dwCapacity,
                         &r.wFirstRow,  &r.wRowsWritten, &r.dwCompBuffers, &r.dwScanRow};
}

CHAR *XL_GetFontNameBuffer(PXLDEV dev)
{
    return Dev(dev)->szFontName;
}

// No drawing state of a page is kept on this side.
void XL_ResetPageDrawingState(PXLDEV)
{
}
