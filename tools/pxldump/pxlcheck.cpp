// The protocol checker: the operator reference for each operator, and the state a printer
// builds up while it reads the job.
#include "tools/pxldump/pxlcheck.h"
#include "platform/kernel/plat_bndread.h"
#include "tools/pxldump/pxlproto.h"
#include "tools/pxldump/pxlrows.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Operators the checker follows.
enum : unsigned {
    OP_BEGINSESSION = 0x41,
    OP_ENDSESSION = 0x42,
    OP_BEGINPAGE = 0x43,
    OP_ENDPAGE = 0x44,
    OP_COMMENT = 0x47,
    OP_OPENDATASOURCE = 0x48,
    OP_CLOSEDATASOURCE = 0x49,
    OP_BEGINFONTHEADER = 0x4F,
    OP_READFONTHEADER = 0x50,
    OP_ENDFONTHEADER = 0x51,
    OP_BEGINCHAR = 0x52,
    OP_READCHAR = 0x53,
    OP_ENDCHAR = 0x54,
    OP_REMOVEFONT = 0x55,
    OP_POPGS = 0x60,
    OP_PUSHGS = 0x61,
    OP_SETCHARANGLE = 0x64,
    OP_SETCHARSCALE = 0x65,
    OP_SETCHARSHEAR = 0x66,
    OP_SETCOLORSPACE = 0x6A,
    OP_SETHALFTONEMETHOD = 0x6D,
    OP_SETFONT = 0x6F,
    OP_BEZIERRELPATH = 0x95,
    OP_LINEPATH = 0x9B,
    OP_LINERELPATH = 0x9D,
    OP_TEXT = 0xA8,
    OP_BEGINIMAGE = 0xB0,
    OP_READIMAGE = 0xB1,
    OP_ENDIMAGE = 0xB2,
    OP_BEGINRASTPATTERN = 0xB3,
    OP_READRASTPATTERN = 0xB4,
    OP_ENDRASTPATTERN = 0xB5,
};

// Attributes the checker reads.
enum : unsigned {
    A_PALETTEDEPTH = 2,
    A_COLORSPACE = 3,
    A_PALETTEDATA = 6,
    A_DITHERMATRIXDATATYPE = 34,
    A_DITHERMATRIXSIZE = 50,
    A_DITHERMATRIXDEPTH = 51,
    A_NUMBEROFPOINTS = 77,
    A_POINTTYPE = 80,
    A_COLORDEPTH = 98,
    A_BLOCKHEIGHT = 99,
    A_COLORMAPPING = 100,
    A_COMPRESSMODE = 101,
    A_SOURCEHEIGHT = 107,
    A_SOURCEWIDTH = 108,
    A_STARTLINE = 109,
    A_PADBYTESMULTIPLE = 110,
    A_CHARANGLE = 161,
    A_CHARDATASIZE = 163,
    A_CHARSCALE = 164,
    A_CHARSHEAR = 165,
    A_FONTHEADERLENGTH = 167,
    A_FONTNAME = 168,
};

enum { NO = 0, YES = 1, UNKNOWN = -1, REMOVED = 2 };

// The nesting levels of a job.
enum Level { L_NONE, L_SESSION, L_SOURCE, L_PAGE };
const char *const kLevelNames[] = {"outside a session", "in a session", "in a data source",
                                   "on a page"};

// What a graphics state level holds that the checker needs.
struct Gs {
    int space = UNKNOWN;    // the ColorSpace in force
    int palette = UNKNOWN;  // a palette in force with it
    int font = UNKNOWN;     // a font set with SetFont: NO, YES, or REMOVED since
    std::string fontName;
    int bitmapFont = UNKNOWN;  // the font set is a downloaded bitmap font
    // The character angle, scale or shear in force is not the default: interpreters refuse
    // them with bitmap fonts (the bold value they accept).
    int charTransform = UNKNOWN;
    double angle = 0, scale[2] = {1, 1}, shear[2] = {0, 0};
};

