// PCL XL soft-font download: the font headers and characters of downloaded outline
// (TrueType) and bitmap fonts, the empty characters that overwrite evicted ones, the removal
// of fonts, and the font selection of glyph runs. Values inside font headers and character
// data are big-endian; the operators around them are the writer's.
#pragma once
#include "fonts/fntjob.h"
#include "fonts/fntttf.h"

struct _PDEV;

// The SetFont cache of the PDEV (adwSetFontCache): its five values.
#define FNT_SFC_STATE 0   // 0 no resident font set, 1 a resident font set, -1 fonts removed since
#define FNT_SFC_HEADER 1  // 1 after a font header, 0 after any SetFont
#define FNT_SFC_FACE 2
#define FNT_SFC_SYMSET 3
#define FNT_SFC_HEIGHT 4

#define FNT_SYMSET_19U 629
#define FNT_COMPONENT_CODE 0xFFFF     // the code a composite's components are sent under
#define FNT_BITMAP_HEADER_SIZE 24
#define FNT_CHAR_HEADER_SIZE 10
#define FNT_ROW_PIECE 16384           // bitmap rows go out in pieces of at most this
#define FNT_OUTLINE_HEADER_MAX 0xFFFF // a header's length is 16 bits
#define FNT_COMPONENT_DEPTH 8         // composites of composites followed this deep
#define FNT_COMPONENTS_MAX 64         // glyphs sent for one character at most

// ---- the byte formats

// The 24-byte header of a bitmap font.
void FNT_BitmapFontHeader(BYTE *pb, BYTE bOrientation, WORD wXRes, WORD wYRes);
// The 10-byte header of an outline character of a glyph of cbGlyph bytes.
void FNT_OutlineCharHeader(BYTE *pb, DWORD cbGlyph, SHORT sLsb, WORD wAdvance, WORD wGlyph);
// The 10-byte header of a bitmap character.
void FNT_BitmapCharHeader(BYTE *pb, SHORT sLeft, SHORT sTop, WORD wWidth, WORD wHeight);
// An outline font header of the face, whose head and maxp copies are filled, in a new block
// (DRVLIB_FreeBlock) of *pcb bytes. NULL when the face lacks a table it needs (head of 54
// bytes, maxp of 32, glyf, loca), when the header would not fit its 16-bit length, or when
// memory runs out.
BYTE *FNT_BuildOutlineHeader(const TTFINFO *pti, WORD cGlyphs, DWORD *pcb);

// ---- fonts
BOOL DownloadTTOutlineFont(struct _PDEV *pdev, NTFONTINFO *pfi, JOBFONT *pjf, DWORD *pdwOffset);
// Builds and sends the outline font header (BeginFontHeader, ReadFontHeader, the data); 1 when
// sent. Nothing is written when it cannot be built.
BOOL TTF_BuildHeader(struct _PDEV *pdev, JOBFONT *pjf, TTFINFO *pti, IFIMETRICS *pifi);
BOOL DownloadTTBitmapFont(struct _PDEV *pdev, NTFONTINFO *pfi, LONG id);
// Names the font (or bitmap sub-font) of a record and sends its header when missing (bitmap
// headers not when bNoBitmapHeader); an outline font whose header cannot be sent becomes a
// bitmap font. The id selected.
LONG PDL_SelectDLSymSet(struct _PDEV *pdev, JOBFONTSINFO *pjfi, JOBFONT *pjf, NTFONTINFO *pfi,
                        const CHARINFO *pci, BOOL bNoBitmapHeader);
// BeginChar with the job font's last font name, or EndChar when pcm is NULL.
BOOL PDL_PrepareForCharacterDL(struct _PDEV *pdev, JOBFONT *pjf, NTFONTINFO *pfi, CHARMIX *pcm);

// ---- characters; each returns the bytes counted, 0 when nothing could be sent
LONG DownloadTTOutlineChar(struct _PDEV *pdev, NTFONTINFO *pfi, CHARINFO *pci, JOBFONT *pjf, ULONG ignored,
                           WORD *pwGlyphSlot);
// Sends one glyph of the face under a code; FALSE when it cannot be read. *pcb: its length + 8.
BOOL GetTheGlyph(struct _PDEV *pdev, const TTFINFO *pti, WORD wGlyph, WORD wCode, DWORD *pcb, TTFGLYPH *pg);
LONG DownloadTTBitmapChar(struct _PDEV *pdev, NTFONTINFO *pfi, CHARINFO *pci, JOBFONT *pjf, LONG id);
// The glyph emboldened by k pixels to the right and down, k from the text height: a new block
// (DRVLIB_FreeBlock) with its new width and height; NULL (nothing changed) for an empty
// glyph, a resolution it cannot use or when memory runs out.
BYTE *EmboldenBitmap(struct _PDEV *pdev, const NTFONTINFO *pfi, const BYTE *pBits, LONG *pWidth,
                     LONG *pHeight);

// ---- eviction and removal
// The empty characters of a block's downloaded slots, in one character bracket.
void PDL_DestroyCharMix(struct _PDEV *pdev, JOBFONT *pjf, CHARMIX *pcm);
// RemoveFont of every font and sub-font of the job font whose header was sent.
void PDL_DestroyFontMap(struct _PDEV *pdev, JOBFONT *pjf, FONTMAP *pfm);
void PDL_DeleteAllFonts(struct _PDEV *pdev);

// ---- glyph runs
// Names the font of a run's first glyph (sending a missing bitmap sub-font header): 1 for an
// outline font, k - 65536 for bitmap sub-font k.
LONG PCL6_SelectSymbolSet(struct _PDEV *pdev, JOBFONT *pjf, NTFONTINFO *pfi, const CHARINFO *pci);
// Whether the next glyph belongs to the run of h.
BOOL PCL6_CheckSymbolSet(struct _PDEV *pdev, JOBFONT *pjf, NTFONTINFO *pfi, LONG h, const CHARINFO *pci);
// The job font selected in the printer becomes the glyph's font.
void PCL6_SetCurrentTTFont(struct _PDEV *pdev, JOBFONT *pjf, const CHARINFO *pci);
