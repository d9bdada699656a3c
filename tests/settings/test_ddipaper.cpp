// Papers of the settings accessors: dimensions of the sample's papers by orientation and full
// bleed, the custom paper's sizes taken from the DEVMODE, and choosing papers (standard,
// driver-defined, custom, the custom paper's alias) with the exact DEVMODE change each makes.
#include "settings/cfgrecords.h"
#include "settings/ddipaper.h"
#include "tests/settings/test_ddisupport.h"

namespace {

class DdiPaper : public DdiTest {};

struct DimsRow {
    const char *name;
    LONG i;
    std::function<void(PrivateDevmode &)> setup;
    BOOL want;
    const char *dims;  // width length printable-width printable-length left top feed
    std::function<void(PrivateDevmode &)> change;
};

// Runs DDIGetPaperDimensions rows on dm_, each from the same DEVMODE.
void RunDims(DdiTest *t, PrivateDevmode *dm, const std::vector<DimsRow> &rows,
             void (*expectDevmode)(const PrivateDevmode &, const PrivateDevmode &, const std::string &))
{
    PrivateDevmode base;
    memcpy(&base, dm, sizeof base);
    for (const DimsRow &r : rows) {
        memcpy(dm, &base, sizeof base);
        if (r.setup)
            r.setup(*dm);
        PrivateDevmode want;
        memcpy(&want, dm, sizeof want);
        if (r.change)
            r.change(want);
        LONG v[7] = {-9, -9, -9, -9, -9, -9, -9};
        EXPECT_EQ(DDIGetPaperDimensions(dm, r.i, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]), r.want)
            << r.name;
        std::string s;
        for (LONG x : v) {
            if (!s.empty())
                s += ' ';
            s += std::to_string(x);
        }
        EXPECT_EQ(s, r.dims) << r.name;
        expectDevmode(*dm, want, r.name);
    }
    memcpy(dm, &base, sizeof base);
    (void)t;
}

const char *const kUntouched = "-9 -9 -9 -9 -9 -9 -9";

void Portrait(PrivateDevmode &d)
{
    d.dmPublic.dmOrientation = DMORIENT_PORTRAIT;
}

void Landscape(PrivateDevmode &d)
{
    d.dmPublic.dmOrientation = DMORIENT_LANDSCAPE;
}

void CustomSize(PrivateDevmode &d, WORD w, WORD l)
{
    d.wCustomWidth = w;
    d.wCustomLength = l;
}

