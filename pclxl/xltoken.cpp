// Attribute ids, operators and embedded data.
#include "pclxl/xltoken.h"
#include "pclxl/xlbuf.h"
#include "pclxl/xltags.h"

void WriteAttrID(PXLDEV dev, BYTE id)
{
    WriteBYTE(dev, XL_TAG_ATTR_UBYTE);
    WriteBYTE(dev, id);
}

BOOL WriteOperator(PXLDEV dev, BYTE op)
{
    WriteBYTE(dev, op);
    return FlushCmdBuf(dev);
}

BOOL WriteEmbedHeader(PXLDEV dev, DWORD n)
{
    if (n < 256) {
        WriteBYTE(dev, XL_TAG_DATALEN_BYTE);
        WriteBYTE(dev, (BYTE)n);
    } else {
        WriteBYTE(dev, XL_TAG_DATALEN);
        WriteDWORD(dev, n);
    }
    return FlushCmdBuf(dev);
}

BOOL WriteBYTEArray(PXLDEV dev, const BYTE *pb, DWORD n)
{
    if (!pb && n) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    WriteEmbedHeader(dev, n);
    for (DWORD i = 0; i < n; i++)
        WriteBYTE(dev, pb[i]);
    return FlushCmdBuf(dev);
}

BOOL WriteWORDArray(PXLDEV dev, const WORD *pw, DWORD n)
{
    if ((!pw && n) || n > 0xFFFFFFFFu / 2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    WriteEmbedHeader(dev, 2 * n);
    for (DWORD i = 0; i < n; i++)
        WriteWORD(dev, pw[i]);
    return FlushCmdBuf(dev);
}
