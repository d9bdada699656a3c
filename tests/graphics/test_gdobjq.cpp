// The object queue of the byte sink: how objects pack into type-100 records (a table of
// sequences), the records of a drawing read back whole through the queue, the failures it
// reports; the clip-path engine's state object; the object-mode drawing entries.
#include "graphics/gdclippath.h"
#include "graphics/gdobjbrush.h"
#include "graphics/gdobjclip.h"
#include "graphics/gdobjout.h"
#include "graphics/gdobjpath.h"
#include "graphics/gdobjpen.h"
#include "graphics/gdobjq.h"
#include "graphics/gdsink.h"
#include "graphics/gdstate.h"
#include "platform/engine/plat_enghost.h"
#include "platform/engine/plat_engtest.h"
#include "settings/drvlib.h"
#include "tests/graphics/gdfixture.h"
#include "tests/graphics/objread.h"

#include <functional>

namespace {

std::vector<BYTE> Bytes(size_t cb, BYTE seed)
{
    std::vector<BYTE> v(cb);
    for (size_t i = 0; i < cb; i++)
        v[i] = (BYTE)(seed + i * 13 % 251);
    return v;
}

class ObjQueueTest : public GdMachine {
protected:
    void SetUp() override
    {
        GdMachine::SetUp();
        Bind();
        Attach(pdev_);
    }
    void TearDown() override
    {
        GdFreeObjQueue(pdev_.get());
        GdMachine::TearDown();
    }
    // The payloads of the type-100 records, each without its type byte; every record of the
    // spool side's log must be one.
    std::vector<std::vector<BYTE>> ObjectRecords() const
    {
        std::vector<std::vector<BYTE>> v;
        std::vector<SPLREC_EVENT> ev = spool_->Events();
        for (ULONG i = 0; i < ev.size(); i++) {
            EXPECT_EQ(ev[i].bType, SPLREC_ADSOBJECTS);
            v.push_back(spool_->Payload(i));
        }
        return v;
    }

