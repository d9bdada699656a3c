// Vector paths: the path writer, its run builder, and the path and rectangle slots.
#include "graphics/gdpath.h"
#include "graphics/gdgstate.h"
#include "graphics/gdlayout.h"
#include "graphics/gdoutfn.h"
#include "graphics/gdsink.h"
#include "pclxl/xlgsop.h"
#include "pclxl/xlops.h"
#include "pclxl/xlpath.h"
#include "pclxl/xlsource.h"
#include "pclxl/xltoken.h"
#include "platform/kernel/platform.h"
#include "raster/rscolor.h"
#include "settings/drvlib.h"

#include <string.h>

#define GD_COORD_MIN (-32768)
#define GD_COORD_MAX 32767
#define GD_DELTA_MAX 32000        // the longest delta a piece is given; below the 16-bit limit
#define GD_RUN_POINTS 65535u      // NumberOfPoints is 16 bits: a multiple of 1 and of 3
#define GD_BEZIER_DEPTH 8         // halvings of a Bézier at most
#define GD_ROP4_XOR_A 0x5A5A      // pattern copies that are never widened
#define GD_ROP4_XOR_B 0x5AAA
#define GD_FILL_WINDING 0
#define GD_FILL_EVENODD 1

// ---- points

// A 28.4 coordinate as a pixel held to the 16-bit range.
static LONG Pixel(FIX f)
{
    LONG v = f >> 4;
    return v < GD_COORD_MIN ? GD_COORD_MIN : v > GD_COORD_MAX ? GD_COORD_MAX : v;
}

static POINTL PixelPoint(const POINTFIX &p)
{
    return POINTL{Pixel(p.x), Pixel(p.y)};
}

static LONG Abs(LONG v)
{
    return v < 0 ? -v : v;
}

static BOOL DeltaFits(const POINTL &a, const POINTL &b, LONG limit)
{
    return Abs(a.x - b.x) <= limit && Abs(a.y - b.y) <= limit;
}

// Where the expanded points of a record go; with no buffer only counted.
struct PTSINK {
    POINTL *p;
    DWORD n;
};

static void Put(PTSINK *s, const POINTL &pt)
{
    if (s->p)
        s->p[s->n] = pt;
    s->n++;
}

// A line segment from cur to q, in pieces along it that each fit a 16-bit delta.
static void PutLine(PTSINK *s, const POINTL &cur, const POINTL &q)
{
    LONG d = Abs(q.x - cur.x) > Abs(q.y - cur.y) ? Abs(q.x - cur.x) : Abs(q.y - cur.y);
    LONG k = (d + GD_DELTA_MAX - 1) / GD_DELTA_MAX;
    for (LONG i = 1; i < k; i++)
        Put(s, POINTL{cur.x + (LONG)((LONGLONG)(q.x - cur.x) * i / k),
                      cur.y + (LONG)((LONGLONG)(q.y - cur.y) * i / k)});
    Put(s, q);
}

static POINTL Mid(const POINTL &a, const POINTL &b)
{
    return POINTL{(LONG)(((LONGLONG)a.x + b.x) / 2), (LONG)(((LONGLONG)a.y + b.y) / 2)};
}

// A Bézier from s with control points c1, c2 and end e, halved until every control point and
// the end lie within a 16-bit delta of the segment's start.
static void PutBezier(PTSINK *s, POINTL p0, POINTL c1, POINTL c2, POINTL e, int depth)
{
    if (depth >= GD_BEZIER_DEPTH ||
        (DeltaFits(p0, c1, GD_DELTA_MAX) && DeltaFits(p0, c2, GD_DELTA_MAX) && DeltaFits(p0, e, GD_DELTA_MAX))) {
        Put(s, c1);
        Put(s, c2);
        Put(s, e);
        return;
    }
    POINTL a = Mid(p0, c1), b = Mid(c1, c2), c = Mid(c2, e);
    POINTL ab = Mid(a, b), bc = Mid(b, c), m = Mid(ab, bc);
    PutBezier(s, p0, a, ab, m, depth + 1);
    PutBezier(s, m, bc, c, e, depth + 1);
}

// The points of a record after its subpath start, as pixels, expanded so that every delta fits.
static void Expand(PTSINK *s, const POINTFIX *pts, ULONG n, BOOL bBezier, POINTL cur)
{
    if (!bBezier) {
        for (ULONG i = 0; i < n; i++) {
            POINTL q = PixelPoint(pts[i]);
            PutLine(s, cur, q);
            cur = q;
        }
        return;
    }
    // A remainder of fewer than three points is no segment.
    for (ULONG i = 0; i + 3 <= n; i += 3) {
        POINTL e = PixelPoint(pts[i + 2]);
        PutBezier(s, cur, PixelPoint(pts[i]), PixelPoint(pts[i + 1]), e, 0);
        cur = e;
    }
}

