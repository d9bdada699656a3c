// What the text tests share: a machine with a printer whose port writes to a file, the
// graphics module loaded for its font resources, a PDEV on the printer with resident fonts,
// TrueType faces of Debian's DejaVu fonts realized by the engine, and the printer's stream
// read back with the stream reader and its protocol checker into a model of what a printer
// holds: downloaded fonts and their characters, the font set, the character attributes and
// where each glyph lands. The model complains where a printer would refuse or print wrongly:
// text in a font not defined, characters of a font not defined, text placed by the printer's
// own advance, and character angle, scale or shear (not the default) with a bitmap font.
#pragma once
#include "fonts/fntdl.h"
#include "fonts/fntglyph.h"
#include "fonts/fntjob.h"
#include "fonts/fntntm.h"
#include "fonts/fntsel.h"
#include "graphics/gdoutfn.h"
#include "graphics/gdhooks.h"
#include "graphics/gdsink.h"
#include "pclxl/xlattrid.h"
#include "pclxl/xlops.h"
#include "pclxl/xlpage.h"
#include "platform/engine/plat_enghost.h"
#include "settings/drvlib.h"
#include "tests/graphics/gdfixture.h"
#include "tools/pxldump/pxlcheck.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#define FNT_TEST_FONTS u"C:\\WINDOWS\\Fonts\\"

// One operator read back: its name, attributes by id and embedded data.
struct TxOp {
    std::string name;
    std::map<unsigned, std::vector<double>> attrs;
    std::vector<uint8_t> data;
    bool Has(unsigned id) const { return attrs.count(id) != 0; }
    double At(unsigned id, size_t i = 0) const
    {
        auto it = attrs.find(id);
        return it == attrs.end() || it->second.size() <= i ? -1 : it->second[i];
    }
    std::string Text(unsigned id) const
    {
        std::string s;
        auto it = attrs.find(id);
        if (it != attrs.end())
            for (double v : it->second)
                s += (char)(unsigned char)v;
        return s;
    }
};

// The printer's side of the stream.
struct TxPrinter {
    struct Font {
        std::vector<uint8_t> header;
        std::map<unsigned, std::vector<uint8_t>> chars;  // by code; 0xFFFF: components by glyph
        std::map<unsigned, std::vector<uint8_t>> components;
        bool Bitmap() const { return header.size() > 4 && header[4] == 0xFE; }
    };
    std::map<std::string, Font> fonts;
    std::string current;     // the font set; "" none
    bool resident = false;   // the font set is not a downloaded one
    double angle = 0, scale[2] = {1, 1}, shear[2] = {0, 0};
    std::vector<std::string> complaints;
    std::string headerName, charName;
    std::vector<uint8_t> pendingHeader;
    // Text by font: every code printed, in order.
    std::vector<std::pair<std::string, std::vector<unsigned>>> texts;
    // Where each glyph was printed: the cursor of SetCursor and the spacing after each glyph;
    // a glyph written without spacing leaves the cursor where the printer's own advance puts
    // it, which the driver never relies on.
    struct Placed {
        std::string font;
        unsigned code;
        long x, y;
    };
    std::vector<Placed> placed;
    std::vector<size_t> missing;  // indexes in placed of glyphs whose code the font lacks
    bool cursorKnown = false;
    long cx = 0, cy = 0;

