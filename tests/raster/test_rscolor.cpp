// Colour correction by object type: what each switch sends on a colour printer, once a page,
// the screens it selects on a monochrome printer, and whether the settings make every object
// class grey.
#include "raster/rscolor.h"
#include "tests/raster/rsmachine.h"

namespace {

using Strings = std::vector<std::string>;

// Colour maps: names in section 44, codes in 45, grey flags in 46.
CfgBuilder ColourMaps(std::initializer_list<std::u16string> codes, std::initializer_list<SHORT> grey)
{
    CfgBuilder b;
    std::vector<std::u16string> names;
    b.Texts(CFGSECT_COLORMAP_DISPLAY, {u"Map A", u"Map B", u"Map C"});
    b.Texts(CFGSECT_COLORMAP_CODE, codes);
    b.Words(CFGSECT_COLORMAP_GRAY, grey);
    return b;
}

class ColourCorrection : public RsMachine {
protected:
    // A colour printer in per-class mode: text map 0, graphics map 1, images map 2.
    void OpenColour(CfgBuilder cfg)
    {
        delete config_;
        config_ = new RsConfig(std::move(cfg));
        DmBuilder s = RsSettings(RS_COLOR);
        s.Dm().sCCMode = CC_MODE_PER_CLASS;
        s.Dm().aColorRec[DMCC_SLOT(0)].bColorMap = 0;
        s.Dm().aColorRec[DMCC_SLOT(1)].bColorMap = 1;
        s.Dm().aColorRec[DMCC_SLOT(2)].bColorMap = 2;
        s.Dm().aColorRec[DMCC_SLOT(3)].bColorMap = 9;  // outside the list
        Open(RS_COLOR, 21, &s);
    }
    // The ColorTreatment values sent.
    static std::vector<int> Treatments(const std::vector<RsOp> &ops)
    {
        std::vector<int> v;
        for (const RsOp &o : ops)
            if (o.tag == XL_OP_SETCOLORTREATMENT)
                v.push_back((int)o.Value(XL_ATTR_COLORTREATMENT));
        return v;
    }
};

TEST_F(ColourCorrection, ColourPrinterSendsEachTypeOncePerPage)
{
    OpenColour(ColourMaps({u"1", u" 2", u"255"}, {0, 0, 0}));
    const struct {
        const char *name;
        BYTE type;
        Strings ops;
        std::vector<int> treatments;
        BYTE depth;  // ColorDepth cached after the switch
    } steps[] = {
        {"text", OBJTYPE_TEXT, {"SetColorSpace", "SetHalftoneMethod", "SetColorTreatment"}, {1}, 2},
        {"text again", OBJTYPE_TEXT, {}, {}, 2},
        {"1-bit image: the text map", OBJTYPE_IMAGE_1BPP, {"SetHalftoneMethod", "SetColorTreatment"},
         {1}, 0},
        {"text after the image", OBJTYPE_TEXT, {}, {}, 0},
        {"vector graphics: map 1", OBJTYPE_VECTOR, {"SetHalftoneMethod", "SetColorTreatment"}, {2}, 2},
        {"24-bit image: map 2 writes no treatment", OBJTYPE_IMAGE_RGB, {"SetHalftoneMethod"}, {}, 2},
        {"8-bit image: the image map again", OBJTYPE_IMAGE_8BPP, {"SetHalftoneMethod"}, {}, 2},
    };
    for (const auto &s : steps) {
        p()->flGState = 0xFFFFFFFF;
        EXPECT_TRUE(DRVCC_SetObjectType(p(), s.type)) << s.name;
        std::vector<RsOp> ops = Sent();
        EXPECT_EQ(Names(ops), s.ops) << s.name;
        EXPECT_EQ(Treatments(ops), s.treatments) << s.name;
        EXPECT_EQ(p()->bObjectType, s.type) << s.name;
        EXPECT_EQ(p()->Color.bColorDepth, s.depth) << s.name;
        bool switched = !s.ops.empty() || std::string(s.name).find("after") != std::string::npos;
        EXPECT_EQ(p()->flGState & 0x900A, switched ? 0u : 0x900Au)
            << s.name << ": the pen and brush state is sent again after a switch";
    }
    PCL6InitializePageGS(p());
    EXPECT_TRUE(DRVCC_SetObjectType(p(), OBJTYPE_TEXT));
    EXPECT_EQ(Treatments(Sent()), std::vector<int>{1}) << "a new page sends the set-up again";
}

TEST_F(ColourCorrection, WithoutColourMapsOnlyTheFormatChanges)
{
    OpenColour(CfgBuilder());
    p()->Color.bColorDepth = 100;
    EXPECT_TRUE(DRVCC_SetObjectType(p(), OBJTYPE_TEXT));
    EXPECT_EQ(Names(Sent()), (Strings{"SetColorSpace", "SetHalftoneMethod"}));
    EXPECT_EQ(p()->Color.bColorDepth, 2);
    // All-objects mode with the map index 9: no colour map below 8, so the format stays.
    p()->pdm->sCCMode = 0;
    p()->Color.bColorDepth = 100;
    EXPECT_TRUE(DRVCC_SetObjectType(p(), OBJTYPE_VECTOR));
    EXPECT_EQ(Names(Sent()), (Strings{"SetHalftoneMethod"}));
    EXPECT_EQ(p()->Color.bColorDepth, 100);
}

TEST_F(ColourCorrection, MonochromePrinterSelectsTheBlocksScreen)
{
    CfgBuilder cfg;
    cfg.Records(CFGSECT_MONODITHER_DISPLAY, 4, 3, Bytes(12, 0x41));
    cfg.Words(CFGSECT_MONODITHER_ID, {0, 7, 2});
    cfg.Records(CFGSECT_MONODITHER_DESC, 16, 3, Bytes(48, 0));
    delete config_;
    config_ = new RsConfig(cfg);
    DmBuilder s = RsSettings(RS_HALFTONE);
    s.Dm().sCCMode = CC_MODE_PER_CLASS;
    s.Dm().aColorRec[DMCC_SLOT(0)].bRendering = 2;  // text and 1-bit images: MS_None
    s.Dm().aColorRec[DMCC_SLOT(1)].bRendering = 1;  // graphics: KTV_Gray64
    s.Dm().aColorRec[DMCC_SLOT(2)].bRendering = 3;  // images: outside the list
    Open(RS_HALFTONE, 21, &s);
    const DITHERLIST *list = (const DITHERLIST *)p()->pDitherSet;
    ASSERT_EQ(list->cDithers, 3);
    EXPECT_TRUE(DRVCC_SetObjectType(p(), OBJTYPE_IMAGE_1BPP));
    EXPECT_EQ(list->iCurrent, 2);
    EXPECT_EQ(list->pCurrent->pMatrix, DITHER_MSU_None256);
    EXPECT_TRUE(DRVCC_SetObjectType(p(), OBJTYPE_VECTOR));
    EXPECT_EQ(list->iCurrent, 1);
    EXPECT_FALSE(DRVCC_SetObjectType(p(), OBJTYPE_IMAGE_RGB)) << "index 3 of 3 screens";
    EXPECT_EQ(p()->bObjectType, OBJTYPE_VECTOR) << "a failed switch keeps the type";
    EXPECT_EQ(list->iCurrent, 1);
    EXPECT_EQ(Names(Sent()), Strings{}) << "screens are the driver's: nothing is sent";
}

TEST_F(ColourCorrection, AllObjectsGrayscale)
{
    const struct {
        const char *name;
        bool maps;
        SHORT mode;
        BYTE all, text, graphics, images;  // colour-map indexes of the four blocks
        BOOL grey;
    } cases[] = {
        {"maps, one block, grey map", true, 0, 1, 0, 0, 0, TRUE},
        {"maps, one block, colour map", true, 0, 0, 1, 1, 1, FALSE},
        {"maps, per class, all grey", true, 1, 0, 1, 1, 1, TRUE},
        {"maps, per class, images in colour", true, 1, 1, 1, 1, 2, FALSE},
        {"maps, index outside the list", true, 0, 7, 1, 1, 1, FALSE},
        {"no maps, one block of type 4", false, 0, 4, 0, 0, 0, TRUE},
        {"no maps, one block of type 3", false, 0, 3, 4, 4, 4, FALSE},
        {"no maps, per class all 4", false, 1, 0, 4, 4, 4, TRUE},
        {"no maps, per class, text 2", false, 1, 4, 2, 4, 4, FALSE},
    };
    for (const auto &c : cases) {
        RsConfig cfg(c.maps ? ColourMaps({u"1", u"2", u"3"}, {0, 1, 0}) : CfgBuilder());
        DmBuilder s = RsConfig::Settings();
        s.Dm().sCCMode = c.mode;
        s.Dm().aColorRec[DMCC_SLOT(3)].bColorMap = c.all;
        s.Dm().aColorRec[DMCC_SLOT(0)].bColorMap = c.text;
        s.Dm().aColorRec[DMCC_SLOT(1)].bColorMap = c.graphics;
        s.Dm().aColorRec[DMCC_SLOT(2)].bColorMap = c.images;
        PrivateDevmode *pdm = s.Build();
        EXPECT_EQ(DRVCC_AllObjectsGrayscale(pdm), c.grey) << c.name;
        ENV_FreeDevmode(pdm);
    }
    EXPECT_FALSE(DRVCC_AllObjectsGrayscale(nullptr));
}

}  // namespace
