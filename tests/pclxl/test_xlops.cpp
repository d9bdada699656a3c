// Every operator writer, read back with the stream reader and checked against the
// protocol's attribute set for its operator.
#include "pclxl/xlattr.h"
#include "pclxl/xlcolor.h"
#include "pclxl/xlfontop.h"
#include "pclxl/xlgsop.h"
#include "pclxl/xlimage.h"
#include "pclxl/xlpage.h"
#include "pclxl/xlpath.h"
#include "pclxl/xlsession.h"
#include "pclxl/xlsource.h"
#include "pclxl/xltext.h"
#include "pclxl/xltoken.h"
#include "tests/pclxl/xlmemdev.h"
#include "tools/pxldump/pxlcheck.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Values = std::vector<double>;
using Bytes = std::vector<uint8_t>;
using Write = std::function<BOOL(XLMemDev &)>;

// Data type tags, as the reader reports them.
enum : unsigned {
    UB = 0xC0,
    U16 = 0xC1,
    U32 = 0xC2,
    S16 = 0xC3,
    R32 = 0xC5,
    UBA = 0xC8,
    U16A = 0xC9,
    S16A = 0xCB,
    UBXY = 0xD0,
    U16XY = 0xD1,
    S16XY = 0xD3,
    R32XY = 0xD5,
    UBBOX = 0xE0,
    S16BOX = 0xE3,
};

struct Want {
    unsigned id;
    unsigned type;
    Values values;
};

// A glyph record as the text path keeps it: the device code is not its first field.
struct Glyph {
    DWORD dwGlyph;
    WORD wDevCode;
    SHORT sWidth;
};
const Glyph kGlyphs[] = {{7, 0x41, 10}, {8, 0x142, 11}, {9, 0x20, 4}};
const LONG kDx[] = {10, 11, 4};
const LONG kDy[] = {0, -300, 2};

Values Text(const char *s)
{
    Values v;
    for (; *s; s++)
        v.push_back((unsigned char)*s);
    return v;
}

// The writer's output as a prepared context (protocol class 2.1, page reset, a known colour
// state) would give it: one operator, read back, its attributes as wanted, sound for the
// protocol.
void CheckWriter(const char *name, const Write &write, unsigned tag, const std::vector<Want> &want,
                 const Bytes *data = nullptr)
{
    SCOPED_TRACE(name);
    XLMemDev m;
    m.lClassLevel = 21;
    PCL6InitializeJobGS(&m);
    PCL6InitializePageGS(&m);
    m.pdev.Color.bColorMapping = 1;  // what a palette leaves for images and patterns
    m.pdev.Color.bColorDepth = 0;
    EXPECT_TRUE(write(m));
    EXPECT_EQ(m.cbPending, 0);
    if (!data) {
        EXPECT_EQ(m.writes.size(), 1u) << "an operator leaves in one write";
    }
    PxlJob job;
    ASSERT_TRUE(XLMemDecodeStream(m, &job)) << job.message << " at " << job.errorPos;
    std::vector<const PxlItem *> ops = PxlOperators(job);
    ASSERT_EQ(ops.size(), 1u);
    const PxlItem &op = *ops[0];
    EXPECT_EQ(op.tag, tag) << PxlItemText(op);
    EXPECT_NE(PxlOperatorName(op.tag), nullptr);
    ASSERT_EQ(op.attrs.size(), want.size()) << PxlItemText(op);
    for (size_t i = 0; i < want.size(); i++) {
        EXPECT_EQ(op.attrs[i].id, want[i].id) << "attribute " << i << ": " << PxlItemText(op);
        EXPECT_NE(PxlAttributeName(op.attrs[i].id), nullptr);
        EXPECT_EQ(op.attrs[i].type, want[i].type) << PxlItemText(op);
        EXPECT_EQ(op.attrs[i].values, want[i].values) << PxlItemText(op);
    }
    EXPECT_EQ(op.hasData, data != nullptr);
    if (data) {
        EXPECT_EQ(op.data, *data);
    }
}

