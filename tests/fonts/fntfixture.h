// What the font tests share: the graphics module loaded once (its metric resources are what
// the records are built from), a PDEV with a number of resident fonts, a device over the
// module's hooks, and reading a public font independently with FreeType.
#pragma once
#include "fonts/fntntm.h"
#include "graphics/gdhooks.h"
#include "platform/engine/plat_enghost.h"
#include "settings/drvlib.h"
#include "tests/graphics/gdfixture.h"
#include "tests/testmachine.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <string>

// The graphics module, installed in a machine of this test program and loaded for its
// resources; kept for the whole program, so no test sees its load as a leak. The machine's
// folder goes at exit.
inline HMODULE FontModule()
{
    static TestMachine machine;
    static HMODULE h = nullptr;
    if (!h) {
        std::u16string path = machine.Install(KTQ_MODULE_DIR "/KTQLGa3.DLL", KTQ_DRIVER_DIR u"KTQLGa3.DLL");
        h = LoadLibraryW(path.c_str());
        EXPECT_NE(h, nullptr) << GetLastError();
    }
    return h;
}

// A resource of the module as bytes: its data and size.
struct FontRes {
    const BYTE *p = nullptr;
    DWORD cb = 0;
};

inline FontRes FontResource(ULONG id)
{
    FontRes r;
    HMODULE h = FontModule();
    HRSRC hr = FindResourceW(h, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(FNT_PFM_RESTYPE));
    if (hr) {
        r.p = (const BYTE *)LockResource(LoadResource(h, hr));
        r.cb = SizeofResource(h, hr);
    }
    return r;
}

inline WORD U16At(const BYTE *p, DWORD off)
{
    return (WORD)(p[off] | p[off + 1] << 8);
}

inline SHORT I16At(const BYTE *p, DWORD off)
{
    return (SHORT)U16At(p, off);
}

inline DWORD U32At(const BYTE *p, DWORD off)
{
    return (DWORD)U16At(p, off) | (DWORD)U16At(p, off + 2) << 16;
}

// A PDEV of the module with cFonts resident fonts, built as the PDEV enable builds them: one
// record per font from GetFont. The records and their array are freed with it.
class FontPdev {
public:
    explicit FontPdev(ULONG cFonts, const DmBuilder &s = GdSettings()) : pdev_(s)
    {
        pdev_->hModule = (HINSTANCE)FontModule();
        pdev_->cResidentFonts = cFonts;
        if (!cFonts)
            return;
        pdev_->ppDevFonts = (PVOID *)DRVLIB_AllocBlock(cFonts * sizeof(PVOID));
        for (ULONG i = 1; i <= cFonts; i++) {
            pdev_->ppDevFonts[i - 1] = GetFont(pdev_.get(), i);
            EXPECT_NE(pdev_->ppDevFonts[i - 1], nullptr) << "font " << i << ", error " << GetLastError();
        }
    }
    ~FontPdev()
    {
        for (ULONG i = 0; pdev_->ppDevFonts && i < pdev_->cResidentFonts; i++)
            PCLFreeNtm((PCLNTM *)pdev_->ppDevFonts[i]);
        DRVLIB_FreeBlock(pdev_->ppDevFonts);
        pdev_->ppDevFonts = nullptr;
    }
    PDEV *operator->() const { return pdev_.get(); }
    PDEV *get() const { return pdev_.get(); }
    DHPDEV dhpdev() const { return pdev_.dhpdev(); }
    const PCLNTM *Font(ULONG n) const { return (const PCLNTM *)pdev_->ppDevFonts[n - 1]; }
    SURFOBJ *Surface() { return pdev_.Surface(); }

private:
    TestPdev pdev_;
};

// The engine's device over the module's own hooks, bound to a PDEV, and the fonts it
// realizes from the device's faces.
class FontDevice {
public:
    explicit FontDevice(const FontPdev &pdev)
    {
        DRVENABLEDATA ded = {DDI_DRIVER_VERSION_NT4, GD_HOOK_COUNT, gadrvfn};
        hdev_ = PLAT_EngCreateDevice(&ded);
        EXPECT_NE(hdev_, nullptr);
        EXPECT_TRUE(PLAT_EngSetDevicePdev(hdev_, pdev.dhpdev()));
    }
    ~FontDevice()
    {
        for (FONTOBJ *pfo : fonts_)
            PLAT_EngDeleteFont(pfo);
        PLAT_EngDeleteDevice(hdev_);
    }
    // Face iFace with an em of lHeight device pixels (lWidth wide, 0: as high).
    FONTOBJ *Font(ULONG iFace, LONG lHeight, LONG lWidth = 0)
    {
        PLAT_FONTDESC d = {};
        d.flFontType = FO_TYPE_DEVICE;
        d.iFace = iFace;
        d.hdev = hdev_;
        d.lHeight = lHeight;
        d.lWidth = lWidth;
        FONTOBJ *pfo = PLAT_EngCreateFont(&d);
        EXPECT_NE(pfo, nullptr) << "face " << iFace;
        if (pfo)
            fonts_.push_back(pfo);
        return pfo;
    }

private:
    HDEV hdev_ = nullptr;
    std::vector<FONTOBJ *> fonts_;
};

// The Unicode value of an ANSI code that names a character (not a control code), else 0.
inline WORD TestAnsiToUnicode(int c)
{
    CHAR ch = (CHAR)c;
    WCHAR wc = 0;
    if (c < 0x20 || c == 0x7F || MultiByteToWideChar(CP_ACP, 0, &ch, 1, &wc, 1) != 1)
        return 0;
    return wc;
}

// The advances of the 256 ANSI codes in a public font, in its own units, read with FreeType;
// -1 for a code the font has no glyph for. Empty when the font cannot be read.
inline std::vector<long> SourceAdvances(const std::string &path, int *pUpem)
{
    std::vector<long> adv;
    FT_Library lib;
    FT_Face face;
    if (FT_Init_FreeType(&lib) != 0)
        return adv;
    if (FT_New_Face(lib, path.c_str(), 0, &face) == 0) {
        *pUpem = face->units_per_EM;
        FT_Select_Charmap(face, FT_ENCODING_UNICODE);
        for (int c = 0; c < 256; c++) {
            WORD u = TestAnsiToUnicode(c);
            FT_UInt g = u ? FT_Get_Char_Index(face, u) : 0;
            long a = -1;
            if (g && FT_Load_Glyph(face, g, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0)
                a = face->glyph->metrics.horiAdvance;
            adv.push_back(a);
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
    return adv;
}
