// The TrueType image reader: collections, the table directory, the format-4 cmap and the
// character lookup, all read through the bounded reader.
#include "fonts/fntttf.h"
#include "fonts/fntjob.h"
#include "graphics/gdpdev.h"
#include "platform/kernel/plat_bndread.h"
#include "platform/kernel/platform.h"
#include "settings/drvlib.h"

#include <string.h>

static_assert(sizeof(GLYPHMAP) == sizeof(PDEV::abGlyphMap));

namespace {

// A reader over the image from offset off to its end; failed when off lies past the end.
BNDREAD At(const BYTE *pImage, DWORD cbImage, DWORD off)
{
    BNDREAD r;
    BR_Init(&r, pImage, cbImage);
    BR_Skip(&r, off);
    return r;
}

// Finds the body of a table in the directory of the face at off without indexing the rest.
BOOL FindTable(const BYTE *pImage, DWORD cbImage, DWORD off, const char *tag, DWORD *pdwOff, DWORD *pcb)
{
    BNDREAD r = At(pImage, cbImage, off);
    BR_Skip(&r, 4);
    WORD n = BR_U16BE(&r);
    BR_Skip(&r, 6);
    for (WORD i = 0; i < n && BR_Ok(&r); i++) {
        const BYTE *e = BR_Take(&r, TTF_DIRENTRY_SIZE);
        if (!e || memcmp(e, tag, 4) != 0)
            continue;
        BNDREAD f;
        BR_Init(&f, e + 8, 8);
        DWORD o = BR_U32BE(&f), cb = BR_U32BE(&f);
        if (o > cbImage || cb > cbImage - o)
            return FALSE;
        *pdwOff = o;
        *pcb = cb;
        return TRUE;
    }
    return FALSE;
}

// Whether a name record's big-endian UTF-16 text equals the face name.
BOOL NameEquals(const BYTE *p, DWORD cch, LPCWSTR pwszFace)
{
    for (DWORD i = 0; i < cch; i++)
        if ((WCHAR)(p[2 * i] << 8 | p[2 * i + 1]) != pwszFace[i])
            return FALSE;
    return TRUE;
}

}  // namespace

int TTF_TagIndex(const BYTE *pTag)
{
    static const char kTags[TTF_TABLES][5] = {"cmap", "cvt ", "fpgm", "glyf", "head", "hhea",
                                              "hmtx", "loca", "maxp", "name", "prep", "OS/2"};
    // "cvt " is matched on its first three characters, as fonts sometimes pad it otherwise.
    for (int t = 0; t < TTF_TABLES; t++)
        if (memcmp(pTag, kTags[t], t == TTF_CVT ? 3 : 4) == 0)
            return t;
    return -1;
}

GLYPHMAP *TTF_PdevGlyphMap(PDEV *pdev)
{
    return reinterpret_cast<GLYPHMAP *>(pdev->abGlyphMap);
}

void TTF_FreeGlyphMap(GLYPHMAP *pgm)
{
    DRVLIB_FreeBlock(pgm->pStartCount);
    DRVLIB_FreeBlock(pgm->pEndCount);
    DRVLIB_FreeBlock(pgm->pIdDelta);
    DRVLIB_FreeBlock(pgm->pIdRangeOffset);
    memset(pgm, 0, sizeof *pgm);
}

const BYTE *TTF_TableBody(const TTFINFO *pti, int t, DWORD *pcb)
{
    const TTFTABLE &tb = pti->aTables[t];
    if (!tb.pEntry)
        return nullptr;
    if (pcb)
        *pcb = tb.cbLength;
    return pti->pImage + tb.dwOffset;
}

DWORD TTF_ExtractDirOffset(TTFINFO *pti, LPCWSTR pwszFace)
{
    if (!pti->pImage || pti->cbImage < 12 || memcmp(pti->pImage, "ttcf", 4) != 0)
        return 0;
    BNDREAD r = At(pti->pImage, pti->cbImage, 8);
    DWORD cFonts = BR_U32BE(&r);
    DWORD off = 0;
    return pwszFace && TTC_FindFaceName(pti->pImage, pti->cbImage, cFonts, &off, pwszFace) ? off : 0;
}

