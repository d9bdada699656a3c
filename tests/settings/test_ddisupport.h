// Shared fixture of the settings accessor tests: a printer whose description is compiled into
// the module's configuration block by the start-up call and the compiler, a DEVMODE attached
// to it, and tables of cases that check each accessor's result, the exact change it makes to
// the DEVMODE, and that it released every lock it took.
#pragma once
#include "platform/kernel/plat_test.h"
#include "settings/cfgcache.h"
#include "settings/cfgglobals.h"
#include "settings/cfglock.h"
#include "settings/cfgstore.h"
#include "settings/cfgupdate.h"
#include "settings/ddistartup.h"
#include "settings/envmem.h"
#include "settings/paperid.h"
#include "tests/settings/drvlibtest.h"
#include "tests/support/cfgbuild.h"
#include "tests/support/dmbuild.h"

#include <string.h>

#include <functional>
#include <string>
#include <vector>

// The descriptions a test may load, installed in the driver directory; the sample is also the
// printer's own description (DRVLIBTEST_DATAFILE).
#define DDITEST_SAMPLE u"hollis24.pdd"
#define DDITEST_MINIMAL u"minimal.pdd"
#define DDITEST_GERMAN u"office-laser-de.pdd"
#define DDITEST_MODEL "KTV Hollis 24"

// One case of an accessor: what it is called with, its result, and the DEVMODE it leaves
// (the DEVMODE before the call with change applied; no change: byte for byte the same).
struct DdiCase {
    std::string name;
    std::function<LONG(PrivateDevmode *)> call;
    LONG want;
    std::function<void(PrivateDevmode &)> change = nullptr;
    std::function<void(PrivateDevmode &)> setup = nullptr;  // applied before the call
};

// One case of a text accessor: capacity, result, and the characters the buffer then holds.
// The accessor always gets a buffer, filled with 'x', of the capacity and 8 characters more:
// nothing at or beyond the capacity may change.
struct DdiTextCase {
    std::string name;
    std::function<LONG(PrivateDevmode *, LPWSTR, LONG)> call;
    LONG cch;
    LONG want;
    std::u16string text;  // the buffer's first characters, up to and with its zero; "" for none
};

inline std::string DdiNarrow(const std::u16string &w)
{
    std::string s;
    for (char16_t c : w)
        s += c >= 0x20 && c < 0x7F ? (char)c : '?';
    return s;
}

class DdiTest : public DrvLibPrinterTest {
protected:
    void SetUp() override
    {
        DrvLibPrinterTest::SetUp();
        oldPaper_ = CfgSetPaperIDUpdate(UpdatePaperIDs);
        machine_.InstallDriverFile(KTQ_EXAMPLES_DIR "/hollis-common.pdd");
        machine_.InstallDriverFile(KTQ_EXAMPLES_DIR "/hollis24.pdd");
        machine_.InstallDriverFile(KTQ_FIXTURES_DIR "/minimal.pdd");
        machine_.InstallDriverFile(KTQ_FIXTURES_DIR "/office-laser-de.pdd");
        machine_.Install(KTQ_EXAMPLES_DIR "/hollis24.pdd", DRVLIBTEST_DATAFILE);
        ASSERT_TRUE(Load(DDITEST_SAMPLE));
        dm_ = DmBuilder().Model(DDITEST_MODEL).DeviceName(DRVLIBTEST_PRINTER).Build();
        ASSERT_NE(dm_, nullptr);
        dm_->hCfg = ghCfg;
        dm_->hPrinter = hPrinter_;
    }
    void TearDown() override
    {
        ENV_FreeDevmode(dm_);
        DiscardDeviceInfo(nullptr, TRUE);
        EXPECT_EQ(ghCfg, nullptr);
        CfgSetPaperIDUpdate(oldPaper_);
        DrvLibPrinterTest::TearDown();
    }

    // Prepares the module's block with the start-up call and compiles a description of the
    // driver directory into it, with the load-time update; DEVMODEs keep the same handle.
    BOOL Load(const std::u16string &file)
    {
        HGLOBAL h = DDIStartup();
        CfgInfo *p = h ? SecureCFGHandle(h) : nullptr;
        if (!p)
            return FALSE;
        std::u16string path = std::u16string(PLAT_DRIVER_DIR) + u"\\3\\" + file;
        BOOL ok = DDIReadPDDFile(hAdmin_, p, path.c_str()) && UpdateCfgInfo(p, hAdmin_);
        ReleaseCFGHandle(h);
        return ok;
    }

