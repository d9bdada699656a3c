// Vector paths and rectangle fills, read back from the printer's stream: the points of every
// path decoded from its runs equal the points drawn; the run structure the cost model picks;
// fill modes and the state sent before a stroke or a fill; pattern copies; and paths no printer
// could take as given (empty, far off the page, too long for one run, degenerate) going out in
// a form it takes.
#include "graphics/gdgstate.h"
#include "graphics/gdoutfn.h"
#include "graphics/gdpath.h"
#include "graphics/gdsink.h"
#include "pclxl/xlattrid.h"
#include "pclxl/xlcolor.h"
#include "tests/graphics/gdfixture.h"
#include "tests/graphics/gdpagefix.h"
#include "tests/graphics/gdsent.h"
#include "tests/platform/engfixture.h"

#include <math.h>

#include <functional>

namespace {

using Strings = std::vector<std::string>;

// A path drawn through the engine's path object: subpaths of lines and Béziers, in pixels.
struct PathSpec {
    std::vector<GdSubpath> subs;
};

GdSubpath Sub(POINTL start, std::vector<GdPathElem> elems, bool closed = false)
{
    return GdSubpath{start, std::move(elems), closed};
}
GdPathElem L(LONG x, LONG y)
{
    return GdPathElem{false, {{x, y}}};
}
GdPathElem B(POINTL c1, POINTL c2, POINTL e)
{
    return GdPathElem{true, {c1, c2, e}};
}

// The engine path of the subpaths (whole pixels; fix adds a fraction to every coordinate),
// its records limited to recordLimit points (0: none).
PATHOBJ *MakePath(const std::vector<GdSubpath> &subs, ULONG recordLimit = 0, FIX fraction = 0)
{
    PATHOBJ *p = EngCreatePath();
    EXPECT_NE(p, nullptr);
    auto fx = [&](const POINTL &q) { return POINTFIX{q.x * 16 + fraction, q.y * 16 + fraction}; };
    for (const GdSubpath &s : subs) {
        EXPECT_TRUE(PATHOBJ_bMoveTo(p, fx(s.start)));
        // Consecutive elements of a kind go in one call, as an application's polyline would.
        for (size_t i = 0; i < s.elems.size();) {
            std::vector<POINTFIX> pts;
            const bool bezier = s.elems[i].bezier;
            for (; i < s.elems.size() && s.elems[i].bezier == bezier; i++)
                for (const POINTL &q : s.elems[i].pts)
                    pts.push_back(fx(q));
            if (bezier) {
                EXPECT_TRUE(PATHOBJ_bPolyBezierTo(p, pts.data(), (ULONG)pts.size()));
            } else {
                EXPECT_TRUE(PATHOBJ_bPolyLineTo(p, pts.data(), (ULONG)pts.size()));
            }
        }
        if (s.closed) {
            EXPECT_TRUE(PATHOBJ_bCloseFigure(p));
        }
    }
    if (recordLimit) {
        EXPECT_TRUE(PLAT_EngPathSetRecordLimit(p, recordLimit));
    }
    return p;
}

class PathTest : public GdPageTest {
protected:
    void SetUp() override
    {
        GdPageTest::SetUp();
        brush_ = PLAT_EngCreateBrush(&solid_);
    }
    void TearDown() override
    {
        PLAT_EngDeleteBrush(brush_);
        GdPageTest::TearDown();
    }
    // Fills the path and returns its subpaths read back.
    std::vector<GdSubpath> FillRoundTrip(PATHOBJ *ppo)
    {
        EXPECT_TRUE(PDLFillPath(nullptr, ppo, nullptr, brush_, nullptr, 0x0D0D, FP_ALTERNATEMODE, p()));
        return GdPathsOf(Sent());
    }
    BOOL Stroke(PATHOBJ *ppo, const LINEATTRS &la, XFORMOBJ *pxo = nullptr)
    {
        return PDLStrokePath(nullptr, ppo, nullptr, pxo, brush_, nullptr, (LINEATTRS *)&la, 0x0D0D, p());
    }

