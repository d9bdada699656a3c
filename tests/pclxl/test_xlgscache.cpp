// The graphics-state cache: what the writers leave out, what they record, and the page and
// job resets, checked on a PDEV image at the PDEV's offsets.
#include "pclxl/xlcolor.h"
#include "pclxl/xlfontop.h"
#include "pclxl/xlgsop.h"
#include "pclxl/xlpage.h"
#include "pclxl/xlsource.h"
#include "pclxl/xltext.h"
#include "tests/pclxl/xlmemdev.h"

#include <gtest/gtest.h>

#include <string.h>

#include <functional>

namespace {

using Bytes = std::vector<uint8_t>;
using Call = std::function<void(XLMemDev &)>;

const BYTE kPalette[] = {0, 0, 0, 255, 255, 255};

// The calls the sequences are made of.
Call Space(BYTE s)
{
    return [=](XLMemDev &m) { PCLSetColorSpace(&m, s); };
}
Call OneBit(DWORD c0, DWORD c1, BYTE s)
{
    return [=](XLMemDev &m) { SetOneBitPalette(&m, c0, c1, s); };
}
Call Palette()
{
    return [](XLMemDev &m) { PCLSetPalette(&m, 2, 0, kPalette, 6); };
}
Call PageReset()
{
    return [](XLMemDev &m) { PCL6InitializePageGS(&m); };
}
Call Call0(BOOL (*f)(PXLDEV))
{
    return [=](XLMemDev &m) { f(&m); };
}
Call Mode(BOOL (*f)(PXLDEV, BYTE), BYTE v)
{
    return [=](XLMemDev &m) { f(&m, v); };
}
Call Pair(BOOL (*f)(PXLDEV, FLOAT, FLOAT), FLOAT x, FLOAT y)
{
    return [=](XLMemDev &m) { f(&m, x, y); };
}
Call Angle(LONG a)
{
    return [=](XLMemDev &m) { PCLSetCharAngle(&m, a); };
}
Call Bold(FLOAT v)
{
    return [=](XLMemDev &m) { PCLSetCharBoldValue(&m, v); };
}
Call PageStartFlags()  // what the page start does to the device state flag word
{
    return [](XLMemDev &m) { m.pdev.flGState = 0x10; };
}

// The operators a run of calls sends on a context after the job and page resets.
std::vector<unsigned> Sent(const std::vector<Call> &calls, BOOL spoolSide = FALSE)
{
    XLMemDev m;
    m.bSpoolSide = spoolSide;
    PCL6InitializeJobGS(&m);
    PCL6InitializePageGS(&m);
    for (const Call &c : calls)
        c(m);
    PxlJob job;
    std::vector<unsigned> tags;
    EXPECT_TRUE(XLMemDecodeStream(m, &job)) << job.message;
    for (const PxlItem *op : PxlOperators(job))
        tags.push_back(op->tag);
    return tags;
}

TEST(XLGSCache, SendsOnlyWhatChanged)
{
    const DWORD red = 0x0000FF, white = 0xFFFFFF;
    using Tags = std::vector<unsigned>;
    const Tags none, one = {0x6A}, two = {0x6A, 0x6A};
    struct Case {
        const char *name;
        std::vector<Call> calls;
        Tags sent;
        BOOL spoolSide = FALSE;
    } cases[] = {
        {"colour space repeated", {Space(2), Space(2)}, one},
        {"colour space changed", {Space(2), Space(1)}, two},
        {"colour space after a page reset", {Space(2), PageReset(), Space(2)}, two},
        {"one-bit palette repeated", {OneBit(red, white, 2), OneBit(red, white, 2)}, one},
        {"one-bit palette with a new colour", {OneBit(red, white, 2), OneBit(red, 0, 2)}, two},
        {"one-bit palette in another space", {OneBit(red, white, 2), OneBit(red, white, 1)},
         two},
        {"one-bit palette after the space was set again",
         {OneBit(red, white, 2), Space(1), Space(2), OneBit(red, white, 2)},
         {0x6A, 0x6A, 0x6A, 0x6A}},
        {"spool side: the space keeps the palette's format",
         {OneBit(red, white, 2), Space(1), Space(2), OneBit(red, white, 2)},
         {0x6A, 0x6A, 0x6A},
         TRUE},
        {"one-bit palette after a full palette",
         {OneBit(red, white, 2), Palette(), OneBit(red, white, 2)}, {0x6A, 0x6A, 0x6A}},
        {"one-bit palette after a page reset",
         {OneBit(red, white, 2), PageReset(), OneBit(red, white, 2)}, two},
        {"full palette repeated", {Palette(), Palette()}, two},
        {"null pen repeated", {Call0(PCLSetNullPen), Call0(PCLSetNullPen)}, {0x79}},
        {"null pen around a grey pen",
         {Call0(PCLSetNullPen), [](XLMemDev &m) { PCLSetGrayPen(&m, 9, 1); },
          Call0(PCLSetNullPen)},
         {0x79, 0x79, 0x79}},
        {"null brush repeated", {Call0(PCLSetNullBrush), Call0(PCLSetNullBrush)}, {0x63}},
        {"null brush around a colour brush",
         {Call0(PCLSetNullBrush), [](XLMemDev &m) { PCLSetColorBrush(&m, 1, 2, 3); },
          Call0(PCLSetNullBrush)},
         {0x63, 0x63, 0x63}},
        {"null brush after a page reset",
         {Call0(PCLSetNullBrush), PageReset(), Call0(PCLSetNullBrush)}, {0x63, 0x63}},
        {"null pen leaves the brush", {Call0(PCLSetNullPen), Call0(PCLSetNullBrush)},
         {0x79, 0x63}},
        {"fill mode repeated", {Mode(PCLSetFillMode, 1), Mode(PCLSetFillMode, 1)}, {0x6E}},
        {"fill mode changed", {Mode(PCLSetFillMode, 1), Mode(PCLSetFillMode, 0)},
         {0x6E, 0x6E}},
        {"fill mode after a page reset",
         {Mode(PCLSetFillMode, 1), PageReset(), Mode(PCLSetFillMode, 1)}, {0x6E, 0x6E}},
        {"clip mode repeated", {Mode(PCLSetClipMode, 0), Mode(PCLSetClipMode, 0)}, {0x7F}},
        {"clip mode after a page reset",
         {Mode(PCLSetClipMode, 0), PageReset(), Mode(PCLSetClipMode, 0)}, {0x7F, 0x7F}},
        {"ROP is the caller's to cache", {Mode(PCLSetROP, 252), Mode(PCLSetROP, 252)},
         {0x7B, 0x7B}},
        {"char angle 0 before any is valid", {Angle(0)}, {0x64}},
        {"char angle repeated", {Angle(90), Angle(90)}, {0x64}},
        {"char angle changed", {Angle(90), Angle(180)}, {0x64, 0x64}},
        {"char angle after the page start's flags",
         {Angle(90), PageStartFlags(), Angle(90)}, {0x64, 0x64}},
        {"char angle kept by the page reset", {Angle(90), PageReset(), Angle(90)}, {0x64}},
        {"char scale 1,1 after the job reset", {Pair(PCLSetCharScale, 1, 1)}, none},
        {"char scale repeated", {Pair(PCLSetCharScale, 2, 1), Pair(PCLSetCharScale, 2, 1)},
         {0x65}},
        {"char scale y changed", {Pair(PCLSetCharScale, 2, 1), Pair(PCLSetCharScale, 2, 2)},
         {0x65, 0x65}},
        {"char scale kept by the page reset",
         {Pair(PCLSetCharScale, 2, 1), PageReset(), Pair(PCLSetCharScale, 2, 1)}, {0x65}},
        {"no shear on a new context", {Pair(PCLSetCharShear, 0, 0)}, none},
        {"char shear repeated",
         {Pair(PCLSetCharShear, 0.316f, 0), Pair(PCLSetCharShear, 0.316f, 0)}, {0x66}},
        {"char shear back to none",
         {Pair(PCLSetCharShear, 0.316f, 0), Pair(PCLSetCharShear, 0, 0)}, {0x66, 0x66}},
        {"no bold on a new context", {Bold(0)}, none},
        {"bold repeated", {Bold(0.015f), Bold(0.015f)}, {0x7D}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Sent(c.calls, c.spoolSide), c.sent) << c.name;
}

// The image format bytes (ColorMapping, palette depth, ColorDepth) after colour-space calls.
TEST(XLGSCache, ColourSpaceAndTheImageFormat)
{
    struct Case {
        const char *name;
        BOOL spoolSide;
        BYTE space;  // set after a four-bit palette in RGB
        Bytes format;
    } cases[] = {
        {"same space changes nothing", FALSE, 2, {1, 1, 1}},
        {"new space forgets the format", FALSE, 1, {100, 100, 100}},
        {"spool side keeps it", TRUE, 1, {1, 1, 1}},
    };
    for (const Case &c : cases) {
        XLMemDev m;
        m.bSpoolSide = c.spoolSide;
        PCL6InitializePageGS(&m);
        PCLSetPalette(&m, 2, 1, kPalette, 6);
        EXPECT_EQ(m.pdev.Color.bPaletteKind, 2) << c.name;
        PCLSetColorSpace(&m, c.space);
        EXPECT_EQ(Bytes(m.Image() + 502, m.Image() + 505), c.format) << c.name;
        EXPECT_EQ(m.Image()[501], c.space) << c.name;
    }
    XLMemDev m;
    PCL6InitializePageGS(&m);
    SetOneBitPalette(&m, 0x123456, 0xABCDEF, 2);
    const XLColorCache &col = m.pdev.Color;
    EXPECT_EQ(col.bColorSpace, 2);
    EXPECT_EQ(col.bColorMapping, 1);
    EXPECT_EQ(col.bPaletteDepth, 0);
    EXPECT_EQ(col.bColorDepth, 0);
    EXPECT_EQ(col.bPaletteKind, 3);
    EXPECT_EQ(col.dwOneBit0, 0x123456u);
    EXPECT_EQ(col.dwOneBit1, 0xABCDEFu);
}

// The source code each pen and brush writer records (PDEV 505 brush, 506 pen).
TEST(XLGSCache, SourceCodes)
{
    struct Case {
        const char *name;
        Call call;
        size_t offset;
        BYTE code;
    } cases[] = {
        {"colour brush", [](XLMemDev &m) { PCLSetColorBrush(&m, 1, 2, 3); }, 505, 0},
        {"grey brush, caller's code", [](XLMemDev &m) { PCLSetGrayBrush(&m, 7, 3); }, 505, 3},
        {"pattern brush, caller's code", [](XLMemDev &m) { PCLSetPatternBrush(&m, 4); }, 505, 4},
        {"null brush", Call0(PCLSetNullBrush), 505, 5},
        {"colour pen", [](XLMemDev &m) { PCLSetColorPen(&m, 1, 2, 3); }, 506, 0},
        {"grey pen, caller's code", [](XLMemDev &m) { PCLSetGrayPen(&m, 7, 1); }, 506, 1},
        {"pattern pen, caller's code", [](XLMemDev &m) { PCLSetPatternPen(&m, 2); }, 506, 2},
        {"null pen", Call0(PCLSetNullPen), 506, 5},
    };
    for (const Case &c : cases) {
        XLMemDev m;
        PCL6InitializePageGS(&m);
        c.call(m);
        EXPECT_EQ(m.Image()[c.offset], c.code) << c.name;
        EXPECT_EQ(m.Image()[c.offset == 505 ? 506 : 505], 6) << c.name << ": the other kept";
    }
}

// A write that fails still updates the cache: the failure is the sink's, and sticky there.
TEST(XLGSCache, RecordsWhatFailedToGoOut)
{
    XLMemDev m;
    PCL6InitializeJobGS(&m);
    PCL6InitializePageGS(&m);
    m.failFrom = 0;
    EXPECT_FALSE(PCLSetFillMode(&m, 1));
    EXPECT_FALSE(PCLSetCharAngle(&m, 45));
    EXPECT_FALSE(PCLSetColorSpace(&m, 2));
    EXPECT_EQ(m.calls, 3);
    EXPECT_TRUE(PCLSetFillMode(&m, 1));
    EXPECT_TRUE(PCLSetCharAngle(&m, 45));
    EXPECT_TRUE(PCLSetColorSpace(&m, 2));
    EXPECT_EQ(m.calls, 3) << "nothing tried again";
}

// Little-endian stores into a PDEV image at a given offset.
void Put(Bytes *image, size_t at, DWORD v, size_t width)
{
    for (size_t i = 0; i < width; i++)
        (*image)[at + i] = (BYTE)(v >> (8 * i));
}

void PutFloat(Bytes *image, size_t at, FLOAT f)
{
    DWORD v;
    memcpy(&v, &f, 4);
    Put(image, at, v, 4);
}

// A context whose whole PDEV image holds one byte value, and that image.
void Fill(XLMemDev *m, BYTE b, Bytes *image)
{
    memset(&m->pdev, b, sizeof m->pdev);
    image->assign(m->Image(), m->Image() + XLMEM_PDEV_SIZE);
}

// The first byte where the context's image and the expected one differ, for the message.
std::string FirstDifference(const XLMemDev &m, const Bytes &want)
{
    for (size_t i = 0; i < want.size(); i++)
        if (m.Image()[i] != want[i])
            return "PDEV offset " + std::to_string(i) + ": " + std::to_string(m.Image()[i]) +
                   ", wanted " + std::to_string(want[i]);
    return "";
}

// What the page and the job resets write into a PDEV image filled with 0xA5: each value at
// its offset (a width of 0 is a real32), every other byte left; neither sends anything.
TEST(XLGSCache, ResetsAtThePdevOffsets)
{
    struct Value {
        size_t at;
        double value;
        size_t width;
    };
    struct Row {
        const char *name;
        void (*reset)(PXLDEV);
        std::vector<Value> values;
        int cPageResets;  // calls of the rest of the page reset
    };
    const std::vector<Value> common = {  // what both resets write
        {304, 255, 1},  // FillMode
        {305, 255, 1},  // ClipMode
        {308, 0, 4},    // complex clip
        {312, 255, 1},  // hatch
        {682, 255, 1},  // object type
        {712, 0, 2},    // last pattern
    };
    const std::vector<Value> pageOnly = {
        {492, 0xFFFFFFFF, 4},  // one-bit palette colours
        {496, 0xFFFFFFFF, 4},
        {500, 0, 1},    // palette kind
        {501, 100, 1},  // space, mapping, palette depth, depth
        {502, 100, 1},
        {503, 100, 1},
        {504, 100, 1},
        {505, 6, 1},  // brush and pen sources
        {506, 6, 1},
        {508, 0, 4},  // brush and pen colours
        {512, 0, 4},
    };
    const std::vector<Value> jobOnly = {
        {200, 1.0, 0},           // CharScale
        {204, 1.0, 0},
        {440, 0, 4},             // CharAngle
        {530, 0xA5 & ~0x01, 1},  // its validity bit, 0x10000 of the flag word at 528
        {714, 1000, 2},          // pattern id counter
    };
    std::vector<Value> page = common;
    page.insert(page.end(), pageOnly.begin(), pageOnly.end());
    std::vector<Value> job = common;
    job.insert(job.end(), jobOnly.begin(), jobOnly.end());
    const Row rows[] = {
        {"page reset", PCL6InitializePageGS, page, 1},
        {"job reset", PCL6InitializeJobGS, job, 0},
    };
    for (const Row &r : rows) {
        XLMemDev m;
        Bytes want;
        Fill(&m, 0xA5, &want);
        for (const Value &v : r.values) {
            if (v.width == 0)
                PutFloat(&want, v.at, (FLOAT)v.value);
            else
                Put(&want, v.at, (DWORD)(LONGLONG)v.value, v.width);
        }
        r.reset(&m);
        EXPECT_EQ(FirstDifference(m, want), "") << r.name;
        EXPECT_EQ(m.cPageResets, r.cPageResets) << r.name;
        EXPECT_TRUE(m.writes.empty()) << r.name << ": a reset sends nothing";
    }
}

TEST(XLGSCache, DownloadedFontNames)
{
    struct Case {
        const char *name;
        LONG id;
        BOOL ok;
        const char *result;
    } cases[] = {
        {"OTT", 100, TRUE, "OTT1000000000000"},
        {"BTT", 108, TRUE, "BTT1080000000000"},
        {"ABCDEFGHIJKLM", 100, TRUE, "ABCDEFGHIJKLM100"},
        {"ABCDEFGHIJKLMN", 100, FALSE, ""},
        {"", 7, TRUE, "7000000000000000"},
    };
    for (const Case &c : cases) {
        XLMemDev m;
        memset(m.pdev.szFontName, 'x', XL_FONTNAME_SIZE);
        SetLastError(0);
        EXPECT_EQ(GetValidFontName(&m, c.name, c.id), c.ok) << c.name;
        const char *at = (const char *)m.Image() + 349;
        EXPECT_STREQ(at, c.result) << c.name;
        if (c.ok) {
            EXPECT_EQ(at[16], 0) << c.name;
        } else {
            EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER) << c.name;
        }
        EXPECT_EQ(m.Image()[349 + XL_FONTNAME_SIZE], 0) << c.name << ": nothing past the buffer";
    }
}

}  // namespace