// The operator brackets whose Read operators carry data: only those Read operators may
// come between a Begin and its End.
enum Bracket { B_NONE, B_IMAGE, B_PATTERN, B_FONTHEADER, B_CHAR };
const char *const kBracketNames[] = {"", "an image", "a raster pattern", "a font header",
                                     "a character"};

struct BracketOps {
    unsigned begin, read, end;
};
const BracketOps kBrackets[] = {{0, 0, 0},
                                {OP_BEGINIMAGE, OP_READIMAGE, OP_ENDIMAGE},
                                {OP_BEGINRASTPATTERN, OP_READRASTPATTERN, OP_ENDRASTPATTERN},
                                {OP_BEGINFONTHEADER, OP_READFONTHEADER, OP_ENDFONTHEADER},
                                {OP_BEGINCHAR, OP_READCHAR, OP_ENDCHAR}};

struct Checker {
    PxlCheckScope scope;
    std::vector<PxlComplaint> out;
    Level level = L_NONE;
    int classLevel = 0;  // 20 for protocol class 2.0; 0 not known
    std::vector<Gs> gs = {Gs()};
    bool depthKnown = false;  // the graphics state stack holds only what PushGS pushed
    Bracket bracket = B_NONE;
    bool bracketKnown = false;
    // The image or pattern being sent: its height, and its row bytes before padding (-1
    // while not known).
    unsigned rasterHeight = 0;
    long rasterRowBytes = -1;
    std::string headerName;  // of the open font header
    int headerBitmap = UNKNOWN;  // its data describes a bitmap font
    // Downloaded fonts of the session by name: YES defined, REMOVED since. In a piece of a
    // page a name not held here is not known.
    std::map<std::string, int> fonts;
    std::map<std::string, int> bitmapFonts;  // by name: YES a bitmap font, NO another

    explicit Checker(PxlCheckScope s) : scope(s)
    {
        depthKnown = bracketKnown = s == PXL_SCOPE_JOB;
    }
    bool Job() const { return scope == PXL_SCOPE_JOB; }
};

__attribute__((format(printf, 3, 4))) void Complain(Checker &c, size_t pos, const char *fmt, ...)
{
    char buf[200];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    c.out.push_back({pos, buf});
}

const char *Name(unsigned tag)
{
    const char *n = PxlOperatorName(tag);
    return n ? n : "operator";
}

// The first value of an attribute, or def when the operator lacks it.
double Value(const PxlItem &op, unsigned id, double def = -1)
{
    const PxlAttr *a = op.Find(id);
    return a && !a->values.empty() ? a->values[0] : def;
}

// A ubyte array attribute as text (a font name).
std::string Text(const PxlItem &op, unsigned id)
{
    std::string s;
    if (const PxlAttr *a = op.Find(id))
        for (double v : a->values)
            s += (char)(unsigned char)v;
    return s;
}

// ---- sessions, data sources and pages

void CheckNesting(Checker &c, const PxlItem &op)
{
    static const struct {
        unsigned tag;
        Level from, to;
    } steps[] = {
        {OP_BEGINSESSION, L_NONE, L_SESSION},   {OP_OPENDATASOURCE, L_SESSION, L_SOURCE},
        {OP_BEGINPAGE, L_SOURCE, L_PAGE},       {OP_ENDPAGE, L_PAGE, L_SOURCE},
        {OP_CLOSEDATASOURCE, L_SOURCE, L_SESSION}, {OP_ENDSESSION, L_SESSION, L_NONE},
    };
    for (const auto &s : steps) {
        if (s.tag != op.tag)
            continue;
        if (c.level != s.from)
            Complain(c, op.pos, "%s %s (it belongs %s)", Name(op.tag), kLevelNames[c.level],
                     kLevelNames[s.from]);
        c.level = s.to;
        return;
    }
    if (op.tag == OP_COMMENT)  // a comment may stand anywhere
        return;
    if (c.level < L_SOURCE)
        Complain(c, op.pos, "%s %s (it needs an open data source)", Name(op.tag),
                 kLevelNames[c.level]);
    else if (PxlPageOperator(op.tag) && c.level != L_PAGE)
        Complain(c, op.pos, "%s %s (it belongs on a page)", Name(op.tag), kLevelNames[c.level]);
}

