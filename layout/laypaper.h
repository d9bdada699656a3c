// Paper formats of the layout: a paper of the configuration or a custom size of the settings
// in an orientation, with its printable area and its size in device pixels.
#pragma once
#include "layout/laystate.h"

// Paper index of a paper id (-1 for none) and id of an index (0 for none).
LONG LayPaperIndex(PrivateDevmode *pdm, LONG paperId);

// TRUE when the paper (the index, or for index 0 the paper of the id) is a custom paper.
BOOL IsCustomSize(PrivateDevmode *pdm, LONG iPaper, LONG paperId);
// The settings' paper index when it belongs to dmPaperSize, else the index of dmPaperSize.
LONG ValidateCurrPaperIndex(PrivateDevmode *pdm);

// A custom size of the settings (slot 0 the custom paper size, 1 to 4 the table of custom
// sizes) in an orientation: the shorter side is the width; margins from the configuration,
// none for the opened cover (slot 3). FALSE for another slot or a size no larger than its
// margins.
BOOL GetCustPaperFormat(PrivateDevmode *pdm, PaperFormat *pf, LONG orientation, LONG slot);
// The format of a paper, found by id when one is given, else by index; a custom paper takes
// the custom size of the slot. The pixel size is the paper's size at the settings'
// resolutions. FALSE when a look-up fails or a resolution is not positive.
BOOL GetPaperFormatEx(PrivateDevmode *pdm, PaperFormat *pf, LONG iPaper, LONG paperId,
                      LONG orientation, LONG slot);
BOOL GetPaperFormat(PrivateDevmode *pdm, PaperFormat *pf, LONG iPaper, LONG paperId, LONG orientation);
// The format of paper iPaper with a custom slot; the opened cover (slot 3) is the custom
// paper's whatever the index.
BOOL FillPaperFormat(PrivateDevmode *pdm, PaperFormat *pf, LONG iPaper, LONG orientation, LONG slot);
// Width and length, printable x and y, printable width and length exchanged.
void RotatePaperFormat(PaperFormat *pf);
// The printable size of a format in device pixels.
LONG LayPrintWidthPixels(const PrivateDevmode *pdm, const PaperFormat *pf);
LONG LayPrintLengthPixels(const PrivateDevmode *pdm, const PaperFormat *pf);
