// The job font cache, read back from the printer's stream: which codes characters get, which
// blocks are reused and when, the budget, the job fonts' ids and generations, and a seeded
// run of random batches checked against the printer model after every piece.
#include "tests/fonts/fnttext.h"

#include <random>

namespace {

class JobFontTest : public TextMachine {
protected:
    // The description of the font of a text call, as the text code makes it.
    NTFONTINFO Info(FONTOBJ *pfo, LONG lHeight = 1200)
    {
        NTFONTINFO fi = {};
        IFIMETRICS *pifi = FONTOBJ_pifi(pfo);
        fi.wFontType = (WORD)(pfo->flFontType & 7);
        fi.dwKind = pfo->flFontType & 7;
        fi.flSim = pfo->flFontType & (FO_SIM_BOLD | FO_SIM_ITALIC);
        CopyUnicode2Str(fi.szFace, (LPCWSTR)((BYTE *)pifi + pifi->dpwszFaceName), 32);
        fi.wWeight = pifi->usWinWeight;
        fi.sMaxWidth = pifi->fwdMaxCharInc;
        fi.sAveWidth = pifi->fwdAveCharWidth;
        fi.iUniq = pfo->iUniq;
        fi.iTTUniq = pfo->iTTUniq;
        fi.lExactHeight = lHeight;
        fi.lHeightUsed = lHeight;
        fi.wPointSize = fi.wPointSize2 = (WORD)(lHeight / 100);
        fi.bDLMethod = p()->pdm->bTTDownload;
        fi.pfo = pfo;
        fi.pifi = pifi;
        return fi;
    }
    JOBFONT *Outline(FONTOBJ *pfo, NTFONTINFO *pfi)
    {
        p()->pdm->bTTDownload = 1;
        pfi->bDLMethod = 1;
        JOBFONT *pjf = InitTTOutlineFont(p(), pfi);
        EXPECT_NE(pjf, nullptr);
        if (pjf)
            pjf->pImage = (const BYTE *)FONTOBJ_pvTrueTypeFontFile(pfo, &pjf->cbImage);
        return pjf;
    }
    JOBFONT *Bitmap(NTFONTINFO *pfi)
    {
        p()->pdm->bTTDownload = 0;
        pfi->bDLMethod = 0;
        JOBFONT *pjf = InitTTBitmapFont(p(), pfi);
        EXPECT_NE(pjf, nullptr);
        return pjf;
    }
    // Downloads a string's glyphs piece by piece as the glyph runs do; the device codes of
    // its glyphs, and the size of each piece.
    std::vector<unsigned> Download(JOBFONT *pjf, NTFONTINFO *pfi, STROBJ *pstro,
                                   std::vector<ULONG> *pPieces = nullptr)
    {
        std::vector<unsigned> codes;
        ops_.clear();
        CHARINFO *pci = InitializeCharInfo(p(), pstro->pwszOrg, pstro->pgp, pstro->cGlyphs);
        EXPECT_NE(pci, nullptr);
        if (!pci)
            return codes;
        for (ULONG i = 0; i < pstro->cGlyphs; i++)
            pci[i].pgp = &pstro->pgp[i];
        InitializeBlockOfChars(p(), pjf, pci, pstro->cGlyphs);
        for (ULONG done = 0; done < pstro->cGlyphs;) {
            ULONG n = PDL_DownloadBlocksOfChars(p(), pjf, pfi, 0, pci + done, pstro->cGlyphs - done);
            EXPECT_GE(n, 1u);
            if (n == 0)
                break;
            for (ULONG i = done; i < done + n; i++)
                codes.push_back(pci[i].wCode);
            CheckPiece(pjf, pci + done, n);
            if (pPieces)
                pPieces->push_back(n);
            done += n;
        }
        FNT_UnlockCharInfo(p());
        return codes;
    }
    // Every record of a piece is defined in the printer, in the font it will print in, with
    // its glyph: an outline character names the record's glyph, a bitmap one has its size.
    void CheckPiece(JOBFONT *pjf, const CHARINFO *pci, ULONG n)
    {
        std::vector<TxOp> ops = Sent();
        ops_.insert(ops_.end(), ops.begin(), ops.end());
        for (ULONG i = 0; i < n; i++) {
            const CHARINFO &c = pci[i];
            const GLYPHBITS *pgb = c.pgp->pgdf ? c.pgp->pgdf->pgb : nullptr;
            BOOL empty = !pgb || pgb->sizlBitmap.cx == 0 || pgb->sizlBitmap.cy == 0;
            std::string font = pjf->dwKind == FNT_KIND_OUTLINE
                                   ? "OTT" + std::to_string(pjf->wId)
                                   : "BTT" + std::to_string(pjf->wId + (c.wCode >> 8));
            auto f = printer_.fonts.find(font);
            ASSERT_NE(f, printer_.fonts.end()) << font;
            auto ch = f->second.chars.find(c.wCode);
            if (pjf->dwKind == FNT_KIND_BITMAP && empty) {
                // An empty glyph sends nothing: its code prints nothing (an evicted block's
                // empty character may stand there).
                if (ch != f->second.chars.end()) {
                    ASSERT_EQ(ch->second, std::vector<uint8_t>(10, 0)) << font << " code " << c.wCode;
                }
                continue;
            }
            ASSERT_NE(ch, f->second.chars.end()) << font << " code " << c.wCode;
            const std::vector<uint8_t> &d = ch->second;
            ASSERT_GE(d.size(), 10u);
            if (pjf->dwKind == FNT_KIND_OUTLINE) {
                ASSERT_EQ((unsigned)(d[8] << 8 | d[9]), c.pgp->hg) << "glyph of code " << c.wCode;
            } else {
                ASSERT_EQ((unsigned)(d[6] << 8 | d[7]), (unsigned)pgb->sizlBitmap.cx) << "code " << c.wCode;
                ASSERT_EQ((unsigned)(d[8] << 8 | d[9]), (unsigned)pgb->sizlBitmap.cy) << "code " << c.wCode;
            }
        }
        ASSERT_EQ(Complaints(), "");
        Counters();
    }
    // The record's totals are the sums over its blocks.
    void Counters()
    {
        JOBFONTSINFO *pjfi = FNT_JobFonts(p());
        ASSERT_NE(pjfi, nullptr);
        DWORD cb = 0, n = 0;
        for (const CHARMIX &b : pjfi->aBlocks) {
            cb += (DWORD)b.cbDownloaded;
            n += b.cDownloaded;
        }
        EXPECT_EQ(pjfi->cbIn, cb);
        EXPECT_EQ(pjfi->cCharsIn, n);
    }
    // Glyph-index text of glyphs from..from+n-1.
    STROBJ *Glyphs(FONTOBJ *pfo, unsigned from, unsigned n)
    {
        std::u16string s;
        for (unsigned g = from; g < from + n; g++)
            s += (char16_t)g;
        return String(pfo, s, 100, 200, SO_GLYPHINDEX_TEXTOUT);
    }
    std::vector<TxOp> ops_;  // written by the last download
};

std::vector<unsigned> Range(unsigned from, unsigned n)
{
    std::vector<unsigned> v;
    for (unsigned i = 0; i < n; i++)
        v.push_back(from + i);
    return v;
}

// Blocks are handed out from block 0, then the least recently used: block 127, 126, ...; a
// character already held keeps its code and is not sent again; each sub-font of a bitmap
// font gets its header once.
TEST_F(JobFontTest, CodesFromTheRing)
{
    FONTOBJ *pfo = TrueType("DejaVuSans.ttf", 40);
    NTFONTINFO fi = Info(pfo);
    JOBFONT *pjf = Bitmap(&fi);
    ASSERT_NE(pjf, nullptr);
    EXPECT_EQ(pjf->wId, 100);
    std::vector<unsigned> codes = Download(pjf, &fi, String(pfo, u"ABCDEFGHIJKLMNOPQRST"));
    std::vector<unsigned> want = Range(0, 16);
    for (unsigned c : Range(2032, 4))
        want.push_back(c);
    EXPECT_EQ(codes, want);
    EXPECT_EQ(printer_.fonts.count("BTT100"), 1u);
    EXPECT_EQ(printer_.fonts.count("BTT107"), 1u) << "codes 2032 and up are sub-font 7's";
    EXPECT_EQ(printer_.fonts.size(), 2u);

    EXPECT_EQ(Download(pjf, &fi, String(pfo, u"CAT")), (std::vector<unsigned>{2, 0, 2035}));
    EXPECT_TRUE(Only(Sent(), "ReadChar").empty()) << "held characters are not sent again";
    EXPECT_EQ(Download(pjf, &fi, String(pfo, u"U")), (std::vector<unsigned>{2036}));
    EXPECT_EQ(Only(Sent(), "ReadChar").size(), 0u) << "checked by the piece";
    EXPECT_EQ(Only(Sent(), "BeginFontHeader").size(), 0u);

    // Characters are keyed by their glyph: glyph-index text of a glyph held prints the same.
    STROBJ *idx = Glyphs(pfo, (unsigned)String(pfo, u"A")->pgp[0].hg, 1);
    EXPECT_EQ(Download(pjf, &fi, idx), (std::vector<unsigned>{0}));
}

// An outline font's header goes once, before its first character; its characters carry
// their glyph ids, a composite's parts follow under the component code.
TEST_F(JobFontTest, OutlineCharacters)
{
    FONTOBJ *pfo = TrueType("DejaVuSans.ttf", 50);
    NTFONTINFO fi = Info(pfo);
    JOBFONT *pjf = Outline(pfo, &fi);
    ASSERT_NE(pjf, nullptr);
    std::vector<unsigned> codes = Download(pjf, &fi, String(pfo, u"Hello \u00C1"));
    EXPECT_EQ(codes, (std::vector<unsigned>{0, 1, 2, 2, 3, 4, 5})) << "one block; 'l' twice is one code";
    const TxPrinter::Font &f = printer_.fonts["OTT100"];
    EXPECT_EQ(f.chars.size(), 6u);
    EXPECT_EQ(f.chars.at(4).size(), 10u) << "a space has no outline";
    EXPECT_GE(f.components.size(), 2u) << "A and the acute of U+00C1";
    EXPECT_NE(pjf->pMap->fOutlineSent, 0u);
    EXPECT_NE(fi.wFontType & FNT_TYPE_OUTLINE_SENT, 0);
}

// With a budget of 1000 bytes and outline characters estimated at 1024, each piece holds one
// character, and before it every downloaded block is emptied, least recent first.
TEST_F(JobFontTest, BudgetBelowOneCharacter)
{
    FONTOBJ *pfo = TrueType("DejaVuSans.ttf", 50);
    NTFONTINFO fi = Info(pfo);
    JOBFONT *pjf = Outline(pfo, &fi);
    ASSERT_NE(pjf, nullptr);
    FNT_JobFonts(p())->cbBudget = 1000;
    std::vector<ULONG> pieces;
    std::vector<unsigned> codes = Download(pjf, &fi, String(pfo, u"abc"), &pieces);
    EXPECT_EQ(pieces, (std::vector<ULONG>{1, 1, 1}));
    // Each piece releases the whole ring, the block just taken with it, and then takes the
    // least recent block: 127, 126, 125.
    EXPECT_EQ(codes, (std::vector<unsigned>{2032, 2016, 2000}));
    std::vector<std::string> seq;
    for (const TxOp &o : ops_)
        if (o.name == "BeginChar" || o.name == "ReadChar")
            seq.push_back(o.name == "BeginChar" ? "[" : std::to_string((int)o.At(XL_ATTR_CHARCODE)) +
                                                          (o.data.size() == 10 && o.data[3] == 8 ? "e" : ""));
    EXPECT_EQ(seq,
              (std::vector<std::string>{"[", "2032", "[", "2032e", "[", "2016", "[", "2016e", "[", "2000"}))
        << "before each character the one before is emptied";
    JOBFONTSINFO *pjfi = FNT_JobFonts(p());
    EXPECT_EQ(pjfi->cCharsIn, 1);
    EXPECT_EQ(pjfi->cCharsFreed, 2);
}

// Budget edges: a character whose estimate reaches the budget exactly is sent beside what the
// printer holds; one byte less and the least recent block is emptied first. A bitmap
// character far larger than the budget is still sent, alone in its piece.
TEST_F(JobFontTest, BudgetEdges)
{
    FONTOBJ *pfo = TrueType("DejaVuSans.ttf", 50);
    for (int less : {0, 1}) {
        SCOPED_TRACE(less);
        Open(GdSettings(), 0);
        NTFONTINFO fi = Info(pfo);
        JOBFONT *pjf = Outline(pfo, &fi);
        ASSERT_NE(pjf, nullptr);
        Download(pjf, &fi, String(pfo, u"x"));
        JOBFONTSINFO *pjfi = FNT_JobFonts(p());
        pjfi->cbBudget = pjfi->cbIn + 1024 - less;
        EXPECT_EQ(Download(pjf, &fi, String(pfo, u"y")), (std::vector<unsigned>{less ? 2032u : 1u}));
        EXPECT_EQ(pjfi->cCharsFreed, less) << "x is evicted only when the budget is passed";
        EXPECT_EQ(pjfi->cCharsIn, 2 - less);
    }
    Open(GdSettings(), 0);
    FONTOBJ *big = TrueType("DejaVuSans.ttf", 300);
    NTFONTINFO fi = Info(big, 7200);
    JOBFONT *pjf = Bitmap(&fi);
    ASSERT_NE(pjf, nullptr);
    FNT_JobFonts(p())->cbBudget = 100;
    ASSERT_GT(EstimateCharSize(pjf, &fi), 100);
    std::vector<ULONG> pieces;
    EXPECT_EQ(Download(pjf, &fi, String(big, u"WM"), &pieces), (std::vector<unsigned>{2032, 2016}));
    EXPECT_EQ(pieces, (std::vector<ULONG>{1, 1}));
}

// 30 distinct fonts get ids 100 to 332; the 31st removes every font from the printer and
// starts again at 100. The same outline face at another size stays one job font, marked new.
TEST_F(JobFontTest, GenerationsAndSizes)
{
    FONTOBJ *pfo = TrueType("DejaVuSans.ttf", 30);
    NTFONTINFO fi = Info(pfo);
    p()->pdm->bTTDownload = 0;
    fi.bDLMethod = 0;
    for (int i = 0; i < 30; i++) {
        fi.iUniq = 1000 + i;
        JOBFONT *pjf = InitTTBitmapFont(p(), &fi);
        ASSERT_NE(pjf, nullptr);
        EXPECT_EQ(pjf->wId, 100 + 8 * i);
        EXPECT_EQ(FNT_JobFonts(p())->cCapacity, (i / 5 + 1) * 5);
        Download(pjf, &fi, String(pfo, u"a"));
    }
    EXPECT_EQ(printer_.fonts.size(), 30u) << "one sub-font each";
    fi.iUniq = 2000;
    JOBFONT *pjf = InitTTBitmapFont(p(), &fi);
    ASSERT_NE(pjf, nullptr);
    EXPECT_EQ(pjf->wId, 100);
    EXPECT_EQ(Only(Sent(), "RemoveFont").size(), 30u);
    EXPECT_TRUE(printer_.fonts.empty());
    EXPECT_EQ(FNT_JobFonts(p())->cFonts, 1);
    fi.iUniq = 1000;
    EXPECT_EQ(InitTTBitmapFont(p(), &fi)->wId, 108) << "the first generation is forgotten";

    FONTOBJ *f12 = TrueType("DejaVuSans.ttf", 100);
    NTFONTINFO a = Info(pfo, 1000), b = Info(f12, 1200);
    JOBFONT *pa = Outline(pfo, &a);
    ASSERT_NE(pa, nullptr);
    pa->fNew = 0;
    p()->lJobFontId = pa->wId;
    JOBFONT *pb = Outline(f12, &b);
    EXPECT_EQ(pb, pa) << "one job font for both sizes";
    EXPECT_EQ(pb->fNew, 1u);
    EXPECT_EQ(pb->fi.wPointSize, 12);
    EXPECT_EQ(p()->lJobFontId, -1);
}

// An evicted block of a bitmap font is emptied in the sub-font its codes belong to, even when
// the font's last sub-font is another; then the other font's characters follow.
TEST_F(JobFontTest, EvictionAcrossFonts)
{
    FONTOBJ *fa = TrueType("DejaVuSans.ttf", 12);
    FONTOBJ *fb = TrueType("DejaVuSerif.ttf", 12);
    NTFONTINFO a = Info(fa), b = Info(fb);
    JOBFONT *pa = Bitmap(&a);
    ASSERT_NE(pa, nullptr);
    Download(pa, &a, Glyphs(fa, 36, 17));  // blocks 0 and 127: sub-fonts 0 and 7
    EXPECT_STREQ(pa->szLastName, "BTT107");
    JOBFONT *pb = Bitmap(&b);
    ASSERT_NE(pb, nullptr);
    Download(pb, &b, Glyphs(fb, 36, 126 * 16));  // the other 126 blocks
    EXPECT_EQ(Complaints(), "");
    Download(pb, &b, Glyphs(fb, 36 + 126 * 16, 1));  // takes block 0, the least recent
    const std::vector<TxOp> &ops = ops_;
    ASSERT_GE(ops.size(), 3u);
    EXPECT_EQ(ops[0].name, "BeginChar");
    EXPECT_EQ(ops[0].Text(XL_ATTR_FONTNAME), "BTT100") << "block 0's codes are sub-font 0's";
    EXPECT_EQ(Only(ops, "ReadChar").size(), 17u) << "16 empty characters, then the new one";
    EXPECT_EQ(ops[1].At(XL_ATTR_CHARCODE), 0);
    EXPECT_EQ(ops[1].data, std::vector<uint8_t>(10, 0));
}

// Random batches over three job fonts and small budgets: after every piece each of its
// records is defined in the printer with its glyph, and the totals add up.
TEST_F(JobFontTest, RandomBatchesAgainstThePrinter)
{
    std::mt19937 rng(5104);
    FONTOBJ *fa = TrueType("DejaVuSans.ttf", 16), *fb = TrueType("DejaVuSerif.ttf", 20);
    for (DWORD budget : {0xFFFFFFFFu, 6000u, 30000u}) {
        SCOPED_TRACE(budget);
        Open(GdSettings(), 0);
        NTFONTINFO ia = Info(fa), ib = Info(fb), io = Info(fb);
        JOBFONT *ja = Bitmap(&ia);
        JOBFONT *jb = Bitmap(&ib);
        JOBFONT *jo = Outline(fb, &io);
        ASSERT_TRUE(ja && jb && jo);
        FNT_JobFonts(p())->cbBudget = budget;
        for (int batch = 0; batch < 60; batch++) {
            int which = (int)(rng() % 3);
            FONTOBJ *pfo = which == 0 ? fa : fb;
            JOBFONT *pjf = which == 0 ? ja : which == 1 ? jb : jo;
            NTFONTINFO *pfi = which == 0 ? &ia : which == 1 ? &ib : &io;
            p()->pdm->bTTDownload = which == 2;
            std::u16string s;
            int n = 1 + (int)(rng() % 40);
            for (int i = 0; i < n; i++)
                s += (char16_t)(36 + rng() % 300);
            Download(pjf, pfi, String(pfo, s, 100, 200, SO_GLYPHINDEX_TEXTOUT));
            if (HasFatalFailure())
                return;
        }
    }
}

}  // namespace