// ---- brackets: images, raster patterns, font headers, characters

Bracket BracketOf(unsigned tag, unsigned BracketOps::*which)
{
    for (int b = B_IMAGE; b <= B_CHAR; b++)
        if (kBrackets[b].*which == tag)
            return (Bracket)b;
    return B_NONE;
}

void CheckBracket(Checker &c, const PxlItem &op)
{
    Bracket begin = BracketOf(op.tag, &BracketOps::begin);
    Bracket read = BracketOf(op.tag, &BracketOps::read);
    Bracket end = BracketOf(op.tag, &BracketOps::end);
    bool open = c.bracketKnown && c.bracket != B_NONE;
    if (read) {
        if (c.bracketKnown && c.bracket != read)
            Complain(c, op.pos, "%s outside %s", Name(op.tag), kBracketNames[read]);
        return;
    }
    if (end) {
        if (c.bracketKnown && c.bracket != end)
            Complain(c, op.pos, "%s with no %s before it", Name(op.tag),
                     Name(kBrackets[end].begin));
    } else if (open) {
        Complain(c, op.pos, "%s inside %s (only %s belongs there)", Name(op.tag),
                 kBracketNames[c.bracket], Name(kBrackets[c.bracket].read));
    }
    c.bracket = begin;
    c.bracketKnown = true;
}

// ---- graphics state, colour space and fonts

// Colour components of a pixel of the colour space; 0 when not known.
int Components(int space)
{
    return space == 1 ? 1 : (space == 2 || space == 6) ? 3 : 0;
}

void BeginRaster(Checker &c, const PxlItem &op)
{
    const Gs &g = c.gs.back();
    c.rasterHeight = (unsigned)Value(op, A_SOURCEHEIGHT, 0);
    c.rasterRowBytes = -1;
    int mapping = (int)Value(op, A_COLORMAPPING);
    int depth = (int)Value(op, A_COLORDEPTH);
    double width = Value(op, A_SOURCEWIDTH, 0);
    static const int bits[] = {1, 4, 8};
    if (depth < 0 || depth > 2)
        return;
    int comps = 0;
    if (mapping == 0) {
        comps = Components(g.space);
    } else if (mapping == 1) {
        comps = 1;
        if (g.palette == NO)
            Complain(c, op.pos, "%s: indexed colour with no palette in force", Name(op.tag));
    }
    if (comps)
        c.rasterRowBytes = (long)(((unsigned long long)width * bits[depth] * comps + 7) / 8);
}

void SetColorSpace(Checker &c, const PxlItem &op)
{
    Gs &g = c.gs.back();
    g.space = (int)Value(op, A_COLORSPACE);
    const PxlAttr *data = op.Find(A_PALETTEDATA);
    bool depth = op.Find(A_PALETTEDEPTH) != nullptr;
    if ((data != nullptr) != depth)
        Complain(c, op.pos, "SetColorSpace: %s without %s", data ? "PaletteData" : "PaletteDepth",
                 data ? "PaletteDepth" : "PaletteData");
    g.palette = data ? YES : NO;
    int comps = Components(g.space);
    if (data && comps && data->values.size() % comps != 0)
        Complain(c, data->pos, "SetColorSpace: a palette of %zu bytes in a space of %d components",
                 data->values.size(), comps);
}

