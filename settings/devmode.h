// The driver DEVMODE (PrivateDevmode): the public DEVMODEW, an 80-byte private header, four
// checksummed private sections and a terminal section header, then the plug-in's data.
// A stored and exchanged format: packed, little-endian, every field at its fixed offset.
#pragma once
#include "platform/kernel/plat_types.h"

// ---- the public DEVMODEW (dmSpecVersion 0x401)

#define DM_SPECVERSION 0x0401

// dmFields bits.
#define DM_ORIENTATION 0x00000001u
#define DM_PAPERSIZE 0x00000002u
#define DM_PAPERLENGTH 0x00000004u
#define DM_PAPERWIDTH 0x00000008u
#define DM_SCALE 0x00000010u
#define DM_POSITION 0x00000020u
#define DM_NUP 0x00000040u
#define DM_DISPLAYORIENTATION 0x00000080u
#define DM_COPIES 0x00000100u
#define DM_DEFAULTSOURCE 0x00000200u
#define DM_PRINTQUALITY 0x00000400u
#define DM_COLOR 0x00000800u
#define DM_DUPLEX 0x00001000u
#define DM_YRESOLUTION 0x00002000u
#define DM_TTOPTION 0x00004000u
#define DM_COLLATE 0x00008000u
#define DM_FORMNAME 0x00010000u
#define DM_LOGPIXELS 0x00020000u
#define DM_BITSPERPEL 0x00040000u
#define DM_PELSWIDTH 0x00080000u
#define DM_PELSHEIGHT 0x00100000u
#define DM_DISPLAYFLAGS 0x00200000u
#define DM_DISPLAYFREQUENCY 0x00400000u
#define DM_ICMMETHOD 0x00800000u
#define DM_ICMINTENT 0x01000000u
#define DM_MEDIATYPE 0x02000000u
#define DM_DITHERTYPE 0x04000000u
#define DM_PANNINGWIDTH 0x08000000u
#define DM_PANNINGHEIGHT 0x10000000u
#define DM_DISPLAYFIXEDOUTPUT 0x20000000u

#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2
#define DMPAPER_USER 256
#define DMCOLOR_MONOCHROME 1
#define DMCOLOR_COLOR 2
#define DMDUP_SIMPLEX 1
#define DMDUP_VERTICAL 2
#define DMDUP_HORIZONTAL 3
#define DMTT_BITMAP 1
#define DMTT_DOWNLOAD 2
#define DMTT_SUBDEV 3
#define DMTT_DOWNLOAD_OUTLINE 4
#define DMCOLLATE_FALSE 0
#define DMCOLLATE_TRUE 1

#define CCHDEVICENAME 32
#define CCHFORMNAME 32

#pragma pack(push, 1)

// The printer form of the public part (display devices overlay 76 to 91 with a position and
// display orientation, which a printer driver never uses).
struct _devicemodeW {
    WCHAR dmDeviceName[CCHDEVICENAME];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;              // bytes of the public part
    WORD dmDriverExtra;       // bytes of the driver's data that follows it
    DWORD dmFields;
    SHORT dmOrientation;
    SHORT dmPaperSize;
    SHORT dmPaperLength;      // 0.1 mm
    SHORT dmPaperWidth;       // 0.1 mm
    SHORT dmScale;
    SHORT dmCopies;
    SHORT dmDefaultSource;
    SHORT dmPrintQuality;
    SHORT dmColor;
    SHORT dmDuplex;
    SHORT dmYResolution;
    SHORT dmTTOption;
    SHORT dmCollate;
    WCHAR dmFormName[CCHFORMNAME];
    WORD dmLogPixels;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    union {
        DWORD dmDisplayFlags;
        DWORD dmNup;
    };
    DWORD dmDisplayFrequency;
    DWORD dmICMMethod;
    DWORD dmICMIntent;
    DWORD dmMediaType;
    DWORD dmDitherType;
    DWORD dmReserved1;
    DWORD dmReserved2;
    DWORD dmPanningWidth;
    DWORD dmPanningHeight;
};
typedef struct _devicemodeW DEVMODEW, *PDEVMODEW, *LPDEVMODEW;

