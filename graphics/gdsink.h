// The byte sink of the graphics module and the record stream to the spool-side module.
//
// Every byte of PCL XL and every piece of job state leaves the module through DevWrite. Page
// bytes gather in the PDEV's 2048-byte buffer and go, a buffer at a time, either straight to
// the spooler (while the layout word is zero) or as records of type 4 to the spool-side
// module; control records always go to the spool-side module. A record is one call of its
// DrvSplWritePrinter with a block whose byte 0 is the type and the rest the payload.
// Object records (type 100) gather in the object queue (gdobjq.h).
#pragma once
#include "graphics/gdpdev.h"

// The record types (eSplRecTypes).
enum eSplRecTypes {
    SPLREC_DEVINFO = 1,      // the whole PDEV
    SPLREC_DEVMODE = 2,      // the settings, dmSize + dmDriverExtra bytes; always right after 1
    SPLREC_PDL = 4,          // PCL XL bytes
    SPLREC_DOCNAME = 8,      // the document name, UTF-16 without terminator
    SPLREC_TEXT = 16,        // the bytes of a text, without its terminator
    SPLREC_STARTPAGE = 32,   // "StartPage"
    SPLREC_ENDPAGE = 64,     // "EndPage"
    SPLREC_ADSOBJECTS = 100, // object records, from the object queue
};

// DevWrite requests: a count above zero is data; these are the requests.
#define DEVWRITE_DEVINFO (-1)    // record 1
#define DEVWRITE_DEVMODE (-2)    // record 2
#define DEVWRITE_DOCNAME (-4)    // record 8; only when the PDEV has a document name
#define DEVWRITE_FLUSH (-5)      // the waiting bytes
#define DEVWRITE_TEXT (-6)       // record 16 with the zero-terminated text given
#define DEVWRITE_STARTPAGE (-7)  // record 32 with the text given
#define DEVWRITE_ENDPAGE (-8)    // record 64 with the text given

#define DEVWRITE_STARTPAGE_TEXT "StartPage"
#define DEVWRITE_ENDPAGE_TEXT "EndPage"

// Writes n bytes of pv, or carries out request n. TRUE on success; a count of 0 succeeds at
// once. Once a write of page bytes has failed, every later call fails, requests included.
// A request does not flush the waiting bytes first: its record arrives before them. A
// request code not listed above fails and changes nothing.
BOOL DevWrite(PDEV *pdev, LPCVOID pv, LONG n);

// Sends one piece to its road: record type 4 while the layout word is zero goes to the
// spooler (TRUE only when every byte was written), anything else as a record. TRUE on success.
BOOL WriteData(PDEV *pdev, BYTE bType, HANDLE hPrinter, LPCVOID pv, DWORD cb);
