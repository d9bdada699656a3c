// Clip regions: rectangles or the pixels a path encloses, kept as bands of spans; their
// enumeration as rectangles in the four directions, and their outline as a path.
#include "platform/engine/plat_engclip.h"
#include "platform/engine/plat_engpath.h"
#include "platform/engine/plat_enghost.h"
#include "platform/kernel/plat_kernel.h"

#include <math.h>

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

namespace {

typedef std::pair<LONG, LONG> Span;  // [first, second) in x

struct Band {
    LONG top, bottom;
    std::vector<Span> spans;  // sorted, disjoint, not touching
};

struct EmuClip {
    CLIPOBJ co;
    BOOL fTrivial;
    std::vector<Band> bands;
    BOOL fHasPath;  // the region is still exactly the path's
    std::vector<EmuSubpath> pathSubs;
    std::vector<RECTL> en;  // the enumeration in progress
    size_t iEnum;
    BOOL fEnumStarted;
};

std::atomic<ULONG> gUniq{1};

EmuClip *ClipOf(const CLIPOBJ *pco)
{
    return EmuIsObject(pco, ENG_CLIP) ? (EmuClip *)pco : nullptr;
}

// Merges touching or overlapping spans of one band.
void Normalise(std::vector<Span> *spans)
{
    std::sort(spans->begin(), spans->end());
    std::vector<Span> out;
    for (const Span &s : *spans) {
        if (s.first >= s.second)
            continue;
        if (!out.empty() && s.first <= out.back().second)
            out.back().second = std::max(out.back().second, s.second);
        else
            out.push_back(s);
    }
    spans->swap(out);
}

// Joins vertically adjacent bands with the same spans and drops empty ones.
void Coalesce(std::vector<Band> *bands)
{
    std::vector<Band> out;
    for (Band &b : *bands) {
        if (b.spans.empty() || b.top >= b.bottom)
            continue;
        if (!out.empty() && out.back().bottom == b.top && out.back().spans == b.spans)
            out.back().bottom = b.bottom;
        else
            out.push_back(std::move(b));
    }
    bands->swap(out);
}

// Sets the public fields from the region.
void Publish(EmuClip *c, BYTE iMode)
{
    c->co.iUniq = gUniq++;
    c->co.fjOptions = 0;
    c->co.iMode = iMode;
    c->fEnumStarted = FALSE;
    if (c->fTrivial) {
        c->co.iDComplexity = DC_TRIVIAL;
        c->co.iFComplexity = FC_RECT;
        return;
    }
    size_t rects = 0;
    RECTL b = {0, 0, 0, 0};
    for (size_t i = 0; i < c->bands.size(); i++) {
        const Band &band = c->bands[i];
        rects += band.spans.size();
        RECTL r = {band.spans.front().first, band.top, band.spans.back().second, band.bottom};
        if (i == 0) {
            b = r;
        } else {
            b.left = std::min(b.left, r.left);
            b.right = std::max(b.right, r.right);
            b.bottom = r.bottom;
        }
    }
    c->co.rclBounds = b;
    c->co.iDComplexity = (BYTE)(rects <= 1 ? DC_RECT : DC_COMPLEX);
    c->co.iFComplexity = (BYTE)(rects <= 1 ? FC_RECT : rects <= 4 ? FC_RECT4 : FC_COMPLEX);
}

void SetRects(EmuClip *c, ULONG n, const RECTL *prcl)
{
    std::vector<LONG> ys;
    for (ULONG i = 0; i < n; i++)
        if (prcl[i].left < prcl[i].right && prcl[i].top < prcl[i].bottom) {
            ys.push_back(prcl[i].top);
            ys.push_back(prcl[i].bottom);
        }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    c->bands.clear();
    for (size_t k = 0; k + 1 < ys.size(); k++) {
        Band b{ys[k], ys[k + 1], {}};
        for (ULONG i = 0; i < n; i++)
            if (prcl[i].left < prcl[i].right && prcl[i].top <= b.top && prcl[i].bottom >= b.bottom)
                b.spans.push_back(Span{prcl[i].left, prcl[i].right});
        Normalise(&b.spans);
        c->bands.push_back(std::move(b));
    }
    Coalesce(&c->bands);
}

// The pixels whose centres lie inside the polygons under the fill rule.
void Rasterise(EmuClip *c, const std::vector<std::vector<POINTFIX>> &polys, BOOL fWinding)
{
    c->bands.clear();
    // Rows beyond a million pixels either way lie on no surface the engine makes.
    const LONG kLimit = 1 << 20;
    std::vector<EmuRow> rows;
    EmuRasterise(polys, fWinding, -kLimit, kLimit, &rows);
    for (EmuRow &r : rows)
        c->bands.push_back(Band{r.y, r.y + 1, std::move(r.spans)});
    Coalesce(&c->bands);
}

void IntersectRect(EmuClip *c, const RECTL &r)
{
    if (c->fTrivial) {
        c->fTrivial = FALSE;
        SetRects(c, 1, &r);
        return;
    }
    for (Band &b : c->bands) {
        b.top = std::max(b.top, r.top);
        b.bottom = std::min(b.bottom, r.bottom);
        std::vector<Span> kept;
        for (const Span &s : b.spans) {
            Span t{std::max(s.first, r.left), std::min(s.second, r.right)};
            if (t.first < t.second)
                kept.push_back(t);
        }
        b.spans.swap(kept);
    }
    Coalesce(&c->bands);
}

std::vector<RECTL> Rects(const EmuClip *c, ULONG iDirection)
{
    std::vector<RECTL> out;
    if (c->fTrivial) {
        out.push_back(c->co.rclBounds);
        return out;
    }
    BOOL up = iDirection == CD_RIGHTUP || iDirection == CD_LEFTUP;
    BOOL left = iDirection == CD_LEFTDOWN || iDirection == CD_LEFTUP;
    for (size_t k = 0; k < c->bands.size(); k++) {
        const Band &b = c->bands[up ? c->bands.size() - 1 - k : k];
        for (size_t i = 0; i < b.spans.size(); i++) {
            const Span &s = b.spans[left ? b.spans.size() - 1 - i : i];
            out.push_back(RECTL{s.first, b.top, s.second, b.bottom});
        }
    }
    return out;
}

EmuSubpath RectSubpath(const RECTL &r)
{
    EmuSubpath s;
    s.ptStart = POINTFIX{r.left * 16, r.top * 16};
    s.runs.push_back(EmuRun{FALSE,
                            {POINTFIX{r.right * 16, r.top * 16}, POINTFIX{r.right * 16, r.bottom * 16},
                             POINTFIX{r.left * 16, r.bottom * 16}}});
    s.fClosed = TRUE;
    return s;
}

}  // namespace

