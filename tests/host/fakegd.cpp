// A graphics module for the host's tests. Each hook writes one line to the log: its name and
// what it saw of the engine's objects, read through the engine's services (paths enumerated,
// brushes realized, source pixels translated, glyphs enumerated). With the spool option it
// binds the spool-side module named after its own file, as the real module does, and drives
// it through a document.
#include "tests/host/fakegd.h"
#include "tests/host/splrec.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

constexpr DWORD kSig = 0x4B414646; // "FFAK"

struct FakePdev {
    DWORD dwSig;
    HDEV hdev;
    HSURF hsurf;
    HPALETTE hpal;
    HANDLE hPrinter;
    HANDLE hJob;
    ULONG iBand;
};

struct Spool {
    HMODULE h;
    PFN_DrvSplStartDoc startDoc;
    PFN_DrvSplJob startPage, endPage, endDoc;
    PFN_DrvSplClose close;
    PFN_DrvSplWritePrinter write;
};

HINSTANCE ghInst;
FAKEGD_CONFIG gCfg;
std::vector<std::string> gLog;
Spool gSpool;

void ResetConfig()
{
    gCfg = FAKEGD_CONFIG{};
    gCfg.flHooks = 0x24EB;
    gCfg.cBands = 1;
    gCfg.cyBand = 1000;
    gCfg.sizl = SIZEL{4800, 6400};
    gCfg.iFailHook = ~0u;
}

