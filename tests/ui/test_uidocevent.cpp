// The document events that give a device context its working DEVMODE: made at the pre events
// of the application's DEVMODE and handed to the plug-in, taken back at the post events, and
// the plug-in's answers passed on; missing or short inputs and pointers the module did not
// hand out.
#include "settings/envmem.h"
#include "ui/uidocevent.h"
#include "tests/ui/uioemtest.h"

namespace {

class UiDocEvent : public UiOemTest {
protected:
    void SetUp() override
    {
        UiOemTest::SetUp();
        UI_DocEventsAttach();
    }
    void TearDown() override
    {
        UI_DocEventsDetach();
        UiOemTest::TearDown();
    }
    // An application's DEVMODE: a current public part asking for 0 copies, landscape.
    static std::vector<BYTE> App()
    {
        std::vector<BYTE> v(220, 0);
        DEVMODEW *d = (DEVMODEW *)v.data();
        d->dmSpecVersion = DM_SPECVERSION;
        d->dmSize = 220;
        d->dmFields = DM_COPIES | DM_ORIENTATION;
        d->dmOrientation = 2;
        return v;
    }
    INT Event(HANDLE h, INT iEsc, ULONG cbIn, LPVOID pvIn, ULONG cbOut, LPVOID pvOut)
    {
        return DrvDocumentEvent(h, (HANDLE)0xDC, iEsc, cbIn, pvIn, cbOut, pvOut);
    }
    // The global blocks live once the printer's configuration is cached and its defaults
    // stored (by a first pair of events).
    LONG Settled(HANDLE h)
    {
        std::vector<BYTE> app = App();
        DOCEVENT_CREATEDCPRE in = {nullptr, nullptr, (DEVMODEW *)app.data(), FALSE};
        PrivateDevmode *made = nullptr;
        EXPECT_EQ(Event(h, DOCUMENTEVENT_CREATEDCPRE, sizeof in, &in, sizeof made, &made), 1);
        Event(h, DOCUMENTEVENT_CREATEDCPOST, sizeof made, &made, 0, nullptr);
        TP_Reset();
        return PLAT_GlobalLiveBlocks();
    }
};

TEST_F(UiDocEvent, CreateAndResetGiveTheWorkingDevmodeAndTakeItBack)
{
    HANDLE h = Open(TpPrinter(TP_FULL));
    const LONG live = Settled(h);
    std::vector<BYTE> app = App();
    std::u16string device = TpPrinter(TP_FULL);
    DOCEVENT_CREATEDCPRE in = {nullptr, &device[0], (DEVMODEW *)app.data(), FALSE};
    PrivateDevmode *made = nullptr;
    ASSERT_EQ(Event(h, DOCUMENTEVENT_CREATEDCPRE, sizeof in, &in, sizeof made, &made), 1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->dmPublic.dmOrientation, 2) << "merged";
    EXPECT_EQ(made->dmPublic.dmCopies, 1);
    EXPECT_EQ(made->pCustData, (BYTE *)made + 688);
    EXPECT_TRUE(ENV_ValidateChkSums(made));
    TP_CALL c = {};
    ASSERT_TRUE(LastCall("OEM_DocumentEvent", &c));
    EXPECT_EQ(c.adwArg[2], (DWORD)DOCUMENTEVENT_CREATEDCPRE);
    EXPECT_EQ(c.adwArg[6], (DWORD)(UINT_PTR)made) << "the plug-in's output is the working DEVMODE";
    EXPECT_EQ(c.adwArg[1], 0xDCu);

    ASSERT_EQ(Event(h, DOCUMENTEVENT_CREATEDCPOST, sizeof made, &made, 0, nullptr), 1);
    ASSERT_TRUE(LastCall("OEM_DocumentEvent", &c));
    EXPECT_EQ(c.adwArg[4], (DWORD)(UINT_PTR)made) << "the plug-in's input is the DEVMODE made before";
    EXPECT_EQ(PLAT_GlobalLiveBlocks(), live) << "and it is freed";

    // A reset: the input holds the application's DEVMODE pointer.
    DEVMODEW *pApp = (DEVMODEW *)app.data();
    made = nullptr;
    ASSERT_EQ(Event(h, DOCUMENTEVENT_RESETDCPRE, sizeof pApp, &pApp, sizeof made, &made), 1);
    ASSERT_NE(made, nullptr);
    TP_SetAnswer("OEM_DocumentEvent", 3);
    EXPECT_EQ(Event(h, DOCUMENTEVENT_RESETDCPOST, sizeof made, &made, 0, nullptr), 3) << "the plug-in's answer";
    EXPECT_EQ(PLAT_GlobalLiveBlocks(), live);
}

TEST_F(UiDocEvent, ThePluginRefusesOrThereIsNothingToMake)
{
    HANDLE h = Open(TpPrinter(TP_FULL));
    const LONG live = Settled(h);
    std::vector<BYTE> app = App();
    DOCEVENT_CREATEDCPRE in = {nullptr, nullptr, (DEVMODEW *)app.data(), FALSE};
    PrivateDevmode *const kUntouched = (PrivateDevmode *)0x5A5A;
    struct Row {
        const char *name;
        LONG answer;      // the plug-in's
        ULONG cbIn, cbOut;
        bool withApp;
        INT want;
        bool made;
    } rows[] = {
        {"the plug-in agrees", 1, sizeof in, 4, true, 1, true},
        {"the plug-in says 0", 0, sizeof in, 4, true, 0, false},
        {"the plug-in says -1", -1, sizeof in, 4, true, -1, false},
        {"no application DEVMODE", 1, sizeof in, 4, false, 1, false},
        {"an input too short to hold it", 1, 8, 4, true, 1, false},
        {"an output too short for a pointer", 1, sizeof in, 2, true, 1, false},
    };
    for (const Row &r : rows) {
        TP_Reset();
        TP_SetAnswer("OEM_DocumentEvent", r.answer);
        in.pdm = r.withApp ? (DEVMODEW *)app.data() : nullptr;
        PrivateDevmode *out = kUntouched;
        EXPECT_EQ(Event(h, DOCUMENTEVENT_CREATEDCPRE, r.cbIn, &in, r.cbOut, &out), r.want) << r.name;
        if (r.made) {
            EXPECT_NE(out, kUntouched) << r.name;
            Event(h, DOCUMENTEVENT_CREATEDCPOST, sizeof out, &out, 0, nullptr);
        } else {
            EXPECT_TRUE(out == kUntouched || out == nullptr) << r.name;
            EXPECT_EQ(out == nullptr, r.answer != 1) << r.name << ": a refused DEVMODE leaves the output cleared";
        }
        EXPECT_EQ(PLAT_GlobalLiveBlocks(), live) << r.name << ": nothing left";
    }
    // No plug-in: no defaults, nothing made, 0 (the application's DEVMODE is used).
    PrivateDevmode *out = kUntouched;
    in.pdm = (DEVMODEW *)app.data();
    EXPECT_EQ(Event(Open(TpPrinter(TP_NONE)), DOCUMENTEVENT_CREATEDCPRE, sizeof in, &in, 4, &out), 0);
    EXPECT_EQ(out, kUntouched);
}

TEST_F(UiDocEvent, PostFreesOnlyWhatThisModuleMadeAndOtherEventsAreThePlugins)
{
    HANDLE h = Open(TpPrinter(TP_FULL));
    // A DEVMODE of the application's own, handed to a post event: neither the plug-in's nor
    // freed.
    PrivateDevmode *foreign = DmBuilder().Model(OEMTEST_MODEL).CustData(16).Build();
    ASSERT_NE(foreign, nullptr);
    devmodes_.push_back(foreign);
    TP_Reset();
    EXPECT_EQ(Event(h, DOCUMENTEVENT_CREATEDCPOST, sizeof foreign, &foreign, 0, nullptr), 1);
    TP_CALL c = {};
    ASSERT_TRUE(LastCall("OEM_DocumentEvent", &c));
    EXPECT_EQ(c.adwArg[4], 0u) << "the plug-in does not get it";
    EXPECT_NE(GlobalHandle(foreign), nullptr) << "still the application's";
    EXPECT_EQ(Event(h, DOCUMENTEVENT_CREATEDCPOST, 0, nullptr, 0, nullptr), 1) << "no input";

    // Other events go to the plug-in with the printer's name.
    TP_Reset();
    TP_SetAnswer("OEM_DocumentEvent", -1);
    EXPECT_EQ(Event(h, DOCUMENTEVENT_STARTDOC, 0, nullptr, 0, nullptr), -1);
    TP_SetAnswer("OEM_DocumentEvent", 0x10007);
    EXPECT_EQ(Event(h, DOCUMENTEVENT_STARTDOC, 0, nullptr, 0, nullptr), 7) << "16 bits of the plug-in's answer";
    // Without the printer's name, -1.
    EXPECT_EQ(Event(nullptr, DOCUMENTEVENT_STARTDOC, 0, nullptr, 0, nullptr), -1);
    EXPECT_EQ(Event(nullptr, DOCUMENTEVENT_CREATEDCPRE, 0, nullptr, 0, nullptr), -1);
}

}  // namespace
