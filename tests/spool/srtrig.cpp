// The sorter's test rig and job recorder.
#include "tests/spool/srtrig.h"
#include "pclxl/xlattrid.h"
#include "pclxl/xlframe.h"
#include "pclxl/xlgsop.h"
#include "pclxl/xlops.h"
#include "pclxl/xlsession.h"
#include "pclxl/xltoken.h"
#include "platform/kernel/plat_path.h"
#include "platform/kernel/plat_test.h"
#include "platform/kernel/platform.h"
#include "spool/srtfile.h"
#include "spool/srtrec.h"
#include "tests/pclxl/xlmemdev.h"

#include <dirent.h>
#include <string.h>

namespace {

SortRig *Rig(void *pCtx) { return static_cast<SortRig *>(pCtx); }

std::vector<uint8_t> Encoded(void (*write)(XLMemDev *, const void *), const void *arg)
{
    XLMemDev m;
    m.lClassLevel = 21;
    write(&m, arg);
    return m.Bytes();
}

std::vector<uint8_t> Comment(const std::string &text)
{
    return Encoded([](XLMemDev *m, const void *a) {
        const std::string &t = *static_cast<const std::string *>(a);
        PCLComment(m, t.data(), (DWORD)t.size());
    }, &text);
}

std::vector<uint8_t> Op(BYTE op)
{
    return Encoded([](XLMemDev *m, const void *a) { WriteOperator(m, *static_cast<const BYTE *>(a)); },
                   &op);
}

std::vector<uint8_t> Origin(LONG x, LONG y)
{
    LONG xy[2] = {x, y};
    return Encoded([](XLMemDev *m, const void *a) {
        const LONG *p = static_cast<const LONG *>(a);
        PCL6_SetPageOrigin(m, p[0], p[1]);
    }, xy);
}

std::vector<uint8_t> Bytes(const void *pv, size_t cb)
{
    const uint8_t *p = static_cast<const uint8_t *>(pv);
    return std::vector<uint8_t>(p, p + cb);
}

void Append(std::vector<uint8_t> *a, const std::vector<uint8_t> &b)
{
    a->insert(a->end(), b.begin(), b.end());
}

}  // namespace

RecJob SequentialJob(int pages, LONG n, bool duplex)
{
    RecJob job;
    job.lPagesPerSide = n;
    job.lDuplexMode = duplex ? 2 : 1;
    int perSheet = (int)n * (duplex ? 2 : 1);
    int sheets = (pages + perSheet - 1) / perSheet;
    for (int s = 0, p = 1; s < sheets; s++) {
        RecSheet sheet;
        for (int side = 0; side < (duplex ? 2 : 1); side++) {
            RecSide rs;
            for (int k = 0; k < n; k++, p++)
                rs.subs.push_back(RecSubPage{p <= pages ? p : 0, 0});
            sheet.sides.push_back(rs);
        }
        job.sheets.push_back(sheet);
    }
    return job;
}

RecJob HalvesJob(int pages, bool duplex)
{
    RecJob job;
    job.lPagesPerSide = 2;
    job.lDuplexMode = duplex ? 2 : 1;
    int perSheet = duplex ? 2 : 1;
    for (int p = 1; p <= pages; p += perSheet) {
        RecSheet sheet;
        for (int side = 0; side < perSheet; side++) {
            RecSide rs;
            rs.subs = {RecSubPage{p + side <= pages ? p + side : 0, 0}, RecSubPage{0, 0}};
            sheet.sides.push_back(rs);
        }
        job.sheets.push_back(sheet);
    }
    return job;
}