// ---- runs

// The run's head, its embedded-data header, then each point's delta from the start of its
// group, one or two bytes each.
static BOOL WriteRun(PDEV *pdev, const POINTL *pts, DWORD cGroups, POINTL *pCur, BOOL bBezier,
                     DWORD g, BOOL b16)
{
    const DWORD cPoints = cGroups * g;
    const DWORD cbPoint = b16 ? 4 : 2;
    BOOL r = bBezier ? PCLBezierRelPath(pdev, (LONG)cPoints, b16 ? GD_POINTTYPE_SINT16 : GD_POINTTYPE_SBYTE)
                     : PCLLineRelPathEmbed(pdev, (LONG)cPoints, b16 ? GD_POINTTYPE_SINT16 : GD_POINTTYPE_SBYTE);
    r &= WriteEmbedHeader(pdev, cPoints * cbPoint);
    BYTE buf[1024];
    DWORD cb = 0;
    for (DWORD i = 0; i < cGroups; i++) {
        const POINTL start = *pCur;
        for (DWORD j = 0; j < g; j++) {
            const POINTL &p = pts[i * g + j];
            LONG dx = p.x - start.x, dy = p.y - start.y;
            if (b16) {
                buf[cb++] = (BYTE)dx;
                buf[cb++] = (BYTE)(dx >> 8);
                buf[cb++] = (BYTE)dy;
                buf[cb++] = (BYTE)(dy >> 8);
            } else {
                buf[cb++] = (BYTE)(signed char)dx;
                buf[cb++] = (BYTE)(signed char)dy;
            }
            if (cb > sizeof buf - 4) {
                r &= DevWrite(pdev, buf, (LONG)cb);
                cb = 0;
            }
        }
        *pCur = pts[i * g + g - 1];
    }
    r &= DevWrite(pdev, buf, (LONG)cb);
    return r;
}

// A run split where its count would pass the 16-bit NumberOfPoints.
static BOOL Run(PDEV *pdev, const POINTL *pts, DWORD cGroups, POINTL *pCur, BOOL bBezier, DWORD g, BOOL b16)
{
    BOOL r = TRUE;
    const DWORD cMax = GD_RUN_POINTS / g;
    while (cGroups) {
        DWORD c = cGroups < cMax ? cGroups : cMax;
        r &= WriteRun(pdev, pts, c, pCur, bBezier, g, b16);
        pts += c * g;
        cGroups -= c;
    }
    return r;
}

BOOL SmartPaths08(PDEV *pdev, const POINTL *pts, DWORD cGroups, POINTL *pCur, BOOL bBezier, DWORD g)
{
    return Run(pdev, pts, cGroups, pCur, bBezier, g, FALSE);
}

BOOL SmartPaths16(PDEV *pdev, const POINTL *pts, DWORD cGroups, POINTL *pCur, BOOL bBezier, DWORD g)
{
    return Run(pdev, pts, cGroups, pCur, bBezier, g, TRUE);
}

// Whether every point of a group lies within a signed byte of its start.
static BOOL GroupFits8(const POINTL *grp, DWORD g, const POINTL &start)
{
    for (DWORD j = 0; j < g; j++) {
        LONG dx = grp[j].x - start.x, dy = grp[j].y - start.y;
        if (dx < -128 || dx > 127 || dy < -128 || dy > 127)
            return FALSE;
    }
    return TRUE;
}