void Log(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void Log(const char *fmt, ...)
{
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    gLog.push_back(buf);
}

BOOL Fails(ULONG iFunc)
{
    if (gCfg.iFailHook != iFunc)
        return FALSE;
    SetLastError(ERROR_GEN_FAILURE);
    return TRUE;
}

FakePdev *Pdev(DHPDEV dhpdev)
{
    FakePdev *p = (FakePdev *)dhpdev;
    return p && p->dwSig == kSig ? p : nullptr;
}

FakePdev *PdevOf(SURFOBJ *pso)
{
    return pso ? Pdev(pso->dhpdev) : nullptr;
}

std::string Rect(const RECTL *r)
{
    char b[64];
    snprintf(b, sizeof b, "(%ld,%ld,%ld,%ld)", (long)r->left, (long)r->top, (long)r->right, (long)r->bottom);
    return b;
}

// Records and points of a path, read through the engine.
std::string PathSummary(PATHOBJ *ppo)
{
    ULONG recs = 0, pts = 0;
    PATHOBJ_vEnumStart(ppo);
    PATHDATA pd;
    BOOL more;
    do {
        more = PATHOBJ_bEnum(ppo, &pd);
        recs++;
        pts += pd.count;
    } while (more);
    char b[64];
    snprintf(b, sizeof b, "recs=%lu pts=%lu", (unsigned long)recs, (unsigned long)pts);
    return b;
}

// How a brush paints: its solid colour, or what the realization (made here on request) holds.
std::string BrushSummary(BRUSHOBJ *pbo)
{
    if (!pbo)
        return "none";
    char b[32];
    if (pbo->iSolidColor != 0xFFFFFFFF) {
        snprintf(b, sizeof b, "%06lx", (unsigned long)pbo->iSolidColor);
        return b;
    }
    const ULONG *rec = (const ULONG *)BRUSHOBJ_pvGetRbrush(pbo);
    if (!rec)
        return "unrealized";
    snprintf(b, sizeof b, "hatch%lu", (unsigned long)rec[0]);
    return b;
}

std::string SurfSummary(SURFOBJ *pso)
{
    if (!pso)
        return "none";
    char b[32];
    snprintf(b, sizeof b, "fmt%lu%s", (unsigned long)pso->iBitmapFormat,
             pso->fjBitmap & BMF_TOPDOWN ? "t" : "b");
    return b;
}

// The device colour of a source pixel, read from the scan lines as a module does.
unsigned long SourceColor(SURFOBJ *pso, XLATEOBJ *pxlo, LONG x, LONG y)
{
    if (!pso || pso->iBitmapFormat < BMF_1BPP || pso->iBitmapFormat > BMF_32BPP)
        return 0xFFFFFFFFul;
    const BYTE *row = (const BYTE *)pso->pvScan0 + (LONG_PTR)y * pso->lDelta;
    ULONG v = 0;
    switch (pso->iBitmapFormat) {
    case BMF_1BPP:
        v = (row[x / 8] >> (7 - x % 8)) & 1;
        break;
    case BMF_4BPP:
        v = x & 1 ? row[x / 2] & 15 : row[x / 2] >> 4;
        break;
    case BMF_8BPP:
        v = row[x];
        break;
    case BMF_16BPP:
        v = (ULONG)row[2 * x] | (ULONG)row[2 * x + 1] << 8;
        break;
    case BMF_24BPP:
        v = (ULONG)row[3 * x] | (ULONG)row[3 * x + 1] << 8 | (ULONG)row[3 * x + 2] << 16;
        break;
    default:
        v = (ULONG)row[4 * x] | (ULONG)row[4 * x + 1] << 8 | (ULONG)row[4 * x + 2] << 16;
        break;
    }
    return XLATEOBJ_iXlate(pxlo, v);
}

unsigned ClipKind(CLIPOBJ *pco)
{
    return pco ? pco->iDComplexity : 99;
}

// The spool-side module beside this one: "KTQLG..." becomes "KTQLDS...".
void BindSpool()
{
    WCHAR path[MAX_PATH];
    DWORD n = GetModuleFileNameW(ghInst, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return;
    std::u16string p(path, n);
    size_t base = p.find_last_of(u"\\/");
    base = base == std::u16string::npos ? 0 : base + 1;
    if (p.size() - base < 5 || PLAT_StrCmpNIW(p.c_str() + base, u"KTQLG", 5) != 0)
        return;
    std::u16string spool = p.substr(0, base) + u"KTQLDS" + p.substr(base + 5);
    gSpool = Spool{};
    gSpool.h = LoadLibraryW(spool.c_str());
    if (!gSpool.h)
        return;
    gSpool.startDoc = PLAT_ProcCast<PFN_DrvSplStartDoc>(GetProcAddress(gSpool.h, "DrvSplStartDoc"));
    gSpool.startPage = PLAT_ProcCast<PFN_DrvSplJob>(GetProcAddress(gSpool.h, "DrvSplStartPage"));
    gSpool.endPage = PLAT_ProcCast<PFN_DrvSplJob>(GetProcAddress(gSpool.h, "DrvSplEndPage"));
    gSpool.endDoc = PLAT_ProcCast<PFN_DrvSplJob>(GetProcAddress(gSpool.h, "DrvSplEndDoc"));
    gSpool.close = PLAT_ProcCast<PFN_DrvSplClose>(GetProcAddress(gSpool.h, "DrvSplClose"));
    gSpool.write = PLAT_ProcCast<PFN_DrvSplWritePrinter>(GetProcAddress(gSpool.h, "DrvSplWritePrinter"));
}

BOOL Record(HANDLE hJob, BYTE type, const void *pv, DWORD cb)
{
    if (!gSpool.write)
        return FALSE;
    std::vector<BYTE> rec(1 + cb);
    rec[0] = type;
    if (cb)
        memcpy(rec.data() + 1, pv, cb);
    DWORD written = 0;
    return gSpool.write(hJob, rec.data(), (DWORD)rec.size(), &written);
}

// ---- the hooks

DHPDEV WINAPI FakeEnablePDEV(DEVMODEW *, LPWSTR pwszLogAddress, ULONG cPat, HSURF *phsurfPatterns,
                             ULONG cjCaps, ULONG *pdevcaps, ULONG cjDevInfo, DEVINFO *pdi, HDEV,
                             LPWSTR pwszDeviceName, HANDLE hDriver)
{
    char name[64] = {};
    for (int i = 0; pwszDeviceName && pwszDeviceName[i] && i < 63; i++)
        name[i] = (char)pwszDeviceName[i];
    Log("DrvEnablePDEV name=%s port=%s", name, pwszLogAddress ? "yes" : "none");
    if (Fails(INDEX_DrvEnablePDEV))
        return nullptr;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(FakePdev));
    FakePdev *p = h ? (FakePdev *)GlobalLock(h) : nullptr;
    if (!p)
        return nullptr;
    p->dwSig = kSig;
    p->hPrinter = hDriver;
    for (ULONG i = 0; phsurfPatterns && i < cPat; i++)
        phsurfPatterns[i] = nullptr;
    GDIINFO gi = {};
    gi.ulVersion = 0x500;
    gi.ulTechnology = DT_RASPRINTER;
    gi.ulHorzRes = (ULONG)gCfg.sizl.cx;
    gi.ulVertRes = (ULONG)gCfg.sizl.cy;
    gi.cBitsPixel = 24;
    gi.cPlanes = 1;
    gi.ulLogPixelsX = gi.ulLogPixelsY = 600;
    gi.flTextCaps = 0x19F7;
    gi.ulHTOutputFormat = HT_FORMAT_24BPP;
    memcpy(pdevcaps, &gi, gCfg.fOverrun ? sizeof gi : (cjCaps < sizeof gi ? cjCaps : sizeof gi));
    DEVINFO di = {};
    di.flGraphicsCaps = 0xA51F;
    di.iDitherFormat = BMF_24BPP;
    di.hpalDefault = p->hpal = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
    memcpy(pdi, &di, cjDevInfo < sizeof di ? cjDevInfo : sizeof di);
    return (DHPDEV)p;
}

void FreePdev(FakePdev *p)
{
    if (p->hpal)
        EngDeletePalette(p->hpal);
    p->dwSig = 0;
    HGLOBAL h = GlobalHandle(p);
    GlobalUnlock(h);
    GlobalFree(h);
}

BOOL WINAPI FakeResetPDEV(DHPDEV dhOld, DHPDEV dhNew)
{
    FakePdev *o = Pdev(dhOld), *n = Pdev(dhNew);
    Log("DrvResetPDEV job=%s", o && o->hJob ? "moved" : "none");
    if (!o || !n || Fails(INDEX_DrvResetPDEV))
        return FALSE;
    n->hJob = o->hJob; // the running document continues on the new PDEV
    o->hJob = nullptr;
    return TRUE;
}

void WINAPI FakeCompletePDEV(DHPDEV dhpdev, HDEV hdev)
{
    Log("DrvCompletePDEV");
    if (FakePdev *p = Pdev(dhpdev))
        p->hdev = hdev;
}

void WINAPI FakeDisablePDEV(DHPDEV dhpdev)
{
    Log("DrvDisablePDEV");
    if (FakePdev *p = Pdev(dhpdev))
        FreePdev(p);
}

HSURF WINAPI FakeEnableSurface(DHPDEV dhpdev)
{
    Log("DrvEnableSurface");
    FakePdev *p = Pdev(dhpdev);
    if (!p || Fails(INDEX_DrvEnableSurface))
        return nullptr;
    p->hsurf = EngCreateDeviceSurface((DHSURF)p, gCfg.sizl, BMF_24BPP);
    if (p->hsurf && gCfg.fBanding)
        EngMarkBandingSurface(p->hsurf);
    if (p->hsurf && !EngAssociateSurface(p->hsurf, p->hdev, gCfg.flHooks)) {
        EngDeleteSurface(p->hsurf);
        p->hsurf = nullptr;
    }
    return p->hsurf;
}

void WINAPI FakeDisableSurface(DHPDEV dhpdev)
{
    Log("DrvDisableSurface");
    FakePdev *p = Pdev(dhpdev);
    if (p && p->hsurf) {
        EngDeleteSurface(p->hsurf);
        p->hsurf = nullptr;
    }
}

void WINAPI FakeDisableDriver(void);

BOOL WINAPI FakeStartDoc(SURFOBJ *pso, LPWSTR pwszDocName, DWORD dwJobId)
{
    char name[64] = {};
    for (int i = 0; pwszDocName && pwszDocName[i] && i < 63; i++)
        name[i] = (char)pwszDocName[i];
    Log("DrvStartDoc name=%s job=%lu", pwszDocName ? name : "(none)", (unsigned long)dwJobId);
    FakePdev *p = PdevOf(pso);
    if (!p || Fails(INDEX_DrvStartDoc))
        return FALSE;
    if (gCfg.fUseSpool) {
        if (!p->hJob)
            p->hJob = gSpool.startDoc ? gSpool.startDoc(p->hPrinter, 1) : nullptr;
        if (!p->hJob) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return FALSE;
        }
        if (pwszDocName)
            Record(p->hJob, 8, pwszDocName, 2 * (DWORD)std::u16string(pwszDocName).size());
    }
    return TRUE;
}