void SortRig::SetUp()
{
    GlobalBlockTest::SetUp();
    SORTSetNextJobNumber(0);
    layout_.dwLayout = 1;
    layout_.lPagesPerSheet = 2;
    layout_.Psi.lDuplexMode = 2;
    settings_.dmPublic.dmPrintQuality = 600;
    settings_.dmPublic.dmYResolution = 600;
    settings_.dmPublic.dmDuplex = 1;

    out_.pfnDevWrite = [](void *pCtx, LPCVOID pv, DWORD cb) -> BOOL {
        SortRig *r = Rig(pCtx);
        if (cb == 0)
            return TRUE;
        if (SORTIsCapturing(&r->dev_))
            return SORTWriteData(&r->dev_, pv, cb);
        if (r->sticky_)
            return FALSE;
        if (++r->printerWrites_ == r->failPrinterAt_) {
            r->sticky_ = true;
            SetLastError(ERROR_WRITE_FAULT);
            return FALSE;
        }
        Append(&r->printer_, Bytes(pv, cb));
        return TRUE;
    };
    out_.pfnWriteObjects = nullptr;
    out_.pfnResendPageHeader = [](void *pCtx, const tagPAPERSELINFO *psi, BOOL fFront) -> BOOL {
        SortRig *r = Rig(pCtx);
        r->headers_.push_back(Header{psi->Input.lPaperId, fFront, psi->lMediaSource});
        std::vector<uint8_t> b = Encoded([](XLMemDev *m, const void *a) {
            const tagPAPERSELINFO *p = static_cast<const tagPAPERSELINFO *>(a);
            if (p->lDuplexMode > 1)
                PCLBeginPage(m, const_cast<tagPAPERSELINFO *>(p), 0, 0);
            else
                PCLBeginPage_SIMPLEX(m, const_cast<tagPAPERSELINFO *>(p), 0);
        }, psi);
        return r->out_.pfnDevWrite(pCtx, b.data(), (DWORD)b.size());
    };
    out_.pfnWritePageType = [](void *pCtx, LONG lType) -> BOOL {
        SortRig *r = Rig(pCtx);
        r->pageTypes_.push_back(lType);
        if (lType == 0 || lType == 18)
            return TRUE;
        std::vector<uint8_t> b = Comment("KTVPAGESET Insertion = " + std::to_string(lType));
        return r->out_.pfnDevWrite(pCtx, b.data(), (DWORD)b.size());
    };
    out_.pfnNupOffsetRegist = [](void *pCtx, LONG x, LONG y) -> BOOL {
        std::vector<uint8_t> b = Origin(x, y);
        return Rig(pCtx)->out_.pfnDevWrite(pCtx, b.data(), (DWORD)b.size());
    };
    out_.pfnForgetLastPaper = [](void *pCtx) { Rig(pCtx)->forgotPaper_++; };

    dev_.pSort = &sort_;
    dev_.pLayout = &layout_;
    dev_.pSettings = &settings_;
    dev_.pOut = &out_;
    dev_.pCtx = this;
}

void SortRig::TearDown()
{
    SORTAbortJob(&dev_);
    PLAT_SetDiskFree(-1);
    GlobalBlockTest::TearDown();
}

std::vector<uint8_t> SortRig::JobHeaderBytes()
{
    return Encoded([](XLMemDev *m, const void *) {
        PCL6_WriteStartJob(m);
        WriteEnterPCLXLClass(m);
        WriteCopyRight(m);
        PCLBeginSession(m, 600, 600, 0, 3);
        PCLOpenDataSource(m, 0, 1);
    }, nullptr);
}

bool SortRig::Dev(const std::vector<uint8_t> &bytes)
{
    return out_.pfnDevWrite(this, bytes.data(), (DWORD)bytes.size());
}

