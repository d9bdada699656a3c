// The parsed printer description (PDDDATA): scalar settings, the flag word and the option
// lists. It lives only in memory, in movable zero-filled blocks; lengths are 1/720 inch.
#pragma once
#include "platform/kernel/platform.h"
#include "settings/pddtoken.h"

#define PDD_TXTMAX 120        // characters a TXT holds
#define PDD_LINESIZE 1024     // the line buffer: 1021 characters before the line end
#define PDD_MAXDEPTH 8        // files open at once: the outermost and its nested includes
#define PDD_MAXFILES 32       // included files one description may read in all
#define PDD_MAXITEMS 1024     // entries one list may hold

// PDDError: what a parse or a statement handler returns.
enum {
    PDDERR_STATEMENT = 1,     // bad statement (the line is skipped)
    PDDERR_HEADER = 2,        // first line is not a valid header
    PDDERR_MEMORY = 3,        // no memory
    PDDERR_OPEN = 4,          // file cannot be opened
    PDDERR_HALFTONE = 5,      // bad custom halftone
};

// PDDFlags, the description's flag word.
#define PDDF_APPLYINAPPS 0x1u
#define PDDF_APPLYINPRINTERS 0x2u
#define PDDF_LANDMINUS90 0x4u
#define PDDF_TEXTCLIPPING 0x8u
#define PDDF_DUPLEX 0x10u
#define PDDF_COLLATE 0x20u
#define PDDF_HIDEROMFONTS 0x40u
#define PDDF_PRINTERDITHER 0x80u
#define PDDF_DRIVERDITHER 0x100u
#define PDDF_DEFPRINTERDITHER 0x200u
#define PDDF_LOCALISED 0x400u
#define PDDF_LOCKBOOKLET 0x800u
#define PDDF_LOCKZOOM 0x1000u
#define PDDF_LOCKFITTOSIZE 0x2000u
#define PDDF_LOCKBINDMARGINS 0x4000u
#define PDDF_LOCKNUP 0x8000u
#define PDDF_DRIVERSCALING 0x10000u
#define PDDF_DRIVERTRANSLATION 0x20000u
#define PDDF_STAPLE 0x40000u
#define PDDF_DRIVERFILLTRAPS 0x80000u
#define PDDF_DRIVERRASTERROT 0x100000u
#define PDDF_DRIVERSTROKETRAPS 0x200000u
#define PDDF_LOADBALANCE 0x400000u
#define PDDF_RESTRICTCLIENT 0x800000u
#define PDDF_FULLBLEED 0x1000000u
#define PDDF_PREVIEW 0x2000000u

// Printer language codes.
#define PDD_LANG_PCL5 1
#define PDD_LANG_PCL6 4
#define PDD_LANG_GDI 8
#define PDD_LANG_PS 16

// Output-bin flag word bits (the bin's extra block).
#define PDD_BIN_REVERSE 0x1u
#define PDD_BIN_STAPLEBOTTOM 0x2u

// A text field: at most 120 characters, always terminated.
struct TXT {
    SHORT len;
    CHAR text[PDD_TXTMAX + 1];
};

// One option of a list. A resolution holds its dpi in place of the extra block and spare.
struct PDDITEM {
    TXT name;
    TXT trans;     // display text; empty when the file gives none
    TXT value;     // selection code or other value
    union {
        PVOID pExtra;   // block owned by the entry: bin flags, grayscale mark, PAGEPIXELS, HTMATRIX
        LONG xdpi;
    };
    union {
        DWORD dwSpare;
        LONG ydpi;
    };
    PDDITEM *next;
};

// The four rectangles of a paper: corner pairs {x0, y0, x1, y1} while parsing, {x, y, cx, cy}
// once finished; 0 counts as absent.
enum { PDD_RC_PORT = 0, PDD_RC_LAND = 1, PDD_RC_PORT2 = 2, PDD_RC_LAND2 = 3 };

struct PDDPAPER {
    TXT name;
    TXT trans;
    TXT code;
    LONG width;
    LONG height;
    LONG feed;        // 1 long edge first, 0 short edge first, -1 not given
    LONG rc[4][4];
    PDDPAPER *next;
    BOOL fFinished;   // the finishing pass turned its rectangles into origin and extent
};

