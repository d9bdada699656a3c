// The watermark's outline font: its header of the font file's tables, and its characters.
#include "spool/watermark/wmdl.h"

#include "fonts/fntdl.h"

#include "pclxl/xlbuf.h"
#include "pclxl/xlfontop.h"
#include "pclxl/xlops.h"
#include "pclxl/xltoken.h"
#include "platform/kernel/plat_bndread.h"
#include "platform/kernel/plat_string.h"
#include "settings/drvlib.h"

#include <string.h>

#define WM_DESCRIPTOR_SIZE 8
#define WM_SEGMENT_HEAD 6     // a segment's 2-byte name and 32-bit size
#define WM_NULL_SEGMENT 6
#define WM_MAX_TABLES 6       // cvt, fpgm, gdir, head, maxp, prep

// Composite glyph flags of the published glyf format.
#define ARG_1_AND_2_ARE_WORDS 0x0001
#define WE_HAVE_A_SCALE 0x0008
#define MORE_COMPONENTS 0x0020
#define WE_HAVE_AN_X_AND_Y_SCALE 0x0040
#define WE_HAVE_A_TWO_BY_TWO 0x0080

static void PutBE16(BYTE *p, DWORD v)
{
    p[0] = (BYTE)(v >> 8);
    p[1] = (BYTE)v;
}

static void PutBE32(BYTE *p, DWORD v)
{
    PutBE16(p, v >> 16);
    PutBE16(p + 2, v);
}

static DWORD Padded(DWORD cb)
{
    return (cb + 3) & ~3u;
}

static const CHAR *FontName(WMDEV *dev, DWORD *pcb)
{
    const CHAR *psz = XL_GetFontNameBuffer(dev->xl);
    *pcb = (DWORD)strlen(psz);
    return psz;
}

// One table of the header: its directory entry (NULL for gdir) and how much of it is sent.
struct HeaderTable {
    const BYTE *pEntry;
    const BYTE *pCopy;   // head and maxp: the copy; NULL: read from the file
    DWORD cbCopy;
};