// The character angle, scale or shear: whether any now differs from the default.
void SetCharTransform(Checker &c, const PxlItem &op)
{
    Gs &g = c.gs.back();
    const PxlAttr *a = op.Find(op.tag == OP_SETCHARANGLE ? A_CHARANGLE
                               : op.tag == OP_SETCHARSCALE ? A_CHARSCALE
                                                           : A_CHARSHEAR);
    if (!a || a->values.empty())
        return;
    if (op.tag == OP_SETCHARANGLE) {
        g.angle = a->values[0];
    } else if (a->values.size() == 2) {
        double *pair = op.tag == OP_SETCHARSCALE ? g.scale : g.shear;
        pair[0] = a->values[0];
        pair[1] = a->values[1];
    }
    bool known = g.charTransform != UNKNOWN;
    bool other = g.angle != 0 || g.scale[0] != 1 || g.scale[1] != 1 || g.shear[0] != 0 || g.shear[1] != 0;
    // In a piece of a page only what it set itself is known: a value set away from the
    // default is, a value set back to it leaves the others unknown.
    g.charTransform = other ? YES : known ? NO : UNKNOWN;
}

void CheckFonts(Checker &c, const PxlItem &op)
{
    std::string name = Text(op, A_FONTNAME);
    auto it = c.fonts.find(name);
    int known = it == c.fonts.end() ? (c.Job() ? NO : UNKNOWN) : it->second;
    switch (op.tag) {
    case OP_BEGINFONTHEADER:
        if (known == YES)
            Complain(c, op.pos, "BeginFontHeader of \"%s\", a font already defined", name.c_str());
        c.headerName = name;
        break;
    case OP_ENDFONTHEADER:
        if (!c.headerName.empty()) {
            c.fonts[c.headerName] = YES;
            c.bitmapFonts[c.headerName] = c.headerBitmap;
        }
        c.headerName.clear();
        c.headerBitmap = UNKNOWN;
        break;
    case OP_BEGINCHAR:
        if (known == NO || known == REMOVED)
            Complain(c, op.pos, "BeginChar for \"%s\", which is no font defined", name.c_str());
        break;
    case OP_REMOVEFONT:
        if (known == NO || known == REMOVED)
            Complain(c, op.pos, "RemoveFont of \"%s\", which is no downloaded font", name.c_str());
        c.fonts[name] = REMOVED;
        for (Gs &g : c.gs)
            if (g.font == YES && g.fontName == name)
                g.font = REMOVED;
        break;
    case OP_SETFONT: {
        if (known == REMOVED)
            Complain(c, op.pos, "SetFont of the removed font \"%s\"", name.c_str());
        c.gs.back().font = YES;
        c.gs.back().fontName = name;
        auto b = c.bitmapFonts.find(name);
        // A name no font header defined is a font of the printer's own.
        c.gs.back().bitmapFont = b != c.bitmapFonts.end() ? b->second : known == NO ? NO : UNKNOWN;
        break;
    }
    case OP_TEXT: {
        const Gs &g = c.gs.back();
        if (g.font == NO)
            Complain(c, op.pos, "Text with no font set");
        else if (g.font == REMOVED)
            Complain(c, op.pos, "Text with the removed font \"%s\"", g.fontName.c_str());
        else if (g.font == YES && g.bitmapFont == YES && g.charTransform == YES)
            Complain(c, op.pos, "Text in the bitmap font \"%s\" with a character angle, scale or shear",
                     g.fontName.c_str());
        break;
    }
    }
}