    PLAT_BRUSHDESC solid_ = {0x000000, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, 0};
    BRUSHOBJ *brush_ = nullptr;
};

// The oracle: whatever runs the cost model chose, the points decoded from them are the points
// drawn, in pixels, subpath by subpath.
TEST_F(PathTest, PointsReadBackAreThePointsDrawn)
{
    std::vector<GdPathElem> longShort;
    for (int i = 0; i < 40; i++)
        longShort.push_back(i % 7 == 3 ? L(i * 10, 3000 + i) : L(i * 10, i % 2 * 5));
    std::vector<GdPathElem> many;
    for (int i = 0; i < 600; i++)
        many.push_back(L(100 + i, 100 + (i * 37) % 250));
    struct Row {
        const char *name;
        std::vector<GdSubpath> subs;
        ULONG recordLimit;
    } rows[] = {
        {"small closed rectangle", {Sub({10, 10}, {L(60, 10), L(60, 50), L(10, 50)}, true)}, 0},
        {"long segments", {Sub({0, 0}, {L(500, 0), L(500, 900), L(-400, 900)})}, 0},
        {"short and long mixed", {Sub({5, 5}, longShort)}, 0},
        {"600 points", {Sub({100, 100}, many)}, 0},
        {"600 points in records of 7", {Sub({100, 100}, many)}, 7},
        {"Béziers near and far",
         {Sub({100, 100}, {B({110, 90}, {130, 90}, {140, 100}), B({400, 800}, {900, -300}, {1000, 100})})}, 0},
        {"lines and Béziers", {Sub({0, 0}, {L(20, 0), B({30, 10}, {30, 20}, {20, 30}), L(0, 30)}, true)}, 0},
        {"three subpaths",
         {Sub({0, 0}, {L(10, 0)}, true), Sub({1000, 1000}, {L(1200, 1000), L(1200, 1300)}),
          Sub({-50, -60}, {B({-40, -60}, {-40, -50}, {-50, -50})}, true)},
         0},
        {"records of two points", {Sub({0, 0}, {L(1, 1), L(300, 2), L(301, 3), L(2, 4)})}, 2},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        PATHOBJ *ppo = MakePath(r.subs, r.recordLimit);
        std::vector<GdSubpath> back = FillRoundTrip(ppo);
        EngDeletePath(ppo);
        // Records of a limited path hand out one subpath in several records; read back as one.
        ASSERT_EQ(back.size(), r.subs.size());
        for (size_t i = 0; i < back.size(); i++)
            EXPECT_EQ(back[i], r.subs[i]) << "subpath " << i;
    }
}

// Pixels are the 28.4 points shifted right by four: a fraction rounds towards minus infinity.
TEST_F(PathTest, FractionsRoundTowardsMinusInfinity)
{
    PATHOBJ *ppo = MakePath({Sub({-3, 5}, {L(-10, 7)})}, 0, 9);
    std::vector<GdSubpath> back = FillRoundTrip(ppo);
    EngDeletePath(ppo);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0], Sub({-3, 5}, {L(-10, 7)})) << "-3 + 9/16 is -3, not -2";
}

