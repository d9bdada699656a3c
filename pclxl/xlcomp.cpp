// Row encoders of raster images. Both look at the row 16 bytes at a time: PackBits for the
// next three equal bytes, delta row for the next byte that differs from the seed. Room is
// checked for a whole run of chunks before any byte of it is written.
#include "pclxl/xlcomp.h"

#include <emmintrin.h>
#include <string.h>

#define RLE_CHUNK 128
#define DELTA_MAX_COUNT 8

DWORD PDL_MaxDeltaRowSize(DWORD rowBytes)
{
    return rowBytes / 8 * 9 + 9;
}

DWORD PDL_RowPad(DWORD length)
{
    return (4 - length % 4) % 4;
}

namespace {

// The first j from i with row[j] == row[j + 1] == row[j + 2], or length when there is none.
// Every equal-byte group before it is shorter than three, so j starts a group.
DWORD NextRun3(const BYTE *row, DWORD i, DWORD length)
{
    DWORD j = i;
    for (; j + 18 <= length; j += 16) {
        __m128i a = _mm_loadu_si128((const __m128i *)(row + j));
        __m128i b = _mm_loadu_si128((const __m128i *)(row + j + 1));
        __m128i c = _mm_loadu_si128((const __m128i *)(row + j + 2));
        unsigned m = (unsigned)_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(a, b), _mm_cmpeq_epi8(b, c)));
        if (m)
            return j + (DWORD)__builtin_ctz(m);
    }
    for (; j + 2 < length; j++)
        if (row[j] == row[j + 1] && row[j + 1] == row[j + 2])
            return j;
    return length;
}

// The length of the group of bytes equal to row[i] from i.
DWORD GroupLength(const BYTE *row, DWORD i, DWORD length)
{
    const BYTE b = row[i];
    DWORD j = i + 1;
    const __m128i v = _mm_set1_epi8((char)b);
    for (; j + 16 <= length; j += 16) {
        unsigned m = (unsigned)_mm_movemask_epi8(
                         _mm_cmpeq_epi8(_mm_loadu_si128((const __m128i *)(row + j)), v)) ^ 0xFFFF;
        if (m)
            return j + (DWORD)__builtin_ctz(m) - i;
    }
    while (j < length && row[j] == b)
        j++;
    return j - i;
}

// The PackBits output: the bytes so far and the row length they must stay below.
struct Rle {
    BYTE *out;
    DWORD n;
    DWORD length;
};

// Room for cb more bytes: below the row length, or up to it for the row's last run.
inline BOOL Room(const Rle &o, DWORD cb, BOOL final)
{
    return final ? o.n + cb <= o.length : o.n + cb < o.length;
}

// count literal bytes in runs of 128 and a remainder: the srcCount bytes from src, then zeros
// (the pad). FALSE, with nothing written, when they do not fit.
BOOL Literals(Rle &o, const BYTE *src, DWORD srcCount, DWORD count, BOOL final)
{
    if (count == 0)
        return TRUE;
    if (!Room(o, count + (count + RLE_CHUNK - 1) / RLE_CHUNK, final))
        return FALSE;
    BYTE *p = o.out + o.n;
    for (DWORD done = 0; done < count;) {
        DWORD k = count - done < RLE_CHUNK ? count - done : RLE_CHUNK;
        *p++ = (BYTE)(k - 1);
        DWORD fromSrc = done < srcCount ? (srcCount - done < k ? srcCount - done : k) : 0;
        memcpy(p, src + done, fromSrc);
        memset(p + fromSrc, 0, k - fromSrc);
        p += k;
        done += k;
    }
    o.n = (DWORD)(p - o.out);
    return TRUE;
}

// One repeat run of 2..128 bytes.
inline BOOL Repeat(Rle &o, BYTE b, DWORD count)
{
    if (!Room(o, 2, FALSE))
        return FALSE;
    o.out[o.n] = (BYTE)(1 - (int)count);
    o.out[o.n + 1] = b;
    o.n += 2;
    return TRUE;
}

}  // namespace

