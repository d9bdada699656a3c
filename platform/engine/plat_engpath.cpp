// Paths: building them from moves, lines and Béziers, enumerating them record by record in
// 28.4 fixed point, their bounds, and flattening them.
#include "platform/engine/plat_engpath.h"
#include "platform/engine/plat_enghost.h"
#include "platform/kernel/plat_kernel.h"

#include <math.h>

namespace {

// Recomputes the public fields after a change and drops a stale enumeration.
void Changed(EmuPath *p)
{
    ULONG curves = 0;
    BOOL bezier = FALSE, integral = TRUE;
    for (const EmuSubpath &s : p->subs) {
        integral = integral && !(s.ptStart.x & 15) && !(s.ptStart.y & 15);
        for (const EmuRun &r : s.runs) {
            curves += (ULONG)(r.fBezier ? r.pts.size() / 3 : r.pts.size());
            bezier = bezier || r.fBezier;
            for (const POINTFIX &pt : r.pts)
                integral = integral && !(pt.x & 15) && !(pt.y & 15);
        }
    }
    p->po.cCurves = curves;
    p->po.fl = (bezier ? PO_BEZIERS : 0) | (integral ? PO_ALL_INTEGERS : 0);
    p->fEnumValid = FALSE;
}

// The subpath that takes the next segment: the open one, or a new one from the current point.
EmuSubpath &Current(EmuPath *p)
{
    if (!p->fOpen) {
        p->subs.push_back(EmuSubpath{p->ptCur, {}, FALSE});
        p->fOpen = TRUE;
    }
    return p->subs.back();
}

void AddSegments(EmuPath *p, BOOL fBezier, const POINTFIX *pts, ULONG c)
{
    EmuSubpath &s = Current(p);
    if (s.runs.empty() || s.runs.back().fBezier != fBezier)
        s.runs.push_back(EmuRun{fBezier, {}});
    s.runs.back().pts.insert(s.runs.back().pts.end(), pts, pts + c);
    p->ptCur = pts[c - 1];
    Changed(p);
}

// Cuts one run into records of at most cMax points, keeping Béziers whole.
void Emit(EmuPath *p, FLONG flFirst, FLONG flLast, BOOL fBezier, const std::vector<POINTFIX> &pts,
          size_t cLead)
{
    size_t n = pts.size(), i = 0;
    BOOL first = TRUE;
    while (i < n || first) {
        size_t take = n - i;
        if (p->cMax) {
            size_t lead = first ? cLead : 0;
            size_t room = p->cMax > lead ? p->cMax - lead : 0;
            size_t unit = fBezier ? 3 : 1;
            size_t body = room / unit * unit;
            if (body == 0)
                body = unit;
            take = lead + body < n - i ? lead + body : n - i;
        }
        EmuRecord r;
        r.flags = (fBezier ? PD_BEZIERS : 0) | (first ? flFirst : 0);
        r.pts.assign(pts.begin() + (long)i, pts.begin() + (long)(i + take));
        i += take;
        if (i >= n)
            r.flags |= flLast;
        p->recs.push_back(r);
        first = FALSE;
    }
}

void BuildRecords(EmuPath *p)
{
    p->recs.clear();
    for (const EmuSubpath &s : p->subs) {
        FLONG flEnd = PD_ENDSUBPATH | (s.fClosed ? PD_CLOSEFIGURE : 0);
        if (s.runs.empty()) {
            Emit(p, PD_BEGINSUBPATH, flEnd, FALSE, std::vector<POINTFIX>{s.ptStart}, 1);
            continue;
        }
        for (size_t k = 0; k < s.runs.size(); k++) {
            std::vector<POINTFIX> pts;
            if (k == 0)
                pts.push_back(s.ptStart);
            pts.insert(pts.end(), s.runs[k].pts.begin(), s.runs[k].pts.end());
            Emit(p, k == 0 ? PD_BEGINSUBPATH : 0, k + 1 == s.runs.size() ? flEnd : 0,
                 s.runs[k].fBezier, pts, k == 0 ? 1 : 0);
        }
    }
    p->iNext = 0;
    p->fEnumValid = TRUE;
}

// Points along a cubic Bézier, enough that no step is longer than about a pixel. The start is
// a copy: it is often the last point of out, which the appending moves.
void Flatten(const POINTFIX a, const POINTFIX &b, const POINTFIX &c, const POINTFIX &d,
             std::vector<POINTFIX> *out)
{
    double len = fabs((double)b.x - a.x) + fabs((double)b.y - a.y) + fabs((double)c.x - b.x) +
                 fabs((double)c.y - b.y) + fabs((double)d.x - c.x) + fabs((double)d.y - c.y);
    int steps = (int)(len / 16.0) + 1;
    steps = steps > 256 ? 256 : steps;
    for (int i = 1; i <= steps; i++) {
        double t = (double)i / steps, u = 1 - t;
        double x = u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x;
        double y = u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * d.y;
        out->push_back(POINTFIX{EmuRound(x), EmuRound(y)});
    }
}

}  // namespace

