// UTF-16 and ANSI text: lengths, bounded copies, comparisons and code-page conversion.
// Driver text is UTF-16 (WCHAR = char16_t); the ANSI code page is Windows-1252.
// "Without regard to case" folds ASCII and Latin-1.
#pragma once
#include "platform/kernel/plat_types.h"

PLATAPI int WINAPI lstrlenW(LPCWSTR lpString);
PLATAPI int WINAPI lstrlenA(LPCSTR lpString);
// Copies at most iMaxLength - 1 characters and always terminates (iMaxLength >= 1).
PLATAPI LPWSTR WINAPI lstrcpynW(LPWSTR lpDst, LPCWSTR lpSrc, int iMaxLength);
PLATAPI LPSTR WINAPI lstrcpynA(LPSTR lpDst, LPCSTR lpSrc, int iMaxLength);
PLATAPI int WINAPI lstrcmpW(LPCWSTR a, LPCWSTR b);
PLATAPI int WINAPI lstrcmpiW(LPCWSTR a, LPCWSTR b);
PLATAPI int WINAPI lstrcmpA(LPCSTR a, LPCSTR b);
PLATAPI int WINAPI lstrcmpiA(LPCSTR a, LPCSTR b);

// Bounded copy and append: the result is always terminated; a text that does not fit is
// truncated and reported as STRSAFE_E_INSUFFICIENT_BUFFER.
PLATAPI HRESULT WINAPI StringCchCopyW(LPWSTR pszDest, size_t cchDest, LPCWSTR pszSrc);
PLATAPI HRESULT WINAPI StringCchCatW(LPWSTR pszDest, size_t cchDest, LPCWSTR pszSrc);
PLATAPI HRESULT WINAPI StringCchCopyA(LPSTR pszDest, size_t cchDest, LPCSTR pszSrc);
PLATAPI HRESULT WINAPI StringCchCatA(LPSTR pszDest, size_t cchDest, LPCSTR pszSrc);
PLATAPI HRESULT WINAPI StringCchLengthW(LPCWSTR psz, size_t cchMax, size_t *pcch);

// Case folding of one character: ASCII and Latin-1 letters to lower case.
PLATAPI WCHAR PLAT_FoldW(WCHAR c);
PLATAPI CHAR PLAT_FoldA(CHAR c);
// Compares at most n characters without regard to case.
PLATAPI int PLAT_StrCmpNIW(LPCWSTR a, LPCWSTR b, int n);

// ---- code pages
#define CP_ACP 0u
#define CP_OEMCP 1u
#define CP_UTF8 65001u
#define MB_PRECOMPOSED 0x00000001u
#define MB_ERR_INVALID_CHARS 0x00000008u
#define WC_NO_BEST_FIT_CHARS 0x00000400u

PLATAPI int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr,
                                       int cbMultiByte, LPWSTR lpWideCharStr, int cchWideChar);
PLATAPI int WINAPI WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr,
                                       int cchWideChar, LPSTR lpMultiByteStr, int cbMultiByte,
                                       LPCSTR lpDefaultChar, LPBOOL lpUsedDefaultChar);
