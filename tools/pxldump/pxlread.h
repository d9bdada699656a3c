// PCL XL job reader. Decodes a print job the way a printer reads it: the universal exit
// language, PJL lines and the stream header line, then the binary little-endian tokens (data
// type tags, attribute ids, operators, embedded data). It stops at the first thing a printer
// would refuse and says what and at which byte.
//
// It is written from the published protocol alone and shares nothing with the writer in
// pclxl/, so that each checks the other. What the protocol asks beyond the syntax (each
// operator's attributes, the data of images and characters, the nesting) is checked by
// pxlcheck.h over what this reader decoded.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

// What the reader refused. The position is the first byte of the refused token: the tag of a
// value left without an attribute id, the 0xF8/0xF9 of an id with no value, the tag of a token
// the data ends in, the start of a refused line; where an operator was due, the token found
// instead (or the end of the data).
enum PxlError {
    PXL_OK = 0,
    PXL_ERR_HEADER,          // a line before the stream that is neither PJL nor a stream header
    PXL_ERR_UNKNOWN_TAG,     // no data type, attribute, embedded-data or operator tag
    PXL_ERR_UNKNOWN_ATTR,    // an attribute id the protocol does not define
    PXL_ERR_ATTR_NO_VALUE,   // an attribute id with no value before it
    PXL_ERR_VALUE_NO_ATTR,   // a value not followed by its attribute id
    PXL_ERR_DUPLICATE_ATTR,  // one attribute twice in an attribute list
    PXL_ERR_NO_OPERATOR,     // an attribute list not closed by an operator
    PXL_ERR_ARRAY_LENGTH,    // an array length that is not a ubyte or uint16 value
    PXL_ERR_TRUNCATED,       // the data ends inside a token or a line
    PXL_ERR_EMBED_TOO_LONG,  // an embedded data block longer than what remains
    PXL_ERR_EMBED_PLACE,     // embedded data that does not follow an operator
    PXL_ERR_PROTOCOL,        // a stream that reads but breaks the protocol (pxlcheck.h)
};

enum PxlKind {
    PXL_UEL,       // ESC "%-12345X"
    PXL_PJL,       // a line beginning "@PJL"
    PXL_HEADER,    // the stream header line
    PXL_OPERATOR,  // an operator with its attribute list
};

struct PxlAttr {
    unsigned id;
    unsigned type;               // the data type tag of the value (0xC0...0xE5)
    size_t pos;                  // position of that tag
    std::vector<double> values;  // one for a scalar, two for xy, four for a box, n for an array
};

struct PxlItem {
    PxlKind kind = PXL_OPERATOR;
    size_t pos = 0;               // first byte (of an operator: its first attribute, else its tag)
    size_t tagPos = 0;            // position of the operator tag
    unsigned tag = 0;             // operator tag
    std::string text;             // PJL or header line without its line end
    std::vector<PxlAttr> attrs;   // in stream order
    bool hasData = false;         // embedded data followed the operator
    size_t dataPos = 0;           // position of the 0xFA/0xFB tag
    std::vector<uint8_t> data;    // the embedded bytes

    // The attribute with this id, or NULL.
    const PxlAttr *Find(unsigned id) const;
};

// One thing the protocol checker found (pxlcheck.h): where, and what.
struct PxlComplaint {
    size_t pos;        // the first byte of the operator (or of its data) complained of
    std::string text;  // without the position
};

struct PxlJob {
    std::vector<PxlItem> items;
    std::vector<PxlComplaint> complaints;  // from the protocol checker, in stream order
    int protocolClass = 0;      // from the last stream header: 2 for "2;1"
    int protocolRevision = 0;   // 1 for "2;1"
    PxlError error = PXL_OK;
    size_t errorPos = 0;
    std::string message;        // what was refused, without the position
};

// Decodes size bytes into *job (items up to the first refusal); false when something was
// refused.
bool PxlRead(const uint8_t *data, size_t size, PxlJob *job);

// A readable listing: one item a line, then the refusal or the checker's complaints if any.
std::string PxlListing(const PxlJob &job);
// One item as its listing line (without position or line end).
std::string PxlItemText(const PxlItem &item);

// The operators of a job, in order.
std::vector<const PxlItem *> PxlOperators(const PxlJob &job);

// Names from the protocol; NULL for a value it does not define.
const char *PxlOperatorName(unsigned tag);
const char *PxlAttributeName(unsigned id);
const char *PxlTypeName(unsigned tag);
