// Job framing literals.
#include "pclxl/xlframe.h"
#include "pclxl/xlclass.h"

#include <stdio.h>

// The PJL resolution line is formatted in the command block past the part pending bytes can
// occupy, so it never overwrites an attribute list being built.
#define XL_SCRATCH_OFFSET 256

template <size_t N> static BOOL WriteLiteral(PXLDEV dev, const char (&text)[N])
{
    return XL_DevWrite(dev, text, N - 1);
}

BOOL PCL6_WriteStartJob(PXLDEV dev) { return WriteLiteral(dev, "\x1B%-12345X@PJL\n"); }

BOOL PCL6_WriteEndJob(PXLDEV dev) { return WriteLiteral(dev, "\x1B%-12345X"); }

int PCL6_WritePJLResolution(PXLDEV dev, LONG dpi)
{
    char *line = (char *)XL_GetCommandBuffer(dev).pBlock + XL_SCRATCH_OFFSET;
    int cb = snprintf(line, XL_CMDBLOCK_SIZE - XL_SCRATCH_OFFSET, "@PJL SET RESOLUTION=%d\n",
                      (int)(SHORT)dpi);
    XL_DevWrite(dev, line, (DWORD)cb);
    return cb;
}

BOOL PCL6_WritePDLGrayscaleOn(PXLDEV dev)
{
    return WriteLiteral(dev, "@PJL SET RENDERMODE = GRAYSCALE\n");
}

BOOL WriteEnterPCLXLClass(PXLDEV dev)
{
    switch (*XL_GetClassLevel(dev)) {
    case XL_CLASS_30:
        return WriteLiteral(dev, ") HP-PCL XL;3;0;");
    case XL_CLASS_21:
        return WriteLiteral(dev, ") HP-PCL XL;2;1;");
    default:
        return WriteLiteral(dev, ") HP-PCL XL;2;0;");
    }
}

BOOL WriteCopyRight(PXLDEV dev) { return WriteLiteral(dev, "Quorlane PCL XL driver\n"); }
