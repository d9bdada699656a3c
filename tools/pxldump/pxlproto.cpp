// The protocol's operator reference as a table, and the check of one operator against it.
#include "tools/pxldump/pxlproto.h"

#include <stdarg.h>
#include <stdio.h>

namespace {

// Data type tags.
enum : unsigned {
    UBYTE = 0xC0,
    UINT16 = 0xC1,
    UINT32 = 0xC2,
    SINT16 = 0xC3,
    REAL32 = 0xC5,
    UBYTE_ARRAY = 0xC8,
    UINT16_ARRAY = 0xC9,
    SINT16_ARRAY = 0xCB,
    REAL32_ARRAY = 0xCD,
    UBYTE_XY = 0xD0,
    UINT16_XY = 0xD1,
    SINT16_XY = 0xD3,
    REAL32_XY = 0xD5,
    UBYTE_BOX = 0xE0,
    UINT16_BOX = 0xE1,
    SINT16_BOX = 0xE3,
    REAL32_BOX = 0xE5,
};

using Types = std::vector<unsigned>;
const Types kUbyte = {UBYTE};
const Types kUint16 = {UINT16};
const Types kSmall = {UBYTE, UINT16};              // ubyte or uint16
const Types kNumber = {UBYTE, UINT16, REAL32};     // a length or size
const Types kAngle = {SINT16, REAL32};
const Types kPoint = {UBYTE_XY, UINT16_XY, SINT16_XY, REAL32_XY};
const Types kBox = {UBYTE_BOX, UINT16_BOX, SINT16_BOX, REAL32_BOX};
const Types kScale = {UBYTE_XY, UINT16_XY, REAL32_XY};
const Types kSize = {UINT16_XY, REAL32_XY};
const Types kBytes = {UBYTE_ARRAY};
const Types kText = {UBYTE_ARRAY, UINT16_ARRAY};
const Types kSpacing = {UBYTE_ARRAY, SINT16_ARRAY};
const Types kDash = {UBYTE_ARRAY, UINT16_ARRAY, SINT16_ARRAY};
const Types kColor = {UBYTE_ARRAY, REAL32_ARRAY};

enum Need { OPT, REQ, ONE_OF };  // ONE_OF: exactly one of the operator's ONE_OF attributes

struct Attr {
    unsigned id;
    Types types;
    Need need;
    double lo = 0, hi = -1;          // the enumerated values allowed, when lo <= hi
    size_t minCount = 0, maxCount = 0;  // elements of an array, when maxCount is not 0
};

struct Op {
    unsigned tag;
    const char *name;
    std::vector<Attr> attrs;
    bool data;   // embedded data may follow
    bool page;   // only between BeginPage and EndPage
};

// The attributes that select a brush or pen source.
std::vector<Attr> SourceAttrs(unsigned nullId)
{
    return {{11, kColor, ONE_OF, 0, -1, 3, 3}, {9, {UBYTE, REAL32}, ONE_OF},
            {8, {SINT16}, ONE_OF},             {14, kBytes, ONE_OF},
            {nullId, kUbyte, ONE_OF, 0, 0},    {15, kUbyte, OPT},
            {12, {SINT16_XY}, OPT},            {13, {UINT16_XY}, OPT}};
}

// The image source description of BeginImage and BeginRastPattern.
std::vector<Attr> SourceImageAttrs(bool pattern)
{
    std::vector<Attr> a = {{100, kUbyte, REQ, 0, 2}, {98, kUbyte, REQ, 0, 2},
                           {108, kUint16, REQ},      {107, kUint16, REQ},
                           {103, kSize, pattern ? REQ : ONE_OF}};
    if (pattern) {
        a.push_back({105, {SINT16}, REQ});
        a.push_back({104, kUbyte, REQ, 0, 2});
    } else {
        a.push_back({102, kBox, ONE_OF});
    }
    return a;
}

// The block description of ReadImage and ReadRastPattern.
std::vector<Attr> BlockAttrs()
{
    return {{109, kUint16, REQ},      {99, kUint16, REQ}, {101, kUbyte, REQ, 0, 3},
            {110, kUbyte, OPT, 1, 4}, {111, {UINT32}, OPT}};
}

std::vector<Attr> ArcAttrs()
{
    return {{66, kBox, REQ}, {79, kPoint, REQ}, {69, kPoint, REQ}};
}

std::vector<Attr> RelPathAttrs()
{
    return {{77, kSmall, OPT}, {80, kUbyte, OPT, 0, 3}, {69, kPoint, OPT}};
}

const std::vector<Op> &Ops()
{
    static const std::vector<Op> ops = {
        {0x41, "BeginSession",
         {{137, kScale, REQ}, {134, kUbyte, REQ, 0, 2}, {143, kUbyte, OPT, 0, 6}}, false, false},
        {0x42, "EndSession", {}, false, false},
        {0x43, "BeginPage",
         {{40, kUbyte, REQ, 0, 4},
          {37, {UBYTE, UBYTE_ARRAY}, OPT},
          {47, kSize, OPT},
          {48, kUbyte, OPT, 0, 2},
          {38, kUbyte, OPT},
          {39, kBytes, OPT},
          {36, kUbyte, OPT},
          {52, kUbyte, OPT, 0, 0},
          {53, kUbyte, OPT, 0, 1},
          {54, kUbyte, OPT, 0, 1}},
         false, false},
        {0x44, "EndPage", {{49, kUint16, OPT}}, false, true},
        {0x47, "Comment", {{129, kText, OPT}}, false, false},
        {0x48, "OpenDataSource", {{136, kUbyte, REQ, 0, 0}, {130, kUbyte, REQ, 0, 1}}, false,
         false},
        {0x49, "CloseDataSource", {}, false, false},
        {0x4F, "BeginFontHeader", {{168, kBytes, REQ}, {169, kUbyte, REQ, 0, 0}}, false, false},
        {0x50, "ReadFontHeader", {{167, kUint16, REQ}}, true, false},
        {0x51, "EndFontHeader", {}, false, false},
        {0x52, "BeginChar", {{168, kBytes, REQ}}, false, false},
        {0x53, "ReadChar", {{162, kSmall, REQ}, {163, {UINT16, UINT32}, REQ}}, true, false},
        {0x54, "EndChar", {}, false, false},
        {0x55, "RemoveFont", {{168, kBytes, REQ}}, false, false},
        {0x56, "SetCharAttributes", {{173, kUbyte, REQ, 0, 1}}, false, true},
        {0x58, "SetColorTreatment",
         {{120, kUbyte, OPT, 0, 2},
          {29, kUbyte, OPT},
          {30, kUbyte, OPT},
          {31, kUbyte, OPT},
          {32, kUbyte, OPT}},
         false, true},
        {0x60, "PopGS", {}, false, true},
        {0x61, "PushGS", {}, false, true},
        {0x62, "SetClipReplace", {{83, kUbyte, REQ, 0, 1}}, false, true},
        {0x63, "SetBrushSource", SourceAttrs(4), false, true},
        {0x64, "SetCharAngle", {{161, kAngle, REQ}}, false, true},
        {0x65, "SetCharScale", {{164, kScale, REQ}}, false, true},
        {0x66, "SetCharShear", {{165, kScale, REQ}}, false, true},
        {0x67, "SetClipIntersect", {{83, kUbyte, REQ, 0, 1}}, false, true},
        {0x68, "SetClipRectangle", {{83, kUbyte, REQ, 0, 1}, {66, kBox, REQ}}, false, true},
        {0x69, "SetClipToPage", {}, false, true},
        {0x6A, "SetColorSpace",
         {{3, kUbyte, REQ, 1, 6},
          {2, kUbyte, OPT, 0, 2},
          {6, {UBYTE_ARRAY, UINT16_ARRAY}, OPT},
          {17, kUbyte, OPT},
          {18, {REAL32_ARRAY}, OPT},
          {19, {REAL32_ARRAY}, OPT},
          {20, {REAL32_ARRAY}, OPT},
          {21, {REAL32_ARRAY}, OPT}},
         false, true},
        {0x6B, "SetCursor", {{76, kPoint, REQ}}, false, true},
        // The device's own halftoning (DeviceMatrix, whose one value is eDeviceBest) or a
        // downloaded threshold matrix of bytes.
        {0x6D, "SetHalftoneMethod",
         {{35, {SINT16_XY, REAL32_XY}, OPT},
          {33, kUbyte, ONE_OF, 0, 0},
          {34, kUbyte, ONE_OF, 0, 0},
          {50, {UINT16_XY}, OPT},
          {51, kUbyte, OPT, 0, 2},
          {29, kUbyte, OPT},
          {30, kUbyte, OPT},
          {31, kUbyte, OPT},
          {32, kUbyte, OPT}},
         true, true},
        {0x6E, "SetFillMode", {{70, kUbyte, REQ, 0, 1}}, false, true},
        {0x6F, "SetFont",
         {{168, kBytes, REQ}, {166, kNumber, REQ}, {170, kUint16, REQ}}, false, true},
        // A dash pattern holds at most 20 lengths.
        {0x70, "SetLineDash",
         {{74, kDash, ONE_OF, 0, -1, 1, 20}, {67, {UBYTE, UINT16, SINT16, REAL32}, OPT},
          {78, kUbyte, ONE_OF, 0, 0}},
         false, true},
        {0x71, "SetLineCap", {{71, kUbyte, REQ, 0, 3}}, false, true},
        {0x72, "SetLineJoin", {{72, kUbyte, REQ, 0, 3}}, false, true},
        {0x73, "SetMiterLimit", {{73, kNumber, REQ}}, false, true},
        {0x75, "SetPageOrigin", {{42, kPoint, REQ}}, false, true},
        {0x76, "SetPageRotation", {{41, kAngle, REQ}}, false, true},
        {0x77, "SetPageScale",
         {{43, kScale, OPT}, {134, kUbyte, OPT, 0, 2}, {137, kScale, OPT}}, false, true},
        {0x78, "SetPaintTxMode", {{45, kUbyte, REQ, 0, 1}}, false, true},
        {0x79, "SetPenSource", SourceAttrs(5), false, true},
        {0x7A, "SetPenWidth", {{75, kNumber, REQ}}, false, true},
        {0x7B, "SetROP", {{44, kUbyte, REQ}}, false, true},
        {0x7C, "SetSourceTxMode", {{45, kUbyte, REQ, 0, 1}}, false, true},
        {0x7D, "SetCharBoldValue", {{177, {REAL32}, REQ}}, false, true},
        {0x7F, "SetClipMode", {{84, kUbyte, REQ, 0, 1}}, false, true},
        {0x84, "CloseSubPath", {}, false, true},
        {0x85, "NewPath", {}, false, true},
        {0x86, "PaintPath", {}, false, true},
        {0x91, "ArcPath",
         {{66, kBox, REQ}, {79, kPoint, REQ}, {69, kPoint, REQ}, {65, kUbyte, OPT, 0, 1}}, false,
         true},
        {0x95, "BezierRelPath",
         {{77, kSmall, OPT},
          {80, kUbyte, OPT, 0, 3},
          {81, kPoint, OPT},
          {82, kPoint, OPT},
          {69, kPoint, OPT}},
         true, true},
        {0x97, "ChordPath", ArcAttrs(), false, true},
        {0x98, "Ellipse", {{66, kBox, REQ}}, false, true},
        {0x99, "EllipsePath", {{66, kBox, REQ}}, false, true},
        {0x9B, "LinePath", RelPathAttrs(), true, true},
        {0x9D, "LineRelPath", RelPathAttrs(), true, true},
        {0x9F, "PiePath", ArcAttrs(), false, true},
        {0xA0, "Rectangle", {{66, kBox, REQ}}, false, true},
        {0xA1, "RectanglePath", {{66, kBox, REQ}}, false, true},
        {0xA8, "Text", {{171, kText, REQ}, {175, kSpacing, OPT}, {176, kSpacing, OPT}}, false,
         true},
        {0xB0, "BeginImage", SourceImageAttrs(false), false, true},
        {0xB1, "ReadImage", BlockAttrs(), true, true},
        {0xB2, "EndImage", {}, false, true},
        {0xB3, "BeginRastPattern", SourceImageAttrs(true), false, true},
        {0xB4, "ReadRastPattern", BlockAttrs(), true, true},
        {0xB5, "EndRastPattern", {}, false, true},
    };
    return ops;
}

const Op *FindOp(unsigned tag)
{
    for (const Op &op : Ops())
        if (op.tag == tag)
            return &op;
    return nullptr;
}

const Attr *FindAttr(const Op &op, unsigned id)
{
    for (const Attr &a : op.attrs)
        if (a.id == id)
            return &a;
    return nullptr;
}

__attribute__((format(printf, 3, 4))) void Complain(std::vector<PxlComplaint> *out, size_t pos,
                                                    const char *fmt, ...)
{
    char buf[160];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    out->push_back({pos, buf});
}

bool Allowed(const Types &types, unsigned type)
{
    for (unsigned t : types)
        if (t == type)
            return true;
    return false;
}

}  // namespace