BOOL TTC_FindFaceName(const BYTE *pImage, DWORD cbImage, DWORD cFonts, DWORD *pdwOffset, LPCWSTR pwszFace)
{
    DWORD cchFace = (DWORD)lstrlenW(pwszFace);
    BNDREAD offsets = At(pImage, cbImage, 12);
    for (DWORD i = 0; i < cFonts; i++) {
        DWORD fontOff = BR_U32BE(&offsets);
        if (!BR_Ok(&offsets))
            return FALSE;  // the offset array ends with the image
        DWORD nameOff, cbName;
        if (!FindTable(pImage, cbImage, fontOff, "name", &nameOff, &cbName))
            continue;
        BNDREAD nr;
        BR_Init(&nr, pImage + nameOff, cbName);
        BR_Skip(&nr, 2);
        WORD count = BR_U16BE(&nr);
        WORD storage = BR_U16BE(&nr);
        for (WORD k = 0; k < count && BR_Ok(&nr); k++) {
            WORD platform = BR_U16BE(&nr);
            BR_Skip(&nr, 4);  // encoding and language: any
            WORD nameId = BR_U16BE(&nr);
            WORD cb = BR_U16BE(&nr);
            WORD off = BR_U16BE(&nr);
            if (!BR_Ok(&nr) || platform != 3 || nameId != 4 || cb / 2 != cchFace)
                continue;
            BNDREAD sr;
            BR_Init(&sr, pImage + nameOff, cbName);
            BR_Skip(&sr, (DWORD)storage + off);
            const BYTE *p = BR_Take(&sr, 2 * cchFace);
            if (p && NameEquals(p, cchFace, pwszFace)) {
                *pdwOffset = fontOff;
                return TRUE;
            }
        }
    }
    return FALSE;
}

BOOL TTF_InitializeNTOutlineFont(TTFINFO *pti, DWORD dwOffset)
{
    if (!pti->pImage)
        return FALSE;
    memset(pti->aTables, 0, sizeof pti->aTables);
    BNDREAD r = At(pti->pImage, pti->cbImage, dwOffset);
    const BYTE *pOffsetTable = BR_Take(&r, TTF_OFFSETTABLE_SIZE);
    if (!pOffsetTable)
        return FALSE;
    BNDREAD h;
    BR_Init(&h, pOffsetTable + 4, 2);
    WORD n = BR_U16BE(&h);
    const BYTE *pDir = r.pCur;
    if (!BR_Skip(&r, (DWORD)n * TTF_DIRENTRY_SIZE))
        return FALSE;
    pti->pOffsetTable = pOffsetTable;
    pti->pDirectory = pDir;
    pti->cTables = n;
    for (WORD i = 0; i < n; i++) {
        const BYTE *e = pDir + (DWORD)i * TTF_DIRENTRY_SIZE;
        int t = TTF_TagIndex(e);
        if (t < 0)
            continue;
        BNDREAD f;
        BR_Init(&f, e + 8, 8);
        DWORD off = BR_U32BE(&f), cb = BR_U32BE(&f);
        TTFTABLE &tb = pti->aTables[t];
        if (off > pti->cbImage || cb > pti->cbImage - off) {
            tb = TTFTABLE{};  // a body outside the image: the table is absent
            continue;
        }
        tb = TTFTABLE{e, off, cb};
    }
    // Tables of one face never share bytes; a directory that says so is damaged.
    for (int a = 0; a < TTF_TABLES; a++)
        for (int b = a + 1; b < TTF_TABLES; b++) {
            const TTFTABLE &x = pti->aTables[a], &y = pti->aTables[b];
            if (x.pEntry && y.pEntry && x.cbLength && y.cbLength &&
                (ULONGLONG)x.dwOffset < (ULONGLONG)y.dwOffset + y.cbLength &&
                (ULONGLONG)y.dwOffset < (ULONGLONG)x.dwOffset + x.cbLength)
                return FALSE;
        }
    return TRUE;
}