static_assert(sizeof(DEVMODEW) == 220);
static_assert(offsetof(DEVMODEW, dmSpecVersion) == 64);
static_assert(offsetof(DEVMODEW, dmDriverVersion) == 66);
static_assert(offsetof(DEVMODEW, dmSize) == 68);
static_assert(offsetof(DEVMODEW, dmDriverExtra) == 70);
static_assert(offsetof(DEVMODEW, dmFields) == 72);
static_assert(offsetof(DEVMODEW, dmOrientation) == 76);
static_assert(offsetof(DEVMODEW, dmPaperSize) == 78);
static_assert(offsetof(DEVMODEW, dmPaperLength) == 80);
static_assert(offsetof(DEVMODEW, dmPaperWidth) == 82);
static_assert(offsetof(DEVMODEW, dmScale) == 84);
static_assert(offsetof(DEVMODEW, dmCopies) == 86);
static_assert(offsetof(DEVMODEW, dmDefaultSource) == 88);
static_assert(offsetof(DEVMODEW, dmPrintQuality) == 90);
static_assert(offsetof(DEVMODEW, dmColor) == 92);
static_assert(offsetof(DEVMODEW, dmDuplex) == 94);
static_assert(offsetof(DEVMODEW, dmYResolution) == 96);
static_assert(offsetof(DEVMODEW, dmTTOption) == 98);
static_assert(offsetof(DEVMODEW, dmCollate) == 100);
static_assert(offsetof(DEVMODEW, dmFormName) == 102);
static_assert(offsetof(DEVMODEW, dmLogPixels) == 166);
static_assert(offsetof(DEVMODEW, dmBitsPerPel) == 168);
static_assert(offsetof(DEVMODEW, dmPelsWidth) == 172);
static_assert(offsetof(DEVMODEW, dmPelsHeight) == 176);
static_assert(offsetof(DEVMODEW, dmNup) == 180);
static_assert(offsetof(DEVMODEW, dmDisplayFlags) == 180);
static_assert(offsetof(DEVMODEW, dmDisplayFrequency) == 184);
static_assert(offsetof(DEVMODEW, dmICMMethod) == 188);
static_assert(offsetof(DEVMODEW, dmICMIntent) == 192);
static_assert(offsetof(DEVMODEW, dmMediaType) == 196);
static_assert(offsetof(DEVMODEW, dmDitherType) == 200);
static_assert(offsetof(DEVMODEW, dmReserved1) == 204);
static_assert(offsetof(DEVMODEW, dmReserved2) == 208);
static_assert(offsetof(DEVMODEW, dmPanningWidth) == 212);
static_assert(offsetof(DEVMODEW, dmPanningHeight) == 216);

// ---- the private part

#define DM_PUBLIC_SIZE 220        // dmSize of a PrivateDevmode
#define DM_CUSTDATA_OFFSET 688    // plug-in data offset, size without it, and the marker at 220
#define DM_DRIVER_EXTRA 468       // dmDriverExtra without plug-in data
#define DM_HEADER_END 300         // end of the private header (word at 222)
#define DM_PRIV_VERSION 0x1010    // version word at 296
#define DM_MODEL_NAME_SIZE 64
#define DM_SHORTNAME_MAX 30       // longer printer names are also kept in a long-name block

#define DMHDR_SIGNATURE 0x5A5A
#define DMHDR_TERMINAL 256        // id of the terminal header
#define DM_NUM_SECTIONS 4         // sections 0 to 3 before the terminal header

// Private flag word (dwFlags, 412).
#define DMF_APPLY_APP 0x00000001u           // Apply button shown in applications
#define DMF_APPLY_FOLDER 0x00000002u        // Apply button shown in the printer folder
#define DMF_HIDE_ROMFONTS 0x00000004u
#define DMF_SUBPAGE_ADVANCE 0x00000008u
#define DMF_SUBPAGE_CORNER 0x00000030u      // start corner 0 to 3
#define DMF_DEST_PAPER 0x000000C0u          // neither 0, bit 7 alone 1, bit 6 alone 2, both 3
#define DMF_SHEET_INSERT 0x00000100u
#define DMF_MONODITHER_CUR 0x00000200u      // printer halftoning (grey output)
#define DMF_LOCK_BOOKLET 0x00000400u
#define DMF_LOCK_ZOOM 0x00000800u
#define DMF_LOCK_FITTOSIZE 0x00001000u
#define DMF_LOCK_BINDING 0x00002000u
#define DMF_LOCK_NUP 0x00004000u
#define DMF_DEVICE_SCALING 0x00008000u
#define DMF_DEVICE_TRANSLATION 0x00010000u
#define DMF_ZOOM 0x00020000u
#define DMF_POSTER 0x00040000u
#define DMF_FILL_TRAPS 0x00080000u
#define DMF_RASTER_ROTATION 0x00100000u
#define DMF_STROKE_TRAPS 0x00200000u
#define DMF_LOAD_BALANCING 0x00400000u
#define DMF_FULL_BLEED 0x02000000u
#define DMF_PREVIEW 0x04000000u
#define DMF_LARGE_WATERMARK 0x08000000u
#define DMF_PERFECT_PAD 0x10000000u
#define DMF_IMAGE_SHIFT 0x40000000u
#define DMF_IMAGE_SHIFT_ALIGN 0x80000000u

