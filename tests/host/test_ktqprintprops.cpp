// 'ktqprint properties', run as a person runs it, on the sample printer with the driver's own
// modules: the sheet's title and pages are told, the settings given are changed on its pages
// and stored as the printer's defaults, and 'ktqprint settings' and the next print show them;
// a setting the sheet refuses cancels it, and nothing is stored.
#include "tests/support/child.h"
#include "tests/support/hostfile.h"
#include "tools/pxldump/pxlcheck.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool Has(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

// The value each setting has, from the lines of 'ktqprint settings': name, keyword, value.
std::map<std::string, long> Values(const std::string &text)
{
    std::map<std::string, long> v;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream l(line);
        std::string name;
        long kw = 0, value = 0;
        // A line counts when it starts with a name and two numbers; the legal values after them
        // are ignored. "Copies 21 1 1 to 32767" gives Copies the value 1.
        if (l >> name >> kw >> value)
            v[name] = value;
    }
    return v;
}

// What a printed job asks of its pages: the PJL orientation line and the first page's
// orientation attribute.
struct Printed {
    std::string pjlOrientation;
    // -1 means no page orientation has been found yet. Print also uses it to tell whether the
    // first page is already recorded.
    double pageOrientation = -1;
};

// Each test installs one printer on a fresh machine. Every step is a separate ktqprint process, so
// a change seen by a later step must have been stored on the machine and not just held in memory.
class KtqprintProperties : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = folder_.Path();
        machine_ = dir_ + "/machine";
        // The printer's output goes to this path, and Print reads the job back from it.
        out_ = dir_ + "/hollis.pxl";
        ChildResult r = Run({"install", "--machine", machine_, "--name", "Hollis", KTQ_EXAMPLES_DIR "/hollis24.pdd", out_});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    ChildResult Run(const std::vector<std::string> &args)
    {
        return RunChild(KTQ_KTQPRINT, args, {{}, {"KTQ_MACHINE"}, dir_});
    }
    // Runs the command anew on each call, so the values are those stored at that moment. Call it
    // again after a change; a map fetched earlier doesn't follow.
    std::map<std::string, long> Settings()
    {
        ChildResult r = Run({"settings", "--machine", machine_, "--name", "Hollis"});
        EXPECT_EQ(r.status, 0) << r.err;
        return Values(r.out);
    }
    // Prints one page without any --set, so the job shows the printer's stored defaults. The job
    // is then parsed for the two places where orientation appears.
    Printed Print()
    {
        Printed p;
        ChildResult r = Run({"print", "--machine", machine_, "--name", "Hollis", "--pages", "1"});
        EXPECT_EQ(r.status, 0) << r.err;
        const std::string job = HostRead(out_);
        PxlJob pxl;
        EXPECT_TRUE(PxlReadChecked((const uint8_t *)job.data(), job.size(), &pxl, PXL_SCOPE_JOB)) << pxl.message;
        for (const PxlItem &it : pxl.items) {
            // rfind with position 0 tests for a prefix. The prefix is 21 characters long, so
            // substr(21) leaves just the value, such as PORTRAIT.
            if (it.kind == PXL_PJL && it.text.rfind("@PJL SET ORIENTATION=", 0) == 0)
                p.pjlOrientation = it.text.substr(21);
            // The operator name is tested for null before a std::string is made from it, which
            // would be undefined for a null pointer. Once an orientation is recorded it is no
            // longer below 0, so later BeginPage operators don't replace it.
            if (it.kind == PXL_OPERATOR && PxlOperatorName(it.tag) &&
                std::string(PxlOperatorName(it.tag)) == "BeginPage" && p.pageOrientation < 0)
                if (const PxlAttr *a = it.Find(0x28); a && !a->values.empty())
                    p.pageOrientation = a->values[0];
        }
        return p;
    }

    HostTempFolder folder_{"ktqprintprops"};
    std::string dir_, machine_, out_;
};

