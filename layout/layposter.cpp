// Poster tiles, zoomed pages and the image shift.
#include "layout/layposter.h"

#include "layout/laydm.h"
#include "layout/laysub.h"

#include <limits.h>
#include <string.h>

#define LAY_POSTER_ROUNDS 16   // the magnification settles in two or three rounds

void InitPosterSettings(PosterSettings *pPoster)
{
    memset(pPoster, 0, sizeof *pPoster);
}

void ResetPosterPage(PosterSettings *pPoster)
{
    pPoster->lColumn = 0;
    pPoster->lRow = 1;
}

void GetNextPosterPage(LayoutState *pls)
{
    PosterSettings &p = pls->Poster;
    if (p.lColumns <= 0 || p.lRows <= 0) {
        p.lRow = p.lRows + 1;
        return;
    }
    const LONGLONG total = (LONGLONG)p.lColumns * p.lRows;
    LONGLONG i = (LONGLONG)(p.lRow - 1) * p.lColumns + p.lColumn;
    if (i < 0)
        i = 0;
    const DWORD mask = pls->Info.dwPosterMask;
    // A set bit comes round within 32 tiles, so this ends quickly.
    while (i < total && mask && !(mask & (1u << (i % 32))))
        i++;
    if (i > total)
        i = total;
    p.lColumn = (LONG)(i % p.lColumns) + 1;
    p.lRow = (LONG)(i / p.lColumns) + 1;
}

void GetPosterCoordinates(const LAYDEV *dev, POINTL *ppt)
{
    LayoutState *pls = dev->pLayout;
    PosterSettings &p = pls->Poster;
    SubPageGeometry &g = pls->Geometry;
    g.lImageWidth = p.lScaledWidth;
    g.lImageHeight = p.lScaledHeight;
    if (p.lRow > p.lRows) {
        if (ppt)
            *ppt = {-1, -1};
        return;
    }
    g.lImageX = p.lGeometryX;
    g.lFullX = p.lGeometryPrintableX;
    pls->lRegistrationX = p.lRegistrationX;
    g.lImageY = p.lGeometryY;
    g.lFullY = p.lGeometryPrintableY;
    pls->lRegistrationY = p.lRegistrationY;
    if (p.lColumn == 1)
        g.lImageX = LaySat((LONGLONG)g.lImageX + p.lFirstColumnX);
    if (p.lRow == 1)
        g.lImageY = LaySat((LONGLONG)g.lImageY + p.lFirstRowY);
    POINTL pt = {p.lFirstX, p.lFirstY};
    if (p.lColumn > 1)
        pt.x = LaySat((LONGLONG)pt.x + p.lSecondXStep + (LONGLONG)(p.lColumn - 2) * p.lPitchX);
    if (p.lRow > 1)
        pt.y = LaySat((LONGLONG)pt.y + p.lSecondYStep + (LONGLONG)(p.lRow - 2) * p.lPitchY);
    AddImageShift(dev, &pt);
    if (ppt)
        *ppt = pt;
}

// Keeps the geometry and registration each tile starts from.
static void SaveGeometry(LayoutState *pls)
{
    PosterSettings &p = pls->Poster;
    const SubPageGeometry &g = pls->Geometry;
    p.lGeometryX = g.lImageX;
    p.lGeometryPrintableX = g.lFullX;
    p.lRegistrationX = pls->lRegistrationX;
    p.lGeometryY = g.lImageY;
    p.lGeometryPrintableY = g.lFullY;
    p.lRegistrationY = pls->lRegistrationY;
    p.lScaledWidth = g.lImageWidth;
    p.lScaledHeight = g.lImageHeight;
}

// The first tile's geometry, then no tile current.
static void FirstTile(const LAYDEV *dev)
{
    PosterSettings &p = dev->pLayout->Poster;
    ResetPosterPage(&p);
    GetNextPosterPage(dev->pLayout);
    GetPosterCoordinates(dev, NULL);
    p.lColumn = p.lRow = 0;
}

static LONGLONG CeilDiv(LONGLONG a, LONGLONG b)
{
    return a <= 0 ? 0 : (a + b - 1) / b;
}

