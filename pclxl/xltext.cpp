// Character attributes, cached, and text.
#include "pclxl/xltext.h"
#include "pclxl/xlattr.h"
#include "pclxl/xlattrid.h"
#include "pclxl/xlops.h"
#include "pclxl/xlsimple.h"
#include "pclxl/xltoken.h"

BOOL PCLSetAttributes(PXLDEV dev, BYTE mode)
{
    // WritingMode is an enumeration, a ubyte on the wire.
    return PCLWriteByteOp(dev, XL_OP_SETCHARATTRIBUTES, XL_ATTR_WRITINGMODE, mode);
}

BOOL PCLSetCharAngle(PXLDEV dev, LONG angle)
{
    XLGraphicsStateCache gs = XL_GetGraphicsStateCache(dev);
    if ((*gs.pflGState & XL_GS_CHARANGLE_VALID) && *gs.plCharAngle == angle)
        return TRUE;
    BOOL ok = PCLWriteIntOp(dev, XL_OP_SETCHARANGLE, XL_ATTR_CHARANGLE, (SHORT)angle);
    *gs.plCharAngle = angle;
    *gs.pflGState |= XL_GS_CHARANGLE_VALID;
    return ok;
}

// A real32_xy setting whose last value is cached in *pLast: sent when either half differs.
static BOOL SetCachedPair(PXLDEV dev, BYTE op, BYTE id, FLOAT x, FLOAT y, XLRealPair *pLast)
{
    if (x == pLast->x && y == pLast->y)
        return TRUE;
    BOOL ok = PCLWriteXyRealOp(dev, op, id, x, y);
    pLast->x = x;
    pLast->y = y;
    return ok;
}

BOOL PCLSetCharScale(PXLDEV dev, FLOAT x, FLOAT y)
{
    XLCharCache *c = XL_GetGraphicsStateCache(dev).pChar;
    return SetCachedPair(dev, XL_OP_SETCHARSCALE, XL_ATTR_CHARSCALE, x, y, &c->Scale);
}

BOOL PCLSetCharShear(PXLDEV dev, FLOAT x, FLOAT y)
{
    XLCharCache *c = XL_GetGraphicsStateCache(dev).pChar;
    return SetCachedPair(dev, XL_OP_SETCHARSHEAR, XL_ATTR_CHARSHEAR, x, y, &c->Shear);
}

BOOL PCLSetCharBoldValue(PXLDEV dev, FLOAT value)
{
    XLCharCache *c = XL_GetGraphicsStateCache(dev).pChar;
    if (value == c->fBoldValue)
        return TRUE;
    BOOL ok = PCLWriteRealOp(dev, XL_OP_SETCHARBOLDVALUE, XL_ATTR_CHARBOLDVALUE, value);
    c->fBoldValue = value;
    return ok;
}

// Text with the spacing arrays asked for; every array is checked before anything is written.
static BOOL WriteText(PXLDEV dev, const void *pCode, DWORD cbStride, DWORD n, BOOL bX,
                      const LONG *dx, BOOL bY, const LONG *dy)
{
    if (!PCLArrayFits(pCode, n) || (bX && !PCLINTArrayFits(dx, n)) ||
        (bY && !PCLINTArrayFits(dy, n))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    PCLOutputCharCode(dev, pCode, cbStride, n);
    WriteAttrID(dev, XL_ATTR_TEXTDATA);
    if (bX) {
        PCLAddINTArrayAttr(dev, dx, n);
        WriteAttrID(dev, XL_ATTR_XSPACINGDATA);
    }
    if (bY) {
        PCLAddINTArrayAttr(dev, dy, n);
        WriteAttrID(dev, XL_ATTR_YSPACINGDATA);
    }
    return WriteOperator(dev, XL_OP_TEXT);
}

BOOL PCLText(PXLDEV dev, const void *pCode)
{
    return WriteText(dev, pCode, 0, 1, FALSE, NULL, FALSE, NULL);
}

BOOL PCLText_X(PXLDEV dev, const void *pCode, DWORD cbStride, DWORD n, const LONG *dx)
{
    return WriteText(dev, pCode, cbStride, n, TRUE, dx, FALSE, NULL);
}

BOOL PCLText_Y(PXLDEV dev, const void *pCode, DWORD cbStride, DWORD n, const LONG *dy)
{
    return WriteText(dev, pCode, cbStride, n, FALSE, NULL, TRUE, dy);
}

BOOL PCLText_XY(PXLDEV dev, const void *pCode, DWORD cbStride, DWORD n, const LONG *dx,
                const LONG *dy)
{
    return WriteText(dev, pCode, cbStride, n, TRUE, dx, TRUE, dy);
}

BOOL PCLRotateText(PXLDEV dev, const void *pCode, DWORD cbStride, DWORD n, const LONG *dx,
                   const LONG *dy)
{
    return PCLText_XY(dev, pCode, cbStride, n, dx, dy);
}
