// The job sort tree: its shape for a recorded job, the lookups by index, a replay in the
// recorded order, the watermark switch points, replicas, and recordings it refuses.
#include "platform/kernel/plat_path.h"
#include "platform/kernel/platform.h"
#include "spool/srtfile.h"
#include "spool/srtmem.h"
#include "spool/srtrec.h"
#include "spool/srttag.h"
#include "tests/spool/srtrig.h"

#include <gtest/gtest.h>


namespace {

class SortTree : public SortRig {
public:
    // Reads the recorded job into a tree for N-up n; the replay then writes to the printer.
    bool ReadTree(CSortDoc *doc)
    {
        DWORD cbData = 0;
        EXPECT_TRUE(SORTFileSize(sort_.hData, &cbData));
        sort_.wFlags = SORT_REPLAY | SORT_ENDED;
        return doc->Ready() && doc->Read(sort_.hTag, cbData);
    }
    std::vector<uint8_t> Tags() { return FileBytes(sort_.szTagName); }
    void SetTags(const std::vector<uint8_t> &bytes) { SetFileBytes(sort_.szTagName, bytes); }
    // The comments of the printed job that name watermarks: DL, W and RM.
    std::string WatermarkComments()
    {
        std::string all, w;
        std::string c = Comments() + " ";
        for (size_t i = 0, j; (j = c.find(' ', i)) != std::string::npos; i = j + 1) {
            std::string t = c.substr(i, j - i);
            if (t.rfind("DL", 0) == 0 || t.rfind("RM", 0) == 0 || t.rfind("W", 0) == 0)
                all += (all.empty() ? "" : " ") + t;
        }
        return all;
    }
};

TEST_F(SortTree, ShapeOfADuplexTwoUpSheet)
{
    ASSERT_TRUE(Record(SequentialJob(4, 2, true)));
    CSortDoc doc(sort_.lSheets, 2, sort_.lSheets);
    ASSERT_TRUE(ReadTree(&doc));
    // Bundle lists, sheet lists, sheets, sides, side lists, halves, sub-pages.
    const LONG counts[] = {1, 1, 1, 2, 2, 4, 4};
    const int levels[] = {LEVEL_BUNDLE_LIST, LEVEL_SHEET_LIST, LEVEL_SHEET, LEVEL_PAGE,
                          LEVEL_SIDE_LIST, LEVEL_SIDE, LEVEL_SUBPAGE};
    for (int d = 0; d < 7; d++) {
        EXPECT_EQ(doc.CountItems(d, TRUE), counts[d]) << "depth " << d;
        for (int i = 0; i < counts[d]; i++) {
            CTag *p = doc.GetItem(d, i);
            ASSERT_NE(p, nullptr) << d << " " << i;
            EXPECT_EQ(p->GetType(), levels[d]);
        }
        EXPECT_EQ(doc.GetItem(d, counts[d]), nullptr) << "depth " << d;
    }
    // A half keeps its first slot empty; the lookups skip it.
    CContainerTag *half = static_cast<CContainerTag *>(doc.GetItem(5, 1));
    EXPECT_EQ(half->GetSlot(0), nullptr);
    EXPECT_EQ(half->GetSlot(1), doc.GetItem(6, 1));
    EXPECT_EQ(half->CountItems(0, FALSE), 2);  // used slots, the empty one counted
    // The job header leaf and its empty slot, the bundle list, the job footer.
    EXPECT_EQ(doc.CountItems(0, FALSE), 4);
    // A sub-page's position on its sheet counts the sub-pages before it.
    CTag *sheet = doc.GetItem(2, 0);
    for (int i = 0; i < 4; i++) {
        int n = 0;
        EXPECT_TRUE(sheet->Locate(doc.GetItem(6, i), 3, n));
        EXPECT_EQ(n, i + 1);
    }
    EXPECT_EQ(doc.GetItem(6, 2)->GetUpperLevel(LEVEL_SUBPAGE, LEVEL_SHEET), sheet);
}

TEST_F(SortTree, SetItemMovesNodesBetweenOwners)
{
    ASSERT_TRUE(Record(SequentialJob(8, 2, true)));
    CSortDoc doc(sort_.lSheets, 2, sort_.lSheets);
    ASSERT_TRUE(ReadTree(&doc));
    CTag *a = doc.GetItem(5, 0), *b = doc.GetItem(5, 5);
    CTag *ownerA = a->GetOwner(), *ownerB = b->GetOwner();
    EXPECT_EQ(doc.SetItem(5, 0, b), a);
    EXPECT_EQ(doc.SetItem(5, 5, a), b);
    EXPECT_EQ(a->GetOwner(), ownerB);
    EXPECT_EQ(b->GetOwner(), ownerA);
    EXPECT_EQ(doc.GetItem(5, 0), b);
    // An emptied slot is passed over: the following containers move up one index.
    CTag *c = doc.GetItem(2, 1);
    CTag *gone = doc.SetItem(2, 0, nullptr);
    EXPECT_EQ(doc.GetItem(2, 0), c);
    EXPECT_EQ(doc.CountItems(2, TRUE), 1);
    EXPECT_EQ(doc.SetItem(2, 5, nullptr), nullptr);
    delete gone;
}

TEST_F(SortTree, ReplayInTheRecordedOrder)
{
    struct Row {
        const char *name;
        RecJob job;
        const char *sides;
        std::vector<BOOL> fronts;
    } rows[] = {
        {"duplex 2-up", SequentialJob(4, 2, true), "[p1|p2] [p3|p4]", {TRUE, FALSE}},
        {"blank sub-pages", SequentialJob(3, 2, true), "[p1|p2] [p3|B]", {TRUE, FALSE}},
        {"simplex 1-up", SequentialJob(3, 1, false), "[p1] [p2] [p3]", {TRUE, TRUE, TRUE}},
        {"4-up, 6 pages", SequentialJob(6, 4, false), "[p1|p2|p3|p4] [p5|p6|B|B]", {TRUE, TRUE}},
    };
    for (Row &r : rows) {
        printer_.clear();
        headers_.clear();
        sort_ = tagSORTINFO{};
        ASSERT_TRUE(Record(r.job)) << r.name;
        CSortDoc doc(sort_.lSheets, r.job.lPagesPerSide, sort_.lSheets);
        ASSERT_TRUE(ReadTree(&doc)) << r.name;
        ASSERT_TRUE(doc.Write(&dev_, sort_.hData)) << r.name;
        EXPECT_EQ(Sides(), r.sides) << r.name;
        std::vector<BOOL> fronts;
        for (const Header &h : headers_)
            fronts.push_back(h.fFront);
        EXPECT_EQ(fronts, r.fronts) << r.name;
        // The recorded first origin of each sub-page is kept; the second is regenerated.
        PxlJob job = Printed();
        int origins = 0;
        for (const PxlItem &it : job.items)
            origins += it.kind == PXL_OPERATOR && it.tag == 0x75;
        int printed = 0;
        for (const RecSheet &s : r.job.sheets)
            for (const RecSide &side : s.sides)
                for (const RecSubPage &sub : side.subs)
                    printed += sub.page != 0;
        EXPECT_EQ(origins, 2 * printed) << r.name;
        SORTAbortJob(&dev_);
    }
}

TEST_F(SortTree, WatermarkFontsAtTheirSwitchPoints)
{
    struct Row {
        const char *name;
        std::vector<DWORD> ids;   // of pages 1, 2, ... in order
        const char *comments;
    } rows[] = {
        {"one id", {3, 3}, "DL3 W3 W3 RM3"},
        {"a change", {3, 5}, "DL3 W3 RM3 DL5 W5 RM5"},
        {"more ids than the lists hold", {1, 2, 3, 4, 5, 1},
         "DL1 W1 RM1 DL2 W2 RM2 DL3 W3 RM3 DL4 W4 RM4 DL5 W5 RM5 DL1 W1 RM1"},
        {"a page without", {2, 0, 2}, "DL2 W2 W2 RM2"},
    };
    for (const Row &r : rows) {
        printer_.clear();
        sort_ = tagSORTINFO{};
        RecJob job = SequentialJob((int)r.ids.size(), 1, false);
        for (size_t i = 0; i < r.ids.size(); i++)
            job.sheets[i].sides[0].subs[0].watermark = r.ids[i];
        ASSERT_TRUE(Record(job)) << r.name;
        CSortDoc doc(sort_.lSheets, 1, sort_.lSheets);
        ASSERT_TRUE(ReadTree(&doc)) << r.name;
        ASSERT_TRUE(doc.Write(&dev_, sort_.hData)) << r.name;
        EXPECT_EQ(WatermarkComments(), r.comments) << r.name;
        SORTAbortJob(&dev_);
    }
}

TEST_F(SortTree, ReplicasAreIndependent)
{
    ASSERT_TRUE(Record(SequentialJob(4, 2, true)));
    CSortDoc doc(sort_.lSheets, 2, sort_.lSheets);
    ASSERT_TRUE(ReadTree(&doc));
    CPage *page = static_cast<CPage *>(doc.GetItem(3, 0));
    ASSERT_NE(page->PaperSelection()->Get(sort_.hData), nullptr);
    CPage *copy = static_cast<CPage *>(page->Replicate(page->GetOwner()));
    ASSERT_NE(copy, nullptr);
    copy->PaperSelection()->Get(sort_.hData)->lMediaSource = 77;
    EXPECT_EQ(page->PaperSelection()->Get(sort_.hData)->lMediaSource, 1);
    EXPECT_EQ(copy->CountItems(2, TRUE), page->CountItems(2, TRUE));
    EXPECT_EQ(copy->GetSize(-1), page->GetSize(-1));
    // A half's replica keeps its first slot empty.
    CContainerTag *half = static_cast<CContainerTag *>(copy->GetItem(1, 1));
    EXPECT_EQ(half->GetSlot(0), nullptr);
    EXPECT_NE(half->GetSlot(1), nullptr);
    // The document's replica drops its empty slot.
    CTag *docCopy = doc.Replicate(nullptr);
    ASSERT_NE(docCopy, nullptr);
    EXPECT_EQ(docCopy->CountItems(0, FALSE), 3);
    EXPECT_EQ(docCopy->CountItems(6, TRUE), 4);
    delete docCopy;
    delete copy;
}

// Recordings the tree refuses, and ones it writes until the damage: never a read past a
// record or an item.
TEST_F(SortTree, DamagedRecordings)
{
    struct Row {
        const char *name;
        void (*damage)(SortTree *);
        bool reads;
        bool writes;
    } rows[] = {
        {"intact", nullptr, true, true},
        {"cut inside the last record",
         [](SortTree *t) { std::vector<uint8_t> b = t->Tags(); b.pop_back(); t->SetTags(b); },
         false, false},
        {"cut after a whole record",
         [](SortTree *t) { std::vector<uint8_t> b = t->Tags(); b.resize(b.size() - 24); t->SetTags(b); },
         true, true},
        {"a type out of range",
         [](SortTree *t) { std::vector<uint8_t> b = t->Tags(); b[12 * 3] = 13; t->SetTags(b); },
         false, false},
        {"a record the document does not expect",
         [](SortTree *t) { std::vector<uint8_t> b = t->Tags(); b[0] = TAG_PAGE_FOOTER; t->SetTags(b); },
         false, false},
        {"a position past the data",
         [](SortTree *t) { std::vector<uint8_t> b = t->Tags(); b[12 * 5 + 11] = 0x40; t->SetTags(b); },
         false, false},
        {"positions that run backwards",
         [](SortTree *t) {
             std::vector<uint8_t> b = t->Tags();
             for (int i = 8; i < 12; i++)
                 b[12 * 6 + i] = 0;
             t->SetTags(b);
         },
         false, false},
        {"paper selection item cut short",
         [](SortTree *t) {
             // The record after the paper selection moved up to 4 bytes behind it.
             std::vector<uint8_t> b = t->Tags();
             for (size_t i = 0; i + 24 <= b.size(); i += 12)
                 if (b[i] == TAG_PAPER_SELECTION) {
                     DWORD pos = b[i + 8] | b[i + 9] << 8 | b[i + 10] << 16 | (DWORD)b[i + 11] << 24;
                     pos += 4;
                     for (int k = 0; k < 4; k++)
                         b[i + 12 + 8 + k] = (uint8_t)(pos >> (8 * k));
                     break;
                 }
             t->SetTags(b);
         },
         true, false},
        {"a side with more sub-pages than its halves hold",
         [](SortTree *t) {
             SORTAbortJob(&t->dev_);
             t->sort_ = tagSORTINFO{};
             RecJob job = SequentialJob(2, 2, false);
             job.sheets[0].sides[0].subs.push_back(RecSubPage{3, 0});
             t->Record(job);
         },
         false, false},
    };
    for (const Row &r : rows) {
        printer_.clear();
        sort_ = tagSORTINFO{};
        ASSERT_TRUE(Record(SequentialJob(4, 2, true))) << r.name;
        if (r.damage)
            r.damage(this);
        CSortDoc doc(sort_.lSheets, 2, sort_.lSheets);
        bool read = ReadTree(&doc);
        EXPECT_EQ(read, r.reads) << r.name;
        if (read) {
            EXPECT_EQ((bool)doc.Write(&dev_, sort_.hData), r.writes) << r.name;
        }
        SORTAbortJob(&dev_);
    }
}

TEST_F(SortTree, BlankAndTaggedSubPages)
{
    ASSERT_TRUE(Record(SequentialJob(3, 2, true)));  // the last half is blank
    CSortDoc doc(sort_.lSheets, 2, sort_.lSheets);
    ASSERT_TRUE(ReadTree(&doc));
    EXPECT_FALSE(IsBlank(sort_.hData, doc.GetItem(3, 1)));
    EXPECT_TRUE(IsBlank(sort_.hData, doc.GetItem(5, 3)));
    EXPECT_TRUE(IsBlank(sort_.hData, doc.GetItem(6, 3)));
    EXPECT_FALSE(IsBlank(sort_.hData, doc.GetItem(5, 2)));
    EXPECT_TRUE(IsStillUseful(doc.GetItem(3, 1)));
    TagSubPages(sort_.hData, doc.GetItem(5, 3), 1);
    EXPECT_FALSE(IsStillUseful(doc.GetItem(5, 3)));
    EXPECT_TRUE(IsStillUseful(doc.GetItem(3, 1)));  // one of its halves is not tagged
    TagSubPages(sort_.hData, doc.GetItem(3, 1), 1);
    EXPECT_FALSE(IsStillUseful(doc.GetItem(3, 1)));
}

}  // namespace
