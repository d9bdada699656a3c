// Watermarked jobs printed with ktqprint on the sample printers, in N-up and booklet layouts,
// read back with the stream reader: the watermark's font is downloaded once a job, before its
// first use, and removed once after its last; every sub-page (or the first page's alone) draws
// the text in that sub-page's frame, in grey on the monochrome printer and through the
// watermark pattern on the colour one; a sorted (booklet) job too. A watermark that nothing
// defines leaves the job without one. A large watermark makes every page stand alone with
// its fonts.
#include "tests/support/child.h"
#include "tests/support/hostfile.h"
#include "tools/pxldump/pxlcheck.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

const char kFont[] = "WaterMarkFnt0000";

std::string Name(const PxlItem &op)
{
    const char *n = PxlOperatorName(op.tag);
    return n ? n : "?";
}

const PxlAttr *Attr(const PxlItem &op, const char *name)
{
    for (const PxlAttr &a : op.attrs)
        if (PxlAttributeName(a.id) && std::string(PxlAttributeName(a.id)) == name)
            return &a;
    return nullptr;
}

double Value(const PxlItem &op, const char *name, size_t i = 0)
{
    const PxlAttr *a = Attr(op, name);
    return a && i < a->values.size() ? a->values[i] : -1e9;
}

std::vector<double> Values(const PxlItem &op, const char *name)
{
    const PxlAttr *a = Attr(op, name);
    return a ? a->values : std::vector<double>{};
}

bool NamesFont(const PxlItem &op, const char *font)
{
    const PxlAttr *a = Attr(op, "FontName");
    if (!a)
        return false;
    std::string s;
    for (double v : a->values)
        s += (char)(int)v;
    return s == font;
}

// One watermark drawing: from its SetFont to its last Text.
struct Drawing {
    size_t setFont = 0;       // operator index of its SetFont
    int sub = -1;             // the sub-page it lies in, -1 outside any
    double scale = 1;         // the sub-page's page scale where it is drawn
    double charSize = 0;
    double charAngle = -1;    // the last SetCharAngle before it
    double rop = -1;          // the last SetROP before it
    bool grey = false;        // a grey brush was set for it
    bool pattern = false;     // the watermark pattern was set as its brush
    std::vector<double> palette;  // the last palette before it
    double patternFrame = 0;      // the sub-page's scale where the last pattern was defined
    std::string text;
    std::vector<std::pair<double, double>> at;  // each character's position
};

// A sub-page: PushGS to PopGS at the top level of a page.
struct SubPage {
    int side;
    double scale = 1;         // its page scale (PushGS keeps the page's)
    double rotation = 0;      // the rotation the framing gives it
    bool rotated = false;
    bool image = false, text = false;  // it draws a bitmap, text in a font of its own
};

struct Job {
    std::vector<const PxlItem *> ops;
    int sides = 0;
    std::vector<SubPage> subs;
    std::vector<Drawing> drawings;
    std::vector<size_t> downloads, removals;  // the watermark font's BeginFontHeader, RemoveFont
    std::set<double> codes;                   // its characters' codes
    std::vector<uint8_t> header;              // its header's data
    size_t endSession = 0;
};

