// Every layout mode of the sample printer, printed through the driver's graphics and
// spool-side modules: documents of numbered pages (each page fills one rectangle whose width
// tells its number) are printed with settings given by name, as 'ktqprint print --set' gives
// them, and the job is read back with the stream reader, side by side and cell by cell.
#include "host/hostpage.h"
#include "host/ktqprintjob.h"
#include "host/ktqprintset.h"
#include "host/ktqprintsetup.h"
#include "tests/support/hostfile.h"
#include "tests/support/pxlsides.h"
#include "platform/kernel/plat_test.h"
#include "tools/pxldump/pxlcheck.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const char16_t kPrinter[] = u"Hollis";

// The mark of page k: a rectangle kMarkUnit × k pixels wide at a fixed place.
constexpr LONG kMarkLeft = 600, kMarkTop = 600, kMarkUnit = 20;

HOST_DOCUMENT NumberedDocument(int cPages)
{
    HOST_DOCUMENT doc;
    doc.name = u"numbered pages";
    for (int k = 1; k <= cPages; k++) {
        HOST_PAGE page;
        RECTL rc = {kMarkLeft, kMarkTop, kMarkLeft + kMarkUnit * k, kMarkTop + 100};
        page.items.push_back(HOST_RectItem(rc, HOST_SolidBrush(0x000000), 0xF0F0));
        doc.pages.push_back(page);
    }
    return doc;
}

// The page number a numbered page's mark shows.
std::string PageMark(const PxlItem &it)
{
    const char *name = PxlOperatorName(it.tag);
    const PxlAttr *a = it.Find(0x42);  // BoundingBox
    if (!name || std::string(name) != "Rectangle" || !a || a->values.size() != 4 ||
        a->values[0] != kMarkLeft || a->values[1] != kMarkTop)
        return "";
    return std::to_string((int)((a->values[2] - a->values[0]) / kMarkUnit));
}

class KtqLayoutTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new HostTempFolder("ktqlayout");
        KTQP_INSTALL in;
        in.machine = folder_->Path() + "/machine";
        in.printer = kPrinter;
        in.modulesDir = KTQ_MODULE_DIR;
        in.pdd = KTQ_EXAMPLES_DIR "/hollis24.pdd";
        in.output = folder_->Path() + "/job.pxl";
        std::string msg;
        installed_ = KTQP_Install(&in, &msg);
        EXPECT_TRUE(installed_) << msg;
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
    }

    // Prints cPages numbered pages with the settings given by name; the sides read back.
    std::string Print(int cPages, const std::vector<std::string> &sets, bool fTwoUp, LONG kFail = 0,
                      BOOL *pfPrinted = nullptr, std::string *pMessage = nullptr)
    {
        std::string machine = folder_->Path() + "/machine", msg;
        std::vector<BYTE> dm;
        EXPECT_EQ(KTQP_JobSettings(machine, kPrinter, sets, &dm, &msg), KTQP_SET_DONE) << msg;
        HOST_DOCUMENT doc = NumberedDocument(cPages);
        KTQP_PRINT p;
        p.machine = machine;
        p.printer = kPrinter;
        p.cPages = (ULONG)cPages;
        p.pTrace = nullptr;
        p.pDevmode = &dm;
        p.pDocument = &doc;
        PLAT_FailWrite(kFail);
        BOOL fPrinted = KTQP_Print(&p, &msg);
        PLAT_FailWrite(0);
        if (pfPrinted)
            *pfPrinted = fPrinted;
        if (pMessage)
            *pMessage = msg;
        else
            EXPECT_TRUE(fPrinted) << msg;
        if (!fPrinted)
            return "";
        std::string bytes = HostRead(folder_->Path() + "/job.pxl");
        PxlJob job;
        EXPECT_TRUE(PxlReadChecked((const uint8_t *)bytes.data(), bytes.size(), &job, PXL_SCOPE_JOB))
            << job.message;
        return PxlSidesText(PxlSides(job, fTwoUp, PageMark));
    }

    // The sort files left in the machine's temporary folder.
    static int SortFilesLeft()
    {
        DIR *d = opendir((folder_->Path() + "/machine/c/WINDOWS/Temp").c_str());
        if (!d)
            return -1;
        int n = 0;
        while (const struct dirent *e = readdir(d)) {
            std::string s = e->d_name;
            n += s.size() > 4 && s.compare(s.size() - 4, 4, ".SRT") == 0;
        }
        closedir(d);
        return n;
    }

    static HostTempFolder *folder_;
    static bool installed_;
};

