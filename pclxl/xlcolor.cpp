// Colour space, palettes, colour treatment and halftoning.
#include "pclxl/xlcolor.h"
#include "pclxl/xlattr.h"
#include "pclxl/xlattrid.h"
#include "pclxl/xlbuf.h"
#include "pclxl/xlops.h"
#include "pclxl/xlsimple.h"
#include "pclxl/xltoken.h"

BOOL PCLSetColorSpace(PXLDEV dev, BYTE space)
{
    XLGraphicsStateCache gs = XL_GetGraphicsStateCache(dev);
    XLColorCache *c = gs.pColor;
    if (c->bColorSpace == space)
        return TRUE;
    BOOL ok = PCLWriteByteOp(dev, XL_OP_SETCOLORSPACE, XL_ATTR_COLORSPACE, space);
    c->bColorSpace = space;
    if (!gs.bKeepImageFormat) {
        c->bColorMapping = XL_GS_NONE_COLOR;
        c->bPaletteDepth = XL_GS_NONE_COLOR;
        c->bColorDepth = XL_GS_NONE_COLOR;
    }
    return ok;
}

// Caches a palette in force: the space, indexed colour of the given depth, the kind.
static void CachePalette(XLColorCache *c, BYTE space, BYTE depth, BYTE kind)
{
    c->bColorSpace = space;
    c->bColorMapping = XL_COLORMAPPING_INDEXED;
    c->bPaletteDepth = depth;
    c->bColorDepth = depth;
    c->bPaletteKind = kind;
}

// ColorSpace and PaletteDepth, the head of a palette's attribute list.
static void AddPaletteHead(PXLDEV dev, BYTE space)
{
    PCLAddBYTEAttr(dev, space, XL_ATTR_COLORSPACE);
    PCLAddBYTEAttr(dev, XL_DEPTH_8BIT, XL_ATTR_PALETTEDEPTH);
}

BOOL PCLSetPalette(PXLDEV dev, BYTE space, BYTE depth, const BYTE *pData, DWORD cb)
{
    if (!PCLArrayFits(pData, cb)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    AddPaletteHead(dev, space);
    PCLAddBYTEArrayAttr(dev, pData, cb);
    WriteAttrID(dev, XL_ATTR_PALETTEDATA);
    BOOL ok = WriteOperator(dev, XL_OP_SETCOLORSPACE);
    CachePalette(XL_GetGraphicsStateCache(dev).pColor, space, depth, XL_PALETTE_SET);
    return ok;
}

BOOL SetOneBitPalette(PXLDEV dev, DWORD colour0, DWORD colour1, BYTE space)
{
    XLColorCache *c = XL_GetGraphicsStateCache(dev).pColor;
    if (c->bColorMapping == XL_COLORMAPPING_INDEXED && c->bPaletteDepth == XL_DEPTH_1BIT &&
        c->bPaletteKind == XL_PALETTE_ONEBIT && c->bColorSpace == space &&
        c->dwOneBit0 == colour0 && c->dwOneBit1 == colour1)
        return TRUE;
    const DWORD colours[2] = {colour0, colour1};
    BYTE data[6];
    DWORD cb = 0;
    for (DWORD colour : colours) {
        data[cb++] = (BYTE)colour;
        if (space == XL_COLORSPACE_RGB) {
            data[cb++] = (BYTE)(colour >> 8);
            data[cb++] = (BYTE)(colour >> 16);
        }
    }
    AddPaletteHead(dev, space);
    PCLAddBYTEArrayAttr(dev, data, cb);
    WriteAttrID(dev, XL_ATTR_PALETTEDATA);
    BOOL ok = WriteOperator(dev, XL_OP_SETCOLORSPACE);
    CachePalette(c, space, XL_DEPTH_1BIT, XL_PALETTE_ONEBIT);
    c->dwOneBit0 = colour0;
    c->dwOneBit1 = colour1;
    return ok;
}

BOOL PCLSetColorTreatment(PXLDEV dev, BYTE treatment)
{
    return PCLWriteByteOp(dev, XL_OP_SETCOLORTREATMENT, XL_ATTR_COLORTREATMENT, treatment);
}

BOOL PCLSetHalftoneMethod(PXLDEV dev, BYTE method)
{
    return PCLWriteByteOp(dev, XL_OP_SETHALFTONEMETHOD, XL_ATTR_DEVICEMATRIX, method);
}

// The printer reads the matrix in rows padded to a multiple of 4 bytes; the pad bytes are 0.
BOOL PCLDownloadDitherMatrix(PXLDEV dev, WORD width, WORD height, const BYTE *pData)
{
    DWORD row = ((DWORD)width + 3) & ~3u;
    if (!pData && width && height) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    PCLAddBYTEAttr(dev, 0, XL_ATTR_DITHERMATRIXDATATYPE);  // ubyte thresholds
    // DitherMatrixSize is a pair of unsigned 16-bit values in the protocol.
    PCLAddXyWORDAttr(dev, width, height, XL_ATTR_DITHERMATRIXSIZE);
    PCLAddBYTEAttr(dev, XL_DEPTH_8BIT, XL_ATTR_DITHERMATRIXDEPTH);
    WriteOperator(dev, XL_OP_SETHALFTONEMETHOD);
    WriteEmbedHeader(dev, row * height);
    for (DWORD y = 0; y < height; y++)
        for (DWORD x = 0; x < row; x++)
            WriteBYTE(dev, x < width ? pData[y * width + x] : 0);
    return FlushCmdBuf(dev);
}