BOOL SmartPaths(PDEV *pdev, const POINTL *pts, DWORD cGroups, POINTL *pCur, BOOL bBezier, LONG K, DWORD g)
{
    LONG cost8 = K, cost16 = K;
    DWORD count8 = 0, count16 = 0;  // pending: count16 groups, then count8 groups
    BOOL lastFit = FALSE, lastMissed = FALSE;
    const POINTL *pending = pts;  // the first pending group
    POINTL cur = *pCur;           // the start of the group looked at
    BOOL r = TRUE;
    for (DWORD i = 0; i < cGroups; i++) {
        const POINTL *grp = pts + i * g;
        BOOL fits = GroupFits8(grp, g, cur);
        cur = grp[g - 1];
        if (fits) {
            if (lastMissed)
                cost8 += K;
            cost8 += 2 * (LONG)g;
            cost16 += 4 * (LONG)g;
            count8++;
            lastFit = TRUE;
            lastMissed = FALSE;
            continue;
        }
        if (lastFit)
            cost8 += K;
        if (cost8 < cost16) {
            r &= SmartPaths16(pdev, pending, count16, pCur, bBezier, g);
            pending += count16 * g;
            r &= SmartPaths08(pdev, pending, count8, pCur, bBezier, g);
            pending += count8 * g;
            count8 = count16 = 0;
            cost8 = cost16 = K;
        } else {
            count16 += count8;
            count8 = 0;
            cost8 = cost16;
        }
        cost8 += 4 * (LONG)g;
        cost16 += 4 * (LONG)g;
        count16++;
        lastFit = FALSE;
        lastMissed = TRUE;
    }
    if (cost8 < cost16) {
        r &= SmartPaths16(pdev, pending, count16, pCur, bBezier, g);
        pending += count16 * g;
        r &= SmartPaths08(pdev, pending, count8, pCur, bBezier, g);
    } else {
        r &= SmartPaths16(pdev, pending, count16 + count8, pCur, bBezier, g);
    }
    return r;
}

// ---- the path writer

// One record after its subpath start: expanded, then sent as runs.
static BOOL WriteRecord(PDEV *pdev, const POINTFIX *pts, ULONG n, BOOL bBezier, POINTL *pCur)
{
    if (n == 0)
        return TRUE;
    const DWORD g = bBezier ? 3 : 1;
    PTSINK count = {nullptr, 0};
    Expand(&count, pts, n, bBezier, *pCur);
    if (count.n == 0)
        return TRUE;
    if (count.n > 0x7FFFFFFFu / sizeof(POINTL))
        return FALSE;
    PTSINK s = {(POINTL *)DRVLIB_AllocBlock(count.n * (DWORD)sizeof(POINTL)), 0};
    if (!s.p)
        return FALSE;
    Expand(&s, pts, n, bBezier, *pCur);
    SmartPaths(pdev, s.p, s.n / g, pCur, bBezier, GD_RUN_OVERHEAD, g);
    DRVLIB_FreeBlock(s.p);
    return TRUE;
}

BOOL DrvCommonPath(PDEV *pdev, PATHOBJ *ppo, BOOL)
{
    if (!ppo)
        return FALSE;
    pdev->bPageFlags |= PDEVPF_MARKS;
    WriteOperator(pdev, XL_OP_NEWPATH);
    PATHOBJ_vEnumStart(ppo);
    BOOL fFirst = TRUE, fMore = TRUE;
    POINTL cur = {0, 0};
    while (fMore) {
        PATHDATA pd = {};
        fMore = PATHOBJ_bEnum(ppo, &pd);
        if (pd.count == 0 || !pd.pptfx)
            continue;
        const POINTFIX *pts = pd.pptfx;
        ULONG n = pd.count;
        // The first record has no point before it to be measured from, whatever its flags.
        if ((pd.flags & PD_BEGINSUBPATH) || fFirst) {
            cur = PixelPoint(pts[0]);
            PCLSetCursor(pdev, cur.x, cur.y);
            pts++;
            n--;
        }
        if (!WriteRecord(pdev, pts, n, (pd.flags & PD_BEZIERS) != 0, &cur))
            return FALSE;
        if (pd.flags & PD_CLOSEFIGURE)
            PCLCloseSubPath(pdev);
        fFirst = FALSE;
    }
    return TRUE;
}

// ---- the slots

// The path's bounds in pixels, right and bottom one past; a stroke's grown by its pen width,
// so that a thick line near the clip's edge keeps its clip.
static RECTL PathBounds(PDEV *pdev, PATHOBJ *ppo, BOOL bStroke)
{
    RECTFX b = {};
    PATHOBJ_vGetBounds(ppo, &b);
    RECTL r = {b.xLeft >> 4, b.yTop >> 4, (b.xRight >> 4) + 1, (b.yBottom >> 4) + 1};
    if (bStroke && (pdev->flGState & GS_PENWIDTH) && pdev->lPenWidth > 0) {
        LONG w = pdev->lPenWidth;
        r.left -= w;
        r.top -= w;
        r.right += w;
        r.bottom += w;
    }
    return r;
}

