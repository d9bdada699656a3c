// Tags of the PCL XL binary binding that the writer emits.
#pragma once

#define XL_TAG_UBYTE 0xC0
#define XL_TAG_UINT16 0xC1
#define XL_TAG_UINT32 0xC2
#define XL_TAG_SINT16 0xC3
#define XL_TAG_SINT32 0xC4
#define XL_TAG_REAL32 0xC5
#define XL_TAG_UBYTE_ARRAY 0xC8
#define XL_TAG_UINT16_ARRAY 0xC9
#define XL_TAG_SINT16_ARRAY 0xCB
#define XL_TAG_UBYTE_XY 0xD0
#define XL_TAG_UINT16_XY 0xD1
#define XL_TAG_SINT16_XY 0xD3
#define XL_TAG_REAL32_XY 0xD5
#define XL_TAG_UBYTE_BOX 0xE0
#define XL_TAG_SINT16_BOX 0xE3
#define XL_TAG_ATTR_UBYTE 0xF8     // attribute identifier, one byte follows
#define XL_TAG_DATALEN 0xFA        // embedded data, uint32 length follows
#define XL_TAG_DATALEN_BYTE 0xFB   // embedded data, ubyte length follows

#define XL_ARRAY_MAX 65535  // array lengths are 16-bit
