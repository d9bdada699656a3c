// The scaling of N-up drawing coordinates.
#include "layout/layscale.h"

#include "layout/laydm.h"

static BOOL NupOn(const LAYDEV *dev)
{
    return dev->pLayout->lPagesPerSheet >= 0;
}

BOOL LayNupScaling(const LAYDEV *dev)
{
    return NupOn(dev) && LayFlag(dev->pdm, DMF_DEVICE_SCALING) && dev->pLayout->lScaleBase > 0;
}

static LONG SX(const LAYDEV *dev)
{
    return dev->pLayout->Geometry.lScaleX;
}

static LONG SY(const LAYDEV *dev)
{
    return dev->pLayout->Geometry.lScaleY;
}

static LONG Base(const LAYDEV *dev)
{
    return dev->pLayout->lScaleBase;
}

LONG ScaleNupWd(const LAYDEV *dev, LONG v)
{
    return LayNupScaling(dev) ? LayMulDiv(v, SX(dev), Base(dev)) : v;
}

LONG ScaleNupHt(const LAYDEV *dev, LONG v)
{
    return LayNupScaling(dev) ? LayMulDiv(v, SY(dev), Base(dev)) : v;
}

static LONG Span(const LAYDEV *dev, LONG a, LONG b, LONG scale)
{
    return LaySat((LONGLONG)LayMulDiv(b, scale, Base(dev)) - LayMulDiv(a, scale, Base(dev)));
}

LONG CalScaledWd(const LAYDEV *dev, LONG x, LONG w)
{
    return LayNupScaling(dev) ? Span(dev, x, LaySat((LONGLONG)x + w), SX(dev)) : w;
}

LONG CalScaledHt(const LAYDEV *dev, LONG y, LONG h)
{
    return LayNupScaling(dev) ? Span(dev, y, LaySat((LONGLONG)y + h), SY(dev)) : h;
}

LONG ScaleNupRelX(const LAYDEV *dev, LONG a, LONG b)
{
    return LayNupScaling(dev) ? Span(dev, a, b, SX(dev)) : LaySat((LONGLONG)b - a);
}

LONG ScaleNupRel(const LAYDEV *dev, LONG a, LONG b)
{
    return ScaleNupRelX(dev, a, b);
}

LONG ScaleNupRelY(const LAYDEV *dev, LONG a, LONG b)
{
    return LayNupScaling(dev) ? Span(dev, a, b, SY(dev)) : LaySat((LONGLONG)b - a);
}

static LONG Pitch(const LAYDEV *dev, LONG v, LONG scale)
{
    if (!NupOn(dev) || scale <= 0)
        return v;
    return LaySat((LONGLONG)LayMulDiv(v, Base(dev), scale) + 1);
}

LONG ScaleNupPitchWd(const LAYDEV *dev, LONG v)
{
    return Pitch(dev, v, SX(dev));
}

LONG ScaleNupPitchHt(const LAYDEV *dev, LONG v)
{
    return Pitch(dev, v, SY(dev));
}

LONG ScaleNupPosX(const LAYDEV *dev, LONG v, LONG quadrant)
{
    if (!LayNupScaling(dev))
        return v;
    return LaySat((LONGLONG)v * SX(dev) / Base(dev) * LayXSign(quadrant) + dev->pLayout->lTranslationX);
}

LONG ScaleNupPosY(const LAYDEV *dev, LONG v, LONG quadrant)
{
    if (!LayNupScaling(dev))
        return v;
    return LaySat((LONGLONG)v * SY(dev) / Base(dev) * LayYSign(quadrant) + dev->pLayout->lTranslationY);
}

LONG ScaleNupPosXLong(const LAYDEV *dev, LONG v, LONG quadrant)
{
    return ScaleNupPosX(dev, v, quadrant);
}

LONG ScaleNupPosYLong(const LAYDEV *dev, LONG v, LONG quadrant)
{
    return ScaleNupPosY(dev, v, quadrant);
}

LONG NupAddXOffset(const LAYDEV *dev, LONG a, LONG b, LONG quadrant)
{
    return LaySat((LONGLONG)a + (LONGLONG)b * (NupOn(dev) ? LayXSign(quadrant) : 1));
}

LONG NupAddYOffset(const LAYDEV *dev, LONG a, LONG b, LONG quadrant)
{
    return LaySat((LONGLONG)a + (LONGLONG)b * (NupOn(dev) ? LayYSign(quadrant) : 1));
}

void ScaleNupRect(const LAYDEV *dev, RECTL *prcl)
{
    prcl->left = ScaleNupPosX(dev, prcl->left, 0);
    prcl->right = ScaleNupPosX(dev, prcl->right, 0);
    prcl->top = ScaleNupPosY(dev, prcl->top, 0);
    prcl->bottom = ScaleNupPosY(dev, prcl->bottom, 0);
}

void SetNupTextDirection(const LAYDEV *dev, LONG, POINTL *pVector)
{
    if (NupOn(dev))
        RotatePoint(pVector, (dev->pLayout->lQuadrant & 3) * 90);
}

void SetNupBitmapTextDirection(const LAYDEV *dev, LONG orientation, SIZEL *pSize)
{
    LONG w = pSize->cx < 0 ? LaySat(-(LONGLONG)pSize->cx) : pSize->cx;
    LONG h = pSize->cy < 0 ? LaySat(-(LONGLONG)pSize->cy) : pSize->cy;
    const LONG q = dev->pLayout->lQuadrant & 3;
    if (NupOn(dev) && (q & 1)) {
        if (orientation == 1 || orientation == 2) {
            const LONG t = w;
            w = h;
            h = t;
        } else if (orientation == 0) {
            if (w > h) {
                const LONG t = w;
                w = h;
                h = t;
            }
            w *= LayXSign(q);
            h *= LayYSign(q);
        }
    }
    pSize->cx = w;
    pSize->cy = h;
}

BOOL SetNupPrintDirection(const LAYDEV *dev, LONG angle, LONG *pAngle)
{
    if (!NupOn(dev) || !(dev->pLayout->lQuadrant & 3))
        return FALSE;
    *pAngle = angle;
    return TRUE;
}

void DefaultLayout(const LAYDEV *)
{
}
