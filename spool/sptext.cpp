// Job text in the ANSI code page.
#include "spool/sptext.h"
#include "platform/kernel/plat_bndread.h"
#include "platform/kernel/platform.h"

int SPL_WideToAnsi(LPCWSTR pwsz, DWORD cch, CHAR *psz, int cbMax)
{
    psz[0] = 0;
    if (!pwsz || cbMax <= 0)
        return 0;
    // A unit gives at least half a byte (a pair may become one character), so a longer text
    // cannot fit anyway.
    if (cch > (DWORD)cbMax * 2)
        cch = (DWORD)cbMax * 2;
    for (;;) {
        if (cch > 0 && pwsz[cch - 1] >= 0xD800 && pwsz[cch - 1] <= 0xDBFF)
            cch--;
        if (cch == 0)
            return 0;
        int cb = WideCharToMultiByte(CP_ACP, 0, pwsz, (int)cch, nullptr, 0, nullptr, nullptr);
        if (cb <= 0)
            return 0;
        if (cb <= cbMax) {
            cb = WideCharToMultiByte(CP_ACP, 0, pwsz, (int)cch, psz, cbMax, nullptr, nullptr);
            psz[cb > 0 ? cb : 0] = 0;
            return cb > 0 ? cb : 0;
        }
        cch--;
    }
}

void SPL_Sanitize(CHAR *psz, int cb)
{
    for (int i = 0; i < cb; i++)
        if ((BYTE)psz[i] < 0x20 || (BYTE)psz[i] == 0x7F)
            psz[i] = ' ';
}

int SPL_BlockTextAnsi(HGLOBAL hText, CHAR *psz, int cbMax)
{
    psz[0] = 0;
    const BYTE *pb = hText ? (const BYTE *)GlobalLock(hText) : nullptr;
    if (!pb)
        return 0;
    DWORD cbBlock = (DWORD)GlobalSize(hText);
    BNDREAD r;
    BR_Init(&r, pb, cbBlock);
    DWORD cch = 0;
    if (!BR_TextW(&r, cbBlock, &cch))
        cch = cbBlock / sizeof(WCHAR);
    int cb = SPL_WideToAnsi((LPCWSTR)pb, cch, psz, cbMax);
    GlobalUnlock(hText);
    SPL_Sanitize(psz, cb);
    return cb;
}