// Emulation word (wEmulation, 344): the language family in the low bits (1 or 2 the PCL 5
// family), and two flags.
#define DMEMU_PCLXL 0x0004
#define DMEMU_GDI 0x0008
#define DMEMU_POSTSCRIPT 0x0010
#define DMEMU_RENDERER 0x4000     // the configuration names a renderer module
#define DMEMU_COLOR 0x8000

// Orientation flags (bOrientFlags, 348).
#define DMORF_ROTATED180 0x01
#define DMORF_LANDSCAPE 0x02      // mirrors dmOrientation
// Configuration flags (bCfgFlags, 349).
#define DMCFG_CACHEFILE 0x02
// Pages per sheet (bNup, 351).
#define DMNUP_PAGES 0x3F          // 1, 2, 4, 6, 8, 9 or 16
#define DMNUP_BORDER 0x80
// Covers (wFrontCover 366, wBackCover 368).
#define DMCOVER_TRAY 0x00FF       // source tray index
#define DMCOVER_PRINTING 0x0700   // insert type 0 to 5
#define DMCOVER_ON 0x1000
// Output flags (bOutputFlags, 373).
#define DMOUT_PATHS_AS_GRAPHICS 0x01
#define DMOUT_TEXT_AS_GRAPHICS 0x02
#define DMOUT_TEXT_CLIPPING 0x04
#define DMOUT_LANDSCAPE_MINUS90 0x08
// Colour-correction record: kind of the rendering value (bits 0 to 3 of wRenderKind).
#define DMCC_KIND_MASK 0x000F
#define DMCC_KIND_ALGORITHM 10    // a rendering algorithm 0 to 4
#define DMCC_KIND_DRVHALFTONE 5   // an index into the driver halftones
#define DMCC_KIND_PRNDITHER 6     // an index into the printer dithers

// Section 1: layout bits (bLayout, 528).
#define DMLAY_AUTOROTATE 0x01
#define DMLAY_LOCKORIENT 0x02
#define DMLAY_USE270ROT 0x04
#define DMLAY_USEBESTFIT 0x08
#define DMLAY_ORIENT 0xC0
// Front cover size (dwFrontCoverSize, 532).
#define DMFCS_MODE 0x00000007u
#define DMFCS_PAPER 0x0000FF00u
// Content input mode (wContentInput, 536).
#define DMCIN_MODE 0x000E
// One-up binder (wBinder, 544).
#define DMBND_COVERLOCATION 0x0001
#define DMBND_BINDINGEDGE 0x0002
#define DMBND_COVERALIGNMENT 0x0004
// Private duplex (wPrivDuplex, 546).
#define DMDPX_ON 0x0001
// Sub-page options (wSubPageOptions, 548).
#define DMSPO_BINDING 0x0001
#define DMSPO_SCALEDOWNTOFIT 0x0002

// Header of a private section (and the terminal header); its data follows it directly.
struct DMInfoHdr {
    SHORT sId;           // 0 to 3; DMHDR_TERMINAL for the terminal header
    SHORT sDataOffset;   // of the data, from the start of the DEVMODE: header offset + 16
    SHORT sDataSize;     // bytes of data; the plug-in data size for the terminal header
    WORD wSignature;     // DMHDR_SIGNATURE
    DWORD dwChkSum;      // HashName over sDataSize bytes from the header's first byte
    BYTE bReserved[4];
};
static_assert(sizeof(DMInfoHdr) == 16);
static_assert(offsetof(DMInfoHdr, sDataOffset) == 2);
static_assert(offsetof(DMInfoHdr, sDataSize) == 4);
static_assert(offsetof(DMInfoHdr, wSignature) == 6);
static_assert(offsetof(DMInfoHdr, dwChkSum) == 8);
static_assert(offsetof(DMInfoHdr, bReserved) == 12);

