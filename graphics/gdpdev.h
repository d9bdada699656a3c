// The PDEV: the graphics device state that every hook of the module receives, and that travels
// byte for byte to the spool-side module as record 1. Its layout is a wire format: every field
// keeps its offset, and every byte not named here is reserved and stays zero.
#pragma once
#include "layout/laystate.h"
#include "pclxl/xlctx.h"
#include "pclxl/xlgscache.h"
#include "platform/engine/plat_ddiobj.h"
#include "settings/devmode.h"

#define PDEV_SIGNATURE 0x50434C58u  // the bytes "XLCP" in memory
#define PDEV_SIZE 4876
#define PDEV_OUTBUF_SIZE 2048       // the byte sink's buffer

// flState bits.
#define PDEVF_DOCSTARTED 0x00000001u
#define PDEVF_OUTPUTFAILED 0x00000002u  // sticky for the life of the PDEV, across documents
#define PDEVF_PAGESTARTED 0x00000004u
#define PDEVF_RESETDOC 0x00000008u      // took over a running document from DrvResetPDEV

// bPageFlags bits: those of the layout engine (LAYPF_*).
#define PDEVPF_MARKS LAYPF_MARKS  // the page has marks

#pragma pack(push, 1)

typedef struct _PDEV {
    DWORD dwSignature;          // PDEV_SIGNATURE
    PrivateDevmode *pdm;        // the PDEV's own movable copy of the job's settings
    HINSTANCE hModule;          // this module
    HANDLE hPrinter;            // the printer; the byte sink writes to it
    BYTE reserved16[4];
    LPWSTR pwszDataFile;        // the printer description's path, a movable copy
    LPWSTR pwszDocName;         // the document name, a movable copy, or NULL
    PaperFormat PaperFmt;
    BYTE abPaperFmtTail[8];     // travels with PaperFmt, always zero
    ULONG cPatterns;            // standard pattern surfaces offered by the engine; kept only
    HDEV hdev;
    HSURF hsurf;
    HPALETTE hpalDefault;
    LINEATTRS UserLineAttrs;    // the last user line style; its pstyle is the PDEV's own copy
    BYTE reserved116[4];
    HGLOBAL hJobFonts;          // the job's downloaded-font block
    PVOID pJobFonts;
    LONG lLastFontUniq;         // iUniq of the last font selection
    LONG lJobFontId;            // the job font selected in the printer
    HGLOBAL hCharInfo;          // the reusable character array of text output
    BYTE reserved140[4];
    DWORD dwSymbolSet;          // of the selected resident font
    DWORD dwUnused148;
    BYTE reserved152[24];
    DWORD dwFontHeight;         // 1/100 point
    DWORD dwCharWidth;          // 1/100 point
    LONG XLClassLevel;          // the job's PCL XL class level
    XLCharCache Char;
    DWORD fAnisotropic;         // of the current font
    BYTE reserved212[8];
    DWORD flState;              // PDEVF_*
    DWORD cPagesSent;
    DWORD cLayoutPages;         // the layout engine's page counter
    BYTE bSpoolFlag232;         // never written here; the receiver reads it
    BYTE reserved233[3];
    PVOID *ppDevFonts;          // the resident font records
    PVOID pInstalledDLFonts;    // table of installed downloaded fonts; nothing loads it
    DWORD cResidentFonts;
    DWORD cExtraFonts;          // entries of the installed table, always 0
    DWORD cbDLFontMem;          // downloaded-font memory account
    BYTE reserved256[4];
    WORD cbOutBuf;              // bytes waiting in OutBuf, below PDEV_OUTBUF_SIZE between calls
    BYTE reserved262[2];
    LONG lGlyphX;               // last glyph position
    LONG lGlyphY;
    BYTE reserved272[2];
    SHORT sReset274;            // -1 at job reset, not read
    DWORD adwSetFontCache[5];   // state, header flag, face, symbol set, height of the last SetFont
    WORD wRasterRows;           // of the raster block
    BYTE reserved298[2];
    DWORD dwRasterBytes;
    XLFillClipCache FillClip;
    BYTE reserved313[3];
    PVOID pDashArray;           // pending device dash array
    DWORD dwRasterCursor;       // the raster block: cursor, buffer, fill, mode
    DWORD dwRasterBuffer;
    DWORD dwRasterFill;
    DWORD dwRasterMode;
    DWORD dwStretchWord;
    DWORD dwRasterCapacity;
    WORD wRaster344;
    WORD wRaster346;
    BYTE bReset348;             // 0 at enable, carried by DrvResetPDEV
    CHAR szFontName[XL_FONTNAME_SIZE];  // the writer's font-name buffer
    BYTE reserved366[58];
    PVOID apXferTables[3];      // transfer tables of monochrome output
    BYTE cbCmdBuf;              // the writer's command-buffer fill count
    BYTE reserved437[3];
    LONG lCharAngle;            // CharAngle last sent
    DWORD dwTextOrientation;    // degrees
    BYTE reserved448[44];
    XLColorCache Color;
    BYTE bReset516;             // 0 at job reset, not read here
    BYTE bPageFlags;            // PDEVPF_*; bits 3 and 4 belong to the sub-page frame
    BYTE reserved518[2];
    BYTE *pCmdBuf;              // the writer's command block, XL_CMDBLOCK_SIZE bytes
    BYTE reserved524;
    BYTE bReset525;             // 0 at job reset
    BYTE reserved526[2];
    DWORD flGState;             // device state flag word
    DWORD dwUserStyleBuilt;     // 0 when a user line style is built
    LONG alReset536[4];         // -1 at job reset, not read here
    LONG lPenWidth;             // last pen width sent
    SHORT sReset556;            // -1 at job reset, not read here
    BYTE reserved558[2];
    LONG lPenStyle;             // last pen style
    BYTE bRop3;                 // last ROP3 sent
    BYTE bSourceTx;             // last source and paint transparency
    BYTE bPaintTx;
    BYTE bStretchState;
    BYTE reserved568[12];
    DWORD adwScanBuffers[5];    // scan and compression buffers
    BYTE bLineCap;              // last LineCap, LineJoin, MiterLimit sent
    BYTE bLineJoin;
    BYTE bMiterLimit;
    BYTE reserved603[5];
    CHAR szJobFontName[74];     // the job font last selected with SetFont
    BYTE bObjectType;           // colour-correction object type
    BYTE reserved683;
    BYTE abGlyphMap[28];        // glyph map of the selected outline font
    XLPatternCache Pattern;
    BYTE reserved716[4];
    LayoutState Layout;         // the layout engine's; the byte sink reads the layout word
    WORD wPaletteFlags;         // the palette store, cleared at every page
    BYTE reserved1574[6];
    DWORD adwPalette16[16];
    DWORD adwPalette256[256];
    BYTE reserved2668[4];
    PVOID pStretcher;           // current stretcher
    WORD awRasterKey2676[4];    // raster cache keys and stretch state
    BYTE reserved2684[4];
    DWORD dwRasterKey2688;
    BYTE reserved2692[4];
    WORD wRasterKey2696;
    BYTE bRasterKey2698;
    BYTE reserved2699;
    WORD awRasterKey2700[3];
    BYTE reserved2706[30];
    PVOID pDitherSet;
    PVOID pStretchInfo;
    PVOID pStretcherTable;
    DWORD dwSignature2;         // PDEV_SIGNATURE
    BYTE reserved2752[4];
    LONG cbObjQueue;            // fill count of the object queue (gdobjq.h)
    PVOID pObjQueue;            // allocated with the first object
    HANDLE pJob;                // the spool-side job handle
    PVOID pDrvEngines;
    DWORD cDrvEngines;
    PVOID pPdlEngines;          // always NULL
    DWORD cPdlEngines;          // 0
    PVOID pOutFuncs;
    BYTE abPaletteFlags[40];    // per-object palette flags of colour correction
    BYTE OutBuf[PDEV_OUTBUF_SIZE];
} PDEV, *PPDEV;

