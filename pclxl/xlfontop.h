// Writers of the soft-font operators and the font selection, and the names of downloaded
// fonts. A font name is cb bytes (at most 65535, else nothing is written and the result is
// FALSE with ERROR_INVALID_PARAMETER); otherwise the result is the sink's.
#pragma once
#include "pclxl/xlctx.h"

// BeginFontHeader: FontName, FontFormat.
BOOL PCLBeginFontHeader(PXLDEV dev, const CHAR *pName, DWORD cbName, BYTE format);
// ReadFontHeader: FontHeaderLength; the caller sends the embedded header data.
BOOL PCLReadFontHeader(PXLDEV dev, WORD cbHeader);
// BeginChar: FontName.
BOOL PCLBeginChar(PXLDEV dev, const CHAR *pName, DWORD cbName);
// ReadChar: CharCode (a count), CharDataSize (uint16, or uint32 above 65535); the caller
// sends the embedded character data.
BOOL PCLReadChar(PXLDEV dev, WORD code, DWORD cbData);
// RemoveFont: FontName.
BOOL PCLRemoveFont(PXLDEV dev, const CHAR *pName, DWORD cbName);
// SetFont: FontName, CharSize, SymbolSet.
BOOL PCLSetFont(PXLDEV dev, const CHAR *pName, DWORD cbName, FLOAT size, WORD symbolSet);

// The name of a downloaded font in the context's font-name buffer: pszName followed by the
// decimal id, padded with '0' to XL_FONTNAME_LEN characters, and a terminator. A name that
// would be longer leaves the buffer empty: FALSE, ERROR_INSUFFICIENT_BUFFER.
BOOL GetValidFontName(PXLDEV dev, const CHAR *pszName, LONG id);
