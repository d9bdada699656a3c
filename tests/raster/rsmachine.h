// A PDEV printing to a test printer as at a page start, for the raster passes that write to
// the printer, with what they wrote read back by the stream reader: operators, and images
// decoded to their rows with the protocol's decoders.
#pragma once
#include "graphics/gdsink.h"
#include "platform/engine/plat_enghost.h"
#include "pclxl/xlattrid.h"
#include "pclxl/xlops.h"
#include "pclxl/xlpage.h"
#include "raster/rscache.h"
#include "raster/rsdither.h"
#include "raster/rstable.h"
#include "raster/rsxfer.h"
#include "tests/graphics/gdfixture.h"
#include "tools/pxldump/pxlrows.h"
#include "tests/raster/rsfixture.h"
#include "settings/drvlib.h"
#include "tools/pxldump/pxlcheck.h"
#include "tools/pxldump/pxlread.h"

#include <map>
#include <string>
#include <vector>

using Bytes = std::vector<BYTE>;

// The three flavours of output and the settings that give them.
enum RsFlavour { RS_COLOR, RS_GRAY, RS_HALFTONE };

inline DmBuilder RsSettings(RsFlavour f)
{
    DmBuilder s = GdSettings();
    s.Model(RS_MODEL);
    s.Dm().wEmulation = (WORD)(DMEMU_PCLXL | (f == RS_COLOR ? DMEMU_COLOR : 0));
    if (f == RS_GRAY)
        s.Dm().dwFlags |= DMF_MONODITHER_CUR;
    for (DMColorRec &c : s.Dm().aColorRec)
        c.bLightness = 100;  // neutral: the transfer tables are the plain weighting
    return s;
}

// One decoded operator.
struct RsOp {
    std::string name;
    unsigned tag = 0;
    std::map<unsigned, std::vector<double>> attrs;
    Bytes data;
    double Value(unsigned id, size_t i = 0) const
    {
        auto it = attrs.find(id);
        return it == attrs.end() || it->second.size() <= i ? -1 : it->second[i];
    }
    bool Has(unsigned id) const { return attrs.count(id) != 0; }
};

// One image as the printer rebuilds it.
struct RsImage {
    int mapping = -1;       // ColorMapping: 0 direct, 1 indexed
    int depth = -1;         // ColorDepth: 0 1-bit, 1 4-bit, 2 8-bit
    int space = -1;         // the colour space in force: 1 grey, 2 RGB
    int width = 0, height = 0, destWidth = 0, destHeight = 0;
    Bytes palette;          // of the colour space in force, if any
    std::vector<Bytes> rows;
    std::vector<int> modes; // CompressMode of each ReadImage
    bool ok = true;         // every block decoded and the rows add up

    int Bits() const
    {
        int b = depth == 0 ? 1 : depth == 1 ? 4 : 8;
        return mapping == 0 && space == 2 ? 3 * b : b;
    }
    size_t RowBytes() const { return ((size_t)width * Bits() + 7) / 8; }
    // The pixel at (x, y): an index or grey level, or 0x00BBGGRR for direct RGB.
    ULONG Pixel(int x, int y) const
    {
        const Bytes &r = rows[(size_t)y];
        switch (Bits()) {
        case 1: return (r[x / 8] >> (7 - x % 8)) & 1;
        case 4: return x % 2 ? r[x / 2] & 0xF : r[x / 2] >> 4;
        case 8: return r[x];
        default: return r[3 * x] | r[3 * x + 1] << 8 | r[3 * x + 2] << 16;
        }
    }
};