void EmuRasterise(const std::vector<std::vector<POINTFIX>> &polys, BOOL fWinding, LONG yMin, LONG yMax,
                  std::vector<EmuRow> *rows)
{
    rows->clear();
    LONGLONG minY = 0, maxY = 0;
    BOOL any = FALSE;
    for (const auto &poly : polys)
        for (const POINTFIX &pt : poly) {
            if (!any || pt.y < minY)
                minY = pt.y;
            if (!any || pt.y > maxY)
                maxY = pt.y;
            any = TRUE;
        }
    if (!any)
        return;
    LONGLONG r0 = (minY - 8) >> 4, r1 = ((maxY + 8) >> 4) + 1;
    LONG y0 = (LONG)(r0 < yMin ? yMin : r0), y1 = (LONG)(r1 > yMax ? yMax : r1);
    for (LONG y = y0; y < y1; y++) {
        LONGLONG yc = (LONGLONG)y * 16 + 8;
        std::vector<std::pair<double, int>> xs;  // crossing, direction
        for (const auto &poly : polys) {
            size_t n = poly.size();
            for (size_t i = 0; n > 1 && i < n; i++) {
                const POINTFIX &a = poly[i], &b = poly[(i + 1) % n];
                if (a.y == b.y)
                    continue;
                LONGLONG lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
                if (yc < lo || yc >= hi)
                    continue;
                double x = a.x + (double)(yc - a.y) * (b.x - a.x) / (double)(b.y - a.y);
                xs.push_back({x, b.y > a.y ? 1 : -1});
            }
        }
        std::sort(xs.begin(), xs.end());
        EmuRow row{y, {}};
        int wind = 0;
        for (size_t i = 0; i + 1 < xs.size(); i++) {
            wind = fWinding ? wind + xs[i].second : (wind ^ 1);
            if (wind == 0)
                continue;
            // Pixel x is inside when its centre x * 16 + 8 lies in [xa, xb).
            auto first = [](double fx) { return (LONG)ceil((fx - 8.0) / 16.0); };
            std::pair<LONG, LONG> s{first(xs[i].first), first(xs[i + 1].first)};
            if (s.first < s.second)
                row.spans.push_back(s);
        }
        Normalise(&row.spans);
        if (!row.spans.empty())
            rows->push_back(std::move(row));
    }
}

