// The driver engines, the output-function table by emulation kind, the drawing and font hooks'
// dispatch to it, and the state objects.
#include "graphics/gdengine.h"
#include "graphics/gdhooks.h"
#include "graphics/gdoutfn.h"
#include "graphics/gdstate.h"
#include "tests/graphics/gdfixture.h"
#include "tests/platform/engfixture.h"
#include "tests/support/allocsweep.h"

#include <functional>

namespace {

TestPdev *MakePdev(WORD wEmulation)
{
    DmBuilder s = GdSettings();
    s.Dm().wEmulation = wEmulation;
    return new TestPdev(s);
}

const void *Slot(const OutputFunctions *f, int i)
{
    const void *p;
    memcpy(&p, (const BYTE *)f + i * sizeof(void *), sizeof p);
    return p;
}

struct KindCase {
    WORD wEmulation;
    bool accepted;
    bool filled;
};

// The table is built at enable for every accepted kind, filled only for PCL XL; the engines'
// blocks are all freed at disable, whatever the kind.
TEST(OutputEngine, TableByEmulationKind)
{
    const KindCase cases[] = {
        {0x0004, true, true},  {0x8004, true, true},  {0x4004, true, true},  {0xC004, true, true},
        {0x0001, true, false}, {0x0002, true, false}, {0x0008, true, false}, {0x8001, true, false},
        {0x8002, true, false}, {0x8008, true, false}, {0x0003, false, false}, {0x0010, false, false},
        {0x0000, false, false},
    };
    for (const KindCase &c : cases) {
        SCOPED_TRACE("emulation " + std::to_string(c.wEmulation));
        LONG blocks = PLAT_GlobalLiveBlocks();
        {
            std::unique_ptr<TestPdev> p(MakePdev(c.wEmulation));
            PDEV *pdev = p->get();
            EXPECT_TRUE(DRVENG_Enable(pdev)) << "an engine that refuses does not fail the PDEV";
            ASSERT_NE(pdev->pDrvEngines, nullptr);
            EXPECT_EQ(pdev->cDrvEngines, (DWORD)DRV_ENGINE_COUNT);
            EXPECT_EQ(pdev->pPdlEngines, nullptr);
            EXPECT_EQ(pdev->cPdlEngines, 0u);
            DRVENGINE *row0 = (DRVENGINE *)pdev->pDrvEngines;
            EXPECT_EQ(row0->pfnEnable, OUTFUNC_DevEnable);
            EXPECT_EQ(row0->pfnDisable, OUTFUNC_DevDisable);
            ASSERT_NE(pdev->pOutFuncs, nullptr);
            EXPECT_EQ(row0->pvData, pdev->pOutFuncs);
            const OutputFunctions *f = (const OutputFunctions *)pdev->pOutFuncs;
            EXPECT_EQ(InitDrvFuncs(pdev), c.accepted ? TRUE : FALSE);
            for (int i = 0; i < 10; i++)
                EXPECT_EQ(Slot(f, i) != nullptr, c.filled) << "slot " << i;
            if (c.filled) {
                EXPECT_EQ(f->pfnCopyBits, PDLCopyBits);
                EXPECT_EQ(f->pfnPatCopy, PDL_PatCopy);
                EXPECT_EQ(f->pfnStretchBltROP, PDLStretchBltROP);
            } else {
                // Refused with a reason the caller can report.
                SURFOBJ *so = p->Surface();
                SetLastError(ERROR_SUCCESS);
                EXPECT_FALSE(DrvStrokePath(so, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0));
                EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_SUPPORTED);
                SetLastError(ERROR_SUCCESS);
                EXPECT_FALSE(DrvBitBlt(so, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr, nullptr, 0));
                EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_SUPPORTED);
            }
            DRVENG_Disable(pdev);
            EXPECT_EQ(pdev->pOutFuncs, nullptr);
            EXPECT_EQ(pdev->pDrvEngines, nullptr);
            EXPECT_EQ(pdev->cDrvEngines, 0u);
        }
        EXPECT_EQ(PLAT_GlobalLiveBlocks(), blocks);
    }
}

