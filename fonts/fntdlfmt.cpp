// The byte formats of downloaded fonts: the bitmap font header, the character headers and the
// outline font header built from a TrueType face. Every value is big-endian.
#include "fonts/fntdl.h"
#include "settings/drvlib.h"

#include <string.h>

namespace {

BYTE *Put16(BYTE *p, WORD v)
{
    p[0] = (BYTE)(v >> 8);
    p[1] = (BYTE)v;
    return p + 2;
}

BYTE *Put32(BYTE *p, DWORD v)
{
    return Put16(Put16(p, (WORD)(v >> 16)), (WORD)v);
}

// One table of the outline header: where its entry and body come from.
struct HeaderTable {
    const BYTE *pEntry;  // the font's directory entry; NULL for gdir
    const BYTE *pBody;
    DWORD cbBody;        // bytes of the body sent
    DWORD cbPadded;      // the font's length rounded up to 4
};

}  // namespace

void FNT_BitmapFontHeader(BYTE *pb, BYTE bOrientation, WORD wXRes, WORD wYRes)
{
    BYTE *p = pb;
    *p++ = 0;  // header format
    *p++ = bOrientation;
    p = Put16(p, FNT_SYMSET_19U);
    *p++ = 254;  // bitmap font
    *p++ = 0;    // variety
    p = Put16(p, 0x1000);  // characters
    *p++ = 'B';
    *p++ = 'R';
    p = Put32(p, 4);
    p = Put16(p, wXRes);
    p = Put16(p, wYRes);
    p = Put16(p, 0xFFFF);  // the null segment
    Put32(p, 0);
}

void FNT_OutlineCharHeader(BYTE *pb, DWORD cbGlyph, SHORT sLsb, WORD wAdvance, WORD wGlyph)
{
    pb[0] = 1;  // format
    pb[1] = 1;  // class
    BYTE *p = Put16(pb + 2, (WORD)(cbGlyph + 8));
    p = Put16(p, (WORD)sLsb);
    p = Put16(p, wAdvance);
    Put16(p, wGlyph);
}

void FNT_BitmapCharHeader(BYTE *pb, SHORT sLeft, SHORT sTop, WORD wWidth, WORD wHeight)
{
    pb[0] = 0;  // format
    pb[1] = 0;  // class
    BYTE *p = Put16(pb + 2, (WORD)sLeft);
    p = Put16(p, (WORD)sTop);
    p = Put16(p, wWidth);
    Put16(p, wHeight);
}

BYTE *FNT_BuildOutlineHeader(const TTFINFO *pti, WORD cGlyphs, DWORD *pcb)
{
    // Fonts without head and maxp of their full sizes, or without glyf and loca (outlines
    // of another kind), cannot make a TrueType font in the printer.
    const TTFTABLE &head = pti->aTables[TTF_HEAD], &maxp = pti->aTables[TTF_MAXP];
    if (!head.pEntry || head.cbLength < TTF_HEAD_COPY || !maxp.pEntry || maxp.cbLength < TTF_MAXP_COPY ||
        !pti->aTables[TTF_GLYF].pEntry || !pti->aTables[TTF_LOCA].pEntry || !pti->pOffsetTable)
        return nullptr;
    HeaderTable t[6];
    int n = 0;
    auto whole = [&](int k) {
        const TTFTABLE &tb = pti->aTables[k];
        if (tb.pEntry)
            t[n++] = HeaderTable{tb.pEntry, pti->pImage + tb.dwOffset, tb.cbLength, ByteModulus(tb.cbLength)};
    };
    whole(TTF_CVT);
    whole(TTF_FPGM);
    t[n++] = HeaderTable{nullptr, nullptr, 0, 0};
    t[n++] = HeaderTable{head.pEntry, pti->abHead, TTF_HEAD_COPY, ByteModulus(head.cbLength)};
    t[n++] = HeaderTable{maxp.pEntry, pti->abMaxp, TTF_MAXP_COPY, ByteModulus(maxp.cbLength)};
    whole(TTF_PREP);
    ULONGLONG segment = TTF_OFFSETTABLE_SIZE + (ULONGLONG)TTF_DIRENTRY_SIZE * n;
    for (int i = 0; i < n; i++) {
        if (t[i].cbPadded < t[i].cbBody)
            return nullptr;  // a length too near 2^32 to pad
        segment += t[i].cbPadded;
    }
    ULONGLONG total = 8 + 2 + 4 + segment + 6;
    if (total > FNT_OUTLINE_HEADER_MAX)
        return nullptr;
    BYTE *pb = (BYTE *)DRVLIB_AllocBlock((DWORD)total);
    if (!pb)
        return nullptr;
    BYTE *p = pb;
    *p++ = 0;  // format
    *p++ = 0;  // orientation
    p = Put16(p, FNT_SYMSET_19U);
    *p++ = 1;  // TrueType
    *p++ = 0;  // variety
    p = Put16(p, cGlyphs);
    *p++ = 'G';
    *p++ = 'T';
    p = Put32(p, (DWORD)segment & 0xFFFF);
    memcpy(p, pti->pOffsetTable, TTF_OFFSETTABLE_SIZE);
    Put16(p + 4, (WORD)n);
    p += TTF_OFFSETTABLE_SIZE;
    DWORD off = TTF_OFFSETTABLE_SIZE + TTF_DIRENTRY_SIZE * (DWORD)n;
    for (int i = 0; i < n; i++) {
        if (!t[i].pEntry) {
            memcpy(p, "gdir", 4);
            memset(p + 4, 0, 12);
        } else {
            memcpy(p, t[i].pEntry, TTF_DIRENTRY_SIZE);
            Put32(p + 8, off);
        }
        p += TTF_DIRENTRY_SIZE;
        off += t[i].cbPadded;
    }
    for (int i = 0; i < n; i++) {
        DWORD cb = t[i].cbBody < t[i].cbPadded ? t[i].cbBody : t[i].cbPadded;
        if (cb)
            memcpy(p, t[i].pBody, cb);
        p = PadWithZero(p, cb, t[i].cbPadded);
    }
    p = Put16(p, 0xFFFF);
    Put32(p, 0);
    *pcb = (DWORD)total;
    return pb;
}
