// fntgen: writes the graphics module's 80 font-metric resources as a C++ source, at build time.
//
//     fntgen <output.cpp> <font directory>...
//
// Each face's header values (face name, weight, italic flag, pitch and family, character set)
// are the printer's own, listed below. The numbers that describe the shapes (advance widths,
// ascent, leading, the extended text metrics) are read with FreeType from a public font whose
// metrics match the face, or stand in for them where none is published; FNTSOURCES.md beside
// this file says which font serves which face. Every value is scaled to 2048 units an em.
// The output is written to a temporary name and renamed into place.
#include "fonts/fntpfm.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

enum Map {
    MAP_ANSI,    // codes through the Windows ANSI code page to the font's Unicode map
    MAP_SYMBOL,  // codes through the font's own encoding
};

struct Face {
    const char *pszFace;  // the PFM face name
    WORD wWeight;
    BYTE bItalic;
    BYTE bPitchFamily;
    BYTE bCharSet;
    const char *pszSource;  // the font file the shapes come from
    Map map;
    const char *pszWidths;  // the file the widths come from when not the source: a font whose
                            // own encoding is the face's codes
};

// Ids 1 to 80 in order.
const Face gaFaces[FNT_RESIDENT_MAX] = {
    {"Courier", 400, 0, 0x30, 0, "NimbusMonoPS-Regular.otf", MAP_ANSI, nullptr},
    {"Courier", 400, 1, 0x30, 0, "NimbusMonoPS-Italic.otf", MAP_ANSI, nullptr},
    {"Courier", 700, 0, 0x30, 0, "NimbusMonoPS-Bold.otf", MAP_ANSI, nullptr},
    {"Courier", 700, 1, 0x30, 0, "NimbusMonoPS-BoldItalic.otf", MAP_ANSI, nullptr},
    {"CG Times", 400, 0, 0x11, 0, "NimbusRoman-Regular.otf", MAP_ANSI, nullptr},
    {"CG Times", 400, 1, 0x11, 0, "NimbusRoman-Italic.otf", MAP_ANSI, nullptr},
    {"CG Times", 700, 0, 0x11, 0, "NimbusRoman-Bold.otf", MAP_ANSI, nullptr},
    {"CG Times", 700, 1, 0x11, 0, "NimbusRoman-BoldItalic.otf", MAP_ANSI, nullptr},
    {"Univers", 400, 0, 0x21, 0, "NimbusSans-Regular.otf", MAP_ANSI, nullptr},
    {"Univers", 400, 1, 0x21, 0, "NimbusSans-Italic.otf", MAP_ANSI, nullptr},
    {"Univers", 700, 0, 0x21, 0, "NimbusSans-Bold.otf", MAP_ANSI, nullptr},
    {"Univers", 700, 1, 0x21, 0, "NimbusSans-BoldItalic.otf", MAP_ANSI, nullptr},
    {"Univers Condensed", 400, 0, 0x21, 0, "NimbusSansNarrow-Regular.otf", MAP_ANSI, nullptr},
    {"Univers Condensed", 400, 1, 0x21, 0, "NimbusSansNarrow-Oblique.otf", MAP_ANSI, nullptr},
    {"Univers Condensed", 700, 0, 0x21, 0, "NimbusSansNarrow-Bold.otf", MAP_ANSI, nullptr},
    {"Univers Condensed", 700, 1, 0x21, 0, "NimbusSansNarrow-BoldOblique.otf", MAP_ANSI, nullptr},
    {"Antique Olive", 400, 0, 0x21, 0, "DejaVuSans.ttf", MAP_ANSI, nullptr},
    {"Antique Olive", 400, 1, 0x21, 0, "DejaVuSans.ttf", MAP_ANSI, nullptr},
    {"Antique Olive", 700, 0, 0x21, 0, "DejaVuSans-Bold.ttf", MAP_ANSI, nullptr},
    {"Albertus Medium", 400, 0, 0x21, 0, "DejaVuSans.ttf", MAP_ANSI, nullptr},
    {"Albertus Extra Bold", 700, 0, 0x21, 0, "DejaVuSans-Bold.ttf", MAP_ANSI, nullptr},
    {"Clarendon Condensed", 700, 0, 0x11, 0, "DejaVuSerif-Bold.ttf", MAP_ANSI, nullptr},
    {"Coronet", 400, 1, 0x41, 0, "Z003-MediumItalic.otf", MAP_ANSI, nullptr},
    {"Garamond", 400, 0, 0x11, 0, "P052-Roman.otf", MAP_ANSI, nullptr},
    {"Garamond", 400, 1, 0x11, 0, "P052-Italic.otf", MAP_ANSI, nullptr},
    {"Garamond", 700, 0, 0x11, 0, "P052-Bold.otf", MAP_ANSI, nullptr},
    {"Garamond", 700, 1, 0x11, 0, "P052-BoldItalic.otf", MAP_ANSI, nullptr},
    {"Letter Gothic", 400, 0, 0x30, 0, "DejaVuSansMono.ttf", MAP_ANSI, nullptr},
    {"Letter Gothic", 400, 1, 0x30, 0, "DejaVuSansMono.ttf", MAP_ANSI, nullptr},
    {"Letter Gothic", 700, 0, 0x30, 0, "DejaVuSansMono-Bold.ttf", MAP_ANSI, nullptr},
    {"Marigold", 400, 0, 0x41, 0, "Z003-MediumItalic.otf", MAP_ANSI, nullptr},
    {"CG Omega", 400, 0, 0x21, 0, "URWGothic-Book.otf", MAP_ANSI, nullptr},
    {"CG Omega", 400, 1, 0x21, 0, "URWGothic-BookOblique.otf", MAP_ANSI, nullptr},
    {"CG Omega", 700, 0, 0x21, 0, "URWGothic-Demi.otf", MAP_ANSI, nullptr},
    {"CG Omega", 700, 1, 0x21, 0, "URWGothic-DemiOblique.otf", MAP_ANSI, nullptr},
    {"Arial", 400, 0, 0x21, 0, "LiberationSans-Regular.ttf", MAP_ANSI, nullptr},
    {"Arial", 400, 1, 0x21, 0, "LiberationSans-Italic.ttf", MAP_ANSI, nullptr},
    {"Arial", 700, 0, 0x21, 0, "LiberationSans-Bold.ttf", MAP_ANSI, nullptr},
    {"Arial", 700, 1, 0x21, 0, "LiberationSans-BoldItalic.ttf", MAP_ANSI, nullptr},
    {"Symbol", 400, 0, 0x11, 2, "StandardSymbolsPS.otf", MAP_SYMBOL, "StandardSymbolsPS.t1"},
    {"Times New Roman", 400, 0, 0x11, 0, "LiberationSerif-Regular.ttf", MAP_ANSI, nullptr},
    {"Times New Roman", 400, 1, 0x11, 0, "LiberationSerif-Italic.ttf", MAP_ANSI, nullptr},
    {"Times New Roman", 700, 0, 0x11, 0, "LiberationSerif-Bold.ttf", MAP_ANSI, nullptr},
    {"Times New Roman", 700, 1, 0x11, 0, "LiberationSerif-BoldItalic.ttf", MAP_ANSI, nullptr},
    {"Wingdings", 400, 0, 0x21, 2, "D050000L.otf", MAP_SYMBOL, "D050000L.t1"},
    {"Helvetica", 400, 0, 0x21, 0, "NimbusSans-Regular.otf", MAP_ANSI, nullptr},
    {"Helvetica", 400, 1, 0x21, 0, "NimbusSans-Italic.otf", MAP_ANSI, nullptr},
    {"Helvetica", 700, 0, 0x21, 0, "NimbusSans-Bold.otf", MAP_ANSI, nullptr},
    {"Helvetica", 700, 1, 0x21, 0, "NimbusSans-BoldItalic.otf", MAP_ANSI, nullptr},
    {"Helvetica Narrow", 400, 0, 0x21, 0, "NimbusSansNarrow-Regular.otf", MAP_ANSI, nullptr},
    {"Helvetica Narrow", 400, 1, 0x21, 0, "NimbusSansNarrow-Oblique.otf", MAP_ANSI, nullptr},
    {"Helvetica Narrow", 700, 0, 0x21, 0, "NimbusSansNarrow-Bold.otf", MAP_ANSI, nullptr},
    {"Helvetica Narrow", 700, 1, 0x21, 0, "NimbusSansNarrow-BoldOblique.otf", MAP_ANSI, nullptr},
    {"Palatino", 400, 0, 0x11, 0, "P052-Roman.otf", MAP_ANSI, nullptr},
    {"Palatino", 400, 1, 0x11, 0, "P052-Italic.otf", MAP_ANSI, nullptr},
    {"Palatino", 700, 0, 0x11, 0, "P052-Bold.otf", MAP_ANSI, nullptr},
    {"Palatino", 700, 1, 0x11, 0, "P052-BoldItalic.otf", MAP_ANSI, nullptr},
    {"ITC Avant Garde Gothic", 400, 0, 0x21, 0, "URWGothic-Book.otf", MAP_ANSI, nullptr},
    {"ITC Avant Garde Gothic", 400, 1, 0x21, 0, "URWGothic-BookOblique.otf", MAP_ANSI, nullptr},
    {"ITC Avant Garde Gothic Demi", 600, 0, 0x21, 0, "URWGothic-Demi.otf", MAP_ANSI, nullptr},
    {"ITC Avant Garde Gothic Demi", 600, 1, 0x21, 0, "URWGothic-DemiOblique.otf", MAP_ANSI, nullptr},
    {"ITC Bookman Light", 300, 0, 0x11, 0, "URWBookman-Light.otf", MAP_ANSI, nullptr},
    {"ITC Bookman Light", 300, 1, 0x11, 0, "URWBookman-LightItalic.otf", MAP_ANSI, nullptr},
    {"ITC Bookman Demi", 600, 0, 0x11, 0, "URWBookman-Demi.otf", MAP_ANSI, nullptr},
    {"ITC Bookman Demi", 600, 1, 0x11, 0, "URWBookman-DemiItalic.otf", MAP_ANSI, nullptr},
    {"New Century Schoolbook", 400, 0, 0x11, 0, "C059-Roman.otf", MAP_ANSI, nullptr},
    {"New Century Schoolbook", 400, 1, 0x11, 0, "C059-Italic.otf", MAP_ANSI, nullptr},
    {"New Century Schoolbook", 700, 0, 0x11, 0, "C059-Bold.otf", MAP_ANSI, nullptr},
    {"New Century Schoolbook", 700, 1, 0x11, 0, "C059-BdIta.otf", MAP_ANSI, nullptr},
    {"Times", 400, 0, 0x11, 0, "NimbusRoman-Regular.otf", MAP_ANSI, nullptr},
    {"Times", 400, 1, 0x11, 0, "NimbusRoman-Italic.otf", MAP_ANSI, nullptr},
    {"Times", 700, 0, 0x11, 0, "NimbusRoman-Bold.otf", MAP_ANSI, nullptr},
    {"Times", 700, 1, 0x11, 0, "NimbusRoman-BoldItalic.otf", MAP_ANSI, nullptr},
    {"ITC Zapf Chancery", 400, 1, 0x41, 0, "Z003-MediumItalic.otf", MAP_ANSI, nullptr},
    {"SymbolPS", 400, 0, 0x11, 2, "StandardSymbolsPS.otf", MAP_SYMBOL, "StandardSymbolsPS.t1"},
    {"ITC Zapf Dingbats", 400, 0, 0x11, 2, "D050000L.otf", MAP_SYMBOL, "D050000L.t1"},
    {"CourierPS", 400, 0, 0x30, 0, "NimbusMonoPS-Regular.otf", MAP_ANSI, nullptr},
    {"CourierPS", 400, 1, 0x30, 0, "NimbusMonoPS-Italic.otf", MAP_ANSI, nullptr},
    {"CourierPS", 700, 0, 0x30, 0, "NimbusMonoPS-Bold.otf", MAP_ANSI, nullptr},
    {"CourierPS", 700, 1, 0x30, 0, "NimbusMonoPS-BoldItalic.otf", MAP_ANSI, nullptr},
};

