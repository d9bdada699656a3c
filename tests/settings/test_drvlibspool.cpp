// Spooler queries and printer data: the levels each system answers, blocks that belong to
// the caller, bounded name copies, printer data read back, and writes skipped when nothing
// would change.
#include "platform/spooler/plat_spooltest.h"
#include "tests/settings/drvlibtest.h"

#include <string.h>

#include <string>
#include <vector>

namespace {

LONG SetPrinterDataCount()
{
    PLAT_SPOOLCOUNTS c = {};
    PLAT_GetSpoolCounts(&c);
    return c.cSetPrinterData;
}

// Whether p lies inside the block that starts at pBlock.
BOOL InBlock(const void *pBlock, const void *p)
{
    SIZE_T cb = GlobalSize(GlobalHandle(pBlock));
    return (const BYTE *)p >= (const BYTE *)pBlock && (const BYTE *)p < (const BYTE *)pBlock + cb;
}

class SpoolQuery : public DrvLibPrinterTest {};

TEST_F(SpoolQuery, LevelsEachSystemAnswers)
{
    // Levels 1, 2 and 5 (printers) and 1 and 2 (drivers) are those the spooler knows, so a
    // NULL here is the wrapper's refusal.
    struct Row {
        const char *name;
        WindowsVersionCode code;
        BOOL fDriver;
        DWORD level;
        BOOL fAnswered;
    } rows[] = {
        {"95 printer 2", WVC_WIN95, FALSE, 2, TRUE},
        {"98 printer 5", WVC_WIN98, FALSE, 5, TRUE},
        {"Me printer 2: no table", WVC_WINME, FALSE, 2, FALSE},
        {"NT 3.51 printer 1", WVC_NT351, FALSE, 1, TRUE},
        {"NT 4.0 printer 2", WVC_NT40, FALSE, 2, TRUE},
        {"2000 printer 5", WVC_WIN2000, FALSE, 5, TRUE},
        {"XP printer 1", WVC_WINXP, FALSE, 1, TRUE},
        {"Vista printer 2", WVC_VISTA, FALSE, 2, TRUE},
        {"XP printer 0", WVC_WINXP, FALSE, 0, FALSE},
        {"other printer 2: no table", WVC_OTHER, FALSE, 2, FALSE},
        {"Win32s printer 2: no table", WVC_WIN32S, FALSE, 2, FALSE},
        {"95 driver 2", WVC_WIN95, TRUE, 2, TRUE},
        {"NT 4.0 driver 1", WVC_NT40, TRUE, 1, TRUE},
        {"2000 driver 2", WVC_WIN2000, TRUE, 2, TRUE},
        {"2003 driver 2", WVC_WIN2003, TRUE, 2, TRUE},
        {"XP driver 0", WVC_WINXP, TRUE, 0, FALSE},
        {"Me driver 2: no table", WVC_WINME, TRUE, 2, FALSE},
        {"NT 3.51 driver 2: no table", WVC_NT351, TRUE, 2, FALSE},
        {"other driver 2: no table", WVC_OTHER, TRUE, 2, FALSE},
    };
    for (const Row &r : rows) {
        SetSystemCode(r.code);
        LPVOID p = r.fDriver ? DRVLIB_GetPrinterDriver(hPrinter_, r.level)
                             : DRVLIB_GetPrinter(hPrinter_, r.level);
        EXPECT_EQ(p != nullptr, r.fAnswered) << r.name;
        DRVLIB_FreeBlock(p);
    }
}

TEST_F(SpoolQuery, PrinterLevelsAreChosenOncePerProcess)
{
    LPVOID p = DRVLIB_GetPrinter(hPrinter_, 2);  // chosen for XP
    EXPECT_NE(p, nullptr);
    DRVLIB_FreeBlock(p);

    PLAT_SetSystemVersion(4, 90, 3000, VER_PLATFORM_WIN32_WINDOWS, nullptr);  // Me, no tables
    p = DRVLIB_GetPrinter(hPrinter_, 2);
    EXPECT_NE(p, nullptr) << "the printer levels stay as chosen";
    DRVLIB_FreeBlock(p);
    EXPECT_EQ(DRVLIB_GetPrinterDriver(hPrinter_, 2), nullptr) << "driver levels chosen per call";
    DRVLIB_ResetLevels();
    EXPECT_EQ(DRVLIB_GetPrinter(hPrinter_, 2), nullptr);
}

TEST_F(SpoolQuery, AnswersAreWholeBlocksOfTheCaller)
{
    auto *p2 = (PRINTER_INFO_2W *)DRVLIB_GetPrinter(hPrinter_, 2);
    ASSERT_NE(p2, nullptr);
    HGLOBAL h = GlobalHandle(p2);
    ASSERT_NE(h, nullptr) << "a global block";
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 1u) << "locked once";
    ASSERT_NE(p2->pPrinterName, nullptr);
    EXPECT_TRUE(InBlock(p2, p2->pPrinterName)) << "its strings lie in the block";
    EXPECT_EQ(std::u16string(p2->pPrinterName), DRVLIBTEST_PRINTER);
    DRVLIB_FreeBlock(p2);