BOOL EmuClipHas(const CLIPOBJ *pco, LONG x, LONG y)
{
    if (!pco || pco->iDComplexity == DC_TRIVIAL)
        return TRUE;
    const RECTL &r = pco->rclBounds;
    if (x < r.left || x >= r.right || y < r.top || y >= r.bottom)
        return FALSE;
    const EmuClip *c = ClipOf(pco);
    if (!c || pco->iDComplexity == DC_RECT)
        return TRUE;
    auto it = std::upper_bound(c->bands.begin(), c->bands.end(), y,
                               [](LONG v, const Band &b) { return v < b.bottom; });
    if (it == c->bands.end() || y < it->top)
        return FALSE;
    for (const Span &s : it->spans)
        if (x >= s.first && x < s.second)
            return TRUE;
    return FALSE;
}

PLATAPI CLIPOBJ *WINAPI EngCreateClip(void)
{
    EmuClip *c = nullptr;
    if (!EmuShouldFail("EngCreateClip")) {
        c = new EmuClip{};
        c->fTrivial = TRUE;
        Publish(c, TC_RECTANGLES);
        EmuRegister(&c->co, ENG_CLIP);
    }
    EmuLog("EngCreateClip", 0, 0, 0, 0, (ULONG_PTR)(c ? &c->co : nullptr));
    return c ? &c->co : nullptr;
}

PLATAPI void WINAPI EngDeleteClip(CLIPOBJ *pco)
{
    EmuClip *c = ClipOf(pco);
    if (c) {
        EmuUnregister(&c->co);
        delete c;
    }
    EmuLog("EngDeleteClip", (ULONG_PTR)pco, 0, 0, 0, (ULONG_PTR)(c != nullptr));
}

PLATAPI ULONG WINAPI CLIPOBJ_cEnumStart(CLIPOBJ *pco, BOOL bAll, ULONG iType, ULONG iDirection,
                                        ULONG cLimit)
{
    EmuClip *c = ClipOf(pco);
    ULONG n = 0xFFFFFFFF;
    if (!c || iType != CT_RECTANGLES || iDirection > CD_ANY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        if (c) {
            c->en.clear();
            c->iEnum = 0;
            c->fEnumStarted = TRUE;
        }
    } else {
        // The whole region is what this clip covers, so bAll changes nothing here.
        c->en = Rects(c, iDirection);
        c->iEnum = 0;
        c->fEnumStarted = TRUE;
        n = c->en.size() <= cLimit ? (ULONG)c->en.size() : 0xFFFFFFFF;
    }
    EmuLog("CLIPOBJ_cEnumStart", (ULONG_PTR)pco, (ULONG_PTR)bAll, iDirection, cLimit, n);
    return n;
}

PLATAPI BOOL WINAPI CLIPOBJ_bEnum(CLIPOBJ *pco, ULONG cj, ULONG *pul)
{
    EmuClip *c = ClipOf(pco);
    BOOL more = FALSE;
    ENUMRECTS *per = (ENUMRECTS *)pul;
    ULONG room = cj >= sizeof(ULONG) ? (cj - (ULONG)sizeof(ULONG)) / (ULONG)sizeof(RECTL) : 0;
    if (!c || !pul || room == 0) {
        // A buffer without room for one rectangle would never make progress.
        SetLastError(c && pul ? ERROR_INSUFFICIENT_BUFFER : ERROR_INVALID_PARAMETER);
        if (per && cj >= sizeof(ULONG))
            per->c = 0;
    } else {
        if (!c->fEnumStarted) {
            c->en = Rects(c, CD_ANY);
            c->iEnum = 0;
            c->fEnumStarted = TRUE;
        }
        ULONG k = 0;
        while (k < room && c->iEnum < c->en.size())
            per->arcl[k++] = c->en[c->iEnum++];
        per->c = k;
        more = c->iEnum < c->en.size();
    }
    EmuLog("CLIPOBJ_bEnum", (ULONG_PTR)pco, cj, per && cj >= sizeof(ULONG) ? per->c : 0, 0,
           (ULONG_PTR)more);
    return more;
}