HostTempFolder *KtqLayoutTest::folder_ = nullptr;
bool KtqLayoutTest::installed_ = false;

struct Row {
    int pages;
    const char *sides;
};

struct Mode {
    const char *name;
    std::vector<std::string> sets;
    bool fTwoUp;
    std::vector<Row> rows;
};

// Sides are written "left|right" on two-up sheets, "." for a half or side left blank; a
// duplex job's sides follow each other front, back, front, back.
TEST_F(KtqLayoutTest, EveryModePrintsItsPagesInItsOrder)
{
    ASSERT_TRUE(installed_);
    const Mode modes[] = {
        // The booklet sheet's fronts carry (last|first) and its backs (second|last but one).
        // The face-down bin has no staple direction and the normal stacking order, so a
        // booklet comes out with its sheets reversed and the two sides of each exchanged.
        {"booklet",
         {"BookletMode=1"},
         true,
         {{1, ".|. / .|1"},
          {2, "2|. / .|1"},
          {3, "2|3 / .|1"},
          {4, "2|3 / 4|1"},
          {5, "4|5 / .|3 / 2|. / .|1"},
          {7, "4|5 / 6|3 / 2|7 / .|1"},
          {8, "4|5 / 6|3 / 2|7 / 8|1"},
          {16, "8|9 / 10|7 / 6|11 / 12|5 / 4|13 / 14|3 / 2|15 / 16|1"}}},
        // Face up, the stacking order is reversed: the sheets only are reversed.
        {"booklet, face-up bin",
         {"BookletMode=1", "OutputBin=1"},
         true,
         {{1, ".|1 / .|."},
          {2, ".|1 / 2|."},
          {3, ".|1 / 2|3"},
          {4, "4|1 / 2|3"},
          {5, ".|3 / 4|5 / .|1 / 2|."},
          {7, "6|3 / 4|5 / .|1 / 2|7"},
          {8, "6|3 / 4|5 / 8|1 / 2|7"},
          {16, "10|7 / 8|9 / 12|5 / 6|11 / 14|3 / 4|13 / 16|1 / 2|15"}}},
        // The reversed booklet exchanges the halves of every side.
        {"booklet, reversed",
         {"BookletMode=5"},
         true,
         {{1, ".|. / 1|."},
          {2, ".|2 / 1|."},
          {3, "3|2 / 1|."},
          {4, "3|2 / 1|4"},
          {5, "5|4 / 3|. / .|2 / 1|."},
          {7, "5|4 / 3|6 / 7|2 / 1|."},
          {8, "5|4 / 3|6 / 7|2 / 1|8"},
          {16, "9|8 / 7|10 / 11|6 / 5|12 / 13|4 / 3|14 / 15|2 / 1|16"}}},
        // Bundles of the default size (one sheet): a four-page booklet a sheet.
        {"booklets in bundles",
         {"BookletMode=4"},
         true,
         {{1, ".|1 / .|."},
          {2, ".|1 / 2|."},
          {3, ".|1 / 2|3"},
          {4, "4|1 / 2|3"},
          {5, "4|1 / 2|3 / .|5 / .|."},
          {7, "4|1 / 2|3 / .|5 / 6|7"},
          {8, "4|1 / 2|3 / 8|5 / 6|7"},
          {16, "4|1 / 2|3 / 8|5 / 6|7 / 12|9 / 10|11 / 16|13 / 14|15"}}},
        {"booklets in bundles of two sheets",
         {"BookletMode=4", "BundleSize=2"},
         true,
         {{1, ".|1 / .|."},
          {2, ".|1 / 2|."},
          {3, ".|1 / 2|3"},
          {4, "4|1 / 2|3"},
          {5, ".|1 / 2|. / .|3 / 4|5"},
          {7, ".|1 / 2|7 / 6|3 / 4|5"},
          {8, "8|1 / 2|7 / 6|3 / 4|5"},
          {16, "8|1 / 2|7 / 6|3 / 4|5 / 16|9 / 10|15 / 14|11 / 12|13"}}},
        {"booklets in bundles, reversed",
         {"BookletMode=6"},
         true,
         {{1, "1|. / .|."},
          {2, "1|. / .|2"},
          {3, "1|. / 3|2"},
          {4, "1|4 / 3|2"},
          {5, "1|4 / 3|2 / 5|. / .|."},
          {7, "1|4 / 3|2 / 5|. / 7|6"},
          {8, "1|4 / 3|2 / 5|8 / 7|6"},
          {16, "1|4 / 3|2 / 5|8 / 7|6 / 9|12 / 11|10 / 13|16 / 15|14"}}},
        // Every page on a side of its own, printed in both halves.
        {"duplicate halves",
         {"BookletMode=2"},
         true,
         {{1, "1|1"},
          {2, "1|1 / 2|2"},
          {3, "1|1 / 2|2 / 3|3"},
          {4, "1|1 / 2|2 / 3|3 / 4|4"},
          {5, "1|1 / 2|2 / 3|3 / 4|4 / 5|5"},
          {7, "1|1 / 2|2 / 3|3 / 4|4 / 5|5 / 6|6 / 7|7"},
          {8, "1|1 / 2|2 / 3|3 / 4|4 / 5|5 / 6|6 / 7|7 / 8|8"},
          {16, "1|1 / 2|2 / 3|3 / 4|4 / 5|5 / 6|6 / 7|7 / 8|8 / 9|9 / 10|10 / 11|11 / 12|12 / "
               "13|13 / 14|14 / 15|15 / 16|16"}}},
        // The first half of the job down the left halves, the second down the right ones.
        {"speed print",
         {"BookletMode=3"},
         true,
         {{1, "1|."},
          {2, "1|2"},
          {3, "1|3 / 2|."},
          {4, "1|3 / 2|4"},
          {5, "1|4 / 2|5 / 3|."},
          {7, "1|5 / 2|6 / 3|7 / 4|."},
          {8, "1|5 / 2|6 / 3|7 / 4|8"},
          {16, "1|9 / 2|10 / 3|11 / 4|12 / 5|13 / 6|14 / 7|15 / 8|16"}}},
        // Turned over the short edge, each back side's halves are exchanged.
        {"speed print, duplex over the short edge",
         {"BookletMode=3", "Duplex=2"},
         true,
         {{1, "1|. / .|."},
          {2, "1|. / .|2"},
          {3, "1|3 / .|2"},
          {4, "1|3 / 4|2"},
          {5, "1|5 / .|2 / 3|. / .|4"},
          {7, "1|5 / 6|2 / 3|7 / .|4"},
          {8, "1|5 / 6|2 / 3|7 / 8|4"},
          {16, "1|9 / 10|2 / 3|11 / 12|4 / 5|13 / 14|6 / 7|15 / 16|8"}}},
        {"speed print, duplex over the long edge",
         {"BookletMode=3", "Duplex=3"},
         true,
         {{1, "1|. / .|."},
          {2, "1|. / 2|."},
          {3, "1|3 / 2|."},
          {4, "1|3 / 2|4"},
          {5, "1|5 / 2|. / 3|. / 4|."},
          {7, "1|5 / 2|6 / 3|7 / 4|."},
          {8, "1|5 / 2|6 / 3|7 / 4|8"},
          {16, "1|9 / 2|10 / 3|11 / 4|12 / 5|13 / 6|14 / 7|15 / 8|16"}}},
        // Face up, the pages come out last first.
        {"reverse order",
         {"OutputBin=1"},
         false,
         {{1, "1"},
          {2, "2 / 1"},
          {3, "3 / 2 / 1"},
          {4, "4 / 3 / 2 / 1"},
          {5, "5 / 4 / 3 / 2 / 1"},
          {7, "7 / 6 / 5 / 4 / 3 / 2 / 1"},
          {8, "8 / 7 / 6 / 5 / 4 / 3 / 2 / 1"},
          {16, "16 / 15 / 14 / 13 / 12 / 11 / 10 / 9 / 8 / 7 / 6 / 5 / 4 / 3 / 2 / 1"}}},
        // Sheets reversed, each keeping its front before its back.
        {"reverse order, duplex",
         {"OutputBin=1", "Duplex=3"},
         false,
         {{1, "1 / ."},
          {2, "1 / 2"},
          {3, "3 / . / 1 / 2"},
          {4, "3 / 4 / 1 / 2"},
          {5, "5 / . / 3 / 4 / 1 / 2"},
          {7, "7 / . / 5 / 6 / 3 / 4 / 1 / 2"},
          {8, "7 / 8 / 5 / 6 / 3 / 4 / 1 / 2"},
          {16, "15 / 16 / 13 / 14 / 11 / 12 / 9 / 10 / 7 / 8 / 5 / 6 / 3 / 4 / 1 / 2"}}},
        {"reverse order, four pages a sheet",
         {"OutputBin=1", "PagesPerSheet=4"},
         false,
         {{1, "1"},
          {2, "1|2"},
          {3, "1|2|3"},
          {4, "1|2|3|4"},
          {5, "5 / 1|2|3|4"},
          {7, "5|6|7 / 1|2|3|4"},
          {8, "5|6|7|8 / 1|2|3|4"},
          {16, "13|14|15|16 / 9|10|11|12 / 5|6|7|8 / 1|2|3|4"}}},
        // A back cover of two pages: the last two printed pages move to the last sheet's two
        // sides when they are blank.
        {"back cover",
         {"BackCover=1", "BackCoverPrinting=2", "Duplex=3"},
         false,
         {{1, ". / 1"},
          {2, "1 / 2"},
          {3, "1 / . / 2 / 3"},
          {4, "1 / 2 / 3 / 4"},
          {5, "1 / 2 / 3 / . / 4 / 5"},
          {7, "1 / 2 / 3 / 4 / 5 / . / 6 / 7"},
          {8, "1 / 2 / 3 / 4 / 5 / 6 / 7 / 8"},
          {16, "1 / 2 / 3 / 4 / 5 / 6 / 7 / 8 / 9 / 10 / 11 / 12 / 13 / 14 / 15 / 16"}}},
        // The first page goes on a cover sheet of its own, then duplex sheets; with one cover
        // page every side moves on by one and the last comes round onto the cover.
        {"binder with a front cover",
         {"BookletMode=9", "FrontCover=1", "FrontCoverSizeMode=3"},
         false,
         {{1, "1"},
          {2, ". / 1 / 2"},
          {3, "3 / 1 / 2"},
          {4, ". / 1 / 2 / 3 / 4"},
          {5, "5 / 1 / 2 / 3 / 4"},
          {7, "7 / 1 / 2 / 3 / 4 / 5 / 6"},
          {8, ". / 1 / 2 / 3 / 4 / 5 / 6 / 7 / 8"},
          {16, ". / 1 / 2 / 3 / 4 / 5 / 6 / 7 / 8 / 9 / 10 / 11 / 12 / 13 / 14 / 15 / 16"}}},
        // Modes that reorder nothing: interleaving without its tray word, two-up sheets with
        // it, and the binder modes without a cover (duplex as the paper feeds).
        {"interleave",
         {"BookletMode=7"},
         false,
         {{1, "1"}, {3, "1 / 2 / 3"}, {8, "1 / 2 / 3 / 4 / 5 / 6 / 7 / 8"}}},
        {"interleave, two-up",
         {"BookletMode=8"},
         true,
         {{1, "1|."}, {3, "1|2 / 3|."}, {8, "1|2 / 3|4 / 5|6 / 7|8"}}},
        {"binder",
         {"BookletMode=9"},
         false,
         {{1, "1 / ."}, {3, "1 / 2 / 3 / ."}, {8, "1 / 2 / 3 / 4 / 5 / 6 / 7 / 8"}}},
        {"binder, reversed",
         {"BookletMode=10"},
         false,
         {{1, "1 / ."}, {3, "1 / 2 / 3 / ."}, {8, "1 / 2 / 3 / 4 / 5 / 6 / 7 / 8"}}},
    };
    for (const Mode &m : modes)
        for (const Row &r : m.rows)
            EXPECT_EQ(Print(r.pages, m.sets, m.fTwoUp), r.sides) << m.name << ", " << r.pages << " pages";
}

