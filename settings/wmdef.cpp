// Watermark definitions from the plug-in and from the watermark INI files.
#include "settings/wmdef.h"

#include "platform/kernel/plat_file.h"
#include "platform/kernel/plat_kernel.h"
#include "platform/kernel/plat_profile.h"
#include "platform/kernel/plat_string.h"
#include "settings/devmode.h"
#include "settings/drvlib.h"
#include "settings/oemhooks.h"

#include <limits.h>
#include <math.h>
#include <string.h>

// What the plug-in may write into: far more than the record holds, so a plug-in that
// ignores the sizes writes into scratch space and is cut to the record's fields.
#define WM_PLUGIN_SCRATCH 256

BOOL DoingWaterMarks(const PrivateDevmode *pdm)
{
    return pdm && pdm->iWatermark != 0;
}

static LONG Clamp(LONG v, LONG lo, LONG hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

// Copies at most cch - 1 characters of a text that may lack a terminator within cchMax.
static void CopyField(WCHAR *pszTo, DWORD cch, const WCHAR *pszFrom, DWORD cchMax)
{
    DWORD i = 0;
    for (; i + 1 < cch && i < cchMax && pszFrom[i]; i++)
        pszTo[i] = pszFrom[i];
    pszTo[i] = 0;
}

// Size and colour brought into range.
static void ClampSizeAndColour(tagWMDEF *pwm)
{
    pwm->lSize = Clamp(pwm->lSize, WM_SIZE_MIN, WM_SIZE_MAX);
    pwm->lRed = Clamp(pwm->lRed, 0, WM_RGB_MAX);
    pwm->lGreen = Clamp(pwm->lGreen, 0, WM_RGB_MAX);
    pwm->lBlue = Clamp(pwm->lBlue, 0, WM_RGB_MAX);
}

// The plug-in's definition; FALSE when it gives none.
static BOOL PlugInWaterMark(PrivateDevmode *pdm, tagWMDEF *pwm, DWORD *pdwFlags)
{
    WCHAR szText[WM_PLUGIN_SCRATCH] = {};
    WCHAR szFace[WM_PLUGIN_SCRATCH] = {};
    LONG lStyle = 0, lWeight = 0, lSize = 0, lAngle = 0, lRed = 0, lGreen = 0, lBlue = 0;
    LONG lX = 0, lY = 0, lMode = 0;
    if (!OEMGetWmarkParams(pdm, pdm->iWatermark, szText, szFace, &lStyle, &lWeight, &lSize,
                           &lAngle, &lRed, &lGreen, &lBlue, &lX, &lY, &lMode))
        return FALSE;
    CopyField(pwm->szText, WM_TEXT_SIZE, szText, WM_PLUGIN_SCRATCH);
    CopyField(pwm->szFace, WM_FACE_SIZE, szFace, WM_PLUGIN_SCRATCH);
    pwm->bItalic = (lStyle & WM_STYLE_ITALIC) ? 255 : 0;
    if (lWeight == -1)
        lWeight = (lStyle & WM_STYLE_BOLD) ? WM_WEIGHT_BOLD : WM_WEIGHT_NORMAL;
    pwm->lWeight = lWeight;
    pwm->lAngle = Clamp(lAngle, 0, WM_ANGLE_MAX);
    pwm->lSize = lSize;
    pwm->lRed = lRed;
    pwm->lGreen = lGreen;
    pwm->lBlue = lBlue;
    ClampSizeAndColour(pwm);
    pwm->lX = lX;
    pwm->lY = lY;
    *pdwFlags = (DWORD)lMode;
    return TRUE;
}

BOOL GetWaterMarkInfo(PrivateDevmode *pdm, tagWMDEF *pwm, DWORD *pdwFlags)
{
    if (!pwm || !pdwFlags) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    memset(pwm, 0, sizeof *pwm);
    *pdwFlags = 0;
    if (!DoingWaterMarks(pdm))
        return FALSE;
    if (PlugInWaterMark(pdm, pwm, pdwFlags))
        return TRUE;
    memset(pwm, 0, sizeof *pwm);
    *pdwFlags = 0;
    return OLD_GetWaterMarkInfo(pdm, pwm);
}

BOOL OLD_GetWaterMarkInfo(const PrivateDevmode *pdm, tagWMDEF *pwm)
{
    if (!pwm || !DoingWaterMarks(pdm))
        return FALSE;
    WMDEFLIST *pList = ReadWaterMarks(pdm);
    if (!pList)
        return FALSE;
    BOOL fFound = pdm->iWatermark <= pList->cDefs;
    if (fFound) {
        *pwm = pList->aDefs[pdm->iWatermark - 1];
        hsl_to_rgb(pwm->lHue, (pwm->lSaturation + 50) / 100.0, (pwm->lLightness + 50) / 100.0,
                   &pwm->lRed, &pwm->lGreen, &pwm->lBlue);
        ClampSizeAndColour(pwm);
    }
    DRVLIB_FreeBlock(pList);
    return fFound;
}

// ---- the INI file

// The Windows directory, asked once per process; empty when it cannot be had.
static LPCWSTR WindowsDirectory(void)
{
    struct Dir {
        WCHAR sz[WM_WINDIR_SIZE];
        Dir()
        {
            UINT n = GetWindowsDirectoryW(sz, WM_WINDIR_SIZE);
            if (n == 0 || n >= WM_WINDIR_SIZE)
                sz[0] = 0;
        }
    };
    static const Dir dir;
    return dir.sz;
}

BOOL MakeWinFileName(LPCWSTR pszName, LPWSTR pszBuffer, DWORD cch)
{
    LPCWSTR pszDir = WindowsDirectory();
    if (!pszName || !pszBuffer || !*pszDir)
        return FALSE;
    BOOL fRooted = pszName[0] == u'\\' || pszName[0] == u'/';
    DWORD cchDir = (DWORD)lstrlenW(pszDir), cchName = (DWORD)lstrlenW(pszName);
    DWORD cchAll = cchDir + (fRooted ? 0 : 1) + cchName;
    if (cchAll + 1 > cch)
        return FALSE;
    memcpy(pszBuffer, pszDir, cchDir * sizeof(WCHAR));
    if (!fRooted)
        pszBuffer[cchDir++] = u'\\';
    memcpy(pszBuffer + cchDir, pszName, (cchName + 1) * sizeof(WCHAR));
    return TRUE;
}

BOOL FileExists(LPCWSTR pszPath)
{
    // Reading is all the INI path needs; a read-only file still holds watermarks.
    HANDLE h = CreateFileW(pszPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return FALSE;
    CloseHandle(h);
    return TRUE;
}

BOOL GetINIFromPDD(LPCWSTR pszPrinterName, LPWSTR pszBuffer, DWORD cch)
{
    if (!pszBuffer || cch == 0)
        return FALSE;
    pszBuffer[0] = 0;
    LPWSTR pszIni = DRVINI_GetProfileName(pszPrinterName);
    if (!pszIni)
        return FALSE;
    BOOL fOk = (DWORD)lstrlenW(pszIni) < cch;
    if (fOk)
        lstrcpynW(pszBuffer, pszIni, (int)cch);
    DRVLIB_FreeBlock(pszIni);
    return fOk;
}

// The INI file of the DEVMODE's printer into a buffer of MAX_PATH characters.
static BOOL FindIniFile(const PrivateDevmode *pdm, LPWSTR pszPath)
{
    WCHAR szPrinter[CCHDEVICENAME + 1];
    lstrcpynW(szPrinter, pdm->dmPublic.dmDeviceName, CCHDEVICENAME + 1);
    WCHAR szName[MAX_PATH];
    if (GetINIFromPDD(szPrinter, szName, MAX_PATH) && MakeWinFileName(szName, pszPath, MAX_PATH) &&
        FileExists(pszPath))
        return TRUE;
    return MakeWinFileName(WM_INI_DEFAULT, pszPath, MAX_PATH) && FileExists(pszPath);
}

// The key names of the section, each terminated and an empty name last, in a new block.
static LPWSTR ReadKeyList(LPCWSTR pszIni)
{
    for (DWORD cch = WM_KEYLIST_STEP;; cch += WM_KEYLIST_STEP) {
        LPWSTR psz = (LPWSTR)DRVLIB_AllocBlock(cch * sizeof(WCHAR));
        if (!psz)
            return nullptr;
        DWORD n = GetPrivateProfileStringW(WM_INI_SECTION, nullptr, u"", psz, cch, pszIni);
        if (n != cch - 2)
            return psz;
        DRVLIB_FreeBlock(psz);
    }
}

DWORD ReadKeyEntries(LPCWSTR pszKeyList, LPCWSTR pszIniFile, WMDEFLIST *pList)
{
    pList->cDefs = 0;
    for (LPCWSTR pszKey = pszKeyList; *pszKey; pszKey += lstrlenW(pszKey) + 1) {
        WCHAR szValue[WM_VALUE_SIZE];
        GetPrivateProfileStringW(WM_INI_SECTION, pszKey, u"", szValue, WM_VALUE_SIZE, pszIniFile);
        if (pList->cDefs < WM_MAX_DEFS && ParseWaterMarks(szValue, &pList->aDefs[pList->cDefs]))
            pList->cDefs++;
    }
    return pList->cDefs;
}

WMDEFLIST *ReadWaterMarks(const PrivateDevmode *pdm)
{
    WCHAR szIni[MAX_PATH];
    if (!pdm || !FindIniFile(pdm, szIni))
        return nullptr;
    LPWSTR pszKeys = ReadKeyList(szIni);
    if (!pszKeys)
        return nullptr;
    DWORD cKeys = 0;
    for (LPCWSTR p = pszKeys; *p; p += lstrlenW(p) + 1)
        cKeys++;
    if (cKeys > WM_MAX_DEFS)
        cKeys = WM_MAX_DEFS;
    WMDEFLIST *pList = nullptr;
    if (cKeys)
        pList = (WMDEFLIST *)DRVLIB_AllocBlock(offsetof(WMDEFLIST, aDefs) + cKeys * sizeof(tagWMDEF));
    if (pList && ReadKeyEntries(pszKeys, szIni, pList) == 0) {
        DRVLIB_FreeBlock(pList);
        pList = nullptr;
    }
    DRVLIB_FreeBlock(pszKeys);
    return pList;
}

// ---- one value

// The leading decimal number of a field, after blanks and with its sign; 0 when none, held
// at the ends of the int range.
static LONG FieldInt(LPCWSTR p)
{
    while (*p == u' ' || *p == u'\t')
        p++;
    BOOL fNeg = *p == u'-';
    if (*p == u'-' || *p == u'+')
        p++;
    long long v = 0;
    for (; *p >= u'0' && *p <= u'9'; p++)
        if (v <= (long long)INT_MAX + 1)
            v = v * 10 + (*p - u'0');
    if (fNeg)
        v = -v;
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : (LONG)v;
}

BOOL ParseWaterMarks(LPCWSTR pszValue, tagWMDEF *pwm)
{
    if (!pszValue || !pwm)
        return FALSE;
    memset(pwm, 0, sizeof *pwm);
    LONG *const aplNumbers[10] = {&pwm->lX,      &pwm->lY,          &pwm->lUnused,
                                  &pwm->lHue,    &pwm->lSaturation, &pwm->lLightness,
                                  &pwm->lAngle,  &pwm->lWeight,     nullptr,
                                  &pwm->lSize};
    int iField = 0;
    LPCWSTR p = pszValue;
    while (iField < WM_INI_FIELDS) {
        while (*p == u',')
            p++;
        if (!*p)
            break;
        LPCWSTR pEnd = p;
        while (*pEnd && *pEnd != u',')
            pEnd++;
        DWORD cch = (DWORD)(pEnd - p);
        if (iField < 10) {
            WCHAR szNum[WM_VALUE_SIZE];
            lstrcpynW(szNum, p, (int)cch + 1);
            LONG v = FieldInt(szNum);
            if (aplNumbers[iField])
                *aplNumbers[iField] = v;
            else
                pwm->bItalic = (BYTE)v;
        } else {
            DWORD cchMax = iField == 10 ? WM_FACE_SIZE - 1 : WM_TEXT_SIZE - 1;
            if (cch > cchMax)
                return FALSE;
            WCHAR *pszTo = iField == 10 ? pwm->szFace : pwm->szText;
            memcpy(pszTo, p, cch * sizeof(WCHAR));
            pszTo[cch] = 0;
        }
        iField++;
        p = pEnd;
    }
    return iField == WM_INI_FIELDS;
}

// ---- colour

double rgbvalue(double m1, double m2, double h)
{
    // The same as subtracting or adding 360 until h lies in 0..360, without the turns.
    if (h > 360 || h < 0) {
        h = fmod(h, 360.0);
        if (h < 0)
            h += 360.0;
    }
    if (h < 60)
        return m1 + (m2 - m1) * h / 60;
    if (h < 180)
        return m2;
    if (h < 240)
        return m1 + (m2 - m1) * (240 - h) / 60;
    return m1;
}

// v x 255 truncated toward zero; values far out of range are held at the ends of LONG.
static LONG Component(double v)
{
    double c = v * 255;
    if (!(c > (double)INT_MIN))
        return c != c ? 0 : INT_MIN;
    return c >= (double)INT_MAX ? INT_MAX : (LONG)c;
}

void hsl_to_rgb(double h, double s, double l, LONG *pRed, LONG *pGreen, LONG *pBlue)
{
    if (l > 0.87)
        l = 0.87;
    double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    double m1 = 2 * l - m2;
    if (s == 0) {
        *pRed = *pGreen = *pBlue = Component(l);
        return;
    }
    *pRed = Component(rgbvalue(m1, m2, h + 120));
    *pGreen = Component(rgbvalue(m1, m2, h));
    *pBlue = Component(rgbvalue(m1, m2, h - 120));
}