DWORD SelectWaterMarkFont(WMDEV *dev, const tagWMDEF *, WMTTFINFO *pti, WMGLYPHMAP *pMap)
{
    if (!dev || !pti || !pti->hFile || !pMap)
        return 0;
    WM_BuildGlyphMap(pti, pMap);
    const BYTE *const *e = pti->apEntry;
    if (!e[WMTT_HEAD] || !e[WMTT_HHEA] || !e[WMTT_HMTX] || !e[WMTT_MAXP] || !WM_ReadHeadTable(pti) ||
        !WM_ReadHheaTable(pti) || !WM_ReadMaxpTable(pti))
        return 0;
    // A head or maxp shorter than what the header sends of it is no TrueType font to send.
    if (WM_TableLength(e[WMTT_HEAD]) < WMTT_HEAD_SIZE || WM_TableLength(e[WMTT_MAXP]) < WMTT_MAXP_SIZE)
        return 0;

    HeaderTable tables[WM_MAX_TABLES];
    DWORD n = 0;
    if (e[WMTT_CVT])
        tables[n++] = {e[WMTT_CVT], nullptr, 0};
    if (e[WMTT_FPGM])
        tables[n++] = {e[WMTT_FPGM], nullptr, 0};
    tables[n++] = {nullptr, nullptr, 0};  // gdir
    tables[n++] = {e[WMTT_HEAD], pti->pHead, WMTT_HEAD_SIZE};
    tables[n++] = {e[WMTT_MAXP], pti->pMaxp, WMTT_MAXP_SIZE};
    if (e[WMTT_PREP])
        tables[n++] = {e[WMTT_PREP], nullptr, 0};

    ULONGLONG cbSegment = WMTT_OFFSET_TABLE + WMTT_DIR_ENTRY * n;
    for (DWORD i = 0; i < n; i++)
        if (tables[i].pEntry)
            cbSegment += Padded(WM_TableLength(tables[i].pEntry));
    ULONGLONG cbTotal = WM_DESCRIPTOR_SIZE + WM_SEGMENT_HEAD + cbSegment + WM_NULL_SEGMENT;
    if (cbTotal > 0xFFFF)
        return 0;  // its length would not fit ReadFontHeader

    BYTE *pb = (BYTE *)DRVLIB_AllocBlock((DWORD)cbTotal);
    if (!pb)
        return 0;
    BYTE *p = pb;
    const BYTE descriptor[WM_DESCRIPTOR_SIZE] = {0, 0, FNT_SYMSET_19U >> 8, FNT_SYMSET_19U & 0xFF, 1, 0,
                                                 WM_OUTLINE_CHARS >> 8, WM_OUTLINE_CHARS & 0xFF};
    memcpy(p, descriptor, sizeof descriptor);
    p += sizeof descriptor;
    memcpy(p, "GT", 2);
    PutBE32(p + 2, (DWORD)cbSegment & 0xFFFF);
    p += WM_SEGMENT_HEAD;
    memcpy(p, pti->abOffsetTable, WMTT_OFFSET_TABLE);
    PutBE16(p + 4, n);
    p += WMTT_OFFSET_TABLE;
    DWORD off = WMTT_OFFSET_TABLE + WMTT_DIR_ENTRY * n;
    for (DWORD i = 0; i < n; i++, p += WMTT_DIR_ENTRY) {
        if (!tables[i].pEntry) {
            memcpy(p, "gdir", 4);
            continue;  // 12 zero bytes
        }
        memcpy(p, tables[i].pEntry, 8);  // tag and checksum
        PutBE32(p + 8, off);
        memcpy(p + 12, tables[i].pEntry + 12, 4);
        off += Padded(WM_TableLength(tables[i].pEntry));
    }
    BOOL fOk = TRUE;
    for (DWORD i = 0; i < n && fOk; i++) {
        if (!tables[i].pEntry)
            continue;
        DWORD cb = WM_TableLength(tables[i].pEntry);
        if (tables[i].pCopy)
            memcpy(p, tables[i].pCopy, tables[i].cbCopy);
        else
            fOk = WM_ReadAt(pti->hFile, pti->cbFile, WM_TableOffset(tables[i].pEntry), p, cb);
        p += Padded(cb);  // the block is zero-filled: the padding is there already
    }
    memcpy(p, "\xFF\xFF\0\0\0\0", WM_NULL_SEGMENT);

    DWORD cbName;
    const CHAR *pszName = FontName(dev, &cbName);
    if (fOk)
        fOk = PCLBeginFontHeader(dev->xl, pszName, cbName, 0) &&
              PCLReadFontHeader(dev->xl, (WORD)cbTotal) && WriteEmbedHeader(dev->xl, (DWORD)cbTotal) &&
              XL_DevWrite(dev->xl, pb, (DWORD)cbTotal) && WriteOperator(dev->xl, XL_OP_ENDFONTHEADER);
    DRVLIB_FreeBlock(pb);
    return fOk ? (DWORD)cbTotal : 0;
}

// The glyph's place in glyf by loca; FALSE when loca or glyf cannot say where it is.
static BOOL GlyphRange(WMTTFINFO *pti, WORD wGlyph, DWORD *pOff, DWORD *pcb)
{
    DWORD cbLoca = 0;
    BYTE *pLoca = WM_ReadTable(pti, WMTT_LOCA, &cbLoca);
    if (!pLoca)
        return FALSE;
    BOOL fLong = (SHORT)(pti->pHead[50] << 8 | pti->pHead[51]) != 0;
    BNDREAD r;
    BR_Init(&r, pLoca, cbLoca);
    DWORD a, b;
    if (fLong) {
        BR_Skip(&r, 4 * (DWORD)wGlyph);
        a = BR_U32BE(&r);
        b = BR_U32BE(&r);
    } else {
        BR_Skip(&r, 2 * (DWORD)wGlyph);
        a = 2 * (DWORD)BR_U16BE(&r);
        b = 2 * (DWORD)BR_U16BE(&r);
    }
    DRVLIB_FreeBlock(pLoca);
    if (!BR_Ok(&r) || b < a || b > WM_TableLength(pti->apEntry[WMTT_GLYF]))
        return FALSE;
    *pOff = WM_TableOffset(pti->apEntry[WMTT_GLYF]) + a;
    *pcb = b - a;
    return TRUE;
}

