// GDI fonts over FreeType: creation, realization on the fonts folder's faces, text metrics,
// glyph bitmaps and metrics under rotation and a caller's matrix, and font enumeration.
#include "platform/gdi/plat_gdifaces.h"
#include "platform/gdi/plat_gdiobj.h"
#include "platform/kernel/plat_kernel.h"
#include "platform/kernel/plat_string.h"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <new>

#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMaxEm = 32767;       // pixels: metrics are 16-bit in places
constexpr double kDefaultEm = 16;

LONG Round(double v)
{
    return (LONG)lround(v);
}

double FixedToDouble(FIXED f)
{
    return f.value + f.fract / 65536.0;
}

FT_Fixed DoubleToFt(double v)
{
    return (FT_Fixed)lround(v * 65536.0);
}

// A 2 x 2 matrix, y up: x' = xx x + xy y, y' = yx x + yy y.
struct Mat {
    double xx, xy, yx, yy;
};

Mat Mul(const Mat &a, const Mat &b)
{
    return {a.xx * b.xx + a.xy * b.yx, a.xx * b.xy + a.xy * b.yy, a.yx * b.xx + a.yy * b.yx,
            a.yx * b.xy + a.yy * b.yy};
}

Mat Rotation(LONG tenths)
{
    double r = tenths / 10.0 * kPi / 180.0;
    return {cos(r), -sin(r), sin(r), cos(r)};
}

Mat FromMat2(const MAT2 &m)
{
    return {FixedToDouble(m.eM11), FixedToDouble(m.eM21), FixedToDouble(m.eM12), FixedToDouble(m.eM22)};
}

void CopyName(WCHAR *pTo, size_t cch, const std::u16string &s)
{
    size_t n = s.size() < cch - 1 ? s.size() : cch - 1;
    memcpy(pTo, s.data(), n * sizeof(WCHAR));
    pTo[n] = 0;
}

// Metrics of a face at an em height and width scale.
void FillMetrics(FT_Face face, double em, double xScale, LONG weight, BOOL italic, TEXTMETRICW *ptm)
{
    const TT_OS2 *os2 = (const TT_OS2 *)FT_Get_Sfnt_Table(face, FT_SFNT_OS2);
    double upem = face->units_per_EM ? face->units_per_EM : 2048;
    double asc = os2 && os2->usWinAscent ? os2->usWinAscent : face->ascender;
    double desc = os2 && os2->usWinDescent ? os2->usWinDescent : -face->descender;
    double ave = os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : upem / 2;
    memset(ptm, 0, sizeof *ptm);
    ptm->tmAscent = Round(asc * em / upem);
    ptm->tmDescent = Round(desc * em / upem);
    ptm->tmHeight = ptm->tmAscent + ptm->tmDescent;
    ptm->tmInternalLeading = ptm->tmHeight - Round(em);
    ptm->tmAveCharWidth = Round(ave * em * xScale / upem);
    ptm->tmMaxCharWidth = Round((face->bbox.xMax - face->bbox.xMin) * em * xScale / upem);
    ptm->tmWeight = weight;
    ptm->tmDigitizedAspectX = ptm->tmDigitizedAspectY = 96;
    ptm->tmFirstChar = 0x20;
    ptm->tmLastChar = 0xFFFC;
    ptm->tmDefaultChar = 0x1F;
    ptm->tmBreakChar = 0x20;
    ptm->tmItalic = italic ? 255 : 0;
    ptm->tmPitchAndFamily = VARIABLE_PITCH | 0x04;  // TMPF_TRUETYPE
    ptm->tmCharSet = ANSI_CHARSET;
}

// Sizes the realized face, with a transform for the glyph (NULL: none).
BOOL SizeFace(GDI_FONTOBJ *pf, const Mat *pm)
{
    FT_F26Dot6 w = (FT_F26Dot6)lround(pf->em * pf->xScale * 64), h = (FT_F26Dot6)lround(pf->em * 64);
    if (FT_Set_Char_Size(pf->face, w > 0 ? w : 1, h > 0 ? h : 1, 72, 72) != 0)
        return FALSE;
    if (pm) {
        FT_Matrix m = {DoubleToFt(pm->xx), DoubleToFt(pm->xy), DoubleToFt(pm->yx), DoubleToFt(pm->yy)};
        FT_Set_Transform(pf->face, &m, nullptr);
    } else {
        FT_Set_Transform(pf->face, nullptr, nullptr);
    }
    return TRUE;
}

FT_UInt GlyphOf(FT_Face face, UINT ch)
{
    FT_UInt g = FT_Get_Char_Index(face, ch);
    if (!g && ch < 0x100 && face->charmap && face->charmap->encoding == FT_ENCODING_MS_SYMBOL)
        g = FT_Get_Char_Index(face, 0xF000 | ch);
    return g;
}

}  // namespace

