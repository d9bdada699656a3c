// Printer description statements about papers.
#include "settings/pddpaper.h"
#include "settings/pddfinish.h"
#include "settings/pddparse.h"
#include "settings/pddread2.h"

#include <string.h>

int PDDKey_PageSize(PDDDATA *pdd, const char *)
{
    int code;
    PDDPAPER *p = PDD_AddPaper(pdd, PDD_Next(pdd, PDD_C), nullptr, &code);
    return p ? PDD_SetValue(pdd, &p->code) : code;
}

int PDDKey_DefaultPageSize(PDDDATA *pdd, const char *)
{
    char *name = PDD_Next(pdd, PDD_W);
    if (!name)
        return PDDERR_STATEMENT;
    if (!lstrcmpiA(name, "unknown"))
        return 0;
    int code;
    PDDPAPER *p = PDD_AddPaper(pdd, name, nullptr, &code);
    if (!p)
        return code;
    pdd->papers.pDefault = p;
    return 0;
}

// A paper size or extent: a length above 0.
static BOOL SizeValue(const char *psz, LONG *pl) { return PDD_ParseLength(psz, pl) && *pl > 0; }

int PDDKey_PaperDimension(PDDDATA *pdd, const char *)
{
    int code;
    PDDPAPER *p = PDD_AddPaper(pdd, PDD_Next(pdd, PDD_C), nullptr, &code);
    if (!p)
        return code;
    LONG w, h;
    if (!PDD_Next(pdd, PDD_Q) || !pdd->tok.fClosed)
        return PDDERR_STATEMENT;
    char *width = PDD_Next(pdd, PDD_W);
    char *height = PDD_Next(pdd, PDD_Q);
    if (!height || !pdd->tok.fClosed || !SizeValue(width, &w) || !SizeValue(height, &h))
        return PDDERR_STATEMENT;
    p->width = w;
    p->height = h;
    return 0;
}

// Reads the lengths of a text by t(W): 4 or 8 of them, each a number. FALSE otherwise.
static BOOL ReadLengths(char *pszText, LONG v[8], int *pc)
{
    PDDTOK t;
    PDD_TokInit(&t, pszText);
    int n = 0;
    for (char *tok; (tok = PDD_Tok(&t, PDD_W)) != nullptr; n++)
        if (n == 8 || !PDD_ParseLength(tok, &v[n]))
            return FALSE;
    for (int i = n; i < 8; i++)
        v[i] = 0;
    *pc = n;
    return n == 4 || n == 8;
}

int PDDKey_ImageableArea(PDDDATA *pdd, const char *)
{
    int orient, code;
    PDDPAPER *p = PDD_AddPaper(pdd, PDD_Next(pdd, PDD_C), &orient, &code);
    if (!p)
        return code;
    // The first step must stop at the opening quote, after the text before it.
    if (!PDD_Next(pdd, PDD_Q) || pdd->tok.cSkipped || !pdd->tok.fClosed)
        return PDDERR_STATEMENT;
    char *numbers = PDD_Next(pdd, PDD_Q);
    LONG v[8];
    int n;
    if (!numbers || !pdd->tok.fClosed || !ReadLengths(numbers, v, &n))
        return PDDERR_STATEMENT;
    if (orient == 2)
        for (int i = 0; i < 8; i += 2) {
            LONG x = v[i];
            v[i] = v[i + 1];
            v[i + 1] = x;
        }
    if (orient != 2) {
        memcpy(p->rc[PDD_RC_PORT], v, 4 * sizeof(LONG));
        memcpy(p->rc[PDD_RC_PORT2], v + 4, 4 * sizeof(LONG));
    }
    if (orient != 1) {
        memcpy(p->rc[PDD_RC_LAND], v, 4 * sizeof(LONG));
        memcpy(p->rc[PDD_RC_LAND2], v + 4, 4 * sizeof(LONG));
    }
    p->fFinished = FALSE;
    return 0;
}

int PDDKey_PaperFeed(PDDDATA *pdd, const char *)
{
    int code;
    PDDPAPER *p = PDD_AddPaper(pdd, PDD_Next(pdd, PDD_C), nullptr, &code);
    if (!p)
        return code;
    char *feed = PDD_Next(pdd, PDD_W);
    if (!feed)
        return PDDERR_STATEMENT;
    p->feed = GetPaperFeed(feed);
    return p->feed < 0 ? PDDERR_STATEMENT : 0;
}

int PDDKey_PagePixels(PDDDATA *pdd, const char *)
{
    char *name = PDD_Next(pdd, PDD_C);
    int orient;
    PDDPAPER *p = name ? FindPaperEntry(pdd, name, &orient) : nullptr;
    if (!p)
        return PDDERR_STATEMENT;
    char *value = PDD_CleanValue(pdd);
    if (!value)
        return PDDERR_STATEMENT;
    PDDTOK t;
    PDD_TokInit(&t, value);
    char *res = PDD_Tok(&t, PDD_W);
    PDDITEM *r = res ? FindResEntry(pdd->resolutions.pHead, res) : nullptr;
    char *x = CleanupArgumentString(PDD_Tok(&t, PDD_W));
    char *y = CleanupArgumentString(PDD_Tok(&t, PDD_W));
    LONG px, py;
    if (!r || !PDD_ParseDigits(x, &px) || !PDD_ParseDigits(y, &py))
        return PDDERR_STATEMENT;
    return AddPagePixels(pdd, r, p, orient, px, py) ? 0 : PDD_AddError();
}

