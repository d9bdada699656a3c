// The pxldump command on a small job file.
#include "tests/support/child.h"
#include "tests/support/hostfile.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

namespace {

// Writes bytes to a file in the test's temporary folder; returns its path.
std::string WriteFile(const char *name, const std::string &bytes)
{
    std::string path = testing::TempDir() + name;
    HostWrite(path, bytes);
    return path;
}

// Runs pxldump (with options before the file) on path; returns its standard output, or its
// standard error with err, and sets *status to its exit status.
std::string RunDump(const std::string &path, int *status, const std::string &options = "",
                    bool err = false)
{
    std::vector<std::string> args;
    if (!options.empty())
        args.push_back(options);
    args.push_back(path);
    ChildResult r = RunChild(KTQ_PXLDUMP, args);
    *status = r.status;
    return err ? r.err : r.out;
}

const std::string kJob = std::string("\x1B%-12345X@PJL\n") + "@PJL SET RESOLUTION=600\n" +
                         ") HP-PCL XL;2;0;small job\n" +
                         "\xD1\x58\x02\x58\x02\xF8\x89\xC0\x00\xF8\x86\xC0\x03\xF8\x8F\x41"s +
                         "\xC0\x00\xF8\x88\xC0\x01\xF8\x82\x48"s +
                         "\xC8\xC0\x05" "hello\xF8\x81\x47" +
                         "\xC1\x00\x01\xF8\x63\xB1\xFB\x04"s "data" +
                         "\x49\x42\x1B%-12345X";

TEST(PxlDump, ListsASmallJob)
{
    int status = -1;
    std::string out = RunDump(WriteFile("pxldump_small.pxl", kJob), &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out,
              "00000000  UEL\n"
              "00000009  PJL @PJL\n"
              "0000000e  PJL @PJL SET RESOLUTION=600\n"
              "00000026  HEADER ) HP-PCL XL;2;0;small job\n"
              "00000040  BeginSession UnitsPerMeasure=uint16_xy(600 600) Measure=ubyte(0) "
              "ErrorReport=ubyte(3)\n"
              "00000050  OpenDataSource SourceType=ubyte(0) DataOrg=ubyte(1)\n"
              "00000059  Comment CommentData=ubyte_array[5]\"hello\"\n"
              "00000064  ReadImage BlockHeight=uint16(256) +data 4 bytes\n"
              "00000070  CloseDataSource\n"
              "00000071  EndSession\n"
              "00000072  UEL\n");
}

TEST(PxlDump, ReportsARefusal)
{
    int status = -1;
    std::string damaged = kJob.substr(0, 0x40) + "\xC0\x00\x41"s;
    std::string out = RunDump(WriteFile("pxldump_damaged.pxl", damaged), &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("error at 00000040 (byte 64): ubyte value with no attribute id\n"),
              std::string::npos)
        << out;
    RunDump(testing::TempDir() + "no such file.pxl", &status);
    EXPECT_EQ(status, 2);
}

// With --check the job is also held against the protocol: the small job's ReadImage stands
// outside a page and an image, lacks two of its attributes, and its data is no rows.
TEST(PxlDump, CheckSaysWhatTheProtocolForbids)
{
    std::string path = WriteFile("pxldump_check.pxl", kJob);
    int status = -1;
    std::string out = RunDump(path, &status, "--check");
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("00000072  UEL\n"
                       "complaint at 00000064 (byte 100): ReadImage: required attribute 109 "
                       "missing\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("complaint at 00000064 (byte 100): ReadImage in a data source (it belongs "
                       "on a page)\n"),
              std::string::npos)
        << out;
    std::string err = RunDump(path, &status, "--check", true);
    EXPECT_NE(err.find("pxldump_check.pxl: byte 100: ReadImage outside an image\n"),
              std::string::npos)
        << err;

    const std::string sound = kJob.substr(0, 0x64) + "\x49\x42\x1B%-12345X";
    RunDump(WriteFile("pxldump_sound.pxl", sound), &status, "--check");
    EXPECT_EQ(status, 0) << "a sound job";
    RunDump(path, &status);
    EXPECT_EQ(status, 0) << "without --check only the syntax counts";
    RunDump(path, &status, "--chek");
    EXPECT_EQ(status, 2);
}

}  // namespace
