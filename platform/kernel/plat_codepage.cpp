// Code-page conversion: the ANSI code page (Windows-1252) and UTF-8, to and from UTF-16.
#include "platform/kernel/plat_kernel.h"
#include "platform/kernel/plat_string.h"

// Windows-1252 bytes 0x80-0x9F; the five unassigned bytes map to the C1 controls.
static const WCHAR kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

static WCHAR Cp1252ToWide(BYTE b)
{
    return b >= 0x80 && b <= 0x9F ? kCp1252High[b - 0x80] : (WCHAR)b;
}

// The Windows-1252 byte of a character, or -1 when it has none.
static int WideToCp1252(WCHAR c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; i++)
        if (kCp1252High[i] == c)
            return 0x80 + i;
    return -1;
}

static BOOL IsAnsi(UINT cp)
{
    return cp == CP_ACP || cp == CP_OEMCP || cp == 1252;
}

// Emits one UTF-16 unit into the output (or only counts when cchOut is 0).
struct WideOut {
    LPWSTR p;
    int cch;
    int n;
    BOOL overflow;
    void Put(WCHAR c)
    {
        if (cch) {
            if (n >= cch) {
                overflow = TRUE;
                return;
            }
            p[n] = c;
        }
        n++;
    }
};

struct ByteOut {
    LPSTR p;
    int cb;
    int n;
    BOOL overflow;
    void Put(BYTE c)
    {
        if (cb) {
            if (n >= cb) {
                overflow = TRUE;
                return;
            }
            p[n] = (CHAR)c;
        }
        n++;
    }
};

// Decodes one UTF-8 sequence at s[i..len); returns the code point or -1 when invalid.
static LONG DecodeUtf8(const BYTE *s, int len, int *pi)
{
    int i = *pi;
    BYTE b = s[i++];
    LONG cp;
    int extra;
    if (b < 0x80) {
        *pi = i;
        return b;
    } else if (b >= 0xC2 && b <= 0xDF) {
        cp = b & 0x1F;
        extra = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
        cp = b & 0x0F;
        extra = 2;
    } else if (b >= 0xF0 && b <= 0xF4) {
        cp = b & 0x07;
        extra = 3;
    } else {
        *pi = i;
        return -1;
    }
    for (int k = 0; k < extra; k++) {
        if (i >= len || (s[i] & 0xC0) != 0x80) {
            *pi = i;
            return -1;
        }
        cp = (cp << 6) | (s[i++] & 0x3F);
    }
    *pi = i;
    if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
        (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
        return -1;
    return cp;
}

PLATAPI int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr,
                                       int cbMultiByte, LPWSTR lpWideCharStr, int cchWideChar)
{
    if (!lpMultiByteStr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 ||
        (cchWideChar && !lpWideCharStr) || (!IsAnsi(CodePage) && CodePage != CP_UTF8)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (dwFlags & ~(MB_PRECOMPOSED | MB_ERR_INVALID_CHARS)) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    const BYTE *s = (const BYTE *)lpMultiByteStr;
    int len = cbMultiByte == -1 ? lstrlenA(lpMultiByteStr) + 1 : cbMultiByte;
    WideOut out{lpWideCharStr, cchWideChar, 0, FALSE};
    for (int i = 0; i < len && !out.overflow;) {
        if (IsAnsi(CodePage)) {
            out.Put(Cp1252ToWide(s[i++]));
            continue;
        }
        LONG cp = DecodeUtf8(s, len, &i);
        if (cp < 0) {
            if (dwFlags & MB_ERR_INVALID_CHARS) {
                SetLastError(ERROR_NO_UNICODE_TRANSLATION);
                return 0;
            }
            cp = 0xFFFD;
        }
        if (cp >= 0x10000) {
            out.Put((WCHAR)(0xD800 + ((cp - 0x10000) >> 10)));
            out.Put((WCHAR)(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.Put((WCHAR)cp);
        }
    }
    if (out.overflow) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    return out.n;
}

// A character with no Windows-1252 byte becomes the default character ('?' unless given).
PLATAPI int WINAPI WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr,
                                       int cchWideChar, LPSTR lpMultiByteStr, int cbMultiByte,
                                       LPCSTR lpDefaultChar, LPBOOL lpUsedDefaultChar)
{
    if (!lpWideCharStr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 ||
        (cbMultiByte && !lpMultiByteStr) || (!IsAnsi(CodePage) && CodePage != CP_UTF8) ||
        (CodePage == CP_UTF8 && (lpDefaultChar || lpUsedDefaultChar))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (dwFlags & ~WC_NO_BEST_FIT_CHARS) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    int len = cchWideChar == -1 ? lstrlenW(lpWideCharStr) + 1 : cchWideChar;
    BYTE def = lpDefaultChar ? (BYTE)*lpDefaultChar : (BYTE)'?';
    BOOL usedDefault = FALSE;
    ByteOut out{lpMultiByteStr, cbMultiByte, 0, FALSE};
    for (int i = 0; i < len && !out.overflow; i++) {
        WCHAR c = lpWideCharStr[i];
        if (IsAnsi(CodePage)) {
            int b = WideToCp1252(c);
            if (b < 0) {
                usedDefault = TRUE;
                b = def;
                if (c >= 0xD800 && c <= 0xDBFF && i + 1 < len && lpWideCharStr[i + 1] >= 0xDC00 &&
                    lpWideCharStr[i + 1] <= 0xDFFF)
                    i++;  // one default character for a whole surrogate pair
            }
            out.Put((BYTE)b);
            continue;
        }
        ULONG cp = c;
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < len && lpWideCharStr[i + 1] >= 0xDC00 &&
            lpWideCharStr[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((ULONG)(c - 0xD800) << 10) + (lpWideCharStr[i + 1] - 0xDC00);
            i++;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            cp = 0xFFFD;  // a lone surrogate
        }
        if (cp < 0x80) {
            out.Put((BYTE)cp);
        } else if (cp < 0x800) {
            out.Put((BYTE)(0xC0 | (cp >> 6)));
            out.Put((BYTE)(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.Put((BYTE)(0xE0 | (cp >> 12)));
            out.Put((BYTE)(0x80 | ((cp >> 6) & 0x3F)));
            out.Put((BYTE)(0x80 | (cp & 0x3F)));
        } else {
            out.Put((BYTE)(0xF0 | (cp >> 18)));
            out.Put((BYTE)(0x80 | ((cp >> 12) & 0x3F)));
            out.Put((BYTE)(0x80 | ((cp >> 6) & 0x3F)));
            out.Put((BYTE)(0x80 | (cp & 0x3F)));
        }
    }
    if (out.overflow) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (lpUsedDefaultChar)
        *lpUsedDefaultChar = usedDefault;
    return out.n;
}