static LONGLONG Clamp(LONGLONG v, LONGLONG lo, LONGLONG hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

// One axis of the poster: the tiles needed for an image of the magnification, and the
// magnification reduced when the overlaps would need one tile more.
static LONGLONG FitAxis(LONGLONG cell, LONGLONG overlap, LONGLONG scale, LONGLONG base, LONGLONG m, LONGLONG b)
{
    const LONGLONG w = base * cell * m / scale / b;
    const LONGLONG n = CeilDiv(w, cell) > 0 ? CeilDiv(w, cell) : 1;
    // The sheets hold n cells less the overlaps between them, in device pixels.
    if (CeilDiv(w + overlap * (n - 1), cell) <= n)
        return m;
    const LONGLONG fit = n * cell - overlap * (n - 1);
    const LONGLONG m2 = fit * scale * b / (base * cell);
    return m2 >= 1 ? m2 : 1;
}

// The tiles of one axis for a magnification: their count, the centring of the image on the
// sheets, the step to the second tile and the pitch of the others (page units).
struct PosterAxis {
    LONGLONG n, centring, step, pitch;
};

// TRUE when the last tile reaches the end of the page, which the truncated steps can miss by
// a pixel or two when the overlaps leave no room to spare.
static BOOL GridAxis(LONGLONG cell, LONGLONG overlap, LONGLONG scale, LONGLONG base, LONGLONG m, LONGLONG b,
                     PosterAxis *pa)
{
    const LONGLONG w = base * cell * m / scale / b;
    LONGLONG n = CeilDiv(w, cell) > 0 ? CeilDiv(w, cell) : 1;
    if (CeilDiv(w + overlap * (n - 1), cell) > n)
        n++;
    const LONGLONG l = b * overlap / m;
    pa->n = n;
    pa->centring = (n * cell - (w + overlap * (n - 1))) / 2;
    pa->pitch = b * cell / m - l;
    pa->step = (cell - pa->centring) * b / m - l;
    if (n < 2)
        return TRUE;
    // The last tile shows cell x b / m page units from its point; the page is
    // base x cell / scale page units long.
    const LONGLONG last = pa->step + (n - 2) * pa->pitch;
    return (last * m + cell * b) * scale >= base * cell * m;
}

LONG CalcPosterSettings(const LAYDEV *dev, LONG m, LONG b)
{
    LayoutState *pls = dev->pLayout;
    PosterSettings &p = pls->Poster;
    SubPageGeometry &g = pls->Geometry;
    if (p.lColumns && p.lRows && p.lColumn) {
        g.lImageX = LaySat((LONGLONG)g.lImageX + p.lFirstColumnX);
        g.lImageY = LaySat((LONGLONG)g.lImageY + p.lFirstRowY);
        return m;
    }
    InitPosterSettings(&p);
    const LONGLONG cw = (LONGLONG)pls->lContentWidth - 2 * ((LONGLONG)g.lImageX - pls->lRegistrationX);
    const LONGLONG ch = (LONGLONG)pls->lContentHeight - 2 * ((LONGLONG)g.lImageY - pls->lRegistrationY);
    const LONGLONG base = pls->lScaleBase, sx = g.lScaleX, sy = g.lScaleY;
    if (cw <= 0 || ch <= 0 || sx <= 0 || sy <= 0 || base <= 0 || m <= 0 || b <= 0)
        return m;
    // An overlap as wide as a tile would leave nothing new on the next one.
    const LONGLONG ox = Clamp(pls->Info.lPosterOverlapX, 0, cw - 1), oy = Clamp(pls->Info.lPosterOverlapY, 0, ch - 1);
    LONGLONG mm = m;
    for (int round = 0; round < LAY_POSTER_ROUNDS; round++) {
        const LONGLONG before = mm;
        mm = FitAxis(cw, ox, sx, base, mm, b);
        mm = FitAxis(ch, oy, sy, base, mm, b);
        if (mm == before)
            break;
    }
    PosterAxis ax, ay;
    for (int round = 0;; round++) {
        const BOOL covered = GridAxis(cw, ox, sx, base, mm, b, &ax) & GridAxis(ch, oy, sy, base, mm, b, &ay);
        if (covered || mm <= 1 || round == LAY_POSTER_ROUNDS)
            break;
        mm--;
    }
    if (ax.n * ay.n > LONG_MAX)
        return m;
    p.lColumns = (LONG)ax.n;
    p.lRows = (LONG)ay.n;
    p.lPitchX = LaySat(ax.pitch);
    p.lPitchY = LaySat(ay.pitch);
    p.lFirstColumnX = LaySat(ax.centring);
    p.lFirstRowY = LaySat(ay.centring);
    p.lSecondXStep = LaySat(ax.step);
    p.lSecondYStep = LaySat(ay.step);
    SaveGeometry(pls);
    g.lImageX = LaySat(g.lImageX + ax.centring);
    g.lImageY = LaySat(g.lImageY + ay.centring);
    g.lCentreX = LaySat(g.lCentreX + ax.centring);
    g.lCentreY = LaySat(g.lCentreY + ay.centring);
    FirstTile(dev);
    return LaySat(mm);
}

LONG SubpagePlacementEx(const LAYDEV *dev, LONG z, LONG b, LONG placement, BOOL fRotate)
{
    LayoutState *pls = dev->pLayout;
    PosterSettings &p = pls->Poster;
    SubPageGeometry &g = pls->Geometry;
    InitPosterSettings(&p);
    SaveGeometry(pls);
    const LONGLONG cw = (LONGLONG)pls->lContentWidth - 2 * ((LONGLONG)g.lImageX - pls->lRegistrationX);
    const LONGLONG ch = (LONGLONG)pls->lContentHeight - 2 * ((LONGLONG)g.lImageY - pls->lRegistrationY);
    const LONGLONG base = pls->lScaleBase, sx = g.lScaleX, sy = g.lScaleY;
    if (cw <= 0 || ch <= 0 || sx <= 0 || sy <= 0 || base <= 0 || z <= 0 || b <= 0)
        return z;
    const LONGLONG zw = cw * base / sx * z / b, zh = ch * base / sy * z / b;
    const LONGLONG tw = cw * b / z, th = ch * b / z;
    // The image is placed in the cell along the sheet's axes; the part of the page that
    // shows is chosen along the page's, which a quarter turn exchanges.
    const BOOL odd = GetQuadrant(g.lRotation) & 1;
    const LONGLONG pcw = odd ? ch : cw, pzw = odd ? zh : zw, ptw = odd ? th : tw;
    const LONGLONG pch = odd ? cw : ch, pzh = odd ? zw : zh, pth = odd ? tw : th;
    const LONG sheetPlace = fRotate ? RotatePlacement(placement, g.lRotation) : placement;
    const LONG kc = LayPlacementColumn(sheetPlace), kr = LayPlacementRow(sheetPlace);
    const LONG pc = LayPlacementColumn(placement), pr = LayPlacementRow(placement);

    LONGLONG cx = 0, cy = 0, fx = 0, fy = 0;
    p.lPitchX = LaySat(ptw);
    p.lPitchY = LaySat(pth);
    if (zw < cw) {
        cx = kc == 1 ? (cw - zw) / 2 : kc == 2 ? cw - zw : 0;
        p.lScaledWidth = LaySat(zw);
    }
    if (zh < ch) {
        cy = kr == 1 ? (ch - zh) / 2 : kr == 2 ? ch - zh : 0;
        p.lScaledHeight = LaySat(zh);
    }
    if (pzw > pcw)
        fx = pc == 1 ? b * (pzw - pcw) / (2 * z) : pc == 2 ? b * (pzw - pcw) / z : 0;
    if (pzh > pch)
        fy = pr == 1 ? b * (pzh - pch) / (2 * z) : pr == 2 ? b * (pzh - pch) / z : 0;
    p.lSecondXStep = LaySat(b * (pcw - cx) / z);
    p.lSecondYStep = LaySat(b * (pch - cy) / z);
    p.lColumns = p.lRows = 1;
    p.lFirstColumnX = LaySat(cx);
    p.lFirstRowY = LaySat(cy);
    p.lFirstX = LaySat(fx);
    p.lFirstY = LaySat(fy);
    g.lImageX = LaySat(g.lImageX + cx);
    g.lImageY = LaySat(g.lImageY + cy);
    g.lCentreX = LaySat(g.lCentreX + cx - z * fx / b);
    g.lCentreY = LaySat(g.lCentreY + cy - z * fy / b);
    FirstTile(dev);
    return z;
}

void AddImageShift(const LAYDEV *dev, POINTL *ppt)
{
    const PrivateDevmode *pdm = dev->pdm;
    LayoutState *pls = dev->pLayout;
    SubPageGeometry &g = pls->Geometry;
    const LayoutInfo &info = pls->Info;
    tagPAPERSELINFO &psi = pls->Psi;
    const LONG n = pls->lPagesPerSheet;
    const LONG side = n > 0 ? GetSubPage(pls, &pdm->dmPublic, dev->lSequence, n) / n : 0;
    PSIPoint shift = info.aImageShift[side ? LAYSHIFT_BACK : LAYSHIFT_FRONT];
    const PSIPoint cover = info.aImageShift[side ? LAYSHIFT_BACKCOVER : LAYSHIFT_FRONTCOVER];
    if (LayFlag(pdm, DMF_IMAGE_SHIFT_ALIGN) && side == 1) {
        // The back side mirrors the front's shift across its binding edge.
        shift = info.aImageShift[LAYSHIFT_FRONT];
        const LONG page = psi.Orient.lPage, d = psi.lDuplexMode;
        if ((page == PSI_ORIENT_PORTRAIT && d == 2) || (page != PSI_ORIENT_PORTRAIT && d != 2))
            shift.x = LaySat(-(LONGLONG)shift.x);
        else if (d == 3)
            shift.y = LaySat(-(LONGLONG)shift.y);
    }
    const LONG dx = LaySat((LONGLONG)cover.x + shift.x), dy = LaySat((LONGLONG)cover.y + shift.y);
    if (pls->dwLayout & LAYOUT_MODE_MASK) {
        g.lImageX = LaySat((LONGLONG)g.lImageX + dx);
        g.lImageY = LaySat((LONGLONG)g.lImageY + dy);
        psi.ImageShift = {dx, dy};
    } else {
        // With y pointing up: the sheet's printable corner a and the shifted image's b, both
        // at the corner the rotation brings to the top-left.
        const LONG r = g.lRotation;
        POINTL a = {0, 0};
        const LONG t = RotateAroundRect(&a, LayPixX(pdm, pls->SheetFormat.lPrintableWidth),
                                        LayPixY(pdm, pls->SheetFormat.lPrintableLength), 1, r);
        POINTL b = {LaySat((LONGLONG)dx + g.lImageX), LaySat(-((LONGLONG)dy + g.lImageY))};
        RotateAroundRect(&b, g.lImageWidth, g.lImageHeight, 1, r);
        b = {LaySat((LONGLONG)b.x - a.x), LaySat((LONGLONG)b.y - a.y)};
        const POINTL c = LayCorner(t);
        // What lies past the printable edge is cut from the image.
        if ((LONGLONG)b.x * c.x > 0)
            g.lImageWidth = LaySat((LONGLONG)g.lImageWidth - (LONGLONG)b.x * c.x);
        if ((LONGLONG)b.y * c.y > 0)
            g.lImageHeight = LaySat((LONGLONG)g.lImageHeight - (LONGLONG)b.y * c.y);
        if (g.lImageWidth < 0)
            g.lImageWidth = 0;
        if (g.lImageHeight < 0)
            g.lImageHeight = 0;
        RotatePoint(&b, LaySat(-(LONGLONG)r));
        const LONGLONG base = pls->lScaleBase;
        if (b.x < 0) {
            if (ppt && g.lScaleX > 0)
                ppt->x = LaySat(ppt->x - (LONGLONG)b.x * base / g.lScaleX);
            b.x = 0;
        }
        if (b.y > 0) {
            if (ppt && g.lScaleY > 0)
                ppt->y = LaySat(ppt->y + (LONGLONG)b.y * base / g.lScaleY);
            b.y = 0;
        }
        RotatePoint(&b, r);
        b = {LaySat((LONGLONG)b.x + a.x), LaySat((LONGLONG)b.y + a.y)};
        RotateAroundRect(&b, g.lImageWidth, g.lImageHeight, t, LaySat(-(LONGLONG)r));
        g.lImageX = b.x;
        g.lImageY = LaySat(-(LONGLONG)b.y);
    }
    g.lFullX = LaySat((LONGLONG)g.lFullX + dx);
    g.lFullY = LaySat((LONGLONG)g.lFullY + dy);
    pls->lRegistrationX = LaySat((LONGLONG)pls->lRegistrationX + dx);
    pls->lRegistrationY = LaySat((LONGLONG)pls->lRegistrationY + dy);
    g.lCentreX = LaySat((LONGLONG)g.lCentreX + dx);
    g.lCentreY = LaySat((LONGLONG)g.lCentreY + dy);
}
