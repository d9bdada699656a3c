// The engine's own rendering of paths and text into engine bitmaps. A path's pixels are found
// as the pixels whose centres it encloses (the clip regions' rule), gathered into a one-bit
// mask, and the mask is painted with the brush by the engine's bit-block transfer: every brush
// the engine knows, every clip, the mix's foreground ROP2. A stroke is the same fill of the
// outline of its pen along each segment; text paints each glyph's bits the same way.
#include "platform/engine/plat_engclip.h"
#include "platform/engine/plat_engcore.h"
#include "platform/engine/plat_engsurf.h"
#include "platform/kernel/plat_kernel.h"

#include <math.h>

#include <algorithm>
#include <vector>

namespace {

typedef std::vector<POINTFIX> Poly;

struct Subpath {
    std::vector<POINTFIX> pts;  // flattened
    BOOL fClosed;
};

// The ROP3 with the brush as pattern for a GDI ROP2 (1 to 16); 0 for none.
BYTE Rop3OfRop2(ULONG r2)
{
    static const BYTE table[17] = {0,    0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A, 0x5F,
                                   0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA, 0xFF};
    return r2 <= 16 ? table[r2] : 0;
}

// A Bézier as line segments, enough that none is longer than about two pixels.
void FlattenBezier(std::vector<POINTFIX> *out, POINTFIX p0, POINTFIX p1, POINTFIX p2, POINTFIX p3)
{
    double len = hypot((double)p1.x - p0.x, (double)p1.y - p0.y) + hypot((double)p2.x - p1.x, (double)p2.y - p1.y) +
                 hypot((double)p3.x - p2.x, (double)p3.y - p2.y);
    int n = (int)(len / 32.0) + 1;
    n = n < 2 ? 2 : n > 256 ? 256 : n;
    for (int i = 1; i <= n; i++) {
        double t = (double)i / n, u = 1 - t;
        double x = u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x;
        double y = u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y;
        out->push_back(POINTFIX{(FIX)lround(x), (FIX)lround(y)});
    }
}

// The subpaths of any path object, Béziers flattened.
std::vector<Subpath> Subpaths(PATHOBJ *ppo)
{
    std::vector<Subpath> subs;
    PATHOBJ_vEnumStart(ppo);
    BOOL more = TRUE;
    while (more) {
        PATHDATA pd = {};
        more = PATHOBJ_bEnum(ppo, &pd);
        if (!pd.count || !pd.pptfx)
            continue;
        ULONG i = 0;
        if ((pd.flags & PD_BEGINSUBPATH) || subs.empty()) {
            subs.push_back(Subpath{{pd.pptfx[0]}, FALSE});
            i = 1;
        }
        Subpath &s = subs.back();
        if (pd.flags & PD_BEZIERS) {
            for (; i + 3 <= pd.count; i += 3)
                FlattenBezier(&s.pts, s.pts.back(), pd.pptfx[i], pd.pptfx[i + 1], pd.pptfx[i + 2]);
        } else {
            for (; i < pd.count; i++)
                s.pts.push_back(pd.pptfx[i]);
        }
        if (pd.flags & PD_CLOSEFIGURE)
            s.fClosed = TRUE;
    }
    return subs;
}

// Paints the pixels the polygons enclose with the brush and ROP3.
BOOL PaintPolys(SURFOBJ *pso, const std::vector<Poly> &polys, BOOL fWinding, CLIPOBJ *pco, BRUSHOBJ *pbo,
                POINTL *pptlBrushOrg, BYTE rop3)
{
    if (!pso || !EmuHasPixels(pso) || !pbo) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<EmuRow> rows;
    EmuRasterise(polys, fWinding, 0, pso->sizlBitmap.cy, &rows);
    LONG x0 = pso->sizlBitmap.cx, x1 = 0;
    for (EmuRow &r : rows)
        for (auto &sp : r.spans) {
            sp.first = std::max<LONG>(sp.first, 0);
            sp.second = std::min<LONG>(sp.second, pso->sizlBitmap.cx);
            if (sp.first < sp.second) {
                x0 = std::min(x0, sp.first);
                x1 = std::max(x1, sp.second);
            }
        }
    if (rows.empty() || x0 >= x1)
        return TRUE;
    const LONG y0 = rows.front().y, y1 = rows.back().y + 1;
    SURFOBJ *mask = EmuCreateTemp(x1 - x0, y1 - y0, BMF_1BPP);
    if (!mask)
        return FALSE;
    for (const EmuRow &r : rows)
        for (const auto &sp : r.spans)
            for (LONG x = sp.first; x < sp.second; x++)
                EmuPutPixel(mask, x - x0, r.y - y0, 1);
    RECTL rcl = {x0, y0, x1, y1};
    POINTL ptlMask = {0, 0};
    // Where the mask is set the brush is painted, elsewhere the target is left.
    BOOL ok = EngBitBlt(pso, nullptr, mask, pco, nullptr, &rcl, nullptr, &ptlMask, pbo, pptlBrushOrg,
                        (ROP4)(0xAA00 | rop3));
    EmuFreeTemp(mask);
    return ok;
}

// The pen's width in pixels: a cosmetic width as it is, a geometric one through the transform.
double PenWidth(const LINEATTRS *pla, XFORMOBJ *pxo)
{
    if (!(pla->fl & LA_GEOMETRIC))
        return pla->elWidth.l > 1 ? pla->elWidth.l : 1;
    XFORML x = {1, 0, 0, 1, 0, 0};
    if (pxo)
        XFORMOBJ_iGetXform(pxo, &x);
    double scale = sqrt(fabs((double)x.eM11 * x.eM22 - (double)x.eM12 * x.eM21));
    double w = (double)pla->elWidth.e * (scale == scale && scale < 1e6 ? scale : 1);
    return w == w && w > 1 ? (w < 4096 ? w : 4096) : 1;
}

// The dash lengths in pixels of a styled pen; empty for a solid one.
std::vector<double> Dashes(const LINEATTRS *pla, XFORMOBJ *pxo)
{
    std::vector<double> d;
    if (!pla->pstyle || !pla->cstyle)
        return d;
    double scale = 1;
    if (pla->fl & LA_GEOMETRIC) {
        XFORML x = {1, 0, 0, 1, 0, 0};
        if (pxo)
            XFORMOBJ_iGetXform(pxo, &x);
        scale = sqrt(fabs((double)x.eM11 * x.eM22 - (double)x.eM12 * x.eM21));
    }
    double total = 0;
    for (ULONG i = 0; i < pla->cstyle && i < 64; i++) {
        double v = (pla->fl & LA_GEOMETRIC) ? pla->pstyle[i].e * scale : pla->pstyle[i].l;
        v = v == v && v > 0 ? v : 0;
        d.push_back(v);
        total += v;
    }
    if (total < 1)
        d.clear();  // a pattern of nothing is drawn solid
    return d;
}

// A quadrilateral of width w along the segment a to b (in 28.4), its ends grown by half the
// width when square.
void SegmentPoly(std::vector<Poly> *polys, double ax, double ay, double bx, double by, double w, BOOL fSquare)
{
    double dx = bx - ax, dy = by - ay, len = hypot(dx, dy);
    double h = w * 8.0;  // half the width, in 28.4
    if (len < 1e-9) {
        dx = 1;
        dy = 0;
        len = 1;
    }
    double ux = dx / len, uy = dy / len, nx = -uy * h, ny = ux * h;
    if (fSquare) {
        ax -= ux * h;
        ay -= uy * h;
        bx += ux * h;
        by += uy * h;
    }
    auto fx = [](double v) { return (FIX)lround(v); };
    polys->push_back({POINTFIX{fx(ax + nx), fx(ay + ny)}, POINTFIX{fx(bx + nx), fx(by + ny)},
                      POINTFIX{fx(bx - nx), fx(by - ny)}, POINTFIX{fx(ax - nx), fx(ay - ny)}});
}

// A disc of diameter w about a point (for round joins and caps).
void DiscPoly(std::vector<Poly> *polys, double cx, double cy, double w)
{
    const int n = 16;
    double r = w * 8.0;
    Poly p;
    for (int i = 0; i < n; i++) {
        double a = 2 * 3.14159265358979 * i / n;
        p.push_back(POINTFIX{(FIX)lround(cx + r * cos(a)), (FIX)lround(cy + r * sin(a))});
    }
    polys->push_back(p);
}

// The outline polygons of a stroke: each segment (or each dash of it) as a quadrilateral,
// round joins and caps as discs.
std::vector<Poly> StrokePolys(const std::vector<Subpath> &subs, const LINEATTRS *pla, XFORMOBJ *pxo)
{
    const double w = PenWidth(pla, pxo);
    const std::vector<double> dashes = Dashes(pla, pxo);
    const BOOL fRound = (pla->fl & LA_GEOMETRIC) && pla->iEndCap == ENDCAP_ROUND;
    const BOOL fRoundJoin = (pla->fl & LA_GEOMETRIC) && pla->iJoin == JOIN_ROUND;
    const BOOL fSquare = (pla->fl & LA_GEOMETRIC) && pla->iEndCap == ENDCAP_SQUARE;
    std::vector<Poly> polys;
    size_t iDash = 0;
    double left = dashes.empty() ? 0 : dashes[0] * 16.0;
    BOOL on = !(pla->fl & LA_STARTGAP);
    for (const Subpath &s : subs) {
        std::vector<POINTFIX> pts = s.pts;
        if (s.fClosed && pts.size() > 1)
            pts.push_back(pts[0]);
        if (pts.size() == 1)
            pts.push_back(pts[0]);
        for (size_t i = 1; i < pts.size(); i++) {
            double ax = pts[i - 1].x, ay = pts[i - 1].y, bx = pts[i].x, by = pts[i].y;
            if (dashes.empty()) {
                SegmentPoly(&polys, ax, ay, bx, by, w, fSquare);
            } else {
                double len = hypot(bx - ax, by - ay), at = 0;
                while (at < len) {
                    double step = std::min(left, len - at);
                    if (on) {
                        double t0 = at / len, t1 = (at + step) / len;
                        SegmentPoly(&polys, ax + (bx - ax) * t0, ay + (by - ay) * t0, ax + (bx - ax) * t1,
                                    ay + (by - ay) * t1, w, fSquare);
                    }
                    at += step;
                    left -= step;
                    if (left <= 1e-9) {
                        iDash = (iDash + 1) % dashes.size();
                        left = dashes[iDash] * 16.0;
                        on = !on;
                    }
                }
            }
            if (fRoundJoin || fRound)
                DiscPoly(&polys, bx, by, w);
        }
        if (fRound && !pts.empty())
            DiscPoly(&polys, pts[0].x, pts[0].y, w);
    }
    // A pen is centred on the pixels its points name: a one-pixel line along a row covers
    // that row.
    for (Poly &p : polys)
        for (POINTFIX &pt : p) {
            pt.x += 8;
            pt.y += 8;
        }
    return polys;
}

}  // namespace

