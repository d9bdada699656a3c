// Object records of paths, rectangles and clips, read back with the test's own record reader:
// a table of paths against the engine's enumeration, rectangle lists and rectangle paths, the
// clip kinds, a caller's buffer, and the refusals (too few points, counts whose sizes would
// wrap, a clip path that cannot be had).
#include "graphics/gdobjclip.h"
#include "graphics/gdobjpath.h"
#include "platform/engine/plat_enghost.h"
#include "platform/engine/plat_engtest.h"
#include "platform/kernel/platform.h"
#include "settings/drvlib.h"
#include "tests/graphics/objread.h"
#include "tests/support/leakcheck.h"

#include <functional>
#include <string>
#include <vector>

namespace {

POINTFIX Fx(LONG x, LONG y)
{
    return POINTFIX{x * 16, y * 16};
}

// The records of the path's enumeration, as the engine hands them out.
std::vector<ObjSub> EngineRecords(PATHOBJ *ppo)
{
    std::vector<ObjSub> out;
    PATHOBJ_vEnumStart(ppo);
    for (int guard = 0; guard < 1000; guard++) {
        PATHDATA pd = {};
        BOOL more = PATHOBJ_bEnum(ppo, &pd);
        ObjSub s;
        s.count = pd.count;
        s.flags = pd.flags;
        s.size = 12 + 8 * pd.count;
        for (ULONG i = 0; i < pd.count; i++)
            s.pts.push_back({pd.pptfx[i].x, pd.pptfx[i].y});
        out.push_back(s);
        if (!more)
            break;
    }
    return out;
}

void ExpectSubs(const std::vector<ObjSub> &got, const std::vector<ObjSub> &want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); i++) {
        SCOPED_TRACE("subrecord " + std::to_string(i));
        EXPECT_EQ(got[i].count, want[i].count);
        EXPECT_EQ(got[i].flags, want[i].flags);
        EXPECT_EQ(got[i].size, want[i].size);
        EXPECT_EQ(got[i].pts, want[i].pts);
    }
}

class ObjPathTest : public GlobalBlockTest {
public:
    void SetUp() override
    {
        GlobalBlockTest::SetUp();
        liveObjects_ = PLAT_EngLiveObjects();
    }
    void TearDown() override
    {
        PLAT_EngFailService(nullptr, 0);
        for (PATHOBJ *p : paths_)
            EngDeletePath(p);
        for (CLIPOBJ *c : clips_)
            EngDeleteClip(c);
        EXPECT_EQ(PLAT_EngLiveObjects(), liveObjects_) << "an engine object was left behind";
        GlobalBlockTest::TearDown();
    }
    PATHOBJ *Path()
    {
        PATHOBJ *p = EngCreatePath();
        EXPECT_NE(p, nullptr);
        paths_.push_back(p);
        return p;
    }
    CLIPOBJ *Clip()
    {
        CLIPOBJ *c = EngCreateClip();
        EXPECT_NE(c, nullptr);
        clips_.push_back(c);
        return c;
    }
    // A closed triangle and an open two-point line.
    PATHOBJ *TwoFigures()
    {
        PATHOBJ *p = Path();
        POINTFIX tri[] = {Fx(40, 0), Fx(20, 30)};
        POINTFIX line[] = {{-17, 5}};
        PATHOBJ_bMoveTo(p, Fx(0, 0));
        PATHOBJ_bPolyLineTo(p, tri, 2);
        PATHOBJ_bCloseFigure(p);
        PATHOBJ_bMoveTo(p, {100, -3});
        PATHOBJ_bPolyLineTo(p, line, 1);
        return p;
    }

    std::vector<PATHOBJ *> paths_;
    std::vector<CLIPOBJ *> clips_;
    LONG liveObjects_ = 0;
};

