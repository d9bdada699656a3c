// Reading back what the graphics module sent: the operators of a stretch of the printer's
// stream decoded and checked by the project's stream reader, and the paths among them turned
// back into absolute device points.
#pragma once
#include "platform/kernel/plat_types.h"
#include "tools/pxldump/pxlcheck.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

// One decoded operator: its name, the values of its attributes by id, its embedded data.
struct GdOp {
    std::string name;
    std::map<unsigned, std::vector<double>> attrs;
    std::vector<uint8_t> data;

    double Value(unsigned id, double missing = -1) const
    {
        auto it = attrs.find(id);
        return it == attrs.end() || it->second.empty() ? missing : it->second[0];
    }
};

// The operators of bytes that are a piece of a page (or, with PXL_SCOPE_JOB, a whole job),
// read and checked; a refusal or complaint is a test failure.
inline std::vector<GdOp> GdReadOps(const std::string &bytes, PxlCheckScope scope = PXL_SCOPE_PAGE)
{
    std::string data = scope == PXL_SCOPE_PAGE ? ") HP-PCL XL;2;1\n" + bytes : bytes;
    PxlJob job;
    EXPECT_TRUE(PxlReadChecked((const uint8_t *)data.data(), data.size(), &job, scope)) << job.message;
    std::vector<GdOp> ops;
    for (const PxlItem *it : PxlOperators(job)) {
        GdOp o{PxlOperatorName(it->tag), {}, it->data};
        for (const PxlAttr &a : it->attrs)
            o.attrs[a.id] = a.values;
        ops.push_back(o);
    }
    return ops;
}

inline std::vector<std::string> GdNames(const std::vector<GdOp> &ops)
{
    std::vector<std::string> v;
    for (const GdOp &o : ops)
        v.push_back(o.name);
    return v;
}

// One element of a subpath: a line to a point, or a Bézier with its two control points and end.
struct GdPathElem {
    bool bezier;
    std::vector<POINTL> pts;
    bool operator==(const GdPathElem &o) const
    {
        if (bezier != o.bezier || pts.size() != o.pts.size())
            return false;
        for (size_t i = 0; i < pts.size(); i++)
            if (pts[i].x != o.pts[i].x || pts[i].y != o.pts[i].y)
                return false;
        return true;
    }
};

struct GdSubpath {
    POINTL start;
    std::vector<GdPathElem> elems;
    bool closed = false;
    bool operator==(const GdSubpath &o) const
    {
        return start.x == o.start.x && start.y == o.start.y && elems == o.elems && closed == o.closed;
    }
};

inline std::ostream &operator<<(std::ostream &os, const GdSubpath &s)
{
    os << "(" << s.start.x << "," << s.start.y << ")";
    for (const GdPathElem &e : s.elems) {
        os << (e.bezier ? " B" : " L");
        for (const POINTL &p : e.pts)
            os << "(" << p.x << "," << p.y << ")";
    }
    return os << (s.closed ? " closed" : "");
}

// The subpaths of every path in the operators, as absolute points: SetCursor starts one, each
// point of a LineRelPath moves from the one before, the three points of each Bézier group are
// measured from the group's start. Runs whose data do not hold their points fail the test.
inline std::vector<GdSubpath> GdPathsOf(const std::vector<GdOp> &ops)
{
    std::vector<GdSubpath> subs;
    POINTL cur = {0, 0};
    for (const GdOp &o : ops) {
        if (o.name == "SetCursor") {
            auto it = o.attrs.find(76);
            EXPECT_TRUE(it != o.attrs.end() && it->second.size() == 2);
            if (it == o.attrs.end() || it->second.size() != 2)
                continue;
            cur = POINTL{(LONG)it->second[0], (LONG)it->second[1]};
            subs.push_back(GdSubpath{cur, {}, false});
        } else if (o.name == "CloseSubPath") {
            EXPECT_FALSE(subs.empty());
            if (!subs.empty())
                subs.back().closed = true;
        } else if (o.name == "LineRelPath" || o.name == "BezierRelPath") {
            bool bezier = o.name == "BezierRelPath";
            size_t n = (size_t)o.Value(77, 0);
            int type = (int)o.Value(80, 0);
            size_t cb = type == 3 ? 4 : 2;
            EXPECT_TRUE(type == 1 || type == 3) << "point type " << type;
            EXPECT_EQ(o.data.size(), n * cb) << o.name << " of " << n << " points";
            EXPECT_FALSE(subs.empty()) << "a run without a SetCursor before it";
            if (o.data.size() != n * cb || subs.empty() || (bezier && n % 3))
                continue;
            size_t g = bezier ? 3 : 1;
            for (size_t i = 0; i < n; i += g) {
                GdPathElem e{bezier, {}};
                POINTL start = cur;
                for (size_t j = 0; j < g; j++) {
                    const uint8_t *d = o.data.data() + (i + j) * cb;
                    LONG dx = type == 3 ? (int16_t)(d[0] | d[1] << 8) : (int8_t)d[0];
                    LONG dy = type == 3 ? (int16_t)(d[2] | d[3] << 8) : (int8_t)d[1];
                    e.pts.push_back(POINTL{start.x + dx, start.y + dy});
                }
                cur = e.pts.back();
                subs.back().elems.push_back(e);
            }
        }
    }
    return subs;
}
