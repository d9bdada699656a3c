// The memory device context.
#include "tests/pclxl/xlmemdev.h"
#include "tools/pxldump/pxlcheck.h"

XLMemDev::XLMemDev()
{
    hBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, XL_CMDBLOCK_SIZE);
    pBlock = hBlock ? (BYTE *)GlobalLock(hBlock) : nullptr;
    cbPending = 0;
}

XLMemDev::~XLMemDev()
{
    if (hBlock) {
        GlobalUnlock(hBlock);
        GlobalFree(hBlock);
    }
}

std::vector<uint8_t> XLMemDev::Bytes() const
{
    std::vector<uint8_t> all;
    for (const std::vector<uint8_t> &w : writes)
        all.insert(all.end(), w.begin(), w.end());
    return all;
}

std::string XLMemDev::Text() const
{
    std::vector<uint8_t> all = Bytes();
    return std::string(all.begin(), all.end());
}

std::vector<size_t> XLMemDev::Lengths() const
{
    std::vector<size_t> lengths;
    for (const std::vector<uint8_t> &w : writes)
        lengths.push_back(w.size());
    return lengths;
}

bool XLMemDecodeJob(const XLMemDev &m, PxlJob *job, bool check)
{
    std::vector<uint8_t> all = m.Bytes();
    if (!PxlRead(all.data(), all.size(), job))
        return false;
    return !check || PxlCheck(job, PXL_SCOPE_JOB);
}

bool XLMemDecodeStream(const XLMemDev &m, PxlJob *job, bool check)
{
    std::string header = m.lClassLevel == 30   ? ") HP-PCL XL;3;0;\n"
                         : m.lClassLevel == 21 ? ") HP-PCL XL;2;1;\n"
                                               : ") HP-PCL XL;2;0;\n";
    std::vector<uint8_t> all(header.begin(), header.end());
    std::vector<uint8_t> bytes = m.Bytes();
    all.insert(all.end(), bytes.begin(), bytes.end());
    if (!PxlRead(all.data(), all.size(), job))
        return false;
    bool ok = !check || PxlCheck(job, PXL_SCOPE_PAGE);
    job->items.erase(job->items.begin());  // the header
    return ok;
}

XLCommandBuffer XL_GetCommandBuffer(PXLDEV dev)
{
    XLMemDev *m = static_cast<XLMemDev *>(dev);
    return XLCommandBuffer{m->pBlock, &m->cbPending};
}

LONG *XL_GetClassLevel(PXLDEV dev) { return &static_cast<XLMemDev *>(dev)->lClassLevel; }

BOOL XL_DevWrite(PXLDEV dev, LPCVOID pv, DWORD cb)
{
    XLMemDev *m = static_cast<XLMemDev *>(dev);
    if (cb == 0)
        return TRUE;
    int call = m->calls++;
    if (m->failFrom >= 0 && call >= m->failFrom)
        return FALSE;
    const uint8_t *p = static_cast<const uint8_t *>(pv);
    m->writes.emplace_back(p, p + cb);
    return TRUE;
}

XLGraphicsStateCache XL_GetGraphicsStateCache(PXLDEV dev)
{
    XLMemDev *m = static_cast<XLMemDev *>(dev);
    XLMemPdev &p = m->pdev;
    return XLGraphicsStateCache{&p.Char,     &p.FillClip,    &p.lCharAngle, &p.Color,
                                &p.flGState, &p.bObjectType, &p.Pattern,    m->bSpoolSide};
}

CHAR *XL_GetFontNameBuffer(PXLDEV dev) { return static_cast<XLMemDev *>(dev)->pdev.szFontName; }

void XL_ResetPageDrawingState(PXLDEV dev) { static_cast<XLMemDev *>(dev)->cPageResets++; }