TEST_F(DdiPaper, DimensionsOfTheSamplesPapers)
{
    RunDims(this, dm_,
            {
                {"first paper (Letter)", 0, Portrait, TRUE, "6120 7920 5880 7680 120 120 0", nullptr},
                {"A5, fed long edge first", 3, Portrait, TRUE, "4195 5953 3955 5713 120 120 1", nullptr},
                {"B5, no feed given", 5, Portrait, TRUE, "5159 7285 4919 7045 120 120 -1", nullptr},
                {"print area, full bleed", 12,
                 [](PrivateDevmode &d) { d.dwFlags = DMF_FULL_BLEED; }, TRUE,
                 "5760 7560 5640 7440 60 60 -1", nullptr},
                {"print area, normal margins", 12, Portrait, TRUE, "5760 7560 5520 7320 120 120 -1", nullptr},
                {"last paper (cover)", 13, Portrait, TRUE, "6120 7920 5760 7560 180 180 -1", nullptr},
                {"one past the papers", 14, Portrait, FALSE, kUntouched, nullptr},
                {"before the papers", -1, Portrait, FALSE, kUntouched, nullptr},
                {"without a configuration", 0, [](PrivateDevmode &d) { d.hCfg = nullptr; }, FALSE, kUntouched,
                 nullptr},
                // The custom paper takes the DEVMODE's size and the custom paper's margins; a
                // half of 0 is first filled from the paper's record.
                {"custom paper, no size yet", 11, Portrait, TRUE, "6120 7920 5880 7680 120 120 -1",
                 [](PrivateDevmode &d) { CustomSize(d, 6120, 7920); }},
                {"custom paper, its size", 11, [](PrivateDevmode &d) { CustomSize(d, 3000, 4000); }, TRUE,
                 "3000 4000 2760 3760 120 120 -1", nullptr},
                {"custom paper, no length yet", 11, [](PrivateDevmode &d) { CustomSize(d, 3000, 0); }, TRUE,
                 "3000 7920 2760 7680 120 120 -1", [](PrivateDevmode &d) { d.wCustomLength = 7920; }},
                {"custom paper, full bleed", 11,
                 [](PrivateDevmode &d) {
                     CustomSize(d, 3000, 4000);
                     d.dwFlags = DMF_FULL_BLEED;
                 },
                 TRUE, "3000 4000 3000 4000 0 0 -1", nullptr},
                {"the custom paper's alias", 10, [](PrivateDevmode &d) { CustomSize(d, 3000, 4000); }, TRUE,
                 "3000 4000 2760 3760 120 120 -1", nullptr},
            },
            ExpectDevmode);
    LONG w = -9;
    EXPECT_TRUE(DDIGetPaperDimensions(dm_, 0, &w, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(w, 6120) << "one output";
    EXPECT_FALSE(DDIGetPaperDimensions(nullptr, 0, &w, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    ExpectReleased("dimensions");
}

// Two papers whose landscape records differ from their portrait ones, as a block of the test's
// own (the sample's landscape records repeat its portrait ones).
HGLOBAL TwoOrientations(WORD version)
{
    CfgBuilder b;
    b.RequiredLists();
    b.Records(CFGSECT_PAPER_RECORD, 88, 2,
              CfgLongBytes({5953, 8419, 1, 120, 120, 5713, 8179, 0, 0, 5953, 8419,  //
                            6120, 7920, 0, 120, 120, 5880, 7680, 0, 0, 6120, 7920,  //
                            8419, 5953, 0, 100, 110, 8000, 5500, 5, 6, 8400, 5900,  //
                            7920, 6120, 1, 130, 140, 7600, 5800, 0, 0, 7920, 6120}));
    b.Head().CfgVersion = version;
    return b.Build();
}

TEST_F(DdiPaper, LandscapeRecordsWhenTheBlockHoldsThem)
{
    HGLOBAL h = TwoOrientations(CFG_VERSION);
    ASSERT_NE(h, nullptr);
    UseBlock(h);
    RunDims(this, dm_,
            {
                {"first paper, portrait", 0, Portrait, TRUE, "5953 8419 5713 8179 120 120 1", nullptr},
                {"first paper, landscape", 0, Landscape, TRUE, "8419 5953 8000 5500 100 110 0", nullptr},
                {"first paper, landscape, full bleed", 0,
                 [](PrivateDevmode &d) {
                     Landscape(d);
                     d.dwFlags = DMF_FULL_BLEED;
                 },
                 TRUE, "8419 5953 8400 5900 5 6 0", nullptr},
                {"last paper, landscape", 1, Landscape, TRUE, "7920 6120 7600 5800 130 140 1", nullptr},
                {"orientation 0 is not landscape", 1, [](PrivateDevmode &d) { d.dmPublic.dmOrientation = 0; }, TRUE,
                 "6120 7920 5880 7680 120 120 0", nullptr},
                {"landscape past the papers", 2, Landscape, FALSE, kUntouched, nullptr},
            },
            ExpectDevmode);
    h = TwoOrientations(8);
    ASSERT_NE(h, nullptr);
    UseBlock(h);
    RunDims(this, dm_,
            {{"version 8: portrait records only", 0, Landscape, TRUE, "5953 8419 5713 8179 120 120 1", nullptr}},
            ExpectDevmode);
}

// A DEVMODE with marks in every field that choosing a paper may write.
void Marked(PrivateDevmode &d)
{
    Portrait(d);
    d.dmPublic.dmPaperSize = 77;
    d.dmPublic.dmPaperWidth = 1111;
    d.dmPublic.dmPaperLength = 2222;
    d.dmPublic.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
    memcpy(d.dmPublic.dmFormName, u"Old form", 18);
    d.iPaper = 99;
    d.wPaperFeed = 99;
}

void Standard(PrivateDevmode &d, SHORT id, WORD i, WORD feed)
{
    d.dmPublic.dmPaperSize = id;
    d.iPaper = i;
    d.wPaperFeed = feed;
    d.dmPublic.dmFields &= ~(DM_PAPERLENGTH | DM_PAPERWIDTH);
}

void Sized(PrivateDevmode &d, SHORT id, WORD i, SHORT width, SHORT length)
{
    d.dmPublic.dmPaperSize = id;
    d.iPaper = i;
    d.wPaperFeed = 0xFFFF;
    d.dmPublic.dmPaperWidth = width;
    d.dmPublic.dmPaperLength = length;
    d.dmPublic.dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
}

void FormName(PrivateDevmode &d, const std::u16string &name)
{
    memcpy(d.dmPublic.dmFormName, name.c_str(), (name.size() + 1) * sizeof(char16_t));
}

TEST_F(DdiPaper, ChoosingPapersChangesExactlyTheirFields)
{
    auto set = [](LONG i) { return [i](PrivateDevmode *d) { return (LONG)DDISetPaperSize(d, i); }; };
    Run({
        // Standard papers: number, index and feed; the size bits go, the sizes and form stay.
        {"first paper (Letter)", set(0), 1, [](PrivateDevmode &d) { Standard(d, 1, 0, 0); }, Marked},
        {"A4", set(2), 1, [](PrivateDevmode &d) { Standard(d, 9, 2, 0); }, Marked},
        {"A5, fed long edge first", set(3), 1, [](PrivateDevmode &d) { Standard(d, 11, 3, 1); }, Marked},
        {"B5, no feed given", set(5), 1, [](PrivateDevmode &d) { Standard(d, 13, 5, 0xFFFF); }, Marked},
        // The print area has a form of its own, so a standard number.
        {"print area", set(12), 1, [](PrivateDevmode &d) { Standard(d, 42, 12, 0xFFFF); }, Marked},
        // A driver-defined paper (the cover has the size of Letter, whose form Letter has):
        // its size in 0.1 mm and its display name as the form.
        {"last paper (cover)", set(13), 1,
         [](PrivateDevmode &d) {
             Sized(d, 258, 13, 2159, 2794);
             FormName(d, u"Custom Cover Size");
         },
         Marked},
        // The custom paper: its size fields, filled from its record when 0.
        {"custom paper, no size yet", set(11), 1,
         [](PrivateDevmode &d) {
             Sized(d, 256, 11, 2159, 2794);
             CustomSize(d, 6120, 7920);
         },
         Marked},
        {"custom paper, its size", set(11), 1, [](PrivateDevmode &d) { Sized(d, 256, 11, 1411, 1763); },
         [](PrivateDevmode &d) {
             Marked(d);
             CustomSize(d, 4000, 5000);
         }},
        // The alias is a driver-defined number: the custom size, and its own name as the form.
        {"the custom paper's alias", set(10), 1,
         [](PrivateDevmode &d) {
             Sized(d, 257, 10, 1411, 1763);
             FormName(d, u"User Defined Size");
         },
         [](PrivateDevmode &d) {
             Marked(d);
             CustomSize(d, 4000, 5000);
         }},
        {"one past the papers", set(14), 0, nullptr, Marked},
        {"before the papers", set(-1), 0, nullptr, Marked},
        {"without a configuration", set(0), 0, nullptr,
         [](PrivateDevmode &d) {
             Marked(d);
             d.hCfg = nullptr;
         }},
    });
}

TEST_F(DdiPaper, StandardPaperAfterTheCustomOneKeepsItsSizesAndForm)
{
    dm_->dmPublic.dmOrientation = DMORIENT_PORTRAIT;
    ASSERT_TRUE(DDISetPaperSize(dm_, 11));
    FormName(*dm_, u"Custom");
    PrivateDevmode want;
    memcpy(&want, dm_, sizeof want);
    Standard(want, 1, 0, 0);
    ASSERT_TRUE(DDISetPaperSize(dm_, 0));
    ExpectDevmode(*dm_, want, "Letter after the custom paper");
    EXPECT_EQ(dm_->dmPublic.dmPaperWidth, 2159);
    ExpectReleased("papers");
}

// A configuration without a custom paper whose paper list still holds the custom number.
TEST_F(DdiPaper, CustomNumberWithoutACustomPaperStoresAZeroSize)
{
    CfgBuilder b;
    b.RequiredLists().Words(CFGSECT_PAPER_ID, {256, 1});
    HGLOBAL h = b.Build();
    ASSERT_NE(h, nullptr);
    UseBlock(h);
    Run({{"zero size stored", [](PrivateDevmode *d) { return (LONG)DDISetPaperSize(d, 0); }, 1,
          [](PrivateDevmode &d) { Sized(d, 256, 0, 0, 0); d.wPaperFeed = 1; },
          [](PrivateDevmode &d) { Marked(d); CustomSize(d, 0, 0); }},
         {"a size of its own kept", [](PrivateDevmode *d) { return (LONG)DDISetPaperSize(d, 0); }, 1,
          [](PrivateDevmode &d) { Sized(d, 256, 0, 1411, 1763); d.wPaperFeed = 1; },
          [](PrivateDevmode &d) { Marked(d); CustomSize(d, 4000, 5000); }}});
    // A custom paper entry past the papers: its size is not read, and the paper refused part
    // way leaves the DEVMODE as it was.
    b.Head().CfgCustomPaper.iPaperA = 2;
    h = b.Build();
    ASSERT_NE(h, nullptr);
    UseBlock(h);
    Run({{"custom entry past the papers", [](PrivateDevmode *d) { return (LONG)DDISetPaperSize(d, 0); }, 0,
          nullptr, [](PrivateDevmode &d) { Marked(d); CustomSize(d, 0, 0); }}});
}

}  // namespace
