// The watermark font download: a TrueType outline font of the watermark text's glyphs read
// from the font file, or a bitmap font of glyphs that GDI renders already rotated. Both under
// the name in the writer's font-name buffer (GetWMFontName), in the soft-font formats of the
// PCL XL protocol, big-endian inside headers and characters: those of the graphics module's
// downloaded fonts (fonts/fntdl.h) with the differences of the watermark font.
#pragma once
#include "spool/watermark/wmdev.h"
#include "spool/watermark/wmobj.h"
#include "spool/watermark/wmttf.h"

#define WM_OUTLINE_CHARS 257       // NumberOfChars of the outline font
#define WM_BITMAP_CHARS 256        // and of the bitmap font
#define WM_FIXED_CODE 65           // the one code of one-at-a-time bitmap characters
#define WM_GLYPH_MAX (0xFFFF - 10) // the longest glyph whose character size fits 16 bits

// The font name padded with '0' to 16 characters (a longer one cut to 16) into the writer's
// font-name buffer.
void GetWMFontName(WMDEV *dev, const CHAR *pszName);

// ---- outline
// Builds and sends the outline font header: BeginFontHeader, ReadFontHeader, the header,
// EndFontHeader. The header's byte count; 0 with nothing sent when a table it needs is
// missing, short or unreadable, or the header would not fit its 16-bit length.
DWORD SelectWaterMarkFont(WMDEV *dev, const tagWMDEF *def, WMTTFINFO *pti, WMGLYPHMAP *pMap);
// Sends the glyphs of the definition's text, each once, in one BeginChar / EndChar bracket;
// the bytes of the characters sent, 0 when none.
DWORD DownloadWaterMarkChars(WMDEV *dev, const tagWMDEF *def, WMTTFINFO *pti, WMGLYPHMAP *pMap);
// Sends one glyph under a code (ReadChar and its data); the glyph's data in a new block
// (DRVLIB_FreeBlock), *pcb its character size (length + 10). NULL with *pcb 0 for a glyph
// without data, which sends nothing; NULL with *pcb -1 when it cannot be read.
BYTE *GetWaterMarkGlyph(WMDEV *dev, WMTTFINFO *pti, WORD wCode, WORD wGlyph, LONG *pcb);

// ---- bitmap
// The 24-byte bitmap font header under the name; its orientation the quadrant of the
// negated sub-page rotation while N-up is on. Returns 24 (0 when the sink refused).
DWORD PCL6_DownloadBitmapHeader(WMDEV *dev, const CHAR *pszName, WORD wXRes, WORD wYRes);
DWORD SelectBitmapWaterMarkFont(WMDEV *dev, tagWMOBJECT *wm);
// Renders a character in the object's DC (its font selected), rotated by lAngle degrees, and
// sends it under its code (65 with fFixedCode), opening the BeginChar bracket when *pfOpen is
// clear. The character's size (rows + 10); 0 with nothing sent for a character without
// pixels or one GDI cannot render.
DWORD PCL6_DownloadBitmapCharacter(WMDEV *dev, tagWMOBJECT *wm, LONG lAngle, WCHAR ch,
                                   BOOL fFixedCode, BOOL *pfOpen);
// At most 256 characters of the text, each distinct one once, in ascending order; the sizes
// summed.
DWORD DownloadBitmapWaterMarkChars(WMDEV *dev, tagWMOBJECT *wm, LONG lAngle, const WCHAR *pch,
                                   DWORD cch);
// An empty bitmap character under the code, in a bracket of its own.
BOOL PCL6_DestroyBitmapChar(WMDEV *dev, WORD wCode);
// For sorting 16-bit characters.
int QCompare(const void *a, const void *b);