BOOL PDLStrokePath(SURFOBJ *, PATHOBJ *ppo, CLIPOBJ *pco, XFORMOBJ *pxo, BRUSHOBJ *pbo, POINTL *,
                   LINEATTRS *pla, MIX mix, PDEV *pdev)
{
    if (!ppo) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DRVCC_SetObjectType(pdev, GD_OBJTYPE_VECTOR);
    ULONG colour = pbo ? pbo->iSolidColor : 0xFFFFFFFF;
    PrepHPGLStroke(pdev, mix, 0, &colour, TRUE);
    PCLSetNullBrush(pdev);
    LINEATTRS solid = {};
    PCLSetLineAttrs(pdev, pla ? pla : &solid, pxo);
    RECTL rc = PathBounds(pdev, ppo, TRUE);
    bDoHPGLClipObj(pdev, pco, &rc, 0, nullptr, TRUE);
    if (!DrvCommonPath(pdev, ppo, TRUE))
        return FALSE;
    WriteOperator(pdev, XL_OP_PAINTPATH);
    return TRUE;
}

// The fill's mode and path, painted; FALSE (ERROR_INVALID_PARAMETER) when it cannot be written.
static BOOL FillAndPaint(PDEV *pdev, PATHOBJ *ppo, CLIPOBJ *pco, FLONG flOptions)
{
    PCLSetFillMode(pdev, (flOptions & FP_WINDINGMODE) ? GD_FILL_WINDING : GD_FILL_EVENODD);
    RECTL rc = PathBounds(pdev, ppo, FALSE);
    bDoHPGLClipObj(pdev, pco, &rc, 0, nullptr, TRUE);
    if (!DrvCommonPath(pdev, ppo, FALSE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    WriteOperator(pdev, XL_OP_PAINTPATH);
    return TRUE;
}

BOOL PDLFillPath(SURFOBJ *, PATHOBJ *ppo, CLIPOBJ *pco, BRUSHOBJ *pbo, POINTL *, MIX mix, FLONG flOptions,
                 PDEV *pdev)
{
    if (!ppo) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DRVCC_SetObjectType(pdev, GD_OBJTYPE_VECTOR);
    if (!PrepHPGLFill(pdev, mix, 0, pbo, TRUE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    PCLSetNullPen(pdev);
    return FillAndPaint(pdev, ppo, pco, flOptions);
}

BOOL PDLStrokeAndFillPath(SURFOBJ *, PATHOBJ *ppo, CLIPOBJ *pco, XFORMOBJ *pxo, BRUSHOBJ *pboStroke,
                          LINEATTRS *pla, BRUSHOBJ *pboFill, POINTL *, MIX mixFill, FLONG flOptions,
                          PDEV *pdev)
{
    if (!ppo) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DRVCC_SetObjectType(pdev, GD_OBJTYPE_VECTOR);
    ULONG colour = pboStroke ? pboStroke->iSolidColor : 0xFFFFFFFF;
    SetHPGLPenColor(pdev, 0, colour == 0xFFFFFFFF ? 0x7F7F7F : colour, 0, FALSE);
    if (!PrepHPGLFill(pdev, mixFill, 0, pboFill, TRUE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    LINEATTRS solid = {};
    PCLSetLineAttrs(pdev, pla ? pla : &solid, pxo);
    return FillAndPaint(pdev, ppo, pco, flOptions);
}

void GdWidenForScale(RECTL *prcl, LONG sx, LONG sy, LONG base)
{
    if (sx > 0) {
        LONG minW = (LONG)(((LONGLONG)base - 1 + sx) / sx);
        if (Abs(prcl->right - prcl->left) < minW)
            prcl->right = prcl->left + minW;
    }
    if (sy > 0) {
        LONG minH = (LONG)(((LONGLONG)base - 1 + sy) / sy);
        if (Abs(prcl->bottom - prcl->top) < minH)
            prcl->bottom = prcl->top + minH;
    }
}

BOOL PDL_PatCopy(PDEV *pdev, CLIPOBJ *pco, RECTL *prclDest, BRUSHOBJ *pbo, POINTL *, ROP4 rop4)
{
    if (!prclDest) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    bDoHPGLClipObj(pdev, pco, prclDest, 0, nullptr, TRUE);
    DRVCC_SetObjectType(pdev, GD_OBJTYPE_VECTOR);
    PrepHPGLFill(pdev, rop4, 0, pbo, FALSE);
    PCLSetNullPen(pdev);
    RECTL rc = *prclDest;
    if (GdNupOn(pdev) && rop4 != GD_ROP4_XOR_A && rop4 != GD_ROP4_XOR_B) {
        const LayoutState &l = pdev->Layout;
        GdWidenForScale(&rc, l.Geometry.lScaleX, l.Geometry.lScaleY, l.lScaleBase);
    }
    pdev->bPageFlags |= PDEVPF_MARKS;
    PCLRectangle(pdev, rc.left, rc.top, rc.right, rc.bottom);
    return TRUE;
}
