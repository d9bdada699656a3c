// Small TrueType files for tests.
#include "tests/support/ttbuild.h"

#include <algorithm>
#include <map>

std::string TtU16(unsigned v)
{
    return std::string{(char)(v >> 8 & 0xFF), (char)(v & 0xFF)};
}

std::string TtU32(uint32_t v)
{
    return TtU16(v >> 16) + TtU16(v & 0xFFFF);
}

static uint32_t U32At(const std::string &s, size_t at)
{
    return (uint32_t)(uint8_t)s[at] << 24 | (uint32_t)(uint8_t)s[at + 1] << 16 |
           (uint32_t)(uint8_t)s[at + 2] << 8 | (uint8_t)s[at + 3];
}

static unsigned U16At(const std::string &s, size_t at)
{
    return (unsigned)(uint8_t)s[at] << 8 | (uint8_t)s[at + 1];
}

void TtPut16(std::string *s, size_t at, unsigned v)
{
    s->replace(at, 2, TtU16(v));
}

void TtPut32(std::string *s, size_t at, uint32_t v)
{
    s->replace(at, 4, TtU32(v));
}

static uint32_t Checksum(const std::string &b)
{
    std::string p = b + std::string((4 - b.size() % 4) % 4, '\0');
    uint32_t sum = 0;
    for (size_t i = 0; i < p.size(); i += 4)
        sum += U32At(p, i);
    return sum;
}

std::string TtFont(const std::vector<TtTable> &tables, uint32_t version)
{
    unsigned n = (unsigned)tables.size();
    unsigned pow2 = 1, log2 = 0;
    while (pow2 * 2 <= n) {
        pow2 *= 2;
        log2++;
    }
    std::string out = TtU32(version) + TtU16(n) + TtU16(pow2 * 16) + TtU16(log2) + TtU16(n * 16 - pow2 * 16);
    uint32_t off = 12 + 16 * n;
    std::string bodies;
    for (const TtTable &t : tables) {
        std::string tag = (t.tag + "    ").substr(0, 4);
        out += tag + TtU32(Checksum(t.body)) + TtU32(off + (uint32_t)bodies.size()) +
               TtU32((uint32_t)t.body.size());
        bodies += t.body + std::string((4 - t.body.size() % 4) % 4, '\0');
    }
    return out + bodies;
}

std::string TtCollection(const std::vector<std::string> &fonts)
{
    std::string head = "ttcf" + TtU32(0x00010000) + TtU32((uint32_t)fonts.size());
    uint32_t at = (uint32_t)(head.size() + 4 * fonts.size());
    std::string body;
    for (const std::string &f : fonts) {
        uint32_t base = at + (uint32_t)body.size();
        head += TtU32(base);
        std::string g = f;
        unsigned n = U16At(g, 4);
        for (unsigned i = 0; i < n; i++)
            TtPut32(&g, 12 + 16 * i + 8, U32At(g, 12 + 16 * i + 8) + base);
        body += g + std::string((4 - g.size() % 4) % 4, '\0');
    }
    return head + body;
}

bool TtFindEntry(const std::string &font, uint32_t at, const std::string &tag, size_t *pEntry,
                 uint32_t *pOffset, uint32_t *pLength)
{
    unsigned n = U16At(font, at + 4);
    for (unsigned i = 0; i < n; i++) {
        size_t e = at + 12 + 16 * i;
        if (font.compare(e, 4, (tag + "    ").substr(0, 4)) == 0) {
            *pEntry = e;
            *pOffset = U32At(font, e + 8);
            *pLength = U32At(font, e + 12);
            return true;
        }
    }
    return false;
}

std::string TtCmap4(const std::vector<TtSegment> &segs)
{
    unsigned n = (unsigned)segs.size();
    std::string ends, starts, deltas, ranges, ids;
    for (const TtSegment &s : segs) {
        ends += TtU16(s.end);
        starts += TtU16(s.start);
        deltas += TtU16((unsigned)(s.delta & 0xFFFF));
    }
    for (unsigned i = 0; i < n; i++) {
        const TtSegment &s = segs[i];
        if (s.glyphs.empty()) {
            ranges += TtU16(0);
            continue;
        }
        // From this segment's own idRangeOffset entry to its first glyph id.
        unsigned ro = 2 * (n - i) + (unsigned)ids.size();
        ranges += TtU16(ro);
        for (unsigned g : s.glyphs)
            ids += TtU16(g);
    }
    std::string body =
        TtU16(n * 2) + TtU16(0) + TtU16(0) + TtU16(0) + ends + TtU16(0) + starts + deltas + ranges + ids;
    return TtU16(4) + TtU16((unsigned)body.size() + 6) + TtU16(0) + body;
}

std::string TtCmap(const std::vector<std::pair<std::pair<unsigned, unsigned>, std::string>> &subtables)
{
    std::string head = TtU16(0) + TtU16((unsigned)subtables.size());
    uint32_t off = 4 + 8 * (uint32_t)subtables.size();
    std::string body;
    for (const auto &st : subtables) {
        head += TtU16(st.first.first) + TtU16(st.first.second) + TtU32(off + (uint32_t)body.size());
        body += st.second;
    }
    return head + body;
}

