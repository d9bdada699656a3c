// Fonts: TrueType faces read from their files with FreeType (metrics, glyph bits rendered
// through the font's transform, the file image), device faces through the driver's own font
// hooks, and glyph sets of a code page.
#include "platform/engine/plat_engfont.h"
#include "platform/engine/plat_engxform.h"
#include "platform/engine/plat_enghost.h"
#include "platform/kernel/plat_ftname.h"
#include "platform/kernel/plat_kernel.h"
#include "platform/kernel/plat_path.h"
#include "platform/kernel/plat_string.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H

#include <fcntl.h>
#include <limits.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr size_t kMaxFontFile = 256u << 20;

struct EmuFont {
    FONTOBJ fo;
    BOOL fDevice;
    HDEV hdev;
    std::vector<BYTE> file;  // the whole TrueType file
    FT_Face face;
    XFORML xf;
    XFORMOBJ *pxo;
    IFIMETRICS *pifi;
    BOOL fOwnIfi;
    std::map<HGLYPH, EmuGlyph *> glyphs;
};

std::atomic<ULONG> gUniq{1};

// The identity of a TrueType face, the same for every realization of it (every size and
// transform): its file, as the path names it without regard to case, and its index.
ULONG TrueTypeIdentity(LPCWSTR pwszFile, ULONG iFaceIndex)
{
    static std::mutex *m = new std::mutex;
    static std::map<std::pair<std::u16string, ULONG>, ULONG> *ids = new std::map<std::pair<std::u16string, ULONG>, ULONG>;
    std::u16string key;
    for (LPCWSTR p = pwszFile; *p; p++)
        key += PLAT_FoldW(*p);
    std::lock_guard<std::mutex> g(*m);
    auto it = ids->find({key, iFaceIndex});
    if (it != ids->end())
        return it->second;
    ULONG id = gUniq++;
    (*ids)[{key, iFaceIndex}] = id;
    return id;
}

// FreeType is not safe across threads on one library; every use holds this lock.
std::recursive_mutex &FtLock()
{
    static std::recursive_mutex *m = new std::recursive_mutex;
    return *m;
}

FT_Library Ft()
{
    static FT_Library lib = nullptr;
    if (!lib && FT_Init_FreeType(&lib) != 0)
        lib = nullptr;
    return lib;
}

EmuFont *FontOf(FONTOBJ *pfo)
{
    return EmuIsObject(pfo, ENG_FONT) ? (EmuFont *)pfo : nullptr;
}

