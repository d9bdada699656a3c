// UTF-16 and ANSI string helpers: lengths, bounded copies and comparisons.
#include "platform/kernel/plat_string.h"

PLATAPI WCHAR PLAT_FoldW(WCHAR c)
{
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return (WCHAR)(c + 0x20);
    return c;
}

PLATAPI CHAR PLAT_FoldA(CHAR c)
{
    BYTE b = (BYTE)c;
    if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7))
        return (CHAR)(b + 0x20);
    return c;
}

template <typename T> static int Len(const T *p)
{
    if (!p)
        return 0;
    int n = 0;
    while (p[n])
        n++;
    return n;
}

template <typename T> static T *CopyN(T *d, const T *s, int n)
{
    if (!d || n <= 0)
        return d;
    int i = 0;
    if (s)
        for (; i < n - 1 && s[i]; i++)
            d[i] = s[i];
    d[i] = 0;
    return d;
}

// Compares up to n characters; a NULL string sorts before any other.
template <typename T, typename F> static int Cmp(const T *a, const T *b, int n, F fold)
{
    if (!a || !b)
        return a == b ? 0 : (a ? 1 : -1);
    for (int i = 0; n < 0 || i < n; i++) {
        unsigned ca = (unsigned)fold(a[i]), cb = (unsigned)fold(b[i]);
        if constexpr (sizeof(T) == 1) {
            ca &= 0xFF;
            cb &= 0xFF;
        }
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (!ca)
            break;
    }
    return 0;
}

static WCHAR SameW(WCHAR c) { return c; }
static CHAR SameA(CHAR c) { return c; }

PLATAPI int WINAPI lstrlenW(LPCWSTR lpString) { return Len(lpString); }
PLATAPI int WINAPI lstrlenA(LPCSTR lpString) { return Len(lpString); }
PLATAPI LPWSTR WINAPI lstrcpynW(LPWSTR d, LPCWSTR s, int n) { return CopyN(d, s, n); }
PLATAPI LPSTR WINAPI lstrcpynA(LPSTR d, LPCSTR s, int n) { return CopyN(d, s, n); }
PLATAPI int WINAPI lstrcmpW(LPCWSTR a, LPCWSTR b) { return Cmp(a, b, -1, SameW); }
PLATAPI int WINAPI lstrcmpiW(LPCWSTR a, LPCWSTR b) { return Cmp(a, b, -1, PLAT_FoldW); }
PLATAPI int WINAPI lstrcmpA(LPCSTR a, LPCSTR b) { return Cmp(a, b, -1, SameA); }
PLATAPI int WINAPI lstrcmpiA(LPCSTR a, LPCSTR b) { return Cmp(a, b, -1, PLAT_FoldA); }
PLATAPI int PLAT_StrCmpNIW(LPCWSTR a, LPCWSTR b, int n) { return n <= 0 ? 0 : Cmp(a, b, n, PLAT_FoldW); }

// Appends s to d (which holds cchUsed characters) within cchDest, always terminating.
template <typename T> static HRESULT Append(T *d, size_t cchDest, size_t cchUsed, const T *s)
{
    size_t i = cchUsed;
    for (; s && *s; s++) {
        if (i + 1 >= cchDest) {
            d[i] = 0;
            return STRSAFE_E_INSUFFICIENT_BUFFER;
        }
        d[i++] = *s;
    }
    d[i] = 0;
    return S_OK;
}

template <typename T> static HRESULT CchCopy(T *d, size_t cchDest, const T *s)
{
    if (!d || cchDest == 0 || cchDest > 0x7FFFFFFF)
        return STRSAFE_E_INVALID_PARAMETER;
    return Append(d, cchDest, 0, s);
}

template <typename T> static HRESULT CchCat(T *d, size_t cchDest, const T *s)
{
    if (!d || cchDest == 0 || cchDest > 0x7FFFFFFF)
        return STRSAFE_E_INVALID_PARAMETER;
    size_t n = 0;
    while (n < cchDest && d[n])
        n++;
    if (n == cchDest)  // the destination holds no terminated text
        return STRSAFE_E_INVALID_PARAMETER;
    return Append(d, cchDest, n, s);
}

PLATAPI HRESULT WINAPI StringCchCopyW(LPWSTR d, size_t c, LPCWSTR s) { return CchCopy(d, c, s); }
PLATAPI HRESULT WINAPI StringCchCatW(LPWSTR d, size_t c, LPCWSTR s) { return CchCat(d, c, s); }
PLATAPI HRESULT WINAPI StringCchCopyA(LPSTR d, size_t c, LPCSTR s) { return CchCopy(d, c, s); }
PLATAPI HRESULT WINAPI StringCchCatA(LPSTR d, size_t c, LPCSTR s) { return CchCat(d, c, s); }

PLATAPI HRESULT WINAPI StringCchLengthW(LPCWSTR psz, size_t cchMax, size_t *pcch)
{
    if (!psz || cchMax > 0x7FFFFFFF) {
        if (pcch)
            *pcch = 0;
        return STRSAFE_E_INVALID_PARAMETER;
    }
    size_t n = 0;
    while (n < cchMax && psz[n])
        n++;
    if (pcch)
        *pcch = n < cchMax ? n : 0;
    return n < cchMax ? S_OK : STRSAFE_E_INVALID_PARAMETER;
}