void PxlCheckAttributes(const PxlItem &item, std::vector<PxlComplaint> *out)
{
    const Op *op = FindOp(item.tag);
    if (!op) {
        const char *name = PxlOperatorName(item.tag);
        Complain(out, item.tagPos, "operator 0x%02x (%s) is not in the operator reference",
                 item.tag, name ? name : "unknown");
        return;
    }
    int oneOf = 0;
    bool hasOneOf = false;
    for (const PxlAttr &pa : item.attrs) {
        const Attr *a = FindAttr(*op, pa.id);
        if (!a) {
            Complain(out, pa.pos, "%s does not take attribute %u", op->name, pa.id);
            continue;
        }
        if (!Allowed(a->types, pa.type))
            Complain(out, pa.pos, "%s: attribute %u: data type 0x%02x not allowed", op->name,
                     pa.id, pa.type);
        if (a->lo <= a->hi)
            for (double v : pa.values)
                if (v < a->lo || v > a->hi)
                    Complain(out, pa.pos, "%s: attribute %u: value %g outside its enumeration",
                             op->name, pa.id, v);
        if (a->maxCount && (pa.values.size() < a->minCount || pa.values.size() > a->maxCount))
            Complain(out, pa.pos, "%s: attribute %u: %zu elements (%zu to %zu allowed)",
                     op->name, pa.id, pa.values.size(), a->minCount, a->maxCount);
        if (a->need == ONE_OF)
            oneOf++;
    }
    for (const Attr &a : op->attrs) {
        if (a.need == REQ && !item.Find(a.id))
            Complain(out, item.pos, "%s: required attribute %u missing", op->name, a.id);
        hasOneOf = hasOneOf || a.need == ONE_OF;
    }
    if (hasOneOf && oneOf != 1)
        Complain(out, item.pos, "%s: %d of the alternative attributes instead of one", op->name,
                 oneOf);
    if (item.tag == 0xA8) {  // every spacing array has an entry a character
        const PxlAttr *text = item.Find(171);
        for (unsigned id : {175u, 176u}) {
            const PxlAttr *sp = item.Find(id);
            if (text && sp && sp->values.size() != text->values.size())
                Complain(out, sp->pos, "Text: attribute %u: %zu spacing values for %zu characters",
                         id, sp->values.size(), text->values.size());
        }
    }
    if (item.hasData && !op->data)
        Complain(out, item.dataPos, "embedded data after %s", op->name);
}

bool PxlPageOperator(unsigned tag)
{
    const Op *op = FindOp(tag);
    return op && op->page;
}