    void Apply(const std::vector<TxOp> &ops)
    {
        for (const TxOp &o : ops)
            Apply(o);
    }
    void Complain(const std::string &s) { complaints.push_back(s); }
    void Apply(const TxOp &o)
    {
        if (o.name == "BeginFontHeader") {
            headerName = o.Text(XL_ATTR_FONTNAME);
            pendingHeader.clear();
        } else if (o.name == "ReadFontHeader") {
            pendingHeader.insert(pendingHeader.end(), o.data.begin(), o.data.end());
        } else if (o.name == "EndFontHeader") {
            if (fonts.count(headerName))
                Complain("font defined twice: " + headerName);
            fonts[headerName].header = pendingHeader;
        } else if (o.name == "BeginChar") {
            charName = o.Text(XL_ATTR_FONTNAME);
            if (!fonts.count(charName))
                Complain("characters of no font: " + charName);
        } else if (o.name == "ReadChar") {
            unsigned code = (unsigned)o.At(XL_ATTR_CHARCODE);
            Font &f = fonts[charName];
            if (code == 0xFFFF && o.data.size() >= 10)
                f.components[(unsigned)(o.data[8] << 8 | o.data[9])] = o.data;
            else
                f.chars[code] = o.data;
        } else if (o.name == "RemoveFont") {
            std::string n = o.Text(XL_ATTR_FONTNAME);
            if (!fonts.erase(n))
                Complain("removed a font never defined: " + n);
            if (n == current)
                current.clear();
        } else if (o.name == "SetFont") {
            current = o.Text(XL_ATTR_FONTNAME);
            resident = !fonts.count(current);
            if (resident && current.size() != 16)
                Complain("SetFont of a font not defined: " + current);
        } else if (o.name == "SetCharAngle") {
            angle = o.At(XL_ATTR_CHARANGLE);
        } else if (o.name == "SetCharScale") {
            scale[0] = o.At(XL_ATTR_CHARSCALE, 0);
            scale[1] = o.At(XL_ATTR_CHARSCALE, 1);
        } else if (o.name == "SetCharShear") {
            shear[0] = o.At(XL_ATTR_CHARSHEAR, 0);
            shear[1] = o.At(XL_ATTR_CHARSHEAR, 1);
        } else if (o.name == "SetCursor") {
            cx = (long)o.At(XL_ATTR_POINT, 0);
            cy = (long)o.At(XL_ATTR_POINT, 1);
            cursorKnown = true;
        } else if (o.name == "Text") {
            Text(o);
        }
    }
    void Text(const TxOp &o)
    {
        std::vector<unsigned> codes;
        auto it = o.attrs.find(XL_ATTR_TEXTDATA);
        if (it != o.attrs.end())
            for (double v : it->second)
                codes.push_back((unsigned)v);
        texts.push_back({current, codes});
        if (!cursorKnown)
            Complain("text placed by the printer's own advance");
        auto dx = o.attrs.find(XL_ATTR_XSPACINGDATA), dy = o.attrs.find(XL_ATTR_YSPACINGDATA);
        for (size_t i = 0; i < codes.size(); i++) {
            placed.push_back({current, codes[i], cx, cy});
            if (dx != o.attrs.end() && i < dx->second.size())
                cx += (long)dx->second[i];
            if (dy != o.attrs.end() && i < dy->second.size())
                cy += (long)dy->second[i];
        }
        if (codes.size() == 1 && dx == o.attrs.end() && dy == o.attrs.end())
            cursorKnown = false;
        if (current.empty()) {
            Complain("text with no font set");
            return;
        }
        if (resident)
            return;
        const Font &f = fonts[current];
        if (f.Bitmap() && (angle != 0 || scale[0] != 1 || scale[1] != 1 || shear[0] != 0 || shear[1] != 0))
            Complain("character angle, scale or shear with the bitmap font " + current);
        // A code the font does not hold prints nothing: an empty bitmap glyph is not sent.
        for (size_t i = 0; i < codes.size(); i++)
            if (!f.chars.count(codes[i]))
                missing.push_back(placed.size() - codes.size() + i);
    }
};

inline std::u16string FntTestFontPath(const char *file)
{
    return std::u16string(FNT_TEST_FONTS) + std::u16string(file, file + strlen(file));
}