TEST_F(ObjPathTest, APathRecordHoldsEachRecordOfTheEnumeration)
{
    struct Row {
        const char *name;
        std::function<PATHOBJ *(ObjPathTest *)> build;
        DWORD value;
        DWORD points, records;
    };
    const Row rows[] = {
        {"two figures, fractional and negative points", [](ObjPathTest *t) { return t->TwoFigures(); }, 4, 5,
         2},
        {"lines and a Bezier",
         [](ObjPathTest *t) {
             PATHOBJ *p = t->Path();
             POINTFIX lines[] = {Fx(10, 2), Fx(10, 10)};
             POINTFIX bez[] = {Fx(8, 12), Fx(4, 12), Fx(1, 10)};
             PATHOBJ_bMoveTo(p, Fx(1, 2));
             PATHOBJ_bPolyLineTo(p, lines, 2);
             PATHOBJ_bPolyBezierTo(p, bez, 3);
             PATHOBJ_bCloseFigure(p);
             return p;
         },
         0x12345678, 6, 2},
        {"records split by the engine's limit",
         [](ObjPathTest *t) {
             PATHOBJ *p = t->Path();
             POINTFIX pts[] = {Fx(1, 0), Fx(2, 0), Fx(3, 0), Fx(4, 0), Fx(5, 0), Fx(6, 0)};
             PATHOBJ_bMoveTo(p, Fx(0, 0));
             PATHOBJ_bPolyLineTo(p, pts, 6);
             PLAT_EngPathSetRecordLimit(p, 3);
             return p;
         },
         0, 7, 3},
        {"the two points of a line",
         [](ObjPathTest *t) {
             PATHOBJ *p = t->Path();
             POINTFIX end = Fx(9, 9);
             PATHOBJ_bMoveTo(p, Fx(1, 1));
             PATHOBJ_bPolyLineTo(p, &end, 1);
             return p;
         },
         1, 2, 1},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        PATHOBJ *ppo = r.build(this);
        ObjBlock b;
        b.pv = GDI2ADS_Path2Path(ppo, r.value, &b.cb);
        ASSERT_NE(b.pv, nullptr);
        EXPECT_EQ(b.cb, 20 + 12 * r.records + 8 * r.points);
        EXPECT_EQ(ADS_PathRecordSize(ppo), b.cb);
        ObjPath p;
        ASSERT_TRUE(ObjDecodePath(b.pv, b.cb, &p));
        EXPECT_EQ(p.kind, 0x400000u);
        EXPECT_EQ(p.points, r.points);
        EXPECT_EQ(p.subs, r.records);
        EXPECT_EQ(p.reserved, 0u);
        EXPECT_EQ(p.value, r.value);
        ExpectSubs(p.sub, EngineRecords(ppo));
    }
}

TEST_F(ObjPathTest, ThePointsOfAPathStayInFixedPoint)
{
    ObjBlock b;
    b.pv = GDI2ADS_Path2Path(TwoFigures(), 4, &b.cb);
    ObjPath p;
    ASSERT_TRUE(ObjDecodePath(b.pv, b.cb, &p));
    ASSERT_EQ(p.sub.size(), 2u);
    EXPECT_EQ(p.sub[0].flags, PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE);
    EXPECT_EQ(p.sub[0].pts, (std::vector<ObjPoint>{{0, 0}, {640, 0}, {320, 480}}));
    EXPECT_EQ(p.sub[1].flags, PD_BEGINSUBPATH | PD_ENDSUBPATH);
    EXPECT_EQ(p.sub[1].pts, (std::vector<ObjPoint>{{100, -3}, {-17, 5}}));
}

TEST_F(ObjPathTest, APathOfFewerThanTwoPointsGivesNoRecord)
{
    PATHOBJ *empty = Path();
    PATHOBJ *one = Path();
    PATHOBJ_bMoveTo(one, Fx(3, 3));
    for (PATHOBJ *ppo : {empty, one, (PATHOBJ *)nullptr}) {
        DWORD cb = 77;
        EXPECT_EQ(GDI2ADS_Path2Path(ppo, 4, &cb), nullptr);
        EXPECT_EQ(cb, 0u);
        EXPECT_EQ(ADS_PathRecordSize(ppo), 0u);
    }
}

