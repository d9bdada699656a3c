// Every plug-in hook, called through the export table of the spool-side and the interface
// module by its decorated name, against each test plug-in and against a printer without one:
// the plug-in's answer, the result for a missing procedure, or the result without a plug-in.
#include "tests/settings/oemtest.h"

#include "settings/oemabi.h"
#include "tests/support/modproc.h"

#include <fstream>
#include <functional>
#include <set>

namespace {

// What a row's call gets: the module, a DEVMODE of the variant's printer and its name.
struct HookCtx {
    HMODULE hModule;
    PrivateDevmode *pdm;
    LPCWSTR pszPrinter;
};

template <typename T> T Proc(const HookCtx &c, const char *name)
{
    return Proc<T>(c.hModule, name);
}

typedef LONG(WINAPI *PFN_N)(LPCWSTR);
typedef LONG(WINAPI *PFN_NA)(LPCWSTR, DWORD);
typedef LONG(WINAPI *PFN_D)(PrivateDevmode *);
typedef LONG(WINAPI *PFN_DA)(PrivateDevmode *, DWORD);
typedef VOID(WINAPI *PFN_DV)(PrivateDevmode *);
typedef LONG(WINAPI *PFN_P3)(LPVOID, LPVOID, LPVOID);
typedef LONG(WINAPI *PFN_P4)(LPVOID, LPVOID, LPVOID, LPVOID);
typedef LONG(WINAPI *PFN_P2)(LPVOID, LPVOID);
typedef LONG(WINAPI *PFN_DEVCAPS)(LPCWSTR, LPCWSTR, WORD, LPVOID, PrivateDevmode *, INT *);
typedef LONG(WINAPI *PFN_INSTALL)(PrivateDevmode *, LPCWSTR, HANDLE, HMODULE);
typedef LONG(WINAPI *PFN_PAGES)(PrivateDevmode *, LPCWSTR, HMODULE, DWORD, LPVOID *, DWORD *);
typedef LONG(WINAPI *PFN_STARTDOC)(PrivateDevmode *, LPCWSTR);
typedef LONG(WINAPI *PFN_SHEETS)(PROPSHEETUI_INFO *, LPARAM);
typedef LONG(WINAPI *PFN_WMARK)(PrivateDevmode *, DWORD, LPWSTR, LPWSTR, LONG *, LONG *, LONG *,
                                LONG *, LONG *, LONG *, LONG *, LONG *, LONG *, LONG *);
typedef HANDLE(WINAPI *PFN_IPP)(PrivateDevmode *, HANDLE, LONG *, LONG *, LONG *, LONG *);
typedef LONG(WINAPI *PFN_ENABLE)(LPCWSTR, FTAB **);
typedef LONG(WINAPI *PFN_DISABLE)(FTAB **);
typedef LONG(WINAPI *PFN_DOCEVENT)(HANDLE, HANDLE, INT, ULONG, LPVOID, ULONG, LPVOID, LPCWSTR);
typedef LONG(WINAPI *PFN_DEVDELETE)(LPCWSTR, DWORD, DWORD, LPARAM);

struct HookRow {
    const char *exported;
    std::function<LONG(const HookCtx &)> call;
    LONG expected[TP_NUM_VARIANTS];  // FULL, PARTIAL, LEGACY, EMPTY, NONE
};

// Answers the variants give where their defaults would not tell two cases apart.
void SetAnswers()
{
    TP_SetAnswer("OEM_GetCustDataSizeEx", 8);
    TP_SetAnswer("OEMGetCustDataSizeEx", 4);
    const LONG legacy[] = {3, 0};
    for (const char *p : {"OEMPJLCustJobHeader", "OEMPCLCustJobHeader", "OEMPCLCustPageHeader",
                          "OEMPJLCustJobFooter"})
        TP_SetAnswers(p, legacy, 2);
    TP_SetAnswer("OEM_GetIPPInfo", 9);
}

LONG Pages(const HookCtx &c)
{
    LPVOID pages = nullptr;
    DWORD count = 0;
    LONG r = Proc<PFN_PAGES>(c, "_OEMGetPropertyPages@24")(c.pdm, c.pszPrinter, (HMODULE)0x1234,
                                                           OEMSESS_DOCPROPERTIES, &pages, &count);
    DRVLIB_FreeBlock(pages);
    Proc<PFN_DV>(c, "_OEMEndSession@4")(c.pdm);
    return r;
}

LONG Sheets(const HookCtx &c, const char *name)
{
    OEM_SHEETHEADER hdr = {sizeof hdr, 0, c.pdm->hPrinter, (LPWSTR)c.pszPrinter};
    return Proc<PFN_SHEETS>(c, name)(nullptr, (LPARAM)&hdr);
}

LONG Watermark(const HookCtx &c)
{
    WCHAR text[OEM_WMARK_TEXT_SIZE] = {}, face[OEM_WMARK_FACE_SIZE] = {};
    LONG v[10] = {};
    return Proc<PFN_WMARK>(c, "_OEMGetWmarkParams@56")(c.pdm, 1, text, face, &v[0], &v[1], &v[2],
                                                       &v[3], &v[4], &v[5], &v[6], &v[7], &v[8],
                                                       &v[9]);
}

const HookRow kHooks[] = {
    {"_OEMTotalDevmodeSize@8",
     [](const HookCtx &c) { return Proc<PFN_NA>(c, "_OEMTotalDevmodeSize@8")(c.pszPrinter, 0); },
     {712, 704, 708, 688, 0}},
    {"_OEMGetCustDataSize@4",
     [](const HookCtx &c) { return Proc<PFN_N>(c, "_OEMGetCustDataSize@4")(c.pszPrinter); },
     {16, 16, 16, 0, -1}},
    {"_OEMGetCustDataSizeEx@8",
     [](const HookCtx &c) { return Proc<PFN_NA>(c, "_OEMGetCustDataSizeEx@8")(c.pszPrinter, 0); },
     {8, 0, 4, 0, -1}},
    {"_OEMInitCustData@4",
     [](const HookCtx &c) { return Proc<PFN_D>(c, "_OEMInitCustData@4")(c.pdm); },
     {1, 1, 1, 1, 0}},
    {"_OEMReadCustData@4",
     [](const HookCtx &c) { return Proc<PFN_D>(c, "_OEMReadCustData@4")(c.pdm); },
     {1, 1, 1, 1, 0}},
    {"_OEMWriteCustData@4",
     [](const HookCtx &c) { return Proc<PFN_D>(c, "_OEMWriteCustData@4")(c.pdm); },
     {1, 1, 1, 1, 0}},
    {"_OEMUpdateCustData@8",
     [](const HookCtx &c) { return Proc<PFN_DA>(c, "_OEMUpdateCustData@8")(c.pdm, 0); },
     {1, 1, 1, 1, 0}},
    {"_OEMReadFontSubs@12",
     [](const HookCtx &c) {
         return Proc<PFN_P3>(c, "_OEMReadFontSubs@12")(c.pdm, nullptr, nullptr);
     },
     {-1, -1, -1, -1, -1}},
    {"_OEMWriteFontSubs@16",
     [](const HookCtx &c) {
         return Proc<PFN_P4>(c, "_OEMWriteFontSubs@16")(c.pdm, nullptr, nullptr, nullptr);
     },
     {-1, -1, -1, -1, -1}},
    {"_OEMDevCaps@24",
     [](const HookCtx &c) {
         INT handled = 7;
         LONG r = Proc<PFN_DEVCAPS>(c, "_OEMDevCaps@24")(c.pszPrinter, nullptr, 1, nullptr, c.pdm,
                                                        &handled);
         EXPECT_EQ(handled, r == -1 ? 0 : 1) << "the flag is cleared before the plug-in sets it";
         return r;
     },
     {42, 42, 42, -1, -1}},
    {"_OEMDevInstall@16",
     [](const HookCtx &c) {
         return Proc<PFN_INSTALL>(c, "_OEMDevInstall@16")(c.pdm, c.pszPrinter, c.pdm->hPrinter,
                                                          (HMODULE)0x1234);
     },
     {1, 1, 1, 1, 0}},
    {"_OEMGetPropertyPages@24", Pages, {1, 1, 0, 0, 0}},
    {"_OEMEndSession@4",
     [](const HookCtx &c) {
         Proc<PFN_DV>(c, "_OEMEndSession@4")(c.pdm);
         return 0;
     },
     {0, 0, 0, 0, 0}},
    {"_OEMBidiGetPrinterData@8",
     [](const HookCtx &c) { return Proc<PFN_DA>(c, "_OEMBidiGetPrinterData@8")(c.pdm, 0); },
     {5, 0, 0, 0, 0}},
    {"_OEMGetConfig@8",
     [](const HookCtx &c) { return Proc<PFN_DA>(c, "_OEMGetConfig@8")(c.pdm, 0); },
     {1, 1, 1, 1, 0}},
    {"_OEMGetConfigEx@8",
     [](const HookCtx &c) { return Proc<PFN_P2>(c, "_OEMGetConfigEx@8")(c.pdm, nullptr); },
     {0, 0, 0, 0, 0}},
    {"_OEMGetDiskFontList@16",
     [](const HookCtx &c) {
         return Proc<PFN_P4>(c, "_OEMGetDiskFontList@16")(c.pdm, nullptr, nullptr, nullptr);
     },
     {0, 0, 0, 0, 0}},
    {"_OEMSetHPVList@8",
     [](const HookCtx &c) { return Proc<PFN_P2>(c, "_OEMSetHPVList@8")(c.pdm, nullptr); },
     {1, 1, 1, 1, 1}},
    {"_OEMPJLCustJobHeader@4",
     [](const HookCtx &c) { return Proc<PFN_D>(c, "_OEMPJLCustJobHeader@4")(c.pdm); },
     {7, 3, 3, 0, 0}},
    {"_OEMPDLCustJobHeader@4",
     [](const HookCtx &c) { return Proc<PFN_D>(c, "_OEMPDLCustJobHeader@4")(c.pdm); },
     {7, 3, 3, 0, 0}},
    {"_OEMPDLCustPageHeader@4",
     [](const HookCtx &c) { return Proc<PFN_D>(c, "_OEMPDLCustPageHeader@4")(c.pdm); },
     {7, 3, 3, 0, 0}},
    {"_OEMPJLCustJobFooter@4",
     [](const HookCtx &c) { return Proc<PFN_D>(c, "_OEMPJLCustJobFooter@4")(c.pdm); },
     {7, 3, 3, 0, 0}},
    {"_OEMStartDoc@8",
     [](const HookCtx &c) {
         LONG r = Proc<PFN_STARTDOC>(c, "_OEMStartDoc@8")(c.pdm, u"Report");
         Proc<PFN_D>(c, "_OEMEndDoc@4")(c.pdm);
         return r;
     },
     {1, 1, 1, 1, 0}},
    {"_OEMEndDoc@4",
     [](const HookCtx &c) {
         Proc<PFN_STARTDOC>(c, "_OEMStartDoc@8")(c.pdm, u"Report");
         return Proc<PFN_D>(c, "_OEMEndDoc@4")(c.pdm);
     },
     {1, 1, 1, 1, 0}},
    {"_OEMAbortDoc@4",
     [](const HookCtx &c) {
         Proc<PFN_STARTDOC>(c, "_OEMStartDoc@8")(c.pdm, u"Report");
         Proc<PFN_DV>(c, "_OEMAbortDoc@4")(c.pdm);
         return c.pdm->pFuncTable ? 1 : 0;
     },
     {0, 0, 0, 0, 0}},
    {"_OEMAsterixUI@4",
     [](const HookCtx &c) { return Proc<PFN_N>(c, "_OEMAsterixUI@4")(c.pszPrinter); },
     {1, 1, 0, 0, 0}},
    {"_OEMDocPropSheets@8", [](const HookCtx &c) { return Sheets(c, "_OEMDocPropSheets@8"); },
     {1, -1, 1, -1, -1}},
    {"_OEMDevPropSheets@8", [](const HookCtx &c) { return Sheets(c, "_OEMDevPropSheets@8"); },
     {1, -1, 1, -1, -1}},
    {"_OEMGetWmarkParams@56", Watermark, {1, 1, 0, 0, 0}},
    {"_OEMGetIPPInfo@24",
     [](const HookCtx &c) {
         LONG v[4] = {};
         return (LONG)(UINT_PTR)Proc<PFN_IPP>(c, "_OEMGetIPPInfo@24")(c.pdm, nullptr, &v[0], &v[1],
                                                                     &v[2], &v[3]);
     },
     {9, 0, 0, 0, 0}},
    {"_OEMEnable@8",
     [](const HookCtx &c) {
         FTAB *t = nullptr;
         LONG r = Proc<PFN_ENABLE>(c, "_OEMEnable@8")(c.pszPrinter, &t);
         EXPECT_EQ(r != 0, t != nullptr);
         return r * 10 + Proc<PFN_DISABLE>(c, "_OEMDisable@4")(&t);
     },
     {11, 11, 11, 11, 0}},
    {"_OEMDisable@4",
     [](const HookCtx &c) {
         FTAB *t = nullptr;
         return Proc<PFN_DISABLE>(c, "_OEMDisable@4")(&t);
     },
     {0, 0, 0, 0, 0}},
    {"_OEMDocumentEvent@32",
     [](const HookCtx &c) {
         return Proc<PFN_DOCEVENT>(c, "_OEMDocumentEvent@32")(c.pdm->hPrinter, nullptr,
                                                              DOCUMENTEVENT_STARTDOC, 0, nullptr,
                                                              0, nullptr, c.pszPrinter);
     },
     {1, 1, 0, 0, 0}},
    {"_OEMDevDelete@16",
     [](const HookCtx &c) { return Proc<PFN_DEVDELETE>(c, "_OEMDevDelete@16")(c.pszPrinter, 4, 0, 0); },
     {3, 1, 1, 1, 0}},
};

class OemHooks : public OemTest {};

TEST_F(OemHooks, EveryExportAnswersForEachPluginAndWithout)
{
    for (const char *module : {"KTQLDSa3", "KTQLIFa3"}) {
        std::set<std::string> listed = DefNames(std::string(KTQ_MODULES_DEF_DIR "/") + module + ".def", "_OEM");
        std::set<std::string> rows;
        for (const HookRow &r : kHooks)
            rows.insert(r.exported);
        EXPECT_EQ(listed, rows) << module << ": the table and the export list differ";

        std::u16string path = machine_.InstallDriverFile(std::string(KTQ_MODULE_DIR "/") + module + ".DLL");
        HMODULE h = LoadLibraryW(path.c_str());
        ASSERT_NE(h, nullptr) << module << ": " << GetLastError();
        for (int v = 0; v < TP_NUM_VARIANTS; v++) {
            const TpVariant var = (TpVariant)v;
            const std::u16string printer = TpPrinter(var);
            for (const HookRow &r : kHooks) {
                TP_Reset();
                SetAnswers();
                PrivateDevmode *pdm = Dm(var);
                ASSERT_NE(pdm, nullptr);
                HookCtx c = {h, pdm, printer.c_str()};
                EXPECT_EQ(r.call(c), r.expected[v]) << module << " " << r.exported << " with " << TpName(var);
                EXPECT_EQ(TP_Attached(TpName(var)), 0) << module << " " << r.exported << " with "
                                                      << TpName(var) << ": the plug-in stayed loaded";
                for (const char *never : {"OEMDriverDialog", "OEMPropSheet", "OEM_GetDiskFontList",
                                          "OEM_DriverDialog", "OEM_SetHPVList"})
                    EXPECT_EQ(TP_CountOf(never), 0) << never << " was called by " << r.exported;
            }
        }
        EXPECT_TRUE(FreeLibrary(h));
    }
}

}  // namespace
