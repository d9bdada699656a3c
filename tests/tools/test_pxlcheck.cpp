// The protocol checker against streams written by hand from the protocol: each rule once
// kept and once broken.
#include "tools/pxldump/pxlcheck.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// ---- a small hand encoder of the binary little-endian binding

std::string Le16(unsigned v)
{
    return std::string{(char)(v & 0xFF), (char)(v >> 8 & 0xFF)};
}

std::string Id(unsigned id)
{
    return "\xF8" + std::string(1, (char)id);
}

std::string U8(unsigned id, unsigned v)
{
    return "\xC0" + std::string(1, (char)v) + Id(id);
}

std::string U16(unsigned id, unsigned v)
{
    return "\xC1" + Le16(v) + Id(id);
}

std::string S16(unsigned id, int v)
{
    return "\xC3" + Le16((unsigned)v & 0xFFFF) + Id(id);
}

std::string U16xy(unsigned id, unsigned x, unsigned y)
{
    return "\xD1" + Le16(x) + Le16(y) + Id(id);
}

std::string Bytes(unsigned id, const std::string &b)
{
    return "\xC8\xC0" + std::string(1, (char)b.size()) + b + Id(id);
}

std::string Real(unsigned id, float f)
{
    std::string s = "\xC5";
    s.append(reinterpret_cast<const char *>(&f), 4);
    return s + Id(id);
}

std::string RealXY(unsigned id, float x, float y)
{
    std::string s = "\xD5";
    s.append(reinterpret_cast<const char *>(&x), 4);
    s.append(reinterpret_cast<const char *>(&y), 4);
    return s + Id(id);
}

std::string Op(unsigned tag)
{
    return std::string(1, (char)tag);
}

// An operator's embedded data, in the short form when it fits.
std::string Data(const std::string &d)
{
    if (d.size() < 256)
        return "\xFB" + std::string(1, (char)d.size()) + d;
    unsigned n = (unsigned)d.size();
    return "\xFA" + Le16(n & 0xFFFF) + Le16(n >> 16) + d;
}

std::string Zeros(size_t n)
{
    return std::string(n, '\0');
}

// ---- the pieces of a job

const std::string kSession = U16xy(137, 600, 600) + U8(134, 0) + Op(0x41) + U8(136, 0) +
                             U8(130, 1) + Op(0x48);
const std::string kEndSession = Op(0x49) + Op(0x42);
const std::string kBeginPage = U8(40, 0) + Op(0x43);
const std::string kEndPage = Op(0x44);

// SetColorSpace, with a palette when given.
std::string Space(unsigned space, const std::string &palette = "")
{
    return U8(3, space) + (palette.empty() ? "" : U8(2, 2) + Bytes(6, palette)) + Op(0x6A);
}

std::string Source(unsigned mapping, unsigned depth, unsigned w, unsigned h)
{
    return U8(100, mapping) + U8(98, depth) + U16(108, w) + U16(107, h) + U16xy(103, w, h);
}

std::string BeginImage(unsigned mapping, unsigned depth, unsigned w, unsigned h)
{
    return Source(mapping, depth, w, h) + Op(0xB0);
}

std::string BeginPattern(unsigned mapping, unsigned depth, unsigned w, unsigned h)
{
    return Source(mapping, depth, w, h) + S16(105, 2) + U8(104, 0) + Op(0xB3);
}

// ReadImage (or ReadRastPattern with op 0xB4) of rows from start, then its data.
std::string Read(unsigned start, unsigned rows, unsigned mode, const std::string &data,
                 unsigned op = 0xB1, int pad = -1)
{
    return U16(109, start) + U16(99, rows) + U8(101, mode) + (pad < 0 ? "" : U8(110, pad)) +
           Op(op) + Data(data);
}

const std::string kFont = "BTT100";
std::string FontHeader(const std::string &name)
{
    return Bytes(168, name) + U8(169, 0) + Op(0x4F) + U16(167, 4) + Op(0x50) + Data("abcd") +
           Op(0x51);
}

// A font header whose data begins as a format-0 header of a bitmap (254) or TrueType (1) font.
std::string TypedFontHeader(const std::string &name, unsigned technology)
{
    std::string d = std::string("\0\0\x02\x75", 4) + std::string(1, (char)technology) + Zeros(3);
    return Bytes(168, name) + U8(169, 0) + Op(0x4F) + U16(167, 8) + Op(0x50) + Data(d) + Op(0x51);
}

std::string Char(const std::string &name, const std::string &data, unsigned size)
{
    return Bytes(168, name) + Op(0x52) + U8(162, 65) + U16(163, size) + Op(0x53) + Data(data) +
           Op(0x54);
}

