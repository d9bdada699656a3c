// Fonts inside the engine: what laying out a string needs of them (not exported).
#pragma once
#include "platform/plat_engcore.h"

struct EngGlyph {
    GLYPHDATA gd;
    GLYPHDEF gdf;  // what a GLYPHPOS points at: the bits (NULL for a device face)
};

// TRUE for a font object the engine made.
BOOL EngIsFont(FONTOBJ *pfo);
// The glyph handle of a character: a TrueType face's glyph index, a device face's code in
// the code page (0: the ANSI code page).
HGLYPH EngFontGlyphOf(FONTOBJ *pfo, WCHAR wc, DWORD dwCodePage);
// The glyph's metrics and bits, kept for the font's life; NULL when it cannot be had.
EngGlyph *EngFontGlyph(FONTOBJ *pfo, HGLYPH hg);
// The glyph's advance on the device, in 28.4.
BOOL EngFontAdvance(FONTOBJ *pfo, HGLYPH hg, POINTFIX *pptfx);