PLATAPI PATHOBJ *WINAPI CLIPOBJ_ppoGetPath(CLIPOBJ *pco)
{
    EmuClip *c = ClipOf(pco);
    EmuPath *p = nullptr;
    if (!c) {
        SetLastError(ERROR_INVALID_PARAMETER);
    } else if (!EmuShouldFail("CLIPOBJ_ppoGetPath")) {
        p = EmuNewPath();
        if (c->fHasPath) {
            for (EmuSubpath s : c->pathSubs) {
                s.fClosed = TRUE;
                EmuPathAddSubpath(p, s);
            }
        } else {
            for (const RECTL &r : Rects(c, CD_RIGHTDOWN))
                EmuPathAddSubpath(p, RectSubpath(r));
        }
    }
    EmuLog("CLIPOBJ_ppoGetPath", (ULONG_PTR)pco, 0, 0, 0, (ULONG_PTR)(p ? &p->po : nullptr));
    return p ? &p->po : nullptr;
}

// ---- the host's side

PLATAPI BOOL PLAT_EngClipSetTrivial(CLIPOBJ *pco, const RECTL *prclBounds)
{
    EmuClip *c = ClipOf(pco);
    if (!c || !prclBounds) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    c->fTrivial = TRUE;
    c->fHasPath = FALSE;
    c->bands.clear();
    c->co.rclBounds = *prclBounds;
    Publish(c, TC_RECTANGLES);
    return TRUE;
}

PLATAPI BOOL PLAT_EngClipSetRects(CLIPOBJ *pco, ULONG c, const RECTL *prcl)
{
    EmuClip *cl = ClipOf(pco);
    if (!cl || (c && !prcl) || c > 0x100000) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    cl->fTrivial = FALSE;
    cl->fHasPath = FALSE;
    SetRects(cl, c, prcl);
    Publish(cl, TC_RECTANGLES);
    return TRUE;
}

PLATAPI BOOL PLAT_EngClipSetPath(CLIPOBJ *pco, PATHOBJ *ppo, FLONG flOptions)
{
    EmuClip *c = ClipOf(pco);
    EmuPath *p = EmuPathOf(ppo);
    if (!c || !p) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<std::vector<POINTFIX>> polys;
    EmuFlattenPath(p, &polys);
    c->fTrivial = FALSE;
    Rasterise(c, polys, (flOptions & FP_WINDINGMODE) != 0);
    c->fHasPath = TRUE;
    c->pathSubs = p->subs;
    Publish(c, TC_PATHOBJ);
    return TRUE;
}

PLATAPI BOOL PLAT_EngClipIntersect(CLIPOBJ *pco, const RECTL *prcl)
{
    EmuClip *c = ClipOf(pco);
    if (!c || !prcl) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    IntersectRect(c, *prcl);
    c->fHasPath = FALSE;  // the outline is now the cut region's
    Publish(c, TC_RECTANGLES);
    return TRUE;
}

PLATAPI BOOL PLAT_EngClipOffset(CLIPOBJ *pco, LONG dx, LONG dy)
{
    EmuClip *c = ClipOf(pco);
    if (!c) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RECTL &r = c->co.rclBounds;
    r = RECTL{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    for (Band &b : c->bands) {
        b.top += dy;
        b.bottom += dy;
        for (Span &s : b.spans) {
            s.first += dx;
            s.second += dx;
        }
    }
    for (EmuSubpath &s : c->pathSubs) {
        s.ptStart.x += dx * 16;
        s.ptStart.y += dy * 16;
        for (EmuRun &run : s.runs)
            for (POINTFIX &pt : run.pts) {
                pt.x += dx * 16;
                pt.y += dy * 16;
            }
    }
    if (!c->fTrivial)
        Publish(c, c->co.iMode);
    c->fEnumStarted = FALSE;
    return TRUE;
}

PLATAPI BOOL PLAT_EngClipContains(CLIPOBJ *pco, LONG x, LONG y)
{
    return EmuClipHas(pco, x, y);
}
