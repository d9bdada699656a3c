// Session, data source, page and comment operators.
#include "pclxl/xlsession.h"
#include "pclxl/xlattr.h"
#include "pclxl/xlattrid.h"
#include "pclxl/xlnoop.h"
#include "pclxl/xlops.h"
#include "pclxl/xltoken.h"

BOOL PCLBeginSession(PXLDEV dev, WORD xUnits, WORD yUnits, BYTE measure, BYTE report)
{
    PCLAddXyWORDAttr(dev, xUnits, yUnits, XL_ATTR_UNITSPERMEASURE);
    PCLAddBYTEAttr(dev, measure, XL_ATTR_MEASURE);
    PCLAddBYTEAttr(dev, report, XL_ATTR_ERRORREPORT);
    return WriteOperator(dev, XL_OP_BEGINSESSION);
}

BOOL PCLOpenDataSource(PXLDEV dev, BYTE type, BYTE order)
{
    PCLAddBYTEAttr(dev, type, XL_ATTR_SOURCETYPE);
    PCLAddBYTEAttr(dev, order, XL_ATTR_DATAORG);
    return WriteOperator(dev, XL_OP_OPENDATASOURCE);
}

BOOL PCLBeginPage(PXLDEV dev, struct tagPAPERSELINFO *psi, BYTE orientation, BYTE duplex)
{
    PCLAddBYTEAttr(dev, orientation, XL_ATTR_ORIENTATION);
    PCLSelectMedia(dev, psi);
    PCLAddBYTEAttr(dev, duplex, XL_ATTR_DUPLEXPAGEMODE);
    return WriteOperator(dev, XL_OP_BEGINPAGE);
}

BOOL PCLBeginPage_SIMPLEX(PXLDEV dev, struct tagPAPERSELINFO *psi, BYTE orientation)
{
    PCLAddBYTEAttr(dev, orientation, XL_ATTR_ORIENTATION);
    PCLSelectMedia(dev, psi);
    PCLAddBYTEAttr(dev, 0, XL_ATTR_SIMPLEXPAGEMODE);
    return WriteOperator(dev, XL_OP_BEGINPAGE);
}

BOOL PCLEndPage(PXLDEV dev, WORD copies)
{
    PCLAddWORDAttr(dev, copies, XL_ATTR_PAGECOPIES);
    return WriteOperator(dev, XL_OP_ENDPAGE);
}

BOOL PCLComment(PXLDEV dev, const CHAR *pText, DWORD cb)
{
    if (!PCLAddBYTEArrayAttr(dev, (const BYTE *)pText, cb))
        return FALSE;
    WriteAttrID(dev, XL_ATTR_COMMENTDATA);
    return WriteOperator(dev, XL_OP_COMMENT);
}
