// Fonts inside the engine: what laying out a string needs of them (not exported).
#pragma once
#include "platform/engine/plat_engcore.h"

struct EmuGlyph {
    GLYPHDATA gd;
    GLYPHDEF gdf;  // what a GLYPHPOS points at: the bits (NULL for a device face)
};

// TRUE for a font object the engine made.
BOOL EmuIsFont(FONTOBJ *pfo);
// The glyph handle of a character: a TrueType face's glyph index, a device face's code in
// the code page (0: the ANSI code page).
HGLYPH EmuFontGlyphOf(FONTOBJ *pfo, WCHAR wc, DWORD dwCodePage);
// The glyph's metrics and bits, kept for the font's life; NULL when it cannot be had.
EmuGlyph *EmuFontGlyph(FONTOBJ *pfo, HGLYPH hg);
// The glyph's advance on the device, in 28.4.
BOOL EmuFontAdvance(FONTOBJ *pfo, HGLYPH hg, POINTFIX *pptfx);
