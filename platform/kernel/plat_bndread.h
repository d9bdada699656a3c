// A bounded reader over bytes that come from outside (stored configuration, printer data,
// DEVMODEs, font and sort files, records): a pointer, the bytes left and a failed flag.
// Every read asks for exactly the bytes it needs; the first one that does not fit sets the
// flag, and every later read fails as well, so a parser checks once at the end of a step
// instead of at every field. Values are little-endian, except for the *BE reads of formats
// that store them big-endian (TrueType fonts). A failed read yields zero.
#pragma once
#include "platform/kernel/plat_types.h"

#include <string.h>

struct BNDREAD {
    const BYTE *pCur;  // next byte to read
    DWORD cbLeft;      // bytes left from pCur
    BOOL fFailed;
};

// Starts a reader over cb bytes at pv.
inline void BR_Init(BNDREAD *pr, const void *pv, DWORD cb)
{
    pr->pCur = pv ? (const BYTE *)pv : (const BYTE *)"";  // an empty reader still takes 0 bytes
    pr->cbLeft = pv ? cb : 0;
    pr->fFailed = FALSE;
}

// Marks the reader failed (for a value that reads but makes no sense); returns FALSE.
inline BOOL BR_Fail(BNDREAD *pr)
{
    pr->fFailed = TRUE;
    pr->cbLeft = 0;
    return FALSE;
}

inline BOOL BR_Ok(const BNDREAD *pr)
{
    return !pr->fFailed;
}

// The next cb bytes, consumed; NULL (and failed) when fewer are left.
inline const BYTE *BR_Take(BNDREAD *pr, DWORD cb)
{
    if (pr->fFailed || cb > pr->cbLeft) {
        BR_Fail(pr);
        return nullptr;
    }
    const BYTE *p = pr->pCur;
    pr->pCur += cb;
    pr->cbLeft -= cb;
    return p;
}

inline BOOL BR_Skip(BNDREAD *pr, DWORD cb)
{
    return BR_Take(pr, cb) != nullptr;
}

// Copies the next cb bytes; on failure the destination is zeroed. Nothing is copied for
// cb 0, so an empty destination may be NULL.
inline BOOL BR_Read(BNDREAD *pr, void *pDst, DWORD cb)
{
    const BYTE *p = BR_Take(pr, cb);
    if (cb && !p)
        memset(pDst, 0, cb);
    else if (cb)
        memcpy(pDst, p, cb);
    return p != nullptr;
}

// A reader over the next cb bytes, which this one skips; a failed reader when they are not there.
inline BOOL BR_Frame(BNDREAD *pr, DWORD cb, BNDREAD *pSub)
{
    const BYTE *p = BR_Take(pr, cb);
    BR_Init(pSub, p, p ? cb : 0);
    if (!p)
        BR_Fail(pSub);
    return p != nullptr;
}

// A reader from a signed offset (as outside data gives it) to the end of a block of cbTotal
// bytes; failed when the offset lies before the block or past its end.
inline BOOL BR_InitAt(BNDREAD *pr, const void *pBase, DWORD cbTotal, LONG off)
{
    BR_Init(pr, pBase, cbTotal);
    if (off < 0)
        return BR_Fail(pr);
    return BR_Skip(pr, (DWORD)off);
}

inline BYTE BR_U8(BNDREAD *pr)
{
    const BYTE *p = BR_Take(pr, 1);
    return p ? p[0] : 0;
}

inline WORD BR_U16(BNDREAD *pr)
{
    const BYTE *p = BR_Take(pr, 2);
    return p ? (WORD)(p[0] | p[1] << 8) : 0;
}

inline SHORT BR_I16(BNDREAD *pr)
{
    return (SHORT)BR_U16(pr);
}

inline DWORD BR_U32(BNDREAD *pr)
{
    const BYTE *p = BR_Take(pr, 4);
    return p ? (DWORD)p[0] | (DWORD)p[1] << 8 | (DWORD)p[2] << 16 | (DWORD)p[3] << 24 : 0;
}

inline LONG BR_I32(BNDREAD *pr)
{
    return (LONG)BR_U32(pr);
}

inline WORD BR_U16BE(BNDREAD *pr)
{
    const BYTE *p = BR_Take(pr, 2);
    return p ? (WORD)(p[0] << 8 | p[1]) : 0;
}

inline SHORT BR_I16BE(BNDREAD *pr)
{
    return (SHORT)BR_U16BE(pr);
}

inline DWORD BR_U32BE(BNDREAD *pr)
{
    const BYTE *p = BR_Take(pr, 4);
    return p ? (DWORD)p[0] << 24 | (DWORD)p[1] << 16 | (DWORD)p[2] << 8 | (DWORD)p[3] : 0;
}

// Takes a field of cbField bytes that holds a zero-terminated ANSI text; returns the text and
// its length in *pcch. NULL (and failed) when the field is short or holds no terminator.
inline const CHAR *BR_TextA(BNDREAD *pr, DWORD cbField, DWORD *pcch)
{
    const BYTE *p = BR_Take(pr, cbField);
    const void *z = p ? memchr(p, 0, cbField) : nullptr;
    if (!z) {
        BR_Fail(pr);
        return nullptr;
    }
    *pcch = (DWORD)((const BYTE *)z - p);
    return (const CHAR *)p;
}

// The same for a UTF-16 text: the field's whole 16-bit units are searched for a zero unit.
// The text is returned as bytes, since a field inside outside data need not be aligned.
inline const BYTE *BR_TextW(BNDREAD *pr, DWORD cbField, DWORD *pcch)
{
    const BYTE *p = BR_Take(pr, cbField);
    for (DWORD i = 0; p && i + 1 < cbField; i += 2) {
        if (p[i] == 0 && p[i + 1] == 0) {
            *pcch = i / 2;
            return p;
        }
    }
    BR_Fail(pr);
    return nullptr;
}
