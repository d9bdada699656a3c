// Row encoders of raster images.
#include "pclxl/xlcomp.h"

#define RLE_CHUNK 128

DWORD PDL_MaxDeltaRowSize(DWORD rowBytes)
{
    return rowBytes / 8 * 9 + 9;
}

DWORD PDL_RowPad(DWORD length)
{
    return (4 - length % 4) % 4;
}

// The PackBits output under way: it gives up as soon as a run would make it as long as the
// row, so it never passes length bytes.
struct RleOut {
    BYTE *p;
    DWORD n;
    DWORD length;
    BOOL failed;
};

// Room for cb more bytes: below the row length, or up to it when the run is the last one.
static BOOL RleRoom(RleOut *o, DWORD cb, BOOL final)
{
    if (o->failed)
        return FALSE;
    if (final ? o->n + cb > o->length : o->n + cb >= o->length)
        o->failed = TRUE;
    return !o->failed;
}

// Literal runs of count bytes: the bytes from src, then zeros (the pad) past srcCount.
static void RleLiterals(RleOut *o, const BYTE *src, DWORD srcCount, DWORD count, BOOL final)
{
    DWORD done = 0;
    while (done < count && !o->failed) {
        DWORD k = count - done < RLE_CHUNK ? count - done : RLE_CHUNK;
        if (!RleRoom(o, k + 1, final && done + k == count))
            return;
        o->p[o->n++] = (BYTE)(k - 1);
        for (DWORD i = 0; i < k; i++)
            o->p[o->n++] = done + i < srcCount ? src[done + i] : 0;
        done += k;
    }
}

// One repeat run of 2..128 bytes.
static void RleRepeat(RleOut *o, BYTE b, DWORD count)
{
    if (!RleRoom(o, 2, FALSE))
        return;
    o->p[o->n++] = (BYTE)(1 - (int)count);
    o->p[o->n++] = b;
}

DWORD TIFFComp(BYTE *out, const BYTE *row, DWORD length, DWORD pad)
{
    RleOut o = {out, 0, length, FALSE};
    if (length == 0)
        return 0;
    DWORD lit = 0;  // first byte of the pending literals
    DWORD i = 0;
    BOOL endsInRun = FALSE;
    while (i < length) {
        DWORD n = 1;
        while (i + n < length && row[i + n] == row[i])
            n++;
        if (n < 3) {
            i += n;
            continue;
        }
        RleLiterals(&o, row + lit, i - lit, i - lit, FALSE);
        BYTE b = row[i];
        BOOL atEnd = i + n == length;
        i += n;
        if (atEnd)
            n += pad;  // the pad bytes repeat the last byte
        while (n >= RLE_CHUNK) {
            RleRepeat(&o, b, RLE_CHUNK);
            n -= RLE_CHUNK;
        }
        if (n >= 2) {
            RleRepeat(&o, b, n);
            lit = i;
        } else if (n == 1 && atEnd) {
            // A single byte left at the end of the row has no literal run to join.
            RleLiterals(&o, &b, 1, 1, TRUE);
            lit = i;
        } else {
            lit = i - n;  // a single byte left joins the literals that follow
        }
        endsInRun = atEnd;
    }
    if (!endsInRun) {
        DWORD k = length - lit;
        if (pad <= 2 && length > 1) {
            RleLiterals(&o, row + lit, k, k + pad, TRUE);
        } else {
            RleLiterals(&o, row + lit, k, k, FALSE);
            if (pad > 0 && RleRoom(&o, 2, FALSE)) {
                o.p[o.n++] = (BYTE)(1 - (int)pad);
                o.p[o.n++] = 0;
            }
        }
    }
    return o.failed ? XL_COMP_NONE : o.n;
}

// One delta command: c replacement bytes from src after o unchanged bytes. FALSE when it
// would not fit in the limit.
static BOOL DeltaCommand(BYTE *out, DWORD *pn, DWORD limit, DWORD o, const BYTE *src, DWORD c)
{
    DWORD need = 1 + c;
    if (o >= 31)
        need += (o - 31) / 255 + 1;
    if (*pn + need > limit)
        return FALSE;
    DWORD n = *pn;
    out[n++] = (BYTE)(((c - 1) << 5) | (o < 31 ? o : 31));
    if (o >= 31) {
        DWORD rest = o - 31;
        while (rest > 254) {
            out[n++] = 255;
            rest -= 255;
        }
        out[n++] = (BYTE)rest;
    }
    for (DWORD i = 0; i < c; i++)
        out[n++] = src[i];
    *pn = n;
    return TRUE;
}

DWORD DeltaRowComp(BYTE *out, BYTE *seed, const BYTE *row, DWORD length, DWORD limit,
                   LONG classLevel)
{
    if (classLevel < 21)
        return XL_COMP_NONE;
    if (length == 0)
        return 0;
    // The seed's last byte marks the end of the scan: it differs from the row's, so the scan
    // for changed bytes always stops there. Unchanged bytes at the end produce nothing.
    DWORD end = length;
    if (seed[length - 1] == row[length - 1]) {
        seed[length - 1] = (BYTE)(seed[length - 1] + 1);
        end = length - 1;
    }
    DWORD n = 0;
    DWORD i = 0;
    DWORD prevEnd = 0;
    while (i < end) {
        if (seed[i] == row[i]) {
            i++;
            continue;
        }
        DWORD j = i;
        while (j < end && seed[j] != row[j])
            j++;
        DWORD o = i - prevEnd;
        while (i < j) {
            DWORD c = j - i < 8 ? j - i : 8;
            if (!DeltaCommand(out, &n, limit, o, row + i, c))
                return XL_COMP_NONE;
            o = 0;
            i += c;
        }
        prevEnd = j;
    }
    return n;
}