std::recursive_mutex &GDI_FtLock()
{
    static std::recursive_mutex *m = new std::recursive_mutex;
    return *m;
}

FT_Library GDI_Ft()
{
    static FT_Library lib = nullptr;
    if (!lib && FT_Init_FreeType(&lib) != 0)
        lib = nullptr;
    return lib;
}

GDI_FONTOBJ *GDI_NewFont(const LOGFONTW *plf)
{
    GDI_FONTOBJ *pf = new (std::nothrow) GDI_FONTOBJ();
    if (!pf)
        return nullptr;
    pf->kind = GDI_FONT;
    pf->lf = *plf;
    pf->lf.lfFaceName[LF_FACESIZE - 1] = 0;
    GDI_Register(pf);
    return pf;
}

void GDI_FreeFont(GDI_FONTOBJ *pf)
{
    if (pf->face) {
        std::lock_guard<std::recursive_mutex> g(GDI_FtLock());
        FT_Done_Face(pf->face);
    }
    delete pf;
}

BOOL GDI_Realize(GDI_FONTOBJ *pf)
{
    if (pf->fRealized || pf->fFailed)
        return pf->fRealized;
    pf->fFailed = TRUE;
    GDI_FACE f;
    if (!GDI_ChooseFace(pf->lf.lfFaceName, pf->lf.lfWeight, pf->lf.lfItalic != 0, &f))
        return FALSE;
    std::lock_guard<std::recursive_mutex> g(GDI_FtLock());
    FT_Library lib = GDI_Ft();
    if (!lib || FT_New_Face(lib, f.path.c_str(), f.index, &pf->face) != 0) {
        pf->face = nullptr;
        return FALSE;
    }
    FT_Face face = pf->face;
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0)
        FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL);
    const TT_OS2 *os2 = (const TT_OS2 *)FT_Get_Sfnt_Table(face, FT_SFNT_OS2);
    double upem = face->units_per_EM ? face->units_per_EM : 2048;
    double asc = os2 && os2->usWinAscent ? os2->usWinAscent : face->ascender;
    double desc = os2 && os2->usWinDescent ? os2->usWinDescent : -face->descender;
    LONG h = pf->lf.lfHeight;
    double em = h < 0 ? -(double)h : h > 0 ? h * upem / (asc + desc) : kDefaultEm;
    if (!(em > 0) || em > kMaxEm)
        return FALSE;
    pf->em = em;
    pf->upem = (LONG)upem;
    pf->xScale = 1;
    if (pf->lf.lfWidth) {
        double ave = (os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : upem / 2) * em / upem;
        pf->xScale = fabs((double)pf->lf.lfWidth) / (ave > 0 ? ave : 1);
        if (em * pf->xScale > kMaxEm)
            return FALSE;
    }
    FillMetrics(face, em, pf->xScale, f.weight, f.italic, &pf->tm);
    pf->fRealized = TRUE;
    pf->fFailed = FALSE;
    return TRUE;
}

PLATAPI HFONT WINAPI CreateFontIndirectW(const LOGFONTW *plf)
{
    if (!plf) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return (HFONT)GDI_NewFont(plf);
}

PLATAPI HFONT WINAPI CreateFontW(int height, int width, int escapement, int orientation, int weight,
                                 DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                                 DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                                 DWORD pitchAndFamily, LPCWSTR pszFace)
{
    LOGFONTW lf = {};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = (BYTE)italic;
    lf.lfUnderline = (BYTE)underline;
    lf.lfStrikeOut = (BYTE)strikeOut;
    lf.lfCharSet = (BYTE)charSet;
    lf.lfOutPrecision = (BYTE)outPrecision;
    lf.lfClipPrecision = (BYTE)clipPrecision;
    lf.lfQuality = (BYTE)quality;
    lf.lfPitchAndFamily = (BYTE)pitchAndFamily;
    if (pszFace)
        lstrcpynW(lf.lfFaceName, pszFace, LF_FACESIZE);
    return CreateFontIndirectW(&lf);
}

PLATAPI BOOL WINAPI GetTextMetricsW(HDC hdc, TEXTMETRICW *ptm)
{
    GDI_DCOBJ *dc = GDI_Dc(hdc);
    if (!dc || !ptm || !GDI_Realize(dc->pFont))
        return FALSE;
    *ptm = dc->pFont->tm;
    return TRUE;
}

