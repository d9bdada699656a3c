// The description of the font of one text call (NTFONTINFO): what the text code knows of the
// realized font, the size it is printed at and how it reaches the printer. A copy heads every
// job font, and the job font cache matches fonts by it.
#pragma once
#include "platform/engine/plat_ddifont.h"

// wFontType and dwKind values: the FONTOBJ's type bits.
#define FNT_KIND_BITMAP 0   // a job font's kind: a downloaded bitmap font
#define FNT_KIND_RASTER 1   // FO_TYPE_RASTER
#define FNT_KIND_DEVICE 2   // FO_TYPE_DEVICE; a resident or printer-held font
#define FNT_KIND_TRUETYPE 4 // FO_TYPE_TRUETYPE

#define FNT_TYPE_OUTLINE_SENT 0x200  // wFontType: the outline font header was sent
#define FNT_FLAG_VERTICAL 0x10       // wFlags: a vertical face ('@' name)

#define FNT_FACE_CHARS 34  // the face name, at most 31 characters and a terminator used

typedef struct _NTFONTINFO {
    WORD wFontType;       // flFontType & 7, and FNT_TYPE_OUTLINE_SENT
    WORD wPointSize;      // the exact height / 100
    BYTE bItalicAngle;    // low byte of lItalicAngle
    WORD wWeight;
    BYTE bCharSet;
    WORD wZero;
    WORD wPointSize2;
    SHORT sAveWidth;
    SHORT sMaxWidth;
    CHAR szFace[FNT_FACE_CHARS];
    ULONG iFace;          // the FONTOBJ's, or the resident face when substituted
    DWORD flSim;          // FO_SIM_BOLD, FO_SIM_ITALIC
    DWORD dwKind;         // flFontType & 7; FNT_KIND_DEVICE when substituted
    DWORD flAccel;        // of the STROBJ
    ULONG iUniq;
    ULONG_PTR iTTUniq;
    LONG lExactHeight;    // 1/100 point
    LONG lHeightUsed;     // quarter points, N-up scaled; the exact height unless bitmap text
    BYTE bDLMethod;       // the settings' download method at the call
    WORD wFlags;          // FNT_FLAG_*
    WORD wQuadrant;       // of the sub-page under N-up, else 0
    FONTOBJ *pfo;         // valid for the call that filled the record only
    IFIMETRICS *pifi;     // likewise
} NTFONTINFO;
