// Watermark definitions: the watermark a job prints, from the plug-in or from the watermark
// INI file ("<printer data file>.INI", else "KTWMARK.INI", in the Windows directory).
//
// An INI file holds section "Watermarks"; every key is one watermark, in file order, and its
// value is 12 comma-separated fields (runs of commas count as one):
//   x offset, y offset (1/720 inch from the page centre, y down), unused, hue (degrees),
//   saturation, lightness (-50..50), angle (tenths of a degree), weight, italic, size
//   (points), face name (1..32 characters), text (1..50 characters).
// A value that breaks this is no watermark and does not count.
#pragma once
#include "platform/kernel/plat_types.h"

struct PrivateDevmode;

#define WM_FACE_SIZE 33  // the face name, at most 32 characters and a terminator
#define WM_TEXT_SIZE 51  // the text, at most 50 characters and a terminator

#define WM_INI_SECTION u"Watermarks"
#define WM_INI_DEFAULT u"KTWMARK.INI"
#define WM_INI_FIELDS 12
#define WM_KEYLIST_STEP 1000  // characters the key-name buffer starts with and grows by
#define WM_VALUE_SIZE 400     // characters of one value
#define WM_WINDIR_SIZE 400    // characters of the Windows directory name
#define WM_MAX_DEFS 65535     // the watermark number is 16-bit

// Limits a definition from the plug-in is brought into; the INI path gets the size and colour
// ones too, so no colour leaves 0..255 and no font asks for a glyph of absurd size.
#define WM_ANGLE_MAX 3599
#define WM_SIZE_MIN 6
#define WM_SIZE_MAX 999
#define WM_RGB_MAX 255

// Plug-in style flags, and the weights a plug-in's weight -1 stands for.
#define WM_STYLE_ITALIC 0x1
#define WM_STYLE_BOLD 0x2
#define WM_WEIGHT_NORMAL 400
#define WM_WEIGHT_BOLD 700

// One watermark definition (in memory only).
typedef struct tagWMDEF {
    LONG lX;           // 1/720 inch from the page centre, positive to the right
    LONG lY;           // positive downward
    LONG lUnused;      // the INI's third field, read and not used
    LONG lHue;         // degrees (INI only)
    LONG lReserved;    // nothing sets or reads it
    LONG lSaturation;  // -50..50 (INI only)
    LONG lLightness;   // -50..50 (INI only)
    LONG lRed;         // 0..255
    LONG lGreen;
    LONG lBlue;
    LONG lAngle;       // tenths of a degree, the escapement of the watermark font
    LONG lWeight;      // 400 normal, 700 bold
    BYTE bItalic;      // 0 upright
    LONG lSize;        // points
    WCHAR szFace[WM_FACE_SIZE];
    WCHAR szText[WM_TEXT_SIZE];
} tagWMDEF;

// The valid definitions of an INI file, in one block (DRVLIB_FreeBlock).
typedef struct WMDEFLIST {
    DWORD cDefs;
    tagWMDEF aDefs[1];  // cDefs of them
} WMDEFLIST;

// TRUE when there are settings and their watermark number is not 0.
BOOL DoingWaterMarks(const PrivateDevmode *pdm);

// The definition of the DEVMODE's watermark: the plug-in's when it gives one, else the INI
// file's; *pdwFlags gets the plug-in's drawing-mode value (0 from the INI). The record is
// cleared first. FALSE for missing arguments, watermark 0 or no definition.
BOOL GetWaterMarkInfo(PrivateDevmode *pdm, tagWMDEF *pwm, DWORD *pdwFlags);
// The INI path alone.
BOOL OLD_GetWaterMarkInfo(const PrivateDevmode *pdm, tagWMDEF *pwm);

// Every valid definition of the INI file for the DEVMODE's printer; NULL when there is no
// file or it holds none (or memory runs out before the first).
WMDEFLIST *ReadWaterMarks(const PrivateDevmode *pdm);
// One INI value as a definition; FALSE when it is not a valid one (*pwm then undefined).
BOOL ParseWaterMarks(LPCWSTR pszValue, tagWMDEF *pwm);
// Parses the values of the keys of a key list (names, each terminated, then an empty name) of
// an INI file into the block's array, which has room for all; returns the count kept.
DWORD ReadKeyEntries(LPCWSTR pszKeyList, LPCWSTR pszIniFile, WMDEFLIST *pList);
// The per-printer INI name (the printer's data file's base name with ".INI") into a buffer of
// cch characters; FALSE when the printer or its data file cannot be found.
BOOL GetINIFromPDD(LPCWSTR pszPrinterName, LPWSTR pszBuffer, DWORD cch);
// A file name in the Windows directory into a buffer of cch characters: joined without a
// separator when it begins with '\' or '/', else with one. FALSE when it does not fit.
BOOL MakeWinFileName(LPCWSTR pszName, LPWSTR pszBuffer, DWORD cch);
// TRUE when the file can be opened for reading (read sharing).
BOOL FileExists(LPCWSTR pszPath);

// Hue (degrees), saturation and lightness (0..1) to red, green and blue (0..255 for values
// in range); lightness above 0.87 counts as 0.87.
void hsl_to_rgb(double h, double s, double l, LONG *pRed, LONG *pGreen, LONG *pBlue);
// One colour component of an HSL colour.
double rgbvalue(double m1, double m2, double h);
