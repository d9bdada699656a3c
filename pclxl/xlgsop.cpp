// Graphics-state operators.
#include "pclxl/xlgsop.h"
#include "pclxl/xlattr.h"
#include "pclxl/xlattrid.h"
#include "pclxl/xlops.h"
#include "pclxl/xlsimple.h"
#include "pclxl/xltoken.h"

BOOL PCLSetClipReplace(PXLDEV dev, BYTE region)
{
    return PCLWriteByteOp(dev, XL_OP_SETCLIPREPLACE, XL_ATTR_CLIPREGION, region);
}

BOOL PCLSetClipIntersect(PXLDEV dev, BYTE region)
{
    return PCLWriteByteOp(dev, XL_OP_SETCLIPINTERSECT, XL_ATTR_CLIPREGION, region);
}

BOOL PCLSetClipRectangle(PXLDEV dev, LONG x1, LONG y1, LONG x2, LONG y2, BYTE region)
{
    PCLAddBoxAttr(dev, x1, y1, x2, y2, XL_ATTR_BOUNDINGBOX);
    PCLAddBYTEAttr(dev, region, XL_ATTR_CLIPREGION);
    return WriteOperator(dev, XL_OP_SETCLIPRECTANGLE);
}

// A mode cached in *pbCache: sent when it differs.
static BOOL SetCachedMode(PXLDEV dev, BYTE op, BYTE id, BYTE mode, BYTE *pbCache)
{
    if (*pbCache == mode)
        return TRUE;
    BOOL ok = PCLWriteByteOp(dev, op, id, mode);
    *pbCache = mode;
    return ok;
}

BOOL PCLSetClipMode(PXLDEV dev, BYTE mode)
{
    XLFillClipCache *c = XL_GetGraphicsStateCache(dev).pFillClip;
    return SetCachedMode(dev, XL_OP_SETCLIPMODE, XL_ATTR_CLIPMODE, mode, &c->bClipMode);
}

BOOL PCLSetFillMode(PXLDEV dev, BYTE mode)
{
    XLFillClipCache *c = XL_GetGraphicsStateCache(dev).pFillClip;
    return SetCachedMode(dev, XL_OP_SETFILLMODE, XL_ATTR_FILLMODE, mode, &c->bFillMode);
}

BOOL PCLSetCursor(PXLDEV dev, LONG x, LONG y)
{
    return PCLWritePointOp(dev, XL_OP_SETCURSOR, XL_ATTR_POINT, x, y);
}

BOOL PCLSetLineDash(PXLDEV dev, const WORD *pDashes, DWORD n, LONG offset, BOOL solid)
{
    if (solid)
        return PCLWriteByteOp(dev, XL_OP_SETLINEDASH, XL_ATTR_SOLIDLINE, 0);
    if (n == 0 || n > XL_DASH_MAX) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!PCLAddWORDArrayAttr(dev, pDashes, n))
        return FALSE;
    WriteAttrID(dev, XL_ATTR_LINEDASHSTYLE);
    PCLAddCountAttr(dev, offset, XL_ATTR_DASHOFFSET);
    return WriteOperator(dev, XL_OP_SETLINEDASH);
}

BOOL PCL6_SetPageOrigin(PXLDEV dev, LONG x, LONG y)
{
    return PCLWritePointOp(dev, XL_OP_SETPAGEORIGIN, XL_ATTR_PAGEORIGIN, x, y);
}

BOOL PCLSetPageRotation(PXLDEV dev, SHORT angle)
{
    return PCLWriteIntOp(dev, XL_OP_SETPAGEROTATION, XL_ATTR_PAGEANGLE, angle);
}

BOOL PCLSetPageScale(PXLDEV dev, FLOAT x, FLOAT y)
{
    return PCLWriteXyRealOp(dev, XL_OP_SETPAGESCALE, XL_ATTR_PAGESCALE, x, y);
}

BOOL PCLSetPaintTxMode(PXLDEV dev, BYTE mode)
{
    return PCLWriteByteOp(dev, XL_OP_SETPAINTTXMODE, XL_ATTR_TXMODE, mode);
}

BOOL PCLSetSourceTxMode(PXLDEV dev, BYTE mode)
{
    return PCLWriteByteOp(dev, XL_OP_SETSOURCETXMODE, XL_ATTR_TXMODE, mode);
}

BOOL PCLSetPenWidth(PXLDEV dev, LONG width)
{
    return PCLWriteCountOp(dev, XL_OP_SETPENWIDTH, XL_ATTR_PENWIDTH, width);
}

BOOL PCLSetROP(PXLDEV dev, BYTE rop3)
{
    return PCLWriteByteOp(dev, XL_OP_SETROP, XL_ATTR_ROP3, rop3);
}
