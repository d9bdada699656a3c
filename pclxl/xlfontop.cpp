// Soft-font operators, the font selection and downloaded fonts' names.
#include "pclxl/xlfontop.h"
#include "pclxl/xlattr.h"
#include "pclxl/xlattrid.h"
#include "pclxl/xlops.h"
#include "pclxl/xltoken.h"

#include <stdio.h>
#include <string.h>

// The FontName attribute; FALSE, with nothing written, when the name cannot be an array.
static BOOL AddFontName(PXLDEV dev, const CHAR *pName, DWORD cbName)
{
    if (!PCLAddBYTEArrayAttr(dev, (const BYTE *)pName, cbName))
        return FALSE;
    WriteAttrID(dev, XL_ATTR_FONTNAME);
    return TRUE;
}

BOOL PCLBeginFontHeader(PXLDEV dev, const CHAR *pName, DWORD cbName, BYTE format)
{
    if (!AddFontName(dev, pName, cbName))
        return FALSE;
    PCLAddBYTEAttr(dev, format, XL_ATTR_FONTFORMAT);
    return WriteOperator(dev, XL_OP_BEGINFONTHEADER);
}

BOOL PCLReadFontHeader(PXLDEV dev, WORD cbHeader)
{
    PCLAddWORDAttr(dev, cbHeader, XL_ATTR_FONTHEADERLENGTH);
    return WriteOperator(dev, XL_OP_READFONTHEADER);
}

BOOL PCLBeginChar(PXLDEV dev, const CHAR *pName, DWORD cbName)
{
    if (!AddFontName(dev, pName, cbName))
        return FALSE;
    return WriteOperator(dev, XL_OP_BEGINCHAR);
}

BOOL PCLReadChar(PXLDEV dev, WORD code, DWORD cbData)
{
    PCLAddCountAttr(dev, code, XL_ATTR_CHARCODE);
    if (cbData > 0xFFFF)
        PCLAddDWORDAttr(dev, cbData, XL_ATTR_CHARDATASIZE);
    else
        PCLAddWORDAttr(dev, (LONG)cbData, XL_ATTR_CHARDATASIZE);
    return WriteOperator(dev, XL_OP_READCHAR);
}

BOOL PCLRemoveFont(PXLDEV dev, const CHAR *pName, DWORD cbName)
{
    if (!AddFontName(dev, pName, cbName))
        return FALSE;
    return WriteOperator(dev, XL_OP_REMOVEFONT);
}

BOOL PCLSetFont(PXLDEV dev, const CHAR *pName, DWORD cbName, FLOAT size, WORD symbolSet)
{
    if (!AddFontName(dev, pName, cbName))
        return FALSE;
    PCLAddREALAttr(dev, size, XL_ATTR_CHARSIZE);
    PCLAddWORDAttr(dev, symbolSet, XL_ATTR_SYMBOLSET);
    return WriteOperator(dev, XL_OP_SETFONT);
}

BOOL GetValidFontName(PXLDEV dev, const CHAR *pszName, LONG id)
{
    CHAR *buf = XL_GetFontNameBuffer(dev);
    int cch = snprintf(buf, XL_FONTNAME_SIZE, "%s%ld", pszName ? pszName : "", (long)id);
    // Cutting a longer name would let two fonts share one name, so it is refused.
    if (cch < 0 || cch > XL_FONTNAME_LEN) {
        buf[0] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    memset(buf + cch, '0', XL_FONTNAME_LEN - cch);
    buf[XL_FONTNAME_LEN] = 0;
    return TRUE;
}
