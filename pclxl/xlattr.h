// Attribute values of the PCL XL stream: the value writers (tag, value, attribute id) and the
// array writers (tag, length, elements; the caller follows with WriteAttrID).
//
// A value outside the range of its tag, or an array longer than a 16-bit length can say, is
// the caller's fault: the writer refuses it, writes nothing and returns FALSE
// (ERROR_INVALID_PARAMETER). Otherwise TRUE; sink failures are sticky there and not reported.
#pragma once
#include "pclxl/xlctx.h"

BOOL PCLAddBYTEAttr(PXLDEV dev, LONG value, BYTE id);    // ubyte, 0..255
BOOL PCLAddWORDAttr(PXLDEV dev, LONG value, BYTE id);    // uint16, 0..65535
BOOL PCLAddINTAttr(PXLDEV dev, LONG value, BYTE id);     // sint16, -32768..32767
BOOL PCLAddDWORDAttr(PXLDEV dev, DWORD value, BYTE id);  // uint32
BOOL PCLAddLONGAttr(PXLDEV dev, LONG value, BYTE id);    // sint32
BOOL PCLAddREALAttr(PXLDEV dev, FLOAT value, BYTE id);   // real32
BOOL PCLAddXyBYTEAttr(PXLDEV dev, LONG x, LONG y, BYTE id);
BOOL PCLAddXyWORDAttr(PXLDEV dev, LONG x, LONG y, BYTE id);
BOOL PCLAddXyINTAttr(PXLDEV dev, LONG x, LONG y, BYTE id);
BOOL PCLAddXyREALAttr(PXLDEV dev, FLOAT x, FLOAT y, BYTE id);
// Four values in the order given.
BOOL PCLAddBoxBYTEAttr(PXLDEV dev, LONG a, LONG b, LONG c, LONG d, BYTE id);
BOOL PCLAddBoxINTAttr(PXLDEV dev, LONG a, LONG b, LONG c, LONG d, BYTE id);

// The variable types of the operator writers. A value beyond what the wider type holds is
// taken as the nearest one it holds, so a far coordinate stays on its side of the page.
// A point: ubyte_xy when both values are in 0..255, else sint16_xy.
BOOL PCLAddPointAttr(PXLDEV dev, LONG x, LONG y, BYTE id);
// A box: ubyte_box when all four values are in 0..255, else sint16_box.
BOOL PCLAddBoxAttr(PXLDEV dev, LONG a, LONG b, LONG c, LONG d, BYTE id);
// A count: ubyte when the value is at most 255, else uint16 (a negative value is 0).
BOOL PCLAddCountAttr(PXLDEV dev, LONG value, BYTE id);

// Whether the array writers take n elements at p: not NULL unless n is 0, and at most 65535.
// Writers with array attributes ask first, so that a refusal leaves nothing half written.
BOOL PCLArrayFits(const void *p, DWORD n);
// The same for PCLAddINTArrayAttr, whose values must also be in -32768..32767.
BOOL PCLINTArrayFits(const LONG *pl, DWORD n);

// Arrays of at most 65535 elements; the length is a ubyte below 256, else a uint16.
BOOL PCLAddBYTEArrayAttr(PXLDEV dev, const BYTE *pb, DWORD n);
// A ubyte array when every value is below 256, else a uint16 array.
BOOL PCLAddWORDArrayAttr(PXLDEV dev, const WORD *pw, DWORD n);
// A ubyte array when every value is in 0..255, else a sint16 array (each value in
// -32768..32767).
BOOL PCLAddINTArrayAttr(PXLDEV dev, const LONG *pl, DWORD n);
// The device character codes of n glyph records as a uint16 array, whatever their values:
// pCode points at the 16-bit code of the first record, cbStride is the size of a record.
BOOL PCLOutputCharCode(PXLDEV dev, const void *pCode, DWORD cbStride, DWORD n);
