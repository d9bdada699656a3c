// The private INI file and the per-printer INI file: values read back after a write, defaults
// for what is missing, and the per-printer INI's name.
#include "tests/settings/drvlibtest.h"

#include <memory>
#include <string>

namespace {

class DrvIni : public DrvLibPrinterTest {
protected:
    // Adds a printer of the driver with another data file.
    void AddPrinter(const std::u16string &name, const std::u16string &dataFile)
    {
        ASSERT_TRUE(AddTestPrinter({.name = name.c_str(), .output = nullptr, .dataFile = dataFile.c_str()}));
    }
};

TEST_F(DrvIni, PrivateIniReadsBackWithDefaultsForMissingKeys)
{
    ASSERT_TRUE(
        WritePrivateProfileStringW(DRVINI_DEBUGFLAGS, DRVINI_KEEPSORT, u"1", DRVINI_PCLINI));
    ASSERT_TRUE(
        WritePrivateProfileStringW(DRVINI_DEBUGFLAGS, DRVINI_JOBTIME, u"-3", DRVINI_PCLINI));
    EXPECT_TRUE(HostExists(HostOf(u"C:\\WINDOWS\\QuorPCL.INI"))) << "in the Windows directory";

    EXPECT_EQ(GetPCLProfileInt(u"DebugFlags", u"KEEPSORT", 0), 1);
    EXPECT_EQ(GetPCLProfileInt(u"debugflags", u"jobtime", 0), -3) << "names without regard to case";
    EXPECT_EQ(GetPCLProfileInt(u"DebugFlags", u"NOSUCHKEY", 7), 7);
    EXPECT_EQ(GetPCLProfileInt(u"NoSection", u"KEEPSORT", -1), -1);
}

TEST_F(DrvIni, PerPrinterIniNameFromTheDataFile)
{
    // The spooler keeps paths of up to 259 characters; the longest gives a 256-character name.
    const std::u16string longest(252, u'n');
    struct Row {
        const char *name;
        std::u16string dataFile;
        std::u16string ini;
    } rows[] = {
        {"PDD in the driver directory", DRVLIBTEST_DATAFILE, u"MODEL.INI"},
        {"forward slashes", u"C:/WINDOWS/drivers/Laser.pdd", u"Laser.INI"},
        {"last dot only", u"C:\\D\\My.Model.v2.pdd", u"My.Model.v2.INI"},
        {"no extension", u"C:\\D\\LASER", u"LASER.INI"},
        {"dot in a directory only", u"C:\\D.X\\LASER", u"LASER.INI"},
        {"drive-relative", u"C:LASER.PDD", u"LASER.INI"},
        {"longest path", u"C:\\" + longest + u".PDD", longest + u".INI"},
    };
    int i = 0;
    for (const Row &r : rows) {
        std::u16string printer = u"P" + std::u16string(1, (char16_t)(u'a' + i++));
        AddPrinter(printer, r.dataFile);
        LPWSTR psz = DRVINI_GetProfileName(printer.c_str());
        EXPECT_NE(psz, nullptr) << r.name;
        if (psz) {
            EXPECT_EQ(std::u16string(psz), r.ini) << r.name;
            EXPECT_GE(GlobalSize(GlobalHandle(psz)), DRVINI_NAMESIZE * sizeof(WCHAR)) << r.name;
        }
        DRVLIB_FreeBlock(psz);
    }
    EXPECT_EQ(DRVINI_GetProfileName(u"No Such Printer"), nullptr);
    EXPECT_EQ(DRVINI_GetProfileName(u""), nullptr);
    EXPECT_EQ(DRVINI_GetProfileName((LPCWSTR) nullptr), nullptr);
}

TEST_F(DrvIni, PerPrinterValuesReadBackAndDelete)
{
    const LPCWSTR P = DRVLIBTEST_PRINTER;
    ASSERT_TRUE(DRVINI_PutDevProfileString(P, u"SubFonts", u"Arial", u"Helvetica"));
    EXPECT_TRUE(HostExists(HostOf(u"C:\\WINDOWS\\MODEL.INI")));
    ASSERT_TRUE(DRVINI_PutDevProfileInt(P, u"SubFontCount", u"Count", -12));

    WCHAR buf[64];
    EXPECT_EQ(DRVINI_GetDevProfileString(P, u"SubFonts", u"Arial", u"x", buf, 64), 9);
    EXPECT_EQ(std::u16string(buf), u"Helvetica");
    EXPECT_EQ(DRVINI_GetDevProfileInt(P, u"SubFontCount", u"Count", 0), -12);
    EXPECT_EQ(DRVINI_GetDevProfileString(P, u"SubFontCount", u"Count", u"", buf, 64), 3);
    EXPECT_EQ(std::u16string(buf), u"-12") << "integers are written with %d";

    // Missing keys give the defaults.
    EXPECT_EQ(DRVINI_GetDevProfileInt(P, u"SubFontCount", u"Other", 44), 44);
    EXPECT_EQ(DRVINI_GetDevProfileString(P, u"SubFonts", u"Times", u"Courier", buf, 64), 7);
    EXPECT_EQ(std::u16string(buf), u"Courier");

    // A NULL value deletes the key, a NULL key the section.
    ASSERT_TRUE(DRVINI_PutDevProfileString(P, u"SubFonts", u"Arial", nullptr));
    EXPECT_EQ(DRVINI_GetDevProfileString(P, u"SubFonts", u"Arial", u"gone", buf, 64), 4);
    ASSERT_TRUE(DRVINI_PutDevProfileString(P, u"SubFontCount", nullptr, nullptr));
    EXPECT_EQ(DRVINI_GetDevProfileInt(P, u"SubFontCount", u"Count", 5), 5);
}

TEST_F(DrvIni, WithoutAnIniTheDefaultIsCopiedToTheBuffer)
{
    struct Row {
        const char *name;
        LPCWSTR printer;
        LPCWSTR def;
        INT cch;
        INT result;
        const char16_t *text;
    } rows[] = {
        {"cut to size - 1", u"", u"Arial", 3, 2, u"Ar"},
        {"whole", u"", u"Arial", 10, 5, u"Arial"},
        {"exactly fits", u"", u"Arial", 6, 5, u"Arial"},
        {"room for the terminator only", u"", u"Arial", 1, 0, u""},
        {"NULL default", u"", nullptr, 10, 0, u""},
        {"NULL printer", nullptr, u"Arial", 10, 5, u"Arial"},
        {"unknown printer", u"No Such Printer", u"Arial", 10, 5, u"Arial"},
    };
    for (const Row &r : rows) {
        WCHAR buf[16];
        for (WCHAR &c : buf)
            c = u'#';
        EXPECT_EQ(DRVINI_GetDevProfileString(r.printer, u"S", u"K", r.def, buf, r.cch), r.result)
            << r.name;
        EXPECT_EQ(std::u16string(buf), r.text) << r.name;
        EXPECT_EQ(buf[r.cch], u'#') << r.name << ": written past the size";
    }
    WCHAR buf[4] = {u'#', 0};
    EXPECT_EQ(DRVINI_GetDevProfileString(u"", u"S", u"K", u"Arial", buf, 0), 0);
    EXPECT_EQ(buf[0], u'#') << "size 0 writes nothing";
    EXPECT_EQ(DRVINI_GetDevProfileString(u"", u"S", u"K", u"Arial", nullptr, 10), 0);

    EXPECT_EQ(DRVINI_GetDevProfileInt(u"", u"S", u"K", 17), 17);
    EXPECT_EQ(DRVINI_GetDevProfileInt(u"No Such Printer", u"S", u"K", -2), -2);
    EXPECT_FALSE(DRVINI_PutDevProfileString(u"", u"S", u"K", u"v"));
    EXPECT_FALSE(DRVINI_PutDevProfileInt(u"No Such Printer", u"S", u"K", 1));
}

TEST_F(DrvIni, DevmodeStandsForItsDeviceName)
{
    // A device name that fills all 32 characters has no terminator; the DEVMODE here ends
    // right after it, so reading one character more would be caught.
    const std::u16string name32(32, u'Q');
    AddPrinter(name32, PLAT_DRIVER_DIR u"\\3\\QMODEL.PDD");
    std::unique_ptr<WCHAR[]> dm(new WCHAR[32]);
    for (int i = 0; i < 32; i++)
        dm[i] = u'Q';
    const auto *pdm = reinterpret_cast<const struct _devicemodeW *>(dm.get());

    ASSERT_TRUE(DRVINI_PutDevProfileInt(pdm, u"Watermarks", u"Count", 3));
    EXPECT_EQ(DRVINI_GetDevProfileInt(name32.c_str(), u"Watermarks", u"Count", 0), 3);
    EXPECT_EQ(DRVINI_GetDevProfileInt(pdm, u"Watermarks", u"Count", 0), 3);
    WCHAR buf[8];
    EXPECT_EQ(DRVINI_GetDevProfileString(pdm, u"Watermarks", u"Count", u"", buf, 8), 1);
    LPWSTR pszIni = DRVINI_GetProfileName(pdm);
    ASSERT_NE(pszIni, nullptr);
    EXPECT_EQ(std::u16string(pszIni), u"QMODEL.INI");
    DRVLIB_FreeBlock(pszIni);
    ASSERT_TRUE(DRVINI_PutDevProfileString(pdm, u"Watermarks", u"Count", nullptr));
    EXPECT_EQ(DRVINI_GetDevProfileInt(pdm, u"Watermarks", u"Count", -1), -1);
    EXPECT_EQ(DRVINI_GetDevProfileInt((const struct _devicemodeW *)nullptr, u"S", u"K", 9), 9);
}

}  // namespace
