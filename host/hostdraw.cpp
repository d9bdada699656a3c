// The host's drawing of page items through a module's drawing hooks, as the graphics engine
// hands them over: paths to DrvStrokePath / DrvFillPath / DrvStrokeAndFillPath, rectangles to
// DrvBitBlt with a pattern ROP, bitmaps to the blit the item names, text to DrvTextOut. Only
// drawing the surface hooked is handed over; the rest is recorded as skipped.
#include "host/hostdraw.h"
#include "platform/engine/plat_enghost.h"
#include "platform/kernel/plat_kernel.h"

#include <math.h>
#include <string.h>

namespace {

FLONG HookFlag(ULONG iFunc)
{
    switch (iFunc) {
    case INDEX_DrvBitBlt:
        return HOOK_BITBLT;
    case INDEX_DrvStretchBlt:
        return HOOK_STRETCHBLT;
    case INDEX_DrvTextOut:
        return HOOK_TEXTOUT;
    case INDEX_DrvStrokePath:
        return HOOK_STROKEPATH;
    case INDEX_DrvFillPath:
        return HOOK_FILLPATH;
    case INDEX_DrvStrokeAndFillPath:
        return HOOK_STROKEANDFILLPATH;
    case INDEX_DrvCopyBits:
        return HOOK_COPYBITS;
    case INDEX_DrvStretchBltROP:
        return HOOK_STRETCHBLTROP;
    default:
        return 0;
    }
}

// The hook when the surface hooked that drawing and the module has it, else NULL.
PFN DrawHook(HOST_DRAW *d, ULONG iFunc)
{
    if (!(d->flHooks & HookFlag(iFunc)))
        return nullptr;
    return iFunc < INDEX_LAST ? d->pHooks[iFunc] : nullptr;
}

void Skip(HOST_DRAW *d, ULONG iFunc)
{
    d->pCalls->push_back(HOST_HOOKCALL{iFunc, 0, TRUE});
}

BOOL Record(HOST_DRAW *d, ULONG iFunc, BOOL ok)
{
    d->pCalls->push_back(HOST_HOOKCALL{iFunc, (ULONG_PTR)ok, FALSE});
    if (!ok && d->pFailure->empty())
        *d->pFailure = HOST_HookName(iFunc) + " failed (error " + std::to_string(GetLastError()) + ")";
    return ok;
}

BOOL Fail(HOST_DRAW *d, const std::string &what)
{
    if (d->pFailure->empty())
        *d->pFailure = what;
    return FALSE;
}

BOOL UsesPattern(ROP4 rop4)
{
    BYTE fg = (BYTE)rop4, bg = (BYTE)(rop4 >> 8);
    return (((fg >> 4) ^ fg) & 0x0F) || (((bg >> 4) ^ bg) & 0x0F);
}

RECTL Ordered(const RECTL &r)
{
    return RECTL{r.left < r.right ? r.left : r.right, r.top < r.bottom ? r.top : r.bottom,
                 r.left < r.right ? r.right : r.left, r.top < r.bottom ? r.bottom : r.top};
}

RECTL Moved(const RECTL &r, const POINTL &by)
{
    return RECTL{r.left - by.x, r.top - by.y, r.right - by.x, r.bottom - by.y};
}

BOOL Meets(const RECTL &a, const RECTL &b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

BOOL Within(const RECTL &inner, const RECTL &outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

RECTL SurfaceRect(const HOST_DRAW *d)
{
    return RECTL{0, 0, d->pso->sizlBitmap.cx, d->pso->sizlBitmap.cy};
}

// A path of the segments, moved by minus the band origin; NULL when it cannot be made.
PATHOBJ *MakePath(const HOST_DRAW *d, const std::vector<HOST_SEG> &segs)
{
    PATHOBJ *ppo = EngCreatePath();
    FIX dx = -d->ptlBand.x * 16, dy = -d->ptlBand.y * 16;
    for (size_t i = 0; ppo && i < segs.size(); i++) {
        const HOST_SEG &s = segs[i];
        POINTFIX p[3];
        for (int k = 0; k < 3; k++)
            p[k] = POINTFIX{s.pt[k].x + dx, s.pt[k].y + dy};
        BOOL ok = TRUE;
        switch (s.kind) {
        case HOST_SEG_MOVE:
            ok = PATHOBJ_bMoveTo(ppo, p[0]);
            break;
        case HOST_SEG_LINE:
            ok = PATHOBJ_bPolyLineTo(ppo, p, 1);
            break;
        case HOST_SEG_BEZIER:
            ok = PATHOBJ_bPolyBezierTo(ppo, p, 3);
            break;
        case HOST_SEG_CLOSE:
            PATHOBJ_bCloseFigure(ppo); // closing with nothing open is no harm
            break;
        }
        if (!ok) {
            EngDeletePath(ppo);
            ppo = nullptr;
        }
    }
    return ppo;
}

RECTL PathBounds(PATHOBJ *ppo)
{
    RECTFX b;
    PATHOBJ_vGetBounds(ppo, &b);
    return RECTL{b.xLeft >> 4, b.yTop >> 4, (b.xRight >> 4) + 1, (b.yBottom >> 4) + 1};
}

// The clip an item is drawn through in this band: its page region cut to the surface, or
// the trivial clip when the item lies within the surface, or the surface's rectangle.
CLIPOBJ *ClipFor(HOST_DRAW *d, const HOST_PAGE &page, const HOST_ITEM &item, const RECTL &bounds)
{
    RECTL surf = SurfaceRect(d);
    if (item.iClip < 0 || (size_t)item.iClip >= page.clips.size()) {
        if (Within(bounds, surf)) {
            if (!d->pcoTrivial && (d->pcoTrivial = EngCreateClip()) != nullptr)
                PLAT_EngClipSetTrivial(d->pcoTrivial, &surf);
            return d->pcoTrivial;
        }
        if (!d->pcoSurface && (d->pcoSurface = EngCreateClip()) != nullptr)
            PLAT_EngClipSetRects(d->pcoSurface, 1, &surf);
        return d->pcoSurface;
    }
    auto it = d->clips.find(item.iClip);
    if (it != d->clips.end())
        return it->second;
    const HOST_CLIP &c = page.clips[(size_t)item.iClip];
    CLIPOBJ *pco = EngCreateClip();
    if (!pco)
        return nullptr;
    if (c.kind == HOST_CLIP_PATH) {
        PATHOBJ *ppo = MakePath(d, c.path);
        if (!ppo) {
            EngDeleteClip(pco);
            return nullptr;
        }
        PLAT_EngClipSetPath(pco, ppo, c.flFill);
        EngDeletePath(ppo);
    } else {
        std::vector<RECTL> rects;
        for (const RECTL &r : c.rects)
            rects.push_back(Moved(Ordered(r), d->ptlBand));
        PLAT_EngClipSetRects(pco, (ULONG)rects.size(), rects.data());
    }
    // Only what lies on the surface can be drawn; a region already inside it keeps its path.
    if (!Within(pco->rclBounds, surf))
        PLAT_EngClipIntersect(pco, &surf);
    d->clips[item.iClip] = pco;
    return pco;
}

BOOL ClipIsEmpty(const CLIPOBJ *pco)
{
    return pco->iDComplexity != DC_TRIVIAL &&
           (pco->rclBounds.left >= pco->rclBounds.right || pco->rclBounds.top >= pco->rclBounds.bottom);
}

// The engine bitmap of one of the document's bitmaps, made once.
const HOST_BITMAPOBJ *BitmapFor(HOST_DRAW *d, LONG iBitmap)
{
    auto it = d->bitmaps.find(iBitmap);
    if (it != d->bitmaps.end())
        return &it->second;
    if (iBitmap < 0 || (size_t)iBitmap >= d->pDoc->bitmaps.size())
        return nullptr;
    const HOST_BITMAP &bm = d->pDoc->bitmaps[(size_t)iBitmap];
    HBITMAP hbm = nullptr;
    if (bm.iFormat == BMF_4RLE || bm.iFormat == BMF_8RLE) {
        hbm = PLAT_EngCreateRleBitmap(SIZEL{bm.cx, bm.cy}, bm.iFormat, bm.bits.data(), (ULONG)bm.bits.size());
    } else if (bm.lStride > 0 && bm.bits.size() == (size_t)bm.lStride * (size_t)bm.cy) {
        hbm = EngCreateBitmap(SIZEL{bm.cx, bm.cy}, bm.lStride, bm.iFormat, bm.fTopDown ? BMF_TOPDOWN : 0,
                              nullptr);
    }
    SURFOBJ *pso = hbm ? EngLockSurface((HSURF)hbm) : nullptr;
    if (!pso) {
        if (hbm)
            EngDeleteSurface((HSURF)hbm);
        return nullptr;
    }
    if (bm.iFormat != BMF_4RLE && bm.iFormat != BMF_8RLE)
        memcpy(pso->pvBits, bm.bits.data(), bm.bits.size()); // rows in the bitmap's own order
    HOST_BITMAPOBJ o = {pso, nullptr, nullptr};
    o.hpal = EngCreatePalette(bm.iPalMode, (ULONG)bm.colors.size(),
                              bm.colors.empty() ? nullptr : const_cast<ULONG *>(bm.colors.data()), bm.flRed,
                              bm.flGreen, bm.flBlue);
    o.pxlo = o.hpal ? PLAT_EngCreateXlate(o.hpal, d->hpalDevice) : nullptr;
    if (!o.pxlo) {
        if (o.hpal)
            EngDeletePalette(o.hpal);
        HSURF h = pso->hsurf;
        EngUnlockSurface(pso);
        EngDeleteSurface(h);
        return nullptr;
    }
    return &(d->bitmaps[iBitmap] = o);
}

// The brush object of a brush, made once; NULL for a null brush or on failure.
BRUSHOBJ *BrushFor(HOST_DRAW *d, const HOST_BRUSH &b)
{
    if (b.kind == HOST_BRUSH_NULL)
        return nullptr;
    auto key = std::make_tuple((ULONG)b.kind, b.color, b.backColor, b.iHatch, b.iPattern);
    auto it = d->brushes.find(key);
    if (it != d->brushes.end())
        return it->second;
    PLAT_BRUSHDESC bd = {};
    bd.psoTarget = d->pso;
    bd.iSolidColor = 0xFFFFFFFF;
    if (b.kind == HOST_BRUSH_SOLID) {
        bd.iSolidColor = b.color;
    } else if (b.kind == HOST_BRUSH_HATCH) {
        bd.iHatch = b.iHatch < HS_DDI_MAX ? b.iHatch : HS_HORIZONTAL;
        bd.ulHatchColor = b.color;
        bd.ulBackColor = b.backColor;
    } else {
        const HOST_BITMAPOBJ *o = BitmapFor(d, b.iPattern);
        if (!o)
            return nullptr;
        bd.iHatch = HS_DDI_MAX;
        bd.psoPattern = o->pso;
        bd.pxlo = o->pxlo;
    }
    BRUSHOBJ *pbo = PLAT_EngCreateBrush(&bd);
    if (pbo)
        d->brushes[key] = pbo;
    return pbo;
}

FONTOBJ *FontFor(HOST_DRAW *d, const HOST_FONT &f)
{
    auto key = std::make_tuple(f.file, f.iFaceIndex, f.fDevice, f.iDeviceFace, f.lHeight, f.lWidth,
                               f.lEscapement, f.flSim);
    auto it = d->fonts.find(key);
    if (it != d->fonts.end())
        return it->second;
    PLAT_FONTDESC fd = {};
    fd.flFontType =
        (f.fDevice ? FO_TYPE_DEVICE : FO_TYPE_TRUETYPE) | (f.flSim & (FO_SIM_BOLD | FO_SIM_ITALIC));
    fd.pwszFile = f.file.c_str();
    fd.iFaceIndex = f.iFaceIndex;
    fd.iFace = f.iDeviceFace;
    fd.hdev = d->hdev;
    fd.lHeight = f.lHeight;
    fd.lWidth = f.lWidth;
    fd.lEscapement = f.lEscapement;
    FONTOBJ *pfo = PLAT_EngCreateFont(&fd);
    if (pfo)
        d->fonts[key] = pfo;
    return pfo;
}

BOOL DrawPath(HOST_DRAW *d, const HOST_PAGE &page, const HOST_ITEM &item)
{
    PATHOBJ *ppo = MakePath(d, item.path);
    if (!ppo)
        return Fail(d, "cannot make the path");
    BOOL stroke = (item.flPaint & HOST_STROKE) != 0;
    BOOL fill = (item.flPaint & HOST_FILL) && item.brush.kind != HOST_BRUSH_NULL;
    RECTL bounds = PathBounds(ppo);
    // A stroke reaches past the path by up to its width (a geometric one's through its transform).
    const XFORML &m = item.pen.xform;
    double scale = fabs(m.eM11) + fabs(m.eM12) + fabs(m.eM21) + fabs(m.eM22);
    LONG grow = stroke ? (item.pen.fGeometric ? (LONG)(item.pen.eWidth * scale) : item.pen.lWidth) + 1 : 0;
    bounds = RECTL{bounds.left - grow, bounds.top - grow, bounds.right + grow, bounds.bottom + grow};
    BOOL ok = TRUE;
    CLIPOBJ *pco = nullptr;
    if (Meets(bounds, SurfaceRect(d)) && (stroke || fill) &&
        (pco = ClipFor(d, page, item, bounds)) != nullptr && !ClipIsEmpty(pco)) {
        BRUSHOBJ *pboFill = fill ? BrushFor(d, item.brush) : nullptr;
        BRUSHOBJ *pboPen = stroke ? BrushFor(d, HOST_SolidBrush(item.pen.color)) : nullptr;
        XFORMOBJ *pxo = PLAT_EngCreateXform(&item.pen.xform);
        std::vector<FLOAT_LONG> style = item.pen.style;
        LINEATTRS la = {};
        la.fl = (item.pen.fGeometric ? LA_GEOMETRIC : 0) | (item.pen.fStartGap ? LA_STARTGAP : 0) |
                (style.empty() ? 0 : LA_STYLED);
        la.iJoin = item.pen.iJoin;
        la.iEndCap = item.pen.iEndCap;
        if (item.pen.fGeometric)
            la.elWidth.e = item.pen.eWidth;
        else
            la.elWidth.l = item.pen.lWidth;
        la.eMiterLimit = item.pen.eMiterLimit;
        la.cstyle = (ULONG)style.size();
        la.pstyle = style.empty() ? nullptr : style.data();
        POINTL org = {item.ptlBrushOrg.x - d->ptlBand.x, item.ptlBrushOrg.y - d->ptlBand.y};
        if ((fill && !pboFill) || (stroke && !pboPen) || !pxo) {
            ok = Fail(d, "cannot make the path's brushes");
        } else if (stroke && fill && DrawHook(d, INDEX_DrvStrokeAndFillPath)) {
            auto pfn = PLAT_HookCast<PFN_DrvStrokeAndFillPath>(DrawHook(d, INDEX_DrvStrokeAndFillPath));
            ok = Record(d, INDEX_DrvStrokeAndFillPath,
                        pfn(d->pso, ppo, pco, pxo, pboPen, &la, pboFill, &org, item.mix, item.flFill));
        } else {
            // Without the combined hook the fill goes first, then the outline over it.
            if (fill) {
                if (PFN pfn = DrawHook(d, INDEX_DrvFillPath))
                    ok = Record(d, INDEX_DrvFillPath,
                                PLAT_HookCast<PFN_DrvFillPath>(pfn)(d->pso, ppo, pco, pboFill, &org, item.mix,
                                                                    item.flFill)) &&
                         ok;
                else
                    Skip(d, INDEX_DrvFillPath);
            }
            if (stroke) {
                if (PFN pfn = DrawHook(d, INDEX_DrvStrokePath))
                    ok = Record(d, INDEX_DrvStrokePath,
                                PLAT_HookCast<PFN_DrvStrokePath>(pfn)(d->pso, ppo, pco, pxo, pboPen, &org,
                                                                      &la, item.mix)) &&
                         ok;
                else
                    Skip(d, INDEX_DrvStrokePath);
            }
        }
        if (pxo)
            PLAT_EngDeleteXform(pxo);
    }
    EngDeletePath(ppo);
    return ok;
}

BOOL DrawRect(HOST_DRAW *d, const HOST_PAGE &page, const HOST_ITEM &item)
{
    RECTL r = Moved(Ordered(item.rcl), d->ptlBand);
    if (!Meets(r, SurfaceRect(d)))
        return TRUE;
    CLIPOBJ *pco = ClipFor(d, page, item, r);
    if (!pco)
        return Fail(d, "cannot make the clip");
    if (ClipIsEmpty(pco))
        return TRUE;
    PFN pfn = DrawHook(d, INDEX_DrvBitBlt);
    if (!pfn) {
        Skip(d, INDEX_DrvBitBlt);
        return TRUE;
    }
    BRUSHOBJ *pbo = UsesPattern(item.rop4) ? BrushFor(d, item.brush) : nullptr;
    if (UsesPattern(item.rop4) && !pbo)
        return Fail(d, "cannot make the rectangle's brush");
    POINTL org = {item.ptlBrushOrg.x - d->ptlBand.x, item.ptlBrushOrg.y - d->ptlBand.y};
    return Record(d, INDEX_DrvBitBlt,
                  PLAT_HookCast<PFN_DrvBitBlt>(pfn)(d->pso, nullptr, nullptr, pco, nullptr, &r, nullptr,
                                                    nullptr, pbo, &org, item.rop4));
}

BOOL DrawBitmap(HOST_DRAW *d, const HOST_PAGE &page, const HOST_ITEM &item)
{
    RECTL dest = Moved(item.rcl, d->ptlBand); // keeps its direction: a reversed one flips
    RECTL bounds = Ordered(dest);
    if (!Meets(bounds, SurfaceRect(d)))
        return TRUE;
    PFN pfn = DrawHook(d, item.iHook);
    if (!pfn) {
        Skip(d, item.iHook);
        return TRUE;
    }
    const HOST_BITMAPOBJ *src = BitmapFor(d, item.iBitmap);
    const HOST_BITMAPOBJ *mask = item.iMask >= 0 ? BitmapFor(d, item.iMask) : nullptr;
    CLIPOBJ *pco = ClipFor(d, page, item, bounds);
    if (!src || (item.iMask >= 0 && !mask) || !pco)
        return Fail(d, "cannot make the bitmap's objects");
    if (ClipIsEmpty(pco))
        return TRUE;
    BRUSHOBJ *pbo = UsesPattern(item.rop4) ? BrushFor(d, item.brush) : nullptr;
    POINTL ptlSrc = {item.rclSrc.left, item.rclSrc.top};
    POINTL ptlMask = {0, 0}, ptlHT = {0, 0};
    POINTL org = {item.ptlBrushOrg.x - d->ptlBand.x, item.ptlBrushOrg.y - d->ptlBand.y};
    RECTL rclSrc = item.rclSrc;
    COLORADJUSTMENT ca = {sizeof(COLORADJUSTMENT), 0, 0, 10000, 10000, 10000, 0, 10000, 0, 0, 0, 0};
    SURFOBJ *psoMask = mask ? mask->pso : nullptr;
    BOOL ok = FALSE;
    switch (item.iHook) {
    case INDEX_DrvBitBlt:
        ok = PLAT_HookCast<PFN_DrvBitBlt>(pfn)(d->pso, src->pso, psoMask, pco, src->pxlo, &bounds, &ptlSrc,
                                               psoMask ? &ptlMask : nullptr, pbo, &org, item.rop4);
        break;
    case INDEX_DrvCopyBits:
        ok = PLAT_HookCast<PFN_DrvCopyBits>(pfn)(d->pso, src->pso, pco, src->pxlo, &bounds, &ptlSrc);
        break;
    case INDEX_DrvStretchBlt:
        ok = PLAT_HookCast<PFN_DrvStretchBlt>(pfn)(d->pso, src->pso, psoMask, pco, src->pxlo, &ca, &ptlHT,
                                                   &dest, &rclSrc, psoMask ? &ptlMask : nullptr,
                                                   item.iStretchMode);
        break;
    case INDEX_DrvStretchBltROP:
        ok = PLAT_HookCast<PFN_DrvStretchBltROP>(pfn)(d->pso, src->pso, psoMask, pco, src->pxlo, &ca, &ptlHT,
                                                      &dest, &rclSrc, psoMask ? &ptlMask : nullptr,
                                                      item.iStretchMode, pbo, item.rop4);
        break;
    default:
        return Fail(d, "no blit of that kind");
    }
    return Record(d, item.iHook, ok);
}

BOOL DrawText(HOST_DRAW *d, const HOST_PAGE &page, const HOST_ITEM &item)
{
    FONTOBJ *pfo = FontFor(d, item.font);
    if (!pfo)
        return Fail(d, "cannot make the font (error " + std::to_string(GetLastError()) + ")");
    PLAT_STRINGDESC sd = {};
    sd.pwsz = item.text.c_str();
    sd.cwc = (ULONG)item.text.size();
    sd.ptlOrigin = POINTL{item.ptlOrigin.x - d->ptlBand.x, item.ptlOrigin.y - d->ptlBand.y};
    sd.flAccel = item.flAccel;
    sd.dwCodePage = item.dwCodePage;
    sd.cBatch = item.cBatch;
    sd.fNoPositions = item.fNoPositions;
    STROBJ *pstro = PLAT_EngCreateString(pfo, &sd);
    if (!pstro)
        return Fail(d, "cannot lay out the text");
    BOOL ok = TRUE;
    RECTL bounds = pstro->rclBkGround;
    CLIPOBJ *pco = nullptr;
    if (Meets(bounds, SurfaceRect(d)) && (pco = ClipFor(d, page, item, bounds)) != nullptr &&
        !ClipIsEmpty(pco)) {
        PFN pfn = DrawHook(d, INDEX_DrvTextOut);
        BRUSHOBJ *pboFore = BrushFor(d, HOST_SolidBrush(item.color));
        BRUSHOBJ *pboOpaque = item.fOpaque ? BrushFor(d, HOST_SolidBrush(item.backColor)) : nullptr;
        RECTL opaque = bounds;
        POINTL org = {0, 0};
        if (!pfn)
            Skip(d, INDEX_DrvTextOut);
        else if (!pboFore || (item.fOpaque && !pboOpaque))
            ok = Fail(d, "cannot make the text's brushes");
        else
            ok = Record(d, INDEX_DrvTextOut,
                        PLAT_HookCast<PFN_DrvTextOut>(pfn)(d->pso, pstro, pfo, pco, nullptr,
                                                           item.fOpaque ? &opaque : nullptr, pboFore,
                                                           pboOpaque, &org, item.mix));
    } else if (Meets(bounds, SurfaceRect(d)) && !pco) {
        ok = Fail(d, "cannot make the clip");
    }
    PLAT_EngDeleteString(pstro);
    return ok;
}

} // namespace

std::string HOST_HookName(ULONG iFunc)
{
    static const struct {
        ULONG i;
        const char *name;
    } kNames[] = {
        {INDEX_DrvEnablePDEV, "DrvEnablePDEV"},
        {INDEX_DrvCompletePDEV, "DrvCompletePDEV"},
        {INDEX_DrvDisablePDEV, "DrvDisablePDEV"},
        {INDEX_DrvEnableSurface, "DrvEnableSurface"},
        {INDEX_DrvDisableSurface, "DrvDisableSurface"},
        {INDEX_DrvResetPDEV, "DrvResetPDEV"},
        {INDEX_DrvDisableDriver, "DrvDisableDriver"},
        {INDEX_DrvRealizeBrush, "DrvRealizeBrush"},
        {INDEX_DrvStrokePath, "DrvStrokePath"},
        {INDEX_DrvFillPath, "DrvFillPath"},
        {INDEX_DrvStrokeAndFillPath, "DrvStrokeAndFillPath"},
        {INDEX_DrvBitBlt, "DrvBitBlt"},
        {INDEX_DrvCopyBits, "DrvCopyBits"},
        {INDEX_DrvStretchBlt, "DrvStretchBlt"},
        {INDEX_DrvTextOut, "DrvTextOut"},
        {INDEX_DrvEscape, "DrvEscape"},
        {INDEX_DrvQueryFont, "DrvQueryFont"},
        {INDEX_DrvQueryFontTree, "DrvQueryFontTree"},
        {INDEX_DrvQueryFontData, "DrvQueryFontData"},
        {INDEX_DrvSendPage, "DrvSendPage"},
        {INDEX_DrvStartPage, "DrvStartPage"},
        {INDEX_DrvEndDoc, "DrvEndDoc"},
        {INDEX_DrvStartDoc, "DrvStartDoc"},
        {INDEX_DrvGetGlyphMode, "DrvGetGlyphMode"},
        {INDEX_DrvFontManagement, "DrvFontManagement"},
        {INDEX_DrvQueryAdvanceWidths, "DrvQueryAdvanceWidths"},
        {INDEX_DrvStartBanding, "DrvStartBanding"},
        {INDEX_DrvNextBand, "DrvNextBand"},
        {INDEX_DrvStretchBltROP, "DrvStretchBltROP"},
    };
    for (const auto &n : kNames)
        if (n.i == iFunc)
            return n.name;
    return "hook " + std::to_string(iFunc);
}

BOOL HOST_DrawItem(HOST_DRAW *pDraw, const HOST_PAGE &page, const HOST_ITEM &item)
{
    switch (item.kind) {
    case HOST_ITEM_PATH:
        return DrawPath(pDraw, page, item);
    case HOST_ITEM_RECT:
        return DrawRect(pDraw, page, item);
    case HOST_ITEM_BITMAP:
        return DrawBitmap(pDraw, page, item);
    case HOST_ITEM_TEXT:
        return DrawText(pDraw, page, item);
    }
    return Fail(pDraw, "unknown item");
}

void HOST_DrawEndBand(HOST_DRAW *pDraw)
{
    for (auto &kv : pDraw->clips)
        EngDeleteClip(kv.second);
    pDraw->clips.clear();
    EngDeleteClip(pDraw->pcoTrivial);
    EngDeleteClip(pDraw->pcoSurface);
    pDraw->pcoTrivial = pDraw->pcoSurface = nullptr;
}

void HOST_DrawReset(HOST_DRAW *pDraw)
{
    HOST_DrawEndBand(pDraw);
    for (auto &kv : pDraw->brushes)
        PLAT_EngDeleteBrush(kv.second);
    pDraw->brushes.clear();
    for (auto &kv : pDraw->fonts)
        PLAT_EngDeleteFont(kv.second);
    pDraw->fonts.clear();
    for (auto &kv : pDraw->bitmaps) {
        PLAT_EngDeleteXlate(kv.second.pxlo);
        EngDeletePalette(kv.second.hpal);
        HSURF h = kv.second.pso->hsurf;
        EngUnlockSurface(kv.second.pso);
        EngDeleteSurface(h);
    }
    pDraw->bitmaps.clear();
}