Job Read(const PxlJob &pxl)
{
    Job j;
    j.ops = PxlOperators(pxl);
    int depth = 0, sub = -1;
    double angle = -1, rop = -1;
    bool grey = false, pattern = false, inFont = false;
    std::vector<double> palette;
    double patternFrame = 0;
    Drawing *d = nullptr;
    for (size_t i = 0; i < j.ops.size(); i++) {
        const PxlItem &op = *j.ops[i];
        const std::string n = Name(op);
        if (d && n != "SetCursor" && n != "Text")
            d = nullptr;
        if (n == "BeginPage") {
            j.sides++;
        } else if (n == "PushGS") {
            if (depth++ == 0) {
                sub = (int)j.subs.size();
                j.subs.push_back({j.sides});
            }
        } else if (n == "PopGS") {
            if (--depth == 0)
                sub = -1;
        } else if (n == "SetPageScale" && sub >= 0 && depth == 1) {
            j.subs[sub].scale *= Value(op, "PageScale");  // it scales the frame it is given
        } else if (n == "SetPageRotation" && sub >= 0 && depth == 1 && !j.subs[sub].rotated) {
            j.subs[sub].rotation = Value(op, "PageAngle");
            j.subs[sub].rotated = true;
        } else if (n == "BeginRastPattern" && sub >= 0) {
            patternFrame = j.subs[sub].scale;
        } else if (n == "BeginImage" && sub >= 0) {
            j.subs[sub].image = true;
        } else if (n == "BeginFontHeader" && NamesFont(op, kFont)) {
            j.downloads.push_back(i);
        } else if (n == "RemoveFont" && NamesFont(op, kFont)) {
            j.removals.push_back(i);
        } else if (n == "ReadFontHeader" && j.downloads.size() == 1 && j.header.empty()) {
            j.header = op.data;
        } else if (n == "BeginChar") {
            inFont = NamesFont(op, kFont);
        } else if (n == "ReadChar" && inFont) {
            j.codes.insert(Value(op, "CharCode"));
        } else if (n == "SetCharAngle") {
            angle = Value(op, "CharAngle");
        } else if (n == "SetROP") {
            rop = Value(op, "ROP3");
        } else if (n == "SetColorSpace") {
            palette = Values(op, "PaletteData");
        } else if (n == "SetBrushSource") {
            grey = Attr(op, "GrayLevel") != nullptr;
            pattern = Value(op, "PatternSelectID") == 2;
        } else if (n == "SetFont") {
            if (!NamesFont(op, kFont)) {
                if (sub >= 0)
                    j.subs[sub].text = true;
                continue;
            }
            j.drawings.push_back({i, sub, sub >= 0 ? j.subs[sub].scale : 1, Value(op, "CharSize"), angle, rop,
                                  grey, pattern, palette, patternFrame, "", {}});
            d = &j.drawings.back();
        } else if (n == "SetCursor" && d) {
            d->at.push_back({Value(op, "Point", 0), Value(op, "Point", 1)});
        } else if (n == "Text" && d) {
            for (double c : Values(op, "TextData"))
                d->text += (char)(int)c;
        } else if (n == "EndSession") {
            j.endSession = i;
        }
    }
    return j;
}

// The sample printers' plug-in's watermarks, and the two the test puts in the printers' INI
// files after the plug-in's three (the second names its face with an at sign, which takes the
// bitmap font): text, size in points, angle in degrees, colour.
struct Definition {
    const char *text;
    double size, angle;
    double red, green, blue;
    double x, y;  // offset from the page's centre, 1/720 inch
};
const Definition kDefinitions[] = {
    {"CONFIDENTIAL", 72, 45, 192, 0, 0, 0, 0},
    {"DRAFT", 96, 45, 128, 128, 128, 0, 0},
    {"COPY", 120, 0, 0, 0, 160, 0, 0},
    {"SAMPLE", 36, 90, 255, 0, 0, 720, -1440},
    {"SAMPLE", 36, 90, 255, 0, 0, 720, -1440},
};
const char kIni[] = "[Watermarks]\n"
                    "one=1,1,1,1,1,1,1,400,0,12,Face,ONE\n"
                    "two=1,1,1,1,1,1,1,400,0,12,Face,TWO\n"
                    "three=1,1,1,1,1,1,1,400,0,12,Face,THREE\n"
                    "mine=720,-1440,0,0,50,0,900,400,0,36,DejaVu Serif,SAMPLE\n"
                    "bitmap=720,-1440,0,0,50,0,900,400,0,36,@DejaVu Serif,SAMPLE\n";

class KtqprintWatermark : public ::testing::Test {
  protected:
    void SetUp() override
    {
        dir_ = folder_.Path();
        machine_ = dir_ + "/machine";
        for (const char *p : {"Mono", "Colour"}) {
            std::string pdd = std::string(KTQ_EXAMPLES_DIR) + (p[0] == 'M' ? "/hollis24.pdd" : "/hollis24c.pdd");
            ChildResult r = Run({"install", "--machine", machine_, "--name", p, pdd, Out(p)});
            ASSERT_EQ(r.status, 0) << r.err;
        }
        HostWrite(machine_ + "/c/WINDOWS/hollis24.INI", kIni);
        HostWrite(machine_ + "/c/WINDOWS/hollis24c.INI", kIni);
    }
    ChildResult Run(const std::vector<std::string> &args)
    {
        return RunChild(KTQ_KTQPRINT, args, {{}, {"KTQ_MACHINE"}, dir_});
    }
    std::string Out(const std::string &printer) { return dir_ + "/" + printer + ".pxl"; }

    HostTempFolder folder_{"ktqwmark"};
    std::string dir_, machine_;
};

