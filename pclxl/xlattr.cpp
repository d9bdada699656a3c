// Value and array writers: each value with the narrowest tag its caller or its data allows.
#include "pclxl/xlattr.h"
#include "pclxl/xlbuf.h"
#include "pclxl/xltags.h"
#include "pclxl/xltoken.h"

#include <string.h>

static BOOL Refuse(void)
{
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

static BOOL InByte(LONG v) { return v >= 0 && v <= 0xFF; }
static BOOL InShort(LONG v) { return v >= -32768 && v <= 32767; }

// The ranges of the integer tags: a byte each, or two.
enum XLRange { XL_RANGE_UBYTE, XL_RANGE_UINT16, XL_RANGE_SINT16 };

static BOOL InRange(XLRange r, LONG v)
{
    switch (r) {
    case XL_RANGE_UBYTE:
        return InByte(v);
    case XL_RANGE_UINT16:
        return v >= 0 && v <= 0xFFFF;
    default:
        return InShort(v);
    }
}

// The tag, n values of one range and the attribute id; nothing when a value is out of range.
static BOOL AddValues(PXLDEV dev, BYTE tag, XLRange r, const LONG *v, int n, BYTE id)
{
    for (int i = 0; i < n; i++)
        if (!InRange(r, v[i]))
            return Refuse();
    WriteBYTE(dev, tag);
    for (int i = 0; i < n; i++) {
        if (r == XL_RANGE_UBYTE)
            WriteBYTE(dev, (BYTE)v[i]);
        else
            WriteWORD(dev, (WORD)v[i]);
    }
    WriteAttrID(dev, id);
    return TRUE;
}

BOOL PCLAddBYTEAttr(PXLDEV dev, LONG value, BYTE id)
{
    return AddValues(dev, XL_TAG_UBYTE, XL_RANGE_UBYTE, &value, 1, id);
}

BOOL PCLAddWORDAttr(PXLDEV dev, LONG value, BYTE id)
{
    return AddValues(dev, XL_TAG_UINT16, XL_RANGE_UINT16, &value, 1, id);
}

BOOL PCLAddINTAttr(PXLDEV dev, LONG value, BYTE id)
{
    return AddValues(dev, XL_TAG_SINT16, XL_RANGE_SINT16, &value, 1, id);
}

// The tag, a 32-bit value and the attribute id.
static BOOL Add32(PXLDEV dev, BYTE tag, DWORD value, BYTE id)
{
    WriteBYTE(dev, tag);
    WriteDWORD(dev, value);
    WriteAttrID(dev, id);
    return TRUE;
}

BOOL PCLAddDWORDAttr(PXLDEV dev, DWORD value, BYTE id)
{
    return Add32(dev, XL_TAG_UINT32, value, id);
}

BOOL PCLAddLONGAttr(PXLDEV dev, LONG value, BYTE id)
{
    return Add32(dev, XL_TAG_SINT32, (DWORD)value, id);
}

BOOL PCLAddREALAttr(PXLDEV dev, FLOAT value, BYTE id)
{
    WriteBYTE(dev, XL_TAG_REAL32);
    WriteReal(dev, value);
    WriteAttrID(dev, id);
    return TRUE;
}

BOOL PCLAddXyBYTEAttr(PXLDEV dev, LONG x, LONG y, BYTE id)
{
    const LONG v[] = {x, y};
    return AddValues(dev, XL_TAG_UBYTE_XY, XL_RANGE_UBYTE, v, 2, id);
}

BOOL PCLAddXyWORDAttr(PXLDEV dev, LONG x, LONG y, BYTE id)
{
    const LONG v[] = {x, y};
    return AddValues(dev, XL_TAG_UINT16_XY, XL_RANGE_UINT16, v, 2, id);
}

BOOL PCLAddXyINTAttr(PXLDEV dev, LONG x, LONG y, BYTE id)
{
    const LONG v[] = {x, y};
    return AddValues(dev, XL_TAG_SINT16_XY, XL_RANGE_SINT16, v, 2, id);
}

BOOL PCLAddXyREALAttr(PXLDEV dev, FLOAT x, FLOAT y, BYTE id)
{
    WriteBYTE(dev, XL_TAG_REAL32_XY);
    WriteReal(dev, x);
    WriteReal(dev, y);
    WriteAttrID(dev, id);
    return TRUE;
}

BOOL PCLAddBoxBYTEAttr(PXLDEV dev, LONG a, LONG b, LONG c, LONG d, BYTE id)
{
    const LONG v[] = {a, b, c, d};
    return AddValues(dev, XL_TAG_UBYTE_BOX, XL_RANGE_UBYTE, v, 4, id);
}

BOOL PCLAddBoxINTAttr(PXLDEV dev, LONG a, LONG b, LONG c, LONG d, BYTE id)
{
    const LONG v[] = {a, b, c, d};
    return AddValues(dev, XL_TAG_SINT16_BOX, XL_RANGE_SINT16, v, 4, id);
}

static LONG Clamp(LONG v, LONG lo, LONG hi) { return v < lo ? lo : v > hi ? hi : v; }

static LONG ClampShort(LONG v) { return Clamp(v, -32768, 32767); }

BOOL PCLAddPointAttr(PXLDEV dev, LONG x, LONG y, BYTE id)
{
    x = ClampShort(x);
    y = ClampShort(y);
    if (InByte(x) && InByte(y))
        return PCLAddXyBYTEAttr(dev, x, y, id);
    return PCLAddXyINTAttr(dev, x, y, id);
}

BOOL PCLAddBoxAttr(PXLDEV dev, LONG a, LONG b, LONG c, LONG d, BYTE id)
{
    a = ClampShort(a);
    b = ClampShort(b);
    c = ClampShort(c);
    d = ClampShort(d);
    if (InByte(a) && InByte(b) && InByte(c) && InByte(d))
        return PCLAddBoxBYTEAttr(dev, a, b, c, d, id);
    return PCLAddBoxINTAttr(dev, a, b, c, d, id);
}

BOOL PCLAddCountAttr(PXLDEV dev, LONG value, BYTE id)
{
    value = Clamp(value, 0, 0xFFFF);
    if (value <= 0xFF)
        return PCLAddBYTEAttr(dev, value, id);
    return PCLAddWORDAttr(dev, value, id);
}

// The array tag and its length, itself a tagged value.
static void WriteArrayHead(PXLDEV dev, BYTE tag, DWORD n)
{
    WriteBYTE(dev, tag);
    if (n < 256) {
        WriteBYTE(dev, XL_TAG_UBYTE);
        WriteBYTE(dev, (BYTE)n);
    } else {
        WriteBYTE(dev, XL_TAG_UINT16);
        WriteWORD(dev, (WORD)n);
    }
}

BOOL PCLArrayFits(const void *p, DWORD n) { return (p || !n) && n <= XL_ARRAY_MAX; }

BOOL PCLINTArrayFits(const LONG *pl, DWORD n)
{
    if (!PCLArrayFits(pl, n))
        return FALSE;
    for (DWORD i = 0; i < n; i++)
        if (!InShort(pl[i]))
            return FALSE;
    return TRUE;
}

static BOOL BadArray(const void *p, DWORD n) { return !PCLArrayFits(p, n); }

BOOL PCLAddBYTEArrayAttr(PXLDEV dev, const BYTE *pb, DWORD n)
{
    if (BadArray(pb, n))
        return Refuse();
    WriteArrayHead(dev, XL_TAG_UBYTE_ARRAY, n);
    for (DWORD i = 0; i < n; i++)
        WriteBYTE(dev, pb[i]);
    return TRUE;
}

BOOL PCLAddWORDArrayAttr(PXLDEV dev, const WORD *pw, DWORD n)
{
    if (BadArray(pw, n))
        return Refuse();
    BOOL bytes = TRUE;
    for (DWORD i = 0; i < n && bytes; i++)
        bytes = pw[i] < 256;
    WriteArrayHead(dev, bytes ? XL_TAG_UBYTE_ARRAY : XL_TAG_UINT16_ARRAY, n);
    for (DWORD i = 0; i < n; i++) {
        if (bytes)
            WriteBYTE(dev, (BYTE)pw[i]);
        else
            WriteWORD(dev, pw[i]);
    }
    return TRUE;
}

BOOL PCLAddINTArrayAttr(PXLDEV dev, const LONG *pl, DWORD n)
{
    if (!PCLINTArrayFits(pl, n))
        return Refuse();
    BOOL bytes = TRUE;
    for (DWORD i = 0; i < n && bytes; i++)
        bytes = InByte(pl[i]);
    WriteArrayHead(dev, bytes ? XL_TAG_UBYTE_ARRAY : XL_TAG_SINT16_ARRAY, n);
    for (DWORD i = 0; i < n; i++) {
        if (bytes)
            WriteBYTE(dev, (BYTE)pl[i]);
        else
            WriteWORD(dev, (WORD)pl[i]);
    }
    return TRUE;
}

BOOL PCLOutputCharCode(PXLDEV dev, const void *pCode, DWORD cbStride, DWORD n)
{
    if (BadArray(pCode, n))
        return Refuse();
    WriteArrayHead(dev, XL_TAG_UINT16_ARRAY, n);
    const BYTE *p = (const BYTE *)pCode;
    for (DWORD i = 0; i < n; i++, p += cbStride) {
        WORD code;
        memcpy(&code, p, sizeof code);
        WriteWORD(dev, code);
    }
    return TRUE;
}
