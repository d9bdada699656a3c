// What the layout tests build: a configuration of known papers, trays and output bins made
// the module's current configuration, job settings attached to it, and a layout device over a
// layout state of the test's own.
//
// Papers (1/720 inch; printable area x, y, width, length of the portrait record):
//   0 Letter  id 1    6120 x  7920, fed long edge first (1),  180 180 5760  7560
//   1 Tabloid id 3    7920 x 12240, fed long edge first (1),  180 180 7560 11880
//   2 A4      id 9    5953 x  8419, fed short edge first (0), 100 140 5733  8139;
//                     its landscape record 140 100 5713 8219
//   3 A5      id 11   4195 x  5953, fed short edge first (0), 120 120 3955  5713
//   4 Custom  id 256  the custom paper: margins left 100, right 200, top 300, bottom 400;
//                     the print size's left 50, right 70, top 60, bottom 80; the cover
//                     size's 10 all round
// Trays: codes "1", "-1" (not given), "4". Output bins: codes "1" to "4", with flags
// (staple direction, stack order) (0, 0), (0, 1), (1, 0), (1, 1).
#pragma once
#include "layout/laystate.h"
#include "settings/cfgcache.h"
#include "settings/cfgglobals.h"
#include "settings/cfglock.h"
#include "settings/cfgrecords.h"
#include "settings/envmem.h"
#include "tests/support/cfgbuild.h"
#include "tests/support/dmbuild.h"
#include "tests/support/leakcheck.h"

#include <gtest/gtest.h>
#include <string.h>

#include <initializer_list>
#include <string>

#define LAYTEST_MODEL "KTV Layout Test"

enum { LP_LETTER, LP_TABLOID, LP_A4, LP_A5, LP_CUSTOM, LP_COUNT };

inline CfgBuilder LayConfig()
{
    CfgBuilder b;
    b.Texts(CFGSECT_PAPER_DISPLAY, {u"Letter", u"Tabloid", u"A4", u"A5", u"Custom"});
    b.Texts(CFGSECT_PAPER_NAME, {u"Letter", u"Tabloid", u"A4", u"A5", u"Custom"});
    b.Texts(CFGSECT_PAPER_CODE, {u"2", u"6", u"26", u"25", u"101"});
    b.Words(CFGSECT_PAPER_ID, {1, 3, 9, 11, 256});
    // Portrait records, then the landscape ones: width, length, feed, printable area,
    // full-bleed area.
    b.Records(CFGSECT_PAPER_RECORD, sizeof(PaperRecord), LP_COUNT,
              CfgLongBytes({6120, 7920, 1, 180, 180, 5760, 7560, 0, 0, 6120, 7920,
                            7920, 12240, 1, 180, 180, 7560, 11880, 0, 0, 7920, 12240,
                            5953, 8419, 0, 100, 140, 5733, 8139, 0, 0, 5953, 8419,
                            4195, 5953, 0, 120, 120, 3955, 5713, 0, 0, 4195, 5953,
                            6120, 7920, -1, 100, 300, 5820, 7220, 0, 0, 6120, 7920,
                            // landscape
                            6120, 7920, 1, 180, 180, 5760, 7560, 0, 0, 6120, 7920,
                            7920, 12240, 1, 180, 180, 7560, 11880, 0, 0, 7920, 12240,
                            5953, 8419, 0, 140, 100, 5713, 8219, 0, 0, 5953, 8419,
                            4195, 5953, 0, 120, 120, 3955, 5713, 0, 0, 4195, 5953,
                            6120, 7920, -1, 100, 300, 5820, 7220, 0, 0, 6120, 7920}),
              2);
    b.Texts(CFGSECT_TRAY_DISPLAY, {u"Upper", u"Lower", u"Manual"});
    b.Texts(CFGSECT_TRAY_NAME, {u"Upper", u"Lower", u"Manual"});
    b.Texts(CFGSECT_TRAY_CODE, {u"1", u"-1", u"4"});
    b.Words(CFGSECT_TRAY_ID, {1, 2, 3});
    b.Texts(CFGSECT_RES_DISPLAY, {u"600 dpi"});
    b.Texts(CFGSECT_RES_NAME, {u"600dpi"});
    b.Texts(CFGSECT_RES_CODE, {u"600"});
    b.Records(CFGSECT_RES_VALUE, 8, 1, CfgLongBytes({600, 600}));
    b.Texts(CFGSECT_DEST_DISPLAY, {u"Top", u"Face up", u"Stapler", u"Finisher"});
    b.Texts(CFGSECT_DEST_NAME, {u"Top", u"FaceUp", u"Stapler", u"Finisher"});
    b.Texts(CFGSECT_DEST_CODE, {u"1", u"2", u"3", u"4"});
    b.Words(CFGSECT_DEST_FLAGS, {0, 1, 2, 3});
    b.AnsiTexts(CFGSECT_MODEL, {LAYTEST_MODEL});
    CfgInfo &h = b.Head();
    h.CfgCustomPaper.iPaperA = LP_CUSTOM;
    h.CfgCustomPaper.Margins = {100, 200, 300, 400};
    h.CfgCustomPrint.Margins = {50, 70, 60, 80};
    h.CfgCustomCover.Margins = {10, 10, 10, 10};
    return b;
}

