// Small accessors of the configuration, the settings and texts that the graphics module carries
// although nothing in this system calls them. Each makes the configuration current for the
// settings where it touches it and reads under the configuration lock. Buffers are the caller's
// and every copy is bounded by the size the caller gives.
#pragma once
#include "platform/kernel/plat_types.h"

struct PrivateDevmode;

#define GD_SIGNATURE_WORD 0x1010  // the DEVMODE's version word

WORD CfgGetSignatureWord(void);
// The output-bin section copied (count x entry size bytes, when it fits cbBuffer) with its
// default index; the entry count, 0 when there is none or it does not fit.
LONG GetDstTrayList(PrivateDevmode *pdm, void *pBuffer, DWORD cbBuffer, LONG *pDefault);
// The whole data of section k (its length) copied when it fits cbBuffer; FALSE otherwise.
BOOL CopySectionData(PrivateDevmode *pdm, void *pBuffer, DWORD cbBuffer, LONG k);
BOOL GetSectionData(PrivateDevmode *pdm, LONG k, void *pBuffer, DWORD cbBuffer);
// Section k's default index when it holds more than one entry, else 0.
LONG GetDefaultIndex(PrivateDevmode *pdm, LONG k);
// The configuration's flag 0x800000 (clients restricted).
BOOL GetDriver_RestrictClient(PrivateDevmode *pdm);
// The 16-bit Windows bin number of tray i; 0 outside the trays.
WORD GetTrayID(PrivateDevmode *pdm, LONG i);
// GetPaperDimensionsEx for the settings' dmOrientation.
BOOL GetPaperDimensions(PrivateDevmode *pdm, LONG i, LONG *pWidth, LONG *pLength, LONG *pPrintWidth,
                        LONG *pPrintLength, LONG *pLeft, LONG *pTop);
// The paper whose size in 0.1 mm is exactly the settings' dmPaperWidth by dmPaperLength; -1.
LONG GetPaperIndexFromLengthAndWidth(PrivateDevmode *pdm);
// Merges the configuration's general option word (private duplex) into bit 0 of the settings'
// private duplex word; FALSE without a configuration.
BOOL GetCfgGeneralOptions(PrivateDevmode *pdm);
LONG GetNumSettings(void);  // 0
// A slot's count, entry size and length from a configuration handle; any output may be NULL.
BOOL GetSectionInfo(HGLOBAL hCfg, LONG *pCount, LONG *pEntrySize, LONG *pLength, LONG k);
// The index of the first entry of UTF-16 section k whose text equals the name; -1 for none.
LONG GetEntryIndex(PrivateDevmode *pdm, LONG k, LPCWSTR pszName);
// The environment entry as a decimal number; 0 when it is missing.
LONG GetEnvironmentEntryNum(PrivateDevmode *pdm, LPCSTR pszName);
// Entry i of section k with the section's block held locked (ReleaseSectionData); NULL.
void *GetSectionItem(PrivateDevmode *pdm, LONG i, LONG k);
// Frees the settings' long printer name block and clears the field.
void ENV_FreeLongPrinterName(PrivateDevmode *pdm);

// ANSI (the ANSI code page) to UTF-16: the whole text with its terminator; at most cchMax - 1
// characters and a terminator; cb bytes of text (no terminator added). Each returns the
// destination; NULL arguments copy nothing.
LPWSTR strcpy2WChar(LPWSTR pszDst, LPCSTR pszSrc);
LPWSTR strncpy2WChar(LPWSTR pszDst, LPCSTR pszSrc, int cchMax);
LPWSTR CopyStr2Unicode(LPWSTR pszDst, LPCSTR pszSrc, int cb);
// The text after the last backslash (the whole text without one).
LPCSTR StripDirPrefixA(LPCSTR psz);
LPCWSTR StripDirPrefixW(LPCWSTR psz);
// At most cch - 1 characters and a terminator, the rest of the cch characters zero.
LPSTR CopyStringA(LPSTR pszDst, LPCSTR pszSrc, int cch);
LPWSTR CopyStringW(LPWSTR pszDst, LPCWSTR pszSrc, int cch);