void CheckState(Checker &c, const PxlItem &op)
{
    switch (op.tag) {
    case OP_BEGINPAGE: {
        Gs page;  // the printer's defaults: grey, no palette, no font, upright characters
        page.space = 1;
        page.palette = NO;
        page.font = NO;
        page.charTransform = NO;
        c.gs.assign(1, page);
        c.depthKnown = true;
        break;
    }
    case OP_ENDPAGE:
        c.gs.assign(1, Gs());
        c.depthKnown = c.Job();
        break;
    case OP_ENDSESSION:
        c.fonts.clear();
        c.bitmapFonts.clear();
        break;
    case OP_PUSHGS:
        c.gs.push_back(c.gs.back());
        break;
    case OP_POPGS:
        if (c.gs.size() > 1)
            c.gs.pop_back();
        else if (c.depthKnown)
            Complain(c, op.pos, "PopGS with no PushGS before it on the page");
        else
            c.gs.back() = Gs();
        break;
    case OP_SETCOLORSPACE:
        SetColorSpace(c, op);
        break;
    case OP_SETCHARANGLE:
    case OP_SETCHARSCALE:
    case OP_SETCHARSHEAR:
        SetCharTransform(c, op);
        break;
    case OP_BEGINIMAGE:
    case OP_BEGINRASTPATTERN:
        BeginRaster(c, op);
        break;
    case OP_BEGINFONTHEADER:
    case OP_ENDFONTHEADER:
    case OP_BEGINCHAR:
    case OP_REMOVEFONT:
    case OP_SETFONT:
    case OP_TEXT:
        CheckFonts(c, op);
        break;
    }
}

// ---- embedded data

// A 16-bit big-endian value, as font and character data hold them.
unsigned Be16(BNDREAD *r)
{
    BYTE hi = BR_U8(r);
    return (unsigned)hi << 8 | BR_U8(r);
}

void CheckRasterData(Checker &c, const PxlItem &op)
{
    unsigned start = (unsigned)Value(op, A_STARTLINE, 0);
    unsigned rows = (unsigned)Value(op, A_BLOCKHEIGHT, 0);
    int mode = (int)Value(op, A_COMPRESSMODE);
    const char *name = Name(op.tag);
    if (mode == 3 && c.classLevel && c.classLevel < 21)
        Complain(c, op.pos, "%s: delta row compression in a stream of protocol class %d.%d", name,
                 c.classLevel / 10, c.classLevel % 10);
    Bracket own = op.tag == OP_READIMAGE ? B_IMAGE : B_PATTERN;
    if (!c.bracketKnown || c.bracket != own)
        return;
    if ((unsigned long long)start + rows > c.rasterHeight)
        Complain(c, op.pos, "%s: rows %u to %u past the %u rows declared", name, start,
                 start + rows, c.rasterHeight);
    if (c.rasterRowBytes < 0)
        return;
    size_t rowBytes = (size_t)c.rasterRowBytes;
    unsigned pad = (unsigned)Value(op, A_PADBYTESMULTIPLE, 4);
    if (pad < 1 || pad > 4)
        return;
    size_t padded = (rowBytes + pad - 1) / pad * pad;
    size_t want = padded * rows;
    const std::vector<uint8_t> &d = op.data;
    if (mode == 0) {
        if (d.size() != want)
            Complain(c, op.dataPos,
                     "%s: %zu bytes of data for %u rows of %zu bytes (%zu padded): %zu needed",
                     name, d.size(), rows, rowBytes, padded, want);
    } else if (mode == 1) {
        std::vector<uint8_t> rle;
        size_t used = 0;
        if (!PxlDecodeRle(d.data(), d.size(), want, &rle, &used))
            Complain(c, op.dataPos, "%s: run-length data ends inside a run", name);
        else if (rle.size() != want || used != d.size())
            Complain(c, op.dataPos,
                     "%s: run-length data of %zu bytes decodes to %zu bytes (using %zu) for %u "
                     "rows of %zu padded bytes",
                     name, d.size(), rle.size(), used, rows, padded);
    } else if (mode == 3) {
        BNDREAD r;
        BR_Init(&r, d.data(), (DWORD)d.size());
        std::vector<uint8_t> seed(rowBytes);
        for (unsigned i = 0; i < rows; i++) {
            WORD n = BR_U16(&r);
            const BYTE *p = BR_Take(&r, n);
            if (!p) {
                Complain(c, op.dataPos, "%s: delta row data ends inside row %u of %u", name, i,
                         rows);
                return;
            }
            if (!PxlDecodeDeltaRow(p, n, &seed)) {
                Complain(c, op.dataPos, "%s: delta row %u of %u runs past the row's %zu bytes",
                         name, i, rows, rowBytes);
                return;
            }
        }
        if (r.cbLeft)
            Complain(c, op.dataPos, "%s: %u bytes after the last of %u delta rows", name,
                     (unsigned)r.cbLeft, rows);
    }
}