// The glyph's left side bearing and advance width from hmtx.
static BOOL GlyphMetrics(WMTTFINFO *pti, WORD wGlyph, SHORT *psLsb, WORD *pwAdvance)
{
    DWORD cLong = (DWORD)(pti->pHhea[34] << 8 | pti->pHhea[35]);
    const BYTE *pEntry = pti->apEntry[WMTT_HMTX];
    DWORD cbHmtx = WM_TableLength(pEntry), base = WM_TableOffset(pEntry);
    if (cLong == 0)
        return FALSE;
    BYTE adv[2], lsb[2];
    DWORD offAdv, offLsb;
    if (wGlyph < cLong) {
        offAdv = 4 * (DWORD)wGlyph;
        offLsb = offAdv + 2;
    } else {
        offAdv = 4 * (cLong - 1);
        offLsb = 4 * cLong + 2 * ((DWORD)wGlyph - cLong);
    }
    if ((ULONGLONG)offAdv + 2 > cbHmtx || (ULONGLONG)offLsb + 2 > cbHmtx ||
        !WM_ReadAt(pti->hFile, pti->cbFile, base + offAdv, adv, 2) ||
        !WM_ReadAt(pti->hFile, pti->cbFile, base + offLsb, lsb, 2))
        return FALSE;
    *pwAdvance = (WORD)(adv[0] << 8 | adv[1]);
    *psLsb = (SHORT)(lsb[0] << 8 | lsb[1]);
    return TRUE;
}

BYTE *GetWaterMarkGlyph(WMDEV *dev, WMTTFINFO *pti, WORD wCode, WORD wGlyph, LONG *pcb)
{
    *pcb = -1;
    if (!pti->apEntry[WMTT_LOCA] || !pti->apEntry[WMTT_GLYF] || !pti->apEntry[WMTT_HMTX] ||
        !pti->pHead || !(pti->pHhea || WM_ReadHheaTable(pti)))
        return nullptr;
    DWORD off, cb;
    if (!GlyphRange(pti, wGlyph, &off, &cb))
        return nullptr;
    if (cb == 0) {
        *pcb = 0;
        return nullptr;
    }
    SHORT sLsb;
    WORD wAdvance;
    if (cb > WM_GLYPH_MAX || !GlyphMetrics(pti, wGlyph, &sLsb, &wAdvance))
        return nullptr;
    BYTE *pGlyph = WM_ReadBlock(pti->hFile, pti->cbFile, off, cb);
    if (!pGlyph)
        return nullptr;
    BYTE head[FNT_CHAR_HEADER_SIZE];
    FNT_OutlineCharHeader(head, cb, sLsb, wAdvance, wGlyph);
    if (!PCLReadChar(dev->xl, wCode, cb + FNT_CHAR_HEADER_SIZE) ||
        !WriteEmbedHeader(dev->xl, cb + FNT_CHAR_HEADER_SIZE) ||
        !XL_DevWrite(dev->xl, head, sizeof head) || !XL_DevWrite(dev->xl, pGlyph, cb)) {
        DRVLIB_FreeBlock(pGlyph);
        return nullptr;
    }
    *pcb = (LONG)(cb + FNT_CHAR_HEADER_SIZE);
    return pGlyph;
}

