#include <array>
// The finishing passes: paper rectangles to origin and extent, and page-pixel records.
#include "settings/pddfinish.h"
#include "tests/settings/test_pddsupport.h"

#include <string.h>

namespace {

typedef std::array<LONG, 4> Rect;

struct PaperCase {
    const char *name;
    LONG width, height;
    Rect port, land, port2, land2;
    BOOL finished;
    Rect wantPort, wantLand, wantPort2;   // after the pass (unchanged when not finished)
};

void SetRect(LONG *dst, const Rect &r) { memcpy(dst, r.data(), sizeof(LONG) * 4); }
Rect GetRect(const LONG *src) { return {src[0], src[1], src[2], src[3]}; }

TEST(PddFinish, CalcPapersTable)
{
    const Rect z = {0, 0, 0, 0};
    const PaperCase cases[] = {
        {"portrait only", 6120, 7920, {120, 120, 6000, 7800}, z, z, z, TRUE,
         {120, 120, 5880, 7680}, {120, 120, 5880, 7680}, z},
        {"landscape only", 6120, 7920, z, {100, 200, 300, 500}, z, z, TRUE,
         {100, 200, 200, 300}, {100, 200, 200, 300}, z},
        {"both", 6120, 7920, {1, 2, 3, 4}, {5, 6, 9, 12}, z, z, TRUE,
         {1, 2, 2, 2}, {5, 6, 4, 6}, z},
        {"second area", 6120, 7920, {10, 10, 20, 20}, z, {1, 1, 11, 21}, z, TRUE,
         {10, 10, 10, 10}, {10, 10, 10, 10}, {1, 1, 10, 20}},
        {"both, portrait holds a 0", 6120, 7920, {1, 0, 3, 4}, {5, 6, 7, 8}, z, z, FALSE,
         {1, 0, 3, 4}, {5, 6, 7, 8}, z},
        {"landscape only, holds a 0", 6120, 7920, z, {5, 6, 0, 8}, z, z, FALSE,
         z, {5, 6, 0, 8}, z},
        {"portrait with a 0 at x0 counts as absent", 6120, 7920, {0, 6, 7, 8}, z, z, z, FALSE,
         {0, 6, 7, 8}, z, z},
        {"no area", 6120, 7920, z, z, z, z, FALSE, z, z, z},
        {"no width", 0, 7920, {1, 2, 3, 4}, z, z, z, FALSE, {1, 2, 3, 4}, z, z},
        {"extent leaves 32 bits", 6120, 7920, {-2000000000, 1, 2000000000, 2}, z, z, z, FALSE,
         {-2000000000, 1, 2000000000, 2}, {-2000000000, 1, 2000000000, 2}, z},
    };
    for (const PaperCase &c : cases) {
        PddModel m;
        PDDPAPER *p = GetOrAddPaperEntry(m.Lock(), "P", nullptr);
        ASSERT_NE(p, nullptr);
        p->width = c.width;
        p->height = c.height;
        SetRect(p->rc[PDD_RC_PORT], c.port);
        SetRect(p->rc[PDD_RC_LAND], c.land);
        SetRect(p->rc[PDD_RC_PORT2], c.port2);
        SetRect(p->rc[PDD_RC_LAND2], c.land2);
        EXPECT_EQ(PDD_CalcPapers(m.Lock()), c.finished) << c.name;
        EXPECT_EQ(p->fFinished, c.finished) << c.name;
        EXPECT_EQ(GetRect(p->rc[PDD_RC_PORT]), c.wantPort) << c.name;
        if (c.finished || c.land != z) {
            EXPECT_EQ(GetRect(p->rc[PDD_RC_LAND]), c.wantLand) << c.name;
        }
        EXPECT_EQ(GetRect(p->rc[PDD_RC_PORT2]), c.wantPort2) << c.name;
    }
}

TEST(PddFinish, ABadPaperLeavesTheOthersFinished)
{
    PddModel m;
    PDDDATA *pdd = m.Lock();
    const char *names[3] = {"A4", "NoArea", "Letter"};
    for (const char *n : names) {
        PDDPAPER *p = GetOrAddPaperEntry(pdd, n, nullptr);
        p->width = 5950;
        p->height = 8420;
        if (strcmp(n, "NoArea"))
            SetRect(p->rc[PDD_RC_PORT], {120, 120, 5830, 8300});
    }
    EXPECT_FALSE(PDD_CalcPapers(pdd));
    PDDPAPER *letter = FindPaperEntry(pdd, "Letter", nullptr);
    EXPECT_TRUE(letter->fFinished);
    EXPECT_EQ(GetRect(letter->rc[PDD_RC_PORT]), (Rect{120, 120, 5710, 8180}));
    EXPECT_FALSE(FindPaperEntry(pdd, "NoArea", nullptr)->fFinished);
    // A second pass leaves finished papers alone.
    EXPECT_FALSE(PDD_CalcPapers(pdd));
    EXPECT_EQ(GetRect(letter->rc[PDD_RC_PORT]), (Rect{120, 120, 5710, 8180}));
}

TEST(PddFinish, PagePixelsFilledAndAdded)
{
    PddModel m;
    PDDDATA *pdd = m.Lock();
    PDDPAPER *a = GetOrAddPaperEntry(pdd, "A", nullptr);
    a->width = 7920;
    a->height = 11520;
    SetRect(a->rc[PDD_RC_PORT], {10, 10, 7210, 10810});   // 10 x 15 inches
    PDDPAPER *bad = GetOrAddPaperEntry(pdd, "Bad", nullptr);
    PDDITEM *r300 = GetOrAddResEntry("300dpi", &pdd->resolutions.pHead, &pdd->resolutions.count);
    r300->xdpi = r300->ydpi = 300;
    PDDITEM *r600 = GetOrAddResEntry("600x1200dpi", &pdd->resolutions.pHead, &pdd->resolutions.count);
    r600->xdpi = 600;
    r600->ydpi = 1200;
    PDD_CalcPapers(pdd);

    PAGEPIXELS *given = AddPagePixels(pdd, r300, a, 1, 0, 4500);
    ASSERT_NE(given, nullptr);
    given->landX = -1;
    ASSERT_TRUE(PDD_CheckAndFixPagePixels(pdd));
    EXPECT_EQ(given->portX, 3000);    // 7200 * 300 / 720
    EXPECT_EQ(given->portY, 4500);    // given, kept
    EXPECT_EQ(given->landX, 4500);    // landscape: the area turned
    EXPECT_EQ(given->landY, 3000);
    PAGEPIXELS *added = PDD_FindPagePixels(pdd, a, r600);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->portX, 6000);
    EXPECT_EQ(added->portY, 18000);
    EXPECT_EQ(added->landX, 18000);
    EXPECT_EQ(added->landY, 6000);
    EXPECT_EQ(PDD_FindPagePixels(pdd, bad, r300), nullptr);   // not finished: no record
    EXPECT_EQ(PddNames(pdd->pagePixels.pHead),
              (std::vector<std::string>{"A300dpi", "A600x1200dpi"}));
}

