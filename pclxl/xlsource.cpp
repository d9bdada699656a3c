// Brush and pen sources. The two differ only in their operator, their null attribute and the
// cache byte of their source code.
#include "pclxl/xlsource.h"
#include "pclxl/xlattr.h"
#include "pclxl/xlattrid.h"
#include "pclxl/xlops.h"
#include "pclxl/xlsimple.h"
#include "pclxl/xltoken.h"

// One of the two sources: its operator, its null attribute and where its code is cached.
struct Source {
    BYTE op;
    BYTE nullId;
    BYTE *pCode;
};

static Source Brush(PXLDEV dev)
{
    return {XL_OP_SETBRUSHSOURCE, XL_ATTR_NULLBRUSH,
            &XL_GetGraphicsStateCache(dev).pColor->bBrushSource};
}

static Source Pen(PXLDEV dev)
{
    return {XL_OP_SETPENSOURCE, XL_ATTR_NULLPEN,
            &XL_GetGraphicsStateCache(dev).pColor->bPenSource};
}

static BOOL SetNull(PXLDEV dev, Source s)
{
    if (*s.pCode == XL_SRC_NULL)
        return TRUE;
    BOOL ok = PCLWriteByteOp(dev, s.op, s.nullId, 0);
    *s.pCode = XL_SRC_NULL;
    return ok;
}

static BOOL SetGray(PXLDEV dev, Source s, BYTE level, BYTE code)
{
    BOOL ok = PCLWriteByteOp(dev, s.op, XL_ATTR_GRAYLEVEL, level);
    *s.pCode = code;
    return ok;
}

static BOOL SetColor(PXLDEV dev, Source s, BYTE r, BYTE g, BYTE b)
{
    const BYTE rgb[3] = {r, g, b};
    PCLAddBYTEArrayAttr(dev, rgb, 3);
    WriteAttrID(dev, XL_ATTR_RGBCOLOR);
    BOOL ok = WriteOperator(dev, s.op);
    *s.pCode = XL_SRC_RGB;
    return ok;
}

// Both select the one pattern id that realized brushes and hatches are defined with, so a
// pattern pen paints with a pattern the printer has.
static BOOL SetPattern(PXLDEV dev, Source s, BYTE code)
{
    BOOL ok = PCLWriteIntOp(dev, s.op, XL_ATTR_PATTERNSELECTID, XL_PATTERN_ID);
    *s.pCode = code;
    return ok;
}

BOOL PCLSetNullBrush(PXLDEV dev) { return SetNull(dev, Brush(dev)); }

BOOL PCLSetGrayBrush(PXLDEV dev, BYTE level, BYTE code)
{
    return SetGray(dev, Brush(dev), level, code);
}

BOOL PCLSetColorBrush(PXLDEV dev, BYTE r, BYTE g, BYTE b)
{
    return SetColor(dev, Brush(dev), r, g, b);
}

BOOL PCLSetPatternBrush(PXLDEV dev, BYTE code) { return SetPattern(dev, Brush(dev), code); }

BOOL PCLSetNullPen(PXLDEV dev) { return SetNull(dev, Pen(dev)); }

BOOL PCLSetGrayPen(PXLDEV dev, BYTE level, BYTE code)
{
    return SetGray(dev, Pen(dev), level, code);
}

BOOL PCLSetColorPen(PXLDEV dev, BYTE r, BYTE g, BYTE b)
{
    return SetColor(dev, Pen(dev), r, g, b);
}

BOOL PCLSetPatternPen(PXLDEV dev, BYTE code) { return SetPattern(dev, Pen(dev), code); }