// The binder modes with a front cover of their own paper shift pages onto the cover sheet:
// whatever the cover, every page prints once.
TEST_F(KtqLayoutTest, CoversPrintEveryPageOnce)
{
    ASSERT_TRUE(installed_);
    const std::vector<std::vector<std::string>> covers = {
        {"BookletMode=9", "FrontCover=1", "FrontCoverSizeMode=3"},
        {"BookletMode=9", "FrontCover=1", "FrontCoverSizeMode=3", "FrontCoverPrinting=5"},
        {"BookletMode=10", "FrontCover=1", "FrontCoverSizeMode=2"},
        {"BookletMode=9", "FrontCover=1", "FrontCoverSizeMode=3", "BinderCoverLocation=1"},
        {"BookletMode=9", "FrontCover=1", "FrontCoverSizeMode=3", "ContentInputMode=1"},
    };
    for (const std::vector<std::string> &sets : covers)
        for (int n : {1, 2, 3, 4, 5, 7, 8, 16}) {
            std::string sides = Print(n, sets, false), name;
            for (const std::string &set : sets)
                name += " " + set;
            std::vector<int> pages;
            for (size_t b = 0; b < sides.size();) {
                size_t e = sides.find_first_of("|/ ", b);
                if (e == std::string::npos)
                    e = sides.size();
                if (e > b && sides[b] != '.')
                    pages.push_back(std::stoi(sides.substr(b, e - b)));
                b = e + 1;
            }
            std::sort(pages.begin(), pages.end());
            std::vector<int> all;
            for (int k = 1; k <= n; k++)
                all.push_back(k);
            EXPECT_EQ(pages, all) << name << ", " << n << " pages: " << sides;
        }
}