struct Case {
    const char *name;
    Write write;
    unsigned tag;
    std::vector<Want> want;
};

void CheckAll(const std::vector<Case> &cases)
{
    for (const Case &c : cases)
        CheckWriter(c.name, c.write, c.tag, c.want);
}

TEST(XLOps, SessionPageAndFontWriters)
{
    CheckAll({
        {"BeginSession", [](XLMemDev &m) { return PCLBeginSession(&m, 600, 1200, 0, 3); }, 0x41,
         {{137, U16XY, {600, 1200}}, {134, UB, {0}}, {143, UB, {3}}}},
        {"OpenDataSource", [](XLMemDev &m) { return PCLOpenDataSource(&m, 0, 1); }, 0x48,
         {{136, UB, {0}}, {130, UB, {1}}}},
        {"BeginPage", [](XLMemDev &m) { return PCLBeginPage(&m, nullptr, 1, 1); }, 0x43,
         {{40, UB, {1}}, {53, UB, {1}}}},
        {"BeginPage simplex", [](XLMemDev &m) { return PCLBeginPage_SIMPLEX(&m, nullptr, 3); },
         0x43, {{40, UB, {3}}, {52, UB, {0}}}},
        {"EndPage", [](XLMemDev &m) { return PCLEndPage(&m, 300); }, 0x44, {{49, U16, {300}}}},
        {"Comment", [](XLMemDev &m) { return PCLComment(&m, "Page 1", 6); }, 0x47,
         {{129, UBA, Text("Page 1")}}},
        {"BeginFontHeader",
         [](XLMemDev &m) { return PCLBeginFontHeader(&m, "OTT1000000000000", 16, 0); }, 0x4F,
         {{168, UBA, Text("OTT1000000000000")}, {169, UB, {0}}}},
        {"ReadFontHeader", [](XLMemDev &m) { return PCLReadFontHeader(&m, 880); }, 0x50,
         {{167, U16, {880}}}},
        {"BeginChar", [](XLMemDev &m) { return PCLBeginChar(&m, "BTT108", 6); }, 0x52,
         {{168, UBA, Text("BTT108")}}},
        {"ReadChar", [](XLMemDev &m) { return PCLReadChar(&m, 65, 42); }, 0x53,
         {{162, UB, {65}}, {163, U16, {42}}}},
        {"RemoveFont", [](XLMemDev &m) { return PCLRemoveFont(&m, "BTT108", 6); }, 0x55,
         {{168, UBA, Text("BTT108")}}},
        {"SetFont",
         [](XLMemDev &m) { return PCLSetFont(&m, "Courier         ", 16, 12.5f, 629); }, 0x6F,
         {{168, UBA, Text("Courier         ")}, {166, R32, {12.5}}, {170, U16, {629}}}},
    });
}

TEST(XLOps, TextWriters)
{
    const void *codes = &kGlyphs[0].wDevCode;
    const DWORD stride = sizeof(Glyph);
    CheckAll({
        {"SetCharAttributes", [](XLMemDev &m) { return PCLSetAttributes(&m, 1); }, 0x56,
         {{173, UB, {1}}}},
        {"SetCharAngle", [](XLMemDev &m) { return PCLSetCharAngle(&m, -90); }, 0x64,
         {{161, S16, {-90}}}},
        {"SetCharScale", [](XLMemDev &m) { return PCLSetCharScale(&m, 0.5f, 2.0f); }, 0x65,
         {{164, R32XY, {0.5, 2.0}}}},
        {"SetCharShear", [](XLMemDev &m) { return PCLSetCharShear(&m, 0.25f, 0.0f); }, 0x66,
         {{165, R32XY, {0.25, 0}}}},
        {"SetCharBoldValue", [](XLMemDev &m) { return PCLSetCharBoldValue(&m, 0.015625f); },
         0x7D, {{177, R32, {0.015625}}}},
        {"Text of one glyph", [&](XLMemDev &m) { return PCLText(&m, codes); }, 0xA8,
         {{171, U16A, {0x41}}}},
        {"Text with x advances",
         [&](XLMemDev &m) { return PCLText_X(&m, codes, stride, 3, kDx); }, 0xA8,
         {{171, U16A, {0x41, 0x142, 0x20}}, {175, UBA, {10, 11, 4}}}},
        {"Text with y advances",
         [&](XLMemDev &m) { return PCLText_Y(&m, codes, stride, 3, kDy); }, 0xA8,
         {{171, U16A, {0x41, 0x142, 0x20}}, {176, S16A, {0, -300, 2}}}},
        {"Text with both",
         [&](XLMemDev &m) { return PCLText_XY(&m, codes, stride, 3, kDx, kDy); }, 0xA8,
         {{171, U16A, {0x41, 0x142, 0x20}}, {175, UBA, {10, 11, 4}}, {176, S16A, {0, -300, 2}}}},
        {"rotated Text",
         [&](XLMemDev &m) { return PCLRotateText(&m, codes, stride, 2, kDx, kDy); }, 0xA8,
         {{171, U16A, {0x41, 0x142}}, {175, UBA, {10, 11}}, {176, S16A, {0, -300}}}},
    });
}

