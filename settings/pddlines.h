// The line reader of the printer description: the data is read 2048 bytes at a time and
// handed out one line at a time.
//
// A line ends at CR or LF; a CR LF or LF CR pair is one line end, two equal line-end
// characters end an empty line, and a line end at the very start of the data is skipped. A
// NUL at the start of a line ends the data; elsewhere it ends the line. Each open file has
// its own reader, so an included file and its includer never share buffered data.
#pragma once
#include "platform/kernel/plat_bndread.h"

#define PDD_CHUNK 2048

// Reads up to cb bytes of a source the caller opened; 0 at its end or on an error.
typedef DWORD (*PDD_READPROC)(void *pvSource, BYTE *pb, DWORD cb);

struct PDDLINES {
    HANDLE hFile;          // the file read from, or NULL for data in memory
    PDD_READPROC pfnRead;  // or the caller's source, read through this
    void *pvSource;
    BNDREAD mem;           // the data in memory not yet taken into the chunk
    BYTE chunk[PDD_CHUNK];
    BNDREAD cur;           // the unread part of the chunk
    BYTE eol;              // the line end before the next line (see pddlines.cpp)
    BOOL fEnd;             // the data has ended
    BOOL fLong;            // the last line did not fit its buffer: the rest was dropped
};

// Starts a reader over an open file, or over cb bytes in memory (which must outlive it).
void PDD_LinesFile(PDDLINES *pl, HANDLE hFile);
void PDD_LinesMemory(PDDLINES *pl, const BYTE *pb, DWORD cb);
// The same over a source of the caller's (a file outside the machine).
void PDD_LinesSource(PDDLINES *pl, PDD_READPROC pfnRead, void *pvSource);
// The next line into buffer (size >= 3 bytes), its end replaced by CR LF and a terminator;
// returns the characters before the CR plus 2, or 0 at the end of the data. A line longer
// than size - 3 characters is cut there, its rest dropped, and fLong set.
int _lgets(char *pszBuffer, int size, PDDLINES *pl);
// Forgets the buffered data; the reader then reports the end of the data.
void _end_lgets(PDDLINES *pl);
