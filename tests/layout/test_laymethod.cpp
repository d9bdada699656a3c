// Print methods of covers and inserts: sorting categories, method attributes, the duplex
// remap of codes, and the method and paper code each table gives by category, duplex policy
// and reversal.
#include "layout/laymethod.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LayMethod, SortingCategoryOfEachMode)
{
    const LONG want[12] = {0, 1, 3, 2, 1, 1, 1, 0, 0, 1, 1, 0};
    for (LONG m = 0; m < 12; m++)
        EXPECT_EQ(GetSortingCatagory(m), want[m]) << m;
    for (LONG m : {12, 255, -1})
        EXPECT_EQ(GetSortingCatagory(m), 0) << m;
}

TEST(LayMethod, AttributesOfEachMethod)
{
    // {needed, printed, duplex, side mode} as listed by method.
    const struct {
        LONG methods[4];
        SPMETHODATTRIB a;
    } rows[] = {
        {{1, 7, 13, 19}, {1, 0, 0, 3}}, {{2, 8, 14, 20}, {0, 1, 0, 2}}, {{3, 9, 15, 21}, {2, 0, 1, 3}},
        {{4, 11, 16, 22}, {1, 1, 1, 2}}, {{5, 10, 17, 23}, {1, 1, 1, 0}}, {{6, 12, 18, 24}, {0, 2, 1, 1}},
    };
    for (const auto &r : rows)
        for (LONG m : r.methods) {
            const SPMETHODATTRIB a = GetMethodAttrib(m);
            EXPECT_EQ(a.lNeeded, r.a.lNeeded) << m;
            EXPECT_EQ(a.lPrinted, r.a.lPrinted) << m;
            EXPECT_EQ(a.lDuplex, r.a.lDuplex) << m;
            EXPECT_EQ(a.lSideMode, r.a.lSideMode) << m;
            EXPECT_EQ(GetPagesNeeded(m, TRUE), r.a.lNeeded) << m;
            EXPECT_EQ(GetPagesNeeded(m, FALSE), r.a.lPrinted) << m;
            EXPECT_EQ(IsBlankInsert(m), r.a.lPrinted == 0) << m;
            EXPECT_EQ(IsDuplexInsert(m, !r.a.lDuplex), r.a.lDuplex != 0) << "the default is only method 0's";
            EXPECT_EQ(GetBackCoverMode(m), r.a.lSideMode) << m;
        }
    EXPECT_EQ(GetMethodAttrib(0).lSideMode, 3) << "neither side printed";
    EXPECT_TRUE(IsDuplexInsert(0, TRUE));
    EXPECT_FALSE(IsDuplexInsert(0, FALSE));
    for (LONG m : {25, -1, 1000}) {
        const SPMETHODATTRIB a = GetMethodAttrib(m);
        EXPECT_EQ(a.lNeeded + a.lPrinted + a.lDuplex, 0) << "method 0's: " << m;
        EXPECT_EQ(a.lSideMode, 3) << m;
    }
}

TEST(LayMethod, CodesRemappedForDuplexOrSimplexSheets)
{
    const LONG duplex[6] = {5, 4, 2, 3, 4, 5}, simplex[6] = {0, 1, 1, 1, 1, 0};
    for (LONG c = 0; c < 6; c++) {
        EXPECT_EQ(LookupInsertWithDuplex(1, c), duplex[c]) << c;
        EXPECT_EQ(LookupInsertWithDuplex(0, c), simplex[c]) << c;
        EXPECT_EQ(LookupInsertWithDuplex(2, c), simplex[c]) << "any flag but 1 is simplex";
    }
    EXPECT_EQ(LookupInsertWithDuplex(1, 6), 6);
    EXPECT_EQ(LookupInsertWithDuplex(0, -3), -3);
}

enum Table { FRONT, INSERT, BACK };

struct MethodRow {
    const char *name;
    Table table;
    LONG prev, reversal, mode, code, duplexMode;
    LONG method, paperCode;
};