BOOL TTF_BuildGlyphMap(PDEV *pdev, JOBFONT *pjf, TTFINFO *pti)
{
    TTFINFO local;
    if (!pti) {
        if (!pjf || !pjf->pImage)
            return FALSE;
        memset(&local, 0, sizeof local);
        local.pImage = pjf->pImage;
        local.cbImage = pjf->cbImage;
        if (!TTF_InitializeNTOutlineFont(&local, pjf->dwCollectionOffset))
            return FALSE;
        pti = &local;
    }
    DWORD cbCmap;
    const BYTE *pCmap = TTF_TableBody(pti, TTF_CMAP, &cbCmap);
    if (!pCmap)
        return FALSE;
    GLYPHMAP *pgm = TTF_PdevGlyphMap(pdev);
    TTF_FreeGlyphMap(pgm);

    BNDREAD r;
    BR_Init(&r, pCmap, cbCmap);
    BR_Skip(&r, 2);
    WORD cRecords = BR_U16BE(&r);
    DWORD subOff = 0;
    BOOL found = FALSE;
    for (WORD i = 0; i < cRecords && !found; i++) {
        WORD platform = BR_U16BE(&r);
        WORD encoding = BR_U16BE(&r);
        DWORD off = BR_U32BE(&r);
        if (!BR_Ok(&r))
            break;
        pgm->wPlatform = platform;
        if (platform == 3 && encoding <= 2) {
            pgm->wEncoding = encoding;
            subOff = off;
            found = TRUE;
        }
    }
    if (!found || subOff >= cbCmap)
        return FALSE;
    BNDREAD s;
    BR_Init(&s, pCmap, cbCmap);
    BR_Skip(&s, subOff);
    pgm->wFormat = BR_U16BE(&s);
    BR_Skip(&s, 4);  // length and language
    WORD segCount = BR_U16BE(&s) / 2;
    BR_Skip(&s, 6);  // the search fields
    if (!BR_Ok(&s) || pgm->wFormat != 4 || segCount == 0)
        return FALSE;
    pgm->wSegCount = segCount;
    DWORD cb = (DWORD)segCount * 2;
    WORD **arrays[4] = {&pgm->pEndCount, &pgm->pStartCount, &pgm->pIdDelta, &pgm->pIdRangeOffset};
    const BYTE *pRangeOffsets = nullptr;
    for (int a = 0; a < 4; a++) {
        *arrays[a] = (WORD *)DRVLIB_AllocBlock(cb);
        if (!*arrays[a])
            return FALSE;
        if (a == 3)
            pRangeOffsets = s.pCur;
        for (WORD k = 0; k < segCount; k++)
            (*arrays[a])[k] = BR_U16BE(&s);
        if (a == 0)
            BR_Skip(&s, 2);  // the reserved pad
    }
    if (!BR_Ok(&s)) {
        TTF_FreeGlyphMap(pgm);
        return FALSE;
    }
    pgm->pGlyphIdArray = s.pCur;
    // Each segment that reads the glyph id array must find all its entries inside the table:
    // entry k of segment i lies at its own idRangeOffset's position + the offset + 2 (c - start).
    const BYTE *pEnd = pCmap + cbCmap;
    for (WORD k = 0; k < segCount; k++) {
        WORD ro = pgm->pIdRangeOffset[k];
        if (ro == 0)
            continue;
        LONGLONG first = (LONGLONG)(pRangeOffsets - pCmap) + 2LL * k + ro;
        LONGLONG span = 2LL * ((LONGLONG)pgm->pEndCount[k] - pgm->pStartCount[k]);
        if ((ro & 1) || span < 0 || first + span + 2 > (LONGLONG)(pEnd - pCmap))
            pgm->pIdRangeOffset[k] = TTF_SEGMENT_REFUSED;
    }
    return TRUE;
}

WORD CharToGlyphIndex(const GLYPHMAP *pgm, WORD wChar)
{
    if (!pgm->pStartCount || !pgm->pEndCount || !pgm->pIdDelta || !pgm->pIdRangeOffset)
        return 0;
    WORD ch;
    if (pgm->wEncoding != 0) {
        CHAR c = (CHAR)(wChar & 0xFF);
        WCHAR wc = 0;
        ch = MultiByteToWideChar(CP_ACP, 0, &c, 1, &wc, 1) == 1 ? wc : (WORD)(BYTE)c;
    } else if (pgm->pStartCount[0] < 0xF000) {
        ch = wChar & 0xFF;
    } else {
        ch = wChar | 0xF000;
    }
    for (WORD i = 0; i < pgm->wSegCount; i++) {
        if (pgm->pStartCount[i] > ch || ch > pgm->pEndCount[i])
            continue;
        WORD ro = pgm->pIdRangeOffset[i];
        if (ro == 0)
            return (WORD)(ch + pgm->pIdDelta[i]);
        if (ro == TTF_SEGMENT_REFUSED)
            return 0;
        // Checked when the map was built: the entry lies inside the cmap table.
        const BYTE *p = pgm->pGlyphIdArray + 2 * ((LONG)ro / 2 + (LONG)i - pgm->wSegCount +
                                                  ((LONG)ch - pgm->pStartCount[i]));
        WORD g = (WORD)(p[0] << 8 | p[1]);
        return g ? (WORD)(g + pgm->pIdDelta[i]) : 0;
    }
    return 0;
}

// A 16-bit field of a table body at off; FALSE (and 0) when the body is shorter.
static BOOL Field16(const TTFINFO *pti, int t, DWORD off, WORD *pw)
{
    DWORD cb;
    const BYTE *p = TTF_TableBody(pti, t, &cb);
    BNDREAD r;
    BR_Init(&r, p, p ? cb : 0);
    BR_Skip(&r, off);
    *pw = BR_U16BE(&r);
    return BR_Ok(&r);
}

