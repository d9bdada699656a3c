// Job framing literals, the protocol class and the writers without output.
#include "pclxl/xlattr.h"
#include "pclxl/xlbuf.h"
#include "pclxl/xlclass.h"
#include "pclxl/xlframe.h"
#include "pclxl/xlnoop.h"
#include "pclxl/xltoken.h"
#include "tests/pclxl/xlmemdev.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Bytes = std::vector<uint8_t>;

TEST(XLFrame, LiteralsByteForByte)
{
    struct Case {
        const char *name;
        std::function<BOOL(XLMemDev &)> write;
        std::string bytes;
    } cases[] = {
        {"start job", [](XLMemDev &m) { return PCL6_WriteStartJob(&m); },
         std::string("\x1B%-12345X@PJL\n")},
        {"end job", [](XLMemDev &m) { return PCL6_WriteEndJob(&m); }, std::string("\x1B%-12345X")},
        {"grayscale", [](XLMemDev &m) { return PCL6_WritePDLGrayscaleOn(&m); },
         "@PJL SET RENDERMODE = GRAYSCALE\n"},
    };
    const size_t sizes[] = {14, 9, 32};
    for (size_t i = 0; i < 3; i++) {
        const Case &c = cases[i];
        XLMemDev m;
        EXPECT_TRUE(c.write(m)) << c.name;
        ASSERT_EQ(m.writes.size(), 1u) << c.name;
        EXPECT_EQ(m.Text(), c.bytes) << c.name;
        EXPECT_EQ(m.Text().size(), sizes[i]) << c.name;
    }
}

TEST(XLFrame, ResolutionLine)
{
    struct Case {
        LONG dpi;
        const char *line;
    } cases[] = {
        {600, "@PJL SET RESOLUTION=600\n"},
        {1200, "@PJL SET RESOLUTION=1200\n"},
        {-1, "@PJL SET RESOLUTION=-1\n"},
        {70000, "@PJL SET RESOLUTION=4464\n"},  // taken as a signed 16-bit value
        {32768, "@PJL SET RESOLUTION=-32768\n"},
    };
    for (const Case &c : cases) {
        XLMemDev m;
        EXPECT_EQ(PCL6_WritePJLResolution(&m, c.dpi), (int)strlen(c.line)) << c.dpi;
        EXPECT_EQ(m.writes.size(), 1u) << c.dpi;
        EXPECT_EQ(m.Text(), c.line) << c.dpi;
    }
}

TEST(XLFrame, ResolutionLineLeavesPendingBytes)
{
    XLMemDev m;
    BYTE name[200];
    memset(name, 'N', sizeof name);
    PCLAddBYTEArrayAttr(&m, name, sizeof name);  // 203 pending bytes, past offset 0..202
    WriteAttrID(&m, 168);
    BYTE before = m.cbPending;
    PCL6_WritePJLResolution(&m, 600);
    EXPECT_EQ(m.cbPending, before);
    WriteOperator(&m, 0x55);
    ASSERT_EQ(m.writes.size(), 2u);
    EXPECT_EQ(std::string(m.writes[0].begin(), m.writes[0].end()), "@PJL SET RESOLUTION=600\n");
    PxlJob job;
    m.writes.erase(m.writes.begin());
    ASSERT_TRUE(XLMemDecodeStream(m, &job)) << job.message << " at " << job.errorPos;
    ASSERT_EQ(PxlOperators(job).size(), 1u);
    const PxlAttr *font = PxlOperators(job)[0]->Find(168);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->values, std::vector<double>(200, 'N')) << "the font name is intact";
}

TEST(XLFrame, StreamHeaderByClass)
{
    struct Case {
        LONG level;
        const char *header;
    } cases[] = {
        {0, ") HP-PCL XL;2;0;"},  {20, ") HP-PCL XL;2;0;"}, {21, ") HP-PCL XL;2;1;"},
        {30, ") HP-PCL XL;3;0;"}, {99, ") HP-PCL XL;2;0;"}, {-21, ") HP-PCL XL;2;0;"},
    };
    for (const Case &c : cases) {
        XLMemDev m;
        m.lClassLevel = c.level;
        EXPECT_TRUE(WriteEnterPCLXLClass(&m)) << c.level;
        EXPECT_EQ(m.writes.size(), 1u) << c.level;
        EXPECT_EQ(m.Text(), c.header) << c.level;
    }
}