PLATAPI DWORD WINAPI GetGlyphOutlineW(HDC hdc, UINT ch, UINT format, GLYPHMETRICS *pgm, DWORD cb,
                                      LPVOID pv, const MAT2 *pmat)
{
    GDI_DCOBJ *dc = GDI_Dc(hdc);
    if (!dc || !pgm || !pmat || (format != GGO_METRICS && format != GGO_BITMAP)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return GDI_ERROR;
    }
    GDI_FONTOBJ *pf = dc->pFont;
    if (!GDI_Realize(pf))
        return GDI_ERROR;
    std::lock_guard<std::recursive_mutex> g(GDI_FtLock());
    FT_Face face = pf->face;
    FT_UInt glyph = GlyphOf(face, ch);
    const Mat m = FromMat2(*pmat);

    // The advance at this size, unrotated, then along the escapement and through the matrix.
    if (!SizeFace(pf, nullptr) || FT_Load_Glyph(face, glyph, FT_LOAD_NO_BITMAP) != 0)
        return GDI_ERROR;
    double adv = face->glyph->advance.x / 64.0;
    Mat e = Mul(m, Rotation(pf->lf.lfEscapement));
    double ax = e.xx * adv, ay = e.yx * adv;

    LONG angle = dc->mode == GM_ADVANCED ? pf->lf.lfOrientation : pf->lf.lfEscapement;
    Mat t = Mul(m, Rotation(angle));
    BOOL identity = t.xx == 1 && t.xy == 0 && t.yx == 0 && t.yy == 1;
    BOOL ok = SizeFace(pf, identity ? nullptr : &t) &&
              FT_Load_Glyph(face, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO) == 0;
    // An outline without points has no pixels (FreeType would still give it one row).
    BOOL empty = ok && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && face->glyph->outline.n_points == 0;
    if (ok && !empty)
        ok = FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) == 0;
    FT_Set_Transform(face, nullptr, nullptr);
    if (!ok)
        return GDI_ERROR;
    const FT_Bitmap &bm = face->glyph->bitmap;
    pgm->gmCellIncX = (SHORT)Round(ax);
    pgm->gmCellIncY = (SHORT)-Round(ay);
    if (empty || bm.width == 0 || bm.rows == 0) {
        pgm->gmBlackBoxX = pgm->gmBlackBoxY = 1;
        pgm->gmptGlyphOrigin = {0, 0};
        return 0;
    }
    pgm->gmBlackBoxX = bm.width;
    pgm->gmBlackBoxY = bm.rows;
    pgm->gmptGlyphOrigin = {face->glyph->bitmap_left, face->glyph->bitmap_top};
    if (format == GGO_METRICS)
        return 0;
    DWORD pitch = (bm.width + 31) / 32 * 4;
    if ((ULONGLONG)pitch * bm.rows > 0x7FFFFFFF)
        return GDI_ERROR;
    DWORD size = pitch * bm.rows;
    if (!pv || cb == 0)
        return size;
    if (cb < size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return GDI_ERROR;
    }
    BYTE *out = (BYTE *)pv;
    memset(out, 0, size);
    DWORD rowBytes = (bm.width + 7) / 8;
    for (unsigned y = 0; y < bm.rows; y++) {
        const BYTE *src = bm.pitch >= 0 ? bm.buffer + (size_t)y * bm.pitch
                                        : bm.buffer + (size_t)(bm.rows - 1 - y) * -bm.pitch;
        memcpy(out + (size_t)y * pitch, src, rowBytes);
    }
    return size;
}

PLATAPI int WINAPI EnumFontFamiliesW(HDC hdc, LPCWSTR pszFamily, FONTENUMPROCW proc, LPARAM lParam)
{
    if (!GDI_Dc(hdc) || !proc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::vector<GDI_FACE> faces = GDI_Faces();
    std::vector<std::u16string> seen;
    int result = 1;
    for (const GDI_FACE &f : faces) {
        if (pszFamily ? lstrcmpiW(f.family.c_str(), pszFamily) != 0
                      : std::find(seen.begin(), seen.end(), f.family) != seen.end())
            continue;
        seen.push_back(f.family);
        ENUMLOGFONTW elf = {};
        elf.elfLogFont.lfHeight = Round(kDefaultEm);
        elf.elfLogFont.lfWeight = f.weight;
        elf.elfLogFont.lfItalic = f.italic ? 255 : 0;
        elf.elfLogFont.lfCharSet = ANSI_CHARSET;
        elf.elfLogFont.lfOutPrecision = 3;   // OUT_STROKE_PRECIS
        elf.elfLogFont.lfClipPrecision = 2;  // CLIP_STROKE_PRECIS
        elf.elfLogFont.lfQuality = 1;        // DRAFT_QUALITY
        elf.elfLogFont.lfPitchAndFamily = VARIABLE_PITCH;
        CopyName(elf.elfLogFont.lfFaceName, LF_FACESIZE, f.family);
        CopyName(elf.elfFullName, LF_FULLFACESIZE, f.full);
        CopyName(elf.elfStyle, LF_FACESIZE, f.style);
        TEXTMETRICW tm = {};
        tm.tmHeight = Round(kDefaultEm);
        tm.tmWeight = f.weight;
        tm.tmItalic = f.italic ? 255 : 0;
        tm.tmCharSet = ANSI_CHARSET;
        result = proc(&elf.elfLogFont, &tm, TRUETYPE_FONTTYPE, lParam);
        if (result == 0)
            break;
    }
    return result;
}
