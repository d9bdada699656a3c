// The sample printers of examples/ parse without an error and their models hold what the
// files say; the fixtures of tests/fixtures parse as their names promise.
#include "settings/pddparse.h"
#include "tests/settings/test_pddprobe.h"
#include "tests/support/leakcheck.h"
#include "tests/testmachine.h"

#include <set>

namespace {

// Every keyword a parse dispatched: the real handlers, called through a recorder.
std::set<std::string> &Seen()
{
    static std::set<std::string> seen;
    return seen;
}

int Record(PDDDATA *pdd, const char *kw)
{
    Seen().insert(kw);
    return InterestingKey(PDDKeyTable, PDD_cKeys, kw)->pfn(pdd, kw);
}

class PddSample : public GlobalBlockTest {
protected:
    void SetUp() override
    {
        GlobalBlockTest::SetUp();
        for (LONG i = 0; i < PDD_cKeys; i++)
            keys_[i] = {1, PDDKeyTable[i].pszKeyword, Record};
        Seen().clear();
    }
    std::u16string Install(const char *dir, const char *name)
    {
        return machine_.InstallDriverFile(std::string(dir) + "/" + name);
    }

    TestMachine machine_;
    PDDKEY keys_[83];
};

std::string Names(PDDITEM *e)
{
    std::string s;
    for (; e; e = e->next)
        s += (s.empty() ? "" : ",") + std::string(e->name.text);
    return s;
}

std::string Pixels(PDDDATA *p, const char *paper, const char *res)
{
    const PAGEPIXELS *pp = PDD_FindPagePixels(p, PPaper(p, paper), PFind(p->resolutions.pHead, res));
    return pp ? PRect(&pp->portX) : "(none)";
}

TEST_F(PddSample, MonochromeUsesEveryKeywordAndParsesClean)
{
    Install(KTQ_EXAMPLES_DIR, "hollis-common.pdd");
    std::u16string pdd = Install(KTQ_EXAMPLES_DIR, "hollis24.pdd");
    PddModel m(keys_, PDD_cKeys);
    ASSERT_EQ(m.ParseFile(pdd.c_str()), 0);
    EXPECT_EQ(PErrors(), "");
    EXPECT_EQ(Seen().size(), 83u);
    PDDDATA *p = m.Lock();

    EXPECT_STREQ(p->product.text, "KTV Hollis 24");
    EXPECT_STREQ(p->version.text, "1.04");
    EXPECT_STREQ(p->plugIn.text, "KTQLDSa3.DLL");
    EXPECT_STREQ(p->adsRenderer.text, "KTVH24RN.DLL");
    EXPECT_EQ(p->language, PDD_LANG_PCL6);
    EXPECT_EQ(p->level, 0x2004);
    EXPECT_EQ(p->colorDevice, 1);
    EXPECT_EQ(p->languageId, 9);
    EXPECT_EQ(p->throughput, 24);
    EXPECT_EQ(p->numPrinterFonts, 80);
    EXPECT_EQ(p->fontPitch, 10);
    EXPECT_EQ(p->wmarkFontType, 1);
    EXPECT_EQ(PHex(p->flags), "0x257A9BF");

    // Papers: the common file's, then the three custom families' papers, all finished.
    std::string papers;
    for (PDDPAPER *e = p->papers.pHead; e; e = e->next) {
        papers += (papers.empty() ? "" : ",") + std::string(e->name.text);
        EXPECT_TRUE(e->fFinished) << e->name.text;
    }
    EXPECT_EQ(papers, "Letter,Legal,A4,A5,Executive,B5,Env10,EnvDL,EnvC5,EnvMonarch,UserSize,Custom,"
                      "PrintArea,Cover");
    EXPECT_EQ(PPaperStr(p, "A4"),
              "A4 210 x 297 mm=2 5953 8419 0 | 120 120 5713 8179 | 120 120 5713 8179");
    EXPECT_EQ(PPaperStr(p, "A5").substr(0, 30), "A5 148 x 210 mm=16 4195 5953 1");
    EXPECT_EQ(PPaper(p, "B5")->feed, -1);
    EXPECT_STREQ(p->papers.pDefault->name.text, "A4");
    EXPECT_EQ(PCustom(p->customPage),
              "2160 3600 6120 10080 def 6120 7920 m 120 120 120 120 b 0 0 0 0 paper Custom alias "
              "UserSize");
    EXPECT_EQ(PPaperStr(p, "PrintArea"),
              "Custom Print Area= 5760 7560 -1 | 120 120 5520 7320 | 120 120 5520 7320");
    EXPECT_EQ(PSecond(p, "PrintArea"), "60 60 5640 7440 | 60 60 5640 7440");
    EXPECT_EQ(PCustom(p->customCover).substr(0, 40), "3600 5040 6120 10080 def 6120 7920 m 180");

    EXPECT_EQ(PRes(p, "300dpi"), "300dpi/300 dpi=300 300x300");
    EXPECT_EQ(PRes(p, "600dpi"), "600dpi/600 dpi=600 600x600 default");
    EXPECT_EQ(PRes(p, "1200dpi"), "1200dpi/1200 dpi (ProRes)=1200 1200x1200");
    // Page pixels: given for Letter and A4 at 600 dpi, computed for the rest.
    EXPECT_EQ(p->pagePixels.count, 14 * 3);
    EXPECT_EQ(Pixels(p, "Letter", "600dpi"), "4900 6400 6400 4900");
    EXPECT_EQ(Pixels(p, "A4", "600dpi"), "4760 6815 6815 4760");
    EXPECT_EQ(Pixels(p, "Letter", "300dpi"), "2450 3200 3200 2450");

    EXPECT_EQ(Names(p->inputSlots.pHead), "Auto,Manual,Upper,Lower");
    EXPECT_EQ(PItem(p->inputSlots.pHead, "Lower"), "Lower/Tray 2 (500 sheets, optional)=5");
    EXPECT_EQ(PItem(p->inputSlots.pDefault), "Auto/Automatically Select=1");
    EXPECT_EQ(PBinFlags(p, "FaceDown"), "FaceDown/Top Bin (face down)=1 flags none");
    EXPECT_EQ(PBinFlags(p, "FaceUp"), "FaceUp/Rear Bin (face up)=2 flags 1");
    EXPECT_EQ(PBinFlags(p, "Stapler"), "Stapler/Stapler Bin=3 flags none");
    EXPECT_EQ(Names(p->media.pHead), "Plain,Recycled,Heavy,Labels,Envelope");
    EXPECT_EQ(PItem(p->media.pHead, "Heavy"), "Heavy/Heavy Paper=1");
    EXPECT_EQ(Names(p->fontMappings.pHead), "AutoMatchROM,ForceHost,UserSub");
    EXPECT_EQ(PItem(p->downloadMethods.pDefault), "Outline/Download as Outlines=");

    EXPECT_EQ(Names(p->driverHalftones.pHead), "KTV_Fine,MS_Coarse,KTV_Gray64,Bayer8");
    EXPECT_EQ(PMatrix(p, "Bayer8").substr(0, 60),
              "Bayer8/Ordered 8 x 8= 8x8: 2 130 34 162 10 138 42 170 194 66");
    EXPECT_EQ(PItem(p->pHalftoneDefault), "KTV_Fine/Fine=");
    EXPECT_EQ(Names(p->printerDithers.pHead), "Smooth,Detail");
    EXPECT_EQ(Names(p->colorMaps.pHead), "Luminance,Average");
    EXPECT_NE(PFind(p->colorMaps.pHead, "Average")->pExtra, nullptr);
    EXPECT_EQ(PItem(p->colorSpaces.pDefault), "sRGB/sRGB=0");

    EXPECT_EQ(p->insertTypes.count, 18);
    EXPECT_EQ(PItem(p->insertTypes.pHead, "DuplexFrontCover"), "DuplexFrontCover/=25");
    EXPECT_STREQ(p->insertionKey.text, "KTVPAGESET Insertion = ");
    EXPECT_STREQ(p->portraitText.text, "@PJL SET ORIENTATION=PORTRAIT\n");
    EXPECT_STREQ(p->landscapeText.text, "@PJL SET ORIENTATION=LANDSCAPE\n");
    const LONG layout[7] = {0, 0, 1, 1, 1, 1, 0}, binder[3] = {0, 0, 1};
    EXPECT_EQ(PRect(p->layout) + " " + PRect(p->layout + 3), PRect(layout) + " " + PRect(layout + 3));
    EXPECT_EQ(std::vector<LONG>(p->binder, p->binder + 3), std::vector<LONG>(binder, binder + 3));
    EXPECT_EQ(p->general, 0);
    EXPECT_STREQ(GetPDDEnvironmentEntry(p, "PrinterMemory")->value.text, "8388608");
    EXPECT_STREQ(GetPDDEnvironmentEntry(p, "WMarkThreshhold")->value.text, "48");
}

TEST_F(PddSample, ColourVariantParsesClean)
{
    Install(KTQ_EXAMPLES_DIR, "hollis-common.pdd");
    std::u16string pdd = Install(KTQ_EXAMPLES_DIR, "hollis24c.pdd");
    PddModel m;
    ASSERT_EQ(m.ParseFile(pdd.c_str()), 0);
    EXPECT_EQ(PErrors(), "");
    PDDDATA *p = m.Lock();
    EXPECT_STREQ(p->product.text, "KTV Hollis 24C");
    EXPECT_EQ(p->colorDevice, 3);
    EXPECT_EQ(p->level, 0xA004);
    EXPECT_EQ(PHex(p->flags), "0x2D7BBBF");
    EXPECT_EQ(PRes(p, "600x1200dpi"), "600x1200dpi/600 x 1200 dpi=1200 600x1200");
    EXPECT_EQ(Names(p->colorMaps.pHead), "Vivid,Photo,Text,Gray");
    EXPECT_EQ(PItem(p->colorMaps.pDefault), "Vivid/Vivid Colours=1");
    EXPECT_NE(PFind(p->colorMaps.pHead, "Gray")->pExtra, nullptr);
    EXPECT_EQ(PFind(p->colorMaps.pHead, "Vivid")->pExtra, nullptr);
    EXPECT_EQ(PItem(p->pHalftoneDefault), "Smooth/Printer Smooth Screen=1");
    EXPECT_EQ(p->papers.count, 14);
    EXPECT_EQ(p->pagePixels.count, 0);
}

TEST_F(PddSample, FixturesParseAsNamed)
{
    struct FixtureCase {
        const char *file;
        const char *errors;
        std::string (*probe)(PDDDATA *);
        const char *want;
    };
    const FixtureCase cases[] = {
        {"minimal.pdd", "",
         [](PDDDATA *p) {
             return PStr(p->resolutions.count) + " " + PStr(p->papers.count) + " " +
                    PStr(p->inputSlots.count);
         },
         "1 2 1"},
        {"notray.pdd", "", [](PDDDATA *p) { return PStr(p->inputSlots.count); }, "0"},
        {"trays.pdd", "",
         [](PDDDATA *p) { return Names(p->inputSlots.pHead) + " " + PItem(p->inputSlots.pDefault); },
         "lower,tray3,upper,tray4 upper/Upper Tray=4"},
        {"pixels-2x2.pdd", "",
         [](PDDDATA *p) {
             return PStr(p->pagePixels.count) + " " + Pixels(p, "A4", "600dpi") + " " +
                    Pixels(p, "A4", "300dpi");
         },
         "4 4756 6810 6815 4760 2380 3407 3407 2380"},
        {"env-override.pdd", "",
         [](PDDDATA *p) {
             return PStr(p->environment.count) + " " + PStr(p->layout[0]) + PStr(p->layout[6]) +
                    PStr(p->binder[0]);
         },
         "3 121"},
        {"damaged.pdd", "1@4,1@6,1@8,1@10,5@13,1@14,1@15,1@16,1@18",
         [](PDDDATA *p) {
             return Names(p->resolutions.pHead) + " " + PPaperStr(p, "A4") + " " +
                    PStr(p->numPrinterFonts) + " [" + p->version.text + "] " +
                    p->papers.pDefault->name.text;
         },
         "600dpi =2 5953 8419 -1 | 120 120 5713 8179 | 120 120 5713 8179 45 [] A4"},
    };
    for (const FixtureCase &c : cases) {
        std::u16string pdd = Install(KTQ_FIXTURES_DIR, c.file);
        PddModel m;
        EXPECT_EQ(m.ParseFile(pdd.c_str()), 0) << c.file;
        EXPECT_EQ(PErrors(), c.errors) << c.file;
        EXPECT_EQ(c.probe(m.Lock()), c.want) << c.file;
    }
}

}  // namespace
