// Builders the graphics engine tests share: fixed-point points, engine bitmaps and their
// pixels, palettes, and a device whose hooks the test supplies.
#pragma once
#include "platform/engine/plat_enghost.h"
#include "platform/engine/plat_engtest.h"
#include "platform/kernel/platform.h"

#include <gtest/gtest.h>

#include <vector>

inline bool operator==(const POINTFIX &a, const POINTFIX &b)
{
    return a.x == b.x && a.y == b.y;
}

inline bool operator==(const RECTL &a, const RECTL &b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline POINTFIX Fx(LONG x, LONG y)
{
    return POINTFIX{x * 16, y * 16};
}

// An engine bitmap, locked; the test deletes it with FreeBitmap.
inline SURFOBJ *MakeBitmap(ULONG iFormat, LONG cx, LONG cy, BOOL fTopDown)
{
    HBITMAP h = EngCreateBitmap(SIZEL{cx, cy}, 0, iFormat, fTopDown ? BMF_TOPDOWN : 0, nullptr);
    EXPECT_NE(h, nullptr);
    return h ? EngLockSurface((HSURF)h) : nullptr;
}

inline void FreeBitmap(SURFOBJ *pso)
{
    if (!pso)
        return;
    HSURF h = pso->hsurf;
    EngUnlockSurface(pso);
    EXPECT_TRUE(EngDeleteSurface(h));
}

// A pixel of an 8-, 24- or 1-bit bitmap at (x, y) from the top, read from the scan lines.
inline ULONG Pixel(const SURFOBJ *pso, LONG x, LONG y)
{
    const BYTE *row = (const BYTE *)pso->pvScan0 + (LONG_PTR)y * pso->lDelta;
    switch (pso->iBitmapFormat) {
    case BMF_1BPP:
        return (row[x / 8] >> (7 - x % 8)) & 1;
    case BMF_8BPP:
        return row[x];
    case BMF_24BPP:
        return row[3 * x] | row[3 * x + 1] << 8 | row[3 * x + 2] << 16;
    default:
        ADD_FAILURE() << "format " << pso->iBitmapFormat;
        return 0;
    }
}

inline void SetPixel(SURFOBJ *pso, LONG x, LONG y, ULONG v)
{
    BYTE *row = (BYTE *)pso->pvScan0 + (LONG_PTR)y * pso->lDelta;
    switch (pso->iBitmapFormat) {
    case BMF_1BPP:
        row[x / 8] = (BYTE)((row[x / 8] & ~(0x80 >> (x % 8))) | ((v & 1) << (7 - x % 8)));
        break;
    case BMF_8BPP:
        row[x] = (BYTE)v;
        break;
    case BMF_24BPP:
        row[3 * x] = (BYTE)v;
        row[3 * x + 1] = (BYTE)(v >> 8);
        row[3 * x + 2] = (BYTE)(v >> 16);
        break;
    default:
        ADD_FAILURE() << "format " << pso->iBitmapFormat;
    }
}

// A device over a hook table the test fills; deleted with the fixture.
class TestDevice {
public:
    explicit TestDevice(std::vector<DRVFN> hooks, DHPDEV dhpdev = (DHPDEV)0x1000)
        : hooks_(std::move(hooks))
    {
        DRVENABLEDATA ded = {DDI_DRIVER_VERSION_NT5, (ULONG)hooks_.size(), hooks_.data()};
        hdev_ = PLAT_EngCreateDevice(&ded);
        EXPECT_NE(hdev_, nullptr);
        EXPECT_TRUE(PLAT_EngSetDevicePdev(hdev_, dhpdev));
    }
    ~TestDevice() { EXPECT_TRUE(PLAT_EngDeleteDevice(hdev_)); }
    HDEV hdev() const { return hdev_; }

    // A device surface of this device, locked.
    SURFOBJ *Surface(LONG cx, LONG cy, FLONG flHooks = HOOK_BITBLT | HOOK_COPYBITS)
    {
        HSURF h = EngCreateDeviceSurface((DHSURF)0x2000, SIZEL{cx, cy}, BMF_24BPP);
        EXPECT_NE(h, nullptr);
        EXPECT_TRUE(EngAssociateSurface(h, hdev_, flHooks));
        return EngLockSurface(h);
    }

private:
    std::vector<DRVFN> hooks_;
    HDEV hdev_;
};

// The engine's own palette of device colours (red in the low byte).
class RgbPalette {
public:
    RgbPalette() : h_(EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0)) { EXPECT_NE(h_, nullptr); }
    ~RgbPalette() { EXPECT_TRUE(EngDeletePalette(h_)); }
    HPALETTE get() const { return h_; }

private:
    HPALETTE h_;
};
