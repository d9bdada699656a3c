// The watermark's TrueType file: found through the installed-fonts key by the face's value
// name, else by the name table of every TrueType file listed there, else the file of Arial.
#pragma once
#include "spool/watermark/wmdev.h"
#include "settings/wmdef.h"

#define WM_FONTS_KEY u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts"
#define WM_TRUETYPE_SUFFIX u" (TrueType)"
#define WM_FULLNAME_SIZE 64
#define WM_STYLE_SIZE 32
#define WM_PATH_SIZE 260

// What the lookup found of the face (tagTTFLOOKUP).
typedef struct WMTTLOOKUP {
    LONG lWeight;         // asked for
    BYTE bItalic;
    BYTE bFound;          // a member of the family with that weight and italic flag
    BYTE bCharSet;
    WCHAR szFullName[WM_FULLNAME_SIZE];
    WCHAR szStyle[WM_STYLE_SIZE];
    DWORD dwOffset;       // of the face inside a collection, 0 for a plain font
} WMTTLOOKUP;

// The file of the definition's face into a buffer of WM_PATH_SIZE characters, and its face's
// offset in a collection; FALSE when there is none. The definition's face becomes "Arial"
// when that is the file found.
BOOL PCLGetWmarkNameFromRegistry(WMDEV *dev, LPWSTR pszPath, tagWMDEF *def, WMTTLOOKUP *pInfo);
// The full path of a value's data: as it is when it holds a '/' or '\', else in the Windows
// fonts folder. FALSE when it does not fit.
BOOL TTF_CreateLongName(LPCWSTR pszData, LPWSTR pszPath);
// Whether a file name ends in ".ttf" or ".ttc" (without regard to case).
BOOL TTF_Extension(LPCWSTR pszName);
// Whether the open file (of cbFile bytes) names the face (a leading '@' skipped): the plain
// font, or a font of a collection, whose offset goes to *pdwOffset.
BOOL TTF_CheckFaceName(HANDLE hFile, DWORD cbFile, LPCWSTR pszFace, DWORD *pdwOffset);
// Whether the font at fontOffset has a Windows full name that is the face (without regard to
// case).
BOOL TTF_ExtractName(HANDLE hFile, DWORD cbFile, DWORD dwFontOffset, LPCWSTR pszFace);