// The job calls find no procedure of their own and answer TRUE; Reset has none either. A
// failed table allocation leaves a PDEV without engines whose hooks refuse.
TEST(OutputEngine, JobCallsResetAndAllocationFailure)
{
    std::unique_ptr<TestPdev> a(MakePdev(4)), b(MakePdev(4));
    ASSERT_TRUE(DRVENG_Enable(a->get()));
    ASSERT_TRUE(DRVENG_Enable(b->get()));
    EXPECT_TRUE(DRVENG_StartJob(a->get()));
    EXPECT_TRUE(DRVENG_EndJob(a->get()));
    EXPECT_TRUE(DRVENG_FlushPage(a->get()));
    EXPECT_TRUE(DRVENG_Reset(b->get(), a->get()));
    EXPECT_NE(a->get()->pOutFuncs, b->get()->pOutFuncs) << "each PDEV has its own table";
    DRVENG_Disable(a->get());
    DRVENG_Disable(b->get());

    EXPECT_FALSE(DRV_GetEngines(nullptr, nullptr));
    EXPECT_FALSE(DRV_FreeEngines(nullptr));
    EXPECT_FALSE(PDL_GetEngines(nullptr, nullptr));
    EXPECT_FALSE(OUTFUNC_InitEng(nullptr));

    AllocSweep sweep;
    while (sweep.Next()) {
        SCOPED_TRACE("allocation " + std::to_string(sweep.K()) + " fails");
        LONG blocks = PLAT_GlobalLiveBlocks();
        {
            std::unique_ptr<TestPdev> p(MakePdev(4));
            EXPECT_TRUE(sweep.Run([&] { return DRVENG_Enable(p->get()); }));
            EXPECT_EQ(p->get()->pOutFuncs == nullptr, sweep.Failed());
            if (sweep.Failed()) {
                SetLastError(ERROR_SUCCESS);
                EXPECT_FALSE(DrvFillPath(p->Surface(), nullptr, nullptr, nullptr, nullptr, 0, 0));
                EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_SUPPORTED);
            }
            DRVENG_Disable(p->get());
        }
        EXPECT_EQ(PLAT_GlobalLiveBlocks(), blocks);
    }
    EXPECT_EQ(sweep.Allocations(), 2);
}

// ---- dispatch

// What the recording back ends saw: the slot called and the PDEV passed last (first for the
// pattern copy), with the first argument.
struct Seen {
    int slot = -1;
    PDEV *pdev = nullptr;
    const void *first = nullptr;
    BOOL result = TRUE;
} g_seen;

BOOL Rec(int slot, const void *first, PDEV *pdev)
{
    g_seen.slot = slot;
    g_seen.first = first;
    g_seen.pdev = pdev;
    return g_seen.result;
}

OutputFunctions RecordingTable()
{
    OutputFunctions f = {};
    f.pfnCopyBits = [](SURFOBJ *a, SURFOBJ *, CLIPOBJ *, XLATEOBJ *, RECTL *, POINTL *, PDEV *p) {
        return Rec(0, a, p);
    };
    f.pfnBitBlt = [](SURFOBJ *a, SURFOBJ *, SURFOBJ *, CLIPOBJ *, XLATEOBJ *, RECTL *, POINTL *, POINTL *,
                     BRUSHOBJ *, POINTL *, ROP4, PDEV *p) { return Rec(1, a, p); };
    f.pfnStretchBlt = [](SURFOBJ *a, SURFOBJ *, SURFOBJ *, CLIPOBJ *, XLATEOBJ *, COLORADJUSTMENT *,
                         POINTL *, RECTL *, RECTL *, POINTL *, ULONG, PDEV *p) { return Rec(2, a, p); };
    f.pfnStrokePath = [](SURFOBJ *a, PATHOBJ *, CLIPOBJ *, XFORMOBJ *, BRUSHOBJ *, POINTL *, LINEATTRS *,
                         MIX, PDEV *p) { return Rec(3, a, p); };
    f.pfnFillPath = [](SURFOBJ *a, PATHOBJ *, CLIPOBJ *, BRUSHOBJ *, POINTL *, MIX, FLONG, PDEV *p) {
        return Rec(4, a, p);
    };
    f.pfnStrokeAndFillPath = [](SURFOBJ *a, PATHOBJ *, CLIPOBJ *, XFORMOBJ *, BRUSHOBJ *, LINEATTRS *,
                                BRUSHOBJ *, POINTL *, MIX, FLONG, PDEV *p) { return Rec(5, a, p); };
    f.pfnRealizeBrush = [](BRUSHOBJ *a, SURFOBJ *, SURFOBJ *, SURFOBJ *, XLATEOBJ *, ULONG, PDEV *p) {
        return Rec(6, a, p);
    };
    f.pfnTextOut = [](SURFOBJ *a, STROBJ *, FONTOBJ *, CLIPOBJ *, RECTL *, RECTL *, BRUSHOBJ *, BRUSHOBJ *,
                      POINTL *, MIX, PDEV *p) { return Rec(7, a, p); };
    f.pfnStretchBltROP = [](SURFOBJ *a, SURFOBJ *, SURFOBJ *, CLIPOBJ *, XLATEOBJ *, COLORADJUSTMENT *,
                            POINTL *, RECTL *, RECTL *, POINTL *, ULONG, BRUSHOBJ *, DWORD,
                            PDEV *p) { return Rec(9, a, p); };
    return f;
}