#pragma pack(pop)

static_assert(sizeof(PDEV) == PDEV_SIZE);
static_assert(offsetof(PDEV, dwSignature) == 0);
static_assert(offsetof(PDEV, pdm) == 4);
static_assert(offsetof(PDEV, hModule) == 8);
static_assert(offsetof(PDEV, hPrinter) == 12);
static_assert(offsetof(PDEV, pwszDataFile) == 20);
static_assert(offsetof(PDEV, pwszDocName) == 24);
static_assert(offsetof(PDEV, PaperFmt) == 28);
static_assert(offsetof(PDEV, abPaperFmtTail) == 60);
static_assert(offsetof(PDEV, cPatterns) == 68);
static_assert(offsetof(PDEV, hdev) == 72);
static_assert(offsetof(PDEV, hsurf) == 76);
static_assert(offsetof(PDEV, hpalDefault) == 80);
static_assert(offsetof(PDEV, UserLineAttrs) == 84);
static_assert(offsetof(PDEV, UserLineAttrs.cstyle) == 104);
static_assert(offsetof(PDEV, UserLineAttrs.pstyle) == 108);
static_assert(offsetof(PDEV, hJobFonts) == 120);
static_assert(offsetof(PDEV, pJobFonts) == 124);
static_assert(offsetof(PDEV, lLastFontUniq) == 128);
static_assert(offsetof(PDEV, lJobFontId) == 132);
static_assert(offsetof(PDEV, hCharInfo) == 136);
static_assert(offsetof(PDEV, dwSymbolSet) == 144);
static_assert(offsetof(PDEV, dwUnused148) == 148);
static_assert(offsetof(PDEV, dwFontHeight) == 176);
static_assert(offsetof(PDEV, dwCharWidth) == 180);
static_assert(offsetof(PDEV, XLClassLevel) == 184);
static_assert(offsetof(PDEV, Char) == XL_PDEV_CHARCACHE);
static_assert(offsetof(PDEV, Char.Scale) == 200);
static_assert(offsetof(PDEV, fAnisotropic) == 208);
static_assert(offsetof(PDEV, flState) == 220);
static_assert(offsetof(PDEV, cPagesSent) == 224);
static_assert(offsetof(PDEV, cLayoutPages) == 228);
static_assert(offsetof(PDEV, bSpoolFlag232) == 232);
static_assert(offsetof(PDEV, ppDevFonts) == 236);
static_assert(offsetof(PDEV, pInstalledDLFonts) == 240);
static_assert(offsetof(PDEV, cResidentFonts) == 244);
static_assert(offsetof(PDEV, cExtraFonts) == 248);
static_assert(offsetof(PDEV, cbDLFontMem) == 252);
static_assert(offsetof(PDEV, cbOutBuf) == 260);
static_assert(offsetof(PDEV, lGlyphX) == 264);
static_assert(offsetof(PDEV, lGlyphY) == 268);
static_assert(offsetof(PDEV, sReset274) == 274);
static_assert(offsetof(PDEV, adwSetFontCache) == 276);
static_assert(offsetof(PDEV, wRasterRows) == 296);
static_assert(offsetof(PDEV, dwRasterBytes) == 300);
static_assert(offsetof(PDEV, FillClip) == XL_PDEV_FILLCLIPCACHE);
static_assert(offsetof(PDEV, pDashArray) == 316);
static_assert(offsetof(PDEV, dwRasterCursor) == 320);
static_assert(offsetof(PDEV, dwRasterBuffer) == 324);
static_assert(offsetof(PDEV, dwRasterFill) == 328);
static_assert(offsetof(PDEV, dwStretchWord) == 336);
static_assert(offsetof(PDEV, dwRasterCapacity) == 340);
static_assert(offsetof(PDEV, wRaster344) == 344);
static_assert(offsetof(PDEV, wRaster346) == 346);
static_assert(offsetof(PDEV, bReset348) == 348);
static_assert(offsetof(PDEV, szFontName) == XL_PDEV_FONTNAME);
static_assert(offsetof(PDEV, apXferTables) == 424);
static_assert(offsetof(PDEV, cbCmdBuf) == 436);
static_assert(offsetof(PDEV, lCharAngle) == XL_PDEV_CHARANGLE);
static_assert(offsetof(PDEV, dwTextOrientation) == 444);
static_assert(offsetof(PDEV, Color) == XL_PDEV_COLORCACHE);
static_assert(offsetof(PDEV, bReset516) == 516);
static_assert(offsetof(PDEV, bPageFlags) == 517);
static_assert(offsetof(PDEV, pCmdBuf) == 520);
static_assert(offsetof(PDEV, bReset525) == 525);
static_assert(offsetof(PDEV, flGState) == XL_PDEV_FLGSTATE);
static_assert(offsetof(PDEV, dwUserStyleBuilt) == 532);
static_assert(offsetof(PDEV, alReset536) == 536);
static_assert(offsetof(PDEV, lPenWidth) == 552);
static_assert(offsetof(PDEV, sReset556) == 556);
static_assert(offsetof(PDEV, lPenStyle) == 560);
static_assert(offsetof(PDEV, bRop3) == 564);
static_assert(offsetof(PDEV, bSourceTx) == 565);
static_assert(offsetof(PDEV, bPaintTx) == 566);
static_assert(offsetof(PDEV, bStretchState) == 567);
static_assert(offsetof(PDEV, adwScanBuffers) == 580);
static_assert(offsetof(PDEV, bLineCap) == 600);
static_assert(offsetof(PDEV, bLineJoin) == 601);
static_assert(offsetof(PDEV, bMiterLimit) == 602);
static_assert(offsetof(PDEV, szJobFontName) == 608);
static_assert(offsetof(PDEV, bObjectType) == XL_PDEV_OBJECTTYPE);
static_assert(offsetof(PDEV, abGlyphMap) == 684);
static_assert(offsetof(PDEV, Pattern) == XL_PDEV_PATTERNCACHE);
static_assert(offsetof(PDEV, Layout) == 720);
static_assert(offsetof(PDEV, Layout.dwLayout) == 792);
static_assert(offsetof(PDEV, Layout.lPagesPerSheet) == 1532);
static_assert(offsetof(PDEV, wPaletteFlags) == 1572);
static_assert(offsetof(PDEV, adwPalette16) == 1580);
static_assert(offsetof(PDEV, adwPalette256) == 1644);
static_assert(offsetof(PDEV, pStretcher) == 2672);
static_assert(offsetof(PDEV, awRasterKey2676) == 2676);
static_assert(offsetof(PDEV, dwRasterKey2688) == 2688);
static_assert(offsetof(PDEV, wRasterKey2696) == 2696);
static_assert(offsetof(PDEV, bRasterKey2698) == 2698);
static_assert(offsetof(PDEV, awRasterKey2700) == 2700);
static_assert(offsetof(PDEV, pDitherSet) == 2736);
static_assert(offsetof(PDEV, pStretchInfo) == 2740);
static_assert(offsetof(PDEV, pStretcherTable) == 2744);
static_assert(offsetof(PDEV, dwSignature2) == 2748);
static_assert(offsetof(PDEV, cbObjQueue) == 2756);
static_assert(offsetof(PDEV, pObjQueue) == 2760);
static_assert(offsetof(PDEV, pJob) == 2764);
static_assert(offsetof(PDEV, pDrvEngines) == 2768);
static_assert(offsetof(PDEV, cDrvEngines) == 2772);
static_assert(offsetof(PDEV, pPdlEngines) == 2776);
static_assert(offsetof(PDEV, cPdlEngines) == 2780);
static_assert(offsetof(PDEV, pOutFuncs) == 2784);
static_assert(offsetof(PDEV, abPaletteFlags) == 2788);
static_assert(offsetof(PDEV, OutBuf) == 2828);
// The palette store that the page reset clears runs from 1572 to the end of the 256 entries.
static_assert(offsetof(PDEV, adwPalette256) + sizeof(PDEV::adwPalette256) - 1572 == 1096);

// TRUE when the pointer is non-NULL and both signatures hold PDEV_SIGNATURE.
BOOL bValidatePDEV(const PDEV *pdev);
// The PDEV of a surface the engine hands a hook, or NULL.
PDEV *PdevOfSurface(const SURFOBJ *pso);

// Job reset: the writer's cache and the job's drawing state to their start values; with
// bReinitLayout the layout state is set up again for the settings' pages per sheet.
void ClearJobState(PDEV *pdev, BOOL bReinitLayout);
// Device reset: the job reset, then the raster cache state cleared, the scan buffers and the
// stretch information freed, and the job's downloaded-font block forgotten (its owner
// destroys it first).
void DefaultDevice(PDEV *pdev, BOOL bReinitLayout);