// The runs the cost model picks for the shapes it is made for.
TEST_F(PathTest, RunStructure)
{
    struct Run {
        const char *op;
        double points, type;
    };
    std::vector<GdPathElem> shortLongShort, shortSides;
    for (int i = 1; i <= 12; i++)
        shortLongShort.push_back(L(i * 10, 0));
    shortLongShort.push_back(L(120, 1000));
    for (int i = 1; i <= 12; i++)
        shortLongShort.push_back(L(120 + i * 10, 1000));
    shortSides = {L(10, 0), L(20, 0), L(20, 1000), L(30, 1000)};
    struct Row {
        const char *name;
        std::vector<GdSubpath> subs;
        std::vector<Run> runs;
    } rows[] = {
        {"rectangle within 127 pixels", {Sub({10, 10}, {L(60, 10), L(60, 50), L(10, 50)}, true)},
         {{"LineRelPath", 3, 1}}},
        {"every segment longer than 127", {Sub({0, 0}, {L(200, 0), L(200, 300), L(-100, 300)})},
         {{"LineRelPath", 3, 3}}},
        {"short, long, short with long sides", {Sub({0, 0}, shortLongShort)},
         {{"LineRelPath", 12, 1}, {"LineRelPath", 1, 3}, {"LineRelPath", 12, 1}}},
        {"short, long, short with short sides", {Sub({0, 0}, shortSides)}, {{"LineRelPath", 4, 3}}},
        {"a Bézier", {Sub({100, 100}, {B({110, 90}, {130, 90}, {140, 100})})}, {{"BezierRelPath", 3, 1}}},
        {"only a start point", {Sub({7, 9}, {})}, {}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        PATHOBJ *ppo = MakePath(r.subs);
        ASSERT_TRUE(DrvCommonPath(p(), ppo, FALSE));
        EngDeletePath(ppo);
        std::vector<Run> got;
        for (const GdOp &o : Sent())
            if (o.name == "LineRelPath" || o.name == "BezierRelPath")
                got.push_back(Run{o.name == "LineRelPath" ? "LineRelPath" : "BezierRelPath", o.Value(77), o.Value(80)});
        ASSERT_EQ(got.size(), r.runs.size());
        for (size_t i = 0; i < got.size(); i++) {
            EXPECT_STREQ(got[i].op, r.runs[i].op) << "run " << i;
            EXPECT_EQ(got[i].points, r.runs[i].points) << "run " << i;
            EXPECT_EQ(got[i].type, r.runs[i].type) << "run " << i;
        }
    }
    // The rectangle: six bytes of data, and the Bézier's points all from its start.
    PATHOBJ *ppo = MakePath({Sub({100, 100}, {B({110, 90}, {130, 90}, {140, 100})})});
    DrvCommonPath(p(), ppo, TRUE);
    EngDeletePath(ppo);
    std::vector<GdOp> ops = Sent();
    EXPECT_EQ(GdNames(ops), (Strings{"NewPath", "SetCursor", "BezierRelPath"}));
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(ops[2].data, (std::vector<uint8_t>{10, 0xF6, 30, 0xF6, 40, 0})) << "no PaintPath from the writer";
    EXPECT_TRUE(p()->bPageFlags & PDEVPF_MARKS);
}

// The fill mode from the options, not sent again when unchanged; a fill sets the null pen and a
// stroke the null brush and the line before the path.
TEST_F(PathTest, StateSentBeforeStrokesAndFills)
{
    PATHOBJ *ppo = MakePath({Sub({10, 10}, {L(50, 10), L(50, 50)}, true)});
    ASSERT_TRUE(PDLFillPath(nullptr, ppo, nullptr, brush_, nullptr, 0x0D0D, FP_WINDINGMODE, p()));
    std::vector<GdOp> fill = Sent();
    Strings names = GdNames(fill);
    auto at = [&](const Strings &n, const char *what) {
        return std::find(n.begin(), n.end(), what) - n.begin();
    };
    ASSERT_LT(at(names, "SetFillMode"), (long)names.size());
    EXPECT_EQ(fill[at(names, "SetFillMode")].Value(XL_ATTR_FILLMODE), 0) << "winding";
    EXPECT_LT(at(names, "SetPenSource"), at(names, "NewPath"));
    EXPECT_LT(at(names, "SetFillMode"), at(names, "NewPath"));
    EXPECT_EQ(names.back(), "PaintPath");
    ASSERT_TRUE(PDLFillPath(nullptr, ppo, nullptr, brush_, nullptr, 0x0D0D, FP_WINDINGMODE, p()));
    names = GdNames(Sent());
    EXPECT_EQ(at(names, "SetFillMode"), (long)names.size()) << "unchanged";
    ASSERT_TRUE(PDLFillPath(nullptr, ppo, nullptr, brush_, nullptr, 0x0D0D, FP_ALTERNATEMODE, p()));
    fill = Sent();
    names = GdNames(fill);
    ASSERT_LT(at(names, "SetFillMode"), (long)names.size());
    EXPECT_EQ(fill[at(names, "SetFillMode")].Value(XL_ATTR_FILLMODE), 1) << "even-odd";

    LINEATTRS la = {};
    la.elWidth.l = 3;
    ASSERT_TRUE(Stroke(ppo, la));
    names = GdNames(Sent());
    EXPECT_LT(at(names, "SetBrushSource"), at(names, "NewPath"));
    EXPECT_LT(at(names, "SetPenWidth"), at(names, "NewPath"));
    EXPECT_EQ(names.back(), "PaintPath");
    EngDeletePath(ppo);
}

TEST_F(PathTest, PatternCopyIsARectangle)
{
    RECTL rc = {10, 20, 11, 90};
    ASSERT_TRUE(PDL_PatCopy(p(), nullptr, &rc, brush_, nullptr, 0xF0F0));
    std::vector<GdOp> ops = Sent();
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops.back().name, "Rectangle");
    EXPECT_EQ(ops.back().attrs[XL_ATTR_BOUNDINGBOX], (std::vector<double>{10, 20, 11, 90}))
        << "no widening without N-up";
    EXPECT_TRUE(p()->bPageFlags & PDEVPF_MARKS);
}

TEST(GdWiden, ThinRectanglesSurviveTheSubPageScale)
{
    struct Row {
        const char *name;
        RECTL in;
        LONG sx, sy, base;
        RECTL out;
    } rows[] = {
        {"1 pixel at 480", {10, 10, 11, 11}, 480, 480, 1000, {10, 10, 13, 13}},
        {"wide enough", {10, 10, 20, 20}, 480, 480, 1000, {10, 10, 20, 20}},
        {"full scale", {10, 10, 11, 11}, 1000, 1000, 1000, {10, 10, 11, 11}},
        {"zoom base 100", {0, 0, 0, 0}, 50, 100, 100, {0, 0, 2, 1}},
        {"scale 0", {10, 10, 11, 11}, 0, -5, 1000, {10, 10, 11, 11}},
    };
    for (const Row &r : rows) {
        RECTL rc = r.in;
        GdWidenForScale(&rc, r.sx, r.sy, r.base);
        EXPECT_EQ(rc, r.out) << r.name;
    }
}

