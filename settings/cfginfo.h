// The compiled printer configuration block (CfgInfo) and its parts: the chain headers, the
// custom size records and the 53 section slots. A stored format: packed, little-endian,
// written byte for byte into the cache file and, up to the section table, into printer data.
#pragma once
#include "platform/kernel/plat_types.h"

#define CFG_VERSION 37            // written by the compiler and the cache writer
#define CFG_HEADER_SIZE 362       // head length that the printer-data form stores
#define CFG_NUM_SECTIONS 53
#define CFGHDR_MAGIC 0x3C3C
#define CFGHDR_END 256            // type of the chain's end marker
#define CFG_CHAIN_LIMIT 1926      // no chain block's data may end beyond this offset

// Load-time work still pending on a section.
#define CFGUPD_NONE 0
#define CFGUPD_PAPERIDS 1         // resolve paper identifiers
#define CFGUPD_NAMES 2            // convert ANSI names to UTF-16

// The 53 sections; the index is part of the stored format.
enum CfgSection {
    CFGSECT_PAPER_DISPLAY = 0,
    CFGSECT_PAPER_NAME = 1,
    CFGSECT_PAPER_RECORD = 2,
    CFGSECT_PAPER_CODE = 3,
    CFGSECT_PAPER_ID = 4,
    CFGSECT_TRAY_DISPLAY = 5,
    CFGSECT_TRAY_NAME = 6,
    CFGSECT_TRAY_CODE = 7,
    CFGSECT_TRAY_ID = 8,
    CFGSECT_RES_DISPLAY = 9,
    CFGSECT_RES_NAME = 10,
    CFGSECT_RES_CODE = 11,
    CFGSECT_RES_VALUE = 12,
    CFGSECT_MODEL = 13,
    CFGSECT_PDD_VERSION = 14,
    CFGSECT_PLUGIN = 15,
    CFGSECT_DEST_DISPLAY = 16,
    CFGSECT_DEST_NAME = 17,
    CFGSECT_DEST_CODE = 18,
    CFGSECT_DEST_FLAGS = 19,
    CFGSECT_MEDIA_DISPLAY = 20,
    CFGSECT_MEDIA_NAME = 21,
    CFGSECT_MEDIA_CODE = 22,
    CFGSECT_ORIENT_PORTRAIT = 23,
    CFGSECT_ORIENT_LANDSCAPE = 24,
    CFGSECT_ADS_RENDERER = 25,
    CFGSECT_FONTMAP_DISPLAY = 26,
    CFGSECT_FONTMAP_NAME = 27,
    CFGSECT_FONTMAP_CODE = 28,
    CFGSECT_FONTMAP_ID = 29,
    CFGSECT_TTDL_DISPLAY = 30,
    CFGSECT_TTDL_NAME = 31,
    CFGSECT_TTDL_ID = 32,
    CFGSECT_MONODITHER_DISPLAY = 33,
    CFGSECT_MONODITHER_NAME = 34,
    CFGSECT_MONODITHER_ID = 35,
    CFGSECT_MONODITHER_DESC = 36,
    CFGSECT_MONODITHER_MATRIX = 37,
    CFGSECT_INSERT_KEY = 38,
    CFGSECT_INSERT_CODE = 39,
    CFGSECT_PAGE_PIXELS = 40,
    CFGSECT_ENV_NAME = 41,
    CFGSECT_ENV_VALUE = 42,
    CFGSECT_COLORMAP_NAME = 43,
    CFGSECT_COLORMAP_DISPLAY = 44,
    CFGSECT_COLORMAP_CODE = 45,
    CFGSECT_COLORMAP_GRAY = 46,
    CFGSECT_COLORSPACE_NAME = 47,
    CFGSECT_COLORSPACE_DISPLAY = 48,
    CFGSECT_COLORSPACE_CODE = 49,
    CFGSECT_PRNDITHER_DISPLAY = 50,
    CFGSECT_PRNDITHER_NAME = 51,
    CFGSECT_PRNDITHER_CODE = 52,
};

// Positions of the layout and binder option words.
enum CfgLayoutWord {
    CFGLAYOUT_SUBPGBINDING = 0,
    CFGLAYOUT_USE270ROT = 1,
    CFGLAYOUT_AUTOROTATE = 2,
    CFGLAYOUT_LOCKORIENT = 3,
    CFGLAYOUT_USEBESTFIT = 4,
    CFGLAYOUT_SCALEDOWNTOFIT = 5,
    CFGLAYOUT_LAYOUTORIENT = 6,
    CFGLAYOUT_WORDS = 7,
};
enum CfgBinderWord {
    CFGBINDER_COVERLOCATION = 0,
    CFGBINDER_BINDINGEDGE = 1,
    CFGBINDER_COVERALIGNMENT = 2,
    CFGBINDER_WORDS = 3,
};

#pragma pack(push, 1)

// Header of one block of the chain; the block's data follows it directly.
struct CFGInfoHdr {
    SHORT sType;      // 0 to 3; CFGHDR_END ends the chain
    SHORT sOffset;    // data offset from the start of the CfgInfo
    SHORT sLength;    // data length
    WORD wMagic;      // CFGHDR_MAGIC
    BYTE bReserved[8];
};
static_assert(sizeof(CFGInfoHdr) == 16);
static_assert(offsetof(CFGInfoHdr, sOffset) == 2);
static_assert(offsetof(CFGInfoHdr, sLength) == 4);
static_assert(offsetof(CFGInfoHdr, wMagic) == 6);

struct CfgMargins {
    LONG lLeft;
    LONG lRight;
    LONG lTop;
    LONG lBottom;
};
static_assert(sizeof(CfgMargins) == 16);

