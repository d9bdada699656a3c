// Writers of the session, the data source, the page and comments.
#pragma once
#include "pclxl/xlctx.h"

// BeginSession: UnitsPerMeasure (x, y), Measure, ErrorReport.
BOOL PCLBeginSession(PXLDEV dev, WORD xUnits, WORD yUnits, BYTE measure, BYTE report);
// OpenDataSource: SourceType, DataOrg.
BOOL PCLOpenDataSource(PXLDEV dev, BYTE type, BYTE order);
// BeginPage: Orientation, the media attributes of PCLSelectMedia(psi), DuplexPageMode.
BOOL PCLBeginPage(PXLDEV dev, struct tagPAPERSELINFO *psi, BYTE orientation, BYTE duplex);
// BeginPage: Orientation, the media attributes, SimplexPageMode 0.
BOOL PCLBeginPage_SIMPLEX(PXLDEV dev, struct tagPAPERSELINFO *psi, BYTE orientation);
// EndPage: PageCopies.
BOOL PCLEndPage(PXLDEV dev, WORD copies);
// Comment: CommentData, cb bytes of text (at most 65535, else nothing is written and the
// result is FALSE with ERROR_INVALID_PARAMETER).
BOOL PCLComment(PXLDEV dev, const CHAR *pText, DWORD cb);
