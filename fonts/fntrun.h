// Glyph run output: one batch of a text call's glyphs as PCL XL: their records, widths and
// device codes, the simulated-style character attributes, the download of characters the
// printer lacks, and runs of SetCursor and Text with explicit spacing from the engine's glyph
// positions.
#pragma once
#include "fonts/fntjob.h"

struct _PDEV;

// What the font selection decided for a text call.
typedef struct _FNTSUBST {
    DWORD fSubstituted;  // printed in a resident font
    DWORD fBitmapText;   // printed in a bitmap font: no character angle, scale or shear
} FNTSUBST;

#define FNT_RUN_STACK 256  // spacing of this many glyphs without a heap block

BOOL DrawGlyphs(struct _PDEV *pdev, ULONG cGlyphs, GLYPHPOS *pgp, FONTOBJ *pfo, STROBJ *pstro,
                const FNTSUBST *psub, LPCWSTR pwsz, JOBFONT *pjf, NTFONTINFO *pfi);
BOOL GetAllCodeWidths(struct _PDEV *pdev, CHARINFO *pci, STROBJ *pstro, FONTOBJ *pfo, GLYPHPOS *pgp,
                      const NTFONTINFO *pfi, ULONG cGlyphs);
// The glyph's advance in whole pixels, 0 when the engine cannot give it.
LONG GetGlyphAdvanceWidth(FONTOBJ *pfo, HGLYPH hg);
// A resident face's advance in pixels at a height in 1/100 point; 0 when it cannot be had.
LONG GetDeviceFontAdvanceWidth(struct _PDEV *pdev, FONTOBJ *pfo, HGLYPH hg, LONG lHeight);
// The step from the last glyph position to this glyph's (N-up scaled with bNup), which
// becomes the last position.
void GetTextSpace(struct _PDEV *pdev, const GLYPHPOS *pgp, LONG *pdx, LONG *pdy, BOOL bNup);
void OutLineCharFeature(struct _PDEV *pdev, DWORD flSim, LONG lHeight);
void ResetOutLineCharFeature(struct _PDEV *pdev);
BOOL OutputString(struct _PDEV *pdev, JOBFONT *pjf, NTFONTINFO *pfi, CHARINFO *pci, ULONG cGlyphs,
                  const FNTSUBST *psub, FONTOBJ *pfo, STROBJ *pstro);