// Colour correction of one object class.
struct DMColorRec {
    BYTE bColorMap;      // a correction type 0 to 7 without colour maps, else a colour-map index
    BYTE bRendering;     // its meaning given by the kind in wRenderKind
    BYTE bLightness;     // lightness + 100 (0 to 200)
    BYTE bSaturation;    // saturation + 100 (0 to 200)
    WORD wRenderKind;    // DMCC_KIND_*
    BYTE bColorSpace;    // colour-space index, the same in all four records
    BYTE bReserved;
};
static_assert(sizeof(DMColorRec) == 8);
static_assert(offsetof(DMColorRec, bRendering) == 1);
static_assert(offsetof(DMColorRec, bLightness) == 2);
static_assert(offsetof(DMColorRec, bSaturation) == 3);
static_assert(offsetof(DMColorRec, wRenderKind) == 4);
static_assert(offsetof(DMColorRec, bColorSpace) == 6);

// The slots of aColorRec hold the object classes in this order: 3 (all objects), 0 (text),
// 1 (graphics), 2 (images).
#define DMCC_SLOT(objectClass) (((objectClass) + 1) & 3)

struct PrivateDevmode {
    DEVMODEW dmPublic;

    // Private header (220 to 299), covered by the header checksum at 420.
    WORD wCustDataOffset;        // DM_CUSTDATA_OFFSET: the marker of a PrivateDevmode
    WORD wHeaderEnd;             // DM_HEADER_END
    DWORD cbCustData;            // n, the plug-in data size
    LONG lHTPatternSize;         // monochrome halftone pattern size, 0 to 18
    CHAR szModelName[DM_MODEL_NAME_SIZE];  // ANSI model name of the printer description
    WORD wPrivVersion;           // DM_PRIV_VERSION
    WORD wReserved298;

    // Section 0 (data 316 to 511).
    DMInfoHdr hdrSection0;
    BYTE bFontSubOpen;           // font-substitution session open
    BYTE bReserved317;
    WORD cFontSubDevFaces;       // font-substitution session: device faces
    WORD cFontSubHostFaces;      // font-substitution session: host faces
    WORD wReserved322;
    WORD iTray;                  // entry of the configuration's tray list
    WORD iPaper;                 // entry of the paper list
    WORD iResolution;
    WORD iOutputBin;
    WORD iMediaType;
    WORD wPaperFeed;             // feed value of the selected paper
    SHORT sBookletPaperId;
    WORD wReserved338;
    DWORD dwHeaderHookArg;       // passed unchanged to the plug-in's header hooks
    WORD wEmulation;             // DMEMU_*
    BYTE bFontMapping;           // 0 AutoMatchROM, 1 ForceHost, 2 ForceROM, 3 UserSub,
                                 // 4 Suppress, 5 AutoMatchHost
    BYTE bTTDownload;            // 0 bitmap, 1 outline
    BYTE bOrientFlags;           // DMORF_*
    BYTE bCfgFlags;              // DMCFG_*
    BYTE bOverride;              // set by no module; cleared with the run-time references and
                                 // when the graphics module enables a device
    BYTE bNup;                   // DMNUP_*
    WORD wNupLeft;               // N-up margins
    WORD wNupRight;
    WORD wNupTop;
    WORD wNupBottom;
    WORD wNupCentre;
    BYTE iOutputPaper;           // index of the target paper
    BYTE bReserved363;
    WORD wZoom;                  // percent
    WORD wFrontCover;            // DMCOVER_*
    WORD wBackCover;
    WORD wBooklet;               // booklet mode code in bits 0 to 7
    BYTE bJobStatus;
    BYTE bOutputFlags;           // DMOUT_*
    WORD wCustomWidth;           // custom paper size
    WORD wCustomLength;
    WORD wWinVersion;            // WindowsVersionCode of the system that built it
    BYTE bDrvMajor;
    BYTE bDrvMinor;
    WORD wDrvBuild;
    WORD iWatermark;             // 0 none
    BYTE bWatermarkFirstOnly;
    BYTE bReserved387;
    HANDLE hSession;             // open plug-in session
    HANDLE hSavedSession;        // session of an enclosing session
    BYTE bDefFontSize;           // points
    BYTE bReserved397[3];
    LONG lFontCacheSize;
    BYTE bPaperSourceCtl;        // 0 or 1
    BYTE bReserved405[3];
    DWORD iFirstSheetTray;
    DWORD dwFlags;               // DMF_*
    DWORD dwDialogState;
    DWORD dwHeaderChkSum;        // HashName of 220 to 299
    WORD wChangeCount;           // raised each time a dialog copies this DEVMODE back
    WORD wReserved426;
    // The colour-correction block (428 to 467).
    LONG lColorPreset;
    SHORT sGamma;                // 0 to 4000
    SHORT sCCMode;               // 0 one record for all objects, 1 one record per class
    DMColorRec aColorRec[4];     // by DMCC_SLOT
    BYTE bReserved468[10];
    BYTE bBundleSize;
    BYTE bReserved479;
    SHORT sPosterOverlapX;
    SHORT sPosterOverlapY;
    DWORD dwPosterTiles;         // tile selections
    SHORT sCreep;
    SHORT sCentering;            // 0 or 1
    BYTE bZoomPlaceA;            // 0 to 9
    BYTE bZoomPlaceB;
    WORD iInterleaveTray;
    WORD wCentreGutter;
    SHORT asImageShift[4];       // dimensions 1 to 4
    BYTE bReserved506[6];

