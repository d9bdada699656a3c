// The device-write binding and the legacy header loop: the bytes a legacy plug-in hands over
// reach the module the description names, bounded by the buffer and by the number of calls,
// and a module name that is not a bare file name of the driver directory loads nothing.
#include "tests/settings/oemtest.h"

#include "settings/oemdevwr.h"
#include "settings/oemhooks.h"

namespace {

class OemDevWrite : public OemTest {};

TEST_F(OemDevWrite, LegacyHeadersArePulledAndWritten)
{
    struct Row {
        const char *name;
        std::vector<LONG> answers;
        LONG result;
        size_t written;
        int calls;
    } rows[] = {
        {"5, then again, then done", {5, -1, 0}, 5, 5, 3},
        {"two parts", {3, 4, 0}, 7, 7, 3},
        {"nothing", {0}, 0, 0, 1},
        {"more than the buffer holds is cut to it", {2000, 0}, 1024, 1024, 2},
    };
    for (const Row &r : rows) {
        TP_Reset();
        TP_SetAnswers("OEMPJLCustJobHeader", r.answers.data(), (int)r.answers.size());
        PrivateDevmode *pdm = Dm(TP_PARTIAL);
        pdm->dwHeaderHookArg = 0xABCD;
        EXPECT_EQ(OEMPJLCustJobHeader(pdm), r.result) << r.name;
        EXPECT_EQ(Written(), std::string(r.written, 'J')) << r.name;
        EXPECT_EQ(TP_CountOf("OEMPJLCustJobHeader"), r.calls) << r.name;
        TP_CALL c;
        ASSERT_TRUE(LastCall("OEMPJLCustJobHeader", &c)) << r.name;
        EXPECT_EQ(c.adwArg[1], (DWORD)OEM_CUSTCMD_SIZE) << r.name;
        EXPECT_EQ(c.adwArg[2], 0xABCDu) << r.name;
        EXPECT_EQ(c.adwArg[3], (DWORD)(UINT_PTR)pdm->pCustData) << r.name;
        EXPECT_EQ(TP_Attached("WRITE"), 0) << r.name << ": the writer is released after the run";
    }
    // Each hook pulls from its own legacy procedure.
    struct Hook {
        LONG(WINAPI *pfn)(PrivateDevmode *);
        const char *proc;
        char letter;
    } hooks[] = {{OEMPDLCustJobHeader, "OEMPCLCustJobHeader", 'C'},
                 {OEMPDLCustPageHeader, "OEMPCLCustPageHeader", 'P'},
                 {OEMPJLCustJobFooter, "OEMPJLCustJobFooter", 'F'}};
    for (const Hook &h : hooks) {
        TP_Reset();
        const LONG answers[] = {2, 0};
        TP_SetAnswers(h.proc, answers, 2);
        EXPECT_EQ(h.pfn(Dm(TP_LEGACY)), 2) << h.proc;
        EXPECT_EQ(Written(), std::string(2, h.letter)) << h.proc;
    }
}

TEST_F(OemDevWrite, LoopsThatNeverEndAreBounded)
{
    PrivateDevmode *pdm = Dm(TP_PARTIAL);
    TP_SetAnswer("OEMPJLCustJobHeader", -1);
    EXPECT_EQ(OEMPJLCustJobHeader(pdm), 0);
    EXPECT_EQ(TP_CountOf("OEMPJLCustJobHeader"), OEM_LEGACY_MAX_RETRIES);

    // A run of retries is counted afresh after each part.
    TP_Reset();
    std::vector<LONG> answers(OEM_LEGACY_MAX_RETRIES - 1, -1);
    answers.push_back(1);
    answers.insert(answers.end(), OEM_LEGACY_MAX_RETRIES - 1, -1);
    answers.push_back(0);
    TP_SetAnswers("OEMPJLCustJobHeader", answers.data(), (int)answers.size());
    EXPECT_EQ(OEMPJLCustJobHeader(pdm), 1);
    EXPECT_EQ(TP_CountOf("OEMPJLCustJobHeader"), (int)answers.size());

    TP_Reset();
    TP_SetAnswer("OEMPJLCustJobHeader", 1);
    EXPECT_EQ(OEMPJLCustJobHeader(pdm), OEM_LEGACY_MAX_CALLS);
    EXPECT_EQ(TP_CountOf("OEMPJLCustJobHeader"), OEM_LEGACY_MAX_CALLS);
    EXPECT_EQ(Written().size(), (size_t)OEM_LEGACY_MAX_CALLS);
}

TEST_F(OemDevWrite, CurrentHeadersWriteThemselves)
{
    PrivateDevmode *pdm = Dm(TP_FULL);
    pdm->dwHeaderHookArg = 0x51;
    struct Hook {
        LONG(WINAPI *pfn)(PrivateDevmode *);
        const char *proc;
    } hooks[] = {{OEMPJLCustJobHeader, "OEM_PJLCustJobHeader"},
                 {OEMPDLCustJobHeader, "OEM_PDLCustJobHeader"},
                 {OEMPDLCustPageHeader, "OEM_PDLCustPageHeader"},
                 {OEMPJLCustJobFooter, "OEM_PJLCustJobFooter"}};
    for (const Hook &h : hooks) {
        TP_Reset();
        TP_SetAnswer(h.proc, 12);
        EXPECT_EQ(h.pfn(pdm), 12) << h.proc;
        EXPECT_EQ(Procs(), std::vector<std::string>{h.proc}) << "the legacy form is not pulled";
        TP_CALL c;
        ASSERT_TRUE(LastCall(h.proc, &c));
        EXPECT_EQ(c.adwArg[0], 0x51u);
        EXPECT_EQ(c.adwArg[1], (DWORD)(UINT_PTR)pdm->pCustData);
    }
    EXPECT_EQ(OEMPJLCustJobHeader(nullptr), 0);
    EXPECT_EQ(OEMPJLCustJobHeader(Dm(TP_EMPTY)), 0);
}

// The module of the description's plug-in line: only a bare name, only from the driver
// directory. A planted copy elsewhere is never loaded.
TEST_F(OemDevWrite, OnlyABareModuleNameOfTheDriverDirectoryIsBound)
{
    (void)!system(("mkdir -p '" + HostOf(u"C:\\ELSEWHERE") + "'").c_str());
    machine_.Install(KTQ_TESTPLUG_DIR "/TPWRITE.DLL", u"C:\\ELSEWHERE\\PLANTED.DLL");
    machine_.Install(KTQ_TESTPLUG_DIR "/TPWRITE.DLL", PLAT_SYSTEM_DIR u"\\PLANTED.DLL");
    struct Row {
        const char *name;
        std::string line;
        bool written;
    } rows[] = {
        {"bare name", "*PlugIn: TPWRITE.DLL", true},
        {"bare name in another case", "*PlugIn: tpwrite.dll", true},
        {"full path", "*PlugIn: C:\\ELSEWHERE\\PLANTED.DLL", false},
        {"full path into the driver directory", "*PlugIn: C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\TPWRITE.DLL", false},
        {"relative path", "*PlugIn: ..\\..\\PLANTED.DLL", false},
        {"parent", "*PlugIn: ..", false},
        {"found only on the search path", "*PlugIn: PLANTED.DLL", false},
        {"absent", "*PlugIn: NOSUCH.DLL", false},
        {"no plug-in line: the spool-side module, not installed here", "", false},
    };
    int i = 0;
    for (const Row &r : rows) {
        TP_Reset();
        std::u16string printer = u"TP NAME " + std::u16string(1, (WCHAR)(u'A' + i));
        std::u16string base = u"NAME" + std::u16string(1, (WCHAR)(u'A' + i));
        AddPrinterFiles(printer, base, TpModule(TP_PARTIAL), HostFile("name.pdd", TestPdd(r.line)));
        i++;
        const LONG answers[] = {4, 0};
        TP_SetAnswers("OEMPJLCustJobHeader", answers, 2);
        PrivateDevmode *pdm = Dm(printer);
        EXPECT_EQ(OEMPJLCustJobHeader(pdm), 4) << r.name << ": the bytes the plug-in reported";
        EXPECT_EQ(Written(), r.written ? "JJJJ" : "") << r.name;
        EXPECT_EQ(TP_AttachCount("WRITE"), r.written ? 1 : 0) << r.name;
        DiscardDeviceInfo(nullptr, TRUE);
    }
}

TEST_F(OemDevWrite, DeviceWriteRefusesBadArgumentsAndKeepsItsBinding)
{
    PrivateDevmode *pdm = Dm(TP_FULL);
    const BYTE bytes[] = {'a', 'b'};
    EXPECT_EQ(DeviceWrite(nullptr, bytes, 2), 0);
    EXPECT_EQ(DeviceWrite(pdm, nullptr, 2), 0);
    EXPECT_EQ(DeviceWrite(pdm, bytes, 0), 0);
    EXPECT_EQ(DeviceWrite(pdm, bytes, -2), 0);
    EXPECT_EQ(TP_AttachCount("WRITE"), 0) << "nothing was bound for them";
    EXPECT_EQ(DeviceWrite(pdm, bytes, 2), 2);
    EXPECT_EQ(DeviceWrite(pdm, bytes, 1), 1);
    EXPECT_EQ(Written(), "aba");
    EXPECT_EQ(LoadDevWrite(pdm), LoadDevWrite(nullptr)) << "bound once, until released";
    EXPECT_EQ(TP_AttachCount("WRITE"), 1);
    FreeDevWrite(pdm);
    EXPECT_EQ(TP_Attached("WRITE"), 0);
    EXPECT_EQ(LoadDevWrite(nullptr), nullptr) << "without a DEVMODE there is no name to bind";
}

}  // namespace
