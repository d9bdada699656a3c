// The compiler's steps: per option list, the sizes of its sections and the entries that fill
// them. Every write goes through the bounded writers, against the slot numbers the same
// step's size calculator gave.
#include "settings/pddcompsteps.h"
#include "settings/cfgrecords.h"
#include "settings/cfgsect.h"
#include "settings/cfgupdate.h"
#include "settings/pdd_ht.h"
#include "settings/pddcompids.h"
#include "settings/pddcompsect.h"
#include "settings/pddfinish.h"

#include <string.h>

namespace {

// Which text of an entry a section holds.
enum Col { COL_DISPLAY, COL_NAME, COL_CODE };

struct TextSect {
    LONG k;
    Col col;
};

// The sections of one list: its text sections, its identifier or flag section, and the
// sections that take the list's default index.
struct ListSects {
    TextSect texts[3];
    int cTexts;
    LONG kId;           // -1: none
    LONG kDefaults[5];  // -1 ends the list early
};

// The paper list's default also goes to its identifier section and the download methods'
// to theirs: the readers of the default paper and the default download method look there.
const ListSects kRes = {{{CFGSECT_RES_DISPLAY, COL_DISPLAY}, {CFGSECT_RES_NAME, COL_NAME},
                         {CFGSECT_RES_CODE, COL_CODE}},
                        3, -1,
                        {CFGSECT_RES_DISPLAY, CFGSECT_RES_NAME, CFGSECT_RES_CODE, CFGSECT_RES_VALUE, -1}};
const ListSects kPaper = {{{CFGSECT_PAPER_DISPLAY, COL_DISPLAY}, {CFGSECT_PAPER_NAME, COL_NAME},
                           {CFGSECT_PAPER_CODE, COL_CODE}},
                          3, CFGSECT_PAPER_ID,
                          {CFGSECT_PAPER_DISPLAY, CFGSECT_PAPER_NAME, CFGSECT_PAPER_RECORD,
                           CFGSECT_PAPER_CODE, CFGSECT_PAPER_ID}};
const ListSects kTray = {{{CFGSECT_TRAY_DISPLAY, COL_DISPLAY}, {CFGSECT_TRAY_NAME, COL_NAME},
                          {CFGSECT_TRAY_CODE, COL_CODE}},
                         3, CFGSECT_TRAY_ID,
                         {CFGSECT_TRAY_DISPLAY, CFGSECT_TRAY_NAME, CFGSECT_TRAY_CODE, -1}};
const ListSects kDest = {{{CFGSECT_DEST_DISPLAY, COL_DISPLAY}, {CFGSECT_DEST_NAME, COL_NAME},
                          {CFGSECT_DEST_CODE, COL_CODE}},
                         3, CFGSECT_DEST_FLAGS,
                         {CFGSECT_DEST_DISPLAY, CFGSECT_DEST_NAME, CFGSECT_DEST_CODE, CFGSECT_DEST_FLAGS, -1}};
const ListSects kMedia = {{{CFGSECT_MEDIA_DISPLAY, COL_DISPLAY}, {CFGSECT_MEDIA_NAME, COL_NAME},
                           {CFGSECT_MEDIA_CODE, COL_CODE}},
                          3, -1,
                          {CFGSECT_MEDIA_DISPLAY, CFGSECT_MEDIA_NAME, CFGSECT_MEDIA_CODE, -1}};
const ListSects kFontMap = {{{CFGSECT_FONTMAP_DISPLAY, COL_DISPLAY}, {CFGSECT_FONTMAP_NAME, COL_NAME},
                             {CFGSECT_FONTMAP_CODE, COL_CODE}},
                            3, CFGSECT_FONTMAP_ID,
                            {CFGSECT_FONTMAP_DISPLAY, CFGSECT_FONTMAP_NAME, CFGSECT_FONTMAP_CODE,
                             CFGSECT_FONTMAP_ID, -1}};
const ListSects kTtdl = {{{CFGSECT_TTDL_DISPLAY, COL_DISPLAY}, {CFGSECT_TTDL_NAME, COL_NAME}},
                         2, CFGSECT_TTDL_ID,
                         {CFGSECT_TTDL_DISPLAY, CFGSECT_TTDL_NAME, CFGSECT_TTDL_ID, -1}};
const ListSects kDither = {{{CFGSECT_MONODITHER_DISPLAY, COL_DISPLAY},
                            {CFGSECT_MONODITHER_NAME, COL_NAME}},
                           2, CFGSECT_MONODITHER_ID,
                           {CFGSECT_MONODITHER_DISPLAY, CFGSECT_MONODITHER_NAME, CFGSECT_MONODITHER_ID,
                            CFGSECT_MONODITHER_DESC, -1}};
const ListSects kEnv = {{{CFGSECT_ENV_NAME, COL_NAME}, {CFGSECT_ENV_VALUE, COL_CODE}}, 2, -1, {-1}};
const ListSects kColorMap = {{{CFGSECT_COLORMAP_NAME, COL_NAME}, {CFGSECT_COLORMAP_DISPLAY, COL_DISPLAY},
                              {CFGSECT_COLORMAP_CODE, COL_CODE}},
                             3, CFGSECT_COLORMAP_GRAY,
                             {CFGSECT_COLORMAP_NAME, CFGSECT_COLORMAP_DISPLAY, CFGSECT_COLORMAP_CODE,
                              CFGSECT_COLORMAP_GRAY, -1}};
const ListSects kColorSpace = {{{CFGSECT_COLORSPACE_NAME, COL_NAME},
                                {CFGSECT_COLORSPACE_DISPLAY, COL_DISPLAY},
                                {CFGSECT_COLORSPACE_CODE, COL_CODE}},
                               3, -1,
                               {CFGSECT_COLORSPACE_NAME, CFGSECT_COLORSPACE_DISPLAY,
                                CFGSECT_COLORSPACE_CODE, -1}};
const ListSects kPrnDither = {{{CFGSECT_PRNDITHER_DISPLAY, COL_DISPLAY}, {CFGSECT_PRNDITHER_NAME, COL_NAME},
                               {CFGSECT_PRNDITHER_CODE, COL_CODE}},
                              3, -1,
                              {CFGSECT_PRNDITHER_DISPLAY, CFGSECT_PRNDITHER_NAME, CFGSECT_PRNDITHER_CODE, -1}};

LONG Len(const TXT &t)
{
    return t.len < 0 ? 0 : t.len > PDD_TXTMAX ? PDD_TXTMAX : t.len;
}

// The selection code of an entry.
const TXT &CodeOf(const PDDITEM *e)
{
    return e->value;
}

const TXT &CodeOf(const PDDPAPER *e)
{
    return e->code;
}

// A display text is the translation when the entry has one, else the name.
template <class T> const TXT &TextOf(const T *e, Col c)
{
    switch (c) {
    case COL_DISPLAY:
        return e->trans.len > 0 ? e->trans : e->name;
    case COL_NAME:
        return e->name;
    default:
        return CodeOf(e);
    }
}

// An environment entry has a name and a value only.
const TXT &TextOf(const PDDENV *e, Col c)
{
    return c == COL_CODE ? e->value : e->name;
}

// Calls f(entry, index) for the entries of a list, never more than its count.
template <class T, class F> void ForEach(T *pHead, LONG count, F f)
{
    LONG i = 0;
    for (T *e = pHead; e && i < count; e = e->next, i++)
        f(e, i);
}

// Sizes a record section of count entries: entry size = provisional x multiplier.
BOOL SizeRecords(SectInfo *pSlots, LONG k, LONG provisional, LONG multiplier, LONG count)
{
    if (count <= 0)
        return TRUE;
    pSlots[k].nEntrySize = provisional;
    const CfgSizeRule rule = {k, multiplier, 0};
    return SetSizeInfo(pSlots, &rule, 1, count);
}

// Sizes the text sections of a list (room for the UTF-16 form of its longest text) and its
// identifier section (16 bits an entry). An empty list has empty sections.
template <class T> BOOL SizeSects(SectInfo *pSlots, T *pHead, LONG count, const ListSects &d)
{
    if (count <= 0)
        return TRUE;
    CfgSizeRule rules[4];
    LONG n = 0;
    for (int t = 0; t < d.cTexts; t++) {
        LONG longest = 0;
        ForEach(pHead, count, [&](T *e, LONG) {
            LONG len = Len(TextOf(e, d.texts[t].col));
            if (len > longest)
                longest = len;
        });
        pSlots[d.texts[t].k].nEntrySize = longest;
        rules[n++] = {d.texts[t].k, 2, 1};
    }
    if (d.kId >= 0) {
        pSlots[d.kId].nEntrySize = 1;
        rules[n++] = {d.kId, 2, 0};
    }
    return SetSizeInfo(pSlots, rules, n, count);
}

// Writes the texts of every entry, and the default index when an entry is the default.
template <class T>
void GrabSects(SectInfo *pSlots, T *pHead, LONG count, const ListSects &d, const void *pDefault)
{
    ForEach(pHead, count, [&](T *e, LONG i) {
        for (int t = 0; t < d.cTexts; t++) {
            const TXT &x = TextOf(e, d.texts[t].col);
            PDDtoCFGstr(&pSlots[d.texts[t].k], i, x.text, Len(x));
        }
        if (pDefault && (const void *)e == pDefault)
            for (LONG k : d.kDefaults) {
                if (k < 0)
                    break;
                pSlots[k].nDefault = i;
            }
    });
}

// Entry i of a converted name section, cut to a text field's length and terminated.
void DupName(const SectInfo *pDup, LONG i, WCHAR *pszName)
{
    pszName[0] = 0;
    const LONG cb = pDup->nEntrySize;
    if (!pDup->pData || i < 0 || i >= pDup->nCount || ((LONGLONG)i + 1) * cb > pDup->nLength)
        return;
    size_t cch = (size_t)cb / 2 > PDD_TXTMAX ? PDD_TXTMAX : (size_t)cb / 2;
    // The copy's entries need not be 16-bit aligned.
    memcpy(pszName, pDup->pData + (size_t)i * (size_t)cb, cch * sizeof(WCHAR));
    pszName[cch] = 0;
}

// Gives each entry of the identifier section the number of its name, looked up in its UTF-16
// form from a converted copy of the name section. Without the copy the identifiers stay 0.
template <class F> void GrabIds(SectInfo *pSlots, CfgInfo *pCfg, LONG kName, LONG kId, F idOf)
{
    if (pSlots[kId].nCount <= 0)
        return;
    SectInfo *pDup = DuplicateSectInfo(&pSlots[kName], pCfg, nullptr);
    if (!pDup)
        return;
    WCHAR name[PDD_TXTMAX + 1];
    for (LONG i = 0; i < pSlots[kId].nCount; i++) {
        DupName(pDup, i, name);
        PDD_PutWord(&pSlots[kId], i, idOf(name));
    }
    DeleteDuplicateSect(pDup);
}

// ---- 1 resolutions
BOOL SizeResolutions(PDDDATA *pdd, SectInfo *s)
{
    const PDDLIST &l = pdd->resolutions;
    return l.count > 0 && SizeSects(s, l.pHead, l.count, kRes) &&
           SizeRecords(s, CFGSECT_RES_VALUE, 1, sizeof(CfgResolution), l.count);
}

void GrabResolutions(PDDDATA *pdd, SectInfo *s, CfgInfo *)
{
    const PDDLIST &l = pdd->resolutions;
    GrabSects(s, l.pHead, l.count, kRes, l.pDefault);
    ForEach(l.pHead, l.count, [&](PDDITEM *e, LONG i) {
        const CfgResolution r = {e->xdpi, e->ydpi};
        PDD_PutEntry(&s[CFGSECT_RES_VALUE], i, &r, sizeof r);
    });
}

// ---- 2 papers
BOOL SizePapers(PDDDATA *pdd, SectInfo *s)
{
    const PDDPAPERS &l = pdd->papers;
    // Each entry holds two records: the portrait and the landscape one.
    return l.count > 0 && SizeSects(s, l.pHead, l.count, kPaper) &&
           SizeRecords(s, CFGSECT_PAPER_RECORD, 2, sizeof(PaperRecord), l.count);
}

// A paper's record for one orientation: its size and feed, the imageable area, and the
// full-bleed area, which is the paper's second area when that has an extent, else the sheet.
PaperRecord MakePaperRecord(const PDDPAPER *p, int rcArea, int rcBleed)
{
    PaperRecord r;
    r.lWidth = p->width;
    r.lHeight = p->height;
    r.lFeed = p->feed;
    const LONG *a = p->rc[rcArea], *b = p->rc[rcBleed];
    r.Imageable = {a[0], a[1], a[2], a[3]};
    if (b[2] && b[3])
        r.FullBleed = {b[0], b[1], b[2], b[3]};
    else
        r.FullBleed = {0, 0, p->width, p->height};
    return r;
}

void GrabPapers(PDDDATA *pdd, SectInfo *s, CfgInfo *pCfg)
{
    const PDDPAPERS &l = pdd->papers;
    pCfg->CfgCustomPaper.iPaperA = pCfg->CfgCustomPaper.iPaperB = -1;
    pCfg->CfgCustomPrint.iPaperA = pCfg->CfgCustomPrint.iPaperB = -1;
    pCfg->CfgCustomCover.iPaperA = pCfg->CfgCustomCover.iPaperB = -1;
    GrabSects(s, l.pHead, l.count, kPaper, l.pDefault);
    const LONGLONG P = l.count;
    ForEach(l.pHead, l.count, [&](PDDPAPER *p, LONG i) {
        if (p == pdd->customPage.pPaper)
            pCfg->CfgCustomPaper.iPaperA = i;
        if (p == pdd->customPrint.pPaper)
            pCfg->CfgCustomPrint.iPaperA = i;
        if (p == pdd->customCover.pPaper)
            pCfg->CfgCustomCover.iPaperA = i;
        if (p == pdd->customPage.pAlias)
            pCfg->CfgCustomPaper.iPaperB = i;
        const PaperRecord port = MakePaperRecord(p, PDD_RC_PORT, PDD_RC_PORT2);
        const PaperRecord land = MakePaperRecord(p, PDD_RC_LAND, PDD_RC_LAND2);
        PDD_PutBytes(&s[CFGSECT_PAPER_RECORD], i * (LONGLONG)sizeof port, &port, sizeof port);
        PDD_PutBytes(&s[CFGSECT_PAPER_RECORD], (P + i) * (LONGLONG)sizeof land, &land, sizeof land);
    });
    // The paper numbers are the spooler's, resolved at load time.
    if (s[CFGSECT_PAPER_ID].nCount > 0)
        s[CFGSECT_PAPER_ID].nUpdateType = CFGUPD_PAPERIDS;
}

// ---- 3 input slots
BOOL SizeTrays(PDDDATA *pdd, SectInfo *s)
{
    const PDDLIST &l = pdd->inputSlots;
    return l.count > 0 && SizeSects(s, l.pHead, l.count, kTray);
}

void GrabTrays(PDDDATA *pdd, SectInfo *s, CfgInfo *pCfg)
{
    const PDDLIST &l = pdd->inputSlots;
    GrabSects(s, l.pHead, l.count, kTray, l.pDefault);
    // Slots the bin table does not know are numbered from 256 in list order; a list holds
    // far fewer entries than would leave 16 bits.
    SHORT next = PDD_TRAY_UNKNOWN;
    GrabIds(s, pCfg, CFGSECT_TRAY_NAME, CFGSECT_TRAY_ID, [&](LPCWSTR name) {
        SHORT id = PDD_GetWinTray(name);
        return id == PDD_TRAY_UNKNOWN ? next++ : id;
    });
}

// ---- 4 output bins
BOOL SizeBins(PDDDATA *pdd, SectInfo *s)
{
    return SizeSects(s, pdd->outputBins.pHead, pdd->outputBins.count, kDest);
}

void GrabBins(PDDDATA *pdd, SectInfo *s, CfgInfo *)
{
    const PDDLIST &l = pdd->outputBins;
    GrabSects(s, l.pHead, l.count, kDest, l.pDefault);
    ForEach(l.pHead, l.count, [&](PDDITEM *e, LONG i) {
        DWORD flags = e->pExtra ? *(const DWORD *)e->pExtra : 0;
        PDD_PutWord(&s[CFGSECT_DEST_FLAGS], i, (SHORT)(flags & (PDD_BIN_REVERSE | PDD_BIN_STAPLEBOTTOM)));
    });
}

// ---- 5 media
BOOL SizeMedia(PDDDATA *pdd, SectInfo *s)
{
    return SizeSects(s, pdd->media.pHead, pdd->media.count, kMedia);
}

void GrabMedia(PDDDATA *pdd, SectInfo *s, CfgInfo *)
{
    GrabSects(s, pdd->media.pHead, pdd->media.count, kMedia, pdd->media.pDefault);
}

// ---- 6 single texts: ANSI (multiplier 1) or UTF-16 after the name update (2)
struct SingleText {
    LONG k;
    LONG multiplier;
    TXT PDDDATA::*pText;
};
const SingleText kSingles[] = {
    {CFGSECT_MODEL, 1, &PDDDATA::product},
    {CFGSECT_PDD_VERSION, 1, &PDDDATA::version},
    {CFGSECT_PLUGIN, 2, &PDDDATA::plugIn},
    {CFGSECT_ORIENT_PORTRAIT, 1, &PDDDATA::portraitText},
    {CFGSECT_ORIENT_LANDSCAPE, 1, &PDDDATA::landscapeText},
    {CFGSECT_ADS_RENDERER, 2, &PDDDATA::adsRenderer},
};

BOOL SizeSingles(PDDDATA *pdd, SectInfo *s)
{
    CfgSizeRule rules[6];
    LONG n = 0;
    for (const SingleText &t : kSingles) {
        s[t.k].nEntrySize = Len(pdd->*t.pText);  // an empty text gives no section
        rules[n++] = {t.k, t.multiplier, 1};
    }
    return SetSizeInfo(s, rules, n, 1);
}

void GrabSingles(PDDDATA *pdd, SectInfo *s, CfgInfo *)
{
    for (const SingleText &t : kSingles) {
        const TXT &x = pdd->*t.pText;
        if (t.multiplier == 1)
            PDD_PutAnsi(&s[t.k], 0, x.text, Len(x));
        else
            PDDtoCFGstr(&s[t.k], 0, x.text, Len(x));
    }
}

// ---- 7 font mappings
BOOL SizeFontMaps(PDDDATA *pdd, SectInfo *s)
{
    return SizeSects(s, pdd->fontMappings.pHead, pdd->fontMappings.count, kFontMap);
}

void GrabFontMaps(PDDDATA *pdd, SectInfo *s, CfgInfo *pCfg)
{
    const PDDLIST &l = pdd->fontMappings;
    GrabSects(s, l.pHead, l.count, kFontMap, l.pDefault);
    GrabIds(s, pCfg, CFGSECT_FONTMAP_NAME, CFGSECT_FONTMAP_ID, GetFontMappingID);
}

// ---- 8 download methods
BOOL SizeDownloads(PDDDATA *pdd, SectInfo *s)
{
    return SizeSects(s, pdd->downloadMethods.pHead, pdd->downloadMethods.count, kTtdl);
}

void GrabDownloads(PDDDATA *pdd, SectInfo *s, CfgInfo *pCfg)
{
    const PDDLIST &l = pdd->downloadMethods;
    GrabSects(s, l.pHead, l.count, kTtdl, l.pDefault);
    GrabIds(s, pCfg, CFGSECT_TTDL_NAME, CFGSECT_TTDL_ID, GetDownloadMethodID);
}

// ---- 9 driver halftones
// The matrix of a custom halftone, NULL when it has none.
const HTMATRIX *MatrixOf(const PDDITEM *e)
{
    const HTMATRIX *m = (const HTMATRIX *)e->pExtra;
    if (!m || !m->pb || m->width < 1 || m->height < 1 || m->width > PDD_HTMAXSIDE ||
        m->height > PDD_HTMAXSIDE)
        return nullptr;
    return m;
}

BOOL SizeDithers(PDDDATA *pdd, SectInfo *s)
{
    const PDDLIST &l = pdd->driverHalftones;
    if (!SizeSects(s, l.pHead, l.count, kDither) ||
        !SizeRecords(s, CFGSECT_MONODITHER_DESC, 1, sizeof(MonoDitherDesc), l.count))
        return FALSE;
    // All matrices back to back in one entry; no section when there is none.
    LONGLONG total = 0;
    ForEach(l.pHead, l.count, [&](PDDITEM *e, LONG) {
        if (const HTMATRIX *m = MatrixOf(e))
            total += (LONGLONG)m->width * m->height;
    });
    if (total > 0x7FFFFFFF)
        return FALSE;
    return total == 0 || SizeRecords(s, CFGSECT_MONODITHER_MATRIX, (LONG)total, 1, 1);
}

void GrabDithers(PDDDATA *pdd, SectInfo *s, CfgInfo *pCfg)
{
    const PDDLIST &l = pdd->driverHalftones;
    GrabSects(s, l.pHead, l.count, kDither, pdd->pHalftoneDefault);
    LONG offset = 0;
    ForEach(l.pHead, l.count, [&](PDDITEM *e, LONG i) {
        const HTMATRIX *m = MatrixOf(e);
        if (!m)
            return;
        const LONG cb = m->width * m->height;
        if (!PDD_PutBytes(&s[CFGSECT_MONODITHER_MATRIX], offset, m->pb, cb))
            return;
        const MonoDitherDesc d = {m->width, m->height, 0, offset};
        PDD_PutEntry(&s[CFGSECT_MONODITHER_DESC], i, &d, sizeof d);
        offset += cb;
    });
    SHORT next = PDD_DITHER_CUSTOM;
    GrabIds(s, pCfg, CFGSECT_MONODITHER_NAME, CFGSECT_MONODITHER_ID, [&](LPCWSTR name) {
        SHORT id = PDD_GetIntMonoDither(name);
        return id >= 0 ? id : next++;
    });
}

// ---- 10 insertion key
BOOL SizeInsertKey(PDDDATA *pdd, SectInfo *s)
{
    s[CFGSECT_INSERT_KEY].nEntrySize = Len(pdd->insertionKey);
    const CfgSizeRule rule = {CFGSECT_INSERT_KEY, 1, 1};
    return SetSizeInfo(s, &rule, 1, 1);
}

void GrabInsertKey(PDDDATA *pdd, SectInfo *s, CfgInfo *)
{
    PDD_PutAnsi(&s[CFGSECT_INSERT_KEY], 0, pdd->insertionKey.text, Len(pdd->insertionKey));
}

// ---- 11 insertion codes: entry i is the code of insert type i
BOOL SizeInsertCodes(PDDDATA *pdd, SectInfo *s)
{
    const PDDLIST &l = pdd->insertTypes;
    if (l.count <= 0)
        return TRUE;
    // Entries are placed by their type, not their place in the list: a list that lacks
    // some of the 18 types may still hold a late one, so the count covers the highest type
    // placed.
    LONG longest = 0, count = l.count;
    ForEach(l.pHead, l.count, [&](PDDITEM *e, LONG) {
        LONG i = getInsCodeIndex(e->name.text);
        if (i == PDD_INSCODE_NONE)
            return;
        if (i + 1 > count)
            count = i + 1;
        if (Len(e->value) > longest)
            longest = Len(e->value);
    });
    s[CFGSECT_INSERT_CODE].nEntrySize = longest;
    const CfgSizeRule rule = {CFGSECT_INSERT_CODE, 1, 1};
    return SetSizeInfo(s, &rule, 1, count);
}

void GrabInsertCodes(PDDDATA *pdd, SectInfo *s, CfgInfo *)
{
    const PDDLIST &l = pdd->insertTypes;
    ForEach(l.pHead, l.count, [&](PDDITEM *e, LONG) {
        LONG i = getInsCodeIndex(e->name.text);
        if (i != PDD_INSCODE_NONE)
            PDD_PutAnsi(&s[CFGSECT_INSERT_CODE], i, e->value.text, Len(e->value));
    });
}

// ---- 12 page pixels: a portrait and a landscape set of P x R pairs
BOOL SizePagePixels(PDDDATA *pdd, SectInfo *s)
{
    const LONGLONG R = pdd->resolutions.count, P = pdd->papers.count;
    if (pdd->pagePixels.count <= 0 || R <= 0 || P <= 0)
        return TRUE;
    const LONGLONG length = 2 * (LONGLONG)sizeof(CfgPagePixels) * R * P;
    if (length > 0x7FFFFFFF)
        return FALSE;
    SectInfo &k = s[CFGSECT_PAGE_PIXELS];
    k.nEntrySize = sizeof(CfgPagePixels);
    k.nCount = (LONG)(R * P);
    k.nLength = (LONG)length;
    return TRUE;
}

void GrabPagePixels(PDDDATA *pdd, SectInfo *s, CfgInfo *)
{
    if (s[CFGSECT_PAGE_PIXELS].nCount <= 0)
        return;
    const LONGLONG R = pdd->resolutions.count, P = pdd->papers.count;
    const LONGLONG cb = sizeof(CfgPagePixels);
    ForEach(pdd->papers.pHead, pdd->papers.count, [&](PDDPAPER *p, LONG i) {
        ForEach(pdd->resolutions.pHead, pdd->resolutions.count, [&](PDDITEM *r, LONG j) {
            const PAGEPIXELS *pp = PDD_FindPagePixels(pdd, p, r);
            const CfgPagePixels port = {pp ? pp->portX : 0, pp ? pp->portY : 0};
            const CfgPagePixels land = {pp ? pp->landX : 0, pp ? pp->landY : 0};
            PDD_PutBytes(&s[CFGSECT_PAGE_PIXELS], (i * R + j) * cb, &port, sizeof port);
            PDD_PutBytes(&s[CFGSECT_PAGE_PIXELS], (R * P + i * R + j) * cb, &land, sizeof land);
        });
    });
}

// ---- 13 environment
BOOL SizeEnvironment(PDDDATA *pdd, SectInfo *s)
{
    return SizeSects(s, pdd->environment.pHead, pdd->environment.count, kEnv);
}

void GrabEnvironment(PDDDATA *pdd, SectInfo *s, CfgInfo *)
{
    GrabSects(s, pdd->environment.pHead, pdd->environment.count, kEnv, nullptr);
}

// ---- 14 colour maps
BOOL SizeColorMaps(PDDDATA *pdd, SectInfo *s)
{
    return SizeSects(s, pdd->colorMaps.pHead, pdd->colorMaps.count, kColorMap);
}

void GrabColorMaps(PDDDATA *pdd, SectInfo *s, CfgInfo *)
{
    const PDDLIST &l = pdd->colorMaps;
    GrabSects(s, l.pHead, l.count, kColorMap, l.pDefault);
    ForEach(l.pHead, l.count, [&](PDDITEM *e, LONG i) {
        PDD_PutWord(&s[CFGSECT_COLORMAP_GRAY], i, e->pExtra ? 1 : 0);
    });
}

// ---- 15 colour spaces
BOOL SizeColorSpaces(PDDDATA *pdd, SectInfo *s)
{
    return SizeSects(s, pdd->colorSpaces.pHead, pdd->colorSpaces.count, kColorSpace);
}

void GrabColorSpaces(PDDDATA *pdd, SectInfo *s, CfgInfo *)
{
    GrabSects(s, pdd->colorSpaces.pHead, pdd->colorSpaces.count, kColorSpace, pdd->colorSpaces.pDefault);
}

// ---- 16 printer dithers
BOOL SizePrnDithers(PDDDATA *pdd, SectInfo *s)
{
    return SizeSects(s, pdd->printerDithers.pHead, pdd->printerDithers.count, kPrnDither);
}

void GrabPrnDithers(PDDDATA *pdd, SectInfo *s, CfgInfo *)
{
    GrabSects(s, pdd->printerDithers.pHead, pdd->printerDithers.count, kPrnDither,
              pdd->pHalftoneDefault);
}

}  // namespace

const PDDCOMPSTEP PDD_CompSteps[PDD_COMPSTEPS] = {
    {SizeResolutions, GrabResolutions}, {SizePapers, GrabPapers},
    {SizeTrays, GrabTrays},             {SizeBins, GrabBins},
    {SizeMedia, GrabMedia},             {SizeSingles, GrabSingles},
    {SizeFontMaps, GrabFontMaps},       {SizeDownloads, GrabDownloads},
    {SizeDithers, GrabDithers},         {SizeInsertKey, GrabInsertKey},
    {SizeInsertCodes, GrabInsertCodes}, {SizePagePixels, GrabPagePixels},
    {SizeEnvironment, GrabEnvironment}, {SizeColorMaps, GrabColorMaps},
    {SizeColorSpaces, GrabColorSpaces}, {SizePrnDithers, GrabPrnDithers},
};