void CheckCharData(Checker &c, const PxlItem &op)
{
    const std::vector<uint8_t> &d = op.data;
    double size = Value(op, A_CHARDATASIZE);
    if (size != (double)d.size()) {
        Complain(c, op.dataPos, "ReadChar: %zu bytes of data, CharDataSize says %.0f", d.size(),
                 size);
        return;
    }
    BNDREAD r;
    BR_Init(&r, d.data(), (DWORD)d.size());
    unsigned format = BR_U8(&r);
    unsigned cls = BR_U8(&r);
    if (format == 0 && cls == 0) {  // a bitmap: offsets, width, height, then its rows
        BR_Skip(&r, 4);
        unsigned width = Be16(&r);
        unsigned height = Be16(&r);
        size_t want = 10 + (size_t)height * ((width + 7) / 8);
        if (!BR_Ok(&r) || d.size() != want)
            Complain(c, op.dataPos,
                     "ReadChar: a bitmap character of %u x %u in %zu bytes (%zu needed)", width,
                     height, d.size(), want);
    } else if (format == 1 && (cls == 1 || cls == 2)) {  // TrueType: the size of the rest
        unsigned rest = Be16(&r);
        if (!BR_Ok(&r) || rest != d.size() - 2)
            Complain(c, op.dataPos, "ReadChar: TrueType character data says %u bytes, %zu follow",
                     rest, d.size() < 2 ? 0 : d.size() - 2);
    }
}

void CheckHalftoneData(Checker &c, const PxlItem &op, bool last)
{
    if (!op.Find(A_DITHERMATRIXDATATYPE)) {
        if (op.hasData)
            Complain(c, op.dataPos, "SetHalftoneMethod: embedded data without a downloaded matrix");
        return;
    }
    const PxlAttr *size = op.Find(A_DITHERMATRIXSIZE);
    for (unsigned id : {A_DITHERMATRIXSIZE, A_DITHERMATRIXDEPTH})
        if (!op.Find(id))
            Complain(c, op.pos, "SetHalftoneMethod: attribute %u required with a downloaded matrix",
                     id);
    if (!op.hasData) {
        if (c.Job() || !last)
            Complain(c, op.tagPos, "SetHalftoneMethod: a downloaded matrix without its data");
        return;
    }
    if (!size || size->values.size() != 2)
        return;
    size_t width = (size_t)size->values[0], height = (size_t)size->values[1];
    size_t want = (width + 3) / 4 * 4 * height;
    if (op.data.size() != want)
        Complain(c, op.dataPos,
                 "SetHalftoneMethod: %zu bytes of matrix data for %zu x %zu (rows padded to 4 "
                 "bytes): %zu needed",
                 op.data.size(), width, height, want);
}

// The points of a path operator given as embedded data: NumberOfPoints values of PointType,
// x then y, and for a Bézier a whole number of segments.
void CheckPathData(Checker &c, const PxlItem &op, bool last)
{
    const char *name = Name(op.tag);
    double n = Value(op, A_NUMBEROFPOINTS);
    if (n < 0)
        return;  // the points are attributes
    if (op.tag == OP_BEZIERRELPATH && (unsigned long)n % 3)
        Complain(c, op.pos, "%s: %.0f points are no whole number of segments", name, n);
    if (!op.hasData) {
        if (c.Job() || !last)
            Complain(c, op.tagPos, "%s without its embedded points", name);
        return;
    }
    int type = (int)Value(op, A_POINTTYPE, 0);
    size_t cb = type >= 2 ? 4 : 2;
    if (op.data.size() != (size_t)n * cb)
        Complain(c, op.dataPos, "%s: %zu bytes of data for %.0f points of type %d: %zu needed", name,
                 op.data.size(), n, type, (size_t)n * cb);
}