TEST(XLOps, ColourAndSourceWriters)
{
    const BYTE palette[] = {0, 0, 0, 255, 255, 255};
    CheckAll({
        {"SetColorSpace", [](XLMemDev &m) { return PCLSetColorSpace(&m, 2); }, 0x6A,
         {{3, UB, {2}}}},
        {"SetColorSpace with palette",
         [&](XLMemDev &m) { return PCLSetPalette(&m, 2, 0, palette, 6); }, 0x6A,
         {{3, UB, {2}}, {2, UB, {2}}, {6, UBA, {0, 0, 0, 255, 255, 255}}}},
        {"one-bit RGB palette",
         [](XLMemDev &m) { return SetOneBitPalette(&m, 0x00332211, 0x00FFFFFF, 2); }, 0x6A,
         {{3, UB, {2}}, {2, UB, {2}}, {6, UBA, {0x11, 0x22, 0x33, 255, 255, 255}}}},
        {"one-bit grey palette",
         [](XLMemDev &m) { return SetOneBitPalette(&m, 0x00332211, 0x000000FF, 1); }, 0x6A,
         {{3, UB, {1}}, {2, UB, {2}}, {6, UBA, {0x11, 0xFF}}}},
        {"SetColorTreatment", [](XLMemDev &m) { return PCLSetColorTreatment(&m, 1); }, 0x58,
         {{120, UB, {1}}}},
        {"SetHalftoneMethod", [](XLMemDev &m) { return PCLSetHalftoneMethod(&m, 0); }, 0x6D,
         {{33, UB, {0}}}},
        {"null brush", [](XLMemDev &m) { return PCLSetNullBrush(&m); }, 0x63, {{4, UB, {0}}}},
        {"grey brush", [](XLMemDev &m) { return PCLSetGrayBrush(&m, 128, 1); }, 0x63,
         {{9, UB, {128}}}},
        {"colour brush", [](XLMemDev &m) { return PCLSetColorBrush(&m, 1, 2, 3); }, 0x63,
         {{11, UBA, {1, 2, 3}}}},
        {"pattern brush", [](XLMemDev &m) { return PCLSetPatternBrush(&m, 2); }, 0x63,
         {{8, S16, {2}}}},
        {"null pen", [](XLMemDev &m) { return PCLSetNullPen(&m); }, 0x79, {{5, UB, {0}}}},
        {"grey pen", [](XLMemDev &m) { return PCLSetGrayPen(&m, 0, 3); }, 0x79, {{9, UB, {0}}}},
        {"colour pen", [](XLMemDev &m) { return PCLSetColorPen(&m, 255, 0, 128); }, 0x79,
         {{11, UBA, {255, 0, 128}}}},
        {"pattern pen selects the defined pattern",
         [](XLMemDev &m) { return PCLSetPatternPen(&m, 2); }, 0x79, {{8, S16, {2}}}},
    });
}