TEST_F(KtqprintWatermark, NupAndBookletJobsDrawTheWatermarkOnEachSubPage)
{
    struct Row {
        const char *name;
        const char *printer;
        int watermark;
        std::vector<std::string> sets;
        int pages, sides;
        bool firstOnly;
    } rows[] = {
        {"2-up", "Mono", 1, {"PagesPerSheet=2"}, 5, 3, false},
        {"4-up, level text", "Mono", 3, {"PagesPerSheet=4"}, 5, 2, false},
        {"9-up", "Mono", 2, {"PagesPerSheet=9"}, 3, 1, false},
        {"2-up, first page only", "Mono", 1, {"PagesPerSheet=2", "WatermarkFirstPageOnly=1"}, 5, 3, true},
        {"booklet", "Mono", 2, {"BookletMode=1"}, 5, 4, false},
        {"booklet, first page only", "Mono", 1, {"BookletMode=1", "WatermarkFirstPageOnly=1"}, 3, 2, true},
        {"the INI file's watermark, 2-up", "Mono", 4, {"PagesPerSheet=2"}, 3, 2, false},
        {"colour 2-up", "Colour", 1, {"PagesPerSheet=2"}, 5, 3, false},
        {"colour 4-up, level text", "Colour", 3, {"PagesPerSheet=4"}, 5, 2, false},
        {"colour booklet", "Colour", 2, {"BookletMode=1"}, 5, 4, false},
        {"colour booklet, first page only", "Colour", 3, {"BookletMode=1", "WatermarkFirstPageOnly=1"}, 3, 2, true},
        {"the bitmap font, 2-up", "Mono", 5, {"PagesPerSheet=2"}, 3, 2, false},
        {"the bitmap font, booklet", "Mono", 5, {"BookletMode=1"}, 3, 2, false},
        {"colour, the bitmap font, 4-up", "Colour", 5, {"PagesPerSheet=4"}, 5, 2, false},
        {"the bitmap font, 2-up landscape pages turned on the sheet", "Mono", 5, {"PagesPerSheet=2", "Orientation=1"}, 3, 2, false},
        {"the bitmap font, booklet of landscape pages", "Mono", 5, {"BookletMode=1", "Orientation=1"}, 3, 2, false},
        {"colour 4-up landscape pages", "Colour", 1, {"PagesPerSheet=4", "Orientation=1"}, 5, 2, false},
        {"6-up", "Mono", 3, {"PagesPerSheet=6"}, 7, 2, false},
        {"the bitmap font, 16-up", "Colour", 5, {"PagesPerSheet=16"}, 3, 1, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const Definition &def = kDefinitions[r.watermark - 1];
        // Letter pages at 600 dpi: the page's centre is at (2550, 3300) in its own frame, at
        // (3300, 2550) when the page is landscape.
        std::vector<std::string> args{"print", "--machine", machine_, "--name", r.printer,
                                      "--pages", std::to_string(r.pages), "--set",
                                      "Watermark=" + std::to_string(r.watermark), "--set", "Paper=0"};
        for (const std::string &s : r.sets) {
            args.push_back("--set");
            args.push_back(s);
        }
        ChildResult c = Run(args);
        ASSERT_EQ(c.status, 0) << c.err;
        const std::string bytes = HostRead(Out(r.printer));
        PxlJob pxl;
        ASSERT_TRUE(PxlReadChecked((const uint8_t *)bytes.data(), bytes.size(), &pxl, PXL_SCOPE_JOB))
            << pxl.message;
        const Job j = Read(pxl);
        EXPECT_EQ(j.sides, r.sides);
        ASSERT_EQ(j.subs.size(), (size_t)r.pages) << "a sub-page a page";

        // One font a job: downloaded before the first drawing, removed after the last, before
        // the session ends; its characters those of the text.
        ASSERT_EQ(j.downloads.size(), 1u);
        ASSERT_EQ(j.removals.size(), 1u);
        ASSERT_FALSE(j.drawings.empty());
        EXPECT_LT(j.downloads[0], j.drawings.front().setFont);
        EXPECT_GT(j.removals[0], j.drawings.back().setFont);
        EXPECT_LT(j.removals[0], j.endSession);
        const bool bitmap = r.watermark == 5;
        ASSERT_GT(j.header.size(), 4u);
        EXPECT_EQ(j.header[4], bitmap ? 254 : 1) << "a bitmap or a TrueType font";
        std::set<double> want;
        for (const char *p = def.text; *p; p++)
            want.insert((double)(unsigned char)*p);
        EXPECT_EQ(j.codes, want);

        // A drawing in each sub-page, or in the first page's alone. The sample document's first
        // page is its vector page: neither bitmaps nor text.
        if (r.firstOnly) {
            ASSERT_EQ(j.drawings.size(), 1u);
            ASSERT_GE(j.drawings[0].sub, 0);
            const SubPage &s = j.subs[j.drawings[0].sub];
            EXPECT_FALSE(s.image || s.text) << "the first page's sub-page, on side " << s.side;
        } else {
            ASSERT_EQ(j.drawings.size(), j.subs.size());
            for (size_t i = 0; i < j.drawings.size(); i++)
                EXPECT_EQ(j.drawings[i].sub, (int)i) << "drawing " << i;
        }
        for (const Drawing &d : j.drawings) {
            SCOPED_TRACE("drawing in sub-page " + std::to_string(d.sub));
            if (bitmap) {
                // Its glyphs come scaled to the sub-page and rotated: drawn in the sheet's
                // units without a character angle.
                EXPECT_NEAR(d.scale, 1.0, 1e-4) << "the sub-page's scale undone";
                EXPECT_EQ(d.charAngle, 0);
                // Its orientation turns back the sub-page's rotation, in quarter turns.
                const int quarter = ((360 - (int)j.subs.at(d.sub).rotation) % 360) / 90;
                EXPECT_EQ(j.header[1], quarter) << "rotation " << j.subs.at(d.sub).rotation;
            } else {
                EXPECT_LT(d.scale, 1.0) << "in the sub-page's scaled frame";
                EXPECT_EQ(d.charAngle, def.angle);
            }
            EXPECT_NEAR(d.charSize, def.size * 600 / 72, 1e-3);
            // Every sub-page places the text alike in its own frame.
            EXPECT_EQ(d.at, j.drawings[0].at);
            // Equal characters are drawn together: along the baseline (up the page at the
            // angle) they spell the text, at the angle.
            ASSERT_EQ(d.at.size(), strlen(def.text));
            ASSERT_EQ(d.text.size(), strlen(def.text));
            const double a = def.angle * M_PI / 180, ca = cos(a), sa = sin(a);
            std::vector<std::pair<double, size_t>> along;
            for (size_t i = 0; i < d.at.size(); i++)
                along.push_back({d.at[i].first * ca - d.at[i].second * sa, i});
            std::sort(along.begin(), along.end());
            std::string spelt;
            for (const auto &p : along)
                spelt += d.text[p.second];
            EXPECT_EQ(spelt, def.text);
            const auto &first = d.at[along.front().second], &last = d.at[along.back().second];
            const double sx = last.first - first.first, sy = last.second - first.second;
            const double length = hypot(sx, sy);
            EXPECT_GT(length, 0);
            EXPECT_NEAR(sx, length * ca, 0.01 * length);
            EXPECT_NEAR(sy, -length * sa, 0.01 * length);
            // About the page's centre and the definition's offset from it: along the baseline
            // within a character, across it within half the size. The bitmap font's frame is
            // the sub-page's unscaled.
            const double k = bitmap ? j.subs.at(d.sub).scale : 1.0;
            const bool landscape = std::find(r.sets.begin(), r.sets.end(), "Orientation=1") != r.sets.end();
            const double cx = k * ((landscape ? 3300 : 2550) + def.x * 600 / 720);
            const double cy = k * ((landscape ? 2550 : 3300) + def.y * 600 / 720);
            const double step = length / (d.at.size() - 1);
            const double mx = (first.first + last.first + step * ca) / 2 - cx;
            const double my = (first.second + last.second - step * sa) / 2 - cy;
            EXPECT_NEAR(mx * ca - my * sa, 0, step) << "along the baseline";
            EXPECT_NEAR(mx * sa + my * ca, 0, d.charSize * k / 2) << "across it";
            if (std::string(r.printer) == "Colour") {
                EXPECT_EQ(d.rop, 252);
                EXPECT_TRUE(d.pattern) << "the watermark pattern";
                EXPECT_NEAR(d.patternFrame, 1, 1e-4) << "the pattern defined in the sheet's unscaled frame";
                EXPECT_EQ(d.palette, (std::vector<double>{def.red, def.green, def.blue, 255, 255, 255}));
            } else {
                EXPECT_EQ(d.rop, 236);
                EXPECT_TRUE(d.grey);
            }
        }
    }
}

// A watermark number that neither the plug-in nor the INI file defines, or an INI file gone:
// the job prints whole, without a watermark.
TEST_F(KtqprintWatermark, AWatermarkNoneDefinesPrintsTheJobWithoutOne)
{
    struct Row {
        const char *name;
        const char *printer;
        int watermark;
        bool removeIni;
    } rows[] = {
        {"past the INI file's", "Mono", 6, false},
        {"the largest number", "Colour", 65535, false},
        {"the INI file gone", "Mono", 4, true},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        if (r.removeIni)
            remove((machine_ + "/c/WINDOWS/hollis24.INI").c_str());
        ChildResult c = Run({"print", "--machine", machine_, "--name", r.printer, "--pages", "3", "--set",
                             "Watermark=" + std::to_string(r.watermark), "--set", "PagesPerSheet=2"});
        ASSERT_EQ(c.status, 0) << c.err;
        const std::string bytes = HostRead(Out(r.printer));
        PxlJob pxl;
        ASSERT_TRUE(PxlReadChecked((const uint8_t *)bytes.data(), bytes.size(), &pxl, PXL_SCOPE_JOB))
            << pxl.message;
        const Job j = Read(pxl);
        EXPECT_EQ(j.subs.size(), 3u);
        EXPECT_TRUE(j.downloads.empty());
        EXPECT_TRUE(j.removals.empty());
        EXPECT_TRUE(j.drawings.empty());
    }
}

// The font names of a page's downloads (BeginFontHeader) and removals (RemoveFont), the
// watermark's left out.
struct PageFonts {
    std::vector<std::string> downloads, removals;
};

std::string FontOf(const PxlItem &op)
{
    std::string s;
    if (const PxlAttr *a = Attr(op, "FontName"))
        for (double v : a->values)
            s += (char)(int)v;
    return s;
}

std::vector<PageFonts> FontsByPage(const PxlJob &pxl)
{
    std::vector<PageFonts> pages;
    for (const PxlItem *op : PxlOperators(pxl)) {
        const std::string n = Name(*op);
        if (n == "BeginPage")
            pages.push_back({});
        else if ((n == "BeginFontHeader" || n == "RemoveFont") && !pages.empty() && FontOf(*op) != kFont)
            (n == "RemoveFont" ? pages.back().removals : pages.back().downloads).push_back(FontOf(*op));
    }
    return pages;
}

// A drawing of the watermark a character at a time: after its SetFont, each distinct
// character's glyph goes down as code 65 and every occurrence of it is drawn with code 65.
struct Group {
    size_t glyphBytes = 0;                      // its glyph's data
    std::vector<std::pair<double, double>> at;  // where each code-65 Text is drawn
    bool other = false;                         // a Text of another code
};

std::vector<Group> CharacterAtATime(const PxlJob &pxl, size_t setFont)
{
    const std::vector<const PxlItem *> ops = PxlOperators(pxl);
    std::vector<Group> groups;
    std::pair<double, double> at{-1, -1};
    for (size_t i = setFont + 1; i < ops.size(); i++) {
        const std::string n = Name(*ops[i]);
        if (n == "ReadChar") {
            EXPECT_EQ(Value(*ops[i], "CharCode"), 65);
            Group g;
            g.glyphBytes = ops[i]->data.size();
            groups.push_back(g);
        } else if (n == "SetCursor") {
            at = {Value(*ops[i], "Point", 0), Value(*ops[i], "Point", 1)};
        } else if (n == "Text" && !groups.empty()) {
            for (double c : Values(*ops[i], "TextData"))
                if (c == 65)
                    groups.back().at.push_back(at);
                else
                    groups.back().other = true;
        } else if (n != "BeginChar" && n != "EndChar" && n != "Text") {
            break;
        }
    }
    return groups;
}

// While the watermark is large (its size at least the printer's threshold, 48 points), every
// page stands alone with its fonts: the fonts the document downloads on a page are removed at
// that page's end and downloaded again on the next page that needs them; a bitmap watermark
// then sends each character's glyph as it draws it. Below the threshold fonts live for the job.
TEST_F(KtqprintWatermark, LargeWatermarkJobsRemoveTheirFontsAtEveryPageEnd)
{
    // After the fixture's five: a bitmap watermark above the threshold.
    HostWrite(machine_ + "/c/WINDOWS/hollis24.INI",
              std::string(kIni) + "big=0,0,0,0,50,0,300,400,0,60,@DejaVu Serif,BANANA\n");
    HostWrite(machine_ + "/c/WINDOWS/hollis24c.INI",
              std::string(kIni) + "big=0,0,0,0,50,0,300,400,0,60,@DejaVu Serif,BANANA\n");
    struct Row {
        const char *name;
        const char *printer;
        int watermark;
        bool large, oneAtATime;
        const char *text;
    } rows[] = {
        {"CONFIDENTIAL, 72 points", "Mono", 1, true, false, "CONFIDENTIAL"},
        {"colour COPY, 120 points", "Colour", 3, true, false, "COPY"},
        {"SAMPLE, 36 points", "Mono", 4, false, false, "SAMPLE"},
        {"the bitmap font, 36 points", "Mono", 5, false, false, "SAMPLE"},
        {"the bitmap font, 60 points", "Mono", 6, true, true, "BANANA"},
        {"colour, the bitmap font, 60 points", "Colour", 6, true, true, "BANANA"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // Pages 3 and 6 are text pages: each downloads the document's fonts it uses.
        ChildResult c = Run({"print", "--machine", machine_, "--name", r.printer, "--pages", "6", "--set",
                             "Watermark=" + std::to_string(r.watermark), "--set", "Paper=0"});
        ASSERT_EQ(c.status, 0) << c.err;
        const std::string bytes = HostRead(Out(r.printer));
        PxlJob pxl;
        ASSERT_TRUE(PxlReadChecked((const uint8_t *)bytes.data(), bytes.size(), &pxl, PXL_SCOPE_JOB))
            << pxl.message;

        const std::vector<PageFonts> pages = FontsByPage(pxl);
        ASSERT_EQ(pages.size(), 6u);
        ASSERT_FALSE(pages[2].downloads.empty()) << "the text page downloads fonts";
        if (r.large) {
            for (size_t i = 0; i < pages.size(); i++) {
                std::vector<std::string> d = pages[i].downloads, k = pages[i].removals;
                std::sort(d.begin(), d.end());
                std::sort(k.begin(), k.end());
                EXPECT_EQ(k, d) << "page " << i + 1 << " removes what it downloaded";
            }
            EXPECT_EQ(pages[5].downloads, pages[2].downloads) << "the second text page downloads them again";
        } else {
            EXPECT_TRUE(pages[2].removals.empty());
            EXPECT_TRUE(pages[5].downloads.empty()) << "the second text page reuses them";
        }

        // The watermark itself: drawn on every page, its font downloaded once and removed once.
        const Job j = Read(pxl);
        ASSERT_EQ(j.drawings.size(), 6u);
        EXPECT_EQ(j.downloads.size(), 1u);
        EXPECT_EQ(j.removals.size(), 1u);
        if (!r.oneAtATime) {
            std::set<double> want;
            for (const char *p = r.text; *p; p++)
                want.insert((double)(unsigned char)*p);
            EXPECT_EQ(j.codes, want) << "the text's characters, downloaded with the font";
            // Equal characters are drawn together: the text's characters in another order.
            std::string letters(r.text);
            std::sort(letters.begin(), letters.end());
            for (const Drawing &d : j.drawings) {
                std::string got = d.text;
                std::sort(got.begin(), got.end());
                EXPECT_EQ(got, letters);
            }
            continue;
        }
        // A character at a time: B, A and N each under code 65, A three times and N twice,
        // then 65 emptied; read along the baseline (30 degrees) the groups spell the text.
        for (const Drawing &d : j.drawings) {
            const std::vector<Group> groups = CharacterAtATime(pxl, d.setFont);
            ASSERT_EQ(groups.size(), 4u);
            const char letters[] = "BAN";
            const size_t counts[] = {1, 3, 2};
            std::vector<std::pair<double, char>> along;
            const double a = 30 * M_PI / 180;
            for (size_t g = 0; g < 3; g++) {
                EXPECT_GT(groups[g].glyphBytes, 10u) << "a glyph for " << letters[g];
                EXPECT_EQ(groups[g].at.size(), counts[g]) << letters[g];
                EXPECT_FALSE(groups[g].other);
                for (const auto &p : groups[g].at)
                    along.push_back({p.first * cos(a) - p.second * sin(a), letters[g]});
            }
            EXPECT_EQ(groups[3].glyphBytes, 10u) << "65 emptied";
            EXPECT_TRUE(groups[3].at.empty());
            std::sort(along.begin(), along.end());
            std::string spelt;
            for (const auto &p : along)
                spelt += p.second;
            EXPECT_EQ(spelt, r.text);
        }
        EXPECT_EQ(j.codes, (std::set<double>{65})) << "no character goes down with the font";
    }
}

}  // namespace