// last: the operator is the last item read.
void CheckData(Checker &c, const PxlItem &op, bool last)
{
    switch (op.tag) {
    case OP_BEZIERRELPATH:
    case OP_LINEPATH:
    case OP_LINERELPATH:
        CheckPathData(c, op, last);
        return;
    case OP_READIMAGE:
    case OP_READRASTPATTERN:
    case OP_READFONTHEADER:
    case OP_READCHAR:
        if (!op.hasData) {
            // A piece of a page may end before the data of its last operator.
            if (c.Job() || !last)
                Complain(c, op.tagPos, "%s without its embedded data", Name(op.tag));
            return;
        }
        break;
    case OP_SETHALFTONEMETHOD:
        CheckHalftoneData(c, op, last);
        return;
    default:
        return;
    }
    if (op.tag == OP_READFONTHEADER) {
        // Byte 4 of a font header of format 0 is the font's technology: 254 for bitmaps.
        if (c.headerBitmap == UNKNOWN && op.data.size() > 4)
            c.headerBitmap = op.data[0] == 0 && op.data[4] == 254 ? YES : NO;
        double length = Value(op, A_FONTHEADERLENGTH);
        if (length != (double)op.data.size())
            Complain(c, op.dataPos, "ReadFontHeader: %zu bytes of data, FontHeaderLength says %.0f",
                     op.data.size(), length);
    } else if (op.tag == OP_READCHAR) {
        CheckCharData(c, op);
    } else {
        CheckRasterData(c, op);
    }
}

void CheckOperator(Checker &c, const PxlItem &op, bool last)
{
    PxlCheckAttributes(op, &c.out);
    if (c.Job())
        CheckNesting(c, op);
    CheckData(c, op, last);  // against the Begin operator in force, before this one changes it
    CheckBracket(c, op);
    CheckState(c, op);
}

// A stream header: the protocol class of what follows; in a whole job a new stream, which
// starts outside any session.
void CheckHeader(Checker &c, const PxlItem &item)
{
    int cls = 0, rev = 0;
    if (sscanf(item.text.c_str() + 1, " HP-PCL XL;%d;%d", &cls, &rev) == 2)
        c.classLevel = cls * 10 + rev;
    if (!c.Job())
        return;
    if (c.level != L_NONE)
        Complain(c, item.pos, "a stream header %s", kLevelNames[c.level]);
    c.level = L_NONE;
    c.fonts.clear();
    c.bitmapFonts.clear();
}

void CheckEnd(Checker &c, size_t end)
{
    if (!c.Job())
        return;
    if (c.bracket != B_NONE)
        Complain(c, end, "the job ends inside %s", kBracketNames[c.bracket]);
    if (c.level != L_NONE)
        Complain(c, end, "the job ends %s", kLevelNames[c.level]);
}

}  // namespace

bool PxlCheck(PxlJob *job, PxlCheckScope scope)
{
    Checker c(scope);
    size_t end = 0;
    for (const PxlItem &item : job->items) {
        if (item.kind == PXL_HEADER)
            CheckHeader(c, item);
        else if (item.kind == PXL_OPERATOR)
            CheckOperator(c, item, &item == &job->items.back());
        end = item.hasData ? item.dataPos + item.data.size() : item.tagPos + 1;
    }
    if (job->error == PXL_OK)
        CheckEnd(c, end);
    if (c.out.empty())
        return true;
    std::string message;
    for (const PxlComplaint &p : c.out) {
        job->complaints.push_back(p);
        message += "byte " + std::to_string(p.pos) + ": " + p.text + "\n";
    }
    if (job->error == PXL_OK) {
        job->error = PXL_ERR_PROTOCOL;
        job->errorPos = c.out.front().pos;
        job->message = message;
    }
    return false;
}

bool PxlReadChecked(const uint8_t *data, size_t size, PxlJob *job, PxlCheckScope scope)
{
    return PxlRead(data, size, job) && PxlCheck(job, scope);
}
