// The GDI's objects (not exported): device contexts and fonts, the handles that name them,
// and the FreeType library they share.
#pragma once
#include "platform/gdi/plat_gdi.h"

#include <mutex>

#include <ft2build.h>
#include FT_FREETYPE_H

enum GDI_KIND { GDI_DC = 1, GDI_FONT = 2 };

struct GDI_OBJECT {
    GDI_KIND kind;
};

struct GDI_FONTOBJ : GDI_OBJECT {
    LOGFONTW lf;
    LONG cSelected;      // DCs it is selected into
    BOOL fDefault;       // a DC's own first font, deleted with it
    // Realized on first use.
    FT_Face face;
    BOOL fRealized;
    BOOL fFailed;
    double em;           // pixels
    double xScale;       // of the width
    LONG upem;
    TEXTMETRICW tm;
};

struct GDI_DCOBJ : GDI_OBJECT {
    BOOL fScreen;
    LONG dpiX, dpiY;
    GDI_FONTOBJ *pFont;
    GDI_FONTOBJ *pDefaultFont;
    int mode;
    XFORM xf;
    POINT viewport, window;
};

// The lock every use of FreeType holds, and the library (NULL when it cannot be had).
std::recursive_mutex &GDI_FtLock();
FT_Library GDI_Ft();

// Handles are the objects' addresses, valid while they are listed.
void GDI_Register(GDI_OBJECT *p);
void GDI_Unregister(GDI_OBJECT *p);
// The object a handle names when it is of the kind; NULL (ERROR_INVALID_HANDLE) otherwise.
GDI_DCOBJ *GDI_Dc(HDC hdc);
GDI_FONTOBJ *GDI_Font(HGDIOBJ h);

// A font object for a LOGFONT, listed; NULL when memory runs out.
GDI_FONTOBJ *GDI_NewFont(const LOGFONTW *plf);
// Frees a font object's face and the object (after it was unlisted).
void GDI_FreeFont(GDI_FONTOBJ *pf);
// The font realized: its face chosen and sized; FALSE when it cannot be.
BOOL GDI_Realize(GDI_FONTOBJ *pf);