struct DispatchCase {
    const char *hook;
    int slot;
    // Calls the hook with this surface; the first argument the back end must see.
    std::function<BOOL(SURFOBJ *, const void **)> call;
};

std::vector<DispatchCase> DispatchCases()
{
    static BRUSHOBJ bo;
    static STROBJ str;
    static FONTOBJ fo;
    static SURFOBJ src;
    src = SURFOBJ{};
    src.iType = STYPE_BITMAP;
    return {
        {"DrvCopyBits", 0,
         [](SURFOBJ *s, const void **first) {
             *first = s;
             return DrvCopyBits(s, &src, nullptr, nullptr, nullptr, nullptr);
         }},
        {"DrvBitBlt", 1,
         [](SURFOBJ *s, const void **first) {
             *first = s;
             return DrvBitBlt(s, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr, 0xCCCC);
         }},
        {"DrvStretchBlt", 2,
         [](SURFOBJ *s, const void **first) {
             *first = s;
             return DrvStretchBlt(s, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, 0);
         }},
        {"DrvStrokePath", 3,
         [](SURFOBJ *s, const void **first) {
             *first = s;
             return DrvStrokePath(s, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
         }},
        {"DrvFillPath", 4,
         [](SURFOBJ *s, const void **first) {
             *first = s;
             return DrvFillPath(s, nullptr, nullptr, nullptr, nullptr, 0, 0);
         }},
        {"DrvStrokeAndFillPath", 5,
         [](SURFOBJ *s, const void **first) {
             *first = s;
             return DrvStrokeAndFillPath(s, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                         0, 0);
         }},
        {"DrvRealizeBrush", 6,
         [](SURFOBJ *s, const void **first) {
             *first = &bo;
             return DrvRealizeBrush(&bo, s, nullptr, nullptr, nullptr, 0);
         }},
        {"DrvTextOut", 7,
         [](SURFOBJ *s, const void **first) {
             *first = s;
             return DrvTextOut(s, &str, &fo, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
         }},
        {"DrvStretchBltROP", 9,
         [](SURFOBJ *s, const void **first) {
             *first = s;
             return DrvStretchBltROP(s, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     nullptr, nullptr, 0, nullptr, 0xF0F0);
         }},
    };
}

// Each drawing hook reaches its slot with the PDEV added and returns the slot's result; it
// refuses without calling it after an output failure, for an empty slot, without a table,
// and for a surface without a valid PDEV.
TEST(HookDispatch, EachDrawingHookReachesItsSlot)
{
    TestPdev pdev;
    OutputFunctions table = RecordingTable();
    for (const DispatchCase &c : DispatchCases()) {
        SCOPED_TRACE(c.hook);
        pdev->pOutFuncs = &table;
        pdev->flState = 0;
        const void *first = nullptr;
        for (BOOL result : {TRUE, FALSE}) {
            g_seen = Seen{};
            g_seen.result = result;
            EXPECT_EQ(c.call(pdev.Surface(), &first), result);
            EXPECT_EQ(g_seen.slot, c.slot);
            EXPECT_EQ(g_seen.pdev, pdev.get());
            EXPECT_EQ(g_seen.first, first);
        }

        g_seen = Seen{};
        pdev->flState = PDEVF_OUTPUTFAILED;
        EXPECT_FALSE(c.call(pdev.Surface(), &first));
        pdev->flState = 0;
        OutputFunctions empty = {};
        pdev->pOutFuncs = &empty;
        EXPECT_FALSE(c.call(pdev.Surface(), &first));
        pdev->pOutFuncs = nullptr;
        EXPECT_FALSE(c.call(pdev.Surface(), &first));
        EXPECT_EQ(g_seen.slot, -1) << "no back end was called";

        pdev->pOutFuncs = &table;
        SURFOBJ bad = *pdev.Surface();
        bad.dhpdev = nullptr;
        SetLastError(0);
        EXPECT_FALSE(c.call(&bad, &first));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
        EXPECT_EQ(g_seen.slot, -1);
    }
    pdev->pOutFuncs = nullptr;
}

// Copying from the device's own surface erases the destination bitmap's rectangle to white
// and answers as the erase does; a bitmap destination of a bitmap source, and missing
// surfaces and objects, are refused with ERROR_INVALID_PARAMETER.
TEST(HookDispatch, CopyBitsAndTextOutChecks)
{
    TestPdev pdev;
    OutputFunctions table = RecordingTable();
    pdev->pOutFuncs = &table;
    g_seen = Seen{};
    SURFOBJ *bmp = MakeBitmap(BMF_24BPP, 8, 4, TRUE);
    ASSERT_NE(bmp, nullptr);
    RECTL rc = {2, 1, 5, 3};
    EXPECT_TRUE(DrvCopyBits(bmp, pdev.Surface(), nullptr, nullptr, &rc, nullptr));
    EXPECT_EQ(Pixel(bmp, 2, 1), 0xFFFFFFu);
    EXPECT_EQ(Pixel(bmp, 4, 2), 0xFFFFFFu);
    EXPECT_EQ(Pixel(bmp, 5, 2), 0u) << "only the rectangle";
    EXPECT_EQ(Pixel(bmp, 1, 1), 0u);
    EXPECT_EQ(g_seen.slot, -1);

    SURFOBJ *src = MakeBitmap(BMF_24BPP, 8, 4, TRUE);
    SetLastError(0);
    EXPECT_FALSE(DrvCopyBits(bmp, src, nullptr, nullptr, &rc, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    SetLastError(0);
    EXPECT_FALSE(DrvCopyBits(nullptr, src, nullptr, nullptr, &rc, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(DrvCopyBits(pdev.Surface(), src, nullptr, nullptr, &rc, nullptr));
    EXPECT_EQ(g_seen.slot, 0);

    g_seen = Seen{};
    STROBJ str = {};
    FONTOBJ fo = {};
    SetLastError(0);
    EXPECT_FALSE(DrvTextOut(pdev.Surface(), nullptr, &fo, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(DrvTextOut(pdev.Surface(), &str, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, 0));
    EXPECT_EQ(g_seen.slot, -1);
    FreeBitmap(src);
    FreeBitmap(bmp);
    pdev->pOutFuncs = nullptr;
}

// In object mode the font queries answer that there are no device fonts, without reaching the
// font code; otherwise they reach it, which refuses a face the PDEV does not have. Font
// management without a surface reaches it with no PDEV.
TEST(HookDispatch, FontQueries)
{
    std::unique_ptr<TestPdev> obj(MakePdev(0x4004)), xl(MakePdev(4));
    SetLastError(0);
    EXPECT_EQ(DrvQueryFont(obj->dhpdev(), 0, 1, nullptr), nullptr);
    EXPECT_EQ(DrvQueryFontTree(obj->dhpdev(), 0, 1, 3, nullptr), nullptr);
    EXPECT_EQ(DrvQueryFontData(obj->dhpdev(), nullptr, 3, 0, nullptr, nullptr, 0), 0);
    EXPECT_EQ(DrvFontManagement(obj->Surface(), nullptr, 8, 0, nullptr, 0, nullptr), 0u);
    EXPECT_EQ(GetLastError(), 0u) << "the font code was not reached";

    EXPECT_EQ(DrvQueryFontData(xl->dhpdev(), nullptr, 3, 0, nullptr, nullptr, 0), -1);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << "the font code was reached";
    SetLastError(0);
    DWORD dwEsc = GETEXTENDEDTEXTMETRICS;
    EXPECT_EQ(DrvFontManagement(nullptr, nullptr, QUERYESCSUPPORT, sizeof dwEsc, &dwEsc, 0, nullptr), 1u)
        << "reached without a PDEV";
    SetLastError(0);
    EXPECT_EQ(DrvQueryFontData(nullptr, nullptr, 3, 0, nullptr, nullptr, 0), -1);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    xl->get()->flState = PDEVF_OUTPUTFAILED;
    SetLastError(0);
    EXPECT_FALSE(DrvQueryAdvanceWidths(xl->dhpdev(), nullptr, 0, nullptr, nullptr, 0));
    EXPECT_EQ(DrvQueryFontData(xl->dhpdev(), nullptr, 3, 0, nullptr, nullptr, 0), -1);
    EXPECT_EQ(GetLastError(), 0u);
    EXPECT_EQ(DrvGetGlyphMode(nullptr, nullptr), (ULONG)FO_GLYPHBITS);
}

// ---- state objects

TEST(StateObj, OwnershipCopiesAndDeletes)
{
    LONG blocks = PLAT_GlobalLiveBlocks();
    BYTE data[4] = {1, 2, 3, 4};
    STATEOBJ *own = STATEOBJ_Create(data, 4);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own->pvData, data) << "a private copy";
    EXPECT_EQ(STATEOBJ_GetFlags(own), STATEOBJ_OWNED);
    STATEOBJ *ref = STATEOBJ_CreateEx(data, 4, 0);
    EXPECT_EQ(ref->pvData, data);
    STATEOBJ *none = STATEOBJ_Create(nullptr, 4);
    EXPECT_EQ(STATEOBJ_GetFlags(none), 0u) << "nothing to own";
    EXPECT_EQ(PLAT_GlobalLiveBlocks(), blocks + 4);

    data[0] = 9;
    EXPECT_TRUE(STATEOBJ_Differs(own, data, 4));
    EXPECT_FALSE(STATEOBJ_Differs(ref, data, 4));
    BYTE other[2] = {7, 7};
    own = STATEOBJ_Update(own, other, 2);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(PLAT_GlobalLiveBlocks(), blocks + 4) << "the old copy was freed";
    EXPECT_FALSE(STATEOBJ_Differs(own, other, 2));
    STATEOBJ *copy = STATEOBJ_Copy(own);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->pvData, own->pvData);
    EXPECT_FALSE(STATEOBJ_Differs(copy, other, 2));
    STATEOBJ *fresh = STATEOBJ_UpdateEx(nullptr, other, 2, 0);
    EXPECT_EQ(STATEOBJ_GetFlags(fresh), STATEOBJ_OWNED) << "a new object owns its data";

    PLAT_FailAllocation(1);
    STATEOBJ *failed = STATEOBJ_Update(ref, other, 2);
    PLAT_FailAllocation(0);
    EXPECT_EQ(failed, nullptr) << "the object was freed";

    EXPECT_TRUE(STATEOBJ_SetFlags(copy, 0x10));
    EXPECT_EQ(STATEOBJ_GetFlags(copy), STATEOBJ_OWNED | 0x10);
    EXPECT_TRUE(STATEOBJ_ClrFlags(copy, 0x10));
    EXPECT_FALSE(STATEOBJ_SetFlags(nullptr, 1));
    EXPECT_EQ(STATEOBJ_GetFlags(nullptr), 0u);
    EXPECT_EQ(STATEOBJ_Copy(nullptr), nullptr);
    EXPECT_EQ(STATEOBJ_Delete(own), nullptr);
    STATEOBJ_Delete(copy);
    STATEOBJ_Delete(fresh);
    STATEOBJ_Delete(none);
    EXPECT_EQ(PLAT_GlobalLiveBlocks(), blocks);
}

TEST(StateObj, Differs)
{
    BYTE a[3] = {1, 2, 3}, b[3] = {1, 2, 3}, c[3] = {1, 2, 4};
    STATEOBJ *o = STATEOBJ_Create(a, 3);
    STATEOBJ *n = STATEOBJ_CreateEx(nullptr, 3, 0);
    struct {
        const char *name;
        const STATEOBJ *obj;
        const void *pv;
        DWORD cb;
        BOOL differs;
    } rows[] = {
        {"no object", nullptr, a, 3, TRUE},   {"equal bytes", o, b, 3, FALSE},
        {"other bytes", o, c, 3, TRUE},       {"other length", o, b, 2, TRUE},
        {"one NULL", o, nullptr, 3, TRUE},    {"object NULL", n, a, 3, TRUE},
        {"both NULL", n, nullptr, 3, FALSE},
    };
    for (const auto &r : rows)
        EXPECT_EQ(STATEOBJ_Differs(r.obj, r.pv, r.cb), r.differs) << r.name;
    STATEOBJ_Delete(o);
    STATEOBJ_Delete(n);
}

}  // namespace
