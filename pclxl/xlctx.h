// The device context of the PCL XL writer, and the one way the writer reaches it.
//
// The writer is linked into two modules and runs on each module's own context: the graphics
// module's PDEV and the spool-side module's device record. Every writer takes that context
// first, as a PXLDEV (the module's own structure, untyped), and touches it only through the
// functions below. Each module that links the writer defines them once, for its own
// context and byte sink; nothing else of the writer differs between the modules, so the same
// calls give the same bytes in both. Tests define them over a memory context (tests/pclxl).
#pragma once
#include "platform/kernel/platform.h"
#include "pclxl/xlgscache.h"

typedef void *PXLDEV;

#define XL_CMDBLOCK_SIZE 1024  // the command block, zero-filled, allocated with the context
#define XL_CMDBUF_MAX 255      // pending bytes never pass what the one-byte count holds
#define XL_FONTNAME_LEN 16     // characters of a downloaded font's name
#define XL_FONTNAME_SIZE (XL_FONTNAME_LEN + 1)  // the font-name buffer: the name, a terminator

// Where a context keeps its command buffer (XLCommandBuffer): the block that holds the
// pending bytes of the current operator, and their count.
struct XLCommandBuffer {
    BYTE *pBlock;  // XL_CMDBLOCK_SIZE bytes, never NULL while the context is in use
    BYTE *pcb;     // the fill count, 0 to XL_CMDBUF_MAX
};

// ---- defined by each module that links the writer

// The command buffer of the context.
XLCommandBuffer XL_GetCommandBuffer(PXLDEV dev);
// XLClassLevel of the context: 20, 21 or 30 for protocol class 2.0, 2.1, 3.0 (0 before the
// first document).
LONG *XL_GetClassLevel(PXLDEV dev);
// The module's byte sink (DevWrite) for the context: TRUE when it took the bytes; a count of
// 0 writes nothing and succeeds. Failures are sticky in the sink.
BOOL XL_DevWrite(PXLDEV dev, LPCVOID pv, DWORD cb);

// The graphics-state cache of the context (xlgscache.h).
XLGraphicsStateCache XL_GetGraphicsStateCache(PXLDEV dev);
// The font-name buffer of the context: XL_FONTNAME_SIZE bytes.
CHAR *XL_GetFontNameBuffer(PXLDEV dev);
// The rest of the page reset, called by PCL6InitializePageGS after it has reset the cache:
// the per-page state that other parts of the module keep in the context (the image block
// state, the text state, the user line dash, the palette store and the per-object palette
// flags of colour correction).
void XL_ResetPageDrawingState(PXLDEV dev);
