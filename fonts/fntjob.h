// The job font cache: per PDEV, the fonts downloaded during the job (one job font per distinct
// font of the document) and their characters, held in one ring of 128 blocks of 16
// characters that is reused least recently used first under the printer's memory budget.
// A character is downloaded once and printed by its code until its block is reused; the
// reused block's characters are overwritten in the printer with empty characters first.
#pragma once
#include "fonts/fntinfo.h"

struct _PDEV;

#define FNT_BLOCKS 128
#define FNT_BLOCK_CHARS 16
#define FNT_SUBFONTS 8          // bitmap sub-fonts of a job font, 256 codes each
#define FNT_JOBFONT_FIRST 5     // capacity of a new record
#define FNT_JOBFONT_GROWTH 5
#define FNT_JOBFONT_MAX 30      // the last capacity that fits the array's limit
#define FNT_JOBFONT_ID0 100
#define FNT_JOBFONT_IDSTEP 8
#define FNT_CHARINFO_MIN 100
#define FNT_LASTNAME_SIZE 74
#define FNT_JOBFACE_SIZE 34
#define FNT_NO_BUDGET 0xFFFFFFFFu

#define FNT_KIND_OUTLINE 1      // job font kinds: FNT_KIND_BITMAP, this, FNT_KIND_SOFT
#define FNT_KIND_SOFT 2

typedef struct _CHARMIX {
    WORD awChar[FNT_BLOCK_CHARS];   // the characters held, in slot order
    WORD awGlyph[FNT_BLOCK_CHARS];  // outline fonts: the glyph sent in each slot
    WORD wIndex;                    // 0 to 127, fixed
    WORD cAssigned;
    WORD cDownloaded;
    WORD fDownloaded;               // bit s: slot s was sent, so its code is defined
    LONG cbDownloaded;
    struct _CHARMIX **ppLink;       // the link of the owning font's list that points here
    struct _CHARMIX *pNextOfFont;
    SHORT iOwner;                   // index of the owning job font, -1 none
    struct _CHARMIX *pNext;         // towards less recently used
    struct _CHARMIX *pPrev;         // towards more recently used
} CHARMIX;

typedef struct _FONTMAP {
    DWORD afSubFontSent[FNT_SUBFONTS];
    DWORD fOutlineSent;
    CHARMIX *pBlocks;               // newest first
} FONTMAP;

typedef struct _JOBFONT {
    NTFONTINFO fi;
    WORD wId;
    WORD cGlyphs;                   // of its TrueType font
    DWORD dwCollectionOffset;
    CHAR szFace[FNT_JOBFACE_SIZE];
    FONTMAP *pMap;
    CHAR szLastName[FNT_LASTNAME_SIZE];
    DWORD fNew;                     // SetFont before the next text
    DWORD dwKind;                   // FNT_KIND_BITMAP, FNT_KIND_OUTLINE, FNT_KIND_SOFT
    DWORD fJustMade;                // a soft-font entry was just made
    DWORD fFromOutline;             // a bitmap font whose outline header could not be sent
    const BYTE *pImage;             // the TrueType image of the current call
    DWORD cbImage;
    LONG lMatch;                    // cached resident match, -1 not yet computed
} JOBFONT;

typedef struct _JOBFONTSINFO {
    HGLOBAL hFonts;
    JOBFONT *pFonts;                // FNT_JOBFONT_MAX entries, never moved
    CHARMIX aBlocks[FNT_BLOCKS];
    CHARMIX *pHead;                 // the least recently used block
    SHORT cFonts;
    WORD cCapacity;
    WORD cGrowth;
    SHORT iLastHit;
    WORD cCharsIn;                  // characters in the printer and their bytes
    DWORD cbIn;
    WORD cCharsFreed;
    DWORD cbFreed;
    DWORD cbBudget;                 // FNT_NO_BUDGET: no limit
    SHORT iGlyphMapFont;            // the job font the PDEV's glyph map was built for, -1 none
    const BYTE *pGlyphMapImage;     // over this image
} JOBFONTSINFO;

typedef struct _CHARINFO {
    WORD wChar;                     // the character (the glyph handle when the text has none)
    WORD wKey;                      // what blocks hold it by: the glyph handle
    SHORT sWidth;
    WORD wCode;                     // the device code
    CHARMIX *pBlock;
    DWORD cCapacity;                // records in the array (first record only)
    GLYPHPOS *pgp;
} CHARINFO;

// The PDEV's record, or NULL.
JOBFONTSINFO *FNT_JobFonts(struct _PDEV *pdev);

BOOL CreateJobFontsInfo(struct _PDEV *pdev);
void DestroyJobFontsInfo(struct _PDEV *pdev);
// Destroys the record when there is one (document end, downloaded fonts cleared).
void PCLClrFontDown(struct _PDEV *pdev);

