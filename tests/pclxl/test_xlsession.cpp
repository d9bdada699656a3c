// A whole job from the writers: the stream reader takes it without a complaint, the protocol
// checks find nothing, and pxldump lists it.
#include "pclxl/xlattr.h"
#include "pclxl/xlcolor.h"
#include "pclxl/xlfontop.h"
#include "pclxl/xlframe.h"
#include "pclxl/xlgsop.h"
#include "pclxl/xlimage.h"
#include "pclxl/xlops.h"
#include "pclxl/xlpage.h"
#include "pclxl/xlpath.h"
#include "pclxl/xlsession.h"
#include "pclxl/xlsource.h"
#include "pclxl/xltext.h"
#include "pclxl/xltoken.h"
#include "tests/pclxl/xlmemdev.h"
#include "tests/support/child.h"
#include "tests/support/hostfile.h"
#include "tools/pxldump/pxlcheck.h"

#include <gtest/gtest.h>

namespace {

// One page: a grey rectangle, a stroked line, two characters and a two-row one-bit image.
void WriteJob(XLMemDev *m)
{
    m->lClassLevel = 21;
    PCL6InitializeJobGS(m);
    PCL6_WriteStartJob(m);
    PCL6_WritePJLResolution(m, 600);
    WriteEnterPCLXLClass(m);
    WriteCopyRight(m);
    PCLBeginSession(m, 600, 600, 0, 3);
    PCLOpenDataSource(m, 0, 1);

    PCL6InitializePageGS(m);
    PCLBeginPage_SIMPLEX(m, nullptr, 0);
    PCLSetColorSpace(m, 1);
    PCLSetNullPen(m);
    PCLSetGrayBrush(m, 128, 1);
    PCLRectangle(m, 300, 300, 1200, 900);

    PCLSetNullBrush(m);
    PCLSetGrayPen(m, 0, 3);
    PCLSetPenWidth(m, 4);
    WriteOperator(m, XL_OP_NEWPATH);
    PCLSetCursor(m, 300, 1200);
    PCLLinePath(m, 1200, 1200);
    WriteOperator(m, XL_OP_PAINTPATH);

    PCLSetColorSpace(m, 1);  // cached: nothing sent
    PCLSetNullPen(m);
    PCLSetGrayBrush(m, 0, 3);
    PCLSetFont(m, "Courier         ", 16, 50.0f, 277);
    PCLSetCharScale(m, 1.0f, 1.0f);  // cached: nothing sent
    PCLSetCursor(m, 300, 1500);
    const WORD codes[] = {'H', 'i'};
    const LONG dx[] = {30, 30};
    PCLText_X(m, codes, sizeof(WORD), 2, dx);

    SetOneBitPalette(m, 0xFFFFFF, 0x000000, 1);
    PCLSetCursor(m, 300, 1800);
    PCLBeginImage(m, 8, 2, 160, 40);
    PCLReadImage(m, 0, 2, 0, 4);
    const BYTE rows[8] = {0xF0, 0, 0, 0, 0x0F, 0, 0, 0};
    WriteEmbedHeader(m, sizeof rows);
    XL_DevWrite(m, rows, sizeof rows);
    WriteOperator(m, XL_OP_ENDIMAGE);
    PCLEndPage(m, 1);

    WriteOperator(m, XL_OP_CLOSEDATASOURCE);
    WriteOperator(m, XL_OP_ENDSESSION);
    PCL6_WriteEndJob(m);
}

TEST(XLSession, ReaderTakesAWholeJob)
{
    XLMemDev m;
    WriteJob(&m);
    PxlJob job;
    ASSERT_TRUE(XLMemDecodeJob(m, &job)) << PxlListing(job);
    EXPECT_EQ(job.protocolClass, 2);
    EXPECT_EQ(job.protocolRevision, 1);
    EXPECT_TRUE(job.complaints.empty());
    std::vector<const PxlItem *> ops = PxlOperators(job);
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops.front()->tag, 0x41u);
    EXPECT_EQ(ops.back()->tag, 0x42u);
    EXPECT_EQ(job.items.back().kind, PXL_UEL);
}