// Paths a printer cannot take as drawn still go out as a stream the reader accepts: an empty
// path, points far beyond the protocol's 16-bit range, a polyline longer than one run, a
// degenerate Bézier and one whose control points are far apart, a stroke under a transform
// that is not a number.
TEST_F(PathTest, UnprintablePathsGoOutSanely)
{
    PATHOBJ *empty = EngCreatePath();
    EXPECT_TRUE(PDLFillPath(nullptr, empty, nullptr, brush_, nullptr, 0x0D0D, 0, p()));
    EXPECT_TRUE(GdPathsOf(Sent()).empty());
    EngDeletePath(empty);

    // Far apart: held to the 16-bit range, a segment longer than a delta sent in pieces.
    PATHOBJ *far = MakePath({Sub({-100000000, 5}, {L(100000000, 5), L(100000000, 40000), L(3, 4)})});
    std::vector<GdSubpath> back = FillRoundTrip(far);
    EngDeletePath(far);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].start.x, -32768);
    // Every piece lies on one of the segments drawn, as the protocol's range holds them.
    const POINTL drawn[] = {{-32768, 5}, {32767, 5}, {32767, 32767}, {3, 4}};
    auto onSegment = [](const POINTL &q, const POINTL &a, const POINTL &b) {
        LONGLONG cross = (LONGLONG)(b.x - a.x) * (q.y - a.y) - (LONGLONG)(b.y - a.y) * (q.x - a.x);
        LONGLONG len = std::max(std::abs((LONGLONG)b.x - a.x), std::abs((LONGLONG)b.y - a.y));
        return std::abs(cross) <= len && q.x >= std::min(a.x, b.x) && q.x <= std::max(a.x, b.x) &&
               q.y >= std::min(a.y, b.y) && q.y <= std::max(a.y, b.y);
    };
    for (const GdPathElem &e : back[0].elems) {
        const POINTL &q = e.pts.back();
        bool on = false;
        for (int k = 0; k < 3; k++)
            on |= onSegment(q, drawn[k], drawn[k + 1]);
        EXPECT_TRUE(on) << "a piece off the segments, at (" << q.x << "," << q.y << ")";
    }
    EXPECT_GT(back[0].elems.size(), 3u) << "long segments in pieces";
    EXPECT_EQ(back[0].elems.back().pts.back().x, 3);

    // Longer than a run's 16-bit count.
    std::vector<GdPathElem> many;
    for (int i = 0; i < 70000; i++)
        many.push_back(L(i % 2 ? 300 : 0, (i * 7) % 30000));
    PATHOBJ *ppo = MakePath({Sub({0, 0}, many)});
    back = FillRoundTrip(ppo);
    EngDeletePath(ppo);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].elems.size(), many.size());
    EXPECT_TRUE(back[0] == Sub({0, 0}, many));

    // Béziers: all points the same; control points half a page apart each way.
    PATHOBJ *bez = MakePath({Sub({5, 5}, {B({5, 5}, {5, 5}, {5, 5}), B({-32000, 32000}, {32000, -32000}, {10, 10})})});
    back = FillRoundTrip(bez);
    EngDeletePath(bez);
    ASSERT_EQ(back.size(), 1u);
    ASSERT_GE(back[0].elems.size(), 3u);
    EXPECT_EQ(back[0].elems[0], B({5, 5}, {5, 5}, {5, 5}));
    EXPECT_EQ(back[0].elems.back().pts.back().x, 10) << "the far curve ends where drawn";
    for (const GdPathElem &e : back[0].elems)
        EXPECT_TRUE(e.bezier);

    // A geometric pen under a transform of NaN and infinity.
    XFORML bad = {NAN, INFINITY, -INFINITY, NAN, 0, 0};
    XFORMOBJ *pxo = PLAT_EngCreateXform(&bad);
    LINEATTRS la = {};
    la.fl = LA_GEOMETRIC;
    la.iJoin = JOIN_MITER;
    la.eMiterLimit = NAN;
    la.elWidth.e = 4.0f;
    PATHOBJ *line = MakePath({Sub({10, 10}, {L(90, 90)})});
    EXPECT_TRUE(Stroke(line, la, pxo));
    EXPECT_EQ(GdNames(Sent()).back(), "PaintPath");
    EngDeletePath(line);
    PLAT_EngDeleteXform(pxo);
}

}  // namespace