TEST(XLFrame, CopyRightEndsTheHeaderLine)
{
    XLMemDev m;
    m.lClassLevel = XL_CLASS_30;
    WriteEnterPCLXLClass(&m);
    EXPECT_TRUE(WriteCopyRight(&m));
    ASSERT_EQ(m.writes.size(), 2u) << "the comment and its line feed in one write";
    std::string comment(m.writes[1].begin(), m.writes[1].end());
    ASSERT_FALSE(comment.empty());
    EXPECT_EQ(comment.back(), '\n');
    for (size_t i = 0; i + 1 < comment.size(); i++)
        EXPECT_TRUE(comment[i] >= 0x20 && comment[i] < 0x7F) << "byte " << i;
    PxlJob job;
    ASSERT_TRUE(XLMemDecodeJob(m, &job)) << job.message;
    EXPECT_EQ(job.protocolClass, 3);
    EXPECT_EQ(job.protocolRevision, 0);
}

TEST(XLClass, ChosenFromTheConfiguration)
{
    struct Case {
        const char *name;
        DWORD colorMaps;
        LONG level;
        LONG expect;
    } cases[] = {
        {"nothing", 0, 0, 20},
        {"plain PCL XL level", 0, 0x0004, 20},
        {"colour level alone", 0, 0x8004, 20},
        {"colour maps", 2, 0x0004, 21},
        {"bit 0x2000", 0, 0x2004, 21},
        {"colour 2.1", 0, 0xA004, 21},
        {"bit 0x1000", 0, 0x1004, 30},
        {"colour 3.0", 0, 0x9004, 30},
        {"3.0 wins over maps and 0x2000", 5, 0x3004, 30},
    };
    for (const Case &c : cases)
        EXPECT_EQ(XLChooseClassLevel(c.colorMaps, c.level), c.expect) << c.name;
}

TEST(XLNoop, WriteNothing)
{
    XLMemDev m;
    EXPECT_TRUE(WritePDLEnterPCLXL(&m));
    EXPECT_TRUE(WriteDeleteWatermarkFont(&m, 1));
    EXPECT_TRUE(WriteRotateCoordSystem(&m, 90));
    EXPECT_TRUE(WritePrintDirection(&m, 270));
    EXPECT_TRUE(m.writes.empty());
    EXPECT_EQ(m.cbPending, 0);
}

// A job framed as the spool side frames it reads back whole.
TEST(XLFrame, FramedJobReadsBack)
{
    XLMemDev m;
    m.lClassLevel = XL_CLASS_21;
    PCL6_WriteStartJob(&m);
    PCL6_WritePDLGrayscaleOn(&m);
    PCL6_WritePJLResolution(&m, 600);
    WritePDLEnterPCLXL(&m);
    WriteEnterPCLXLClass(&m);
    WriteCopyRight(&m);
    PCLAddXyWORDAttr(&m, 600, 600, 137);
    PCLAddBYTEAttr(&m, 0, 134);
    PCLAddBYTEAttr(&m, 3, 143);
    WriteOperator(&m, 0x41);
    PCLAddBYTEAttr(&m, 0, 136);
    PCLAddBYTEAttr(&m, 1, 130);
    WriteOperator(&m, 0x48);
    WriteOperator(&m, 0xB1);
    WriteEmbedHeader(&m, 4);
    XL_DevWrite(&m, "\x1B\x00\x01\x02", 4);
    WriteOperator(&m, 0x49);
    WriteOperator(&m, 0x42);
    PCL6_WriteEndJob(&m);

    PxlJob job;  // the framing is the point, with a bare ReadImage: the protocol is not checked
    ASSERT_TRUE(XLMemDecodeJob(m, &job, false)) << job.message << " at " << job.errorPos;
    EXPECT_EQ(job.protocolClass, 2);
    EXPECT_EQ(job.protocolRevision, 1);
    std::vector<std::string> lines;
    for (const PxlItem &item : job.items)
        lines.push_back(PxlItemText(item));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "UEL",
                         "PJL @PJL",
                         "PJL @PJL SET RENDERMODE = GRAYSCALE",
                         "PJL @PJL SET RESOLUTION=600",
                         "HEADER ) HP-PCL XL;2;1;Quorlane PCL XL driver",
                         "BeginSession UnitsPerMeasure=uint16_xy(600 600) Measure=ubyte(0) "
                         "ErrorReport=ubyte(3)",
                         "OpenDataSource SourceType=ubyte(0) DataOrg=ubyte(1)",
                         "ReadImage +data 4 bytes",
                         "CloseDataSource",
                         "EndSession",
                         "UEL",
                     }));
}

}  // namespace