// The printer's own Courier (ids 1 to 4): every advance and these values are its metrics.
#define COURIER_LAST_ID 4
#define COURIER_ADVANCE 1229
#define COURIER_ASCENT 1152
#define COURIER_EXTLEADING 409
#define COURIER_CAPHEIGHT 1147
#define COURIER_XHEIGHT 889
#define COURIER_LCDESCENT (-399)
#define COURIER_ULWIDTH 132
#define COURIER_STRIKEOFFSET 444

#define DEVICE_NAME "PCL XL"

// Unicode values of the Windows ANSI codes 0x80 to 0x9F (0: no character).
const WORD gaAnsi80[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

WORD AnsiToUnicode(int c)
{
    if (c < 0x20 || c == 0x7F)
        return 0;  // control codes have no glyph
    if (c >= 0x80 && c < 0xA0)
        return gaAnsi80[c - 0x80];
    return (WORD)c;
}

// A font-unit value in 2048 units an em, rounded half away from zero.
SHORT Scale(double v, int upem)
{
    double s = v * FNT_PFM_MASTERUNITS / upem;
    s = s < 0 ? -floor(-s + 0.5) : floor(s + 0.5);
    return (SHORT)(s < -32768 ? -32768 : s > 32767 ? 32767 : s);
}

struct Source {
    FT_Face face;
    int upem;
    BOOL fSymbolMap;  // the font's own encoding is selected
};

// The glyph index of a code, 0 for none.
FT_UInt GlyphOf(const Source &src, int code, Map map)
{
    if (map == MAP_SYMBOL)
        return src.fSymbolMap ? FT_Get_Char_Index(src.face, (FT_ULong)code) : 0;
    WORD u = AnsiToUnicode(code);
    return u ? FT_Get_Char_Index(src.face, u) : 0;
}

// The glyph index of a Unicode letter, looked up whatever the face's map (0 for none).
FT_UInt LetterOf(FT_Face face, FT_ULong u)
{
    FT_CharMap keep = face->charmap;
    FT_UInt g = FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0 ? FT_Get_Char_Index(face, u) : 0;
    FT_Set_Charmap(face, keep);
    return g;
}

BOOL Advance(FT_Face face, FT_UInt g, long *pAdv)
{
    if (FT_Load_Glyph(face, g, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
        return FALSE;
    *pAdv = face->glyph->metrics.horiAdvance;
    return TRUE;
}

// The top or bottom of a letter's outline in font units; fallback when the face has none.
long InkOf(FT_Face face, FT_ULong u, BOOL fTop, long fallback)
{
    FT_UInt g = LetterOf(face, u);
    if (!g || FT_Load_Glyph(face, g, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return fallback;
    FT_BBox box;
    FT_Outline_Get_CBox(&face->glyph->outline, &box);
    return fTop ? box.yMax : box.yMin;
}

void PutText(char *dst, size_t cb, const char *src)
{
    memset(dst, 0, cb);
    strncpy(dst, src, cb - 1);
}

// Builds the resource of face id (1-based) from its source font and the font of its widths.
BOOL BuildPfm(int id, const Source &src, const Source &wsrc, std::vector<BYTE> *out)
{
    const Face &f = gaFaces[id - 1];
    FT_Face face = src.face;
    int upem = src.upem;
    const TT_HoriHeader *hhea = (const TT_HoriHeader *)FT_Get_Sfnt_Table(face, FT_SFNT_HHEA);
    const TT_OS2 *os2 = (const TT_OS2 *)FT_Get_Sfnt_Table(face, FT_SFNT_OS2);
    const TT_Postscript *post = (const TT_Postscript *)FT_Get_Sfnt_Table(face, FT_SFNT_POST);
    if (!hhea || !os2 || os2->version == 0xFFFF || !post) {
        fprintf(stderr, "fntgen: %s lacks the hhea, OS/2 or post table\n", f.pszSource);
        return FALSE;
    }
    BOOL fCourier = id <= COURIER_LAST_ID;
    BOOL fFixed = (f.bPitchFamily & 0x0F) == 0;

    // Widths: a code the font lacks gets the width of the space; a fixed-pitch face has one
    // advance for every code.
    long spaceAdv = 0;
    FT_UInt gSpace = GlyphOf(wsrc, 0x20, f.map);
    if (!gSpace || !Advance(wsrc.face, gSpace, &spaceAdv)) {
        fprintf(stderr, "fntgen: %s has no space\n", f.pszWidths ? f.pszWidths : f.pszSource);
        return FALSE;
    }
    WORD aw[FNT_PFM_WIDTHCOUNT] = {};
    for (int c = 0; c < 256; c++) {
        long adv = spaceAdv;
        FT_UInt g = fFixed ? 0 : GlyphOf(wsrc, c, f.map);
        if (g && !Advance(wsrc.face, g, &adv))
            adv = spaceAdv;
        aw[c] = fCourier ? COURIER_ADVANCE : (WORD)Scale((double)adv, wsrc.upem);
    }
    WORD wMax = 0;
    for (int c = 0; c < 256; c++)
        wMax = aw[c] > wMax ? aw[c] : wMax;

    PFMHEADER h = {};
    h.dfVersion = 0x0100;
    h.dfSize = FNT_PFM_KERNPAIRS;  // no kerning pairs
    std::string note = std::string("Metrics from ") + f.pszSource;
    PutText(h.dfCopyright, sizeof h.dfCopyright, note.c_str());
    BOOL fPs = id >= 46 && id <= 76;
    h.dfType = fPs ? 1 : 128;
    h.dfPoints = fPs ? 72 : 250;
    h.dfVertRes = h.dfHorizRes = 300;
    SHORT ascent = fCourier ? COURIER_ASCENT : Scale(hhea->Ascender, upem);
    SHORT descent = fCourier ? COURIER_LCDESCENT : Scale(hhea->Descender, upem);
    h.dfAscent = (WORD)ascent;
    long body = ascent - descent - FNT_PFM_MASTERUNITS;
    h.dfInternalLeading = (WORD)(body > 0 ? body : 0);
    h.dfExternalLeading = (WORD)(fCourier ? COURIER_EXTLEADING : Scale(hhea->Line_Gap, upem));
    h.dfItalic = f.bItalic;
    h.dfWeight = f.wWeight;
    h.dfCharSet = f.bCharSet;
    h.dfPixWidth = fFixed ? aw[0x20] : 0;
    h.dfPixHeight = (WORD)(ascent - descent);
    h.dfPitchAndFamily = f.bPitchFamily;
    h.dfAvgWidth = fFixed ? aw[0x20] : (WORD)Scale(os2->xAvgCharWidth, upem);
    h.dfMaxWidth = wMax;
    h.dfFirstChar = 0;
    h.dfLastChar = 255;
    h.dfDefaultChar = 127;
    h.dfBreakChar = 32;
    h.dfDevice = FNT_PFM_DEVICE;
    h.dfFace = FNT_PFM_FACE;

    PFMEXTENSION x = {};
    x.dfSizeFields = sizeof(PFMEXTENSION);
    x.dfExtMetricsOffset = FNT_PFM_ETM;
    x.dfExtentTable = FNT_PFM_WIDTHS;
    x.dfDriverInfo = FNT_PFM_DRIVERINFO;

    EXTTEXTMETRIC e = {};
    e.etmSize = sizeof(EXTTEXTMETRIC);
    e.etmPointSize = 240;
    e.etmMasterHeight = FNT_PFM_MASTERUNITS;
    e.etmMinScale = 3;
    e.etmMaxScale = 1000;
    e.etmMasterUnits = FNT_PFM_MASTERUNITS;
    long cap = os2->version >= 2 && os2->sCapHeight ? os2->sCapHeight : InkOf(face, 'H', TRUE, hhea->Ascender);
    long xh = os2->version >= 2 && os2->sxHeight ? os2->sxHeight : InkOf(face, 'x', TRUE, cap / 2);
    e.etmCapHeight = fCourier ? COURIER_CAPHEIGHT : Scale(cap, upem);
    e.etmXHeight = fCourier ? COURIER_XHEIGHT : Scale(xh, upem);
    e.etmLowerCaseAscent = Scale(InkOf(face, 'd', TRUE, hhea->Ascender), upem);
    e.etmLowerCaseDescent = fCourier ? COURIER_LCDESCENT : Scale(InkOf(face, 'p', FALSE, hhea->Descender), upem);
    // Tenths of a degree, negative for a face that leans right.
    double slant = post->italicAngle / 65536.0 * 10.0;
    e.etmSlant = (SHORT)(slant < 0 ? -floor(-slant + 0.5) : floor(slant + 0.5));
    e.etmSuperScript = Scale(os2->ySuperscriptYOffset, upem);
    e.etmSubScript = Scale(os2->ySubscriptYOffset, upem);
    e.etmSuperScriptSize = Scale(os2->ySuperscriptYSize, upem);
    e.etmSubScriptSize = Scale(os2->ySubscriptYSize, upem);
    // Underlines are measured downwards from the baseline.
    SHORT ulWidth = fCourier ? COURIER_ULWIDTH : Scale(post->underlineThickness, upem);
    SHORT ulOffset = Scale(-post->underlinePosition, upem);
    e.etmUnderlineOffset = ulOffset;
    e.etmUnderlineWidth = ulWidth;
    SHORT half = (SHORT)(ulWidth / 2 > 0 ? ulWidth / 2 : 1);
    e.etmDoubleUpperUnderlineOffset = ulOffset;
    e.etmDoubleLowerUnderlineOffset = (SHORT)(ulOffset + 2 * half);
    e.etmDoubleUpperUnderlineWidth = half;
    e.etmDoubleLowerUnderlineWidth = half;
    e.etmStrikeOutOffset = fCourier ? COURIER_STRIKEOFFSET : Scale(os2->yStrikeoutPosition, upem);
    e.etmStrikeOutWidth = Scale(os2->yStrikeoutSize, upem);

    out->assign(FNT_PFM_KERNPAIRS, 0);
    BYTE *p = out->data();
    memcpy(p, &h, sizeof h);
    for (int i = 0; i < FNT_PFM_WIDTHCOUNT; i++) {
        p[FNT_PFM_WIDTHS + 2 * i] = (BYTE)aw[i];
        p[FNT_PFM_WIDTHS + 2 * i + 1] = (BYTE)(aw[i] >> 8);
    }
    memcpy(p + FNT_PFM_EXTENSION, &x, sizeof x);
    PutText((char *)p + FNT_PFM_FACE, FNT_PFM_FACESIZE, f.pszFace);
    PutText((char *)p + FNT_PFM_DEVICE, FNT_PFM_DEVICESIZE, DEVICE_NAME);
    memcpy(p + FNT_PFM_ETM, &e, sizeof e);
    return TRUE;
}

BOOL OpenSource(FT_Library lib, const std::vector<std::string> &dirs, const char *file, Source *src)
{
    for (const std::string &d : dirs) {
        std::string path = d + "/" + file;
        FILE *probe = fopen(path.c_str(), "rb");
        if (!probe)
            continue;
        fclose(probe);
        if (FT_New_Face(lib, path.c_str(), 0, &src->face) != 0) {
            fprintf(stderr, "fntgen: %s is not a font\n", path.c_str());
            return FALSE;
        }
        src->upem = src->face->units_per_EM;
        src->fSymbolMap = FT_Select_Charmap(src->face, FT_ENCODING_ADOBE_CUSTOM) == 0 ||
                          FT_Select_Charmap(src->face, FT_ENCODING_MS_SYMBOL) == 0;
        if (!src->fSymbolMap)
            FT_Select_Charmap(src->face, FT_ENCODING_UNICODE);
        return src->upem > 0;
    }
    fprintf(stderr, "fntgen: %s not found in the font directories\n", file);
    return FALSE;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: fntgen <output.cpp> <font directory>...\n");
        return 2;
    }
    std::vector<std::string> dirs(argv + 2, argv + argc);
    FT_Library lib;
    if (FT_Init_FreeType(&lib) != 0)
        return 1;
    std::string text =
        "// Generated by fntgen from public fonts (fonts/FNTSOURCES.md); do not edit.\n"
        "#include \"platform/kernel/plat_moduleabi.h\"\n\n";
    BOOL ok = TRUE;
    for (int id = 1; ok && id <= FNT_RESIDENT_MAX; id++) {
        const Face &f = gaFaces[id - 1];
        Source src = {}, wsrc = {};
        std::vector<BYTE> pfm;
        ok = OpenSource(lib, dirs, f.pszSource, &src) &&
             (!f.pszWidths || OpenSource(lib, dirs, f.pszWidths, &wsrc)) &&
             BuildPfm(id, src, f.pszWidths ? wsrc : src, &pfm);
        if (src.face)
            FT_Done_Face(src.face);
        if (wsrc.face)
            FT_Done_Face(wsrc.face);
        if (!ok)
            break;
        char line[64];
        snprintf(line, sizeof line, "static const BYTE gabPfm%d[%u] = {", id, (unsigned)pfm.size());
        text += line;
        for (size_t i = 0; i < pfm.size(); i++) {
            snprintf(line, sizeof line, "%s%u,", i % 24 ? "" : "\n    ", pfm[i]);
            text += line;
        }
        text += "\n};\n";
    }
    FT_Done_FreeType(lib);
    if (!ok)
        return 1;
    text += "\nstatic const KTQ_RESOURCE gaResources[] = {\n";
    for (int id = 1; id <= FNT_RESIDENT_MAX; id++) {
        char line[128];
        snprintf(line, sizeof line, "    {%d, %d, %d, 0, gabPfm%d, sizeof gabPfm%d},\n", FNT_PFM_RESTYPE, id,
                 FNT_PFM_LANGUAGE, id, id);
        text += line;
    }
    text += "};\n\nextern \"C\" __attribute__((visibility(\"default\"))) const KTQ_RESOURCETABLE "
            "KTQ_ResourceTable = {\n    KTQ_RESOURCETABLE_MAGIC, sizeof gaResources / sizeof gaResources[0], "
            "gaResources};\n";

    std::string tmp = std::string(argv[1]) + ".tmp";
    FILE *fp = fopen(tmp.c_str(), "wb");
    BOOL written = fp && fwrite(text.data(), 1, text.size(), fp) == text.size();
    if (fp && fclose(fp) != 0)
        written = FALSE;
    if (!written || rename(tmp.c_str(), argv[1]) != 0) {
        fprintf(stderr, "fntgen: cannot write %s\n", argv[1]);
        remove(tmp.c_str());
        return 1;
    }
    return 0;
}