class RsMachine : public GdMachine {
protected:
    void SetUp() override
    {
        GdMachine::SetUp();
        Bind();
    }
    void TearDown() override
    {
        Close();
        delete config_;
        config_ = nullptr;
        GdMachine::TearDown();
    }
    // A PDEV of the flavour as at a page start, with what a document start gives it: the
    // stretcher table, and on mono output the transfer tables and the screens.
    void Open(RsFlavour f, LONG classLevel = 21, DmBuilder *pSettings = nullptr)
    {
        Close();
        if (!config_)
            config_ = new RsConfig(CfgBuilder());
        pdev_ = new TestPdev(pSettings ? *pSettings : RsSettings(f));
        Attach(*pdev_);
        PDEV *d = p();
        d->XLClassLevel = classLevel;
        PCL6InitializePageGS(d);
        d->flGState = 0;
        EXPECT_TRUE(DIBFUNC_InitTable(d));
        if (f != RS_COLOR) {
            BYTE *r = nullptr, *g = nullptr, *b = nullptr;
            EXPECT_TRUE(AllocXfers(&r, &g, &b));
            EXPECT_TRUE(InitializeXfers(d->pdm, r, g, b));
            d->apXferTables[0] = r;
            d->apXferTables[1] = g;
            d->apXferTables[2] = b;
            d->pDitherSet = DRVHT_CreateDithers(d->pdm);
            EXPECT_NE(d->pDitherSet, nullptr);
        }
        start_ = Output().size();
        seen_ = 0;
        space_ = -1;
        palette_.clear();
    }
    void Close()
    {
        if (!pdev_)
            return;
        PDEV *d = p();
        FreeStretchBuffers(d);
        DRVLIB_FreeBlock(d->pStretchInfo);
        d->pStretchInfo = nullptr;
        DIBFUNC_FreeTable(d);
        d->pDitherSet = DRVHT_DeleteDithers((DITHERLIST *)d->pDitherSet);
        BYTE *r = (BYTE *)d->apXferTables[0], *g = nullptr, *b = nullptr;
        FreeXfers(&r, &g, &b);
        d->apXferTables[0] = d->apXferTables[1] = d->apXferTables[2] = nullptr;
        delete pdev_;
        pdev_ = nullptr;
    }
    PDEV *p() { return pdev_->get(); }

    // The operators sent since the last call. Everything sent since the page start is read
    // back and checked against the protocol as a piece of a page, so that what one call
    // declares (a colour space, a palette, an image) is held against what a later one sends.
    std::vector<RsOp> Sent()
    {
        if (p()->cbOutBuf) {
            EXPECT_TRUE(DevWrite(p(), nullptr, DEVWRITE_FLUSH));
        }
        std::string bytes = ") HP-PCL XL;2;1\n" + Output().substr(start_);
        PxlJob job;
        EXPECT_TRUE(PxlReadChecked((const uint8_t *)bytes.data(), bytes.size(), &job,
                                   PXL_SCOPE_PAGE))
            << job.message;
        std::vector<const PxlItem *> all = PxlOperators(job);
        std::vector<RsOp> ops;
        for (size_t k = seen_ < all.size() ? seen_ : all.size(); k < all.size(); k++) {
            const PxlItem *it = all[k];
            RsOp o;
            o.name = PxlOperatorName(it->tag);
            o.tag = it->tag;
            for (const PxlAttr &a : it->attrs)
                o.attrs[a.id] = a.values;
            o.data = it->data;
            ops.push_back(o);
        }
        seen_ = all.size();
        return ops;
    }
    static std::vector<std::string> Names(const std::vector<RsOp> &ops)
    {
        std::vector<std::string> v;
        for (const RsOp &o : ops)
            v.push_back(o.name);
        return v;
    }