// A disk that fails the k-th write of a booklet job, for every k: the job either fails, saying
// the disk is full (or, for a page's bytes, that the page could not be sent), or prints every
// page in its order; it leaves no sort file behind. Once k is past the job's last write, every
// job prints.
TEST_F(KtqLayoutTest, AFailedWriteNeverPrintsAPartOfTheJob)
{
    ASSERT_TRUE(installed_);
    int failed = 0, printedInARow = 0;
    LONG k = 1;
    for (; k < 2000 && printedInARow < 5; k++) {
        BOOL fPrinted = FALSE;
        std::string msg;
        std::string sides = Print(3, {"BookletMode=1"}, true, k, &fPrinted, &msg);
        EXPECT_EQ(SortFilesLeft(), 0) << "write " << k;
        if (!fPrinted) {
            EXPECT_TRUE(msg.find("(error 112)") != std::string::npos ||
                        msg.find("DrvSendPage failed (error 31)") != std::string::npos)
                << "write " << k << ": " << msg;
            failed++;
            printedInARow = 0;
            continue;
        }
        printedInARow++;
        EXPECT_EQ(sides, "2|3 / .|1") << "write " << k;
    }
    EXPECT_GT(failed, 50);
    EXPECT_LT(k, 2000);
}

} // namespace
