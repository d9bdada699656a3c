// A memory device context for tests of the PCL XL writer: it defines the writer's context
// functions over an XLMemDev, whose sink records every write and can be made to fail, and
// whose graphics-state cache lies in a PDEV-sized image at the PDEV's offsets.
#pragma once
#include "pclxl/xlctx.h"
#include "tools/pxldump/pxlread.h"

#include <stdint.h>

#include <string>
#include <vector>

#define XLMEM_PDEV_SIZE 4876

#pragma pack(push, 1)
// The graphics module's PDEV as far as the writer sees it: the cache's parts and fields where
// the PDEV places them, filler between.
struct XLMemPdev {
    BYTE r0[XL_PDEV_CHARCACHE];
    XLCharCache Char;
    BYTE r1[XL_PDEV_FILLCLIPCACHE - XL_PDEV_CHARCACHE - sizeof(XLCharCache)];
    XLFillClipCache FillClip;
    BYTE r2[XL_PDEV_FONTNAME - XL_PDEV_FILLCLIPCACHE - sizeof(XLFillClipCache)];
    CHAR szFontName[XL_FONTNAME_SIZE];
    BYTE r3[XL_PDEV_CHARANGLE - XL_PDEV_FONTNAME - XL_FONTNAME_SIZE];
    LONG lCharAngle;
    BYTE r4[XL_PDEV_COLORCACHE - XL_PDEV_CHARANGLE - sizeof(LONG)];
    XLColorCache Color;
    BYTE r5[XL_PDEV_FLGSTATE - XL_PDEV_COLORCACHE - sizeof(XLColorCache)];
    DWORD flGState;
    BYTE r6[XL_PDEV_OBJECTTYPE - XL_PDEV_FLGSTATE - sizeof(DWORD)];
    BYTE bObjectType;
    BYTE r7[XL_PDEV_PATTERNCACHE - XL_PDEV_OBJECTTYPE - 1];
    XLPatternCache Pattern;
    BYTE r8[XLMEM_PDEV_SIZE - XL_PDEV_PATTERNCACHE - sizeof(XLPatternCache)];
};
#pragma pack(pop)
static_assert(sizeof(XLMemPdev) == XLMEM_PDEV_SIZE);
static_assert(offsetof(XLMemPdev, Char) == 188);
static_assert(offsetof(XLMemPdev, FillClip) == 304);
static_assert(offsetof(XLMemPdev, szFontName) == 349);
static_assert(offsetof(XLMemPdev, lCharAngle) == 440);
static_assert(offsetof(XLMemPdev, Color) == 492);
static_assert(offsetof(XLMemPdev, flGState) == 528);
static_assert(offsetof(XLMemPdev, bObjectType) == 682);
static_assert(offsetof(XLMemPdev, Pattern) == 712);

struct XLMemDev {
    XLMemDev();   // a zero-filled command block from global memory, as a real context has
    ~XLMemDev();
    XLMemDev(const XLMemDev &) = delete;
    XLMemDev &operator=(const XLMemDev &) = delete;

    HGLOBAL hBlock;
    BYTE *pBlock;
    BYTE cbPending;
    LONG lClassLevel = 0;
    std::vector<std::vector<uint8_t>> writes;  // every write of one or more bytes taken
    int failFrom = -1;  // writes from this call on fail (counting every call); -1 never
    int calls = 0;
    XLMemPdev pdev = {};       // zero-filled, as a new PDEV
    BOOL bSpoolSide = FALSE;   // the cache as the spool-side module keeps it
    int cPageResets = 0;       // calls of XL_ResetPageDrawingState

    // The PDEV image, byte for byte.
    const BYTE *Image() const { return reinterpret_cast<const BYTE *>(&pdev); }

    // Every byte taken, in order.
    std::vector<uint8_t> Bytes() const;
    std::string Text() const;
    // The length of each write.
    std::vector<size_t> Lengths() const;
};

// The bytes taken, decoded as a whole job and checked against the protocol (unless !check).
bool XLMemDecodeJob(const XLMemDev &m, PxlJob *job, bool check = true);
// The bytes taken, decoded as the PCL XL stream after a stream header of the context's class
// (left out of the items), and checked as a piece of a page (unless !check).
bool XLMemDecodeStream(const XLMemDev &m, PxlJob *job, bool check = true);