    auto *d2 = (DRIVER_INFO_2W *)DRVLIB_GetPrinterDriver(hPrinter_, 2);
    ASSERT_NE(d2, nullptr);
    ASSERT_NE(d2->pDataFile, nullptr);
    EXPECT_TRUE(InBlock(d2, d2->pDataFile));
    EXPECT_EQ(std::u16string(d2->pDataFile), DRVLIBTEST_DATAFILE);
    DRVLIB_FreeBlock(d2);

    EXPECT_EQ(DRVLIB_GetPrinter(nullptr, 2), nullptr);
    PLAT_FailAllocation(1);
    EXPECT_EQ(DRVLIB_GetPrinter(hPrinter_, 2), nullptr) << "no memory";
    PLAT_FailAllocation(1);
    EXPECT_EQ(DRVLIB_GetPrinterDriver(hPrinter_, 2), nullptr) << "no memory";
}

TEST_F(SpoolQuery, NamesAreCopiedWholeOrNotAtAll)
{
    const std::u16string name = DRVLIBTEST_PRINTER, data = DRVLIBTEST_DATAFILE;
    struct Row {
        const char *name;
        BOOL fDataFile;
        DWORD cch;
        BOOL fOk;
    } rows[] = {
        {"printer name, 260", FALSE, 260, TRUE},
        {"printer name, exactly", FALSE, (DWORD)name.size() + 1, TRUE},
        {"printer name, one short", FALSE, (DWORD)name.size(), FALSE},
        {"data file, 260", TRUE, 260, TRUE},
        {"data file, exactly", TRUE, (DWORD)data.size() + 1, TRUE},
        {"data file, one short", TRUE, (DWORD)data.size(), FALSE},
    };
    for (const Row &r : rows) {
        std::vector<WCHAR> buf(r.cch + 1, u'#');
        BOOL fOk = r.fDataFile ? GetPrinterDriverDataFile(hPrinter_, buf.data(), r.cch)
                               : GetPrinterName(hPrinter_, buf.data(), r.cch);
        EXPECT_EQ(fOk, r.fOk) << r.name;
        EXPECT_EQ(std::u16string(buf.data()), r.fOk ? (r.fDataFile ? data : name) : u"") << r.name;
        EXPECT_EQ(buf[r.cch], u'#') << r.name << ": written past the buffer";
    }
    WCHAR buf[8];
    EXPECT_FALSE(GetPrinterName(hPrinter_, nullptr, 260));
    EXPECT_FALSE(GetPrinterName(nullptr, buf, 8));
    EXPECT_FALSE(GetPrinterDriverDataFile(nullptr, buf, 8));
}