    // Every image among the operators, with the colour space and palette in force (which the
    // printer keeps from one call to the next on a page).
    std::vector<RsImage> Images(const std::vector<RsOp> &ops)
    {
        std::vector<RsImage> images;
        int &space = space_;
        Bytes &palette = palette_;
        RsImage *cur = nullptr;
        Bytes seed;
        for (const RsOp &o : ops) {
            if (o.tag == XL_OP_SETCOLORSPACE) {
                space = (int)o.Value(XL_ATTR_COLORSPACE);
                palette.clear();
                auto it = o.attrs.find(XL_ATTR_PALETTEDATA);
                if (it != o.attrs.end())
                    for (double v : it->second)
                        palette.push_back((BYTE)v);
            } else if (o.tag == XL_OP_BEGINIMAGE) {
                images.emplace_back();
                cur = &images.back();
                cur->mapping = (int)o.Value(XL_ATTR_COLORMAPPING);
                cur->depth = (int)o.Value(XL_ATTR_COLORDEPTH);
                cur->space = space;
                cur->palette = palette;
                cur->width = (int)o.Value(XL_ATTR_SOURCEWIDTH);
                cur->height = (int)o.Value(XL_ATTR_SOURCEHEIGHT);
                cur->destWidth = (int)o.Value(XL_ATTR_DESTINATIONSIZE, 0);
                cur->destHeight = (int)o.Value(XL_ATTR_DESTINATIONSIZE, 1);
                seed.assign(cur->RowBytes(), 0);
            } else if (o.tag == XL_OP_READIMAGE && cur) {
                int mode = (int)o.Value(XL_ATTR_COMPRESSMODE);
                cur->modes.push_back(mode);
                size_t before = cur->rows.size();
                if ((size_t)o.Value(XL_ATTR_STARTLINE) != before)
                    cur->ok = false;
                size_t length = cur->RowBytes();
                if (mode == 3) {
                    cur->ok &= PxlDecodeDeltaBlock(o.data, length, &seed, &cur->rows);
                } else {
                    size_t padded = (length + 3) & ~(size_t)3, pos = 0;
                    while (pos < o.data.size()) {
                        Bytes row;
                        size_t used = 0;
                        if (!PxlDecodeRle(o.data.data() + pos, o.data.size() - pos, padded, &row,
                                         &used) || row.size() != padded) {
                            cur->ok = false;
                            break;
                        }
                        row.resize(length);
                        cur->rows.push_back(row);
                        pos += used;
                    }
                }
                if (cur->rows.size() - before != (size_t)o.Value(XL_ATTR_BLOCKHEIGHT))
                    cur->ok = false;
            } else if (o.tag == XL_OP_ENDIMAGE && cur) {
                if (cur->rows.size() != (size_t)cur->height)
                    cur->ok = false;
                cur = nullptr;
            }
        }
        return images;
    }

    TestPdev *pdev_ = nullptr;
    RsConfig *config_ = nullptr;
    size_t start_ = 0;  // the output's size at the page start
    size_t seen_ = 0;   // operators already handed out
    int space_ = -1;
    Bytes palette_;
};

// A source bitmap of any format, its pixels set one by one: indices for 1, 4 and 8 bits, the
// 16-bit value for 16 bits, 0x00RRGGBB-ordered bytes as stored (first byte in the low byte)
// for 24 and 32 bits.
class RsBitmap {
public:
    RsBitmap(ULONG format, LONG cx, LONG cy, BOOL topDown)
    {
        HBITMAP h = EngCreateBitmap(SIZEL{cx, cy}, 0, format, topDown ? BMF_TOPDOWN : 0, nullptr);
        EXPECT_NE(h, nullptr);
        pso_ = h ? EngLockSurface((HSURF)h) : nullptr;
    }
    ~RsBitmap()
    {
        if (!pso_)
            return;
        HSURF h = pso_->hsurf;
        EngUnlockSurface(pso_);
        EngDeleteSurface(h);
    }
    RsBitmap(const RsBitmap &) = delete;
    RsBitmap &operator=(const RsBitmap &) = delete;
    SURFOBJ *get() const { return pso_; }
    // Pixel (x, y) from the top.
    void Set(LONG x, LONG y, ULONG v)
    {
        BYTE *row = (BYTE *)pso_->pvScan0 + (LONG_PTR)y * pso_->lDelta;
        switch (pso_->iBitmapFormat) {
        case BMF_1BPP:
            row[x / 8] = (BYTE)((row[x / 8] & ~(0x80 >> (x % 8))) | ((v & 1) << (7 - x % 8)));
            break;
        case BMF_4BPP:
            row[x / 2] = (BYTE)(x % 2 ? (row[x / 2] & 0xF0) | (v & 0xF)
                                      : (row[x / 2] & 0x0F) | (v & 0xF) << 4);
            break;
        case BMF_8BPP: row[x] = (BYTE)v; break;
        case BMF_16BPP:
            row[2 * x] = (BYTE)v;
            row[2 * x + 1] = (BYTE)(v >> 8);
            break;
        case BMF_24BPP:
        case BMF_32BPP: {
            int n = pso_->iBitmapFormat == BMF_24BPP ? 3 : 4;
            for (int k = 0; k < n; k++)
                row[n * x + k] = (BYTE)(v >> (8 * k));
            break;
        }
        }
    }

private:
    SURFOBJ *pso_ = nullptr;
};