bool SortRig::Record(const RecJob &job)
{
    if (!SORTStartJob(&dev_))
        return false;
    bool ok = SORTWriteTags(&dev_, TAG_JOB_HEADER) && Dev(JobHeaderBytes()) &&
              SORTWriteTags(&dev_, TAG_END_SECTION);
    DWORD wm = 0;
    for (const RecSheet &sheet : job.sheets) {
        ok = ok && SORTWriteTags(&dev_, TAG_SHEET);
        for (const RecSide &side : sheet.sides) {
            ok = ok && SORTWriteTags(&dev_, TAG_PAGE_HEADER);
            if (!side.fSuppressed) {
                tagPAPERSELINFO psi = {};
                psi.Input.lPaperId = side.lPaperId;
                psi.Output = psi.Input;
                psi.lDuplexMode = job.lDuplexMode;
                psi.lPagesPerSheet = job.lPagesPerSide;
                psi.lInsertCategory = side.lInsertCategory;
                psi.lMediaSource = side.lTray;
                psi.lInsertSource = 9;
                psi.Orient.lCell = PSI_ORIENT_PORTRAIT;
                for (LONG e = 0; e < PSI_MAX_ORIGINS; e++)
                    psi.aOrigin[e].x = 1000 * e;
                ok = ok && SORTWriteTags(&dev_, TAG_END_SECTION) &&
                     SORTWriteTags(&dev_, TAG_PAPER_SELECTION) && Dev(Bytes(&psi, sizeof psi));
            }
            ok = ok && SORTWriteTags(&dev_, TAG_END_SECTION);
            for (const RecSubPage &sub : side.subs) {
                tagPAGEPROPS props = {side.lInsertCategory, sub.page != 0, 0};
                sort_.lSubPages++;
                ok = ok && SORTWriteTags(&dev_, TAG_SUBPAGE) &&
                     SORTWriteTags(&dev_, TAG_PAGE_PROPERTIES) && Dev(Bytes(&props, sizeof props)) &&
                     SORTWriteTags(&dev_, TAG_END_SECTION);
                if (sub.page) {
                    std::vector<uint8_t> hdr = Op(XL_OP_PUSHGS);
                    Append(&hdr, Origin(7, 7));
                    ok = ok && Dev(hdr) && SORTWriteTags(&dev_, TAG_SUBPAGE_ORIGIN) &&
                         SORTStoreOriginData(&dev_, 0, 0, 0, 0) &&
                         SORTWriteTags(&dev_, TAG_END_SECTION) &&
                         Dev(Comment("P" + std::to_string(sub.page)));
                }
                if (sub.watermark && sub.watermark != wm) {
                    if (wm)
                        ok = ok && SORTWriteTagsEx(&dev_, TAG_WATERMARK_FOOTER, wm) &&
                             Dev(Comment("RM" + std::to_string(wm))) &&
                             SORTWriteTags(&dev_, TAG_END_SECTION);
                    wm = sub.watermark;
                    ok = ok && SORTWriteTagsEx(&dev_, TAG_WATERMARK_HEADER, wm) &&
                         Dev(Comment("DL" + std::to_string(wm))) &&
                         SORTWriteTags(&dev_, TAG_END_SECTION);
                }
                if (sub.watermark)
                    ok = ok && Dev(Comment("W" + std::to_string(sub.watermark)));
                if (sub.page)
                    ok = ok && Dev(Op(XL_OP_POPGS));
                ok = ok && SORTWriteTags(&dev_, TAG_END_SECTION);
            }
            ok = ok && SORTWriteTags(&dev_, TAG_PAGE_FOOTER);
            if (!side.fSuppressed)
                ok = ok && Dev(Encoded([](XLMemDev *m, const void *) { PCLEndPage(m, 1); }, nullptr));
            ok = ok && SORTWriteTags(&dev_, TAG_END_SECTION);
        }
        ok = ok && SORTWriteTags(&dev_, TAG_END_SECTION);
    }
    if (wm || job.dwFinalWatermarkDelete) {
        DWORD id = wm ? wm : job.dwFinalWatermarkDelete;
        ok = ok && SORTWriteTagsEx(&dev_, TAG_WATERMARK_FOOTER, id) &&
             Dev(Comment("RM" + std::to_string(id))) && SORTWriteTags(&dev_, TAG_END_SECTION);
    }
    std::vector<uint8_t> docFooter = Encoded([](XLMemDev *m, const void *) {
        WriteOperator(m, XL_OP_CLOSEDATASOURCE);
        WriteOperator(m, XL_OP_ENDSESSION);
    }, nullptr);
    ok = ok && SORTWriteTags(&dev_, TAG_JOB_FOOTER) && Dev(docFooter) &&
         SORTWriteTags(&dev_, TAG_END_SECTION) &&
         Dev(Encoded([](XLMemDev *m, const void *) { PCL6_WriteEndJob(m); }, nullptr));
    pagesPerSide_ = job.lPagesPerSide;
    return ok;
}