// The nesting check itself: it must see a page operator outside a page.
TEST(XLSession, NestingCheckSeesStrayOperators)
{
    XLMemDev m;
    PCL6InitializePageGS(&m);
    PCLBeginSession(&m, 600, 600, 0, 3);
    PCLOpenDataSource(&m, 0, 1);
    PCLRectangle(&m, 0, 0, 10, 10);
    WriteOperator(&m, XL_OP_ENDSESSION);
    PxlJob job;
    ASSERT_TRUE(XLMemDecodeStream(m, &job, false));
    EXPECT_FALSE(PxlCheck(&job, PXL_SCOPE_JOB));
    const std::string &complaints = job.message;
    EXPECT_NE(complaints.find("Rectangle in a data source (it belongs on a page)"),
              std::string::npos) << complaints;
    EXPECT_NE(complaints.find("EndSession in a data source (it belongs in a session)"),
              std::string::npos) << complaints;
}

// pxldump on the job written to a file: exit status 0 and a listing that reads as the page.
TEST(XLSession, PxldumpListsTheJob)
{
    XLMemDev m;
    WriteJob(&m);
    std::string path = testing::TempDir() + "xlsession.pxl";
    std::vector<uint8_t> bytes = m.Bytes();
    HostWrite(path, std::string(bytes.begin(), bytes.end()));

    ChildResult r = RunChild(KTQ_PXLDUMP, {path});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string &out = r.out;
    EXPECT_EQ(out,
              "00000000  UEL\n"
              "00000009  PJL @PJL\n"
              "0000000e  PJL @PJL SET RESOLUTION=600\n"
              "00000026  HEADER ) HP-PCL XL;2;1;Quorlane PCL XL driver\n"
              "0000004d  BeginSession UnitsPerMeasure=uint16_xy(600 600) Measure=ubyte(0) "
              "ErrorReport=ubyte(3)\n"
              "0000005d  OpenDataSource SourceType=ubyte(0) DataOrg=ubyte(1)\n"
              "00000066  BeginPage Orientation=ubyte(0) SimplexPageMode=ubyte(0)\n"
              "0000006f  SetColorSpace ColorSpace=ubyte(1)\n"
              "00000074  SetPenSource NullPen=ubyte(0)\n"
              "00000079  SetBrushSource GrayLevel=ubyte(128)\n"
              "0000007e  Rectangle BoundingBox=sint16_box(300 300 1200 900)\n"
              "0000008a  SetBrushSource NullBrush=ubyte(0)\n"
              "0000008f  SetPenSource GrayLevel=ubyte(0)\n"
              "00000094  SetPenWidth PenWidth=ubyte(4)\n"
              "00000099  NewPath\n"
              "0000009a  SetCursor Point=sint16_xy(300 1200)\n"
              "000000a2  LinePath EndPoint=sint16_xy(1200 1200)\n"
              "000000aa  PaintPath\n"
              "000000ab  SetPenSource NullPen=ubyte(0)\n"
              "000000b0  SetBrushSource GrayLevel=ubyte(0)\n"
              "000000b5  SetFont FontName=ubyte_array[16]\"Courier         \" "
              "CharSize=real32(50) SymbolSet=uint16(277)\n"
              "000000d7  SetCursor Point=sint16_xy(300 1500)\n"
              "000000df  Text TextData=uint16_array[2](72 105) XSpacingData=ubyte_array[2](30 30)\n"
              "000000f0  SetColorSpace ColorSpace=ubyte(1) PaletteDepth=ubyte(2) "
              "PaletteData=ubyte_array[2](255 0)\n"
              "00000100  SetCursor Point=sint16_xy(300 1800)\n"
              "00000108  BeginImage ColorMapping=ubyte(1) ColorDepth=ubyte(0) "
              "SourceWidth=uint16(8) SourceHeight=uint16(2) DestinationSize=uint16_xy(160 40)\n"
              "00000122  ReadImage StartLine=uint16(0) BlockHeight=uint16(2) "
              "CompressMode=ubyte(0) +data 8 bytes\n"
              "0000013b  EndImage\n"
              "0000013c  EndPage PageCopies=uint16(1)\n"
              "00000142  CloseDataSource\n"
              "00000143  EndSession\n"
              "00000144  UEL\n")
        << out;
}

}  // namespace