BOOL ReadFile(LPCWSTR pwszFile, std::vector<BYTE> *out)
{
    char host[PATH_MAX];
    if (!pwszFile || !PLAT_MapPath(pwszFile, host, sizeof host))
        return FALSE;
    int fd = open(host, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    struct stat st;
    BOOL ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
              (size_t)st.st_size <= kMaxFontFile;
    if (ok) {
        out->resize((size_t)st.st_size);
        size_t got = 0;
        while (ok && got < out->size()) {
            ssize_t n = read(fd, out->data() + got, out->size() - got);
            ok = n > 0;
            got += n > 0 ? (size_t)n : 0;
        }
    }
    close(fd);
    if (!ok)
        SetLastError(ERROR_BAD_FORMAT);
    return ok;
}

BOOL HasSymbolCmap(FT_Face face)
{
    for (FT_Int i = 0; i < face->num_charmaps; i++)
        if (face->charmaps[i]->platform_id == TT_PLATFORM_MICROSOFT &&
            face->charmaps[i]->encoding_id == TT_MS_ID_SYMBOL_CS)
            return TRUE;
    return FALSE;
}

FWORD Fw(long v)
{
    return (FWORD)(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}

// The top of a character's outline in font units, for faces whose tables leave out the cap
// and x heights.
FWORD InkTop(FT_Face face, WCHAR wc)
{
    FT_UInt gi = FT_Get_Char_Index(face, wc);
    if (!gi || FT_Load_Glyph(face, gi, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return 0;
    FT_BBox box;
    FT_Outline_Get_CBox(&face->glyph->outline, &box);
    return Fw(box.yMax);
}

// The face's metrics from its tables: the fixed part, then family, style, face and unique
// names, the block rounded up to 32 bits.
IFIMETRICS *BuildIfi(EmuFont *f)
{
    FT_Face face = f->face;
    const TT_OS2 *os2 = (const TT_OS2 *)FT_Get_Sfnt_Table(face, FT_SFNT_OS2);
    const TT_Header *head = (const TT_Header *)FT_Get_Sfnt_Table(face, FT_SFNT_HEAD);
    const TT_HoriHeader *hhea = (const TT_HoriHeader *)FT_Get_Sfnt_Table(face, FT_SFNT_HHEA);
    const TT_Postscript *post = (const TT_Postscript *)FT_Get_Sfnt_Table(face, FT_SFNT_POST);
    std::u16string family = PLAT_FtFaceName(face, TT_NAME_ID_FONT_FAMILY, face->family_name);
    std::u16string style = PLAT_FtFaceName(face, TT_NAME_ID_FONT_SUBFAMILY, face->style_name);
    std::u16string full = PLAT_FtFaceName(face, TT_NAME_ID_FULL_NAME, nullptr);
    if (full.empty())
        full = style.empty() || style == u"Regular" ? family : family + u" " + style;
    std::u16string unique = PLAT_FtFaceName(face, TT_NAME_ID_UNIQUE_ID, nullptr);
    if (unique.empty())
        unique = full;
    size_t cb = sizeof(IFIMETRICS) + 2 * (family.size() + style.size() + full.size() + unique.size() + 4);
    cb = (cb + 3) & ~(size_t)3;
    IFIMETRICS *ifi = (IFIMETRICS *)calloc(1, cb);
    if (!ifi)
        return nullptr;
    size_t off = sizeof(IFIMETRICS);
    auto put = [&](const std::u16string &s) {
        size_t at = off;
        memcpy((BYTE *)ifi + at, s.c_str(), 2 * (s.size() + 1));
        off += 2 * (s.size() + 1);
        return (PTRDIFF)at;
    };
    ifi->cjThis = (ULONG)cb;
    ifi->dpwszFamilyName = put(family);
    ifi->dpwszStyleName = put(style);
    ifi->dpwszFaceName = put(full);
    ifi->dpwszUniqueName = put(unique);
    BOOL fixed = FT_IS_FIXED_WIDTH(face);
    BOOL symbol = HasSymbolCmap(face);
    ifi->jWinCharSet = (BYTE)(symbol ? SYMBOL_CHARSET : ANSI_CHARSET);
    BYTE familyBits = FF_DONTCARE;
    if (os2 && os2->version != 0xFFFF) {
        const BYTE *pan = os2->panose;
        if (pan[0] == 2)
            familyBits = pan[3] == 9 ? FF_MODERN : (pan[1] >= 11 && pan[1] <= 13) ? FF_SWISS : FF_ROMAN;
        else if (pan[0] == 3)
            familyBits = FF_SCRIPT;
        else if (pan[0] == 4)
            familyBits = FF_DECORATIVE;
        memcpy(&ifi->panose, pan, sizeof ifi->panose);
        ifi->usWinWeight = os2->usWeightClass;
        ifi->fsSelection = (USHORT)(os2->fsSelection & 0x7F);
        ifi->fsType = (USHORT)(os2->fsType & (FM_TYPE_LICENSED | FM_READONLY_EMBED | FM_EDITABLE_EMBED));
        ifi->fwdWinAscender = Fw(os2->usWinAscent);
        ifi->fwdWinDescender = Fw(os2->usWinDescent);
        ifi->fwdTypoAscender = Fw(os2->sTypoAscender);
        ifi->fwdTypoDescender = Fw(os2->sTypoDescender);
        ifi->fwdTypoLineGap = Fw(os2->sTypoLineGap);
        ifi->fwdAveCharWidth = Fw(os2->xAvgCharWidth);
        ifi->fwdCapHeight = os2->version >= 2 ? Fw(os2->sCapHeight) : InkTop(face, u'H');
        ifi->fwdXHeight = os2->version >= 2 ? Fw(os2->sxHeight) : InkTop(face, u'x');
        ifi->fwdSubscriptXSize = Fw(os2->ySubscriptXSize);
        ifi->fwdSubscriptYSize = Fw(os2->ySubscriptYSize);
        ifi->fwdSubscriptXOffset = Fw(os2->ySubscriptXOffset);
        ifi->fwdSubscriptYOffset = Fw(os2->ySubscriptYOffset);
        ifi->fwdSuperscriptXSize = Fw(os2->ySuperscriptXSize);
        ifi->fwdSuperscriptYSize = Fw(os2->ySuperscriptYSize);
        ifi->fwdSuperscriptXOffset = Fw(os2->ySuperscriptXOffset);
        ifi->fwdSuperscriptYOffset = Fw(os2->ySuperscriptYOffset);
        ifi->fwdStrikeoutSize = Fw(os2->yStrikeoutSize);
        ifi->fwdStrikeoutPosition = Fw(os2->yStrikeoutPosition);
        ifi->wcFirstChar = (WCHAR)os2->usFirstCharIndex;
        ifi->wcLastChar = (WCHAR)os2->usLastCharIndex;
        ifi->wcDefaultChar = (WCHAR)(os2->version >= 2 && os2->usDefaultChar ? os2->usDefaultChar : 0x20);
        ifi->wcBreakChar = (WCHAR)(os2->version >= 2 && os2->usBreakChar ? os2->usBreakChar : 0x20);
        memcpy(ifi->achVendId, os2->achVendID, 4);
    } else {
        ifi->usWinWeight = (face->style_flags & FT_STYLE_FLAG_BOLD) ? FW_BOLD : FW_NORMAL;
        ifi->wcDefaultChar = ifi->wcBreakChar = 0x20;
    }
    ifi->jWinPitchAndFamily = (BYTE)(familyBits | (fixed ? FIXED_PITCH : VARIABLE_PITCH));
    ifi->fwdUnitsPerEm = Fw(face->units_per_EM);
    ifi->fwdLowestPPEm = Fw(head ? head->Lowest_Rec_PPEM : 0);
    if (hhea) {
        ifi->fwdMacAscender = Fw(hhea->Ascender);
        ifi->fwdMacDescender = Fw(hhea->Descender);
        ifi->fwdMacLineGap = Fw(hhea->Line_Gap);
        ifi->fwdMaxCharInc = Fw(hhea->advance_Width_Max);
        ifi->ptlCaret = POINTL{hhea->caret_Slope_Run, hhea->caret_Slope_Rise};
    } else {
        ifi->ptlCaret = POINTL{0, 1};
    }
    if (post) {
        ifi->lItalicAngle = EmuRound(post->italicAngle / 65536.0 * 10.0);
        ifi->fwdUnderscoreSize = Fw(post->underlineThickness);
        ifi->fwdUnderscorePosition = Fw(post->underlinePosition);
    }
    // The ANSI codes the face can show.
    ifi->chFirstChar = 0xFF;
    for (int c = 0x20; c < 256; c++) {
        CHAR ch = (CHAR)c;
        WCHAR wc = 0;
        if (MultiByteToWideChar(CP_ACP, 0, &ch, 1, &wc, 1) != 1 || !FT_Get_Char_Index(face, wc))
            continue;
        ifi->chFirstChar = std::min<BYTE>(ifi->chFirstChar, (BYTE)c);
        ifi->chLastChar = std::max<BYTE>(ifi->chLastChar, (BYTE)c);
    }
    if (ifi->chFirstChar > ifi->chLastChar)
        ifi->chFirstChar = ifi->chLastChar = 0;
    ifi->chDefaultChar = ifi->chBreakChar = 0x20;
    ifi->flInfo = FM_INFO_TECH_TRUETYPE | FM_INFO_ARB_XFORMS | FM_INFO_1BPP | FM_INFO_RETURNS_OUTLINES |
                  FM_INFO_RETURNS_BITMAPS | FM_INFO_RIGHT_HANDED | FM_INFO_NOT_CONTIGUOUS |
                  (fixed ? FM_INFO_CONSTANT_WIDTH | FM_INFO_OPTICALLY_FIXED_PITCH : 0);
    ifi->ptlBaseline = POINTL{1, 0};
    ifi->ptlAspect = POINTL{1, 1};
    if (head)
        ifi->rclFontBox = RECTL{head->xMin, head->yMax, head->xMax, head->yMin};
    ifi->ulPanoseCulture = FM_PANOSE_CULTURE_LATIN;
    return ifi;
}

// The glyph of a TrueType face: its outline through the font's transform, rendered one bit a
// pixel, with its metrics.
EmuGlyph *RenderGlyph(EmuFont *f, HGLYPH hg)
{
    std::lock_guard<std::recursive_mutex> g(FtLock());
    if (FT_Load_Glyph(f->face, hg, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
        return nullptr;
    FT_GlyphSlot slot = f->face->glyph;
    const XFORML &m = f->xf;
    double adv = (double)slot->metrics.horiAdvance;
    POINTFIX d = {EmuRound(adv * m.eM11 * 16), EmuRound(adv * m.eM12 * 16)};
    FT_BBox box = {0, 0, 0, 0};
    FT_Outline *ol = slot->format == FT_GLYPH_FORMAT_OUTLINE ? &slot->outline : nullptr;
    if (ol && ol->n_points > 0) {
        if (f->fo.flFontType & FO_SIM_ITALIC) {
            FT_Matrix shear = {0x10000, 0x3333, 0, 0x10000};  // x += y / 5 in font units
            FT_Outline_Transform(ol, &shear);
        }
        // Notional (y up) to the device's y-up 26.6 space.
        FT_Matrix t = {(FT_Fixed)EmuRound(m.eM11 * 64 * 65536), (FT_Fixed)EmuRound(m.eM21 * 64 * 65536),
                       (FT_Fixed)EmuRound(-m.eM12 * 64 * 65536), (FT_Fixed)EmuRound(-m.eM22 * 64 * 65536)};
        FT_Outline_Transform(ol, &t);
        if (f->fo.flFontType & FO_SIM_BOLD)
            FT_Outline_EmboldenXY(ol, 64, 0);
        FT_Outline_Get_CBox(ol, &box);
    }
    LONG left = (LONG)floor(box.xMin / 64.0), right = (LONG)ceil(box.xMax / 64.0);
    LONG bottom = (LONG)floor(box.yMin / 64.0), top = (LONG)ceil(box.yMax / 64.0);
    LONG cx = right - left, cy = top - bottom;
    if (cx <= 0 || cy <= 0 || cx > 0x4000 || cy > 0x4000)
        cx = cy = 0;
    LONG stride = (cx + 7) / 8;
    size_t cb = offsetof(GLYPHBITS, aj) + (size_t)stride * (size_t)cy;
    GLYPHBITS *pgb = (GLYPHBITS *)calloc(1, cb < sizeof(GLYPHBITS) ? sizeof(GLYPHBITS) : cb);
    if (!pgb)
        return nullptr;
    pgb->ptlOrigin = POINTL{left, -top};
    pgb->sizlBitmap = SIZEL{cx, cy};
    if (cx && ol) {
        FT_Outline_Translate(ol, -left * 64, -bottom * 64);
        FT_Bitmap bm = {};
        bm.rows = (unsigned)cy;
        bm.width = (unsigned)cx;
        bm.pitch = stride;  // positive: the first row is the top one
        bm.buffer = pgb->aj;
        bm.num_grays = 2;
        bm.pixel_mode = FT_PIXEL_MODE_MONO;
        FT_Outline_Get_Bitmap(Ft(), ol, &bm);
    }
    EmuGlyph *eg = new EmuGlyph{};
    eg->gdf.pgb = pgb;
    eg->gd.gdf.pgb = pgb;
    eg->gd.hg = hg;
    eg->gd.fxD = EmuRound(sqrt((double)d.x * d.x + (double)d.y * d.y));
    eg->gd.fxA = (FIX)(box.xMin / 4);
    eg->gd.fxAB = (FIX)(box.xMax / 4);
    eg->gd.fxInkTop = (FIX)(box.yMax / 4);
    eg->gd.fxInkBottom = (FIX)(box.yMin / 4);
    eg->gd.rclInk = RECTL{left, -top, right, -bottom};
    eg->gd.ptqD.x.u.HighPart = d.x;
    eg->gd.ptqD.y.u.HighPart = d.y;
    return eg;
}

// A device face's glyph from the driver (metrics only: a device draws its own).
EmuGlyph *DeviceGlyph(EmuFont *f, HGLYPH hg)
{
    PFN pfn = EmuDeviceHook(f->hdev, INDEX_DrvQueryFontData);
    if (!pfn)
        return nullptr;
    GLYPHDATA gd = {};
    LONG r = PLAT_HookCast<PFN_DrvQueryFontData>(pfn)(EmuDevicePdev(f->hdev), &f->fo,
                                                      QFD_GLYPHANDBITMAP, hg, &gd, nullptr, 0);
    if (r < 0)
        return nullptr;
    EmuGlyph *eg = new EmuGlyph{};
    eg->gd = gd;
    eg->gd.hg = hg;
    eg->gd.gdf.pgb = nullptr;
    eg->gdf.pgb = nullptr;
    return eg;
}

IFIMETRICS *DeviceIfi(EmuFont *f)
{
    PFN pfn = EmuDeviceHook(f->hdev, INDEX_DrvQueryFont);
    ULONG_PTR id = 0;
    return pfn ? PLAT_HookCast<PFN_DrvQueryFont>(pfn)(EmuDevicePdev(f->hdev), 0, f->fo.iFace, &id)
               : nullptr;
}

}  // namespace

BOOL EmuIsFont(FONTOBJ *pfo)
{
    return FontOf(pfo) != nullptr;
}

HGLYPH EmuFontGlyphOf(FONTOBJ *pfo, WCHAR wc, DWORD dwCodePage)
{
    EmuFont *f = FontOf(pfo);
    if (!f)
        return 0;
    if (f->fDevice) {
        CHAR ch = '?';
        BOOL def = FALSE;
        if (WideCharToMultiByte(dwCodePage ? dwCodePage : CP_ACP, 0, &wc, 1, &ch, 1, "?", &def) != 1)
            ch = '?';
        return (BYTE)ch;
    }
    std::lock_guard<std::recursive_mutex> g(FtLock());
    return FT_Get_Char_Index(f->face, wc);
}

EmuGlyph *EmuFontGlyph(FONTOBJ *pfo, HGLYPH hg)
{
    EmuFont *f = FontOf(pfo);
    if (!f)
        return nullptr;
    auto it = f->glyphs.find(hg);
    if (it != f->glyphs.end())
        return it->second;
    EmuGlyph *eg = f->fDevice ? DeviceGlyph(f, hg) : RenderGlyph(f, hg);
    if (eg)
        f->glyphs[hg] = eg;
    return eg;
}

BOOL EmuFontAdvance(FONTOBJ *pfo, HGLYPH hg, POINTFIX *pptfx)
{
    EmuFont *f = FontOf(pfo);
    if (!f)
        return FALSE;
    if (!f->fDevice) {
        EmuGlyph *eg = EmuFontGlyph(pfo, hg);
        if (!eg)
            return FALSE;
        *pptfx = POINTFIX{eg->gd.ptqD.x.u.HighPart, eg->gd.ptqD.y.u.HighPart};
        return TRUE;
    }
    // A device face's width along its baseline, from the driver.
    PFN pfn = EmuDeviceHook(f->hdev, INDEX_DrvQueryAdvanceWidths);
    USHORT w = 0;
    HGLYPH h = hg;
    if (!pfn || !PLAT_HookCast<PFN_DrvQueryAdvanceWidths>(pfn)(EmuDevicePdev(f->hdev), &f->fo,
                                                               QAW_GETWIDTHS, &h, &w, 1))
        w = 0;
    double len = sqrt((double)f->xf.eM11 * f->xf.eM11 + (double)f->xf.eM12 * f->xf.eM12);
    double ux = len ? f->xf.eM11 / len : 1, uy = len ? f->xf.eM12 / len : 0;
    *pptfx = POINTFIX{EmuRound(w * ux), EmuRound(w * uy)};
    return TRUE;
}

// ---- the services

PLATAPI IFIMETRICS *WINAPI FONTOBJ_pifi(FONTOBJ *pfo)
{
    EmuFont *f = FontOf(pfo);
    if (f && !f->pifi) {
        if (f->fDevice) {
            f->pifi = DeviceIfi(f);
        } else {
            std::lock_guard<std::recursive_mutex> g(FtLock());
            f->pifi = BuildIfi(f);
            f->fOwnIfi = f->pifi != nullptr;
        }
    }
    if (!f)
        SetLastError(ERROR_INVALID_PARAMETER);
    IFIMETRICS *pifi = f ? f->pifi : nullptr;
    EmuLog("FONTOBJ_pifi", (ULONG_PTR)pfo, 0, 0, 0, (ULONG_PTR)pifi);
    return pifi;
}

PLATAPI XFORMOBJ *WINAPI FONTOBJ_pxoGetXform(FONTOBJ *pfo)
{
    EmuFont *f = FontOf(pfo);
    if (!f)
        SetLastError(ERROR_INVALID_PARAMETER);
    XFORMOBJ *pxo = f ? f->pxo : nullptr;
    EmuLog("FONTOBJ_pxoGetXform", (ULONG_PTR)pfo, 0, 0, 0, (ULONG_PTR)pxo);
    return pxo;
}

PLATAPI ULONG WINAPI FONTOBJ_cGetGlyphs(FONTOBJ *pfo, ULONG iMode, ULONG cGlyph, HGLYPH *phg,
                                        PVOID *ppvGlyph)
{
    EmuFont *f = FontOf(pfo);
    ULONG n = 0;
    if (!f || !phg || !ppvGlyph || cGlyph == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
    } else if (iMode != FO_GLYPHBITS) {
        SetLastError(ERROR_NOT_SUPPORTED);  // outlines as paths are not offered
    } else if (EmuGlyph *eg = EmuFontGlyph(pfo, phg[0])) {
        *ppvGlyph = &eg->gd;
        n = 1;
    }
    EmuLog("FONTOBJ_cGetGlyphs", (ULONG_PTR)pfo, iMode, cGlyph, phg ? phg[0] : 0, n);
    return n;
}

PLATAPI PVOID WINAPI FONTOBJ_pvTrueTypeFontFile(FONTOBJ *pfo, ULONG *pcjFile)
{
    EmuFont *f = FontOf(pfo);
    PVOID pv = f && !f->fDevice && !f->file.empty() ? f->file.data() : nullptr;
    if (pcjFile)
        *pcjFile = pv ? (ULONG)f->file.size() : 0;
    EmuLog("FONTOBJ_pvTrueTypeFontFile", (ULONG_PTR)pfo, 0, 0, 0, (ULONG_PTR)pv);
    return pv;
}

PLATAPI ULONG WINAPI FONTOBJ_cGetAllGlyphHandles(FONTOBJ *pfo, HGLYPH *phg)
{
    EmuFont *f = FontOf(pfo);
    ULONG n = f && !f->fDevice ? (ULONG)f->face->num_glyphs : 0;
    for (ULONG i = 0; phg && i < n; i++)
        phg[i] = i;
    EmuLog("FONTOBJ_cGetAllGlyphHandles", (ULONG_PTR)pfo, 0, 0, 0, n);
    return n;
}

PLATAPI FD_GLYPHSET *WINAPI EngComputeGlyphSet(INT nCodePage, INT nFirstChar, INT cChars)
{
    FD_GLYPHSET *pgs = nullptr;
    if (nCodePage < 0 || nFirstChar < 0 || nFirstChar > 256 || cChars <= 0 || cChars > 256 - nFirstChar) {
        SetLastError(ERROR_INVALID_PARAMETER);
    } else if (!EmuShouldFail("EngComputeGlyphSet")) {
        // Each code's Unicode value, sorted; a value two codes share keeps the first code.
        std::vector<std::pair<WCHAR, HGLYPH>> map;
        for (INT c = nFirstChar; c < nFirstChar + cChars; c++) {
            CHAR ch = (CHAR)c;
            WCHAR wc = 0;
            if (MultiByteToWideChar(nCodePage ? (UINT)nCodePage : CP_ACP, 0, &ch, 1, &wc, 1) == 1)
                map.push_back({wc, (HGLYPH)c});
        }
        std::stable_sort(map.begin(), map.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        map.erase(std::unique(map.begin(), map.end(),
                              [](const auto &a, const auto &b) { return a.first == b.first; }),
                  map.end());
        std::vector<std::pair<size_t, size_t>> runs;  // first index, count
        for (size_t i = 0; i < map.size(); i++)
            if (!runs.empty() && map[i].first == map[i - 1].first + 1)
                runs.back().second++;
            else
                runs.push_back({i, 1});
        size_t cbHead = offsetof(FD_GLYPHSET, awcrun) + runs.size() * sizeof(WCRUN);
        size_t cb = cbHead + map.size() * sizeof(HGLYPH);
        // A fixed block: its handle is its address, which the caller frees with GlobalFree.
        pgs = (FD_GLYPHSET *)GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, cb);
        if (pgs) {
            pgs->cjThis = (ULONG)cb;
            pgs->flAccel = GS_8BIT_HANDLES;
            pgs->cGlyphsSupported = (ULONG)map.size();
            pgs->cRuns = (ULONG)runs.size();
            HGLYPH *phg = (HGLYPH *)((BYTE *)pgs + cbHead);
            for (size_t r = 0; r < runs.size(); r++) {
                pgs->awcrun[r].wcLow = map[runs[r].first].first;
                pgs->awcrun[r].cGlyphs = (USHORT)runs[r].second;
                pgs->awcrun[r].phg = phg;
                for (size_t k = 0; k < runs[r].second; k++)
                    *phg++ = map[runs[r].first + k].second;
            }
        }
    }
    EmuLog("EngComputeGlyphSet", (ULONG_PTR)nCodePage, (ULONG_PTR)nFirstChar, (ULONG_PTR)cChars, 0,
           (ULONG_PTR)pgs);
    return pgs;
}

// ---- the host's side

PLATAPI FONTOBJ *PLAT_EngCreateFont(const PLAT_FONTDESC *pDesc)
{
    if (!pDesc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    EmuFont *f = new EmuFont{};
    BOOL device = (pDesc->flFontType & FO_TYPE_DEVICE) != 0;
    f->fDevice = device;
    f->fo.flFontType = pDesc->flFontType & (device ? ~(ULONG)(FO_TYPE_TRUETYPE | FO_TYPE_RASTER)
                                                   : ~(ULONG)(FO_TYPE_DEVICE | FO_TYPE_RASTER));
    if (!device)
        f->fo.flFontType |= FO_TYPE_TRUETYPE;
    f->fo.iUniq = gUniq++;
    f->fo.sizLogResPpi = pDesc->sizLogResPpi;
    LONG em = 0;
    BOOL ok = TRUE;
    if (device) {
        f->hdev = pDesc->hdev;
        f->fo.iFace = pDesc->iFace;
        IFIMETRICS *pifi = DeviceIfi(f);
        ok = pifi != nullptr;
        if (ok) {
            f->pifi = pifi;
            em = pifi->fwdUnitsPerEm;
        }
    } else {
        std::lock_guard<std::recursive_mutex> g(FtLock());
        ok = ReadFile(pDesc->pwszFile, &f->file) && Ft() &&
             FT_New_Memory_Face(Ft(), f->file.data(), (FT_Long)f->file.size(), (FT_Long)pDesc->iFaceIndex,
                                &f->face) == 0;
        if (ok && !FT_IS_SCALABLE(f->face)) {
            FT_Done_Face(f->face);
            f->face = nullptr;
            ok = FALSE;
        }
        if (!ok)
            SetLastError(ERROR_BAD_FORMAT);
        else {
            em = f->face->units_per_EM;
            f->fo.iFace = pDesc->iFaceIndex;
            f->fo.iTTUniq = TrueTypeIdentity(pDesc->pwszFile, pDesc->iFaceIndex);
            f->fo.iFile = f->fo.iUniq;
        }
    }
    if (ok && pDesc->pxform) {
        f->xf = *pDesc->pxform;
    } else if (ok) {
        if (em <= 0 || pDesc->lHeight <= 0 || pDesc->lWidth < 0) {
            ok = FALSE;
            SetLastError(ERROR_INVALID_PARAMETER);
        } else {
            double sy = (double)pDesc->lHeight / em;
            double sx = (double)(pDesc->lWidth ? pDesc->lWidth : pDesc->lHeight) / em;
            double a = pDesc->lEscapement * M_PI / 1800.0, c = cos(a), s = sin(a);
            // Notional y points up, device y down; the baseline turns counter-clockwise.
            f->xf = XFORML{(FLOATL)(sx * c), (FLOATL)(-sx * s), (FLOATL)(-sy * s), (FLOATL)(-sy * c), 0, 0};
        }
    }
    if (!ok) {
        if (f->face) {
            std::lock_guard<std::recursive_mutex> g(FtLock());
            FT_Done_Face(f->face);
        }
        delete f;
        return nullptr;
    }
    f->pxo = EmuNewXform(f->xf);
    double maxInc = device ? f->pifi->fwdMaxCharInc : f->face->max_advance_width;
    f->fo.cxMax = (ULONG)ceil(fabs(maxInc * f->xf.eM11) + fabs(maxInc * f->xf.eM12));
    EmuRegister(&f->fo, ENG_FONT);
    return &f->fo;
}

PLATAPI BOOL PLAT_EngDeleteFont(FONTOBJ *pfo)
{
    EmuFont *f = FontOf(pfo);
    if (!f) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    for (auto &kv : f->glyphs) {
        free(kv.second->gdf.pgb);
        delete kv.second;
    }
    if (f->fOwnIfi)
        free(f->pifi);
    EmuFreeXform(f->pxo);
    if (f->face) {
        std::lock_guard<std::recursive_mutex> g(FtLock());
        FT_Done_Face(f->face);
    }
    EmuUnregister(&f->fo);
    delete f;
    return TRUE;
}
