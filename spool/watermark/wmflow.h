// The watermark's page flow: at every page end of a job with a watermark the font for the
// current sub-page's scale and rotation is put in place (downloaded once per distinct key,
// which is a watermark id), the watermark drawn, and the font removed when the key changes
// and at the end of the document. In a sorted job downloads and deletions are bracketed by
// sort tags, so the replay can move them where the reordered pages need them.
#pragma once
#include "spool/watermark/wmdev.h"
#include "spool/watermark/wmobj.h"

// A zero-filled watermark object for a job (DeleteWMObject frees it); NULL when memory runs out.
tagWMOBJECT *WM_CreateWMObject(void);
// Frees the id list and the object; NULL is ignored.
void DeleteWMObject(tagWMOBJECT *wm);

// The page end's watermark step, for the framing to call while DoingWaterMarks is TRUE: the
// refresh test, the deletion when refreshed, the download and the drawing. TRUE when the page
// got its watermark (or the kind prints none).
BOOL WM_PageEnd(WMDEV *dev);
// The document end's step: the font deleted and the object shut down.
BOOL WM_DocumentEnd(WMDEV *dev);

BOOL WM_IsRefreshable(const WMDEV *dev);
// With N-up on, TRUE when refreshable and the current sub-page's key differs from the stored
// one; with N-up off FALSE. The stored key becomes the current one either way.
BOOL WM_RefreshFont(WMDEV *dev, tagWMOBJECT *wm, BOOL fRefreshable);
// The id of a key: the first entry with it, else a new entry numbered the count + 1; 0 when
// one cannot be made.
LONG WM_GetID(WMIDENTRY **ppList, const WMKEY *pKey);

BOOL DownloadWaterMarkFont(WMDEV *dev, tagWMOBJECT *wm);
BOOL COMWM_DownloadWaterMarkFont(WMDEV *dev, tagWMOBJECT *wm);
BOOL PCLXL_DownloadWaterMarkFont(WMDEV *dev, tagWMOBJECT *wm, BOOL fBitmap, BOOL fScaled);
BOOL DeleteWaterMarkFont(WMDEV *dev, tagWMOBJECT *wm);
BOOL PCLXL_DeleteWaterMarkFont(WMDEV *dev, tagWMOBJECT *wm);
void WMShutdown(tagWMOBJECT *wm);
// Whether the watermark is drawn with the bitmap font (else the outline font), and whether
// that font is scaled to the sub-page.
void WM_ChooseFont(const WMDEV *dev, const tagWMDEF *def, BOOL *pfBitmap, BOOL *pfScaled);