struct PDDENV {
    TXT name;         // as written, no translation split
    TXT value;
    PDDENV *next;
};

// The extra block of a page-pixel entry (named paper name + resolution name).
struct PAGEPIXELS {
    PDDPAPER *pPaper;
    PDDITEM *pRes;
    LONG portX, portY;
    LONG landX, landY;
};
static_assert(sizeof(PAGEPIXELS) == 24, "page-pixel record");

// The extra block of a custom driver halftone: width x height bytes in reading order.
struct HTMATRIX {
    LONG width;
    LONG height;
    BYTE *pb;
};

struct PDDLIST {
    PDDITEM *pDefault;
    PDDITEM *pHead;
    LONG count;
};

struct PDDPAPERS {
    PDDPAPER *pDefault;
    PDDPAPER *pHead;
    LONG count;
};

struct PDDENVS {
    PDDENV *pHead;
    LONG count;
};

// A custom size family (page, print or cover).
enum { PDD_MG_LEFT = 0, PDD_MG_TOP = 1, PDD_MG_RIGHT = 2, PDD_MG_BOTTOM = 3 };

struct PDDCUSTOM {
    LONG minWidth, minHeight;
    LONG maxWidth, maxHeight;
    LONG defWidth, defHeight;
    LONG margins[4];
    LONG bleed[4];
    PDDPAPER *pPaper;
    PDDPAPER *pAlias;   // the custom page's alias paper; no statement sets the others'
};

struct PDDDATA;
struct PDDFILE;

// A statement handler: takes the model and the keyword, consumes the rest of the line (the
// model's tokenizer) and returns 0 or a PDDError code.
typedef int (*PDDHANDLER)(PDDDATA *pdd, const char *pszKeyword);

// One row of the keyword table.
struct PDDKEY {
    int n;
    const char *pszKeyword;
    PDDHANDLER pfn;
};

// The error-report callback: (code, message, code, file, line, source unit, source line).
typedef void (*PDDERRORPROC)(int code, LPCSTR pszMessage, int code2, LPCWSTR pszFile, LONG line,
                             LPCSTR pszUnit, int unitLine);

struct PDDDATA {
    HGLOBAL hSelf;
    HANDLE hCookie;               // the caller's cookie (the printer handle)
    PDDFILE *pFile;               // the file being read: name, handle, line number, reader
    LONG language;                // PDD_LANG_*
    LONG level;                   // language level code
    LONG colorDevice;             // 3 colour, 1 otherwise
    PDDLIST resolutions;
    PDDPAPERS papers;
    PDDENVS environment;
    PDDLIST inputSlots;
    TXT plugIn;
    TXT product;
    TXT version;
    PDDLIST outputBins;
    PDDLIST media;
    DWORD reserved[3];
    PDDCUSTOM customPage;
    BYTE languageId;
    BYTE localised;
    TXT portraitText;
    TXT landscapeText;
    BYTE fontPitch;
    DWORD flags;                  // PDDFlags
    TXT adsRenderer;
    PDDLIST fontMappings;
    PDDLIST downloadMethods;
    PDDITEM *pHalftoneDefault;    // an entry of driverHalftones or of printerDithers
    PDDLIST driverHalftones;
    TXT insertionKey;
    PDDLIST insertTypes;
    PDDERRORPROC pfnError;
    LONG throughput;
    PDDLIST pagePixels;
    PDDLIST colorMaps;
    PDDLIST printerDithers;
    PDDLIST colorSpaces;
    LONG numPrinterFonts;
    LONG wmarkFontType;
    LONG layout[7];               // SubpgBinding, Use270Rot, AutoRotate, LockOrient, UseBestFit,
                                  // ScaleDownToFit, LayoutOrient
    LONG binder[3];               // CoverLocation, BindingEdge, CoverAlignment
    LONG general;                 // PrivateDuplex
    PDDCUSTOM customPrint;
    PDDCUSTOM customCover;

    // Reader state.
    const PDDKEY *pKeys;          // the keyword table, sorted in byte order
    LONG cKeys;
    PDDTOK tok;                   // the rest of the statement being handled
    LONG cFiles;                  // files read by this parse, includes counted
    LONG cErrors;                 // errors reported
    BOOL fNoMemory;               // a statement was lost for want of memory
};
