// The bitmap entries of the output-function table: each call is classified by its raster
// operation into what the PCL XL path can draw (a source copy through image output, a solid or
// pattern fill, nothing at all), and everything else goes to the engine's own functions.
#pragma once
#include "graphics/gdoutfn.h"
#include "graphics/gdpdev.h"

// ROP4 classes.
#define ROP_CLASS_INVALID 0  // a source ROP without a source or target surface
#define ROP_CLASS_SOURCE 1   // source copy from an ordinary bitmap
#define ROP_CLASS_SOLID 2    // fill with black or white
#define ROP_CLASS_PATTERN 3  // pattern copy
#define ROP_CLASS_NOP 4      // the destination stays
#define ROP_CLASS_NOMASK 5   // source without mask
#define ROP_CLASS_PUNT 6     // the engine draws it

// The class of a ROP4; 0xAAA0 is first made 0xA0A0, also in *pRop4. ERROR_INVALID_PARAMETER
// with class 0 for a ROP that needs a source and has no source or target surface.
LONG PDLCheckRop4(SURFOBJ *psoSrc, SURFOBJ *psoTrg, ROP4 *pRop4);
// A source copy: the source bitmap into the target rectangle through image output, with the
// raster operation of the ROP4's low byte. The rows written, or -1 when the call has no
// StretchInfo.
LONG DrvRasterBlt(PDEV *pdev, SURFOBJ *psoSrc, CLIPOBJ *pco, XLATEOBJ *pxlo, RECTL *prclTrg,
                  BRUSHOBJ *pbo, ROP4 rop4, POINTL *pptlSrc);