// Limits, default, paper entries and margins of a custom size (1/720 inch).
struct CustomSizeRecord {
    LONG lMinWidth;
    LONG lMinLength;
    LONG lMaxWidth;
    LONG lMaxLength;
    LONG lDefWidth;
    LONG lDefLength;
    LONG iPaperA;     // paper entry the description declared as this size
    LONG iPaperB;     // a second paper entry standing for it, -1 when absent
    CfgMargins Margins;
    CfgMargins FullBleed;
};
static_assert(sizeof(CustomSizeRecord) == 64);
static_assert(offsetof(CustomSizeRecord, lDefWidth) == 16);
static_assert(offsetof(CustomSizeRecord, iPaperA) == 24);
static_assert(offsetof(CustomSizeRecord, iPaperB) == 28);
static_assert(offsetof(CustomSizeRecord, Margins) == 32);
static_assert(offsetof(CustomSizeRecord, FullBleed) == 48);

// One section slot: a block of nCount fixed-size entries. hData and pData have meaning only
// in the running process; every stored form holds them as zero.
struct SectInfo {
    LONG nCount;
    LONG nEntrySize;
    LONG nLength;      // bytes of the data block (normally count x entry size)
    LONG nDefault;     // default entry
    LONG nUpdateType;  // CFGUPD_*
    BYTE bReserved;
    HGLOBAL hData;     // movable block of nLength bytes
    BYTE *pData;       // its locked address while the sections are locked
};
static_assert(sizeof(SectInfo) == 29);
static_assert(offsetof(SectInfo, nEntrySize) == 4);
static_assert(offsetof(SectInfo, nLength) == 8);
static_assert(offsetof(SectInfo, nDefault) == 12);
static_assert(offsetof(SectInfo, nUpdateType) == 16);
static_assert(offsetof(SectInfo, bReserved) == 20);
static_assert(offsetof(SectInfo, hData) == 21);
static_assert(offsetof(SectInfo, pData) == 25);

struct CfgInfo {
    WORD CfgVersion;
    DWORD CfgReserved2;           // never written by the compiler
    LONG CfgPrinterLanguage;      // 1 pcl5, 4 pcl6/pclxl, 8 gdi, 16 ps
    LONG CfgLanguageLevel;        // bit 0x8000: colour level
    BYTE CfgLanguageId;           // primary language id of the description
    LONG CfgReserved[3];
    CustomSizeRecord CfgCustomPaper;
    BYTE CfgFontPitch;
    DWORD CfgFlags;
    LONG CfgThroughput;
    LONG CfgNumPrinterFonts;
    LONG CfgWMarkFontType;
    LONG CfgLayoutOptions[CFGLAYOUT_WORDS];
    LONG CfgBinderOptions[CFGBINDER_WORDS];
    LONG CfgGeneralOptions;
    WORD CfgHeaderSize;
    CFGInfoHdr CfgHdr0;
    BYTE CfgBlock0[32];           // never used
    CFGInfoHdr CfgHdr1;
    CustomSizeRecord CfgCustomCover;
    CustomSizeRecord CfgCustomPrint;
    CFGInfoHdr CfgHdr2;
    SectInfo CfgSections[CFG_NUM_SECTIONS];
    CFGInfoHdr CfgHdr3;
    HANDLE CfgPDDHandle;          // the parsed description while the compiler runs
    DWORD CfgReserved1919;
    CFGInfoHdr CfgHdrEnd;
};

#pragma pack(pop)

static_assert(sizeof(CfgInfo) == 1939);
static_assert(offsetof(CfgInfo, CfgReserved2) == 2);
static_assert(offsetof(CfgInfo, CfgPrinterLanguage) == 6);
static_assert(offsetof(CfgInfo, CfgLanguageLevel) == 10);
static_assert(offsetof(CfgInfo, CfgLanguageId) == 14);
static_assert(offsetof(CfgInfo, CfgReserved) == 15);
static_assert(offsetof(CfgInfo, CfgCustomPaper) == 27);
static_assert(offsetof(CfgInfo, CfgFontPitch) == 91);
static_assert(offsetof(CfgInfo, CfgFlags) == 92);
static_assert(offsetof(CfgInfo, CfgThroughput) == 96);
static_assert(offsetof(CfgInfo, CfgNumPrinterFonts) == 100);
static_assert(offsetof(CfgInfo, CfgWMarkFontType) == 104);
static_assert(offsetof(CfgInfo, CfgLayoutOptions) == 108);
static_assert(offsetof(CfgInfo, CfgBinderOptions) == 136);
static_assert(offsetof(CfgInfo, CfgGeneralOptions) == 148);
static_assert(offsetof(CfgInfo, CfgHeaderSize) == 152);
static_assert(offsetof(CfgInfo, CfgHdr0) == 154);
static_assert(offsetof(CfgInfo, CfgBlock0) == 170);
static_assert(offsetof(CfgInfo, CfgHdr1) == 202);
static_assert(offsetof(CfgInfo, CfgCustomCover) == 218);
static_assert(offsetof(CfgInfo, CfgCustomPrint) == 282);
static_assert(offsetof(CfgInfo, CfgHdr2) == 346);
static_assert(offsetof(CfgInfo, CfgSections) == CFG_HEADER_SIZE);
static_assert(offsetof(CfgInfo, CfgSections[52]) == CFG_HEADER_SIZE + 29 * 52);
static_assert(offsetof(CfgInfo, CfgHdr3) == 1899);
static_assert(offsetof(CfgInfo, CfgPDDHandle) == 1915);
static_assert(offsetof(CfgInfo, CfgReserved1919) == 1919);
static_assert(offsetof(CfgInfo, CfgHdrEnd) == 1923);
