// Image and raster pattern operators.
#include "pclxl/xlimage.h"
#include "pclxl/xlattr.h"
#include "pclxl/xlattrid.h"
#include "pclxl/xlops.h"
#include "pclxl/xltoken.h"

// TRUE when the cache holds an image format the protocol defines. A colour space or page
// change leaves "nothing recorded" there until a palette or colour set-up gives one; that
// value is no ColorMapping or ColorDepth, and declaring it would make the printer refuse
// the image and misread the rows that follow.
static BOOL FormatRecorded(PXLDEV dev)
{
    const XLColorCache *c = XL_GetGraphicsStateCache(dev).pColor;
    if (c->bColorMapping <= XL_COLORMAPPING_INDEXED && c->bColorDepth <= XL_DEPTH_8BIT)
        return TRUE;
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

// The source description shared by images and patterns.
static void AddSource(PXLDEV dev, WORD width, WORD height, WORD destWidth, WORD destHeight)
{
    const XLColorCache *c = XL_GetGraphicsStateCache(dev).pColor;
    PCLAddBYTEAttr(dev, c->bColorMapping, XL_ATTR_COLORMAPPING);
    PCLAddBYTEAttr(dev, c->bColorDepth, XL_ATTR_COLORDEPTH);
    PCLAddWORDAttr(dev, width, XL_ATTR_SOURCEWIDTH);
    PCLAddWORDAttr(dev, height, XL_ATTR_SOURCEHEIGHT);
    PCLAddXyWORDAttr(dev, destWidth, destHeight, XL_ATTR_DESTINATIONSIZE);
}

// The block description shared by image and pattern rows; the padding only when it is not
// the default.
static BOOL WriteBlock(PXLDEV dev, BYTE op, WORD start, WORD rows, BYTE mode, BYTE pad)
{
    PCLAddWORDAttr(dev, start, XL_ATTR_STARTLINE);
    PCLAddWORDAttr(dev, rows, XL_ATTR_BLOCKHEIGHT);
    PCLAddBYTEAttr(dev, mode, XL_ATTR_COMPRESSMODE);
    if (pad != XL_PAD_DEFAULT)
        PCLAddBYTEAttr(dev, pad, XL_ATTR_PADBYTESMULTIPLE);
    return WriteOperator(dev, op);
}

BOOL PCLBeginImage(PXLDEV dev, WORD width, WORD height, WORD destWidth, WORD destHeight)
{
    if (!FormatRecorded(dev))
        return FALSE;
    AddSource(dev, width, height, destWidth, destHeight);
    return WriteOperator(dev, XL_OP_BEGINIMAGE);
}

BOOL PCLReadImage(PXLDEV dev, WORD start, WORD rows, BYTE mode, BYTE pad)
{
    return WriteBlock(dev, XL_OP_READIMAGE, start, rows, mode, pad);
}

BOOL PCLBeginRastPattern(PXLDEV dev, WORD width, WORD height, WORD destWidth,
                         WORD destHeight, SHORT id, BYTE persistence)
{
    if (!FormatRecorded(dev))
        return FALSE;
    AddSource(dev, width, height, destWidth, destHeight);
    PCLAddINTAttr(dev, id, XL_ATTR_PATTERNDEFINEID);
    PCLAddBYTEAttr(dev, persistence, XL_ATTR_PATTERNPERSISTENCE);
    return WriteOperator(dev, XL_OP_BEGINRASTPATTERN);
}

BOOL PCLReadRastPattern(PXLDEV dev, WORD start, WORD rows, BYTE mode)
{
    return WriteBlock(dev, XL_OP_READRASTPATTERN, start, rows, mode, XL_PAD_DEFAULT);
}

BOOL PCLReadRastPatternPad(PXLDEV dev, WORD start, WORD rows, BYTE mode, BYTE pad)
{
    return WriteBlock(dev, XL_OP_READRASTPATTERN, start, rows, mode, pad);
}