class PrinterData : public DrvLibPrinterTest {
protected:
    // The stored value's type and bytes, read straight from the spooler.
    BOOL Stored(LPCWSTR pszName, DWORD *pType, std::vector<BYTE> *pData)
    {
        DWORD cb = 0;
        DWORD err = GetPrinterDataW(hPrinter_, pszName, pType, nullptr, 0, &cb);
        if (err != ERROR_SUCCESS && err != ERROR_MORE_DATA)
            return FALSE;
        pData->assign(cb, 0);
        return GetPrinterDataW(hPrinter_, pszName, pType, pData->data(), cb, &cb) == 0;
    }
};

TEST_F(PrinterData, ValuesReadBack)
{
    const BYTE bytes[] = {1, 2, 3, 0, 5, 6, 7, 8};
    ASSERT_EQ(DRVLIB_SetPrinterData(hAdmin_, u"DLFonts", REG_BINARY, bytes, sizeof bytes), 0u);

    DWORD dwType = 99, cb = 99;
    auto *p = (BYTE *)DRVLIB_GetPrinterData(hPrinter_, u"DLFonts", &dwType, &cb);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(dwType, REG_BINARY);
    ASSERT_EQ(cb, sizeof bytes);
    EXPECT_EQ(memcmp(p, bytes, sizeof bytes), 0);
    EXPECT_NE(GlobalHandle(p), nullptr);
    DRVLIB_FreeBlock(p);
    p = (BYTE *)DRVLIB_GetPrinterData(hPrinter_, u"dlfonts", nullptr, nullptr);
    EXPECT_NE(p, nullptr) << "outputs may be NULL";
    DRVLIB_FreeBlock(p);

    struct Row {
        const char *name;
        HANDLE h;
        LPCWSTR value;
    } missing[] = {
        {"absent value", hPrinter_, u"NoSuchValue"},
        {"empty name", hPrinter_, u""},
        {"NULL name", hPrinter_, nullptr},
        {"NULL handle", nullptr, u"DLFonts"},
    };
    for (const Row &r : missing) {
        dwType = cb = 99;
        EXPECT_EQ(DRVLIB_GetPrinterData(r.h, r.value, &dwType, &cb), nullptr) << r.name;
        EXPECT_EQ(dwType, 0u) << r.name;
        EXPECT_EQ(cb, 0u) << r.name;
    }
    PLAT_FailAllocation(1);
    EXPECT_EQ(DRVLIB_GetPrinterData(hPrinter_, u"DLFonts", &dwType, &cb), nullptr) << "no memory";
    EXPECT_EQ(cb, 0u);

    // A handle opened for use only may read but not write; the spooler's answer comes back.
    EXPECT_EQ(DRVLIB_SetPrinterData(hPrinter_, u"DLFonts", REG_BINARY, bytes, 4),
              ERROR_ACCESS_DENIED);
}

TEST_F(PrinterData, IdenticalWritesAreSkipped)
{
    std::vector<BYTE> small(8, 0x11), large(300, 0x22);
    struct Row {
        const char *name;
        std::vector<BYTE> first;
        DWORD firstType;
        std::vector<BYTE> second;
        DWORD secondType;
        BOOL fWritten;
    } rows[] = {
        {"same small", small, REG_BINARY, small, REG_BINARY, FALSE},
        {"same large", large, REG_BINARY, large, REG_BINARY, FALSE},
        {"same empty", {}, REG_BINARY, {}, REG_BINARY, FALSE},
        {"other type", small, REG_BINARY, small, REG_DWORD, TRUE},
        {"shorter", small, REG_BINARY, std::vector<BYTE>(7, 0x11), REG_BINARY, TRUE},
        {"longer", small, REG_BINARY, std::vector<BYTE>(9, 0x11), REG_BINARY, TRUE},
        {"99 then 100 bytes", std::vector<BYTE>(99, 1), REG_BINARY, std::vector<BYTE>(100, 1),
         REG_BINARY, TRUE},
        {"last byte differs", large, REG_BINARY, large, REG_BINARY, TRUE},
    };
    rows[7].second.back() = 0x23;
    int i = 0;
    for (const Row &r : rows) {
        std::u16string value = u"Value" + std::u16string(1, (char16_t)(u'A' + i++));
        ASSERT_EQ(DRVLIB_SetPrinterData(hAdmin_, value.c_str(), r.firstType, r.first.data(),
                                        (DWORD)r.first.size()),
                  0u)
            << r.name;
        LONG before = SetPrinterDataCount();
        EXPECT_EQ(NTSetPrinterData(hAdmin_, value.c_str(), r.secondType, r.second.data(),
                                   (DWORD)r.second.size()),
                  0u)
            << r.name;
        EXPECT_EQ(SetPrinterDataCount() - before, r.fWritten ? 1 : 0) << r.name;
        DWORD dwType = 0;
        std::vector<BYTE> stored;
        ASSERT_TRUE(Stored(value.c_str(), &dwType, &stored)) << r.name;
        EXPECT_EQ(dwType, r.secondType) << r.name;
        EXPECT_EQ(stored, r.second) << r.name;
    }
    // A new value is written, and without memory to compare in a value is simply written.
    LONG before = SetPrinterDataCount();
    EXPECT_EQ(DRVLIB_SetPrinterData(hAdmin_, u"Fresh", REG_BINARY, small.data(), 8), 0u);
    PLAT_FailAllocation(1);
    EXPECT_EQ(DRVLIB_SetPrinterData(hAdmin_, u"ValueB", REG_BINARY, large.data(), 300), 0u);
    EXPECT_EQ(SetPrinterDataCount() - before, 2);
}

