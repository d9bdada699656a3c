// The recording spool-side module: it keeps every call and record and answers as told; its
// variants each lack one entry point.
#include "tests/host/hostfixture.h"

#include <string.h>

namespace {

TEST_F(HostMachine, SpoolRecorderKeepsCallsRecordsAndSetAnswers)
{
    auto startDoc = Proc<PFN_DrvSplStartDoc>(hSpool_, "DrvSplStartDoc");
    auto startPage = Proc<PFN_DrvSplJob>(hSpool_, "DrvSplStartPage");
    auto write = Proc<PFN_DrvSplWritePrinter>(hSpool_, "DrvSplWritePrinter");
    auto close = Proc<PFN_DrvSplClose>(hSpool_, "DrvSplClose");
    HANDLE job = startDoc((HANDLE)0x7001, 1);
    ASSERT_NE(job, nullptr);
    BYTE rec[] = {8, 'N', 0, 'a', 0};
    DWORD written = 0;
    EXPECT_TRUE(write(job, rec, sizeof rec, &written));
    EXPECT_EQ(written, sizeof rec);
    rec[1] = 'X'; // the sender's block is its own again: the recorder kept a copy
    spool_->setResult("DrvSplWritePrinter", FALSE, 2);
    EXPECT_TRUE(write(job, rec, 1, &written));
    EXPECT_FALSE(write(job, rec, 1, &written)) << "the second call from the setting";
    EXPECT_TRUE(write(job, rec, 1, &written)) << "and only that one";
    spool_->setResult("DrvSplStartPage", FALSE, 0);
    EXPECT_FALSE(startPage(job));
    EXPECT_FALSE(startPage(job)) << "every call";
    close(job);

    std::vector<SPLREC_EVENT> ev = spool_->Events();
    ASSERT_EQ(ev.size(), 8u);
    EXPECT_STREQ(ev[0].szEntry, "DrvSplStartDoc");
    EXPECT_EQ(ev[0].hPrinter, (HANDLE)0x7001);
    EXPECT_EQ(ev[0].dwJobId, 1u);
    EXPECT_EQ(ev[0].hJob, job);
    EXPECT_EQ(ev[1].bType, 8);
    EXPECT_EQ(ev[1].cbRecord, 5u);
    EXPECT_EQ(spool_->Payload(1), (std::vector<BYTE>{'N', 0, 'a', 0}));
    EXPECT_EQ(ev[3].lResult, FALSE);
    EXPECT_STREQ(ev[7].szEntry, "DrvSplClose");
    EXPECT_EQ(ev[7].hJob, job);
    spool_->reset();
    EXPECT_EQ(spool_->count(), 0u);
    EXPECT_NE(startDoc(nullptr, 1), nullptr) << "answers are reset too";
}

TEST_F(HostMachine, SpoolRecorderVariantsLackOneEntryPoint)
{
    const char *entries[] = {"DrvSplStartDoc", "DrvSplStartPage", "DrvSplEndPage",     "DrvSplEndDoc",
                             "DrvSplClose",    "DrvSplAbort",     "DrvSplWritePrinter"};
    for (const char *missing : entries) {
        std::string host = std::string(KTQ_SPLREC_DIR) + "/SPLREC_NO_" + missing + ".DLL";
        std::u16string name;
        for (const char *c = missing; *c; c++)
            name += (WCHAR)*c;
        std::u16string win = machine_.Install(host, KTQ_DRIVER_DIR u"no_" + name + u".dll");
        HMODULE h = LoadLibraryW(win.c_str());
        ASSERT_NE(h, nullptr) << missing;
        for (const char *e : entries)
            EXPECT_EQ(GetProcAddress(h, e) == nullptr, strcmp(e, missing) == 0) << missing << " / " << e;
        EXPECT_NE(GetProcAddress(h, "SplRecEventCount"), nullptr) << missing;
        FreeLibrary(h);
    }
}

} // namespace
