// What the compiled configuration holds beyond its slots: the bits of CfgFlags and the
// records of the sections whose entries are not texts. Stored formats: packed, little-endian,
// lengths in 1/720 inch.
#pragma once
#include "platform/kernel/plat_types.h"

// CfgFlags bits.
#define CFGF_APPLYINAPPS 0x1u          // apply button in applications
#define CFGF_APPLYINPRINTERS 0x2u      // apply button in the printer folder
#define CFGF_HIDEROMFONTS 0x4u         // hide printer-resident fonts
#define CFGF_PRINTERDITHER 0x8u        // printer dithering available
#define CFGF_DRIVERDITHER 0x10u        // driver dithering available
#define CFGF_DEFPRINTERDITHER 0x20u    // printer dithering available and the default
#define CFGF_DUPLEX 0x40u              // duplex device
#define CFGF_COLLATE 0x80u             // collating device
#define CFGF_LOCALISED 0x100u          // localised description language
#define CFGF_TEXTCLIPPING 0x200u       // text clipping enabled
#define CFGF_LANDMINUS90 0x400u        // landscape is rotated minus 90 degrees
#define CFGF_LOCKBOOKLET 0x800u        // paper locked for booklet
#define CFGF_LOCKZOOM 0x1000u          // ... for zoom
#define CFGF_LOCKFITTOSIZE 0x2000u     // ... for fit to size
#define CFGF_LOCKBINDMARGINS 0x4000u   // ... for binding margins
#define CFGF_LOCKNUP 0x8000u           // ... for N-up
#define CFGF_DRIVERSCALING 0x10000u    // scaling done by the driver
#define CFGF_DRIVERTRANSLATION 0x20000u  // translation done by the driver
#define CFGF_STAPLE 0x40000u           // stapling device
#define CFGF_DRIVERFILLTRAPS 0x80000u  // fill traps done by the driver
#define CFGF_DRIVERRASTERROT 0x100000u   // raster rotation done by the driver
#define CFGF_DRIVERSTROKETRAPS 0x200000u  // stroke traps done by the driver
#define CFGF_LOADBALANCE 0x400000u     // a load-balance statement was given
#define CFGF_RESTRICTCLIENT 0x800000u  // client settings restricted
#define CFGF_FULLBLEED 0x1000000u      // full bleed
#define CFGF_PREVIEW 0x2000000u        // preview
#define CFGF_COLOR 0x4000000u          // colour device

#pragma pack(push, 1)

// An area of a sheet: origin and extent.
struct CfgRect {
    LONG x;
    LONG y;
    LONG cx;
    LONG cy;
};
static_assert(sizeof(CfgRect) == 16);

// One paper of CFGSECT_PAPER_RECORD: paper i has its portrait record at index i and its
// landscape record at index P + i of the section's 2P records.
struct PaperRecord {
    LONG lWidth;
    LONG lHeight;
    LONG lFeed;          // 1 long edge first, 0 short edge first, -1 not given
    CfgRect Imageable;
    CfgRect FullBleed;
};
static_assert(sizeof(PaperRecord) == 44);
static_assert(offsetof(PaperRecord, lFeed) == 8);
static_assert(offsetof(PaperRecord, Imageable) == 12);
static_assert(offsetof(PaperRecord, FullBleed) == 28);

// One entry of CFGSECT_RES_VALUE, in dots per inch.
struct CfgResolution {
    LONG xdpi;
    LONG ydpi;
};
static_assert(sizeof(CfgResolution) == 8);

// One entry of CFGSECT_MONODITHER_DESC: a custom halftone's matrix in
// CFGSECT_MONODITHER_MATRIX; all zero for a built-in halftone.
struct MonoDitherDesc {
    LONG lWidth;
    LONG lHeight;
    LONG lReserved;
    LONG lOffset;        // byte offset of the matrix in the matrix section
};
static_assert(sizeof(MonoDitherDesc) == 16);
static_assert(offsetof(MonoDitherDesc, lOffset) == 12);

// One entry of CFGSECT_PAGE_PIXELS: device pixels of a paper's printable area at a
// resolution. Paper i at resolution j is entry i x R + j of the portrait set and entry
// R x P + i x R + j of the landscape set.
struct CfgPagePixels {
    LONG x;
    LONG y;
};
static_assert(sizeof(CfgPagePixels) == 8);

#pragma pack(pop)
