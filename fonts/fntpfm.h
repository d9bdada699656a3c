// The font-metric resources of the resident fonts: one printer font metrics (PFM) file a face,
// resource type 258, names 1 to 80. All of them share one layout: the header, the width table
// of every code from the first to the last character (and one entry more), the extension, the
// face and device names, the extended text metrics, the driver information, and the
// kerning pairs of the faces that have any. Values are little-endian.
#pragma once
#include "platform/kernel/plat_types.h"

#define FNT_PFM_RESTYPE 258
#define FNT_RESIDENT_MAX 80  // faces in the module
#define FNT_PFM_LANGUAGE 1033

// Offsets and sizes of the layout.
#define FNT_PFM_WIDTHS 117
#define FNT_PFM_WIDTHCOUNT 257  // codes 0 to 255 and the entry after the last
#define FNT_PFM_EXTENSION (FNT_PFM_WIDTHS + 2 * FNT_PFM_WIDTHCOUNT)  // 631
#define FNT_PFM_FACE 661
#define FNT_PFM_FACESIZE 50
#define FNT_PFM_DEVICE 711
#define FNT_PFM_DEVICESIZE 32
#define FNT_PFM_ETM 743
#define FNT_PFM_DRIVERINFO 795
#define FNT_PFM_DRIVERINFOSIZE 22
#define FNT_PFM_KERNPAIRS 817
#define FNT_PFM_MASTERUNITS 2048

#pragma pack(push, 1)

typedef struct _PFMHEADER {
    WORD dfVersion;
    DWORD dfSize;
    CHAR dfCopyright[60];
    WORD dfType;
    WORD dfPoints;
    WORD dfVertRes;
    WORD dfHorizRes;
    WORD dfAscent;
    WORD dfInternalLeading;
    WORD dfExternalLeading;
    BYTE dfItalic;
    BYTE dfUnderline;
    BYTE dfStrikeOut;
    WORD dfWeight;
    BYTE dfCharSet;
    WORD dfPixWidth;
    WORD dfPixHeight;
    BYTE dfPitchAndFamily;  // low bit set: variable pitch; high nibble: the family
    WORD dfAvgWidth;
    WORD dfMaxWidth;
    BYTE dfFirstChar;
    BYTE dfLastChar;
    BYTE dfDefaultChar;
    BYTE dfBreakChar;
    WORD dfWidthBytes;
    DWORD dfDevice;  // offset of the device name
    DWORD dfFace;    // offset of the face name
    DWORD dfBitsPointer;
    DWORD dfBitsOffset;
} PFMHEADER;
static_assert(sizeof(PFMHEADER) == FNT_PFM_WIDTHS);
static_assert(offsetof(PFMHEADER, dfType) == 66 && offsetof(PFMHEADER, dfAscent) == 74 &&
              offsetof(PFMHEADER, dfWeight) == 83 && offsetof(PFMHEADER, dfPitchAndFamily) == 90 &&
              offsetof(PFMHEADER, dfFirstChar) == 95 && offsetof(PFMHEADER, dfDevice) == 101 &&
              offsetof(PFMHEADER, dfFace) == 105);

// Follows the width table.
typedef struct _PFMEXTENSION {
    WORD dfSizeFields;
    DWORD dfExtMetricsOffset;
    DWORD dfExtentTable;
    DWORD dfOriginTable;
    DWORD dfPairKernTable;
    DWORD dfTrackKernTable;
    DWORD dfDriverInfo;
    DWORD dfReserved;
} PFMEXTENSION;
static_assert(sizeof(PFMEXTENSION) == 30);
static_assert(offsetof(PFMEXTENSION, dfExtMetricsOffset) == 2);

// The published extended text metrics, in master units.
typedef struct _EXTTEXTMETRIC {
    SHORT etmSize;
    SHORT etmPointSize;
    SHORT etmOrientation;
    SHORT etmMasterHeight;
    SHORT etmMinScale;
    SHORT etmMaxScale;
    SHORT etmMasterUnits;
    SHORT etmCapHeight;
    SHORT etmXHeight;
    SHORT etmLowerCaseAscent;
    SHORT etmLowerCaseDescent;
    SHORT etmSlant;
    SHORT etmSuperScript;
    SHORT etmSubScript;
    SHORT etmSuperScriptSize;
    SHORT etmSubScriptSize;
    SHORT etmUnderlineOffset;
    SHORT etmUnderlineWidth;
    SHORT etmDoubleUpperUnderlineOffset;
    SHORT etmDoubleLowerUnderlineOffset;
    SHORT etmDoubleUpperUnderlineWidth;
    SHORT etmDoubleLowerUnderlineWidth;
    SHORT etmStrikeOutOffset;
    SHORT etmStrikeOutWidth;
    WORD etmKernPairs;
    WORD etmKernTracks;
} EXTTEXTMETRIC;
static_assert(sizeof(EXTTEXTMETRIC) == 52);

#pragma pack(pop)

static_assert(FNT_PFM_EXTENSION + sizeof(PFMEXTENSION) == FNT_PFM_FACE);
static_assert(FNT_PFM_FACE + FNT_PFM_FACESIZE == FNT_PFM_DEVICE);
static_assert(FNT_PFM_DEVICE + FNT_PFM_DEVICESIZE == FNT_PFM_ETM);
static_assert(FNT_PFM_ETM + sizeof(EXTTEXTMETRIC) == FNT_PFM_DRIVERINFO);
static_assert(FNT_PFM_DRIVERINFO + FNT_PFM_DRIVERINFOSIZE == FNT_PFM_KERNPAIRS);