TEST(LayMethod, MethodAndPaperCodeByTableCategoryAndDuplex)
{
    const MethodRow rows[] = {
        // Category 3 (mode 2), front cover: policy 2, no remap; methods 19 to 24.
        {"mode 2 front code 0", FRONT, 0, 0, 2, 0, 1, 19, 1},
        {"mode 2 front code 1", FRONT, 0, 0, 2, 1, 1, 20, 9},
        {"mode 2 front code 2", FRONT, 0, 0, 2, 2, 1, 24, 13},
        {"mode 2 front code 3", FRONT, 0, 0, 2, 3, 1, 22, 13},
        {"mode 2 front code 4", FRONT, 0, 0, 2, 4, 1, 23, 13},
        {"mode 2 front code 5", FRONT, 0, 0, 2, 5, 1, 21, 5},
        // Reversal forces duplex and the remap: code 0 becomes 5.
        {"mode 2 front code 0 reversed", FRONT, 0, 1, 2, 0, 1, 21, 5},
        // A duplex booklet (category 1): code 1 is not remapped.
        {"booklet front code 1", FRONT, 0, 0, 1, 1, 2, 8, 12},
        // Category 2 (mode 3), front cover: policy 1, the selection decides.
        {"mode 3 front code 1 simplex", FRONT, 0, 0, 3, 1, 1, 14, 9},
        {"mode 3 front code 1 duplex", FRONT, 0, 0, 3, 1, 3, 17, 13},
        // Inserts of category 1: policy 1.
        {"booklet insert code 0 duplex", INSERT, 0, 0, 1, 0, 2, 9, 7},
        {"booklet insert code 0 simplex", INSERT, 0, 0, 1, 0, 1, 7, 3},
        {"plain insert code 3", INSERT, 0, 0, 0, 3, 2, 4, 15},
        // Back covers of category 1: policy 0, the previous method's duplex.
        {"booklet back after no method, duplex", BACK, 0, 0, 4, 2, 2, 12, 0},
        {"booklet back after a simplex method", BACK, 8, 0, 4, 2, 2, 8, 0},
        {"booklet back after a duplex method", BACK, 9, 0, 4, 2, 1, 12, 0},
        {"plain back code 1", BACK, 0, 0, 0, 1, 1, 2, 10},
        // The back cover's default is simplex; reversal makes it duplex.
        {"plain back code 0 reversed", BACK, 0, 1, 0, 0, 1, 3, 6},
        {"unknown code", FRONT, 0, 0, 0, 7, 1, 0, 18},
        {"negative code", INSERT, 0, 0, 0, -1, 1, 0, 18},
        {"unknown mode counts as category 0", FRONT, 0, 0, 40, 1, 1, 2, 9},
    };
    for (const MethodRow &r : rows) {
        tagPAPERSELINFO psi = {};
        psi.lDuplexMode = r.duplexMode;
        LONG m = -5, pc = -5;
        if (r.table == FRONT)
            CoverPrintMethod(r.prev, r.reversal, r.mode, r.code, &m, &pc, &psi);
        else if (r.table == INSERT)
            InsertPrintMethod(r.prev, r.reversal, r.mode, r.code, &m, &pc, &psi);
        else
            BackCoverMethod(r.prev, r.reversal, r.mode, r.code, &m, &pc, &psi);
        EXPECT_EQ(m, r.method) << r.name;
        EXPECT_EQ(pc, r.paperCode) << r.name;
        if (r.table == FRONT) {
            LONG m2 = -5, pc2 = -5;
            CoverPrintMethodEx(r.prev, r.reversal, r.mode, r.code, &m2, &pc2, r.duplexMode);
            EXPECT_EQ(m2, r.method) << r.name << " with the duplex mode given";
            EXPECT_EQ(pc2, r.paperCode) << r.name << " with the duplex mode given";
        }
    }
    LONG m, pc;
    CoverPrintMethod(0, 0, 3, 1, &m, &pc, nullptr);
    EXPECT_EQ(m, 14) << "no paper selection counts as simplex";
}

}  // namespace
