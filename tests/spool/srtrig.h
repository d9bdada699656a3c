// The test rig of the sorter: a device for one sorted job (its layout state, settings and sort
// state, in a test machine whose temporary folder holds the sort files), whose writers put
// PCL XL into a printer buffer: the device writer takes captured bytes to the data file and
// the rest to the printer; the regenerated page header is a BeginPage, the page type a
// Comment and the sub-page origin a SetPageOrigin. And a recorder that writes a described job
// into the sort files as the page framing does, with small PCL XL page bodies.
#pragma once
#include "layout/lyrecords.h"
#include "settings/devmode.h"
#include "spool/srtdev.h"
#include "tests/support/hostfile.h"
#include "tests/support/leakcheck.h"
#include "tests/testmachine.h"
#include "tools/pxldump/pxlread.h"

#include <stdint.h>

#include <string>
#include <vector>

// One sub-page of a described job: a page number (0 for a blank sub-page) and the watermark
// drawn on it (0 for none).
struct RecSubPage {
    int page = 0;
    DWORD watermark = 0;
};

// One side: its sub-pages; with fSuppressed its BeginPage was not sent (the blank back of a
// simplex sheet), so it records no paper selection.
struct RecSide {
    std::vector<RecSubPage> subs;
    bool fSuppressed = false;
    LONG lPaperId = 1;      // the paper of its recorded selection
    LONG lInsertCategory = 0;
    LONG lTray = 1;         // its media source; its insert (interleave) source is 9
};

struct RecSheet {
    std::vector<RecSide> sides;
};

struct RecJob {
    std::vector<RecSheet> sheets;
    LONG lPagesPerSide = 1;  // N of the recorded selections
    LONG lDuplexMode = 1;
    DWORD dwFinalWatermarkDelete = 0;  // the font deletion recorded at the document's end
};

// Fills sheets with pages 1 to P in order, n sub-pages a side, two sides a sheet when duplex;
// the last sheet completed with blank sub-pages (and a blank back side).
RecJob SequentialJob(int pages, LONG n, bool duplex);
// Every page starts a side whose second half is blank (two sub-pages a side).
RecJob HalvesJob(int pages, bool duplex);

class SortRig : public GlobalBlockTest {
public:
    void SetUp() override;
    void TearDown() override;

    // Records a job: starts the recording, writes it as the page framing would, and leaves
    // the recording open for SORTEndJob. FALSE at the first refused step.
    bool Record(const RecJob &job);
    // The job header (UEL, PJL, the stream header, BeginSession, OpenDataSource), before tag 1.
    static std::vector<uint8_t> JobHeaderBytes();
    // Writes bytes through the device writer.
    bool Dev(const std::vector<uint8_t> &bytes);

    // The printer's bytes decoded; the test fails when the reader refuses them.
    PxlJob Printed() const;
    // The printed job as sheets sides: "[p4|p1] [p2|p3]" (one bracket a side, its N halves by
    // origin cell; B for an empty cell; a side with watermarks adds them "p1w3").
    std::string Sides() const;
    // The comments of the printed job in order, joined by spaces.
    std::string Comments() const;
    // The x of every sub-page origin regenerated, in order.
    std::vector<LONG> OriginsX() const;

    // The bytes of a file of the machine, and the file replaced by bytes.
    static std::vector<uint8_t> FileBytes(const std::u16string &name);
    static void SetFileBytes(const std::u16string &name, const std::vector<uint8_t> &bytes);
    // Whether a file of the machine's temporary folder exists.
    bool TempFileExists(const std::u16string &name) const;
    // The number of sort files in the temporary folder.
    int SortFilesLeft() const;

    TestMachine machine_;
    LayoutState layout_ = {};
    PrivateDevmode settings_ = {};
    tagSORTINFO sort_ = {};
    SORTOUTPUT out_ = {};
    SORTDEVICE dev_ = {};

    std::vector<uint8_t> printer_;       // what reached the printer
    int printerWrites_ = 0;
    int failPrinterAt_ = 0;              // the k-th printer write fails (1 = the next); 0 never
    bool sticky_ = false;                // a printer write has failed
    struct Header {
        LONG lPaperId;
        BOOL fFront;
        LONG lMediaSource;
    };
    std::vector<Header> headers_;        // page headers regenerated
    std::vector<LONG> pageTypes_;        // page types written
    int forgotPaper_ = 0;
    // The object sink: takes whole objects of a chunk (or none with objectsRefuse_).
    bool objectSink_ = false;
    std::vector<std::vector<uint8_t>> objects_;
    LONG pagesPerSide_ = 1;              // of the last job recorded
};