TEST_F(PrinterData, SlotsAndTheSubstitutionTable)
{
    EXPECT_EQ(std::u16string(RegKeys[REGKEY_TTSUBSTTABLE]), u"TTSubstTable");
    EXPECT_EQ(std::u16string(RegKeys[REGKEY_DRAFTMODE]), u"DraftMode");
    EXPECT_EQ(std::u16string(RegKeys[REGKEY_DLFONTS]), u"DLFonts");
    EXPECT_EQ(std::u16string(RegKeys[REGKEY_OLDPORT]), u"OldPort");
    EXPECT_EQ(std::u16string(RegKeys[REGKEY_WRITEPDLCOMMENT]), u"WritePDLComment");

    const BYTE draft[] = {1, 0, 0, 0};
    EXPECT_TRUE(SavePrinterDataToRegistry(hAdmin_, draft, 4, REGKEY_DRAFTMODE));
    DWORD dwType = 0;
    std::vector<BYTE> stored;
    ASSERT_TRUE(Stored(u"DraftMode", &dwType, &stored));
    EXPECT_EQ(dwType, REG_BINARY);
    EXPECT_EQ(stored, std::vector<BYTE>(draft, draft + 4));
    EXPECT_FALSE(SavePrinterDataToRegistry(hAdmin_, draft, 4, REGKEY_COUNT)) << "no such slot";
    EXPECT_FALSE(SavePrinterDataToRegistry(hAdmin_, draft, 4, 20)) << "a slot no value uses";
    EXPECT_FALSE(SavePrinterDataToRegistry(hPrinter_, draft, 4, REGKEY_DLFONTS)) << "use only";

    // The table is stored through a handle of its own, opened to administer the printer.
    const BYTE table[128] = {'A', 0, 'r', 0};
    EXPECT_TRUE(SaveTrueTypeSubstTable(hPrinter_, table, sizeof table));
    ASSERT_TRUE(Stored(u"TTSubstTable", &dwType, &stored));
    EXPECT_EQ(dwType, REG_BINARY);
    EXPECT_EQ(stored, std::vector<BYTE>(table, table + sizeof table));
    EXPECT_FALSE(SaveTrueTypeSubstTable(nullptr, table, sizeof table));

    // A user who may not administer the printer stores nothing.
    ASSERT_TRUE(PLAT_SetUser(u"Guest", FALSE));
    const BYTE other[4] = {9, 9, 9, 9};
    LONG before = SetPrinterDataCount();
    EXPECT_FALSE(SaveTrueTypeSubstTable(hPrinter_, other, sizeof other));
    EXPECT_EQ(SetPrinterDataCount(), before);
}

}  // namespace
