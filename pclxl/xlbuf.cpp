// The byte layer: values appended to the command buffer, flushed to the sink before the
// count would pass 255.
#include "pclxl/xlbuf.h"

#include <string.h>

// Makes room for cb bytes (cb <= 4): flushes when they would not fit after the pending ones.
static XLCommandBuffer Reserve(PXLDEV dev, DWORD cb)
{
    XLCommandBuffer buf = XL_GetCommandBuffer(dev);
    if (*buf.pcb + cb > XL_CMDBUF_MAX)
        FlushCmdBuf(dev);
    return buf;
}

BOOL FlushCmdBuf(PXLDEV dev)
{
    XLCommandBuffer buf = XL_GetCommandBuffer(dev);
    BOOL ok = XL_DevWrite(dev, buf.pBlock, *buf.pcb);
    *buf.pcb = 0;
    return ok;
}

void WriteBYTE(PXLDEV dev, BYTE b)
{
    XLCommandBuffer buf = Reserve(dev, 1);
    buf.pBlock[(*buf.pcb)++] = b;
}

void WriteWORD(PXLDEV dev, WORD w)
{
    XLCommandBuffer buf = Reserve(dev, 2);
    buf.pBlock[(*buf.pcb)++] = LOBYTE(w);
    buf.pBlock[(*buf.pcb)++] = HIBYTE(w);
}

void WriteDWORD(PXLDEV dev, DWORD d)
{
    WriteWORD(dev, LOWORD(d));
    WriteWORD(dev, HIWORD(d));
}

void WriteReal(PXLDEV dev, FLOAT f)
{
    DWORD d = float2long(f);
    XLCommandBuffer buf = Reserve(dev, 4);
    for (int i = 0; i < 4; i++)
        buf.pBlock[(*buf.pcb)++] = (BYTE)(d >> (8 * i));
}

DWORD float2long(FLOAT f)
{
    DWORD d;
    memcpy(&d, &f, sizeof d);
    return d;
}
