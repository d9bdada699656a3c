// Path and shape operators.
#include "pclxl/xlpath.h"
#include "pclxl/xlattr.h"
#include "pclxl/xlattrid.h"
#include "pclxl/xlops.h"
#include "pclxl/xlsimple.h"
#include "pclxl/xltoken.h"

BOOL PCLCloseSubPath(PXLDEV dev) { return WriteOperator(dev, XL_OP_CLOSESUBPATH); }

// The attributes of an arc, a chord and a pie: the box and the two points on it.
static void AddArc(PXLDEV dev, LONG left, LONG top, LONG right, LONG bottom, LONG xStart,
                   LONG yStart, LONG xEnd, LONG yEnd)
{
    PCLAddBoxAttr(dev, left, top, right, bottom, XL_ATTR_BOUNDINGBOX);
    PCLAddPointAttr(dev, xStart, yStart, XL_ATTR_STARTPOINT);
    PCLAddPointAttr(dev, xEnd, yEnd, XL_ATTR_ENDPOINT);
}

BOOL PCLArcPath(PXLDEV dev, LONG left, LONG top, LONG right, LONG bottom, LONG xStart,
                LONG yStart, LONG xEnd, LONG yEnd, BYTE direction)
{
    AddArc(dev, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
    PCLAddBYTEAttr(dev, direction, XL_ATTR_ARCDIRECTION);
    return WriteOperator(dev, XL_OP_ARCPATH);
}

BOOL PCLChordPath(PXLDEV dev, LONG left, LONG top, LONG right, LONG bottom, LONG xStart,
                  LONG yStart, LONG xEnd, LONG yEnd)
{
    AddArc(dev, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
    return WriteOperator(dev, XL_OP_CHORDPATH);
}

BOOL PCLPiePath(PXLDEV dev, LONG left, LONG top, LONG right, LONG bottom, LONG xStart,
                LONG yStart, LONG xEnd, LONG yEnd)
{
    AddArc(dev, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
    return WriteOperator(dev, XL_OP_PIEPATH);
}

BOOL PCLEllipse(PXLDEV dev, LONG left, LONG top, LONG right, LONG bottom)
{
    return PCLWriteBoxOp(dev, XL_OP_ELLIPSE, left, top, right, bottom);
}

BOOL PCLEllipsePath(PXLDEV dev, LONG left, LONG top, LONG right, LONG bottom)
{
    return PCLWriteBoxOp(dev, XL_OP_ELLIPSEPATH, left, top, right, bottom);
}

BOOL PCLRectangle(PXLDEV dev, LONG left, LONG top, LONG right, LONG bottom)
{
    return PCLWriteBoxOp(dev, XL_OP_RECTANGLE, left, top, right, bottom);
}

BOOL PCLRectanglePath(PXLDEV dev, LONG left, LONG top, LONG right, LONG bottom)
{
    return PCLWriteBoxOp(dev, XL_OP_RECTANGLEPATH, left, top, right, bottom);
}

BOOL PCLLinePath(PXLDEV dev, LONG x, LONG y)
{
    return PCLWritePointOp(dev, XL_OP_LINEPATH, XL_ATTR_ENDPOINT, x, y);
}

// The head of a run of relative points that follow as embedded data.
static BOOL WriteRelPath(PXLDEV dev, BYTE op, LONG cPoints, BYTE type)
{
    PCLAddCountAttr(dev, cPoints, XL_ATTR_NUMBEROFPOINTS);
    PCLAddBYTEAttr(dev, type, XL_ATTR_POINTTYPE);
    return WriteOperator(dev, op);
}

BOOL PCLLineRelPathEmbed(PXLDEV dev, LONG cPoints, BYTE type)
{
    return WriteRelPath(dev, XL_OP_LINERELPATH, cPoints, type);
}

BOOL PCLBezierRelPath(PXLDEV dev, LONG cPoints, BYTE type)
{
    return WriteRelPath(dev, XL_OP_BEZIERRELPATH, cPoints, type);
}