// A bitmap character of w x h pixels with rows bytes after its 10-byte header.
std::string Bitmap(unsigned w, unsigned h, size_t rows)
{
    std::string d = std::string("\0\0", 2) + Zeros(4) + std::string(1, (char)(w >> 8)) +
                    std::string(1, (char)w) + std::string(1, (char)(h >> 8)) +
                    std::string(1, (char)h);
    return d + Zeros(rows);
}

std::string SetFont(const std::string &name)
{
    return Bytes(168, name) + Real(166, 12.0f) + U16(170, 629) + Op(0x6F);
}

const std::string kText("\xC9\xC0\x01\x41\x00\xF8\xAB\xA8", 8);

std::string Dashes(size_t n)
{
    return "\xC8\xC0" + std::string(1, (char)n) + std::string(n, '\x04') + Id(74) + Op(0x70);
}

// A whole job of protocol class cls around the page body; fonts go before the page.
std::string Job(const std::string &page, const std::string &fonts = "", const char *cls = "2;1")
{
    return std::string(") HP-PCL XL;") + cls + ";\n" + kSession + fonts + kBeginPage + page +
           kEndPage + kEndSession;
}

struct Case {
    const char *name;
    std::string bytes;
    const char *complaint;  // "" for a sound job
};

// Reads and checks each case as a whole job: sound ones are sound, each broken rule gives
// its complaint.
void CheckJobs(const std::vector<Case> &cases, PxlCheckScope scope = PXL_SCOPE_JOB)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PxlJob job;
        bool ok = PxlReadChecked(reinterpret_cast<const uint8_t *>(c.bytes.data()),
                                 c.bytes.size(), &job, scope);
        if (!*c.complaint) {
            EXPECT_TRUE(ok) << job.message;
            EXPECT_TRUE(job.complaints.empty());
            continue;
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(job.error, PXL_ERR_PROTOCOL) << job.message;
        EXPECT_NE(job.message.find(c.complaint), std::string::npos) << job.message;
        ASSERT_FALSE(job.complaints.empty());
        EXPECT_EQ(job.errorPos, job.complaints[0].pos);
    }
}

TEST(PxlCheck, RasterPatternRowsAreWhatTheBeginDeclared)
{
    CheckJobs({
        {"grey 1-bit 16 x 16: 16 rows of 2 bytes padded to 4",
         Job(Space(1) + BeginPattern(0, 0, 16, 16) + Read(0, 16, 0, Zeros(64), 0xB4) +
             Op(0xB5)),
         ""},
        {"grey rows one byte short",
         Job(Space(1) + BeginPattern(0, 0, 16, 16) + Read(0, 16, 0, Zeros(63), 0xB4) +
             Op(0xB5)),
         "ReadRastPattern: 63 bytes of data for 16 rows of 2 bytes (4 padded): 64 needed"},
        {"RGB 1-bit 16 x 16: 3 bits a pixel, rows of 6 bytes padded to 8",
         Job(Space(2) + BeginPattern(0, 0, 16, 16) + Read(0, 16, 0, Zeros(128), 0xB4) +
             Op(0xB5)),
         ""},
        {"RGB 1-bit sent at the grey size",
         Job(Space(2) + BeginPattern(0, 0, 16, 16) + Read(0, 16, 0, Zeros(64), 0xB4) +
             Op(0xB5)),
         "64 bytes of data for 16 rows of 6 bytes (8 padded): 128 needed"},
        {"the page starts grey",
         Job(BeginPattern(0, 0, 16, 1) + Read(0, 1, 0, Zeros(4), 0xB4) + Op(0xB5)), ""},
        {"the space pushed is restored by PopGS",
         Job(Op(0x61) + Space(2) + Op(0x60) + BeginPattern(0, 0, 16, 1) +
             Read(0, 1, 0, Zeros(8), 0xB4) + Op(0xB5)),
         "8 bytes of data for 1 rows of 2 bytes (4 padded): 4 needed"},
    });
}