BOOL WINAPI FakeStartPage(SURFOBJ *pso)
{
    Log("DrvStartPage");
    FakePdev *p = PdevOf(pso);
    if (!p || Fails(INDEX_DrvStartPage))
        return FALSE;
    // A missing entry point counts as one that failed.
    if (gCfg.fUseSpool && (!gSpool.startPage || !gSpool.startPage(p->hJob))) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI FakeSendPage(SURFOBJ *pso)
{
    Log("DrvSendPage");
    FakePdev *p = PdevOf(pso);
    if (!p || Fails(INDEX_DrvSendPage))
        return FALSE;
    if (gCfg.fUseSpool) {
        Record(p->hJob, 4, "page", 4);
        if (gSpool.endPage)
            gSpool.endPage(p->hJob);
    }
    return TRUE;
}

BOOL WINAPI FakeEndDoc(SURFOBJ *pso, FLONG fl)
{
    Log("DrvEndDoc fl=%lu", (unsigned long)fl);
    FakePdev *p = PdevOf(pso);
    if (!p || Fails(INDEX_DrvEndDoc))
        return FALSE;
    if (gCfg.fUseSpool && p->hJob) {
        if (gSpool.endDoc)
            gSpool.endDoc(p->hJob);
        if (gSpool.close)
            gSpool.close(p->hJob);
        p->hJob = nullptr;
    }
    return TRUE;
}

BOOL WINAPI FakeStartBanding(SURFOBJ *pso, POINTL *pptl)
{
    Log("DrvStartBanding");
    FakePdev *p = PdevOf(pso);
    if (!p || !pptl || Fails(INDEX_DrvStartBanding))
        return FALSE;
    p->iBand = 0;
    *pptl = POINTL{0, 0};
    return TRUE;
}

BOOL WINAPI FakeNextBand(SURFOBJ *pso, POINTL *pptl)
{
    FakePdev *p = PdevOf(pso);
    if (!p || !pptl || Fails(INDEX_DrvNextBand)) {
        Log("DrvNextBand failed");
        return FALSE;
    }
    p->iBand++;
    *pptl = p->iBand < gCfg.cBands ? POINTL{0, (LONG)p->iBand * gCfg.cyBand} : POINTL{-1, -1};
    Log("DrvNextBand -> (%ld,%ld)", (long)pptl->x, (long)pptl->y);
    return TRUE;
}

BOOL WINAPI FakeBitBlt(SURFOBJ *psoTrg, SURFOBJ *psoSrc, SURFOBJ *psoMask, CLIPOBJ *pco, XLATEOBJ *pxlo,
                       RECTL *prclTrg, POINTL *pptlSrc, POINTL *, BRUSHOBJ *pbo, POINTL *, ROP4 rop4)
{
    std::string brush = BrushSummary(pbo);
    std::string first;
    if (psoSrc && pptlSrc) {
        char b[32];
        snprintf(b, sizeof b, " first=%06lx", SourceColor(psoSrc, pxlo, pptlSrc->x, pptlSrc->y));
        first = b;
    }
    Log("DrvBitBlt rop=%04lx src=%s%s mask=%s dst=%s clip=%u brush=%s", (unsigned long)rop4,
        SurfSummary(psoSrc).c_str(), first.c_str(), psoMask ? "yes" : "no", Rect(prclTrg).c_str(),
        ClipKind(pco), brush.c_str());
    return PdevOf(psoTrg) && !Fails(INDEX_DrvBitBlt);
}

BOOL WINAPI FakeCopyBits(SURFOBJ *psoDest, SURFOBJ *psoSrc, CLIPOBJ *pco, XLATEOBJ *pxlo, RECTL *prclDest,
                         POINTL *pptlSrc)
{
    Log("DrvCopyBits src=%s first=%06lx dst=%s clip=%u", SurfSummary(psoSrc).c_str(),
        SourceColor(psoSrc, pxlo, pptlSrc->x, pptlSrc->y), Rect(prclDest).c_str(), ClipKind(pco));
    return PdevOf(psoDest) && !Fails(INDEX_DrvCopyBits);
}

BOOL WINAPI FakeStretchBlt(SURFOBJ *psoDest, SURFOBJ *psoSrc, SURFOBJ *, CLIPOBJ *pco, XLATEOBJ *pxlo,
                           COLORADJUSTMENT *pca, POINTL *, RECTL *prclDest, RECTL *prclSrc, POINTL *,
                           ULONG iMode)
{
    Log("DrvStretchBlt src=%s first=%06lx dst=%s from=%s mode=%lu ca=%u clip=%u", SurfSummary(psoSrc).c_str(),
        SourceColor(psoSrc, pxlo, prclSrc->left, prclSrc->top), Rect(prclDest).c_str(), Rect(prclSrc).c_str(),
        (unsigned long)iMode, pca ? pca->caSize : 0, ClipKind(pco));
    return PdevOf(psoDest) && !Fails(INDEX_DrvStretchBlt);
}

BOOL WINAPI FakeStretchBltROP(SURFOBJ *psoDest, SURFOBJ *psoSrc, SURFOBJ *, CLIPOBJ *pco, XLATEOBJ *,
                              COLORADJUSTMENT *, POINTL *, RECTL *prclDest, RECTL *, POINTL *, ULONG iMode,
                              BRUSHOBJ *pbo, DWORD rop4)
{
    std::string brush = BrushSummary(pbo);
    Log("DrvStretchBltROP src=%s dst=%s mode=%lu rop=%04lx clip=%u brush=%s", SurfSummary(psoSrc).c_str(),
        Rect(prclDest).c_str(), (unsigned long)iMode, (unsigned long)rop4, ClipKind(pco), brush.c_str());
    return PdevOf(psoDest) && !Fails(INDEX_DrvStretchBltROP);
}

BOOL WINAPI FakeTextOut(SURFOBJ *pso, STROBJ *pstro, FONTOBJ *pfo, CLIPOBJ *pco, RECTL *, RECTL *prclOpaque,
                        BRUSHOBJ *pboFore, BRUSHOBJ *, POINTL *, MIX)
{
    ULONG glyphs = 0, batches = 0;
    POINTL first = {0, 0};
    if (pstro->pgp) {
        glyphs = pstro->cGlyphs;
        first = pstro->pgp[0].ptl;
        batches = 1;
    } else {
        STROBJ_vEnumStart(pstro);
        BOOL more;
        do {
            ULONG c = 0;
            GLYPHPOS *pgp = nullptr;
            more = STROBJ_bEnum(pstro, &c, &pgp);
            if (more == (BOOL)DDI_ERROR)
                break;
            if (c && glyphs == 0)
                first = pgp[0].ptl;
            glyphs += c;
            batches++;
        } while (more);
    }
    char face[64] = {};
    if (IFIMETRICS *pifi = FONTOBJ_pifi(pfo)) {
        const WCHAR *w = (const WCHAR *)((const BYTE *)pifi + pifi->dpwszFaceName);
        for (int i = 0; w[i] && i < 63; i++)
            face[i] = (char)w[i];
    }
    Log("DrvTextOut glyphs=%lu batches=%lu face=%s type=%lu first=(%ld,%ld) color=%06lx opaque=%s clip=%u",
        (unsigned long)glyphs, (unsigned long)batches, face, (unsigned long)(pfo->flFontType & 7),
        (long)first.x, (long)first.y, (unsigned long)pboFore->iSolidColor, prclOpaque ? "yes" : "no",
        ClipKind(pco));
    return PdevOf(pso) && !Fails(INDEX_DrvTextOut);
}

BOOL WINAPI FakeStrokePath(SURFOBJ *pso, PATHOBJ *ppo, CLIPOBJ *pco, XFORMOBJ *pxo, BRUSHOBJ *pbo, POINTL *,
                           LINEATTRS *pla, MIX)
{
    XFORML m = {};
    ULONG cx = XFORMOBJ_iGetXform(pxo, &m);
    Log("DrvStrokePath %s clip=%u color=%s width=%ld geometric=%s xform=%lu", PathSummary(ppo).c_str(),
        ClipKind(pco), BrushSummary(pbo).c_str(),
        pla->fl & LA_GEOMETRIC ? (long)pla->elWidth.e : (long)pla->elWidth.l,
        pla->fl & LA_GEOMETRIC ? "yes" : "no", (unsigned long)cx);
    return PdevOf(pso) && !Fails(INDEX_DrvStrokePath);
}

BOOL WINAPI FakeFillPath(SURFOBJ *pso, PATHOBJ *ppo, CLIPOBJ *pco, BRUSHOBJ *pbo, POINTL *, MIX,
                         FLONG flOptions)
{
    Log("DrvFillPath %s clip=%u brush=%s mode=%lu", PathSummary(ppo).c_str(), ClipKind(pco),
        BrushSummary(pbo).c_str(), (unsigned long)flOptions);
    return PdevOf(pso) && !Fails(INDEX_DrvFillPath);
}

BOOL WINAPI FakeStrokeAndFillPath(SURFOBJ *pso, PATHOBJ *ppo, CLIPOBJ *pco, XFORMOBJ *, BRUSHOBJ *pboStroke,
                                  LINEATTRS *, BRUSHOBJ *pboFill, POINTL *, MIX, FLONG flOptions)
{
    std::string stroke = BrushSummary(pboStroke), fill = BrushSummary(pboFill);
    Log("DrvStrokeAndFillPath %s clip=%u stroke=%s fill=%s mode=%lu", PathSummary(ppo).c_str(), ClipKind(pco),
        stroke.c_str(), fill.c_str(), (unsigned long)flOptions);
    return PdevOf(pso) && !Fails(INDEX_DrvStrokeAndFillPath);
}

BOOL WINAPI FakeRealizeBrush(BRUSHOBJ *pbo, SURFOBJ *psoTarget, SURFOBJ *psoPattern, SURFOBJ *, XLATEOBJ *,
                             ULONG iHatch)
{
    Log("DrvRealizeBrush hatch=%lu pattern=%s", (unsigned long)iHatch, SurfSummary(psoPattern).c_str());
    if (!PdevOf(psoTarget) || Fails(INDEX_DrvRealizeBrush))
        return FALSE;
    ULONG *rec = (ULONG *)BRUSHOBJ_pvAllocRbrush(pbo, 2 * sizeof(ULONG));
    if (!rec)
        return FALSE;
    rec[0] = iHatch;
    rec[1] = psoPattern ? psoPattern->iBitmapFormat : 0;
    return TRUE;
}

ULONG WINAPI FakeEscape(SURFOBJ *, ULONG iEsc, ULONG, PVOID, ULONG, PVOID)
{
    Log("DrvEscape %lu", (unsigned long)iEsc);
    return 0;
}

ULONG WINAPI FakeGetGlyphMode(DHPDEV, FONTOBJ *)
{
    return FO_GLYPHBITS;
}

PIFIMETRICS WINAPI FakeQueryFont(DHPDEV, ULONG_PTR, ULONG iFace, ULONG_PTR *pid)
{
    Log("DrvQueryFont %lu", (unsigned long)iFace);
    if (pid)
        *pid = 0;
    return nullptr;
}

PVOID WINAPI FakeQueryFontTree(DHPDEV, ULONG_PTR, ULONG, ULONG, ULONG_PTR *)
{
    return nullptr;
}

LONG WINAPI FakeQueryFontData(DHPDEV, FONTOBJ *, ULONG, HGLYPH, GLYPHDATA *, PVOID, ULONG)
{
    return -1;
}

ULONG WINAPI FakeFontManagement(SURFOBJ *, FONTOBJ *, ULONG, ULONG, PVOID, ULONG, PVOID)
{
    return 0;
}

BOOL WINAPI FakeQueryAdvanceWidths(DHPDEV, FONTOBJ *, ULONG, HGLYPH *, PVOID, ULONG)
{
    return FALSE;
}

// The table, in the order the real module gives it.
const DRVFN kTable[] = {
    {INDEX_DrvEnablePDEV, PLAT_HookPfn(&FakeEnablePDEV)},
    {INDEX_DrvResetPDEV, PLAT_HookPfn(&FakeResetPDEV)},
    {INDEX_DrvCompletePDEV, PLAT_HookPfn(&FakeCompletePDEV)},
    {INDEX_DrvDisablePDEV, PLAT_HookPfn(&FakeDisablePDEV)},
    {INDEX_DrvEnableSurface, PLAT_HookPfn(&FakeEnableSurface)},
    {INDEX_DrvDisableSurface, PLAT_HookPfn(&FakeDisableSurface)},
    {INDEX_DrvDisableDriver, PLAT_HookPfn(&FakeDisableDriver)},
    {INDEX_DrvStartDoc, PLAT_HookPfn(&FakeStartDoc)},
    {INDEX_DrvEndDoc, PLAT_HookPfn(&FakeEndDoc)},
    {INDEX_DrvStartPage, PLAT_HookPfn(&FakeStartPage)},
    {INDEX_DrvSendPage, PLAT_HookPfn(&FakeSendPage)},
    {INDEX_DrvStartBanding, PLAT_HookPfn(&FakeStartBanding)},
    {INDEX_DrvNextBand, PLAT_HookPfn(&FakeNextBand)},
    {INDEX_DrvBitBlt, PLAT_HookPfn(&FakeBitBlt)},
    {INDEX_DrvStretchBltROP, PLAT_HookPfn(&FakeStretchBltROP)},
    {INDEX_DrvStretchBlt, PLAT_HookPfn(&FakeStretchBlt)},
    {INDEX_DrvCopyBits, PLAT_HookPfn(&FakeCopyBits)},
    {INDEX_DrvTextOut, PLAT_HookPfn(&FakeTextOut)},
    {INDEX_DrvGetGlyphMode, PLAT_HookPfn(&FakeGetGlyphMode)},
    {INDEX_DrvQueryFont, PLAT_HookPfn(&FakeQueryFont)},
    {INDEX_DrvQueryFontTree, PLAT_HookPfn(&FakeQueryFontTree)},
    {INDEX_DrvQueryFontData, PLAT_HookPfn(&FakeQueryFontData)},
    {INDEX_DrvFontManagement, PLAT_HookPfn(&FakeFontManagement)},
    {INDEX_DrvQueryAdvanceWidths, PLAT_HookPfn(&FakeQueryAdvanceWidths)},
    {INDEX_DrvStrokePath, PLAT_HookPfn(&FakeStrokePath)},
    {INDEX_DrvFillPath, PLAT_HookPfn(&FakeFillPath)},
    {INDEX_DrvStrokeAndFillPath, PLAT_HookPfn(&FakeStrokeAndFillPath)},
    {INDEX_DrvRealizeBrush, PLAT_HookPfn(&FakeRealizeBrush)},
    {INDEX_DrvEscape, PLAT_HookPfn(&FakeEscape)},
};
DRVFN gTable[sizeof kTable / sizeof kTable[0]];

void WINAPI FakeDisableDriver(void)
{
    Log("DrvDisableDriver");
    if (gSpool.h)
        FreeLibrary(gSpool.h);
    gSpool = Spool{};
}

} // namespace