// A test with the configuration current and settings attached: Letter, portrait, 600 dpi,
// simplex, every other setting zero. Each test sets the settings it is about through dm_.
class LayTest : public GlobalBlockTest {
protected:
    void SetUp() override
    {
        GlobalBlockTest::SetUp();
        HGLOBAL h = LayConfig().Build();
        ASSERT_NE(h, nullptr);
        ghCfg = h;
        CfgInfo *p = SecureCFGHandle(h);
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(SetCfgModel(p));
        ReleaseCFGHandle(h);
        DmBuilder b;
        b.Model(LAYTEST_MODEL);
        PrivateDevmode &d = b.Dm();
        d.dmPublic.dmOrientation = 1;
        d.dmPublic.dmPaperSize = 1;
        d.dmPublic.dmPrintQuality = 600;
        d.dmPublic.dmYResolution = 600;
        d.dmPublic.dmDuplex = 1;
        d.iPaper = LP_LETTER;
        dm_ = b.Build();
        ASSERT_NE(dm_, nullptr);
        dm_->hCfg = h;
        memset(&ls_, 0, sizeof ls_);
        dev_ = {dm_, &ls_, &pageFmt_, 0, 0, &flags_};
    }
    void TearDown() override
    {
        ENV_FreeDevmode(dm_);
        DiscardDeviceInfo(nullptr, TRUE);
        GlobalBlockTest::TearDown();
    }

    // Selects a paper of the configuration for the page.
    void Paper(LONG i)
    {
        static const SHORT ids[LP_COUNT] = {1, 3, 9, 11, 256};
        dm_->iPaper = (WORD)i;
        dm_->dmPublic.dmPaperSize = ids[i];
    }

    CfgMutexScope mutexes_;
    PrivateDevmode *dm_ = nullptr;
    LayoutState ls_;
    PaperFormat pageFmt_ = {};
    BYTE flags_ = 0;
    LAYDEV dev_ = {};
};

// Values of packed fields and records, for the test macros.
template <typename T> T LayVal(T v)
{
    return v;
}

// Numbers joined by a separator in brackets, appended one by one (the release build's overlap
// check misreads a literal added in front of a string).
inline std::string LayJoin(std::initializer_list<LONG> v, const char *open, const char *sep, const char *close)
{
    std::string s = open;
    bool first = true;
    for (LONG x : v) {
        if (!first)
            s += sep;
        s += std::to_string(x);
        first = false;
    }
    s += close;
    return s;
}

// A point as text, for tables.
inline std::string LayXY(LONG x, LONG y)
{
    return LayJoin({x, y}, "(", ",", ")");
}
inline std::string LayPt(const POINTL &p)
{
    return LayJoin({p.x, p.y}, "(", ",", ")");
}
inline std::string LayPt(const PSIPoint &p)
{
    return LayJoin({p.x, p.y}, "(", ",", ")");
}
inline std::string LayRect(const RECTL &r)
{
    return LayJoin({r.left, r.top, r.right, r.bottom}, "(", ",", ")");
}
// A sub-page geometry as text: scales, printable image, whole image, centring, rotation.
inline std::string LayGeomText(const SubPageGeometry &g)
{
    return LayJoin({g.lScaleX, g.lScaleY, g.lImageX, g.lImageY, g.lImageWidth, g.lImageHeight, g.lFullX, g.lFullY,
                    g.lFullWidth, g.lFullHeight, g.lCentreX, g.lCentreY, g.lRotation},
                   "", " ", "");
}
// A paper format as text: the six lengths, then the two pixel sizes.
inline std::string LayFmt(const PaperFormat &f)
{
    return LayJoin({f.lPaperWidth, f.lPaperLength, f.lPrintableWidth, f.lPrintableLength, f.lPrintableLeft,
                    f.lPrintableTop, f.lPaperWidthPixels, f.lPaperLengthPixels},
                   "", " ", "");
}