    // Section 1 (data 528 to 567).
    DMInfoHdr hdrSection1;
    BYTE bLayout;                // DMLAY_*
    BYTE bReserved529[3];
    DWORD dwFrontCoverSize;      // DMFCS_*
    WORD wContentInput;          // DMCIN_MODE
    WORD wReserved538;
    LONG lSpineWidth;
    WORD wBinder;                // DMBND_*
    WORD wPrivDuplex;            // DMDPX_ON
    WORD wSubPageOptions;        // DMSPO_*; bits 8 to 15 always zero
    BYTE bReserved550[18];

    // Section 2 (data 584 to 603): custom sizes by slot; 1 print size, 2 cover size.
    DMInfoHdr hdrSection2;
    WORD awCustWidth[5];
    WORD awCustLength[5];

    // Section 3 (data 620 to 671): run-time references of the process and module that set
    // them. Never verified, never copied between DEVMODEs, and meaningless in a DEVMODE
    // that comes from storage or another module until that module sets them again.
    DMInfoHdr hdrSection3;
    HANDLE hPrinter;
    HGLOBAL hCfg;                // the module's configuration block
    void *pDevice;               // the graphics device or the spool-side device record
    void *pFontSubDevNames;      // font-substitution session: device-face names
    void *pFontSubHostNames;     // host-face names
    void *pFontSubIndex;         // host-to-device index array
    BYTE *pCustData;             // this DEVMODE + 688 when it has plug-in data, else NULL
    DWORD dwReserved648;
    HGLOBAL hFontSubTable;       // the module's font substitution table
    HGLOBAL hJobName;            // movable block with the job name (UTF-16)
    void *pFuncTable;            // plug-in function table kept while a document or sheet is open
    WCHAR *pszLongName;          // whole printer name in a locked movable block, or NULL
    PrivateDevmode *pCopyBack;   // the DEVMODE a dialog result is copied into

    // Terminal header: its data are the plug-in's, from 688.
    DMInfoHdr hdrTerminal;
};

#pragma pack(pop)