extern "C" BOOL WINAPI FakeGdEntry(HINSTANCE hInstance, DWORD dwReason, LPVOID)
{
    if (dwReason == DLL_PROCESS_ATTACH) {
        ghInst = hInstance;
        ResetConfig();
    }
    return TRUE;
}

KTQ_DLLEXPORT BOOL WINAPI DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA *pded)
{
    Log("DrvEnableDriver version=%lx", (unsigned long)iEngineVersion);
    if (iEngineVersion < DDI_DRIVER_VERSION_NT4 || cj < sizeof(DRVENABLEDATA) || !pded) {
        SetLastError(ERROR_BAD_DRIVER_LEVEL);
        return FALSE;
    }
    ULONG c = 0;
    for (const DRVFN &fn : kTable) {
        BOOL omit = FALSE;
        for (ULONG o : gCfg.aOmit)
            omit = omit || (o && o == fn.iFunc);
        if (!omit)
            gTable[c++] = fn;
    }
    pded->iDriverVersion = DDI_DRIVER_VERSION_NT4;
    pded->c = c;
    pded->pdrvfn = gTable;
    if (gCfg.fUseSpool && !gSpool.h)
        BindSpool();
    return TRUE;
}

KTQ_DLLEXPORT void WINAPI DrvDisableDriver(void)
{
    FakeDisableDriver();
}