TEST(PddFinish, AddPagePixelsByOrientationAndPair)
{
    PddModel m;
    PDDDATA *pdd = m.Lock();
    PDDPAPER *a4 = GetOrAddPaperEntry(pdd, "A4", nullptr);
    PDDPAPER *a46 = GetOrAddPaperEntry(pdd, "A46", nullptr);
    PDDITEM *r1 = GetOrAddResEntry("600dpi", &pdd->resolutions.pHead, &pdd->resolutions.count);
    PDDITEM *r2 = GetOrAddResEntry("00dpi", &pdd->resolutions.pHead, &pdd->resolutions.count);
    PAGEPIXELS *p = AddPagePixels(pdd, r1, a4, 0, 4900, 6400);
    EXPECT_EQ(p->portX, 4900);
    EXPECT_EQ(p->portY, 6400);
    EXPECT_EQ(p->landX, 6400);
    EXPECT_EQ(p->landY, 4900);
    EXPECT_EQ(AddPagePixels(pdd, r1, a4, 2, 1, 2), p);
    EXPECT_EQ(p->landX, 1);
    EXPECT_EQ(p->portX, 4900);
    EXPECT_EQ(AddPagePixels(pdd, r1, a4, 1, 3, 4), p);
    EXPECT_EQ(p->portY, 4);
    EXPECT_EQ(p->landY, 2);
    // "A4" + "600dpi" and "A46" + "00dpi" join to the same name but stay two records.
    PAGEPIXELS *q = AddPagePixels(pdd, r2, a46, 0, 7, 8);
    ASSERT_NE(q, nullptr);
    EXPECT_NE(q, p);
    EXPECT_EQ(p->portX, 3);
    EXPECT_EQ(pdd->pagePixels.count, 2);
}

TEST(PddFinish, NoPagePixelRecordsNoneAdded)
{
    PddModel m;
    PDDDATA *pdd = m.Lock();
    PDDPAPER *a = GetOrAddPaperEntry(pdd, "A", nullptr);
    a->width = a->height = 7200;
    SetRect(a->rc[PDD_RC_PORT], {10, 10, 7190, 7190});
    PDDITEM *r = GetOrAddResEntry("300dpi", &pdd->resolutions.pHead, &pdd->resolutions.count);
    r->xdpi = r->ydpi = 300;
    PDD_CalcPapers(pdd);
    EXPECT_TRUE(PDD_CheckAndFixPagePixels(pdd));
    EXPECT_EQ(pdd->pagePixels.count, 0);
}

}  // namespace