static_assert(sizeof(PrivateDevmode) == DM_CUSTDATA_OFFSET);
static_assert(sizeof(PrivateDevmode) - DM_PUBLIC_SIZE == DM_DRIVER_EXTRA);
static_assert(offsetof(PrivateDevmode, wCustDataOffset) == 220);
static_assert(offsetof(PrivateDevmode, wHeaderEnd) == 222);
static_assert(offsetof(PrivateDevmode, cbCustData) == 224);
static_assert(offsetof(PrivateDevmode, lHTPatternSize) == 228);
static_assert(offsetof(PrivateDevmode, szModelName) == 232);
static_assert(offsetof(PrivateDevmode, wPrivVersion) == 296);
static_assert(offsetof(PrivateDevmode, wReserved298) == 298);
static_assert(offsetof(PrivateDevmode, hdrSection0) == DM_HEADER_END);
static_assert(offsetof(PrivateDevmode, bFontSubOpen) == 316);
static_assert(offsetof(PrivateDevmode, cFontSubDevFaces) == 318);
static_assert(offsetof(PrivateDevmode, cFontSubHostFaces) == 320);
static_assert(offsetof(PrivateDevmode, iTray) == 324);
static_assert(offsetof(PrivateDevmode, iPaper) == 326);
static_assert(offsetof(PrivateDevmode, iResolution) == 328);
static_assert(offsetof(PrivateDevmode, iOutputBin) == 330);
static_assert(offsetof(PrivateDevmode, iMediaType) == 332);
static_assert(offsetof(PrivateDevmode, wPaperFeed) == 334);
static_assert(offsetof(PrivateDevmode, sBookletPaperId) == 336);
static_assert(offsetof(PrivateDevmode, dwHeaderHookArg) == 340);
static_assert(offsetof(PrivateDevmode, wEmulation) == 344);
static_assert(offsetof(PrivateDevmode, bFontMapping) == 346);
static_assert(offsetof(PrivateDevmode, bTTDownload) == 347);
static_assert(offsetof(PrivateDevmode, bOrientFlags) == 348);
static_assert(offsetof(PrivateDevmode, bCfgFlags) == 349);
static_assert(offsetof(PrivateDevmode, bOverride) == 350);
static_assert(offsetof(PrivateDevmode, bNup) == 351);
static_assert(offsetof(PrivateDevmode, wNupLeft) == 352);
static_assert(offsetof(PrivateDevmode, wNupRight) == 354);
static_assert(offsetof(PrivateDevmode, wNupTop) == 356);
static_assert(offsetof(PrivateDevmode, wNupBottom) == 358);
static_assert(offsetof(PrivateDevmode, wNupCentre) == 360);
static_assert(offsetof(PrivateDevmode, iOutputPaper) == 362);
static_assert(offsetof(PrivateDevmode, wZoom) == 364);
static_assert(offsetof(PrivateDevmode, wFrontCover) == 366);
static_assert(offsetof(PrivateDevmode, wBackCover) == 368);
static_assert(offsetof(PrivateDevmode, wBooklet) == 370);
static_assert(offsetof(PrivateDevmode, bJobStatus) == 372);
static_assert(offsetof(PrivateDevmode, bOutputFlags) == 373);
static_assert(offsetof(PrivateDevmode, wCustomWidth) == 374);
static_assert(offsetof(PrivateDevmode, wCustomLength) == 376);
static_assert(offsetof(PrivateDevmode, wWinVersion) == 378);
static_assert(offsetof(PrivateDevmode, bDrvMajor) == 380);
static_assert(offsetof(PrivateDevmode, bDrvMinor) == 381);
static_assert(offsetof(PrivateDevmode, wDrvBuild) == 382);
static_assert(offsetof(PrivateDevmode, iWatermark) == 384);
static_assert(offsetof(PrivateDevmode, bWatermarkFirstOnly) == 386);
static_assert(offsetof(PrivateDevmode, hSession) == 388);
static_assert(offsetof(PrivateDevmode, hSavedSession) == 392);
static_assert(offsetof(PrivateDevmode, bDefFontSize) == 396);
static_assert(offsetof(PrivateDevmode, lFontCacheSize) == 400);
static_assert(offsetof(PrivateDevmode, bPaperSourceCtl) == 404);
static_assert(offsetof(PrivateDevmode, iFirstSheetTray) == 408);
static_assert(offsetof(PrivateDevmode, dwFlags) == 412);
static_assert(offsetof(PrivateDevmode, dwDialogState) == 416);
static_assert(offsetof(PrivateDevmode, dwHeaderChkSum) == 420);
static_assert(offsetof(PrivateDevmode, wChangeCount) == 424);
static_assert(offsetof(PrivateDevmode, lColorPreset) == 428);
static_assert(offsetof(PrivateDevmode, sGamma) == 432);
static_assert(offsetof(PrivateDevmode, sCCMode) == 434);
static_assert(offsetof(PrivateDevmode, aColorRec) == 436);
static_assert(offsetof(PrivateDevmode, aColorRec[DMCC_SLOT(3)]) == 436);
static_assert(offsetof(PrivateDevmode, aColorRec[DMCC_SLOT(0)]) == 444);
static_assert(offsetof(PrivateDevmode, aColorRec[DMCC_SLOT(1)]) == 452);
static_assert(offsetof(PrivateDevmode, aColorRec[DMCC_SLOT(2)]) == 460);
static_assert(offsetof(PrivateDevmode, bReserved468) == 468);
static_assert(offsetof(PrivateDevmode, bBundleSize) == 478);
static_assert(offsetof(PrivateDevmode, sPosterOverlapX) == 480);
static_assert(offsetof(PrivateDevmode, sPosterOverlapY) == 482);
static_assert(offsetof(PrivateDevmode, dwPosterTiles) == 484);
static_assert(offsetof(PrivateDevmode, sCreep) == 488);
static_assert(offsetof(PrivateDevmode, sCentering) == 490);
static_assert(offsetof(PrivateDevmode, bZoomPlaceA) == 492);
static_assert(offsetof(PrivateDevmode, bZoomPlaceB) == 493);
static_assert(offsetof(PrivateDevmode, iInterleaveTray) == 494);
static_assert(offsetof(PrivateDevmode, wCentreGutter) == 496);
static_assert(offsetof(PrivateDevmode, asImageShift) == 498);
static_assert(offsetof(PrivateDevmode, bReserved506) == 506);
static_assert(offsetof(PrivateDevmode, hdrSection1) == 512);
static_assert(offsetof(PrivateDevmode, bLayout) == 528);
static_assert(offsetof(PrivateDevmode, dwFrontCoverSize) == 532);
static_assert(offsetof(PrivateDevmode, wContentInput) == 536);
static_assert(offsetof(PrivateDevmode, lSpineWidth) == 540);
static_assert(offsetof(PrivateDevmode, wBinder) == 544);
static_assert(offsetof(PrivateDevmode, wPrivDuplex) == 546);
static_assert(offsetof(PrivateDevmode, wSubPageOptions) == 548);
static_assert(offsetof(PrivateDevmode, bReserved550) == 550);
static_assert(offsetof(PrivateDevmode, hdrSection2) == 568);
static_assert(offsetof(PrivateDevmode, awCustWidth) == 584);
static_assert(offsetof(PrivateDevmode, awCustLength) == 594);
static_assert(offsetof(PrivateDevmode, hdrSection3) == 604);
static_assert(offsetof(PrivateDevmode, hPrinter) == 620);
static_assert(offsetof(PrivateDevmode, hCfg) == 624);
static_assert(offsetof(PrivateDevmode, pDevice) == 628);
static_assert(offsetof(PrivateDevmode, pFontSubDevNames) == 632);
static_assert(offsetof(PrivateDevmode, pFontSubHostNames) == 636);
static_assert(offsetof(PrivateDevmode, pFontSubIndex) == 640);
static_assert(offsetof(PrivateDevmode, pCustData) == 644);
static_assert(offsetof(PrivateDevmode, dwReserved648) == 648);
static_assert(offsetof(PrivateDevmode, hFontSubTable) == 652);
static_assert(offsetof(PrivateDevmode, hJobName) == 656);
static_assert(offsetof(PrivateDevmode, pFuncTable) == 660);
static_assert(offsetof(PrivateDevmode, pszLongName) == 664);
static_assert(offsetof(PrivateDevmode, pCopyBack) == 668);
static_assert(offsetof(PrivateDevmode, hdrTerminal) == 672);

// Where each section header lies, by section (0 to 3, then the terminal header).
#define DMHDR_OFFSET_0 offsetof(PrivateDevmode, hdrSection0)
#define DMHDR_OFFSET_1 offsetof(PrivateDevmode, hdrSection1)
#define DMHDR_OFFSET_2 offsetof(PrivateDevmode, hdrSection2)
#define DMHDR_OFFSET_3 offsetof(PrivateDevmode, hdrSection3)
#define DMHDR_OFFSET_TERMINAL offsetof(PrivateDevmode, hdrTerminal)
