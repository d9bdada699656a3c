// A PDEV on the test printer as at a page start, with what its writers send read back: the
// fixture of the tests of the graphics state setters and of the vector paths.
#pragma once
#include "graphics/gdgstate.h"
#include "graphics/gdsink.h"
#include "pclxl/xlcolor.h"
#include "tests/graphics/gdfixture.h"
#include "tests/graphics/gdsent.h"

class GdPageTest : public GdMachine {
protected:
    void SetUp() override
    {
        GdMachine::SetUp();
        Bind();
        Open(GdSettings());
    }
    void TearDown() override
    {
        if (pdev_)
            GdFreeUserLineStyle(pdev_->get());
        delete pdev_;
        pdev_ = nullptr;
        GdMachine::TearDown();
    }
    // A PDEV on the printer as at a page start: the printer's state unknown but for the clip.
    void Open(const DmBuilder &s)
    {
        if (pdev_)
            GdFreeUserLineStyle(pdev_->get());
        delete pdev_;
        pdev_ = new TestPdev(s);
        Attach(*pdev_);
        p()->flGState = GS_CLIPPED;
        p()->Color.bColorSpace = XL_GS_NONE_COLOR;
        p()->Color.bBrushSource = XL_SRC_NONE;
        p()->Color.bPenSource = XL_SRC_NONE;
        p()->FillClip.bClipMode = XL_GS_NONE;
        p()->FillClip.bHatch = XL_GS_NONE;
        start_ = Output().size();
        seen_ = 0;
    }
    PDEV *p() { return pdev_->get(); }
    // The operators sent since the last call. Everything sent since the page start is read
    // back and checked as a piece of a page, so that what one call declares (a colour space,
    // a raster pattern) is held against what a later one sends.
    std::vector<GdOp> Sent()
    {
        if (p()->cbOutBuf) {
            EXPECT_TRUE(DevWrite(p(), nullptr, DEVWRITE_FLUSH));
        }
        std::vector<GdOp> all = GdReadOps(Output().substr(start_));
        std::vector<GdOp> fresh(all.begin() + (long)std::min(seen_, all.size()), all.end());
        seen_ = all.size();
        return fresh;
    }

    TestPdev *pdev_ = nullptr;
    size_t start_ = 0;  // the output before the page start
    size_t seen_ = 0;   // operators returned by Sent
};