TEST_F(ObjPathTest, APathIntoTheCallersBufferOnlyWhenItFits)
{
    PATHOBJ *ppo = TwoFigures();
    ObjBlock own;
    own.pv = GDI2ADS_Path2Path(ppo, 4, &own.cb);
    ASSERT_EQ(own.cb, 84u);

    std::vector<BYTE> buf(own.cb + 8, 0xEE);
    DWORD cb = 0;
    EXPECT_EQ(GDI2ADS_Path2PathBuf(ppo, 4, buf.data(), own.cb, &cb), buf.data());
    EXPECT_EQ(cb, own.cb);
    EXPECT_EQ(memcmp(buf.data(), own.pv, own.cb), 0);
    EXPECT_EQ(buf[own.cb], 0xEE) << "nothing past the record";

    std::vector<BYTE> small(own.cb - 1, 0xEE);
    cb = 5;
    SetLastError(0);
    EXPECT_EQ(GDI2ADS_Path2PathBuf(ppo, 4, small.data(), own.cb - 1, &cb), nullptr);
    EXPECT_EQ(cb, 0u);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(small, std::vector<BYTE>(own.cb - 1, 0xEE)) << "a buffer too small is not touched";
}

TEST_F(ObjPathTest, RectanglesAsAListAndAsAPath)
{
    const RECTL rc[] = {{10, 20, 30, 40}, {-5, 0, 5, 1}};
    ObjBlock list;
    list.pv = GDI2ADS_Rects2Rects(rc, 2, &list.cb);
    ASSERT_EQ(list.cb, 32u);
    BNDREAD r;
    BR_Init(&r, list.pv, list.cb);
    for (const RECTL &want : rc) {
        EXPECT_EQ(BR_I32(&r), want.left);
        EXPECT_EQ(BR_I32(&r), want.top);
        EXPECT_EQ(BR_I32(&r), want.right);
        EXPECT_EQ(BR_I32(&r), want.bottom);
    }
    EXPECT_TRUE(ObjDone(r));

    ObjBlock path;
    path.pv = GDI2ADS_Rects2Path(rc, 2, &path.cb);
    ASSERT_EQ(path.cb, 20u + 44 * 2);
    ObjPath p;
    ASSERT_TRUE(ObjDecodePath(path.pv, path.cb, &p));
    EXPECT_EQ(p.kind, 0x200000u);
    EXPECT_EQ(p.points, 8u);
    EXPECT_EQ(p.subs, 2u);
    EXPECT_EQ(p.value, 4u);
    ASSERT_EQ(p.sub.size(), 2u);
    for (size_t i = 0; i < 2; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p.sub[i].count, 4u);
        EXPECT_EQ(p.sub[i].flags, 11u) << "begun, ended and closed";
        EXPECT_EQ(p.sub[i].size, 0u);
        EXPECT_EQ(p.sub[i].pts, (std::vector<ObjPoint>{{rc[i].left, rc[i].top},
                                                       {rc[i].left, rc[i].bottom},
                                                       {rc[i].right, rc[i].bottom},
                                                       {rc[i].right, rc[i].top}}));
    }

    ADSRECTSUBPATH one;
    ADS2ADS_Rect2SubPath(&rc[0], &one);
    EXPECT_EQ(memcmp(&one, (BYTE *)path.pv + 20, sizeof one), 0) << "a subpath of the path";
}

