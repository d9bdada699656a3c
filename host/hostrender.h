// The host's reference rendering: a page of a document drawn by the platform's graphics engine
// alone onto a plain 24-bit bitmap, as the page should look on paper, with no driver involved.
#pragma once
#include "host/hostpage.h"
#include "platform/engine/plat_ddiobj.h"

#include <string>

// A white top-down 24-bit engine bitmap of cx x cy pixels with the page drawn on it (red in
// the first byte of each pixel), locked; free it with HOST_FreeRender. NULL with the failure in
// words when the bitmap cannot be made; an item that cannot be drawn is left out and named in
// *pFailure (may be NULL), the rest of the page is drawn.
SURFOBJ *HOST_RenderPage(const HOST_DOCUMENT *pDoc, const HOST_PAGE *pPage, LONG cx, LONG cy,
                         std::string *pFailure);
void HOST_FreeRender(SURFOBJ *pso);