EmuPath *EmuPathOf(PATHOBJ *ppo)
{
    return EmuIsObject(ppo, ENG_PATH) ? (EmuPath *)ppo : nullptr;
}

EmuPath *EmuNewPath(void)
{
    EmuPath *p = new EmuPath{};
    Changed(p);
    EmuRegister(&p->po, ENG_PATH);
    return p;
}

void EmuFreePath(EmuPath *p)
{
    EmuUnregister(&p->po);
    delete p;
}

void EmuPathAddSubpath(EmuPath *p, const EmuSubpath &sub)
{
    p->subs.push_back(sub);
    p->fOpen = FALSE;
    p->ptCur = sub.ptStart;
    Changed(p);
}

void EmuFlattenPath(const EmuPath *p, std::vector<std::vector<POINTFIX>> *polys)
{
    for (const EmuSubpath &s : p->subs) {
        std::vector<POINTFIX> poly{s.ptStart};
        for (const EmuRun &r : s.runs) {
            if (!r.fBezier) {
                poly.insert(poly.end(), r.pts.begin(), r.pts.end());
                continue;
            }
            for (size_t i = 0; i + 2 < r.pts.size(); i += 3)
                Flatten(poly.back(), r.pts[i], r.pts[i + 1], r.pts[i + 2], &poly);
        }
        polys->push_back(poly);
    }
}

PLATAPI PATHOBJ *WINAPI EngCreatePath(void)
{
    EmuPath *p = EmuShouldFail("EngCreatePath") ? nullptr : EmuNewPath();
    EmuLog("EngCreatePath", 0, 0, 0, 0, (ULONG_PTR)(p ? &p->po : nullptr));
    return p ? &p->po : nullptr;
}

PLATAPI void WINAPI EngDeletePath(PATHOBJ *ppo)
{
    EmuPath *p = EmuPathOf(ppo);
    if (p)
        EmuFreePath(p);
    EmuLog("EngDeletePath", (ULONG_PTR)ppo, 0, 0, 0, (ULONG_PTR)(p != nullptr));
}

PLATAPI void WINAPI PATHOBJ_vEnumStart(PATHOBJ *ppo)
{
    EmuPath *p = EmuPathOf(ppo);
    if (p)
        BuildRecords(p);
    EmuLog("PATHOBJ_vEnumStart", (ULONG_PTR)ppo, 0, 0, 0, 0);
}

PLATAPI BOOL WINAPI PATHOBJ_bEnum(PATHOBJ *ppo, PATHDATA *ppd)
{
    EmuPath *p = EmuPathOf(ppo);
    BOOL more = FALSE;
    if (!p || !ppd) {
        SetLastError(ERROR_INVALID_PARAMETER);
        if (ppd) {
            ppd->flags = 0;
            ppd->count = 0;
            ppd->pptfx = nullptr;
        }
    } else {
        if (!p->fEnumValid)
            BuildRecords(p);
        if (p->iNext < p->recs.size()) {
            EmuRecord &r = p->recs[p->iNext++];
            ppd->flags = r.flags;
            ppd->count = (ULONG)r.pts.size();
            ppd->pptfx = r.pts.empty() ? nullptr : r.pts.data();
            more = p->iNext < p->recs.size();
        } else {
            ppd->flags = 0;
            ppd->count = 0;
            ppd->pptfx = nullptr;
        }
    }
    EmuLog("PATHOBJ_bEnum", (ULONG_PTR)ppo, ppd ? ppd->flags : 0, ppd ? ppd->count : 0, 0,
           (ULONG_PTR)more);
    return more;
}