TEST_F(KtqprintProperties, DeviceSheetStoresWhatItsPagesChanged)
{
    // Printed before the sheet is run, as the baseline that the job at the end is compared with.
    const Printed before = Print();
    EXPECT_EQ(before.pjlOrientation, "PORTRAIT");
    ASSERT_EQ(Settings()["Orientation"], 0);

    // "copies" is in lower case on purpose: names match in any letter case. The sheet repeats the
    // name as it was typed, while the settings list shows it as "Copies".
    ChildResult r = Run({"properties", "--machine", machine_, "--name", "Hollis", "--device", "--set",
                         "Orientation=1", "--set", "copies=3"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "sheet \"Hollis Properties\": the printer's device settings\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "page 1: Hollis Features\npage 2: Job Storage\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "set Orientation=1\nset copies=3\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "stored as the printer's defaults")) << r.out;

    std::map<std::string, long> now = Settings();
    EXPECT_EQ(now["Orientation"], 1);
    EXPECT_EQ(now["Copies"], 3);
    // The second job gets no settings of its own, so landscape can only come from the defaults the
    // sheet stored.
    const Printed after = Print();
    EXPECT_EQ(after.pjlOrientation, "LANDSCAPE");
    // Compared with the first job rather than with a fixed number; the attribute has to change
    // along with the PJL line.
    EXPECT_NE(after.pageOrientation, before.pageOrientation);
}

TEST_F(KtqprintProperties, DocumentSheetStoresThePrinterDefaults)
{
    // Without --device the document sheet opens instead. Its changes are stored as the printer's
    // defaults too.
    ChildResult r = Run({"properties", "--machine", machine_, "--name", "Hollis", "--set", "Copies=2"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "sheet \"Hollis Properties\": document settings as the printer's defaults\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "page 2: Job Storage\n")) << r.out;
    EXPECT_EQ(Settings()["Copies"], 2);
    // Without settings the sheet opens, shows its pages and stores the defaults unchanged.
    r = Run({"properties", "--machine", machine_, "--name", "Hollis", "--device"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "page 1: Hollis Features")) << r.out;
    // Still 2 and not the original 1: a sheet opened without settings starts from the stored
    // defaults and writes the same values back.
    EXPECT_EQ(Settings()["Copies"], 2);
}

TEST_F(KtqprintProperties, ARefusedSettingCancelsTheSheet)
{
    // Stores a value other than the default 1 first. Each case can then tell untouched settings,
    // with 4 copies, from settings that were reset.
    ASSERT_EQ(Run({"properties", "--machine", machine_, "--name", "Hollis", "--device", "--set", "Copies=4"}).status, 0);
    // Status 2 is for wrong arguments or values, status 1 for a printer that can't be opened. In
    // the first two cases a valid Orientation=1 comes before the refused setting, to show that it
    // is dropped as well.
    const struct {
        const char *name;
        std::vector<std::string> args;
        int status;
        const char *says;
    } cases[] = {
        {"a value the setting refuses", {"--device", "--set", "Orientation=1", "--set", "Copies=0"}, 2,
         "Copies=0: not a value Copies takes; it takes 1 to 32767"},
        {"an unknown setting", {"--set", "Orientation=1", "--set", "Colour=1"}, 2, "no setting named Colour"},
        {"no value", {"--set", "Copies"}, 2, "--set takes NAME=VALUE"},
        {"a file", {"sheet.txt"}, 2, "'properties' takes no file"},
        {"a printer that is not there", {"--name", "Nobody"}, 1, "cannot open the printer \"Nobody\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"properties", "--machine", machine_, "--name", "Hollis"};
        // The case's arguments come after the common ones. In the last case --name is therefore
        // given twice, and the expected message shows that the later one, Nobody, is used.
        args.insert(args.end(), c.args.begin(), c.args.end());
        ChildResult r = Run(args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_TRUE(Has(r.err, c.says)) << r.err;
        // The success message contains "stored", so the word must not appear after a refusal.
        EXPECT_FALSE(Has(r.out, "stored")) << r.out;
        // Settings asks for Hollis by name, so the case with the missing printer also checks that
        // Hollis was left alone.
        std::map<std::string, long> now = Settings();
        EXPECT_EQ(now["Copies"], 4);
        EXPECT_EQ(now["Orientation"], 0) << "the settings before the refused one are not stored either";
    }
}

} // namespace
