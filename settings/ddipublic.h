// Settings accessors of the public DEVMODE fields: copies, orientation, duplex, collation and
// the ICM method and intent, with the conversions between the settings interface's numbers
// and the stored values. They work on the DEVMODE they are given and set no checksums.
#pragma once
#include "platform/kernel/plat_types.h"

struct PrivateDevmode;

// Orientation as the interface numbers it: 0 portrait, 1 landscape, 2 portrait rotated 180
// degrees, 3 landscape rotated 180 degrees.
#define DDIORIENT_PORTRAIT 0
#define DDIORIENT_LANDSCAPE 1
#define DDIORIENT_PORTRAIT180 2
#define DDIORIENT_LANDSCAPE180 3
// Duplex as the interface numbers it: 0 off, 1 simplex, 2 horizontal, 3 vertical.
#define DDIDUPLEX_OFF 0
#define DDIDUPLEX_SIMPLEX 1
#define DDIDUPLEX_HORIZONTAL 2
#define DDIDUPLEX_VERTICAL 3

// dmCopies; 0 for a NULL DEVMODE. The setter takes 1 to 32767.
LONG DDIGetCopies(PrivateDevmode *pdm);
BOOL DDISetCopies(PrivateDevmode *pdm, LONG copies);

// The interface orientation for a given dmOrientation value, with the DEVMODE's rotation.
LONG DM2DDI_Orient(const PrivateDevmode *pdm, LONG dmOrientation);
// The DEVMODE's orientation (dmOrientation with the rotation); 0 for a NULL DEVMODE.
LONG DDIGetPageOrient(PrivateDevmode *pdm);
// Stores an orientation 0 to 3 in dmOrientation and the orientation flags: 1. Any other value
// stores portrait and gives 0.
BOOL DDISetPageOrient(PrivateDevmode *pdm, LONG orient);

// The interface duplex value of a dmDuplex value; 0 for one outside the four.
LONG DM2DDI_Duplex(LONG dmDuplex);
// The DEVMODE's duplex; 0 for a NULL DEVMODE.
LONG DDIGetDuplexMode(PrivateDevmode *pdm);
// Stores a duplex value 0 to 3 (0 clears DM_DUPLEX in dmFields, the others set it) and gives
// it back; -1 for another value or a NULL DEVMODE.
LONG DDISetDuplexMode(PrivateDevmode *pdm, LONG duplex);

// dmCollate; 0 for a NULL DEVMODE.
LONG DDIGetCollateMode(PrivateDevmode *pdm);
// Stores 0 or 1 while DM_COLLATE is set in dmFields and gives it back; 0 without DM_COLLATE
// (nothing stored); -1 for another value; 0 for a NULL DEVMODE.
LONG DDISetCollateMode(PrivateDevmode *pdm, LONG collate);

// dmICMMethod 0 to 2 and dmICMIntent 0 to 4; any other stored value reads 0, and the setters
// refuse (0) values outside those.
LONG DDIGetICMMode(PrivateDevmode *pdm);
BOOL DDISetICMMode(PrivateDevmode *pdm, LONG method);
LONG DDIGetICMIntent(PrivateDevmode *pdm);
BOOL DDISetICMIntent(PrivateDevmode *pdm, LONG intent);