KTQ_DLLEXPORT BOOL WINAPI DrvQueryDriverInfo(DWORD dwMode, PVOID pBuffer, DWORD cbBuf, PDWORD pcbNeeded)
{
    if (dwMode != DRVQUERY_USERMODE || !pcbNeeded) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *pcbNeeded = sizeof(DWORD);
    if (!pBuffer || cbBuf < sizeof(DWORD)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    *(DWORD *)pBuffer = 1;
    return TRUE;
}

KTQ_DLLEXPORT void WINAPI FakeGdConfigure(const FAKEGD_CONFIG *pConfig)
{
    if (pConfig)
        gCfg = *pConfig;
    else
        ResetConfig();
}

KTQ_DLLEXPORT ULONG WINAPI FakeGdLogCount(void)
{
    return (ULONG)gLog.size();
}

KTQ_DLLEXPORT ULONG WINAPI FakeGdLogLine(ULONG i, CHAR *psz, ULONG cch)
{
    if (i >= gLog.size())
        return 0;
    if (psz && cch) {
        strncpy(psz, gLog[i].c_str(), cch - 1);
        psz[cch - 1] = 0;
    }
    return (ULONG)gLog[i].size();
}

KTQ_DLLEXPORT void WINAPI FakeGdReset(void)
{
    gLog.clear();
}