// Repeat runs are made of three or more equal bytes; a pair stays with the literals. A single
// byte left over from a run joins the literals that follow, and at the end of the row the
// pad bytes join the last run.
DWORD TIFFComp(BYTE *out, const BYTE *row, DWORD length, DWORD pad)
{
    Rle o = {out, 0, length};
    if (length == 0)
        return 0;
    DWORD lit = 0;  // first byte of the pending literals
    DWORD i = 0;
    BOOL endsInRun = FALSE;
    while (i < length) {
        DWORD s = NextRun3(row, i, length);
        if (s >= length)
            break;
        DWORD n = GroupLength(row, s, length);
        if (!Literals(o, row + lit, s - lit, s - lit, FALSE))
            return XL_COMP_NONE;
        BYTE b = row[s];
        BOOL atEnd = s + n == length;
        i = s + n;
        if (atEnd)
            n += pad;  // the pad bytes repeat the last byte
        for (; n >= RLE_CHUNK; n -= RLE_CHUNK)
            if (!Repeat(o, b, RLE_CHUNK))
                return XL_COMP_NONE;
        if (n >= 2) {
            if (!Repeat(o, b, n))
                return XL_COMP_NONE;
            lit = i;
        } else if (n == 1 && atEnd) {
            // A single byte left at the end of the row has no literal run to join.
            if (!Literals(o, &b, 1, 1, TRUE))
                return XL_COMP_NONE;
            lit = i;
        } else {
            lit = i - n;  // a single byte left joins the literals that follow
        }
        endsInRun = atEnd;
    }
    if (!endsInRun) {
        DWORD k = length - lit;
        if (pad <= 2 && length > 1) {
            if (!Literals(o, row + lit, k, k + pad, TRUE))
                return XL_COMP_NONE;
        } else {
            if (!Literals(o, row + lit, k, k, FALSE))
                return XL_COMP_NONE;
            if (pad > 0) {
                if (!Room(o, 2, FALSE))
                    return XL_COMP_NONE;
                o.out[o.n++] = (BYTE)(1 - (int)pad);
                o.out[o.n++] = 0;
            }
        }
    }
    return o.n;
}

namespace {

// Bit k set when seed and row differ at base + k, for the 16 bytes from base; bits at end and
// past it are clear.
unsigned DiffMask(const BYTE *seed, const BYTE *row, DWORD base, DWORD end)
{
    if (base + 16 <= end)
        return (unsigned)_mm_movemask_epi8(
                   _mm_cmpeq_epi8(_mm_loadu_si128((const __m128i *)(seed + base)),
                                  _mm_loadu_si128((const __m128i *)(row + base)))) ^ 0xFFFF;
    unsigned m = 0;
    for (DWORD k = 0; base + k < end; k++)
        if (seed[base + k] != row[base + k])
            m |= 1u << k;
    return m;
}

// Bits at or above position k of a block mask.
inline unsigned From(unsigned m, DWORD k)
{
    return m & ~((1u << k) - 1);
}

}  // namespace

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
    DWORD prevEnd = 0;
    // The scan walks the difference masks of 16-byte blocks: the next set bit starts a changed
    // stretch, the next clear one ends it.
    DWORD base = 0;
    unsigned d = DiffMask(seed, row, 0, end);
    DWORD pos = 0;
    for (;;) {
        unsigned m;
        while (!(m = From(d, pos - base))) {
            // Unchanged blocks are passed over without looking at their bits.
            for (base += 16; base + 16 <= end; base += 16)
                if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128((const __m128i *)(seed + base)),
                                                     _mm_loadu_si128((const __m128i *)(row + base)))) !=
                    0xFFFF)
                    break;
            if (base >= end)
                return n;
            d = DiffMask(seed, row, base, end);
            pos = base;
        }
        DWORD i = base + (DWORD)__builtin_ctz(m);
        DWORD j;
        pos = i;
        for (;;) {
            unsigned same = From(~d & 0xFFFF, pos - base);
            if (same) {
                j = base + (DWORD)__builtin_ctz(same);
                break;
            }
            base += 16;
            if (base >= end) {
                j = end;
                break;
            }
            d = DiffMask(seed, row, base, end);
            pos = base;
        }
        // Commands of up to 8 replacement bytes; the first carries the offset from the end of
        // the previous stretch.
        DWORD o = i - prevEnd;
        DWORD stretch = j - i;
        DWORD need = stretch + (stretch + DELTA_MAX_COUNT - 1) / DELTA_MAX_COUNT;
        if (o >= 31)
            need += (o - 31) / 255 + 1;
        if (n + need > limit)
            return XL_COMP_NONE;
        BYTE *p = out + n;
        for (BOOL first = TRUE; i < j; first = FALSE) {
            DWORD c = j - i < DELTA_MAX_COUNT ? j - i : DELTA_MAX_COUNT;
            DWORD off = first ? o : 0;
            *p++ = (BYTE)(((c - 1) << 5) | (off < 31 ? off : 31));
            if (off >= 31) {
                DWORD rest = off - 31;
                for (; rest > 254; rest -= 255)
                    *p++ = 255;
                *p++ = (BYTE)rest;
            }
            for (DWORD k = 0; k < c; k++)
                p[k] = row[i + k];
            p += c;
            i += c;
        }
        n = (DWORD)(p - out);
        prevEnd = j;
        if (j >= end)
            return n;
        pos = j;
    }
    return n;
}
