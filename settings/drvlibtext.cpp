// UTF-16 text to the ANSI code page, cut to a character and a byte limit.
#include "settings/drvlib.h"

#include "platform/kernel/plat_string.h"

// The characters to convert: the text with its terminator, at most nLimit of them when
// nLimit is positive.
static int CharsToConvert(LPCWSTR pszText, INT nLimit)
{
    int n = lstrlenW(pszText) + 1;
    return nLimit > 0 && nLimit < n ? nLimit : n;
}

LPSTR CopyUnicode2Str(LPSTR pszDest, LPCWSTR pszText, INT nLimit)
{
    if (!pszDest)
        return pszDest;
    pszDest[0] = 0;
    if (!pszText)
        return pszDest;
    const int n = CharsToConvert(pszText, nLimit);
    // Without a limit the caller has made room for the whole text.
    const int cb = nLimit > 0
                       ? nLimit
                       : WideCharToMultiByte(CP_ACP, 0, pszText, n, nullptr, 0, nullptr, nullptr);
    const int cbDone =
        cb > 0 ? WideCharToMultiByte(CP_ACP, 0, pszText, n, pszDest, cb, nullptr, nullptr) : 0;
    pszDest[cbDone > 0 ? cbDone - 1 : 0] = 0;
    return pszDest;
}

LPSTR CopyUnicode2StrEx(LPSTR pszDest, LPCWSTR pszText, INT nLimit, INT cbLimit)
{
    if (!pszDest || cbLimit <= 0)
        return pszDest;
    pszDest[0] = 0;
    if (!pszText)
        return pszDest;
    const int n = CharsToConvert(pszText, nLimit);
    const int cbDone =
        WideCharToMultiByte(CP_ACP, 0, pszText, n, pszDest, cbLimit, nullptr, nullptr);
    if (cbDone > 0)
        pszDest[cbDone < cbLimit ? cbDone - 1 : cbLimit - 1] = 0;
    else  // the text did not fit: it ends where either limit does
        pszDest[(n < cbLimit ? n : cbLimit) - 1] = 0;
    return pszDest;
}