// The custom size family a keyword names by its word Page, Print or Cover.
static PDDCUSTOM *Family(PDDDATA *pdd, const char *pszKeyword)
{
    if (strstr(pszKeyword, "Print"))
        return &pdd->customPrint;
    if (strstr(pszKeyword, "Cover"))
        return &pdd->customCover;
    return &pdd->customPage;
}

// The family paper's rectangles from its size and the family's margins: both imageable areas
// inside the margins, both second areas inside the full-bleed margins, as corner pairs.
// Each family uses its own size and margins; the size is the paper's, which is the default
// size once one is given and the minimum size before.
static LONG Less(LONG a, LONG b)
{
    LONGLONG v = (LONGLONG)a - b;
    return v > 0x7FFFFFFF ? 0x7FFFFFFF : v < -0x7FFFFFFF ? -0x7FFFFFFF : (LONG)v;
}

static void Recompute(PDDCUSTOM *pc)
{
    PDDPAPER *p = pc->pPaper;
    const LONG *m = pc->margins, *b = pc->bleed;
    const LONG area[4] = {m[PDD_MG_LEFT], m[PDD_MG_TOP], Less(p->width, m[PDD_MG_RIGHT]),
                          Less(p->height, m[PDD_MG_BOTTOM])};
    const LONG second[4] = {b[PDD_MG_LEFT], b[PDD_MG_TOP], Less(p->width, b[PDD_MG_RIGHT]),
                            Less(p->height, b[PDD_MG_BOTTOM])};
    memcpy(p->rc[PDD_RC_PORT], area, sizeof area);
    memcpy(p->rc[PDD_RC_LAND], area, sizeof area);
    memcpy(p->rc[PDD_RC_PORT2], second, sizeof second);
    memcpy(p->rc[PDD_RC_LAND2], second, sizeof second);
    p->fFinished = FALSE;
}

int PDDKey_CustomSize(PDDDATA *pdd, const char *pszKeyword)
{
    PDDCUSTOM *pc = Family(pdd, pszKeyword);
    int code;
    PDDPAPER *p = PDD_AddPaper(pdd, CleanupArgumentString(PDD_Next(pdd, PDD_C)), nullptr, &code);
    if (!p)
        return code;
    pc->pPaper = p;
    char *value = PDD_CleanValue(pdd);
    if (!value)
        return PDDERR_STATEMENT;
    PDDTOK t;
    PDD_TokInit(&t, value);
    char *w = PDD_Tok(&t, PDD_W), *h = PDD_Tok(&t, PDD_W), *mw = PDD_Tok(&t, PDD_W);
    char *mh = PDD_Tok(&t, PDD_Q);
    LONG v[4];
    if (!SizeValue(w, &v[0]) || !SizeValue(h, &v[1]) || !SizeValue(mw, &v[2]) ||
        !SizeValue(mh, &v[3]))
        return PDDERR_STATEMENT;
    pc->minWidth = v[0];
    pc->minHeight = v[1];
    pc->maxWidth = v[2];
    pc->maxHeight = v[3];
    p->width = pc->defWidth ? pc->defWidth : v[0];
    p->height = pc->defHeight ? pc->defHeight : v[1];
    Recompute(pc);
    return 0;
}

int PDDKey_DefaultCustomSize(PDDDATA *pdd, const char *pszKeyword)
{
    PDDCUSTOM *pc = Family(pdd, pszKeyword);
    char *value = PDD_CleanValue(pdd);
    if (!value || !pc->pPaper)
        return PDDERR_STATEMENT;
    PDDTOK t;
    PDD_TokInit(&t, value);
    char *w = PDD_Tok(&t, PDD_W), *h = PDD_Tok(&t, PDD_W);
    LONG cx, cy;
    if (!SizeValue(w, &cx) || !SizeValue(h, &cy))
        return PDDERR_STATEMENT;
    pc->defWidth = pc->pPaper->width = cx;
    pc->defHeight = pc->pPaper->height = cy;
    Recompute(pc);
    return 0;
}

int PDDKey_CustomMargins(PDDDATA *pdd, const char *pszKeyword)
{
    PDDCUSTOM *pc = Family(pdd, pszKeyword);
    char *value = PDD_CleanValue(pdd);
    LONG v[8];
    int n;
    if (!value || !pc->pPaper || !ReadLengths(value, v, &n))
        return PDDERR_STATEMENT;
    memcpy(pc->margins, v, sizeof pc->margins);
    memcpy(pc->bleed, v + 4, sizeof pc->bleed);
    Recompute(pc);
    return 0;
}

int PDDKey_CustomPageAlias(PDDDATA *pdd, const char *)
{
    char *name = PDD_Next(pdd, PDD_C);
    PDDPAPER *p = name ? FindPaperEntry(pdd, StripTrailingSpaces(name), nullptr) : nullptr;
    if (!p)
        return PDDERR_STATEMENT;
    pdd->customPage.pAlias = p;
    return 0;
}