TEST(PxlCheck, ImageBlocks)
{
    const std::string grey4 = std::string("\0\0\0\0\xFF\xFF\xFF\xFF", 8);
    CheckJobs({
        {"indexed 8-bit, 3 pixels a row padded to 4",
         Job(Space(1, grey4) + BeginImage(1, 2, 3, 2) + Read(0, 2, 0, Zeros(8)) + Op(0xB2)), ""},
        {"indexed without a palette",
         Job(Space(1) + BeginImage(1, 2, 3, 2) + Read(0, 2, 0, Zeros(8)) + Op(0xB2)),
         "BeginImage: indexed colour with no palette in force"},
        {"padded to 1 as asked",
         Job(Space(1, grey4) + BeginImage(1, 2, 3, 2) + Read(0, 2, 0, Zeros(6), 0xB1, 1) +
             Op(0xB2)),
         ""},
        {"direct RGB 8-bit, 2 pixels a row",
         Job(Space(2) + BeginImage(0, 2, 2, 1) + Read(0, 1, 0, Zeros(8)) + Op(0xB2)), ""},
        {"rows past the image",
         Job(Space(1) + BeginImage(0, 2, 4, 2) + Read(1, 2, 0, Zeros(8)) + Op(0xB2)),
         "ReadImage: rows 1 to 3 past the 2 rows declared"},
        {"run-length rows decode to the padded rows",
         Job(Space(1) + BeginImage(0, 2, 3, 2) + Read(0, 2, 1, "\xFD\x07\xFD\x08") + Op(0xB2)),
         ""},
        {"a run past the block",
         Job(Space(1) + BeginImage(0, 2, 3, 2) + Read(0, 2, 1, "\xFD\x07\xFC\x08") + Op(0xB2)),
         "run-length data of 4 bytes decodes to 9 bytes (using 4) for 2 rows of 4 padded bytes"},
        {"run-length data left over",
         Job(Space(1) + BeginImage(0, 2, 3, 1) +
             Read(0, 1, 1, std::string("\xFD\x07\x00\x01", 4)) + Op(0xB2)),
         "decodes to 4 bytes (using 2)"},
        {"delta rows at class 2.1",
         Job(Space(1) + BeginImage(0, 2, 3, 2) +
             Read(0, 2, 3, std::string("\x02\x00\x01\x05\x00\x00", 6)) + Op(0xB2)),
         ""},
        {"delta rows at class 2.0",
         Job(Space(1) + BeginImage(0, 2, 3, 1) + Read(0, 1, 3, std::string("\x00\x00", 2)) +
                 Op(0xB2),
             "", "2;0"),
         "ReadImage: delta row compression in a stream of protocol class 2.0"},
        {"a delta command past the row",
         Job(Space(1) + BeginImage(0, 2, 3, 1) +
             Read(0, 1, 3, std::string("\x03\x00\x23\x05\x06", 5)) + Op(0xB2)),
         "ReadImage: delta row 0 of 1 runs past the row's 3 bytes"},
        {"delta data for fewer rows",
         Job(Space(1) + BeginImage(0, 2, 3, 2) + Read(0, 2, 3, std::string("\x00\x00", 2)) +
             Op(0xB2)),
         "delta row data ends inside row 1 of 2"},
        {"ReadImage outside an image", Job(Read(0, 1, 0, Zeros(4))), "ReadImage outside an image"},
        {"another operator inside an image",
         Job(Space(1) + BeginImage(0, 2, 4, 1) + Space(2) + Read(0, 1, 0, Zeros(4)) + Op(0xB2)),
         "SetColorSpace inside an image (only ReadImage belongs there)"},
        {"ReadImage without its data",
         Job(Space(1) + BeginImage(0, 2, 4, 1) + U16(109, 0) + U16(99, 1) + U8(101, 0) +
             Op(0xB1) + Op(0xB2)),
         "ReadImage without its embedded data"},
    });
}

TEST(PxlCheck, HalftonesDashesAndPalettes)
{
    auto matrix = [](unsigned w, unsigned h, size_t n) {
        return U8(34, 0) + U16xy(50, w, h) + U8(51, 2) + Op(0x6D) + Data(Zeros(n));
    };
    CheckJobs({
        {"device best halftone", Job(U8(33, 0) + Op(0x6D)), ""},
        {"no other device halftone", Job(U8(33, 1) + Op(0x6D)),
         "SetHalftoneMethod: attribute 33: value 1 outside its enumeration"},
        {"a 3 x 2 matrix, rows padded to 4", Job(matrix(3, 2, 8)), ""},
        {"a 3 x 2 matrix unpadded", Job(matrix(3, 2, 6)),
         "SetHalftoneMethod: 6 bytes of matrix data for 3 x 2 (rows padded to 4 bytes): 8 needed"},
        {"a matrix without its size",
         Job(U8(34, 0) + U8(51, 2) + Op(0x6D) + Data(Zeros(4))),
         "SetHalftoneMethod: attribute 50 required with a downloaded matrix"},
        {"20 dash lengths", Job(Dashes(20)), ""},
        {"21 dash lengths", Job(Dashes(21)),
         "SetLineDash: attribute 74: 21 elements (1 to 20 allowed)"},
        {"an RGB palette of 4 bytes", Job(Space(2, Zeros(4))),
         "SetColorSpace: a palette of 4 bytes in a space of 3 components"},
        {"palette data without its depth", Job(U8(3, 1) + Bytes(6, Zeros(2)) + Op(0x6A)),
         "SetColorSpace: PaletteData without PaletteDepth"},
    });
}

