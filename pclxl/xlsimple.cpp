// Operators of one attribute.
#include "pclxl/xlsimple.h"
#include "pclxl/xlattr.h"
#include "pclxl/xlattrid.h"
#include "pclxl/xltoken.h"

BOOL PCLWriteByteOp(PXLDEV dev, BYTE op, BYTE id, BYTE value)
{
    PCLAddBYTEAttr(dev, value, id);
    return WriteOperator(dev, op);
}

BOOL PCLWriteWordOp(PXLDEV dev, BYTE op, BYTE id, WORD value)
{
    PCLAddWORDAttr(dev, value, id);
    return WriteOperator(dev, op);
}

BOOL PCLWriteIntOp(PXLDEV dev, BYTE op, BYTE id, SHORT value)
{
    PCLAddINTAttr(dev, value, id);
    return WriteOperator(dev, op);
}

BOOL PCLWriteRealOp(PXLDEV dev, BYTE op, BYTE id, FLOAT value)
{
    PCLAddREALAttr(dev, value, id);
    return WriteOperator(dev, op);
}

BOOL PCLWriteXyRealOp(PXLDEV dev, BYTE op, BYTE id, FLOAT x, FLOAT y)
{
    PCLAddXyREALAttr(dev, x, y, id);
    return WriteOperator(dev, op);
}

BOOL PCLWritePointOp(PXLDEV dev, BYTE op, BYTE id, LONG x, LONG y)
{
    PCLAddPointAttr(dev, x, y, id);
    return WriteOperator(dev, op);
}

BOOL PCLWriteCountOp(PXLDEV dev, BYTE op, BYTE id, LONG value)
{
    PCLAddCountAttr(dev, value, id);
    return WriteOperator(dev, op);
}

BOOL PCLWriteBoxOp(PXLDEV dev, BYTE op, LONG left, LONG top, LONG right, LONG bottom)
{
    PCLAddBoxAttr(dev, left, top, right, bottom, XL_ATTR_BOUNDINGBOX);
    return WriteOperator(dev, op);
}
