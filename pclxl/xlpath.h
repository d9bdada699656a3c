// Writers of the path and shape operators. Boxes are (left, top, right, bottom); boxes and
// points take the types of xlattr.h. The results are the sink's.
#pragma once
#include "pclxl/xlctx.h"

BOOL PCLCloseSubPath(PXLDEV dev);  // CloseSubPath
// ArcPath: BoundingBox, StartPoint, EndPoint, ArcDirection.
BOOL PCLArcPath(PXLDEV dev, LONG left, LONG top, LONG right, LONG bottom, LONG xStart,
                LONG yStart, LONG xEnd, LONG yEnd, BYTE direction);
// ChordPath, PiePath: BoundingBox, StartPoint, EndPoint.
BOOL PCLChordPath(PXLDEV dev, LONG left, LONG top, LONG right, LONG bottom, LONG xStart,
                  LONG yStart, LONG xEnd, LONG yEnd);
BOOL PCLPiePath(PXLDEV dev, LONG left, LONG top, LONG right, LONG bottom, LONG xStart,
                LONG yStart, LONG xEnd, LONG yEnd);
// Ellipse, EllipsePath, Rectangle, RectanglePath: BoundingBox.
BOOL PCLEllipse(PXLDEV dev, LONG left, LONG top, LONG right, LONG bottom);
BOOL PCLEllipsePath(PXLDEV dev, LONG left, LONG top, LONG right, LONG bottom);
BOOL PCLRectangle(PXLDEV dev, LONG left, LONG top, LONG right, LONG bottom);
BOOL PCLRectanglePath(PXLDEV dev, LONG left, LONG top, LONG right, LONG bottom);
// LinePath: EndPoint.
BOOL PCLLinePath(PXLDEV dev, LONG x, LONG y);
// LineRelPath, BezierRelPath: NumberOfPoints (a count), PointType; the caller sends the
// points as embedded data.
BOOL PCLLineRelPathEmbed(PXLDEV dev, LONG cPoints, BYTE type);
BOOL PCLBezierRelPath(PXLDEV dev, LONG cPoints, BYTE type);
