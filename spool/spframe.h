// The job's PCL XL framing (the PJL lines are sppjl.h): the switch into PCL XL, the session, each sheet side's BeginPage with its media, the page-type
// comment, the graphics state of each sub-page, and the footers. Every byte goes through the
// device writer, so a failed write silences everything after it.
#pragma once
#include "platform/kernel/plat_types.h"

struct _UMPDDATA;
struct tagPAPERSELINFO;

// The language switch, the stream header, BeginSession, OpenDataSource; the copies per page.
void PDL_WriteDocHeader(_UMPDDATA *dev);
// BeginPage of a sheet side: orientation, media, simplex or duplex.
void PDL_SendPageHeader(_UMPDDATA *dev, tagPAPERSELINFO *psi);
void PDL_ResendPageHeader(_UMPDDATA *dev, tagPAPERSELINFO *psi);
// The PCL XL orientation 0 to 3 of an orientation (1 portrait) and its reversal.
BYTE PCL6_DetPDLOrientation(_UMPDDATA *dev, LONG lOrientation, LONG fReversed);
// The duplex code of a duplex mode: 0 simplex, 1 or 2 the two bindings.
BYTE PCL6_DetPDLDuplex(LONG lDuplexMode);
// A Comment with the page-type text.
void PDL_WritePageType(_UMPDDATA *dev, const CHAR *pszText, DWORD cb);
// PageCopies and EndPage.
void PDL_SendPageFooter(_UMPDDATA *dev, WORD wCopies);
// With N-up a PushGS, then the sub-page's origin, scale and rotation; the PopGS of it.
void PDL_WriteSubPageHeader(_UMPDDATA *dev);
void PDL_WriteSubPageFooter(_UMPDDATA *dev);
void PCL6_PDLWritePCL6Defaults(_UMPDDATA *dev);
// The registration of a sub-page: one more page origin.
void PDL_NupOffsetRegist(_UMPDDATA *dev, LONG x, LONG y);
// CloseDataSource, EndSession and the exit; the job footer's further exit when asked.
void PDL_WriteDocFooter(_UMPDDATA *dev);
void PDL_WriteJobFooter(_UMPDDATA *dev, LONG lFlag);