PLATAPI BOOL WINAPI EngFillPath(SURFOBJ *pso, PATHOBJ *ppo, CLIPOBJ *pco, BRUSHOBJ *pbo, POINTL *pptlBrushOrg,
                                MIX mix, FLONG flOptions)
{
    BOOL ok = FALSE;
    if (!ppo) {
        SetLastError(ERROR_INVALID_PARAMETER);
    } else {
        std::vector<Poly> polys;
        for (const Subpath &s : Subpaths(ppo))
            polys.push_back(s.pts);
        ok = PaintPolys(pso, polys, (flOptions & FP_WINDINGMODE) != 0, pco, pbo, pptlBrushOrg,
                        Rop3OfRop2(mix & 0xFF));
    }
    EmuLog("EngFillPath", (ULONG_PTR)pso, (ULONG_PTR)ppo, mix, flOptions, ok);
    return ok;
}

PLATAPI BOOL WINAPI EngStrokePath(SURFOBJ *pso, PATHOBJ *ppo, CLIPOBJ *pco, XFORMOBJ *pxo, BRUSHOBJ *pbo,
                                  POINTL *pptlBrushOrg, LINEATTRS *plineattrs, MIX mix)
{
    BOOL ok = FALSE;
    if (!ppo || !plineattrs) {
        SetLastError(ERROR_INVALID_PARAMETER);
    } else {
        // The union of the pen's outlines: winding, so that overlaps paint once.
        ok = PaintPolys(pso, StrokePolys(Subpaths(ppo), plineattrs, pxo), TRUE, pco, pbo, pptlBrushOrg,
                        Rop3OfRop2(mix & 0xFF));
    }
    EmuLog("EngStrokePath", (ULONG_PTR)pso, (ULONG_PTR)ppo, mix, 0, ok);
    return ok;
}

