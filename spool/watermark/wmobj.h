// The watermark state of one job (tagWMOBJECT): the screen DC and font while a watermark font
// is measured or rendered, whether a font is in the printer, the current sub-page key and
// watermark id, the ids handed out, and the job's own current definition.
#pragma once
#include "platform/gdi/plat_gdi.h"
#include "settings/wmdef.h"

// One id: the key (sub-page x scale, y scale, rotation) it was handed out for.
typedef struct WMIDENTRY {
    LONG lId;
    LONG lScaleX;
    LONG lScaleY;
    LONG lRotation;
    struct WMIDENTRY *pNext;
} WMIDENTRY;

typedef struct WMKEY {
    LONG lScaleX;
    LONG lScaleY;
    LONG lRotation;
} WMKEY;

// The printer font name of every watermark: "WaterMarkFnt" padded with '0' to 16 characters.
#define WM_FONT_NAME "WaterMarkFnt"

typedef struct tagWMOBJECT {
    HDC hdc;               // the screen DC while a font is measured or rendered
    HFONT hFont;           // the watermark's GDI font, selected in it
    HFONT hOldFont;        // the font it replaced
    BOOL fFontPresent;     // a watermark font has been downloaded to the printer
    BOOL fDCTaken;
    BOOL fDownloaded;      // the font for the current page is in place
    WMKEY Key;             // of the current sub-page
    LONG lCurrentId;
    WMKEY LookupKey;       // the key the current id was looked up with
    WMIDENTRY *pIds;       // ids 1, 2, 3 ... in order of first use
    // The job's current definition and drawing mode: fetched before each download, read by
    // the drawing of the same page. Each job keeps its own.
    tagWMDEF WM;
    DWORD dwWMFlags;
} tagWMOBJECT;
