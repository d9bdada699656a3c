// The sides of a printed job as the pages their cells show, read from a job the stream reader
// decoded: for tests that check the order layout modes print pages in. Each sub-page is
// named by the first operator of it that the caller's labeller names (a mark drawn on it).
#pragma once
#include "tools/pxldump/pxlread.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// The origins of the right-hand cells of a two-up sheet lie past this (device pixels); the
// left-hand cells start at the sheet's left edge.
constexpr double kPxlRightHalf = 1000;

// What a sub-page's operator shows, or "" for one that names nothing.
using PxlLabeller = std::function<std::string(const PxlItem &)>;

// Each side (one BeginPage to its EndPage): on a two-up sheet "left|right", with "." for a
// half that shows nothing; otherwise the cells that show something in the order they lie on
// the sheet (top to bottom, left to right), "." for a side without any.
inline std::vector<std::string> PxlSides(const PxlJob &job, bool fTwoUp, const PxlLabeller &label)
{
    struct Cell {
        double x = 0, y = 0;
        bool placed = false;  // its sub-page set its own origin
        std::string label;
    };
    std::vector<std::string> sides;
    std::vector<Cell> cells;
    bool inPage = false;
    int origins = 0, depth = 0;  // SetPageOrigins of the sub-page; PushGS nesting
    for (const PxlItem &it : job.items) {
        if (it.kind != PXL_OPERATOR)
            continue;
        const char *name = PxlOperatorName(it.tag);
        const std::string op = name ? name : "";
        if (op == "BeginPage") {
            inPage = true;
            cells.clear();
            depth = 0;
        } else if (!inPage) {
            continue;
        } else if (op == "PushGS") {
            // A sub-page opens with the page's outermost PushGS; drawing may push within it.
            if (depth++ == 0) {
                cells.emplace_back();
                origins = 0;
            }
        } else if (op == "PopGS") {
            depth = depth > 0 ? depth - 1 : 0;
        } else if (op == "SetPageOrigin" && depth == 1) {
            // The second origin of a sub-page places it in its cell.
            const PxlAttr *a = it.Find(0x2A);
            if (a && a->values.size() == 2 && ++origins == 2) {
                cells.back().x = a->values[0];
                cells.back().y = a->values[1];
                cells.back().placed = true;
            }
        } else if (op == "EndPage") {
            inPage = false;
            // A PushGS that placed nothing was the drawing's own: it belongs to the cell before.
            std::vector<Cell> placed;
            for (const Cell &c : cells) {
                if (c.placed || placed.empty())
                    placed.push_back(c);
                else if (placed.back().label.empty())
                    placed.back().label = c.label;
            }
            cells.swap(placed);
            std::string s;
            if (fTwoUp) {
                std::string half[2];
                for (const Cell &c : cells)
                    if (!c.label.empty())
                        half[c.x >= kPxlRightHalf] = c.label;
                s = (half[0].empty() ? "." : half[0]) + "|" + (half[1].empty() ? "." : half[1]);
            } else {
                std::stable_sort(cells.begin(), cells.end(), [](const Cell &a, const Cell &b) {
                    return a.y != b.y ? a.y < b.y : a.x < b.x;
                });
                for (const Cell &c : cells)
                    if (!c.label.empty())
                        s += (s.empty() ? "" : "|") + c.label;
                if (s.empty())
                    s = ".";
            }
            sides.push_back(s);
        } else {
            std::string l = label(it);
            if (l.empty())
                continue;
            // A side without sub-pages is one cell.
            if (cells.empty())
                cells.emplace_back();
            if (cells.back().label.empty())
                cells.back().label = l;
        }
    }
    return sides;
}

// The sides joined by " / ".
inline std::string PxlSidesText(const std::vector<std::string> &sides)
{
    std::string s;
    for (const std::string &x : sides)
        s += (s.empty() ? "" : " / ") + x;
    return s;
}