// The matrix follows its operator in rows padded with zeros to a multiple of 4 bytes, as the
// printer reads it.
TEST(XLOps, DitherMatrixFollowsItsOperator)
{
    BYTE matrix[12];
    for (int i = 0; i < 12; i++)
        matrix[i] = (BYTE)(i * 20 + 1);
    const struct {
        const char *name;
        WORD width, height;
        Bytes data;
    } cases[] = {
        {"4 x 3, rows already whole", 4, 3, Bytes(matrix, matrix + 12)},
        {"3 x 2, each row padded by one", 3, 2, {1, 21, 41, 0, 61, 81, 101, 0}},
        {"5 x 1, padded by three", 5, 1, {1, 21, 41, 61, 81, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        WORD w = c.width, h = c.height;
        CheckWriter(c.name, [&](XLMemDev &m) { return PCLDownloadDitherMatrix(&m, w, h, matrix); },
                    0x6D, {{34, UB, {0}}, {50, U16XY, {(double)w, (double)h}}, {51, UB, {2}}},
                    &c.data);
    }
}

// With no image format recorded (after a page start or a change of colour space) the Begin
// writers have no ColorMapping or ColorDepth to declare: they refuse and write nothing.
TEST(XLOps, BeginWritersRefuseAnUnrecordedFormat)
{
    const struct {
        const char *name;
        std::function<void(XLMemDev &)> prepare;
    } states[] = {
        {"page start", [](XLMemDev &) {}},
        {"new colour space", [](XLMemDev &m) {
             SetOneBitPalette(&m, 0, 0xFFFFFF, 1);
             PCLSetColorSpace(&m, 2);
         }},
    };
    const struct {
        const char *name;
        Write write;
    } writers[] = {
        {"BeginImage", [](XLMemDev &m) { return PCLBeginImage(&m, 8, 8, 8, 8); }},
        {"BeginRastPattern",
         [](XLMemDev &m) { return PCLBeginRastPattern(&m, 8, 8, 8, 8, 2, 0); }},
    };
    for (const auto &st : states)
        for (const auto &w : writers) {
            SCOPED_TRACE(std::string(w.name) + " after " + st.name);
            XLMemDev m;
            PCL6InitializePageGS(&m);
            st.prepare(m);
            size_t before = m.writes.size();
            SetLastError(0);
            EXPECT_FALSE(w.write(m));
            EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
            EXPECT_EQ(m.cbPending, 0);
            EXPECT_EQ(m.writes.size(), before);
        }
}

TEST(XLOps, GraphicsStateWriters)
{
    const WORD dashes[] = {10, 300, 5};
    const WORD shortDashes[] = {4, 2};
    CheckAll({
        {"SetClipReplace", [](XLMemDev &m) { return PCLSetClipReplace(&m, 0); }, 0x62,
         {{83, UB, {0}}}},
        {"SetClipIntersect", [](XLMemDev &m) { return PCLSetClipIntersect(&m, 1); }, 0x67,
         {{83, UB, {1}}}},
        {"SetClipRectangle",
         [](XLMemDev &m) { return PCLSetClipRectangle(&m, 10, 20, 4000, 5000, 0); }, 0x68,
         {{66, S16BOX, {10, 20, 4000, 5000}}, {83, UB, {0}}}},
        {"SetClipMode", [](XLMemDev &m) { return PCLSetClipMode(&m, 1); }, 0x7F,
         {{84, UB, {1}}}},
        {"SetFillMode", [](XLMemDev &m) { return PCLSetFillMode(&m, 0); }, 0x6E,
         {{70, UB, {0}}}},
        {"SetCursor", [](XLMemDev &m) { return PCLSetCursor(&m, 1000, -20); }, 0x6B,
         {{76, S16XY, {1000, -20}}}},
        {"solid line", [](XLMemDev &m) { return PCLSetLineDash(&m, nullptr, 0, 0, TRUE); },
         0x70, {{78, UB, {0}}}},
        {"dashes of bytes",
         [&](XLMemDev &m) { return PCLSetLineDash(&m, shortDashes, 2, 3, FALSE); }, 0x70,
         {{74, UBA, {4, 2}}, {67, UB, {3}}}},
        {"dashes of 16 bits",
         [&](XLMemDev &m) { return PCLSetLineDash(&m, dashes, 3, 400, FALSE); }, 0x70,
         {{74, U16A, {10, 300, 5}}, {67, U16, {400}}}},
        {"SetPageOrigin", [](XLMemDev &m) { return PCL6_SetPageOrigin(&m, 120, 240); }, 0x75,
         {{42, UBXY, {120, 240}}}},
        {"SetPageRotation", [](XLMemDev &m) { return PCLSetPageRotation(&m, 90); }, 0x76,
         {{41, S16, {90}}}},
        {"SetPageScale", [](XLMemDev &m) { return PCLSetPageScale(&m, 0.5f, 0.25f); }, 0x77,
         {{43, R32XY, {0.5, 0.25}}}},
        {"SetPaintTxMode", [](XLMemDev &m) { return PCLSetPaintTxMode(&m, 1); }, 0x78,
         {{45, UB, {1}}}},
        {"SetSourceTxMode", [](XLMemDev &m) { return PCLSetSourceTxMode(&m, 0); }, 0x7C,
         {{45, UB, {0}}}},
        {"SetPenWidth", [](XLMemDev &m) { return PCLSetPenWidth(&m, 4); }, 0x7A,
         {{75, UB, {4}}}},
        {"SetROP", [](XLMemDev &m) { return PCLSetROP(&m, 252); }, 0x7B, {{44, UB, {252}}}},
    });
}

TEST(XLOps, PathWriters)
{
    CheckAll({
        {"CloseSubPath", [](XLMemDev &m) { return PCLCloseSubPath(&m); }, 0x84, {}},
        {"ArcPath",
         [](XLMemDev &m) { return PCLArcPath(&m, 0, 0, 200, 100, 200, 50, 100, 0, 1); }, 0x91,
         {{66, UBBOX, {0, 0, 200, 100}},
          {79, UBXY, {200, 50}},
          {69, UBXY, {100, 0}},
          {65, UB, {1}}}},
        {"ChordPath",
         [](XLMemDev &m) { return PCLChordPath(&m, 0, 0, 2000, 1000, 2000, 500, 0, 500); },
         0x97,
         {{66, S16BOX, {0, 0, 2000, 1000}}, {79, S16XY, {2000, 500}}, {69, S16XY, {0, 500}}}},
        {"PiePath", [](XLMemDev &m) { return PCLPiePath(&m, 10, 10, 90, 90, 90, 50, 50, 10); },
         0x9F, {{66, UBBOX, {10, 10, 90, 90}}, {79, UBXY, {90, 50}}, {69, UBXY, {50, 10}}}},
        {"Ellipse", [](XLMemDev &m) { return PCLEllipse(&m, 1, 2, 3, 4); }, 0x98,
         {{66, UBBOX, {1, 2, 3, 4}}}},
        {"EllipsePath", [](XLMemDev &m) { return PCLEllipsePath(&m, -1, 2, 3, 4); }, 0x99,
         {{66, S16BOX, {-1, 2, 3, 4}}}},
        {"Rectangle", [](XLMemDev &m) { return PCLRectangle(&m, 100, 200, 300, 400); }, 0xA0,
         {{66, S16BOX, {100, 200, 300, 400}}}},
        {"RectanglePath", [](XLMemDev &m) { return PCLRectanglePath(&m, 0, 0, 255, 255); },
         0xA1, {{66, UBBOX, {0, 0, 255, 255}}}},
        {"LinePath", [](XLMemDev &m) { return PCLLinePath(&m, 300, 40); }, 0x9B,
         {{69, S16XY, {300, 40}}}},
        {"LineRelPath", [](XLMemDev &m) { return PCLLineRelPathEmbed(&m, 12, 1); }, 0x9D,
         {{77, UB, {12}}, {80, UB, {1}}}},
        {"BezierRelPath", [](XLMemDev &m) { return PCLBezierRelPath(&m, 300, 3); }, 0x95,
         {{77, U16, {300}}, {80, UB, {3}}}},
    });
}

TEST(XLOps, ImageAndPatternWriters)
{
    CheckAll({
        {"BeginImage takes the cached format",
         [](XLMemDev &m) { return PCLBeginImage(&m, 640, 2, 1280, 4); }, 0xB0,
         {{100, UB, {1}},
          {98, UB, {0}},
          {108, U16, {640}},
          {107, U16, {2}},
          {103, U16XY, {1280, 4}}}},
        {"ReadImage", [](XLMemDev &m) { return PCLReadImage(&m, 16, 8, 1, 4); }, 0xB1,
         {{109, U16, {16}}, {99, U16, {8}}, {101, UB, {1}}}},
        {"ReadImage padded to 1", [](XLMemDev &m) { return PCLReadImage(&m, 0, 8, 3, 1); }, 0xB1,
         {{109, U16, {0}}, {99, U16, {8}}, {101, UB, {3}}, {110, UB, {1}}}},
        {"BeginRastPattern",
         [](XLMemDev &m) { return PCLBeginRastPattern(&m, 16, 16, 64, 64, 2, 0); }, 0xB3,
         {{100, UB, {1}},
          {98, UB, {0}},
          {108, U16, {16}},
          {107, U16, {16}},
          {103, U16XY, {64, 64}},
          {105, S16, {2}},
          {104, UB, {0}}}},
        {"ReadRastPattern", [](XLMemDev &m) { return PCLReadRastPattern(&m, 0, 16, 0); }, 0xB4,
         {{109, U16, {0}}, {99, U16, {16}}, {101, UB, {0}}}},
        {"ReadRastPattern padded to 4",
         [](XLMemDev &m) { return PCLReadRastPatternPad(&m, 0, 16, 0, 4); }, 0xB4,
         {{109, U16, {0}}, {99, U16, {16}}, {101, UB, {0}}}},
        {"ReadRastPattern padded to 2",
         [](XLMemDev &m) { return PCLReadRastPatternPad(&m, 4, 12, 0, 2); }, 0xB4,
         {{109, U16, {4}}, {99, U16, {12}}, {101, UB, {0}}, {110, UB, {2}}}},
    });
}

// Where a value decides the data type, and where it is beyond what the wider type holds.
TEST(XLOps, ValuesChooseTheirType)
{
    CheckAll({
        {"point 255,0", [](XLMemDev &m) { return PCLSetCursor(&m, 255, 0); }, 0x6B,
         {{76, UBXY, {255, 0}}}},
        {"point 256,0", [](XLMemDev &m) { return PCLSetCursor(&m, 256, 0); }, 0x6B,
         {{76, S16XY, {256, 0}}}},
        {"point -1,0", [](XLMemDev &m) { return PCLSetCursor(&m, -1, 0); }, 0x6B,
         {{76, S16XY, {-1, 0}}}},
        {"point 0,256", [](XLMemDev &m) { return PCLSetCursor(&m, 0, 256); }, 0x6B,
         {{76, S16XY, {0, 256}}}},
        {"point beyond 16 bits stays on its side",
         [](XLMemDev &m) { return PCLSetCursor(&m, 40000, -40000); }, 0x6B,
         {{76, S16XY, {32767, -32768}}}},
        {"box beyond 16 bits",
         [](XLMemDev &m) { return PCLRectangle(&m, -70000, 0, 70000, 65536); }, 0xA0,
         {{66, S16BOX, {-32768, 0, 32767, 32767}}}},
        {"pen width 255", [](XLMemDev &m) { return PCLSetPenWidth(&m, 255); }, 0x7A,
         {{75, UB, {255}}}},
        {"pen width 256", [](XLMemDev &m) { return PCLSetPenWidth(&m, 256); }, 0x7A,
         {{75, U16, {256}}}},
        {"pen width beyond 16 bits", [](XLMemDev &m) { return PCLSetPenWidth(&m, 70000); },
         0x7A, {{75, U16, {65535}}}},
        {"negative pen width", [](XLMemDev &m) { return PCLSetPenWidth(&m, -1); }, 0x7A,
         {{75, UB, {0}}}},
        {"char code 256", [](XLMemDev &m) { return PCLReadChar(&m, 256, 65535); }, 0x53,
         {{162, U16, {256}}, {163, U16, {65535}}}},
        {"char data 65536", [](XLMemDev &m) { return PCLReadChar(&m, 255, 65536); }, 0x53,
         {{162, UB, {255}}, {163, U32, {65536}}}},
    });
}

// The protocol check sees what a printer would refuse.
TEST(XLOps, ProtocolCheckSeesFaults)
{
    struct Fault {
        const char *name;
        Write write;
        const char *complaint;
    } cases[] = {
        {"sint16 writing mode",
         [](XLMemDev &m) { return PCLAddINTAttr(&m, 0, 173) && WriteOperator(&m, 0x56); },
         "SetCharAttributes: attribute 173: data type 0xc3 not allowed"},
        {"font without a size",
         [](XLMemDev &m) { return PCLBeginChar(&m, "F", 1) && WriteOperator(&m, 0x6F); },
         "SetFont: required attribute 166 missing"},
        {"two brush sources",
         [](XLMemDev &m) {
             PCLAddBYTEAttr(&m, 0, 4);
             PCLAddBYTEAttr(&m, 9, 9);
             return WriteOperator(&m, 0x63);
         },
         "SetBrushSource: 2 of the alternative attributes instead of one"},
        {"attribute of another operator",
         [](XLMemDev &m) { return PCLAddBYTEAttr(&m, 1, 70) && WriteOperator(&m, 0x7F); },
         "SetClipMode does not take attribute 70"},
    };
    for (const Fault &c : cases) {
        XLMemDev m;
        c.write(m);
        PxlJob job;
        ASSERT_TRUE(XLMemDecodeStream(m, &job, false)) << c.name;
        EXPECT_FALSE(PxlCheck(&job, PXL_SCOPE_PAGE)) << c.name;
        EXPECT_NE(job.message.find(c.complaint), std::string::npos)
            << c.name << ": " << job.message;
    }
}

TEST(XLOps, ArraysTheyCannotWriteLeaveNothing)
{
    static const BYTE big[65536] = {};
    const void *codes = &kGlyphs[0].wDevCode;
    const LONG far[] = {1, 40000, 2};
    struct Refusal {
        const char *name;
        Write write;
    } cases[] = {
        {"comment of 65536", [](XLMemDev &m) { return PCLComment(&m, (const CHAR *)big, 65536); }},
        {"font name without data", [](XLMemDev &m) { return PCLSetFont(&m, nullptr, 4, 1, 2); }},
        {"palette of 65536",
         [](XLMemDev &m) { return PCLSetPalette(&m, 2, 2, big, 65536); }},
        {"dashes without data",
         [](XLMemDev &m) { return PCLSetLineDash(&m, nullptr, 2, 0, FALSE); }},
        {"21 dashes, more than the protocol takes",
         [](XLMemDev &m) { return PCLSetLineDash(&m, (const WORD *)big, 21, 0, FALSE); }},
        {"no dashes and not solid",
         [](XLMemDev &m) { return PCLSetLineDash(&m, (const WORD *)big, 0, 0, FALSE); }},
        {"advance beyond 16 bits",
         [&](XLMemDev &m) { return PCLText_X(&m, codes, sizeof(Glyph), 3, far); }},
        {"y advances missing",
         [&](XLMemDev &m) { return PCLText_XY(&m, codes, sizeof(Glyph), 3, kDx, nullptr); }},
        {"dither matrix without data",
         [](XLMemDev &m) { return PCLDownloadDitherMatrix(&m, 4, 4, nullptr); }},
    };
    for (const Refusal &c : cases) {
        XLMemDev m;
        PCL6InitializePageGS(&m);
        SetLastError(0);
        EXPECT_FALSE(c.write(m)) << c.name;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << c.name;
        EXPECT_EQ(m.cbPending, 0) << c.name;
        EXPECT_TRUE(m.writes.empty()) << c.name;
    }
}

}  // namespace