TEST(PxlCheck, FontsAndText)
{
    CheckJobs({
        {"a character of a font defined, text in a font set",
         Job(SetFont(kFont) + kText, FontHeader(kFont) + Char(kFont, Bitmap(9, 2, 4), 14)), ""},
        {"a character of no font defined", Job("", Char(kFont, Bitmap(9, 2, 4), 14)),
         "BeginChar for \"BTT100\", which is no font defined"},
        {"a bitmap character short of its rows",
         Job("", FontHeader(kFont) + Char(kFont, Bitmap(9, 2, 3), 13)),
         "ReadChar: a bitmap character of 9 x 2 in 13 bytes (14 needed)"},
        {"CharDataSize other than the data",
         Job("", FontHeader(kFont) + Char(kFont, Bitmap(9, 2, 4), 15)),
         "ReadChar: 14 bytes of data, CharDataSize says 15"},
        {"a TrueType character that says its size",
         Job("", FontHeader(kFont) +
                     Char(kFont, std::string("\x01\x01\x00\x08", 4) + Zeros(6), 10)),
         ""},
        {"a TrueType character that says another size",
         Job("", FontHeader(kFont) +
                     Char(kFont, std::string("\x01\x01\x00\x09", 4) + Zeros(6), 10)),
         "ReadChar: TrueType character data says 9 bytes, 8 follow"},
        {"ReadFontHeader of another length",
         Job("", Bytes(168, kFont) + U8(169, 0) + Op(0x4F) + U16(167, 5) + Op(0x50) +
                     Data("abcd") + Op(0x51)),
         "ReadFontHeader: 4 bytes of data, FontHeaderLength says 5"},
        {"a font defined twice", Job("", FontHeader(kFont) + FontHeader(kFont)),
         "BeginFontHeader of \"BTT100\", a font already defined"},
        {"ReadChar outside a character",
         Job("", U8(162, 65) + U16(163, 10) + Op(0x53) + Data(Zeros(10))),
         "ReadChar outside a character"},
        {"another operator in a font header",
         Job("", Bytes(168, kFont) + U8(169, 0) + Op(0x4F) + Op(0x47) + Op(0x51)),
         "Comment inside a font header (only ReadFontHeader belongs there)"},
        {"Text with no font set", Job(kText), "Text with no font set"},
        {"the font of a page is gone on the next",
         ") HP-PCL XL;2;1;\n" + kSession + kBeginPage + SetFont(kFont) + kEndPage + kBeginPage +
             kText + kEndPage + kEndSession,
         "Text with no font set"},
        {"Text with the font removed",
         Job(SetFont(kFont) + Bytes(168, kFont) + Op(0x55) + kText, FontHeader(kFont)),
         "Text with the removed font \"BTT100\""},
        {"the font set inside PushGS is gone after PopGS",
         Job(Op(0x61) + SetFont(kFont) + Op(0x60) + kText), "Text with no font set"},
        {"removing a font never defined", Job("", Bytes(168, kFont) + Op(0x55)),
         "RemoveFont of \"BTT100\", which is no downloaded font"},
    });
}

// Character angle, scale and shear are refused with text in a bitmap font; the bold value is
// not, nor are they with TrueType or resident fonts, nor once set back to their defaults.
TEST(PxlCheck, CharacterTransformsOfBitmapFonts)
{
    const std::string bitmap = TypedFontHeader(kFont, 254), outline = TypedFontHeader("OTT100", 1);
    const std::string angle = S16(161, 30) + Op(0x64), noAngle = S16(161, 0) + Op(0x64);
    const char *refused = "Text in the bitmap font \"BTT100\" with a character angle, scale or shear";
    CheckJobs({
        {"an angle", Job(angle + SetFont(kFont) + kText, bitmap), refused},
        {"a scale", Job(RealXY(164, 1.5f, 1.0f) + Op(0x65) + SetFont(kFont) + kText, bitmap), refused},
        {"a shear", Job(SetFont(kFont) + RealXY(165, 0.316f, 0.0f) + Op(0x66) + kText, bitmap), refused},
        {"the bold value", Job(Real(177, 0.015f) + Op(0x7D) + SetFont(kFont) + kText, bitmap), ""},
        {"the angle set back", Job(angle + noAngle + SetFont(kFont) + kText, bitmap), ""},
        {"the angle popped", Job(Op(0x61) + angle + Op(0x60) + SetFont(kFont) + kText, bitmap), ""},
        {"a TrueType font", Job(angle + SetFont("OTT100") + kText, outline), ""},
        {"a resident font", Job(angle + SetFont("Courier         ") + kText), ""},
        {"the angle of the page before",
         ") HP-PCL XL;2;1;\n" + kSession + bitmap + kBeginPage + angle + kEndPage + kBeginPage +
             SetFont(kFont) + kText + kEndPage + kEndSession,
         ""},
    });
}

