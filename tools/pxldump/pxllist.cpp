// The readable listing of a decoded job.
#include "tools/pxldump/pxlread.h"

#include <stdio.h>

namespace {

const size_t kShown = 16;  // array elements listed before "..."

void Append(std::string *s, const char *fmt, double v)
{
    char buf[48];
    snprintf(buf, sizeof buf, fmt, v);
    *s += buf;
}

void AppendNumber(std::string *s, double v, bool real)
{
    Append(s, real ? "%g" : "%.0f", v);
}

// Text with every byte outside printable ASCII as \xNN.
std::string Escaped(const std::string &text)
{
    std::string out;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += (char)c;
        } else {
            char buf[8];
            snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        }
    }
    return out;
}

// The protocol's name, or the number for a value it does not define.
std::string NameOf(const char *name, const char *kind, unsigned value)
{
    return name ? name : kind + std::to_string(value);
}

bool Printable(const std::vector<double> &values)
{
    if (values.empty())
        return false;
    for (double v : values)
        if (v < 0x20 || v >= 0x7F)
            return false;
    return true;
}

// "Name=type(values)", or "type[n](values)" for arrays; ubyte arrays of text as "text".
std::string AttrText(const PxlAttr &a)
{
    std::string s = NameOf(PxlAttributeName(a.id), "attr", a.id) + '=' +
                    NameOf(PxlTypeName(a.type), "type", a.type);
    bool real = (a.type & 7) == 5;
    if ((a.type & 0xF8) == 0xC8) {
        s += '[' + std::to_string(a.values.size()) + ']';
        if (a.type == 0xC8 && Printable(a.values)) {
            std::string text;
            for (double v : a.values)
                text += (char)v;
            return s + '"' + Escaped(text) + '"';
        }
    }
    s += '(';
    for (size_t i = 0; i < a.values.size() && i < kShown; i++) {
        if (i)
            s += ' ';
        AppendNumber(&s, a.values[i], real);
    }
    if (a.values.size() > kShown)
        s += " ...";
    return s + ')';
}

}  // namespace

std::string PxlItemText(const PxlItem &item)
{
    switch (item.kind) {
    case PXL_UEL:
        return "UEL";
    case PXL_PJL:
        return "PJL " + Escaped(item.text);
    case PXL_HEADER:
        return "HEADER " + Escaped(item.text);
    case PXL_OPERATOR:
        break;
    }
    std::string s = NameOf(PxlOperatorName(item.tag), "op", item.tag);
    for (const PxlAttr &a : item.attrs)
        s += ' ' + AttrText(a);
    if (item.hasData)
        s += " +data " + std::to_string(item.data.size()) + " bytes";
    return s;
}

std::string PxlListing(const PxlJob &job)
{
    std::string out;
    char pos[32];
    for (const PxlItem &item : job.items) {
        snprintf(pos, sizeof pos, "%08zx  ", item.pos);
        out += pos + PxlItemText(item) + '\n';
    }
    if (job.error != PXL_OK && job.error != PXL_ERR_PROTOCOL) {
        snprintf(pos, sizeof pos, "%08zx", job.errorPos);
        out += std::string("error at ") + pos + " (byte " + std::to_string(job.errorPos) +
               "): " + job.message + '\n';
    }
    for (const PxlComplaint &c : job.complaints) {
        snprintf(pos, sizeof pos, "%08zx", c.pos);
        out += std::string("complaint at ") + pos + " (byte " + std::to_string(c.pos) +
               "): " + c.text + '\n';
    }
    return out;
}