BOOL TTF_GetGlyph(const TTFINFO *pti, WORD wGlyph, TTFGLYPH *pg)
{
    memset(pg, 0, sizeof *pg);
    WORD locFormat, cLong, cGlyphs;
    if (!Field16(pti, TTF_HEAD, 50, &locFormat) || !Field16(pti, TTF_HHEA, 34, &cLong) || cLong == 0)
        return FALSE;
    if (pti->aTables[TTF_MAXP].pEntry && (!Field16(pti, TTF_MAXP, 4, &cGlyphs) || wGlyph >= cGlyphs))
        return FALSE;
    DWORD cbLoca = 0, cbGlyf = 0, cbHmtx = 0;
    const BYTE *pLoca = TTF_TableBody(pti, TTF_LOCA, &cbLoca);
    const BYTE *pGlyf = TTF_TableBody(pti, TTF_GLYF, &cbGlyf);
    const BYTE *pHmtx = TTF_TableBody(pti, TTF_HMTX, &cbHmtx);
    if (!pLoca || !pGlyf || !pHmtx)
        return FALSE;
    BNDREAD r;
    BR_Init(&r, pLoca, cbLoca);
    DWORD start, end;
    if (locFormat == 0) {
        BR_Skip(&r, 2u * wGlyph);
        start = 2u * BR_U16BE(&r);
        end = 2u * BR_U16BE(&r);
    } else {
        BR_Skip(&r, 4u * wGlyph);
        start = BR_U32BE(&r);
        end = BR_U32BE(&r);
    }
    if (!BR_Ok(&r) || end < start || end > cbGlyf || end - start > TTF_GLYPH_MAX)
        return FALSE;
    BNDREAD m;
    BR_Init(&m, pHmtx, cbHmtx);
    if (wGlyph < cLong) {
        BR_Skip(&m, 4u * wGlyph);
        pg->wAdvance = BR_U16BE(&m);
        pg->sLsb = BR_I16BE(&m);
    } else {
        BR_Skip(&m, 4u * (cLong - 1u));
        pg->wAdvance = BR_U16BE(&m);
        BR_Skip(&m, 2 + 2u * (wGlyph - cLong));
        pg->sLsb = BR_I16BE(&m);
    }
    if (!BR_Ok(&m))
        return FALSE;
    pg->cbData = end - start;
    pg->pData = pg->cbData ? pGlyf + start : nullptr;
    return TRUE;
}

BOOL TTF_IsComposite(const TTFGLYPH *pg)
{
    return pg->cbData >= 2 && (pg->pData[0] & 0x80);
}

// Component record flags.
#define TTF_ARG_1_AND_2_ARE_WORDS 0x0001
#define TTF_WE_HAVE_A_SCALE 0x0008
#define TTF_MORE_COMPONENTS 0x0020
#define TTF_WE_HAVE_AN_X_AND_Y_SCALE 0x0040
#define TTF_WE_HAVE_A_TWO_BY_TWO 0x0080

ULONG TTF_GlyphComponents(const TTFGLYPH *pg, WORD *pwIds, ULONG cMax)
{
    if (!TTF_IsComposite(pg))
        return 0;
    BNDREAD r;
    BR_Init(&r, pg->pData, pg->cbData);
    BR_Skip(&r, 10);  // contour count and bounding box
    ULONG n = 0;
    WORD flags;
    do {
        flags = BR_U16BE(&r);
        WORD id = BR_U16BE(&r);
        BR_Skip(&r, (flags & TTF_ARG_1_AND_2_ARE_WORDS) ? 4 : 2);
        if (flags & TTF_WE_HAVE_A_SCALE)
            BR_Skip(&r, 2);
        else if (flags & TTF_WE_HAVE_AN_X_AND_Y_SCALE)
            BR_Skip(&r, 4);
        else if (flags & TTF_WE_HAVE_A_TWO_BY_TWO)
            BR_Skip(&r, 8);
        if (!BR_Ok(&r))
            break;
        pwIds[n++] = id;
    } while ((flags & TTF_MORE_COMPONENTS) && n < cMax);
    return n;
}

DWORD ByteModulus(DWORD cbLength)
{
    return cbLength > 0xFFFFFFFCu ? 0 : (cbLength + 3) & ~3u;
}

BYTE *PadWithZero(BYTE *pDst, DWORD cbWritten, DWORD cbWanted)
{
    if (cbWritten >= cbWanted)
        return pDst + cbWritten;
    memset(pDst + cbWritten, 0, cbWanted - cbWritten);
    return pDst + cbWanted;
}
