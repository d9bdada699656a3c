// Plug-in sessions as the plug-in sees them: which session each call runs in, the handles at
// 388 and 392 before and after, what a refused session stops, and the tables kept for a
// document or a property sheet.
#include "tests/settings/oemtest.h"

#include "settings/cfgcacheread.h"
#include "settings/cfglock.h"
#include "settings/cfgsect.h"
#include "settings/oemhooks.h"

#include <functional>

namespace {

class OemSession : public OemTest {};

// One expected call: the procedure and, for BeginSession, its reason; the handles the DEVMODE
// held while it ran.
struct Seen {
    const char *proc;
    DWORD reason;  // OEM_BeginSession only
    DWORD session, saved;
};

void ExpectCalls(const std::vector<TP_CALL> &calls, std::initializer_list<Seen> want, const char *what)
{
    ASSERT_EQ(calls.size(), want.size()) << what;
    size_t i = 0;
    for (const Seen &w : want) {
        const TP_CALL &c = calls[i++];
        EXPECT_STREQ(c.szProc, w.proc) << what << ", call " << i;
        if (std::string(w.proc) == "OEM_BeginSession") {
            EXPECT_EQ(c.adwArg[2], w.reason) << what << ", call " << i;
        }
        EXPECT_EQ(c.hSession, TpHandle(w.session)) << what << ", call " << i << " " << w.proc;
        EXPECT_EQ(c.hSaved, TpHandle(w.saved)) << what << ", call " << i << " " << w.proc;
    }
}

TEST_F(OemSession, ReadingInsideADocumentRestoresTheDocumentSession)
{
    PrivateDevmode *pdm = Dm(TP_FULL);
    const LONG handles[] = {0x100, 0x200};
    TP_SetAnswers("OEM_BeginSession", handles, 2);
    ASSERT_EQ(OEMStartDoc(pdm, u"Quarterly report"), 1);
    EXPECT_EQ(pdm->hSession, TpHandle(0x100));
    EXPECT_NE(pdm->pFuncTable, nullptr);
    ASSERT_TRUE(OEMReadCustData(pdm));
    EXPECT_EQ(pdm->hSession, TpHandle(0x100));
    EXPECT_EQ(pdm->hSavedSession, nullptr);
    EXPECT_EQ(OEMEndDoc(pdm), 1);
    EXPECT_EQ(pdm->hSession, nullptr);
    EXPECT_EQ(pdm->pFuncTable, nullptr);
    ExpectCalls(Calls(),
                {{"OEM_BeginSession", OEMSESS_DOCUMENT, 0, 0},
                 {"OEM_StartDoc", 0, 0x100, 0},
                 {"OEM_BeginSession", OEMSESS_READDATA, 0x100, 0x100},
                 {"OEM_ReadCustData", 0, 0x200, 0x100},
                 {"OEM_EndSession", 0, 0x200, 0x100},
                 {"OEM_EndDoc", 0, 0x100, 0},
                 {"OEM_EndSession", 0, 0x100, 0}},
                "document with a read");
    TP_CALL c;
    ASSERT_TRUE(LastCall("OEM_StartDoc", &c));
    EXPECT_EQ(std::u16string(c.szText), u"Quarterly report");
    ASSERT_TRUE(LastCall("OEM_BeginSession", &c));
    EXPECT_EQ(c.adwArg[0], (DWORD)(UINT_PTR)OEMTEST_HUIAPI) << "sessions get this module's handle";
    EXPECT_EQ(c.adwArg[1], 0u);
    EXPECT_EQ(std::u16string(c.szText), TpPrinter(TP_FULL));
    EXPECT_EQ(TP_AttachCount("FULL"), 1) << "the document keeps its plug-in loaded";
}

TEST_F(OemSession, RefusedSessionsStopTheirCall)
{
    struct Row {
        const char *name;
        std::function<LONG(PrivateDevmode *)> call;
        const char *notCalled;
    } rows[] = {
        {"start of document", [](PrivateDevmode *p) { return OEMStartDoc(p, u"Doc"); }, "OEM_StartDoc"},
        {"reading", [](PrivateDevmode *p) { return (LONG)OEMReadCustData(p); }, "OEM_ReadCustData"},
        {"writing", [](PrivateDevmode *p) { return (LONG)OEMWriteCustData(p); }, "OEM_WriteCustData"},
        {"update", [](PrivateDevmode *p) { return (LONG)OEMUpdateCustData(p, 0); }, "OEM_UpdateCustData"},
        {"install",
         [](PrivateDevmode *p) { return (LONG)OEMDevInstall(p, nullptr, nullptr, (HMODULE)0x1234); },
         "OEM_DevInstall"},
        {"document event",
         [](PrivateDevmode *p) {
             return OEMDocumentEvent(p->hPrinter, nullptr, DOCUMENTEVENT_CREATEDCPRE, 0, nullptr, 0, p,
                                     nullptr);
         },
         "OEM_DocumentEvent"},
        {"property pages",
         [](PrivateDevmode *p) {
             LPVOID pages = nullptr;
             DWORD count = 0;
             return OEMGetPropertyPages(p, u"TP FULL", (HMODULE)0x1234, 0, &pages, &count);
         },
         "OEM_GetPropertyPages"},
    };
    for (const Row &r : rows) {
        TP_Reset();
        TP_SetAnswer("OEM_BeginSession", 0);
        PrivateDevmode *pdm = Dm(TP_FULL);
        EXPECT_EQ(r.call(pdm), 0) << r.name;
        EXPECT_EQ(TP_CountOf(r.notCalled), 0) << r.name;
        EXPECT_EQ(TP_CountOf("OEM_EndSession"), 0) << r.name;
        EXPECT_EQ(pdm->hSession, nullptr) << r.name;
        EXPECT_EQ(pdm->pFuncTable, nullptr) << r.name;
        EXPECT_EQ(TP_Attached("FULL"), 0) << r.name;
    }
    // After a refused start the end has no document to end.
    PrivateDevmode *pdm = Dm(TP_FULL);
    EXPECT_EQ(OEMStartDoc(pdm, u"Doc"), 0);
    EXPECT_EQ(OEMEndDoc(pdm), 0);
    EXPECT_EQ(TP_CountOf("OEM_EndDoc"), 0);
}

TEST_F(OemSession, RefusedReadInsideADocumentKeepsTheDocumentSession)
{
    PrivateDevmode *pdm = Dm(TP_FULL);
    const LONG handles[] = {0x100, 0};
    TP_SetAnswers("OEM_BeginSession", handles, 2);
    ASSERT_EQ(OEMStartDoc(pdm, u"Doc"), 1);
    EXPECT_FALSE(OEMReadCustData(pdm));
    EXPECT_EQ(pdm->hSession, TpHandle(0x100));
    EXPECT_EQ(pdm->hSavedSession, nullptr);
    EXPECT_EQ(TP_CountOf("OEM_ReadCustData"), 0);
    TP_SetAnswer("OEM_BeginSession", 0x300);
    EXPECT_EQ(OEMEndDoc(pdm), 1);
}

TEST_F(OemSession, UpdateAndInstallLeaveTheirHandle)
{
    PrivateDevmode *pdm = Dm(TP_FULL);
    const LONG handles[] = {0x100, 0x200, 0x300};
    TP_SetAnswers("OEM_BeginSession", handles, 3);
    ASSERT_EQ(OEMStartDoc(pdm, u"Doc"), 1);
    ASSERT_TRUE(OEMUpdateCustData(pdm, 77));
    EXPECT_EQ(pdm->hSession, TpHandle(0x200)) << "the update's handle stays";
    EXPECT_EQ(pdm->hSavedSession, nullptr) << "the open session is not saved";
    ASSERT_TRUE(OEMDevInstall(pdm, u"TP FULL", nullptr, (HMODULE)0x1234));
    EXPECT_EQ(pdm->hSession, TpHandle(0x300));
    OEMAbortDoc(pdm);
    EXPECT_EQ(pdm->pFuncTable, nullptr);
    ExpectCalls(Calls(),
                {{"OEM_BeginSession", OEMSESS_DOCUMENT, 0, 0},
                 {"OEM_StartDoc", 0, 0x100, 0},
                 {"OEM_BeginSession", OEMSESS_READDATA, 0x100, 0},
                 {"OEM_UpdateCustData", 0, 0x200, 0},
                 {"OEM_EndSession", 0, 0x200, 0},
                 {"OEM_BeginSession", OEMSESS_INSTALL, 0x200, 0},
                 {"OEM_DevInstall", 0, 0x300, 0},
                 {"OEM_EndSession", 0, 0x300, 0},
                 {"OEM_AbortDoc", 0, 0x300, 0},
                 {"OEM_EndSession", 0, 0x300, 0}},
                "update and install");
    TP_CALL c;
    ASSERT_TRUE(LastCall("OEM_UpdateCustData", &c));
    EXPECT_EQ(c.adwArg[0], 77u);
    ASSERT_TRUE(LastCall("OEM_DevInstall", &c));
    EXPECT_EQ(std::u16string(c.szText), u"TP FULL");
    EXPECT_EQ(c.adwArg[0], 0u);
    ASSERT_TRUE(LastCall("OEM_BeginSession", &c));
    EXPECT_EQ(c.adwArg[0], 0x1234u) << "install sessions get the caller's module handle";
}

TEST_F(OemSession, WithoutSessionProceduresCallsRunBare)
{
    // LEGACY has no sessions; PARTIAL opens them but cannot end them, so nothing is restored.
    PrivateDevmode *legacy = Dm(TP_LEGACY);
    ASSERT_EQ(OEMStartDoc(legacy, u"Doc"), 1);
    ASSERT_TRUE(OEMReadCustData(legacy));
    EXPECT_EQ(legacy->hSession, nullptr);
    EXPECT_EQ(OEMEndDoc(legacy), 1);
    EXPECT_EQ(Procs(), std::vector<std::string>{"OEMReadCustData"});

    TP_Reset();
    PrivateDevmode *partial = Dm(TP_PARTIAL);
    const LONG handles[] = {0x100, 0x200};
    TP_SetAnswers("OEM_BeginSession", handles, 2);
    ASSERT_EQ(OEMStartDoc(partial, u"Doc"), 1);
    ASSERT_TRUE(OEMReadCustData(partial));
    EXPECT_EQ(partial->hSession, TpHandle(0x200));
    EXPECT_EQ(partial->hSavedSession, TpHandle(0x100));
    EXPECT_EQ(OEMEndDoc(partial), 1);
    EXPECT_EQ(partial->pFuncTable, nullptr);
}

TEST_F(OemSession, InitialisationRunsOneProcedureWithoutASession)
{
    struct Row {
        TpVariant v;
        const char *proc;  // nullptr: none
        BYTE fill;
    } rows[] = {{TP_FULL, "OEM_InitCustDataEx", 0xEE},
                {TP_PARTIAL, "OEM_InitCustData", 0x11},
                {TP_LEGACY, "OEMInitCustData", 0x01},
                {TP_EMPTY, nullptr, 0x00}};
    for (const Row &r : rows) {
        TP_Reset();
        PrivateDevmode *pdm = Dm(r.v);
        memset((BYTE *)pdm + DM_CUSTDATA_OFFSET, 0, 16);
        EXPECT_TRUE(OEMInitCustData(pdm)) << TpName(r.v);
        std::vector<std::string> want;
        if (r.proc)
            want.push_back(r.proc);
        EXPECT_EQ(Procs(), want) << TpName(r.v);
        EXPECT_EQ(((BYTE *)pdm)[DM_CUSTDATA_OFFSET + 15], r.fill) << TpName(r.v);
    }
    TP_CALL c;
    TP_Reset();
    ASSERT_TRUE(OEMInitCustData(Dm(TP_FULL)));
    ASSERT_TRUE(LastCall("OEM_InitCustDataEx", &c));
    EXPECT_EQ(c.adwArg[0], (DWORD)(UINT_PTR)OEMTEST_HUIAPI);

    // Without the marker none of the three custom-data hooks calls the plug-in.
    TP_Reset();
    PrivateDevmode *foreign = Dm(TP_FULL);
    foreign->wCustDataOffset = 0;
    EXPECT_FALSE(OEMInitCustData(foreign));
    EXPECT_FALSE(OEMReadCustData(foreign));
    EXPECT_FALSE(OEMWriteCustData(foreign));
    EXPECT_FALSE(OEMInitCustData(nullptr));
    EXPECT_EQ(TP_CallCount(), 0);
}

TEST_F(OemSession, PropertySheetKeepsItsTableUntilTheSessionEnds)
{
    PrivateDevmode *pdm = Dm(TP_FULL);
    TP_SetAnswer("OEM_BeginSession", 0x100);
    LPVOID pages = nullptr;
    DWORD count = 0;
    ASSERT_EQ(OEMGetPropertyPages(pdm, u"TP FULL", (HMODULE)0x1234, OEMSESS_DEVPROPERTIES, &pages,
                                  &count),
              1);
    ASSERT_EQ(count, 2u);
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(((PROPSHEETPAGEW *)pages)[1].lParam, 0x5A01);
    DRVLIB_FreeBlock(pages);
    EXPECT_NE(pdm->pFuncTable, nullptr);
    EXPECT_EQ(pdm->hSession, TpHandle(0x100));
    EXPECT_EQ(TP_Attached("FULL"), 1);
    TP_CALL c;
    ASSERT_TRUE(LastCall("OEM_BeginSession", &c));
    EXPECT_EQ(c.adwArg[0], 0x1234u);
    EXPECT_EQ(c.adwArg[2], (DWORD)OEMSESS_DEVPROPERTIES);
    EXPECT_EQ(TP_CountOf("OEM_InitUIData"), 1);

    OEMEndSession(pdm);
    EXPECT_EQ(pdm->pFuncTable, nullptr);
    EXPECT_EQ(pdm->hSession, nullptr);
    EXPECT_EQ(TP_Attached("FULL"), 0);
    EXPECT_EQ(TP_AttachCount("FULL"), 1) << "the sheet's calls share one load";
    EXPECT_EQ(TP_CountOf("OEM_EndSession"), 1);
}

TEST_F(OemSession, PropertyPagesResults)
{
    struct Row {
        const char *name;
        TpVariant v;
        LONG result, count, block;  // the plug-in's answers
        LONG want;
        DWORD wantCount;
        bool kept;
    } rows[] = {
        {"pages", TP_FULL, 1, 2, 2, 1, 2, true},
        {"no pages: the session ends", TP_FULL, 1, 0, 0, 0, 0, false},
        {"a failure: the session ends", TP_FULL, 0, 2, 2, 0, 0, false},
        {"a count past the block is cut to it", TP_FULL, 1, 5, 2, 1, 2, true},
        {"no end procedure: kept without pages", TP_PARTIAL, 1, 0, 0, 1, 0, true},
        {"no page procedure", TP_LEGACY, 0, 0, 0, 0, 0, true},
    };
    for (const Row &r : rows) {
        TP_Reset();
        TP_SetAnswer("OEM_GetPropertyPages", r.result);
        TP_SetAnswer("OEM_GetPropertyPages.count", r.count);
        TP_SetAnswer("OEM_GetPropertyPages.block", r.block);
        PrivateDevmode *pdm = Dm(r.v);
        LPVOID pages = nullptr;
        DWORD count = 99;
        EXPECT_EQ(OEMGetPropertyPages(pdm, TpPrinter(r.v).c_str(), nullptr, 0, &pages, &count), r.want)
            << r.name;
        EXPECT_EQ(count, r.wantCount) << r.name;
        EXPECT_EQ(pdm->pFuncTable != nullptr, r.kept) << r.name;
        EXPECT_EQ(TP_Attached(TpName(r.v)), r.kept ? 1 : 0) << r.name;
        DRVLIB_FreeBlock(pages);
        OEMEndSession(pdm);
        EXPECT_EQ(TP_Attached(TpName(r.v)), 0) << r.name;
    }
}

TEST_F(OemSession, EndingASessionReleasesTheKeptTableEvenWithoutItsPlugin)
{
    PrivateDevmode *pdm = Dm(TP_FULL);
    LPVOID pages = nullptr;
    DWORD count = 0;
    ASSERT_EQ(OEMGetPropertyPages(pdm, u"TP FULL", nullptr, 0, &pages, &count), 1);
    DRVLIB_FreeBlock(pages);
    // The DEVMODE now names a printer without a plug-in.
    memset(pdm->dmPublic.dmDeviceName, 0, sizeof pdm->dmPublic.dmDeviceName);
    memcpy(pdm->dmPublic.dmDeviceName, u"TP NONE", 7 * sizeof(WCHAR));
    pdm->hSession = TpHandle(0x42);
    OEMEndSession(pdm);
    EXPECT_EQ(pdm->pFuncTable, nullptr);
    EXPECT_EQ(pdm->hSession, TpHandle(0x42)) << "no plug-in ended it";
    EXPECT_EQ(TP_Attached("FULL"), 0);
    OEMEndSession(nullptr);
}

TEST_F(OemSession, DocumentEventsTakeTheirDevmodeOrTheirName)
{
    struct Row {
        const char *name;
        INT event;
        bool asOut, asIn;  // where the DEVMODE goes
        bool session;
    } rows[] = {
        {"before creating a device context", DOCUMENTEVENT_CREATEDCPRE, true, false, true},
        {"after creating one", DOCUMENTEVENT_CREATEDCPOST, false, true, true},
        {"before resetting one", DOCUMENTEVENT_RESETDCPRE, true, false, true},
        {"after resetting one", DOCUMENTEVENT_RESETDCPOST, false, true, true},
        {"start of document: by name", DOCUMENTEVENT_STARTDOC, false, false, false},
    };
    for (const Row &r : rows) {
        TP_Reset();
        TP_SetAnswer("OEM_BeginSession", 0x100);
        TP_SetAnswer("OEM_DocumentEvent", -2);
        PrivateDevmode *pdm = Dm(TP_FULL);
        LONG res = OEMDocumentEvent(pdm->hPrinter, (HANDLE)0x5, r.event, 4, r.asIn ? pdm : nullptr,
                                    8, r.asOut ? pdm : nullptr, u"TP FULL");
        EXPECT_EQ(res, -2) << r.name;
        std::vector<std::string> want;
        if (r.session)
            want = {"OEM_BeginSession", "OEM_DocumentEvent", "OEM_EndSession"};
        else
            want = {"OEM_DocumentEvent"};
        EXPECT_EQ(Procs(), want) << r.name;
        TP_CALL c;
        ASSERT_TRUE(LastCall("OEM_DocumentEvent", &c)) << r.name;
        EXPECT_EQ(c.adwArg[1], 5u) << r.name;
        EXPECT_EQ((INT)c.adwArg[2], r.event) << r.name;
        EXPECT_EQ(c.adwArg[3], 4u) << r.name;
        EXPECT_EQ(c.adwArg[5], 8u) << r.name;
        if (r.session) {
            EXPECT_EQ(c.hSession, TpHandle(0x100)) << r.name;
            EXPECT_EQ(c.adwArg[r.asOut ? 6 : 4], (DWORD)(UINT_PTR)pdm) << r.name;
            ASSERT_TRUE(LastCall("OEM_BeginSession", &c));
            EXPECT_EQ(c.adwArg[2], (DWORD)OEMSESS_DOCUMENT) << r.name;
        }
        EXPECT_EQ(pdm->hSession, nullptr) << r.name;
        EXPECT_EQ(pdm->pFuncTable, nullptr) << r.name;
        EXPECT_EQ(TP_Attached("FULL"), 0) << r.name;
    }
    // Without a DEVMODE or a name there is nothing to bind.
    TP_Reset();
    EXPECT_EQ(OEMDocumentEvent(nullptr, nullptr, DOCUMENTEVENT_STARTDOC, 0, nullptr, 0, nullptr, nullptr), 0);
    EXPECT_EQ(OEMDocumentEvent(nullptr, nullptr, DOCUMENTEVENT_CREATEDCPRE, 0, nullptr, 0, nullptr,
                               u"TP FULL"),
              1)
        << "no DEVMODE: by name, without a session";
    EXPECT_EQ(Procs(), std::vector<std::string>{"OEM_DocumentEvent"});
}

TEST_F(OemSession, DocumentEventDuringADocumentLeavesTheDocumentsTable)
{
    PrivateDevmode *pdm = Dm(TP_FULL);
    const LONG handles[] = {0x100, 0x200};
    TP_SetAnswers("OEM_BeginSession", handles, 2);
    ASSERT_EQ(OEMStartDoc(pdm, u"Doc"), 1);
    void *kept = pdm->pFuncTable;
    EXPECT_EQ(OEMDocumentEvent(pdm->hPrinter, nullptr, DOCUMENTEVENT_RESETDCPRE, 0, nullptr, 0, pdm,
                               nullptr),
              1);
    EXPECT_EQ(pdm->pFuncTable, kept);
    EXPECT_EQ(pdm->hSession, TpHandle(0x100));
    EXPECT_EQ(OEMEndDoc(pdm), 1);
    EXPECT_EQ(TP_Attached("FULL"), 0);
    EXPECT_EQ(TP_AttachCount("FULL"), 1);
}

TEST_F(OemSession, StartingAgainKeepsOneTable)
{
    // A second start on the same DEVMODE reuses the kept table; one end releases it.
    PrivateDevmode *pdm = Dm(TP_LEGACY);
    ASSERT_EQ(OEMStartDoc(pdm, u"One"), 1);
    void *kept = pdm->pFuncTable;
    ASSERT_EQ(OEMStartDoc(pdm, u"Two"), 1);
    EXPECT_EQ(pdm->pFuncTable, kept);
    EXPECT_EQ(((FTAB *)kept)->cRef, 1);
    EXPECT_EQ(OEMEndDoc(pdm), 1);
    EXPECT_EQ(TP_Attached("LEGACY"), 0);
    // A start for another printer's DEVMODE copy releases the copied table and binds its own.
    PrivateDevmode *a = Dm(TP_FULL), *b = Dm(TP_EMPTY);
    ASSERT_EQ(OEMStartDoc(a, u"A"), 1);
    b->pFuncTable = a->pFuncTable;
    ASSERT_EQ(OEMStartDoc(b, u"B"), 1);
    EXPECT_EQ(TP_Attached("FULL"), 0);
    EXPECT_EQ(TP_Attached("EMPTY"), 1);
    EXPECT_EQ(OEMEndDoc(b), 1);
    EXPECT_EQ(TP_Attached("EMPTY"), 0);
    EXPECT_EQ(OEMEndDoc(a), 0) << "its table went with the other start";
}

TEST_F(OemSession, WatermarksInsertsCapabilitiesAndData)
{
    WCHAR text[OEM_WMARK_TEXT_SIZE], face[OEM_WMARK_FACE_SIZE];
    LONG style, weight, size, angle, red, green, blue, x, y, mode;
    auto wmark = [&](PrivateDevmode *pdm, DWORD n) {
        weight = 123;
        return OEMGetWmarkParams(pdm, n, text, face, &style, &weight, &size, &angle, &red, &green,
                                 &blue, &x, &y, &mode);
    };
    EXPECT_EQ(wmark(Dm(TP_FULL), 1), 1);
    EXPECT_EQ(std::u16string(text), u"FULL Ex");
    EXPECT_EQ(weight, 600);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(wmark(Dm(TP_PARTIAL), 2), 1);
    EXPECT_EQ(std::u16string(text), u"PARTIAL");
    EXPECT_EQ(std::u16string(face), u"Courier");
    EXPECT_EQ(weight, -1) << "the older form leaves the weight to the caller";
    EXPECT_EQ(size, 36);
    TP_Reset();
    EXPECT_EQ(wmark(Dm(TP_FULL), 0), 0);
    EXPECT_EQ(wmark(nullptr, 1), 0);
    EXPECT_EQ(TP_CallCount(), 0);

    LONG page = 0, tray = 0, code = 0, after = 0;
    TP_SetAnswer("OEM_GetIPPInfo", 0x77);
    EXPECT_EQ(OEMGetIPPInfo(Dm(TP_FULL), nullptr, &page, &tray, &code, &after), TpHandle(0x77));
    EXPECT_EQ(page, 1);
    EXPECT_EQ(OEMGetIPPInfo(nullptr, nullptr, &page, &tray, &code, &after), nullptr);

    INT handled = 5;
    EXPECT_EQ(OEMDevCaps(u"TP FULL", nullptr, 3, nullptr, nullptr, &handled), -1);
    EXPECT_EQ(handled, 5) << "untouched for a NULL DEVMODE";
    EXPECT_EQ(OEMDevCaps(u"TP FULL", nullptr, 3, nullptr, Dm(TP_FULL), nullptr), -1);
    TP_SetAnswer("OEM_DevCaps.handled", 0);
    EXPECT_EQ(OEMDevCaps(u"TP FULL", nullptr, 3, nullptr, Dm(TP_FULL), &handled), 42);
    EXPECT_EQ(handled, 0);
    TP_CALL c;
    ASSERT_TRUE(LastCall("OEM_DevCaps", &c));
    EXPECT_EQ(c.adwArg[1], 3u);
    EXPECT_EQ(c.adwArg[3], 0u) << "the flag is cleared before the call";

    // A plug-in's sizes that would not fit a DEVMODE give none.
    struct Row {
        LONG a, b, want;
    } sizes[] = {{16, 8, 712}, {-1, 8, 0}, {16, -1, 0}, {32767, 0, 688 + 32767}, {32767, 1, 0},
                 {0x7FFFFFFF, 0x7FFFFFFF, 0}};
    for (const Row &r : sizes) {
        TP_SetAnswer("OEM_GetCustDataSize", r.a);
        TP_SetAnswer("OEM_GetCustDataSizeEx", r.b);
        EXPECT_EQ(OEMTotalDevmodeSize(u"TP FULL", 0), r.want) << r.a << " + " << r.b;
    }
}

TEST_F(OemSession, SheetForwardersKeepTheirTableFromInitToDestroy)
{
    OEM_SHEETHEADER hdr = {sizeof hdr, 0, nullptr, (LPWSTR)u"TP FULL"};
    PROPSHEETUI_INFO info;
    memset(&info, 0, sizeof info);
    info.cbSize = sizeof info;
    info.lParamInit = (LPARAM)&hdr;
    info.Reason = PROPSHEETUI_REASON_INIT;
    EXPECT_EQ(OEMDocPropSheets(&info, 9), 1);
    EXPECT_EQ(TP_Attached("FULL"), 1) << "kept after INIT";
    info.Reason = PROPSHEETUI_REASON_SET_RESULT;
    EXPECT_EQ(OEMDocPropSheets(&info, 9), 1);
    EXPECT_EQ(OEMDocPropSheets(nullptr, (LPARAM)&hdr), 1) << "without an info the slot is not touched";
    EXPECT_EQ(TP_Attached("FULL"), 1);
    info.Reason = PROPSHEETUI_REASON_DESTROY;
    EXPECT_EQ(OEMDocPropSheets(&info, 9), 1);
    EXPECT_EQ(TP_Attached("FULL"), 0);
    EXPECT_EQ(TP_AttachCount("FULL"), 1) << "one load from INIT to DESTROY";
    TP_CALL c;
    ASSERT_TRUE(LastCall("DrvDocumentPropertySheets", &c));
    EXPECT_EQ(c.adwArg[0], (DWORD)PROPSHEETUI_REASON_DESTROY);
    EXPECT_EQ(c.adwArg[1], 9u);

    // A sheet of another printer replaces the kept table.
    info.Reason = PROPSHEETUI_REASON_INIT;
    EXPECT_EQ(OEMDevPropSheets(&info, 0), 1);
    OEM_SHEETHEADER other = {sizeof other, 0, nullptr, (LPWSTR)u"TP LEGACY"};
    info.lParamInit = (LPARAM)&other;
    EXPECT_EQ(OEMDevPropSheets(&info, 0), 1);
    EXPECT_EQ(TP_Attached("FULL"), 0);
    EXPECT_EQ(TP_Attached("LEGACY"), 1);
    info.Reason = PROPSHEETUI_REASON_DESTROY;
    EXPECT_EQ(OEMDevPropSheets(&info, 0), 1);
    EXPECT_EQ(TP_Attached("LEGACY"), 0);

    // No header, or a plug-in without the procedure.
    EXPECT_EQ(OEMDocPropSheets(nullptr, 0), -1);
    OEM_SHEETHEADER partial = {sizeof partial, 0, nullptr, (LPWSTR)u"TP PARTIAL"};
    info.lParamInit = (LPARAM)&partial;
    info.Reason = PROPSHEETUI_REASON_INIT;
    EXPECT_EQ(OEMDocPropSheets(&info, 0), -1);
    EXPECT_EQ(TP_Attached("PARTIAL"), 0);
}

TEST_F(OemSession, ConfigurationRequestAnswersWhatReadingGave)
{
    std::string damaged = HostFile("damaged.pdd", "*PDD-KTV: 1.0 damaged\n*Product: \"KTV Corvan 16\"\n"
                                                  "*Resolution 600dpi: \n");
    AddPrinterFiles(u"TP BADFULL", u"BADFULL", TpModule(TP_FULL), damaged);
    AddPrinterFiles(u"TP BADPARTIAL", u"BADPART", TpModule(TP_PARTIAL), damaged);
    struct Row {
        const char *name;
        std::u16string printer;
        LONG answer;  // OEM_GetConfig's, where the plug-in has one
        LONG want;
        bool built;
    } rows[] = {
        {"compiled, the plug-in agrees", TpPrinter(TP_FULL), 1, 1, true},
        {"compiled, the plug-in refuses", TpPrinter(TP_FULL), 0, 0, true},
        {"compiled, no procedure", TpPrinter(TP_PARTIAL), 1, 1, true},
        {"not compiled, the plug-in agrees", u"TP BADFULL", 1, 0, false},
        {"not compiled, no procedure", u"TP BADPARTIAL", 1, 0, false},
        {"no plug-in", TpPrinter(TP_NONE), 1, 0, false},
    };
    for (const Row &r : rows) {
        TP_Reset();
        TP_SetAnswer("OEM_GetConfig", r.answer);
        PrivateDevmode *pdm = Dm(r.printer);
        pdm->hCfg = (HGLOBAL)0x99;
        EXPECT_EQ(OEMGetConfig(pdm, 3), r.want) << r.name;
        if (r.printer == TpPrinter(TP_NONE)) {
            EXPECT_EQ(pdm->hCfg, (HGLOBAL)0x99) << r.name << ": the handle stays as it was";
            continue;
        }
        EXPECT_EQ(pdm->hCfg, ghCfg) << r.name;
        CfgInfo *p = SecureCFGHandle(ghCfg);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->CfgSections[CFGSECT_MODEL].hData != nullptr, r.built) << r.name;
        ReleaseCFGHandle(ghCfg);
        TP_CALL c;
        if (LastCall("OEM_GetConfig", &c)) {
            EXPECT_EQ(c.hCfg, ghCfg) << r.name << ": the plug-in is asked after the read";
            EXPECT_EQ(c.adwArg[0], 3u);
        }
    }
    // Through the cache: a DEVMODE of the printer gets its configuration from the plug-in.
    PrivateDevmode *pdm = Dm(TP_FULL);
    pdm->hCfg = nullptr;
    ASSERT_TRUE(RetrieveDeviceInfo(pdm, nullptr));
    WCHAR name[CFG_PLUGIN_NAME_MAX + 1];
    EXPECT_EQ(GetPlugInName(pdm, name, CFG_PLUGIN_NAME_MAX + 1), 11);
    EXPECT_EQ(std::u16string(name), u"TPWRITE.DLL");
    PrivateDevmode *none = Dm(TP_NONE);
    none->hCfg = nullptr;
    memcpy(none->szModelName, "Other", 6);
    EXPECT_FALSE(RetrieveDeviceInfo(none, nullptr)) << "no plug-in, no configuration";
}

}  // namespace