std::string TtHead(unsigned indexToLocFormat, unsigned unitsPerEm)
{
    std::string h = TtU32(0x00010000) + TtU32(0x00010000) + TtU32(0) + TtU32(0x5F0F3CF5) + TtU16(0) +
                    TtU16(unitsPerEm) + std::string(16, '\0') + TtU16(0) + TtU16(0) + TtU16(1000) +
                    TtU16(1000) + TtU16(0) + TtU16(8) + TtU16(2) + TtU16(indexToLocFormat) + TtU16(0);
    return h;
}

std::string TtHhea(unsigned numberOfHMetrics)
{
    return TtU32(0x00010000) + TtU16(1900) + TtU16(0x10000 - 500) + TtU16(0) + TtU16(1200) +
           std::string(22, '\0') + TtU16(numberOfHMetrics);
}

std::string TtMaxp(unsigned numGlyphs)
{
    return TtU32(0x00010000) + TtU16(numGlyphs) + std::string(26, '\0');
}

std::string TtName(const std::vector<std::pair<unsigned, std::u16string>> &fullNames)
{
    unsigned n = (unsigned)fullNames.size();
    std::string recs, strings;
    for (const auto &f : fullNames) {
        std::string s;
        for (char16_t c : f.second)
            s += TtU16(c);
        recs += TtU16(3) + TtU16(1) + TtU16(f.first) + TtU16(4) + TtU16((unsigned)s.size()) +
                TtU16((unsigned)strings.size());
        strings += s;
    }
    return TtU16(0) + TtU16(n) + TtU16(6 + 12 * n) + recs + strings;
}

std::string TtHmtx(const std::vector<std::pair<unsigned, int>> &longs, const std::vector<int> &lsbs)
{
    std::string s;
    for (const auto &l : longs)
        s += TtU16(l.first) + TtU16((unsigned)(l.second & 0xFFFF));
    for (int b : lsbs)
        s += TtU16((unsigned)(b & 0xFFFF));
    return s;
}

std::string TtSimpleGlyph(unsigned points)
{
    // One contour: header, endPts, no instructions, flags (on curve, x and y bytes), coords.
    std::string g = TtU16(1) + TtU16(0) + TtU16(0) + TtU16(100) + TtU16(100) + TtU16(points - 1) + TtU16(0);
    g += std::string(points, '\x37');  // on curve, short x and y, positive
    g += std::string(2 * points, '\x0A');
    return g;
}

std::string TtCompositeGlyph(const std::vector<unsigned> &components)
{
    std::string g = TtU16(0xFFFF) + TtU16(0) + TtU16(0) + TtU16(100) + TtU16(100);
    for (size_t i = 0; i < components.size(); i++) {
        unsigned flags = 0x0001 | 0x0002 | (i + 1 < components.size() ? 0x0020 : 0);
        g += TtU16(flags) + TtU16(components[i]) + TtU16(0) + TtU16(0);
    }
    return g;
}

void TtGlyfLoca(const std::vector<std::string> &glyphs, bool bLong, std::string *glyf, std::string *loca)
{
    glyf->clear();
    loca->clear();
    for (size_t i = 0; i <= glyphs.size(); i++) {
        uint32_t off = (uint32_t)glyf->size();
        *loca += bLong ? TtU32(off) : TtU16(off / 2);
        if (i < glyphs.size())
            *glyf += glyphs[i] + std::string(glyphs[i].size() % 2, '\0');
    }
}

std::string TtSmallFont(const std::u16string &fullName, bool bHinted)
{
    std::string glyf, loca;
    TtGlyfLoca({"", TtSimpleGlyph(4), TtSimpleGlyph(6), TtCompositeGlyph({1, 2}), TtCompositeGlyph({3})},
               true, &glyf, &loca);
    std::string cmap = TtCmap({{{3, 1}, TtCmap4({{'A', 'D', 1 - 'A', {}}, {0xFFFF, 0xFFFF, 1, {}}})}});
    std::vector<TtTable> t;
    t.push_back({"OS/2", std::string(96, '\0')});
    t.push_back({"cmap", cmap});
    if (bHinted) {
        t.push_back({"cvt ", TtU16(10) + TtU16(20) + TtU16(30)});
        t.push_back({"fpgm", std::string(9, '\xB0')});
    }
    t.push_back({"glyf", glyf});
    t.push_back({"head", TtHead(1)});
    t.push_back({"hhea", TtHhea(3)});
    t.push_back({"hmtx", TtHmtx({{500, 0}, {1000, 10}, {1100, 20}}, {30, 40})});
    t.push_back({"loca", loca});
    t.push_back({"maxp", TtMaxp(5)});
    t.push_back({"name", TtName({{0x409, fullName}})});
    if (bHinted)
        t.push_back({"prep", std::string(7, '\xB1')});
    return TtFont(t);
}
