// A builder of small TrueType files and collections for tests: tables from parts, a directory
// over them, format-4 cmaps from segments, simple and composite glyphs, and a collection of
// whole fonts. Every value is written big-endian, as the format stores it.
#pragma once
#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

// Big-endian values as bytes.
std::string TtU16(unsigned v);
std::string TtU32(uint32_t v);

// One table of a font file: its tag and body.
struct TtTable {
    std::string tag;
    std::string body;
};

// A font file of the tables in the order given (bodies 4-aligned), with an offset table of
// that sfnt version. Checksums are computed.
std::string TtFont(const std::vector<TtTable> &tables, uint32_t version = 0x00010000);
// A collection of whole fonts: the "ttcf" header, then each font with its table offsets
// moved to where it lands.
std::string TtCollection(const std::vector<std::string> &fonts);

// The directory entry of a tag in a font file (at the offset of its offset table): where the
// entry is, and its body's offset and length. FALSE when the tag is not there.
bool TtFindEntry(const std::string &font, uint32_t at, const std::string &tag, size_t *pEntry,
                 uint32_t *pOffset, uint32_t *pLength);
// Overwrites a big-endian value.
void TtPut16(std::string *s, size_t at, unsigned v);
void TtPut32(std::string *s, size_t at, uint32_t v);

// One cmap segment: characters start..end; with glyphs, those ids (one per character) in the
// glyph id array, else id = character + delta.
struct TtSegment {
    unsigned start, end;
    int delta;
    std::vector<unsigned> glyphs;
};
// A format-4 subtable of the segments (the 0xFFFF end segment is the caller's).
std::string TtCmap4(const std::vector<TtSegment> &segs);
// A cmap table of encoding records {platform, encoding} each over its own subtable.
std::string TtCmap(const std::vector<std::pair<std::pair<unsigned, unsigned>, std::string>> &subtables);

// The head, hhea and maxp tables of the sizes the format gives (54, 36, 32 bytes).
std::string TtHead(unsigned indexToLocFormat, unsigned unitsPerEm = 2048);
std::string TtHhea(unsigned numberOfHMetrics);
std::string TtMaxp(unsigned numGlyphs);
// A name table of full names (name id 4) on platform 3, encoding 1, each of the languages
// given, UTF-16 big-endian.
std::string TtName(const std::vector<std::pair<unsigned, std::u16string>> &fullNames);
// hmtx of the long entries {advance, lsb} and the trailing left side bearings.
std::string TtHmtx(const std::vector<std::pair<unsigned, int>> &longs, const std::vector<int> &lsbs = {});
// A simple glyph of one contour over n points with bytes of filler; a composite glyph of the
// components given (word arguments, no scale).
std::string TtSimpleGlyph(unsigned points);
std::string TtCompositeGlyph(const std::vector<unsigned> &components);
// glyf and loca of the glyphs given (loca long when bLong).
void TtGlyfLoca(const std::vector<std::string> &glyphs, bool bLong, std::string *glyf, std::string *loca);

// A small complete TrueType font: glyphs 0 (empty), 1 and 2 simple, 3 a composite of 1 and
// 2, 4 a composite of 3 (nested); cmap (3,1) mapping 'A' to 1, 'B' to 2, 'C' to 3 and 'D'
// to 4; full name given; with cvt, fpgm and prep when bHinted.
std::string TtSmallFont(const std::u16string &fullName, bool bHinted = true);