TEST_F(ObjPathTest, CountsWhoseSizesWouldWrapAreRefused)
{
    // Each count makes a size that wraps to a small one in 32 bits; only one rectangle is
    // there to read.
    const RECTL one = {0, 0, 1, 1};
    struct Row {
        const char *name;
        std::function<PVOID(DWORD *)> convert;
    };
    const Row rows[] = {
        {"a list of 2^28 rectangles", [&](DWORD *pcb) { return GDI2ADS_Rects2Rects(&one, 0x10000000, pcb); }},
        {"a path of rectangles wrapping at 44 bytes each",
         [&](DWORD *pcb) { return GDI2ADS_Rects2Path(&one, 0x05D1745E, pcb); }},
        {"no rectangles", [&](DWORD *pcb) { return GDI2ADS_Rects2Path(&one, 0, pcb); }},
        {"no list", [&](DWORD *pcb) { return GDI2ADS_Rects2Rects(nullptr, 1, pcb); }},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        DWORD cb = 99;
        EXPECT_EQ(r.convert(&cb), nullptr);
        EXPECT_EQ(cb, 0u);
    }
}

TEST_F(ObjPathTest, TheClipRecordOfEachKindOfClip)
{
    struct Row {
        const char *name;
        std::function<CLIPOBJ *(ObjPathTest *)> build;
        struct {
            DWORD kind;
            LONG left, top, right, bottom;
            BYTE type;
        } want;
    };
    const RECTL page = {0, 0, 4800, 6600};
    const Row rows[] = {
        {"no clip object", [](ObjPathTest *) { return (CLIPOBJ *)nullptr; }, {0, 0, 0, 0, 0, 2}},
        {"a trivial clip",
         [&](ObjPathTest *t) {
             CLIPOBJ *c = t->Clip();
             PLAT_EngClipSetTrivial(c, &page);
             return c;
         },
         {0, 0, 0, 0, 0, 2}},
        {"a rectangle",
         [](ObjPathTest *t) {
             CLIPOBJ *c = t->Clip();
             RECTL rc = {100, 200, 300, 450};
             PLAT_EngClipSetRects(c, 1, &rc);
             return c;
         },
         {1, 100, 200, 300, 450, 0}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        ObjBlock b;
        b.pv = GDI2ADS_Clip2Clip(r.build(this), &b.cb);
        ASSERT_NE(b.pv, nullptr);
        EXPECT_EQ(b.cb, 21u);
        ObjClip c;
        ASSERT_TRUE(ObjDecodeClip(b.pv, b.cb, &c));
        EXPECT_EQ(c.kind, r.want.kind);
        EXPECT_EQ(c.left, r.want.left);
        EXPECT_EQ(c.top, r.want.top);
        EXPECT_EQ(c.right, r.want.right);
        EXPECT_EQ(c.bottom, r.want.bottom);
        EXPECT_EQ(c.type, r.want.type);
        EXPECT_FALSE(c.hasPath);
    }
}

TEST_F(ObjPathTest, AComplexClipIsFollowedByItsPath)
{
    struct Row {
        const char *name;
        bool fromPath;
    };
    for (const Row &r : {Row{"two rectangles", false}, Row{"a triangle", true}}) {
        SCOPED_TRACE(r.name);
        CLIPOBJ *pco = Clip();
        if (r.fromPath) {
            PATHOBJ *tri = Path();
            POINTFIX pts[] = {Fx(400, 0), Fx(200, 300)};
            PATHOBJ_bMoveTo(tri, Fx(0, 0));
            PATHOBJ_bPolyLineTo(tri, pts, 2);
            PATHOBJ_bCloseFigure(tri);
            ASSERT_TRUE(PLAT_EngClipSetPath(pco, tri, FP_ALTERNATEMODE));
        } else {
            RECTL rc[] = {{0, 0, 100, 100}, {200, 50, 260, 400}};
            ASSERT_TRUE(PLAT_EngClipSetRects(pco, 2, rc));
        }
        ASSERT_EQ(pco->iDComplexity, DC_COMPLEX);
        PATHOBJ *outline = CLIPOBJ_ppoGetPath(pco);
        std::vector<ObjSub> want = EngineRecords(outline);
        EngDeletePath(outline);

        LONG live = PLAT_EngLiveObjects();
        ObjBlock b;
        b.pv = GDI2ADS_Clip2Clip(pco, &b.cb);
        ASSERT_NE(b.pv, nullptr);
        EXPECT_EQ(PLAT_EngLiveObjects(), live) << "the clip path is deleted";
        ObjClip c;
        ASSERT_TRUE(ObjDecodeClip(b.pv, b.cb, &c));
        EXPECT_EQ(c.type, 1);
        EXPECT_EQ(c.kind, 0u);
        EXPECT_EQ(c.left | c.top | c.right | c.bottom, 0);
        ASSERT_TRUE(c.hasPath);
        EXPECT_EQ(c.path.kind, 0x400000u);
        EXPECT_EQ(c.path.value, 4u);
        ExpectSubs(c.path.sub, want);

        ObjBlock alone;
        alone.pv = GDI2ADS_Clip2Path(pco, &alone.cb);
        ASSERT_EQ(alone.cb, b.cb - 21);
        EXPECT_EQ(memcmp(alone.pv, (BYTE *)b.pv + 21, alone.cb), 0) << "the same path record alone";
        EXPECT_EQ(PLAT_EngLiveObjects(), live);
    }
}

TEST_F(ObjPathTest, ClipsThatGiveNoRecord)
{
    CLIPOBJ *complex = Clip();
    RECTL rc[] = {{0, 0, 10, 10}, {20, 0, 30, 10}};
    ASSERT_TRUE(PLAT_EngClipSetRects(complex, 2, rc));
    CLIPOBJ odd = {};
    odd.iDComplexity = 2;  // neither trivial, rectangular nor complex

    DWORD cb = 1;
    EXPECT_EQ(GDI2ADS_Clip2Clip(&odd, &cb), nullptr) << "another complexity";
    EXPECT_EQ(cb, 0u);
    PLAT_EngFailService("CLIPOBJ_ppoGetPath", 1);
    cb = 1;
    EXPECT_EQ(GDI2ADS_Clip2Clip(complex, &cb), nullptr) << "a clip path that cannot be had";
    EXPECT_EQ(cb, 0u);
    cb = 1;
    EXPECT_EQ(GDI2ADS_Clip2ClipPath(complex, &cb), nullptr) << "never anything";
    EXPECT_EQ(cb, 0u);
    EXPECT_EQ(GDI2ADS_Clip2Path(nullptr, &cb), nullptr);
}

TEST_F(ObjPathTest, AFailedAllocationGivesNoRecordAndLeavesNothing)
{
    PATHOBJ *ppo = TwoFigures();
    CLIPOBJ *pco = Clip();
    RECTL rc[] = {{0, 0, 10, 10}, {20, 0, 30, 10}};
    PLAT_EngClipSetRects(pco, 2, rc);
    struct Row {
        const char *name;
        std::function<PVOID(DWORD *)> convert;
    };
    const Row rows[] = {
        {"path", [&](DWORD *pcb) { return GDI2ADS_Path2Path(ppo, 4, pcb); }},
        {"rectangles", [&](DWORD *pcb) { return GDI2ADS_Rects2Rects(rc, 2, pcb); }},
        {"rectangle path", [&](DWORD *pcb) { return GDI2ADS_Rects2Path(rc, 2, pcb); }},
        {"complex clip", [&](DWORD *pcb) { return GDI2ADS_Clip2Clip(pco, pcb); }},
        {"clip path", [&](DWORD *pcb) { return GDI2ADS_Clip2Path(pco, pcb); }},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        LONG live = PLAT_EngLiveObjects();
        ObjExpectOneAllocation(r.convert);
        EXPECT_EQ(PLAT_EngLiveObjects(), live);
    }
}

}  // namespace