TEST(PxlCheck, SessionsAndPages)
{
    CheckJobs({
        {"a drawing operator before the page",
         ") HP-PCL XL;2;1;\n" + kSession + U8(70, 0) + Op(0x6E) + kEndSession,
         "SetFillMode in a data source (it belongs on a page)"},
        {"a page outside a data source", ") HP-PCL XL;2;1;\n" + kBeginPage + kEndPage,
         "BeginPage outside a session (it belongs in a data source)"},
        {"the job ends on a page", ") HP-PCL XL;2;1;\n" + kSession + kBeginPage,
         "the job ends on a page"},
        {"the job ends inside an image",
         ") HP-PCL XL;2;1;\n" + kSession + kBeginPage + BeginImage(0, 2, 4, 1),
         "the job ends inside an image"},
        {"PopGS with nothing pushed", Job(Op(0x60)), "PopGS with no PushGS before it on the page"},
        {"a comment may stand anywhere", ") HP-PCL XL;2;1;\n" + Op(0x47) + kSession +
                                             kEndSession,
         ""},
    });
}

// Relative path points as embedded data: as many as NumberOfPoints says, of their PointType,
// whole Bézier segments.
TEST(PxlCheck, EmbeddedPathPoints)
{
    auto run = [](unsigned op, unsigned n, unsigned type, size_t cb) {
        return U16(77, n) + U8(80, type) + Op(op) + Data(Zeros(cb));
    };
    const std::string start = Op(0x85) + "\xD0\x0A\x0A\xF8\x4C" + Op(0x6B);
    CheckJobs({
        {"lines in bytes", Job(start + run(0x9D, 3, 1, 6) + Op(0x86)), ""},
        {"Béziers in 16 bits", Job(start + run(0x95, 6, 3, 24) + Op(0x86)), ""},
        {"a point short", Job(start + run(0x9D, 3, 1, 4) + Op(0x86)),
         "LineRelPath: 4 bytes of data for 3 points of type 1: 6 needed"},
        {"16-bit points sent as bytes", Job(start + run(0x95, 3, 3, 6) + Op(0x86)),
         "BezierRelPath: 6 bytes of data for 3 points of type 3: 12 needed"},
        {"half a Bézier", Job(start + run(0x95, 4, 1, 8) + Op(0x86)),
         "BezierRelPath: 4 points are no whole number of segments"},
        {"no data", Job(start + U16(77, 3) + U8(80, 1) + Op(0x9D) + Op(0x86)),
         "LineRelPath without its embedded points"},
    });
}

// A piece of a page checks what it shows and nothing it cannot know.
TEST(PxlCheck, APieceOfAPage)
{
    const std::string h = ") HP-PCL XL;2;1;\n";
    CheckJobs(
        {
            {"rows of an image begun before the piece", h + Read(0, 1, 0, Zeros(3)), ""},
            {"Text in a font set before", h + kText, ""},
            {"the operator whose data is still to come",
             h + Read(0, 1, 0, Zeros(4)) + U16(109, 1) + U16(99, 1) + U8(101, 0) + Op(0xB1), ""},
            {"data missing before the next operator",
             h + U16(109, 0) + U16(99, 1) + U8(101, 0) + Op(0xB1) + Op(0x85),
             "ReadImage without its embedded data"},
            {"an image begun in the piece is measured",
             h + Space(1) + BeginImage(0, 2, 4, 1) + Read(0, 1, 0, Zeros(3)),
             "3 bytes of data for 1 rows of 4 bytes (4 padded): 4 needed"},
            {"attributes are always checked", h + U8(33, 2) + Op(0x6D),
             "attribute 33: value 2 outside its enumeration"},
        },
        PXL_SCOPE_PAGE);
}

}  // namespace