    TestPdev pdev_;
};

struct Obj {
    SHORT type;
    DWORD cb;
};

TEST_F(ObjQueueTest, ObjectsPackIntoRecordsOfTheQueue)
{
    struct Row {
        const char *name;
        std::vector<Obj> objects;   // then a flush
        std::vector<DWORD> records; // the sizes of the records, type byte included
    };
    const Row rows[] = {
        {"small objects share a record", {{10, 100}, {11, 50}, {12, 0}}, {1 + 106 + 56 + 6}},
        {"an object that would not fit starts the next record", {{1, 27000}, {2, 2000}}, {27007, 2007}},
        {"an object that fills the queue exactly", {{1, 27993}}, {28000}},
        {"a second object that fills the queue exactly", {{1, 100}, {2, 27887}}, {28000}},
        {"an entry of the queue's size continues in the next record", {{1, 27994}}, {28000, 2}},
        {"an oversize object goes alone, after what waited", {{1, 100}, {2, 30000}, {3, 10}}, {107, 30007, 17}},
        {"an oversize object into an empty queue", {{4, 28001}}, {28008}},
        {"nothing queued: a flush sends nothing", {}, {}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        spool_->reset();
        std::vector<std::vector<BYTE>> sent;
        for (size_t i = 0; i < r.objects.size(); i++) {
            sent.push_back(Bytes(r.objects[i].cb, (BYTE)(i * 40)));
            EXPECT_TRUE(DevWriteADS(pdev_.get(), sent.back().data(), r.objects[i].cb, r.objects[i].type));
        }
        EXPECT_TRUE(DevWriteADS(pdev_.get(), nullptr, 0, ADS_OBJ_FLUSH));
        EXPECT_EQ(RecordSizes(), r.records);

        std::vector<ObjEntry> entries;
        ASSERT_TRUE(ObjJoinQueue(ObjectRecords(), &entries));
        ASSERT_EQ(entries.size(), r.objects.size());
        for (size_t i = 0; i < entries.size(); i++) {
            EXPECT_EQ(entries[i].type, (WORD)r.objects[i].type) << i;
            EXPECT_EQ(entries[i].payload, sent[i]) << i;
        }
    }
}

TEST_F(ObjQueueTest, AnObjectOfTypeZeroAddsToTheEntryBefore)
{
    std::vector<BYTE> head = Bytes(10, 1), more = Bytes(5, 2);
    ASSERT_TRUE(DevWriteADS(pdev_.get(), head.data(), 10, 9));
    ASSERT_TRUE(DevWriteADS(pdev_.get(), more.data(), 5, 0));
    ASSERT_TRUE(DevWriteADS(pdev_.get(), nullptr, 0, ADS_OBJ_FLUSH));
    std::vector<std::vector<BYTE>> rec = ObjectRecords();
    ASSERT_EQ(rec.size(), 1u);
    std::vector<BYTE> want = {9, 0, 10, 0, 0, 0};
    want.insert(want.end(), head.begin(), head.end());
    want.insert(want.end(), more.begin(), more.end());
    EXPECT_EQ(rec[0], want) << "no head of its own";
}

TEST_F(ObjQueueTest, TheRecordsOfADrawingArriveWhole)
{
    LONG live = PLAT_EngLiveObjects();
    PATHOBJ *ppo = EngCreatePath();
    POINTFIX pts[] = {{160, 0}, {160, 160}, {0, 160}};
    PATHOBJ_bMoveTo(ppo, {0, 0});
    PATHOBJ_bPolyLineTo(ppo, pts, 3);
    PATHOBJ_bCloseFigure(ppo);
    CLIPOBJ *pco = EngCreateClip();
    RECTL rc[] = {{0, 0, 50, 50}, {60, 0, 90, 40}};
    PLAT_EngClipSetRects(pco, 2, rc);
    BRUSHOBJ bo = {0x00FF8000, nullptr, 0};
    LINEATTRS la = {};
    la.elWidth.l = 2;
    struct Made {
        SHORT type;
        PVOID pv;
        DWORD cb;
    };
    std::vector<Made> made;
    auto add = [&](SHORT type, const std::function<PVOID(DWORD *)> &convert) {
        DWORD cb = 0;
        PVOID pv = convert(&cb);
        made.push_back({type, pv, cb});
    };
    add(1, [&](DWORD *pcb) { return GDI2ADS_Path2Path(ppo, 0, pcb); });
    add(2, [&](DWORD *pcb) { return GDI2ADS_Clip2Clip(pco, pcb); });
    add(3, [&](DWORD *pcb) { return GDI2ADS_CreateBrush(&bo, nullptr, pcb); });
    add(4, [&](DWORD *pcb) { return GDI2ADS_CreatePen(0x0000FF, &la, nullptr, 600, pcb); });
    add(5, [&](DWORD *pcb) { return GDI2ADS_CreateRender(13, 0, 0, 0, pcb); });
    for (Made &m : made) {
        ASSERT_NE(m.pv, nullptr) << m.type;
        EXPECT_TRUE(DevWriteADS(pdev_.get(), m.pv, m.cb, m.type));
    }
    EXPECT_TRUE(DevWriteADS(pdev_.get(), nullptr, 0, ADS_OBJ_FLUSH));

    std::vector<ObjEntry> e;
    ASSERT_TRUE(ObjJoinQueue(ObjectRecords(), &e));
    ASSERT_EQ(e.size(), 5u);
    ObjPath path;
    ASSERT_TRUE(ObjDecodePath(e[0].payload.data(), (DWORD)e[0].payload.size(), &path));
    EXPECT_EQ(path.points, 4u);
    ASSERT_EQ(path.sub.size(), 1u);
    EXPECT_EQ(path.sub[0].pts, (std::vector<ObjPoint>{{0, 0}, {160, 0}, {160, 160}, {0, 160}}));
    ObjClip clip;
    ASSERT_TRUE(ObjDecodeClip(e[1].payload.data(), (DWORD)e[1].payload.size(), &clip));
    EXPECT_EQ(clip.type, 1);
    EXPECT_TRUE(clip.hasPath);
    ObjBrush brush;
    ASSERT_TRUE(ObjDecodeBrush(e[2].payload.data(), (DWORD)e[2].payload.size(), &brush));
    EXPECT_EQ(brush.colour, 0x00FF8000u);
    ObjPen pen;
    ASSERT_TRUE(ObjDecodePen(e[3].payload.data(), (DWORD)e[3].payload.size(), &pen));
    EXPECT_EQ(pen.width, 2);
    ObjRender render;
    ASSERT_TRUE(ObjDecodeRender(e[4].payload.data(), (DWORD)e[4].payload.size(), &render));
    EXPECT_EQ(render.rop3, 0xF0u);

    for (Made &m : made)
        DRVLIB_FreeBlock(m.pv);
    EngDeleteClip(pco);
    EngDeletePath(ppo);
    EXPECT_EQ(PLAT_EngLiveObjects(), live);
}

TEST_F(ObjQueueTest, FailuresAreReported)
{
    std::vector<BYTE> small = Bytes(100, 3), big = Bytes(30000, 4);

    // A queue the receiver refuses: its objects are lost, and the call that sent it says so.
    ASSERT_TRUE(DevWriteADS(pdev_.get(), small.data(), 100, 1));
    spool_->setResult("DrvSplWritePrinter", FALSE, 1);
    EXPECT_FALSE(DevWriteADS(pdev_.get(), nullptr, 0, ADS_OBJ_FLUSH));
    EXPECT_EQ(pdev_->cbObjQueue, 1) << "a new queue starts";

    ASSERT_TRUE(DevWriteADS(pdev_.get(), small.data(), 100, 1));
    spool_->setResult("DrvSplWritePrinter", FALSE, 1);
    EXPECT_FALSE(DevWriteADS(pdev_.get(), big.data(), 28000 - 106, 2)) << "the dump before an object";

    ASSERT_TRUE(DevWriteADS(pdev_.get(), nullptr, 0, ADS_OBJ_FLUSH));
    spool_->reset();
    spool_->setResult("DrvSplWritePrinter", FALSE, 1);
    EXPECT_FALSE(DevWriteADS(pdev_.get(), big.data(), 30000, 2)) << "an object alone";
    EXPECT_EQ(RecordSizes(), (std::vector<DWORD>{30007})) << "no queue went before it";

    spool_->reset();
    EXPECT_FALSE(DevWriteADS(pdev_.get(), nullptr, 5, 1)) << "no bytes for a length";
    EXPECT_EQ(spool_->count(), 0u);

    pdev_->flState |= PDEVF_OUTPUTFAILED;
    EXPECT_FALSE(DevWriteADS(pdev_.get(), small.data(), 100, 1));
    EXPECT_FALSE(DevWriteADS(pdev_.get(), nullptr, 0, ADS_OBJ_FLUSH));
    EXPECT_EQ(spool_->count(), 0u) << "nothing follows lost page bytes";
}

TEST_F(ObjQueueTest, AQueueThatCannotBeHadRefusesTheObject)
{
    PLAT_FailAllocation(1);
    EXPECT_FALSE(DevWriteADS(pdev_.get(), "abc", 3, 1));
    PLAT_FailAllocation(0);
    EXPECT_EQ(pdev_->pObjQueue, nullptr);
    EXPECT_TRUE(DevWriteADS(pdev_.get(), nullptr, 0, ADS_OBJ_FLUSH)) << "nothing to send";
    EXPECT_EQ(spool_->count(), 0u);
}

class ObjQueueUnbound : public GdMachine {};

TEST_F(ObjQueueUnbound, WithoutDrvSplWritePrinterNoObjectIsSent)
{
    Bind(KTQ_SPLREC_DIR "/SPLREC_NO_DrvSplWritePrinter.DLL");
    TestPdev pdev;
    Attach(pdev);
    EXPECT_TRUE(DevWriteADS(pdev.get(), "abc", 3, 1)) << "queued";
    EXPECT_FALSE(DevWriteADS(pdev.get(), nullptr, 0, ADS_OBJ_FLUSH));
    std::vector<BYTE> big(30000);
    EXPECT_FALSE(DevWriteADS(pdev.get(), big.data(), 30000, 2));
    GdFreeObjQueue(pdev.get());
}

TEST_F(ObjQueueTest, ObjectModeDrawingWritesNothing)
{
    SURFOBJ *pso = pdev_.Surface();
    EXPECT_TRUE(ADSStrokePath(pso, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0x0D0D, pdev_.get()));
    EXPECT_TRUE(ADSFillPath(pso, nullptr, nullptr, nullptr, nullptr, 0x0D0D, FP_WINDINGMODE, pdev_.get()));
    EXPECT_TRUE(ADSStrokeAndFillPath(pso, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     0x0D0D, FP_WINDINGMODE, pdev_.get()));
    EXPECT_TRUE(ADSTextOut(pso, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           0x0D0D, pdev_.get()));
    EXPECT_EQ(spool_->count(), 0u);
    EXPECT_EQ(pdev_->cbOutBuf, 0);
    EXPECT_EQ(Output(), "");
}

// ---- the clip-path engine

class ClipPathEngine : public GlobalBlockTest {};

TEST_F(ClipPathEngine, ItsRecordAndItsStateObject)
{
    DRVENGINE row = {};
    EXPECT_FALSE(CLIPPATH_InitEng(nullptr));
    ASSERT_TRUE(CLIPPATH_InitEng(&row));
    ASSERT_NE(row.pfnEnable, nullptr);
    ASSERT_NE(row.pfnDisable, nullptr);
    ASSERT_NE(row.pfnReset, nullptr);
    for (PFN_ENGPDEV job : {row.pfnStartJob, row.pfnEndJob, row.pfnFlushPage}) {
        ASSERT_NE(job, nullptr);
        EXPECT_TRUE(job(nullptr, &row));
    }
    EXPECT_TRUE(CLIPPATH_UpdateState(nullptr, &row, nullptr));

    // Enable and Disable drop the state object.
    for (PFN_ENGPDEV drop : {row.pfnEnable, row.pfnDisable}) {
        row.pvData = STATEOBJ_Create("clip", 4);
        ASSERT_NE(row.pvData, nullptr);
        EXPECT_TRUE(drop(nullptr, &row));
        EXPECT_EQ(row.pvData, nullptr);
    }
}

TEST_F(ClipPathEngine, ResetGivesTheNewRecordACopy)
{
    DRVENGINE oldRow = {}, newRow = {};
    CLIPPATH_InitEng(&oldRow);
    CLIPPATH_InitEng(&newRow);
    const char data[] = "clip path state";
    oldRow.pvData = STATEOBJ_Create(data, sizeof data);
    newRow.pvData = STATEOBJ_Create("stale", 5);

    EXPECT_TRUE(oldRow.pfnReset(nullptr, nullptr, &newRow, &oldRow));
    ASSERT_NE(newRow.pvData, nullptr);
    EXPECT_NE(newRow.pvData, oldRow.pvData) << "a copy, not the same object";
    EXPECT_FALSE(STATEOBJ_Differs((STATEOBJ *)newRow.pvData, data, sizeof data));
    EXPECT_NE(((STATEOBJ *)newRow.pvData)->pvData, ((STATEOBJ *)oldRow.pvData)->pvData)
        << "with data of its own";

    // A copy that cannot be made fails the reset and leaves the new record as it was.
    PVOID kept = newRow.pvData;
    PLAT_FailAllocation(1);
    EXPECT_FALSE(oldRow.pfnReset(nullptr, nullptr, &newRow, &oldRow));
    PLAT_FailAllocation(0);
    EXPECT_EQ(newRow.pvData, kept);
    EXPECT_FALSE(oldRow.pfnReset(nullptr, nullptr, nullptr, &oldRow)) << "no new record";

    // Nothing to copy: the new record holds nothing either.
    oldRow.pfnDisable(nullptr, &oldRow);
    EXPECT_TRUE(oldRow.pfnReset(nullptr, nullptr, &newRow, &oldRow));
    EXPECT_EQ(newRow.pvData, nullptr);
}

}  // namespace
