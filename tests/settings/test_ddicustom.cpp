// Custom sizes of the settings accessors: the sample's limits, defaults and margins of its
// three custom records, the sizes kept in the DEVMODE, and storing sizes clamped to the
// limits at and one past each limit.
#include "settings/ddicustom.h"
#include "tests/settings/test_ddisupport.h"

namespace {

class DdiCustom : public DdiTest {};

TEST_F(DdiCustom, LimitsOfTheSamplesCustomSizes)
{
    struct Row {
        const char *name;
        LONG kind;
        DWORD dwFlags;
        BOOL want;
        const char *limits;  // min w l, max w l, default w l, left top right bottom
    } rows[] = {
        {"custom paper", DDICUSTOM_PAPER, 0, TRUE, "2160 3600 6120 10080 6120 7920 120 120 120 120"},
        {"another kind is the custom paper", 7, 0, TRUE, "2160 3600 6120 10080 6120 7920 120 120 120 120"},
        {"custom paper, full bleed", DDICUSTOM_PAPER, DMF_FULL_BLEED, TRUE, "2160 3600 6120 10080 6120 7920 0 0 0 0"},
        {"print size", DDICUSTOM_PRINT, 0, TRUE, "1440 1440 6120 10080 5760 7560 120 120 120 120"},
        {"print size, full bleed", DDICUSTOM_PRINT, DMF_FULL_BLEED, TRUE, "1440 1440 6120 10080 5760 7560 60 60 60 60"},
        {"cover size", DDICUSTOM_COVER, 0, TRUE, "3600 5040 6120 10080 6120 7920 180 180 180 180"},
    };
    for (const Row &r : rows) {
        dm_->dwFlags = r.dwFlags;
        LONG v[10];
        for (LONG &x : v)
            x = -9;
        EXPECT_EQ(DDIGetCustomPageLimits(dm_, r.kind, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6],
                                         &v[7], &v[8], &v[9]),
                  r.want)
            << r.name;
        std::string s;
        for (LONG x : v) {
            if (!s.empty())
                s += ' ';
            s += std::to_string(x);
        }
        EXPECT_EQ(s, r.limits) << r.name;
        ExpectReleased(r.name);
    }
    dm_->dwFlags = 0;
    EXPECT_TRUE(DDIGetCustomPageLimits(dm_, DDICUSTOM_PAPER, nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr, nullptr, nullptr))
        << "no outputs";
    LONG w = -9;
    dm_->hCfg = nullptr;
    EXPECT_FALSE(DDIGetCustomPageLimits(dm_, DDICUSTOM_PAPER, &w, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(w, -9) << "without a configuration";
    dm_->hCfg = ghCfg;
    Run({{"custom paper's entry", DDIGetCustomPaperIdx, 11},
         {"custom paper's entry without a configuration", DDIGetCustomPaperIdx, -1, nullptr,
          [](PrivateDevmode &d) { d.hCfg = nullptr; }}});
}

TEST_F(DdiCustom, SizesKeptInTheDevmode)
{
    auto size = [](PrivateDevmode *d) {
        LONG w = -9, l = -9;
        return DDIGetCustomPageSize(d, &w, &l) ? w * 100000 + l : (w == -9 && l == -9 ? -1 : -99);
    };
    auto slot = [](LONG s) {
        return [s](PrivateDevmode *d) {
            LONG w = -9, l = -9;
            return DDIGetCustomArray(d, s, &w, &l) ? w * 100000 + l : (w == -9 && l == -9 ? -1 : -99);
        };
    };
    auto fill = [](PrivateDevmode &d) {
        d.wCustomWidth = 3000;
        d.wCustomLength = 4000;
        for (WORD s = 0; s < 5; s++) {
            d.awCustWidth[s] = (WORD)(1000 + s);
            d.awCustLength[s] = (WORD)(2000 + s);
        }
        d.hCfg = nullptr;  // none of these needs the configuration
    };
    Run({
        {"custom paper size", size, 300004000, nullptr, fill},
        {"first slot", slot(0), 100002000, nullptr, fill},
        {"last slot", slot(3), 100302003, nullptr, fill},
        {"one past the slots", slot(4), -1, nullptr, fill},
        {"before the slots", slot(-1), -1, nullptr, fill},
        {"size of no DEVMODE", [&](PrivateDevmode *) { return size(nullptr); }, -1},
        {"slot of no DEVMODE", [&](PrivateDevmode *) { return slot(0)(nullptr); }, -1},
    });
}

// The sizes a setter stores: the custom paper's at 374 and 376 with dmPaperWidth and
// dmPaperLength following, the others in the DEVMODE's size array.
void Page(PrivateDevmode &d, WORD w, WORD l)
{
    d.wCustomWidth = w;
    d.dmPublic.dmPaperWidth = (SHORT)((LONG)w * 254 / 720);
    d.wCustomLength = l;
    d.dmPublic.dmPaperLength = (SHORT)((LONG)l * 254 / 720);
}

void Marked(PrivateDevmode &d)
{
    d.wCustomWidth = 4444;
    d.wCustomLength = 5555;
    d.dmPublic.dmPaperWidth = 1234;
    d.dmPublic.dmPaperLength = 2345;
    for (WORD s = 0; s < 5; s++)
        d.awCustWidth[s] = d.awCustLength[s] = 7;
}

TEST_F(DdiCustom, CustomPaperSizeClampedToItsLimits)
{
    auto set = [](LONG w, LONG l) { return [w, l](PrivateDevmode *d) { return (LONG)DDISetCustomPageSize(d, w, l); }; };
    auto page = [](WORD w, WORD l) { return [w, l](PrivateDevmode &d) { Page(d, w, l); }; };
    Run({
        {"inside the limits", set(3000, 5000), 1, page(3000, 5000), Marked},
        {"at the minimums", set(2160, 3600), 1, page(2160, 3600), Marked},
        {"one below the minimums", set(2159, 3599), 1, page(2160, 3600), Marked},
        {"at the maximums", set(6120, 10080), 1, page(6120, 10080), Marked},
        {"one above the maximums", set(6121, 10081), 1, page(6120, 10080), Marked},
        {"far below", set(10, 20), 1, page(2160, 3600), Marked},
        {"negative", set(-3000, -1), 1, page(2160, 3600), Marked},
        {"a zero width changes only the length", set(0, 5000), 1,
         [](PrivateDevmode &d) { d.wCustomLength = 5000; d.dmPublic.dmPaperLength = 1763; }, Marked},
        {"a zero length changes only the width", set(3000, 0), 1,
         [](PrivateDevmode &d) { d.wCustomWidth = 3000; d.dmPublic.dmPaperWidth = 1058; }, Marked},
        {"zero and zero", set(0, 0), 1, nullptr, Marked},
        {"without a configuration", set(3000, 5000), 0, nullptr,
         [](PrivateDevmode &d) { Marked(d); d.hCfg = nullptr; }},
    });
}

TEST_F(DdiCustom, PrintAndCoverSizesClampedIntoTheirSlots)
{
    auto print = [](LONG s, LONG w, LONG l) {
        return [s, w, l](PrivateDevmode *d) { return (LONG)DDISetCustomPrintSize(d, s, w, l); };
    };
    auto cover = [](LONG s, LONG w, LONG l) {
        return [s, w, l](PrivateDevmode *d) { return (LONG)DDISetCustomCoverSize(d, s, w, l); };
    };
    auto at = [](WORD s, WORD w, WORD l) {
        return [s, w, l](PrivateDevmode &d) {
            d.awCustWidth[s] = w;
            d.awCustLength[s] = l;
        };
    };
    Run({
        {"print size in slot 1", print(1, 3000, 5000), 1, at(1, 3000, 5000), Marked},
        {"print size at its minimums", print(1, 1440, 1440), 1, at(1, 1440, 1440), Marked},
        {"print size one below", print(1, 1439, 1439), 1, at(1, 1440, 1440), Marked},
        {"print size one above", print(1, 6121, 10081), 1, at(1, 6120, 10080), Marked},
        {"print size in the first slot", print(0, 3000, 5000), 1, at(0, 3000, 5000), Marked},
        {"print size in the last slot", print(3, 3000, 5000), 1, at(3, 3000, 5000), Marked},
        {"print size one past the slots", print(4, 3000, 5000), 0, nullptr, Marked},
        {"print size before the slots", print(-1, 3000, 5000), 0, nullptr, Marked},
        {"print size, zero width", print(1, 0, 5000), 1, [](PrivateDevmode &d) { d.awCustLength[1] = 5000; }, Marked},
        {"print size without a configuration", print(1, 3000, 5000), 0, nullptr,
         [](PrivateDevmode &d) { Marked(d); d.hCfg = nullptr; }},
        {"cover size in slot 2", cover(2, 4000, 6000), 1, at(2, 4000, 6000), Marked},
        {"cover size one below its minimums", cover(2, 3599, 5039), 1, at(2, 3600, 5040), Marked},
        {"cover size at its maximums", cover(2, 6120, 10080), 1, at(2, 6120, 10080), Marked},
        {"cover size one above", cover(2, 6121, 10081), 1, at(2, 6120, 10080), Marked},
        {"cover size one past the slots", cover(4, 4000, 6000), 0, nullptr, Marked},
        {"cover size, zero length", cover(2, 4000, 0), 1, [](PrivateDevmode &d) { d.awCustWidth[2] = 4000; }, Marked},
        {"cover size without a configuration", cover(2, 4000, 6000), 0, nullptr,
         [](PrivateDevmode &d) { Marked(d); d.hCfg = nullptr; }},
    });
}

// Limits of 0 are no limits: a description without custom sizes.
TEST_F(DdiCustom, ZeroLimitsHoldNothing)
{
    ASSERT_TRUE(Load(DDITEST_GERMAN));
    Run({
        {"custom paper", [](PrivateDevmode *d) { return (LONG)DDISetCustomPageSize(d, 100, 30000); }, 1,
         [](PrivateDevmode &d) { Page(d, 100, 30000); }, Marked},
        {"print size", [](PrivateDevmode *d) { return (LONG)DDISetCustomPrintSize(d, 1, 1, 65535); }, 1,
         [](PrivateDevmode &d) { d.awCustWidth[1] = 1; d.awCustLength[1] = 65535; }, Marked},
        {"no custom paper entry", DDIGetCustomPaperIdx, -1},
    });
}

}  // namespace