PxlJob SortRig::Printed() const
{
    // Bytes without a job header (a test's bare writes) are read as a stream.
    static const char header[] = ") HP-PCL XL;2;1;\n";
    std::vector<uint8_t> all;
    if (printer_.empty() || printer_[0] != 0x1B)
        all.assign(header, header + sizeof header - 1);
    all.insert(all.end(), printer_.begin(), printer_.end());
    PxlJob job;
    EXPECT_TRUE(PxlRead(all.data(), all.size(), &job))
        << job.message << " at " << job.errorPos;
    return job;
}

std::string SortRig::Sides() const
{
    PxlJob job = Printed();
    std::string all;
    std::vector<std::string> halves;
    size_t half = 0;
    LONG n = pagesPerSide_ > 0 ? pagesPerSide_ : 1;
    for (const PxlItem &it : job.items) {
        if (it.kind != PXL_OPERATOR)
            continue;
        if (it.tag == XL_OP_BEGINPAGE) {
            halves.assign((size_t)n, "B");
        } else if (it.tag == XL_OP_SETPAGEORIGIN) {
            const PxlAttr *a = it.Find(XL_ATTR_PAGEORIGIN);
            // The cell of the origin: the nearest thousand (marks shift it a little).
            LONG x = a && !a->values.empty() ? (LONG)a->values[0] : 0;
            LONG cell = (x + 500 >= 0 ? x + 500 : x + 500 - 999) / 1000;
            half = cell >= 0 ? (size_t)(cell % n) : 0;
        } else if (it.tag == XL_OP_COMMENT && half < halves.size()) {
            const PxlAttr *a = it.Find(XL_ATTR_COMMENTDATA);
            std::string text;
            if (a)
                for (double v : a->values)
                    text += (char)v;
            if (text.size() > 1 && text[0] == 'P')
                halves[half] = "p" + text.substr(1);
            else if (text.size() > 1 && text[0] == 'W')
                halves[half] += "w" + text.substr(1);
        } else if (it.tag == XL_OP_ENDPAGE) {
            std::string s;
            for (size_t i = 0; i < halves.size(); i++)
                s += (i ? "|" : "") + halves[i];
            all += (all.empty() ? "[" : " [") + s + "]";
        }
    }
    return all;
}

std::string SortRig::Comments() const
{
    PxlJob job = Printed();
    std::string all;
    for (const PxlItem &it : job.items) {
        if (it.kind != PXL_OPERATOR || it.tag != XL_OP_COMMENT)
            continue;
        const PxlAttr *a = it.Find(XL_ATTR_COMMENTDATA);
        std::string text;
        if (a)
            for (double v : a->values)
                text += (char)v;
        all += (all.empty() ? "" : " ") + text;
    }
    return all;
}

std::vector<LONG> SortRig::OriginsX() const
{
    PxlJob job = Printed();
    std::vector<LONG> xs;
    bool second = false;  // each printed sub-page has its recorded origin (7, 7) first
    for (const PxlItem &it : job.items) {
        if (it.kind != PXL_OPERATOR || it.tag != XL_OP_SETPAGEORIGIN)
            continue;
        const PxlAttr *a = it.Find(XL_ATTR_PAGEORIGIN);
        if (second && a && !a->values.empty())
            xs.push_back((LONG)a->values[0]);
        second = !second;
    }
    return xs;
}

std::vector<uint8_t> SortRig::FileBytes(const std::u16string &name)
{
    std::string s = HostRead(HostOf(name));
    return std::vector<uint8_t>(s.begin(), s.end());
}

void SortRig::SetFileBytes(const std::u16string &name, const std::vector<uint8_t> &bytes)
{
    HostWrite(HostOf(name), std::string(bytes.begin(), bytes.end()));
}

bool SortRig::TempFileExists(const std::u16string &name) const
{
    return HostExists(HostOf(u"C:\\WINDOWS\\Temp\\" + name));
}

int SortRig::SortFilesLeft() const
{
    DIR *d = opendir(HostOf(u"C:\\WINDOWS\\Temp").c_str());
    if (!d)
        return -1;
    int n = 0;
    while (const struct dirent *e = readdir(d)) {
        std::string s = e->d_name;
        if (s.size() > 4 && s.compare(s.size() - 4, 4, ".SRT") == 0)
            n++;
    }
    closedir(d);
    return n;
}