// The machine, the module and a PDEV with resident fonts on the printer.
class TextMachine : public GdMachine {
protected:
    void SetUp() override
    {
        GdMachine::SetUp();
        Bind();
        for (const char *f : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                              "DejaVuSans-BoldOblique.ttf", "DejaVuSansMono.ttf", "DejaVuSerif.ttf",
                              "DejaVuSans-ExtraLight.ttf"})
            machine_.Install(std::string("/usr/share/fonts/truetype/dejavu/") + f, FntTestFontPath(f));
        ASSERT_TRUE(ComputePCLGlyphSet());
        Open(GdSettings(), 45);
    }
    void TearDown() override
    {
        Close();
        for (STROBJ *s : strings_)
            PLAT_EngDeleteString(s);
        strings_.clear();
        for (FONTOBJ *f : fonts_)
            PLAT_EngDeleteFont(f);
        fonts_.clear();
        if (hdev_)
            PLAT_EngDeleteDevice(hdev_);
        hdev_ = nullptr;
        FreePCLGlyphSet();
        GdMachine::TearDown();
    }
    // A PDEV of the settings with cFonts resident fonts, as at a page start.
    void Open(const DmBuilder &s, ULONG cFonts)
    {
        Close();
        pdev_ = new TestPdev(s);
        Attach(*pdev_);
        PDEV *p = pdev_->get();
        p->hModule = (HINSTANCE)hGd_;
        p->cResidentFonts = cFonts;
        if (cFonts) {
            p->ppDevFonts = (PVOID *)DRVLIB_AllocBlock(cFonts * sizeof(PVOID));
            for (ULONG i = 1; i <= cFonts; i++)
                p->ppDevFonts[i - 1] = GetFont(p, i);
        }
        PCL6InitializePageGS(p);
        DRVENABLEDATA ded = {DDI_DRIVER_VERSION_NT4, GD_HOOK_COUNT, gadrvfn};
        if (hdev_)
            PLAT_EngDeleteDevice(hdev_);
        hdev_ = PLAT_EngCreateDevice(&ded);
        PLAT_EngSetDevicePdev(hdev_, pdev_->dhpdev());
        seen_ = Output().size();
        printer_ = TxPrinter{};
    }
    void Close()
    {
        if (!pdev_)
            return;
        PDEV *p = pdev_->get();
        PCLClrFontDown(p);
        TTF_FreeGlyphMap(TTF_PdevGlyphMap(p));
        FNT_FreeCharInfo(p);
        for (ULONG i = 0; p->ppDevFonts && i < p->cResidentFonts; i++)
            PCLFreeNtm((PCLNTM *)p->ppDevFonts[i]);
        DRVLIB_FreeBlock(p->ppDevFonts);
        p->ppDevFonts = nullptr;
        delete pdev_;
        pdev_ = nullptr;
    }
    PDEV *p() { return pdev_->get(); }
    SURFOBJ *Surface() { return pdev_->Surface(); }

    // A TrueType face of the fonts folder, an em of lHeight pixels, at an angle in tenths of
    // a degree.
    FONTOBJ *TrueType(const char *file, LONG lHeight, FLONG flSim = 0, LONG lEscapement = 0, LONG lWidth = 0)
    {
        std::u16string path = FntTestFontPath(file);
        PLAT_FONTDESC d = {};
        d.flFontType = FO_TYPE_TRUETYPE | flSim;
        d.pwszFile = path.c_str();
        d.lWidth = lWidth;
        return Realize(&d, lHeight, lEscapement);
    }
    // A resident face of the device.
    FONTOBJ *Device(ULONG iFace, LONG lHeight, LONG lEscapement = 0)
    {
        PLAT_FONTDESC d = {};
        d.flFontType = FO_TYPE_DEVICE;
        d.iFace = iFace;
        d.hdev = hdev_;
        return Realize(&d, lHeight, lEscapement);
    }
    // The engine's font of a description at a size and angle, deleted with the test.
    FONTOBJ *Realize(PLAT_FONTDESC *pd, LONG lHeight, LONG lEscapement)
    {
        pd->lHeight = lHeight;
        pd->lEscapement = lEscapement;
        FONTOBJ *pfo = PLAT_EngCreateFont(pd);
        EXPECT_NE(pfo, nullptr) << "face " << pd->iFace << ", error " << GetLastError();
        if (pfo)
            fonts_.push_back(pfo);
        return pfo;
    }
    // A string of the font at (x, y), advancing by the glyphs' widths.
    STROBJ *String(FONTOBJ *pfo, const std::u16string &text, LONG x = 100, LONG y = 200, FLONG flAccel = 0,
                   DWORD dwCodePage = 1252)
    {
        return String(pfo, text, x, y, flAccel, dwCodePage, [](PLAT_STRINGDESC *) {});
    }
    // The same with more of the description set by a function.
    template <class F>
    STROBJ *String(FONTOBJ *pfo, const std::u16string &text, LONG x, LONG y, FLONG flAccel, DWORD dwCodePage,
                   F more)
    {
        PLAT_STRINGDESC d = {};
        d.pwsz = text.c_str();
        d.cwc = (ULONG)text.size();
        d.ptlOrigin = POINTL{x, y};
        d.flAccel = flAccel;
        d.dwCodePage = dwCodePage;
        more(&d);
        STROBJ *s = PLAT_EngCreateString(pfo, &d);
        EXPECT_NE(s, nullptr);
        if (s)
            strings_.push_back(s);
        return s;
    }

    // The operators written since the last call, also fed to the printer model.
    std::vector<TxOp> Sent()
    {
        if (p()->cbOutBuf) {
            EXPECT_TRUE(DevWrite(p(), nullptr, DEVWRITE_FLUSH));
        }
        std::string all = Output();
        std::string bytes = ") HP-PCL XL;2;1\n" + all.substr(seen_);
        seen_ = all.size();
        PxlJob job;
        EXPECT_TRUE(PxlReadChecked((const uint8_t *)bytes.data(), bytes.size(), &job, PXL_SCOPE_PAGE))
            << job.message;
        std::vector<TxOp> ops;
        for (const PxlItem *it : PxlOperators(job)) {
            TxOp o{PxlOperatorName(it->tag), {}, it->data};
            for (const PxlAttr &a : it->attrs)
                o.attrs[a.id] = a.values;
            ops.push_back(o);
        }
        printer_.Apply(ops);
        return ops;
    }
    static std::vector<std::string> Names(const std::vector<TxOp> &ops)
    {
        std::vector<std::string> v;
        for (const TxOp &o : ops)
            v.push_back(o.name);
        return v;
    }
    static std::vector<const TxOp *> Only(const std::vector<TxOp> &ops, const char *name)
    {
        std::vector<const TxOp *> v;
        for (const TxOp &o : ops)
            if (o.name == name)
                v.push_back(&o);
        return v;
    }
    // The model's complaints, one a line.
    std::string Complaints() const
    {
        std::string s;
        for (const std::string &c : printer_.complaints)
            s += c + "\n";
        return s;
    }

    TestPdev *pdev_ = nullptr;
    HDEV hdev_ = nullptr;
    size_t seen_ = 0;
    TxPrinter printer_;
    std::vector<FONTOBJ *> fonts_;
    std::vector<STROBJ *> strings_;
};