// Whether some entry of the table holds id + 1.
static BOOL Sent(const WORD *pTable, WORD wGlyph)
{
    for (int i = 0; i < 256; i++)
        if (pTable[i] == (WORD)(wGlyph + 1))
            return TRUE;
    return FALSE;
}

// The components of a composite glyph, each sent under the component code unless the table
// holds it; FALSE when one cannot be read (or the records run past the glyph).
static BOOL SendComponents(WMDEV *dev, WMTTFINFO *pti, const BYTE *pGlyph, DWORD cbGlyph,
                           const WORD *pTable, DWORD *pcbTotal)
{
    BNDREAD r;
    BR_Init(&r, pGlyph, cbGlyph);
    BR_Skip(&r, 10);  // numberOfContours and the bounding box
    WORD flags;
    do {
        flags = BR_U16BE(&r);
        WORD wComponent = BR_U16BE(&r);
        BR_Skip(&r, (flags & ARG_1_AND_2_ARE_WORDS) ? 4 : 2);
        if (flags & WE_HAVE_A_SCALE)
            BR_Skip(&r, 2);
        else if (flags & WE_HAVE_AN_X_AND_Y_SCALE)
            BR_Skip(&r, 4);
        else if (flags & WE_HAVE_A_TWO_BY_TWO)
            BR_Skip(&r, 8);
        if (!BR_Ok(&r))
            return FALSE;
        if (Sent(pTable, wComponent))
            continue;
        LONG cb;
        BYTE *p = GetWaterMarkGlyph(dev, pti, FNT_COMPONENT_CODE, wComponent, &cb);
        DRVLIB_FreeBlock(p);
        if (cb < 0)
            return FALSE;
        *pcbTotal += (DWORD)cb;
    } while (flags & MORE_COMPONENTS);
    return TRUE;
}

DWORD DownloadWaterMarkChars(WMDEV *dev, const tagWMDEF *def, WMTTFINFO *pti, WMGLYPHMAP *pMap)
{
    if (!dev || !def || !pti || !pti->hFile || !pMap || !pti->apEntry[WMTT_LOCA] ||
        !pti->apEntry[WMTT_GLYF] || !(pti->pHead || WM_ReadHeadTable(pti)))
        return 0;
    WORD table[256];
    for (WORD &w : table)
        w = 0xFFFF;
    DWORD cbName, cbTotal = 0;
    const CHAR *pszName = FontName(dev, &cbName);
    if (!PCLBeginChar(dev->xl, pszName, cbName))
        return 0;
    for (const WCHAR *pch = def->szText; *pch; pch++) {
        CHAR mb[2] = {0, 0};
        int n = WideCharToMultiByte(CP_ACP, 0, pch, 1, mb, 2, nullptr, nullptr);
        BYTE b = (BYTE)mb[0];
        WORD wGlyph = WM_CharToGlyphIndex(pMap, (const BYTE *)mb, n > 0 ? (DWORD)n : 1);
        if (n <= 0 || b == 0 || table[b] == (WORD)(wGlyph + 1))
            continue;
        table[b] = (WORD)(wGlyph + 1);
        LONG cb;
        BYTE *pGlyph = GetWaterMarkGlyph(dev, pti, *pch, wGlyph, &cb);
        if (cb > 0)
            cbTotal += (DWORD)cb;
        BOOL fOk = TRUE;
        if (pGlyph && cb >= FNT_CHAR_HEADER_SIZE + 2 && (SHORT)(pGlyph[0] << 8 | pGlyph[1]) < 0)
            fOk = SendComponents(dev, pti, pGlyph, (DWORD)cb - FNT_CHAR_HEADER_SIZE, table, &cbTotal);
        DRVLIB_FreeBlock(pGlyph);
        if (!fOk)
            break;
    }
    WriteOperator(dev->xl, XL_OP_ENDCHAR);
    return cbTotal;
}
