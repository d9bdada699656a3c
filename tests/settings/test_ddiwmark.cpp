// The watermark setting through the keyword interface, on the sample printer (threshold 48
// points): the large-watermark bit of the option word follows the chosen watermark's size,
// read from the printer's watermark INI file, and stays clear when the DEVMODE carries no
// configuration to give the threshold.
#include "settings/ddiexport.h"
#include "tests/settings/test_ddisupport.h"
#include "tests/support/hostfile.h"

namespace {

// Option bits beside the large-watermark bit, which the setting must keep.
const DWORD kOther = 0x00040001;

class DdiWatermark : public DdiTest {
protected:
    void SetUp() override
    {
        DdiTest::SetUp();
        WCHAR szDir[MAX_PATH];
        ASSERT_NE(GetWindowsDirectoryW(szDir, MAX_PATH), 0u);
        // The printer's data file is MODEL.PDD: its watermarks are MODEL.INI's.
        HostWrite(HostOf(std::u16string(szDir) + u"\\MODEL.INI"),
                  "[Watermarks]\n"
                  "below=0,0,0,0,0,0,450,700,0,47,Arial,BELOW\n"
                  "at=0,0,0,0,0,0,450,700,0,48,Arial,AT\n"
                  "above=0,0,0,0,0,0,450,700,0,72,Arial,ABOVE\n");
    }
};

std::function<LONG(PrivateDevmode *)> Set(LONG v)
{
    return [v](PrivateDevmode *d) { return DDISetDWord(d, 74, v); };
}

// The DEVMODE before the call: watermark 2 and the other option bits, large or not.
std::function<void(PrivateDevmode &)> Before(bool large)
{
    return [large](PrivateDevmode &d) {
        d.iWatermark = 2;
        d.dwFlags = kOther | (large ? DMF_LARGE_WATERMARK : 0);
    };
}

// The DEVMODE after it: the watermark stored, the bit set or clear, the others kept.
std::function<void(PrivateDevmode &)> After(WORD number, bool large)
{
    return [number, large](PrivateDevmode &d) {
        d.iWatermark = number;
        d.dwFlags = kOther | (large ? DMF_LARGE_WATERMARK : 0);
    };
}

TEST_F(DdiWatermark, LargeBitFollowsTheWatermarksSize)
{
    auto noConfig = [](PrivateDevmode &d) {
        Before(true)(d);
        d.hCfg = nullptr;
    };
    Run({
        {"none clears the bit", Set(0), 0, After(0, false), Before(true)},
        {"a number nothing defines clears it", Set(4), 4, After(4, false), Before(true)},
        {"below the threshold clears it", Set(1), 1, After(1, false), Before(true)},
        {"at the threshold sets it", Set(2), 2, After(2, true), Before(false)},
        {"above the threshold sets it", Set(3), 3, After(3, true), Before(false)},
        {"above, given in the low 16 bits", Set(0x30003), 3, After(3, true), Before(false)},
        {"above, already set, stays set", Set(3), 3, After(3, true), Before(true)},
        {"no configuration: left clear", Set(3), 3, After(3, false), noConfig},
    });
}

}  // namespace