// Find or insert a job font of kind bitmap, outline or soft; NULL when memory runs out.
JOBFONT *InitTTBitmapFont(struct _PDEV *pdev, const NTFONTINFO *pfi);
JOBFONT *InitTTOutlineFont(struct _PDEV *pdev, const NTFONTINFO *pfi);
JOBFONT *InitTTSoftFont(struct _PDEV *pdev, const NTFONTINFO *pfi);
// The job-font array, or NULL.
JOBFONT *GetPclFontDownList(struct _PDEV *pdev);
JOBFONT *InsertFontIntoJobFontList(struct _PDEV *pdev, const NTFONTINFO *pfi, DWORD dwKind);
BOOL ExpandJobFontsInfo(struct _PDEV *pdev);
DWORD PDL_MaxJobFontsBlock(struct _PDEV *pdev);
// A job font made again with another kind in its slot: the record copied, new, no match.
void InitializeJobFontStruct(struct _PDEV *pdev, JOBFONT *pjf, const NTFONTINFO *pfi, DWORD dwKind);
// "BTT<id>" for a bitmap job font, "OTT<id>" otherwise, into the PDEV's font-name buffer.
void CombineFontName(struct _PDEV *pdev, const JOBFONT *pjf, LONG id);
// The index of a job font in the array.
SHORT FNT_JobFontIndex(struct _PDEV *pdev, const JOBFONT *pjf);

// The records of a batch in the PDEV's reusable array, locked: each with its character of
// pwsz (NULL: its glyph handle), keyed by its glyph handle, no width, no block. A glyph
// handle names one glyph of a face whichever way the text reached it (characters or glyph
// indices), so the same key never stands for two glyphs. NULL when memory runs out.
CHARINFO *InitializeCharInfo(struct _PDEV *pdev, LPCWSTR pwsz, const GLYPHPOS *pgp, ULONG cGlyphs);
void FNT_UnlockCharInfo(struct _PDEV *pdev);
// Frees the reusable array (PDEV free).
void FNT_FreeCharInfo(struct _PDEV *pdev);
// Each record's block of the font, if any, and its device code (0 without a block).
void InitializeBlockOfChars(struct _PDEV *pdev, JOBFONT *pjf, CHARINFO *pci, ULONG n);
// Downloads what the first records of a piece need; the number of leading records ready to
// print, at least 1 when n is at least 1 and the record is sound (0 on a fault).
ULONG PDL_DownloadBlocksOfChars(struct _PDEV *pdev, JOBFONT *pjf, NTFONTINFO *pfi, ULONG ignored,
                                CHARINFO *pci, ULONG n);

// Estimated bytes of one character of the job font: 0 for fonts that are neither raster nor
// TrueType, else as an outline or a bitmap character by the job font's kind.
LONG EstimateCharSize(const JOBFONT *pjf, const NTFONTINFO *pfi);
LONG EstimateTTOutlineCharSize(const NTFONTINFO *pfi);
LONG EstimateTTBitmapCharSize(const NTFONTINFO *pfi);

// The ring.
void ActivateCharMix(JOBFONTSINFO *pjfi, CHARMIX *pcm);
void DeactivateCharMix(struct _PDEV *pdev, CHARMIX *pcm, JOBFONTSINFO *pjfi, BOOL bEmpty);
void DestroyCharMix(struct _PDEV *pdev, CHARMIX *pcm, BOOL bEmpty);
// The block's downloaded characters and bytes move from the printer's totals to the freed
// ones; the block then holds none downloaded (its assigned slots stay).
void FNT_FreeBlockChars(JOBFONTSINFO *pjfi, CHARMIX *pcm);
CHARMIX *LocateCharInFontMap(const FONTMAP *pfm, WORD wKey, WORD *pwSlot);
// The block (and slot) for a record: one of the font holding its character, the font's
// newest block with room, or the ring head reused; NULL when the head is the protected block.
CHARMIX *GetCharMix(struct _PDEV *pdev, JOBFONT *pjf, JOBFONTSINFO *pjfi, CHARINFO *pci, CHARMIX *pProtected);
// Frees printer memory from the least recently used block on; returns the protection left.
CHARMIX *ReleaseDLMem(struct _PDEV *pdev, JOBFONT *pjf, JOBFONTSINFO *pjfi, CHARMIX *pProtected,
                      LONG lEstimate, CHARINFO *pci, ULONG n);
// Sends a record's character if it is not downloaded yet, into the font or sub-font id.
void DownloadChar(struct _PDEV *pdev, JOBFONT *pjf, NTFONTINFO *pfi, CHARINFO *pci, LONG id);
