// The reference render: pages drawn by the engine, written as PNG files.
#include "host/ktqprintrender.h"
#include "host/hostrender.h"
#include "host/ktqprintdoc.h"
#include "host/ktqprintsetup.h"

#include <png.h>
#include <stdio.h>

namespace {

// Letter, in inches.
constexpr double kPageWidth = 8.5, kPageLength = 11.0;

// Writes the bitmap as an 8-bit RGB PNG under a temporary name, then renames it into place.
BOOL WritePng(const SURFOBJ *pso, const std::string &file, std::string *pWhy)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = (png_uint_32)pso->sizlBitmap.cx;
    image.height = (png_uint_32)pso->sizlBitmap.cy;
    image.format = PNG_FORMAT_RGB;
    const std::string temp = file + ".~tmp";
    // A top-down bitmap's rows are lDelta bytes apart, each pixel red, green, blue.
    if (!png_image_write_to_file(&image, temp.c_str(), 0, pso->pvScan0, pso->lDelta, nullptr)) {
        *pWhy = "cannot write " + file + ": " + image.message;
        remove(temp.c_str());
        return FALSE;
    }
    if (rename(temp.c_str(), file.c_str()) != 0) {
        *pWhy = "cannot write " + file;
        remove(temp.c_str());
        return FALSE;
    }
    return TRUE;
}

}  // namespace

std::string KTQP_RenderFile(const std::string &output, ULONG iPage, ULONG cPages)
{
    if (cPages <= 1)
        return output;
    size_t slash = output.rfind('/'), dot = output.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        dot = output.size();
    return output.substr(0, dot) + "-" + std::to_string(iPage) + output.substr(dot);
}

BOOL KTQP_Render(const KTQP_RENDER *p, std::vector<std::string> *pFiles, std::string *pMessage)
{
    pFiles->clear();
    std::string why, leftOut;
    // The text's fonts are the machine's; without one the text is left out.
    if (!p->machine.empty() && !KTQP_UseMachine(p->machine, &why))
        leftOut = "the text (" + why + ")";
    HOST_DOCUMENT doc = KTQP_SampleDocument(p->lDpi, p->cPages);
    const LONG cx = (LONG)(kPageWidth * p->lDpi), cy = (LONG)(kPageLength * p->lDpi);
    for (size_t i = 0; i < doc.pages.size(); i++) {
        std::string failure;
        SURFOBJ *pso = HOST_RenderPage(&doc, &doc.pages[i], cx, cy, &failure);
        if (!pso) {
            *pMessage = "page " + std::to_string(i + 1) + ": " + failure;
            return FALSE;
        }
        if (!failure.empty() && leftOut.empty())
            leftOut = "page " + std::to_string(i + 1) + ": " + failure;
        const std::string file = KTQP_RenderFile(p->output, (ULONG)i + 1, (ULONG)doc.pages.size());
        BOOL ok = WritePng(pso, file, pMessage);
        HOST_FreeRender(pso);
        if (!ok)
            return FALSE;
        pFiles->push_back(file);
    }
    *pMessage = "rendered " + std::to_string(pFiles->size()) + " page(s) at " + std::to_string(p->lDpi) +
                " dpi to " + (pFiles->size() == 1 ? pFiles->front() : KTQP_RenderFile(p->output, 1, 2) + " ...");
    if (!leftOut.empty())
        *pMessage += "; left out: " + leftOut;
    return TRUE;
}
