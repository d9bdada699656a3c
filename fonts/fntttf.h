// The TrueType font image reader: the face inside a collection, its table directory, the
// character-to-glyph map of its Unicode or symbol cmap, and the sizing and padding of table
// bodies. The image is outside data: every offset, length and count in it is checked against
// the image through the bounded reader, and a table whose body does not lie inside the image
// counts as absent. Values in the image are big-endian.
#pragma once
#include "platform/kernel/plat_types.h"

struct _PDEV;
struct _JOBFONT;

// The tables a face is indexed for, in this order.
enum {
    TTF_CMAP,
    TTF_CVT,
    TTF_FPGM,
    TTF_GLYF,
    TTF_HEAD,
    TTF_HHEA,
    TTF_HMTX,
    TTF_LOCA,
    TTF_MAXP,
    TTF_NAME,
    TTF_PREP,
    TTF_OS2,
    TTF_TABLES
};

// The index above of a 4-byte directory tag, or -1 for a table not indexed.
int TTF_TagIndex(const BYTE *pTag);

#define TTF_HEAD_COPY 54
#define TTF_HHEA_COPY 36
#define TTF_MAXP_COPY 32
#define TTF_OS2_COPY 86
#define TTF_DIRENTRY_SIZE 16
#define TTF_OFFSETTABLE_SIZE 12

// One table of the face: its directory entry and where its body lies.
typedef struct _TTFTABLE {
    const BYTE *pEntry;  // the 16-byte directory entry inside the image; NULL when absent
    DWORD dwOffset;      // of the body, from the image start
    DWORD cbLength;
} TTFTABLE;

// One face of an image, for one operation; zero-filled before use.
typedef struct _TTFINFO {
    const BYTE *pImage;
    DWORD cbImage;
    const BYTE *pOffsetTable;  // the face's offset table
    const BYTE *pDirectory;    // its table directory, 12 bytes after it
    WORD cTables;              // entries in the directory
    TTFTABLE aTables[TTF_TABLES];
    // Copies of the tables' first bytes, filled by the users.
    BYTE abHead[TTF_HEAD_COPY];
    BYTE abHhea[TTF_HHEA_COPY];
    BYTE abMaxp[TTF_MAXP_COPY];
    BYTE abOS2[TTF_OS2_COPY];
} TTFINFO;

#pragma pack(push, 1)
// The character-to-glyph map of the outline font selected last (PDEV 684). The four arrays
// are movable blocks of wSegCount entries in host order; pGlyphIdArray points into the font
// image. Segments whose glyph ids would lie outside the cmap table are marked unusable by an
// idRangeOffset of TTF_SEGMENT_REFUSED when the map is built, so a lookup needs no bounds.
typedef struct _GLYPHMAP {
    WORD wPlatform;  // of the subtable chosen, or of the last record examined
    WORD wEncoding;  // 0 symbol, 1 Unicode, 2 ShiftJIS
    WORD wFormat;
    WORD wSegCount;
    WORD *pStartCount;
    WORD *pEndCount;
    WORD *pIdDelta;
    WORD *pIdRangeOffset;
    const BYTE *pGlyphIdArray;
} GLYPHMAP;
#pragma pack(pop)
static_assert(sizeof(GLYPHMAP) == 28, "GLYPHMAP wire size");

// An idRangeOffset no valid font has (it is odd): the segment maps nothing.
#define TTF_SEGMENT_REFUSED 0xFFFF

// The PDEV's glyph map.
GLYPHMAP *TTF_PdevGlyphMap(struct _PDEV *pdev);
// Frees the glyph map's arrays and zeroes it.
void TTF_FreeGlyphMap(GLYPHMAP *pgm);

// The offset of the face's offset table inside a collection; 0 for a plain font, or when no
// face of the collection has that full name (UTF-16, compared case-sensitively).
DWORD TTF_ExtractDirOffset(TTFINFO *pti, LPCWSTR pwszFace);
// Looks for the face in a collection of cFonts faces; TRUE with its offset when found.
BOOL TTC_FindFaceName(const BYTE *pImage, DWORD cbImage, DWORD cFonts, DWORD *pdwOffset,
                      LPCWSTR pwszFace);
// Indexes the directory of the face at dwOffset. FALSE without an image, when the offset
// table or directory does not lie inside the image, or when two of the indexed tables
// overlap (a damaged face); tables whose bodies lie outside the image count as absent.
BOOL TTF_InitializeNTOutlineFont(TTFINFO *pti, DWORD dwOffset);
// Builds the PDEV's glyph map from the job font's image (or from pti when given): the first
// cmap record of platform 3 with encoding 0, 1 or 2, whose subtable must be format 4.
BOOL TTF_BuildGlyphMap(struct _PDEV *pdev, struct _JOBFONT *pjf, TTFINFO *pti);
// The glyph id of a character code by the map; 0 when none.
WORD CharToGlyphIndex(const GLYPHMAP *pgm, WORD wChar);

// A table length rounded up to a multiple of 4; a length too near 2^32 to be rounded gives 0.
DWORD ByteModulus(DWORD cbLength);
// Zero-fills from pDst + cbWritten up to pDst + cbWanted and returns that end; nothing when
// cbWritten is not below cbWanted.
BYTE *PadWithZero(BYTE *pDst, DWORD cbWritten, DWORD cbWanted);

// One glyph of the face: its glyf data and its horizontal metrics.
typedef struct _TTFGLYPH {
    const BYTE *pData;  // inside the image; NULL for a glyph without an outline
    DWORD cbData;
    SHORT sLsb;
    WORD wAdvance;
} TTFGLYPH;

// The longest glyph a character header can describe.
#define TTF_GLYPH_MAX 65527

// The glyph's data (by loca, whose format head gives) and metrics (a glyph past the long
// hmtx entries takes the advance of the last one and its own left side bearing). FALSE when
// head, hhea, hmtx, loca or glyf is missing or short, the id is past maxp's glyph count or
// loca, its range lies outside glyf, or it is longer than TTF_GLYPH_MAX.
BOOL TTF_GetGlyph(const TTFINFO *pti, WORD wGlyph, TTFGLYPH *pg);
// Whether the glyph is a composite (its contour count is negative).
BOOL TTF_IsComposite(const TTFGLYPH *pg);
// The component ids of a composite glyph, in order, walking its records by their flags and
// never past the glyph's end; at most cMax. The count found.
ULONG TTF_GlyphComponents(const TTFGLYPH *pg, WORD *pwIds, ULONG cMax);

// The body of table t inside the image, or NULL when the face has none.
const BYTE *TTF_TableBody(const TTFINFO *pti, int t, DWORD *pcb);