// A text machine that prints strings through the text back end, as the text hook does.
class TextPrinting : public TextMachine {
protected:
    // The string in the font, the foreground colour solid, optionally over an opaque box.
    BOOL Print(FONTOBJ *pfo, STROBJ *pstro, ULONG colour = 0, RECTL *prclOpaque = nullptr)
    {
        BRUSHOBJ fore = {colour, nullptr, 0}, back = {0x00FFFFFF, nullptr, 0};
        return PDLTextOut(Surface(), pstro, pfo, nullptr, nullptr, prclOpaque, &fore, &back, nullptr, 0x0D0D,
                          p());
    }
    // The glyphs were printed where the engine placed them, with no complaint of the checker
    // or the printer model; a code the font lacks is only an empty glyph's.
    void ExpectPlaced(const STROBJ *pstro, size_t from = 0)
    {
        ASSERT_EQ(Complaints(), "");
        ASSERT_EQ(printer_.placed.size() - from, pstro->cGlyphs);
        for (size_t m : printer_.missing) {
            if (m < from)
                continue;
            const GLYPHPOS &gp = pstro->pgp[m - from];
            const GLYPHBITS *pgb = gp.pgdf ? gp.pgdf->pgb : nullptr;
            EXPECT_TRUE(!pgb || pgb->sizlBitmap.cx == 0 || pgb->sizlBitmap.cy == 0)
                << "glyph " << m - from << " has ink but its code is not in the font";
        }
        for (ULONG i = 0; i < pstro->cGlyphs; i++) {
            const TxPrinter::Placed &g = printer_.placed[from + i];
            EXPECT_EQ(g.x, pstro->pgp[i].ptl.x) << "glyph " << i;
            EXPECT_EQ(g.y, pstro->pgp[i].ptl.y) << "glyph " << i;
        }
    }
};