PLATAPI BOOL WINAPI EngStrokeAndFillPath(SURFOBJ *pso, PATHOBJ *ppo, CLIPOBJ *pco, XFORMOBJ *pxo,
                                         BRUSHOBJ *pboStroke, LINEATTRS *plineattrs, BRUSHOBJ *pboFill,
                                         POINTL *pptlBrushOrg, MIX mixFill, FLONG flOptions)
{
    return EngFillPath(pso, ppo, pco, pboFill, pptlBrushOrg, mixFill, flOptions) &&
           EngStrokePath(pso, ppo, pco, pxo, pboStroke, pptlBrushOrg, plineattrs, 0x0D0D);
}

PLATAPI BOOL WINAPI EngTextOut(SURFOBJ *pso, STROBJ *pstro, FONTOBJ *pfo, CLIPOBJ *pco, RECTL *,
                               RECTL *prclOpaque, BRUSHOBJ *pboFore, BRUSHOBJ *pboOpaque, POINTL *pptlOrg,
                               MIX)
{
    if (!pso || !EmuHasPixels(pso) || !pstro || !pfo || !pboFore) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    BOOL ok = TRUE;
    if (prclOpaque && pboOpaque)
        ok = EngBitBlt(pso, nullptr, nullptr, pco, nullptr, prclOpaque, nullptr, nullptr, pboOpaque, pptlOrg,
                       0xF0F0);
    STROBJ_vEnumStart(pstro);
    BOOL more = TRUE;
    while (ok && more) {
        ULONG c = 0;
        GLYPHPOS *pgp = nullptr;
        more = STROBJ_bEnum(pstro, &c, &pgp);
        if (more == (BOOL)DDI_ERROR || !pgp)
            break;
        for (ULONG i = 0; ok && i < c; i++) {
            GLYPHBITS *pgb = pgp[i].pgdf ? pgp[i].pgdf->pgb : nullptr;
            if (!pgb) {
                HGLYPH hg = pgp[i].hg;
                GLYPHDATA *pgd = nullptr;
                if (FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &hg, (PVOID *)&pgd) != 1 || !pgd)
                    continue;
                pgb = pgd->gdf.pgb;
            }
            if (!pgb || pgb->sizlBitmap.cx <= 0 || pgb->sizlBitmap.cy <= 0)
                continue;
            const LONG cx = pgb->sizlBitmap.cx, cy = pgb->sizlBitmap.cy, stride = (cx + 7) / 8;
            SURFOBJ *mask = EmuCreateTemp(cx, cy, BMF_1BPP);
            if (!mask)
                return FALSE;
            for (LONG y = 0; y < cy; y++)
                for (LONG x = 0; x < cx; x++)
                    if (pgb->aj[y * stride + x / 8] & (0x80 >> (x % 8)))
                        EmuPutPixel(mask, x, y, 1);
            RECTL rcl = {pgp[i].ptl.x + pgb->ptlOrigin.x, pgp[i].ptl.y + pgb->ptlOrigin.y, 0, 0};
            rcl.right = rcl.left + cx;
            rcl.bottom = rcl.top + cy;
            POINTL ptlMask = {0, 0};
            ok = EngBitBlt(pso, nullptr, mask, pco, nullptr, &rcl, nullptr, &ptlMask, pboFore, pptlOrg, 0xAAF0);
            EmuFreeTemp(mask);
        }
    }
    EmuLog("EngTextOut", (ULONG_PTR)pso, (ULONG_PTR)pstro, (ULONG_PTR)pfo, 0, ok);
    return ok;
}