    // Fails the test when a configuration lock, or a lock of its block or section blocks, is
    // still held after a call.
    void ExpectReleased(const std::string &name)
    {
        EXPECT_FALSE(ReleaseMutex(ghCFGMutex)) << name << ": configuration mutex left held";
        EXPECT_FALSE(ReleaseMutex(ghProcessMutex)) << name << ": process mutex left held";
        if (!ghCfg)
            return;
        EXPECT_EQ(GlobalFlags(ghCfg) & GMEM_LOCKCOUNT, 0u) << name << ": configuration left locked";
        // A block too small for a configuration (a test's damaged one) has no sections.
        CfgInfo *p = GlobalSize(ghCfg) >= sizeof(CfgInfo) ? (CfgInfo *)GlobalLock(ghCfg) : nullptr;
        if (!p)
            return;
        for (LONG k = 0; k < CFG_NUM_SECTIONS; k++) {
            HGLOBAL h = p->CfgSections[k].hData;
            if (h) {
                EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0u) << name << ": section " << k << " left locked";
            }
        }
        GlobalUnlock(ghCfg);
    }

    // Compares the DEVMODE with what it should be, naming the first byte that differs.
    static void ExpectDevmode(const PrivateDevmode &got, const PrivateDevmode &want,
                              const std::string &name)
    {
        const BYTE *a = (const BYTE *)&got, *b = (const BYTE *)&want;
        for (size_t i = 0; i < sizeof(PrivateDevmode); i++)
            if (a[i] != b[i]) {
                ADD_FAILURE() << name << ": DEVMODE byte " << i << " is " << (int)a[i] << ", want "
                              << (int)b[i];
                return;
            }
    }

    // Makes a block of the test's own the module's configuration, attached to dm_.
    void UseBlock(HGLOBAL h)
    {
        DiscardDeviceInfo(nullptr, TRUE);
        ghCfg = h;
        dm_->hCfg = h;
    }

    // Runs cases on dm_, each from the DEVMODE as it was before the first case.
    void Run(const std::vector<DdiCase> &cases)
    {
        PrivateDevmode base;
        memcpy(&base, dm_, sizeof base);
        for (const DdiCase &c : cases) {
            memcpy(dm_, &base, sizeof base);
            if (c.setup)
                c.setup(*dm_);
            PrivateDevmode want;
            memcpy(&want, dm_, sizeof want);
            if (c.change)
                c.change(want);
            EXPECT_EQ(c.call(dm_), c.want) << c.name;
            ExpectDevmode(*dm_, want, c.name);
            ExpectReleased(c.name);
        }
        memcpy(dm_, &base, sizeof base);
    }

    void RunText(const std::vector<DdiTextCase> &cases)
    {
        for (const DdiTextCase &c : cases) {
            PrivateDevmode before;
            memcpy(&before, dm_, sizeof before);
            std::u16string buf((size_t)(c.cch > 0 ? c.cch : 0) + 8, u'x');
            LONG n = c.call(dm_, &buf[0], c.cch);
            EXPECT_EQ(n, c.want) << c.name;
            for (size_t i = (size_t)(c.cch > 0 ? c.cch : 0); i < buf.size(); i++)
                EXPECT_EQ(buf[i], u'x') << c.name << ": written beyond the capacity";
            if (c.text.empty()) {
                EXPECT_EQ(buf.substr(0, (size_t)(c.cch > 0 ? c.cch : 0)),
                          std::u16string((size_t)(c.cch > 0 ? c.cch : 0), u'x'))
                    << c.name << ": buffer written";
            } else {
                EXPECT_EQ(DdiNarrow(buf.substr(0, c.text.size())), DdiNarrow(c.text)) << c.name;
            }
            ExpectDevmode(*dm_, before, c.name);
            ExpectReleased(c.name);
        }
    }

    CfgMutexScope mutexes_;
    PFNCFGUPDATE oldPaper_ = nullptr;
    PrivateDevmode *dm_ = nullptr;
};

// A text with its terminator, as a case expects the buffer to hold it.
inline std::u16string DdiZ(const std::u16string &s)
{
    return s + u'\0';
}
