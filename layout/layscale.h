// The scaling through which every drawing coordinate of an N-up sub-page passes, and the
// directions of text and the page turned with it. With N-up off every function returns its
// value as it is; the x and y scalings also while the settings leave scaling to the printer
// (flag word bit 15 clear). The pitch functions only look at N-up. Products are taken in 64
// bits and clamped; a scale of 0 scales nothing.
#pragma once
#include "layout/laystate.h"

// Whether the x and y scalings scale: N-up on, the driver scaling, a usable scale base.
BOOL LayNupScaling(const LAYDEV *dev);
LONG ScaleNupWd(const LAYDEV *dev, LONG v);
LONG ScaleNupHt(const LAYDEV *dev, LONG v);
// The scaled width of the span x to x + w, so that adjacent spans meet.
LONG CalScaledWd(const LAYDEV *dev, LONG x, LONG w);
LONG CalScaledHt(const LAYDEV *dev, LONG y, LONG h);
// The scaled distance from a to b.
LONG ScaleNupRel(const LAYDEV *dev, LONG a, LONG b);
LONG ScaleNupRelX(const LAYDEV *dev, LONG a, LONG b);
LONG ScaleNupRelY(const LAYDEV *dev, LONG a, LONG b);
// The page distance of one device unit: v x base / scale + 1.
LONG ScaleNupPitchWd(const LAYDEV *dev, LONG v);
LONG ScaleNupPitchHt(const LAYDEV *dev, LONG v);
// A page position on the sheet for a rotation quadrant: scaled, signed by the quadrant,
// translated.
LONG ScaleNupPosX(const LAYDEV *dev, LONG v, LONG quadrant);
LONG ScaleNupPosY(const LAYDEV *dev, LONG v, LONG quadrant);
LONG ScaleNupPosXLong(const LAYDEV *dev, LONG v, LONG quadrant);
LONG ScaleNupPosYLong(const LAYDEV *dev, LONG v, LONG quadrant);
// a + b, b signed by the quadrant.
LONG NupAddXOffset(const LAYDEV *dev, LONG a, LONG b, LONG quadrant);
LONG NupAddYOffset(const LAYDEV *dev, LONG a, LONG b, LONG quadrant);
// A rectangle's sides through ScaleNupPosX and ScaleNupPosY with quadrant 0.
void ScaleNupRect(const LAYDEV *dev, RECTL *prcl);

// A text direction vector turned by the sub-page's quadrant.
void SetNupTextDirection(const LAYDEV *dev, LONG ignored, POINTL *pVector);
// The cell size of bitmap text for the sub-page's quadrant: positive, exchanged for a
// quarter turn when the orientation is 1 or 2; for orientation 0 ordered width <= height and
// signed by the quadrant.
void SetNupBitmapTextDirection(const LAYDEV *dev, LONG orientation, SIZEL *pSize);
// TRUE when text or the coordinate system must turn for the sub-page: N-up on and a non-zero
// quadrant; the angle to write (the given one) in *pAngle.
BOOL SetNupPrintDirection(const LAYDEV *dev, LONG angle, LONG *pAngle);
// The default layout hook: nothing to do.
void DefaultLayout(const LAYDEV *dev);
