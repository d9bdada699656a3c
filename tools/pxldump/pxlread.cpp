// Decoding a job: the PJL section (universal exit language, PJL lines, stream header) and the
// binary little-endian PCL XL stream that follows each stream header. Every byte is taken
// through the bounded reader.
#include "tools/pxldump/pxlread.h"
#include "platform/kernel/plat_bndread.h"

#include <stdio.h>
#include <string.h>

#include <string>

namespace {

const char kUel[] = "\x1B%-12345X";
const DWORD kUelSize = sizeof(kUel) - 1;
const char kPjl[] = "@PJL";
const char kHeaderName[] = " HP-PCL XL;";

// The decoding state: the bytes left to read, where they began (for positions) and the job
// the reader fills.
struct Reader {
    BNDREAD br;
    const BYTE *base;
    PxlJob *job;

    size_t Pos() const { return (size_t)(br.pCur - base); }
};

bool Fail(Reader &r, PxlError e, size_t at, const std::string &message)
{
    r.job->error = e;
    r.job->errorPos = at;
    r.job->message = message;
    return false;
}

std::string Format(const char *fmt, unsigned a, const char *s = "")
{
    char buf[160];
    snprintf(buf, sizeof buf, fmt, a, s);
    return buf;
}

// The data ends inside the token or line at at.
bool Cut(Reader &r, size_t at, const std::string &what)
{
    return Fail(r, PXL_ERR_TRUNCATED, at, "data ends inside " + what);
}

// The next byte without taking it; false at the end of the data.
bool Peek(const Reader &r, BYTE *b)
{
    BNDREAD t = r.br;
    *b = BR_U8(&t);
    return BR_Ok(&t);
}

// Whitespace the protocol allows between tokens of the binary stream.
bool IsWhite(BYTE b)
{
    return b == 0x00 || b == 0x09 || b == 0x0A || b == 0x0B || b == 0x0C || b == 0x0D ||
           b == 0x20;
}

// The next bytes are text (or, at the end of the data, its beginning): 1 all of it, -1 a cut
// beginning, 0 something else. Nothing is taken.
int Match(const Reader &r, const char *text, DWORD len)
{
    BNDREAD t = r.br;
    DWORD have = t.cbLeft < len ? t.cbLeft : len;
    const BYTE *p = BR_Take(&t, have);
    if (!p || memcmp(p, text, have) != 0)
        return 0;
    return have == len ? 1 : -1;
}

// Little-endian unsigned value of w bytes.
uint32_t Le(const BYTE *b, size_t w)
{
    uint32_t v = 0;
    for (size_t i = w; i-- > 0;)
        v = v << 8 | b[i];
    return v;
}

// Element types of the data type tags: the low three bits of the tag.
enum { E_UBYTE, E_UINT16, E_UINT32, E_SINT16, E_SINT32, E_REAL32 };

DWORD ElemSize(unsigned e)
{
    static const DWORD sizes[] = {1, 2, 4, 2, 4, 4};
    return sizes[e];
}

double ElemValue(const BYTE *b, unsigned e)
{
    uint32_t v = Le(b, ElemSize(e));
    switch (e) {
    case E_SINT16:
        return (int16_t)(uint16_t)v;
    case E_SINT32:
        return (int32_t)v;
    case E_REAL32: {
        float f;
        memcpy(&f, &v, 4);
        return f;
    }
    default:
        return v;
    }
}

// Reads the value whose data type tag is next.
bool ReadValue(Reader &r, PxlAttr *a)
{
    size_t at = r.Pos();
    unsigned tag = BR_U8(&r.br);
    unsigned group = tag & 0xF8;
    unsigned e = tag & 7;
    DWORD count = group == 0xC0 ? 1 : group == 0xD0 ? 2 : 4;
    if (group == 0xC8) {
        size_t lenAt = r.Pos();
        BYTE lt;
        if (!Peek(r, &lt))
            return Cut(r, at, PxlTypeName(tag));
        if (lt != 0xC0 && lt != 0xC1)
            return Fail(r, PXL_ERR_ARRAY_LENGTH, lenAt,
                        Format("array length of type 0x%02x (must be ubyte or uint16)", lt));
        BR_U8(&r.br);
        count = lt == 0xC0 ? BR_U8(&r.br) : BR_U16(&r.br);
        if (!BR_Ok(&r.br))
            return Cut(r, at, PxlTypeName(tag));
    }
    const BYTE *p = BR_Take(&r.br, count * ElemSize(e));
    if (!p)
        return Cut(r, at, PxlTypeName(tag));
    a->type = tag;
    a->pos = at;
    a->values.clear();
    a->values.reserve(count);
    for (DWORD i = 0; i < count; i++)
        a->values.push_back(ElemValue(p + i * ElemSize(e), e));
    return true;
}

std::string ValueWithoutId(const PxlAttr &v)
{
    return std::string(PxlTypeName(v.type)) + " value with no attribute id";
}

// Reads the binary stream after a stream header, up to a universal exit language (left for
// the caller) or the end of the data.
bool ReadStream(Reader &r)
{
    std::vector<PxlAttr> attrs;  // the attribute list being built
    PxlAttr value;               // a value waiting for its attribute id
    bool haveValue = false;
    bool dataAllowed = false;    // right after an operator
    BYTE b;
    while (Peek(r, &b)) {
        size_t at = r.Pos();
        if (IsWhite(b)) {
            BR_Skip(&r.br, 1);
            continue;
        }
        if (b == 0x1B) {
            int m = Match(r, kUel, kUelSize);
            if (m == 0)
                return Fail(r, PXL_ERR_UNKNOWN_TAG, at, Format("unknown tag 0x%02x", b));
            if (m < 0)
                return Cut(r, at, "the universal exit");
            break;
        }
        if (PxlTypeName(b)) {
            if (haveValue)
                return Fail(r, PXL_ERR_VALUE_NO_ATTR, value.pos, ValueWithoutId(value));
            if (!ReadValue(r, &value))
                return false;
            haveValue = true;
            dataAllowed = false;
            continue;
        }
        if (b == 0xF8 || b == 0xF9) {
            if (!haveValue)
                return Fail(r, PXL_ERR_ATTR_NO_VALUE, at, "attribute id with no value");
            BR_Skip(&r.br, 1);
            unsigned id = b == 0xF8 ? BR_U8(&r.br) : BR_U16(&r.br);
            if (!BR_Ok(&r.br))
                return Cut(r, at, "an attribute id");
            if (!PxlAttributeName(id))
                return Fail(r, PXL_ERR_UNKNOWN_ATTR, at, Format("unknown attribute id %u", id));
            for (const PxlAttr &a : attrs)
                if (a.id == id)
                    return Fail(r, PXL_ERR_DUPLICATE_ATTR, at,
                                Format("attribute %u (%s) twice in one attribute list", id,
                                       PxlAttributeName(id)));
            value.id = id;
            attrs.push_back(value);
            haveValue = false;
            continue;
        }
        if (b == 0xFA || b == 0xFB) {
            if (haveValue)
                return Fail(r, PXL_ERR_VALUE_NO_ATTR, value.pos, ValueWithoutId(value));
            if (!attrs.empty())
                return Fail(r, PXL_ERR_NO_OPERATOR, at, "attribute list with no operator");
            if (!dataAllowed)
                return Fail(r, PXL_ERR_EMBED_PLACE, at, "embedded data not after an operator");
            BR_Skip(&r.br, 1);
            DWORD len = b == 0xFA ? BR_U32(&r.br) : BR_U8(&r.br);
            if (!BR_Ok(&r.br))
                return Cut(r, at, "an embedded data length");
            DWORD left = r.br.cbLeft;
            const BYTE *p = BR_Take(&r.br, len);
            if (!p) {
                char msg[96];
                snprintf(msg, sizeof msg, "embedded data of %u bytes, only %u remain",
                         (unsigned)len, (unsigned)left);
                return Fail(r, PXL_ERR_EMBED_TOO_LONG, at, msg);
            }
            PxlItem &op = r.job->items.back();
            op.hasData = true;
            op.dataPos = at;
            op.data.assign(p, p + len);
            dataAllowed = false;
            continue;
        }
        if (PxlOperatorName(b)) {
            if (haveValue)
                return Fail(r, PXL_ERR_VALUE_NO_ATTR, value.pos, ValueWithoutId(value));
            PxlItem op;
            op.kind = PXL_OPERATOR;
            op.pos = attrs.empty() ? at : attrs.front().pos;
            op.tagPos = at;
            op.tag = b;
            op.attrs.swap(attrs);
            r.job->items.push_back(std::move(op));
            BR_Skip(&r.br, 1);
            dataAllowed = true;
            continue;
        }
        return Fail(r, PXL_ERR_UNKNOWN_TAG, at, Format("unknown tag 0x%02x", b));
    }
    if (haveValue)
        return Fail(r, PXL_ERR_VALUE_NO_ATTR, value.pos, ValueWithoutId(value));
    if (!attrs.empty())
        return Fail(r, PXL_ERR_NO_OPERATOR, r.Pos(), "attribute list with no operator");
    return true;
}

// One or two decimal digits at *i of s.
bool Digits(const std::string &s, size_t *i, int *v)
{
    size_t start = *i;
    *v = 0;
    while (*i < s.size() && *i - start < 2 && s[*i] >= '0' && s[*i] <= '9')
        *v = *v * 10 + (s[(*i)++] - '0');
    return *i > start && (*i == s.size() || s[*i] < '0' || s[*i] > '9');
}

// Checks a stream header line (without its line feed):
// binding, " HP-PCL XL;", class, ';', revision, then nothing or ';' and a comment.
bool ReadHeader(Reader &r, size_t at, const std::string &line)
{
    size_t i = 1 + sizeof(kHeaderName) - 1;
    int cls = 0, rev = 0;
    if (line.compare(1, sizeof(kHeaderName) - 1, kHeaderName) != 0 || !Digits(line, &i, &cls) ||
        i >= line.size() || line[i++] != ';' || !Digits(line, &i, &rev) ||
        (i < line.size() && line[i] != ';'))
        return Fail(r, PXL_ERR_HEADER, at, "stream header of the wrong form");
    if (line[0] != ')')
        return Fail(r, PXL_ERR_HEADER, at,
                    Format("binding '%c' not read (only ')', binary low byte first)",
                           (unsigned char)line[0]));
    int code = cls * 10 + rev;
    if (code != 11 && code != 20 && code != 21 && code != 30) {
        char msg[64];
        snprintf(msg, sizeof msg, "unknown protocol class %d.%d", cls, rev);
        return Fail(r, PXL_ERR_HEADER, at, msg);
    }
    r.job->protocolClass = cls;
    r.job->protocolRevision = rev;
    return true;
}

// Takes the next line, up to and with its line feed; false (nothing taken) when the data
// ends first.
bool Line(Reader &r, std::string *line)
{
    const void *lf = memchr(r.br.pCur, '\n', r.br.cbLeft);
    if (!lf)
        return false;
    DWORD len = (DWORD)((const BYTE *)lf - r.br.pCur);
    const BYTE *p = BR_Take(&r.br, len + 1);
    line->assign((const char *)p, len);
    return true;
}

void Add(Reader &r, PxlKind kind, size_t at, const std::string &text)
{
    PxlItem item;
    item.kind = kind;
    item.pos = at;
    item.tagPos = at;
    item.text = text;
    r.job->items.push_back(std::move(item));
}

// The PJL section: universal exits, PJL lines, and stream headers each followed by a stream.
bool ReadJob(Reader &r)
{
    BYTE b;
    while (Peek(r, &b)) {
        size_t at = r.Pos();
        std::string line;
        if (b == 0x1B) {
            int m = Match(r, kUel, kUelSize);
            if (m < 0)
                return Cut(r, at, "the universal exit");
            if (m == 0)
                return Fail(r, PXL_ERR_HEADER, at, "expected a PJL line or the stream header");
            Add(r, PXL_UEL, at, "");
            BR_Skip(&r.br, kUelSize);
            continue;
        }
        if (b == '@') {
            int m = Match(r, kPjl, 4);
            if (m < 0)
                return Cut(r, at, "a PJL line");
            BNDREAD t = r.br;
            BR_Skip(&t, 4);
            BYTE after = t.cbLeft ? BR_U8(&t) : '\n';
            if (m == 0 || (after != ' ' && after != '\t' && after != '\r' && after != '\n'))
                return Fail(r, PXL_ERR_HEADER, at, "expected a PJL line or the stream header");
            if (!Line(r, &line))
                return Cut(r, at, "a PJL line");
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            Add(r, PXL_PJL, at, line);
            continue;
        }
        if (b == ')' || b == '(' || b == '\'') {
            if (!Line(r, &line))
                return Cut(r, at, "the stream header");
            if (!ReadHeader(r, at, line))
                return false;
            Add(r, PXL_HEADER, at, line);
            if (!ReadStream(r))
                return false;
            continue;
        }
        return Fail(r, PXL_ERR_HEADER, at, "expected a PJL line or the stream header");
    }
    return true;
}

}  // namespace

const PxlAttr *PxlItem::Find(unsigned id) const
{
    for (const PxlAttr &a : attrs)
        if (a.id == id)
            return &a;
    return nullptr;
}

bool PxlRead(const uint8_t *data, size_t size, PxlJob *job)
{
    *job = PxlJob();
    Reader r;
    BR_Init(&r.br, data, data ? (DWORD)size : 0);
    r.base = r.br.pCur;
    r.job = job;
    return ReadJob(r);
}

std::vector<const PxlItem *> PxlOperators(const PxlJob &job)
{
    std::vector<const PxlItem *> ops;
    for (const PxlItem &item : job.items)
        if (item.kind == PXL_OPERATOR)
            ops.push_back(&item);
    return ops;
}
