// ktqprint's reference render: the sample document drawn by the platform's graphics engine
// alone onto plain bitmaps, one PNG file a page, as the pages should look on paper.
#pragma once
#include "platform/kernel/plat_types.h"

#include <string>
#include <vector>

#define KTQP_RENDER_DPI_MIN 36
#define KTQP_RENDER_DPI_MAX 600

struct KTQP_RENDER {
    std::string machine; // host folder of a machine root with the sample's fonts, or empty
    LONG lDpi;           // of the bitmaps
    ULONG cPages;        // pages of the sample document
    std::string output;  // OUT.png: with several pages OUT-1.png, OUT-2.png ...
};

// The file of page i (from 1) of n.
std::string KTQP_RenderFile(const std::string &output, ULONG iPage, ULONG cPages);
// Renders the pages of the sample document, each on a Letter page at the resolution, and
// writes each as a PNG (to a temporary name, then renamed into place). The files written go to
// *pFiles. A message for the person either way: what was written, what was left out of the
// pages (text without its fonts), or what stopped it.
BOOL KTQP_Render(const KTQP_RENDER *pRender, std::vector<std::string> *pFiles, std::string *pMessage);