PLATAPI void WINAPI PATHOBJ_vGetBounds(PATHOBJ *ppo, PRECTFX prectfx)
{
    EmuPath *p = EmuPathOf(ppo);
    if (prectfx) {
        RECTFX r = {0, 0, 0, 0};
        BOOL any = FALSE;
        auto add = [&](const POINTFIX &pt) {
            if (!any) {
                r = RECTFX{pt.x, pt.y, pt.x, pt.y};
                any = TRUE;
                return;
            }
            r.xLeft = pt.x < r.xLeft ? pt.x : r.xLeft;
            r.yTop = pt.y < r.yTop ? pt.y : r.yTop;
            r.xRight = pt.x > r.xRight ? pt.x : r.xRight;
            r.yBottom = pt.y > r.yBottom ? pt.y : r.yBottom;
        };
        for (size_t i = 0; p && i < p->subs.size(); i++) {
            add(p->subs[i].ptStart);
            for (const EmuRun &run : p->subs[i].runs)
                for (const POINTFIX &pt : run.pts)
                    add(pt);
        }
        *prectfx = r;
    }
    EmuLog("PATHOBJ_vGetBounds", (ULONG_PTR)ppo, 0, 0, 0, 0);
}

PLATAPI BOOL WINAPI PATHOBJ_bMoveTo(PATHOBJ *ppo, POINTFIX ptfx)
{
    EmuPath *p = EmuPathOf(ppo);
    if (p) {
        p->fOpen = FALSE;
        p->ptCur = ptfx;
        // The new subpath starts now, so a move with no segment after it still shows.
        Current(p);
        Changed(p);
    } else {
        SetLastError(ERROR_INVALID_PARAMETER);
    }
    EmuLog("PATHOBJ_bMoveTo", (ULONG_PTR)ppo, (ULONG_PTR)ptfx.x, (ULONG_PTR)ptfx.y, 0,
           (ULONG_PTR)(p != nullptr));
    return p != nullptr;
}

PLATAPI BOOL WINAPI PATHOBJ_bPolyLineTo(PATHOBJ *ppo, POINTFIX *pptfx, ULONG cptfx)
{
    EmuPath *p = EmuPathOf(ppo);
    BOOL ok = p && pptfx && cptfx > 0 && cptfx <= 0x1000000;
    if (ok)
        AddSegments(p, FALSE, pptfx, cptfx);
    else
        SetLastError(ERROR_INVALID_PARAMETER);
    EmuLog("PATHOBJ_bPolyLineTo", (ULONG_PTR)ppo, cptfx, 0, 0, (ULONG_PTR)ok);
    return ok;
}

PLATAPI BOOL WINAPI PATHOBJ_bPolyBezierTo(PATHOBJ *ppo, POINTFIX *pptfx, ULONG cptfx)
{
    EmuPath *p = EmuPathOf(ppo);
    BOOL ok = p && pptfx && cptfx > 0 && cptfx % 3 == 0 && cptfx <= 0x1000000;
    if (ok)
        AddSegments(p, TRUE, pptfx, cptfx);
    else
        SetLastError(ERROR_INVALID_PARAMETER);
    EmuLog("PATHOBJ_bPolyBezierTo", (ULONG_PTR)ppo, cptfx, 0, 0, (ULONG_PTR)ok);
    return ok;
}

PLATAPI BOOL WINAPI PATHOBJ_bCloseFigure(PATHOBJ *ppo)
{
    EmuPath *p = EmuPathOf(ppo);
    BOOL ok = p && p->fOpen;
    if (ok) {
        p->subs.back().fClosed = TRUE;
        p->fOpen = FALSE;
        p->ptCur = p->subs.back().ptStart;  // the next segment starts where the figure began
        Changed(p);
    } else {
        SetLastError(ERROR_INVALID_PARAMETER);
    }
    EmuLog("PATHOBJ_bCloseFigure", (ULONG_PTR)ppo, 0, 0, 0, (ULONG_PTR)ok);
    return ok;
}

PLATAPI BOOL PLAT_EngPathSetRecordLimit(PATHOBJ *ppo, ULONG cMax)
{
    EmuPath *p = EmuPathOf(ppo);
    if (!p) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    p->cMax = cMax;
    p->fEnumValid = FALSE;
    return TRUE;
}

PLATAPI BOOL PLAT_EngPathOffset(PATHOBJ *ppo, FIX dx, FIX dy)
{
    EmuPath *p = EmuPathOf(ppo);
    if (!p) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    for (EmuSubpath &s : p->subs) {
        s.ptStart.x += dx;
        s.ptStart.y += dy;
        for (EmuRun &r : s.runs)
            for (POINTFIX &pt : r.pts) {
                pt.x += dx;
                pt.y += dy;
            }
    }
    p->ptCur.x += dx;
    p->ptCur.y += dy;
    Changed(p);
    return TRUE;
}
