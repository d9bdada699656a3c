// Strings of glyphs: laid out along the font's baseline from the glyphs' advances (or at the
// positions the caller gives), enumerated in batches, with the text and its code page.
#include "platform/engine/plat_engfont.h"
#include "platform/engine/plat_enghost.h"
#include "platform/kernel/plat_kernel.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct EmuString {
    STROBJ so;
    std::vector<GLYPHPOS> gp;
    std::u16string text;
    DWORD dwCodePage;
    ULONG cBatch;
    size_t iNext;
};

EmuString *StringOf(STROBJ *pstro)
{
    return EmuIsObject(pstro, ENG_STRING) ? (EmuString *)pstro : nullptr;
}

// The next batch; TRUE while more follow.
BOOL NextBatch(EmuString *s, ULONG *pc, PGLYPHPOS *ppgpos)
{
    size_t left = s->gp.size() - std::min(s->iNext, s->gp.size());
    size_t n = s->cBatch && s->cBatch < left ? s->cBatch : left;
    *pc = (ULONG)n;
    *ppgpos = n ? &s->gp[s->iNext] : nullptr;
    s->iNext += n;
    return s->iNext < s->gp.size();
}

BOOL Enum(const char *pszService, STROBJ *pstro, ULONG *pc, PGLYPHPOS *ppgpos)
{
    EmuString *s = StringOf(pstro);
    BOOL r = (BOOL)DDI_ERROR;
    if (!s || !pc || !ppgpos)
        SetLastError(ERROR_INVALID_PARAMETER);
    else
        r = NextBatch(s, pc, ppgpos);
    EmuLog(pszService, (ULONG_PTR)pstro, pc ? *pc : 0, 0, 0, (ULONG_PTR)r);
    return r;
}

}  // namespace

PLATAPI void WINAPI STROBJ_vEnumStart(STROBJ *pstro)
{
    if (EmuString *s = StringOf(pstro))
        s->iNext = 0;
    EmuLog("STROBJ_vEnumStart", (ULONG_PTR)pstro, 0, 0, 0, 0);
}

PLATAPI BOOL WINAPI STROBJ_bEnum(STROBJ *pstro, ULONG *pc, PGLYPHPOS *ppgpos)
{
    return Enum("STROBJ_bEnum", pstro, pc, ppgpos);
}

PLATAPI BOOL WINAPI STROBJ_bEnumPositionsOnly(STROBJ *pstro, ULONG *pc, PGLYPHPOS *ppgpos)
{
    return Enum("STROBJ_bEnumPositionsOnly", pstro, pc, ppgpos);
}

PLATAPI DWORD WINAPI STROBJ_dwGetCodePage(STROBJ *pstro)
{
    EmuString *s = StringOf(pstro);
    DWORD cp = s ? s->dwCodePage : 0;
    EmuLog("STROBJ_dwGetCodePage", (ULONG_PTR)pstro, 0, 0, 0, cp);
    return cp;
}

PLATAPI STROBJ *PLAT_EngCreateString(FONTOBJ *pfo, const PLAT_STRINGDESC *pDesc)
{
    if (!EmuIsFont(pfo) || !pDesc || (pDesc->cwc && !pDesc->pwsz) || pDesc->cwc > 0x100000) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    EmuString *s = new EmuString{};
    s->text.assign(pDesc->pwsz ? pDesc->pwsz : u"", pDesc->cwc);
    s->dwCodePage = pDesc->dwCodePage;
    s->cBatch = pDesc->cBatch;
    BOOL glyphIndex = (pDesc->flAccel & SO_GLYPHINDEX_TEXTOUT) != 0;
    // Positions in 28.4 accumulate along the baseline, each rounded to a pixel.
    LONGLONG fx = (LONGLONG)pDesc->ptlOrigin.x * 16, fy = (LONGLONG)pDesc->ptlOrigin.y * 16;
    RECTL box = {pDesc->ptlOrigin.x, pDesc->ptlOrigin.y, pDesc->ptlOrigin.x, pDesc->ptlOrigin.y};
    BOOL horizontal = TRUE;
    for (ULONG i = 0; i < pDesc->cwc; i++) {
        HGLYPH hg = glyphIndex ? (HGLYPH)s->text[i] : EmuFontGlyphOf(pfo, s->text[i], pDesc->dwCodePage);
        GLYPHPOS g = {};
        g.hg = hg;
        if (pDesc->pptl) {
            g.ptl = pDesc->pptl[i];
        } else {
            g.ptl = POINTL{(LONG)((fx + 8) >> 4), (LONG)((fy + 8) >> 4)};
        }
        EmuGlyph *eg = EmuFontGlyph(pfo, hg);
        g.pgdf = eg && eg->gdf.pgb ? &eg->gdf : nullptr;
        POINTFIX adv = {0, 0};
        if (pDesc->ulCharInc)
            adv = POINTFIX{(FIX)pDesc->ulCharInc * 16, 0};
        else
            EmuFontAdvance(pfo, hg, &adv);
        horizontal = horizontal && adv.y == 0;
        fx += adv.x;
        fy += adv.y;
        // The background covers each glyph's bits and its advance.
        RECTL r = {g.ptl.x, g.ptl.y, (LONG)((fx + 15) >> 4), g.ptl.y};
        if (g.pgdf) {
            const GLYPHBITS *pgb = g.pgdf->pgb;
            r.top = g.ptl.y + pgb->ptlOrigin.y;
            r.bottom = r.top + pgb->sizlBitmap.cy;
            r.left = std::min(r.left, g.ptl.x + pgb->ptlOrigin.x);
            r.right = std::max(r.right, g.ptl.x + pgb->ptlOrigin.x + pgb->sizlBitmap.cx);
        }
        box = RECTL{std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
                    std::max(box.bottom, r.bottom)};
        s->gp.push_back(g);
    }
    s->so.cGlyphs = pDesc->cwc;
    s->so.flAccel = pDesc->flAccel | (pDesc->pptl ? 0 : SO_FLAG_DEFAULT_PLACEMENT) |
                    (horizontal ? SO_HORIZONTAL : 0);
    s->so.ulCharInc = pDesc->ulCharInc;
    s->so.rclBkGround = box;
    s->so.pgp = pDesc->fNoPositions || s->gp.empty() ? nullptr : s->gp.data();
    s->so.pwszOrg = pDesc->fNoText ? nullptr : s->text.data();
    EmuRegister(&s->so, ENG_STRING);
    return &s->so;
}

PLATAPI BOOL PLAT_EngDeleteString(STROBJ *pstro)
{
    EmuString *s = StringOf(pstro);
    if (!s) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    EmuUnregister(&s->so);
    delete s;
    return TRUE;
}
