// The line reader of the printer description.
#include "settings/pddlines.h"
#include "settings/pddfile.h"

#include <string.h>

// What comes before the next line: the start of the data, the end of a line at CR or at LF
// (whose partner is then skipped), or nothing to skip.
#define EOL_START 1
#define EOL_NONE 0
#define CR '\r'
#define LF '\n'

void PDD_LinesFile(PDDLINES *pl, HANDLE hFile)
{
    memset(pl, 0, sizeof *pl);
    pl->hFile = hFile;
    pl->eol = EOL_START;
}

void PDD_LinesMemory(PDDLINES *pl, const BYTE *pb, DWORD cb)
{
    memset(pl, 0, sizeof *pl);
    BR_Init(&pl->mem, pb, cb);
    pl->eol = EOL_START;
}

void PDD_LinesSource(PDDLINES *pl, PDD_READPROC pfnRead, void *pvSource)
{
    memset(pl, 0, sizeof *pl);
    pl->pfnRead = pfnRead;
    pl->pvSource = pvSource;
    pl->eol = EOL_START;
}

// Refills the chunk once it is used up; FALSE when the data has ended.
static BOOL Fill(PDDLINES *pl)
{
    if (pl->cur.cbLeft)
        return TRUE;
    if (pl->fEnd)
        return FALSE;
    DWORD got = 0;
    if (pl->hFile || pl->pfnRead) {
        got = pl->hFile ? PDD_ReadFile(pl->hFile, pl->chunk, PDD_CHUNK)
                        : pl->pfnRead(pl->pvSource, pl->chunk, PDD_CHUNK);
        if (got > PDD_CHUNK)
            got = 0;
    } else {
        got = pl->mem.cbLeft < PDD_CHUNK ? pl->mem.cbLeft : PDD_CHUNK;
        BR_Read(&pl->mem, pl->chunk, got);
    }
    BR_Init(&pl->cur, pl->chunk, got);
    if (!got)
        pl->fEnd = TRUE;
    return got != 0;
}

// The next byte without taking it; FALSE at the end of the data.
static BOOL Peek(PDDLINES *pl, BYTE *pb)
{
    if (!Fill(pl))
        return FALSE;
    *pb = pl->cur.pCur[0];
    return TRUE;
}

int _lgets(char *pszBuffer, int size, PDDLINES *pl)
{
    BYTE c;
    pl->fLong = FALSE;
    // The partner of the last line end (or one line end at the start of the data).
    while (Peek(pl, &c) && (c == CR || c == LF) && pl->eol != EOL_NONE && pl->eol != c) {
        BR_U8(&pl->cur);
        pl->eol = pl->eol == EOL_START ? c : EOL_NONE;
    }
    if (!Peek(pl, &c) || c == 0) {
        pl->fEnd = TRUE;
        BR_Init(&pl->cur, nullptr, 0);
        return 0;
    }
    int n = 0;
    pl->eol = EOL_NONE;
    while (Peek(pl, &c)) {
        BR_U8(&pl->cur);
        if (c == CR || c == LF) {
            pl->eol = c;
            break;
        }
        if (c == 0)
            break;
        if (n < size - 3)
            pszBuffer[n++] = (char)c;
        else
            pl->fLong = TRUE;
    }
    pszBuffer[n] = CR;
    pszBuffer[n + 1] = LF;
    pszBuffer[n + 2] = 0;
    return n + 2;
}

void _end_lgets(PDDLINES *pl)
{
    BR_Init(&pl->cur, nullptr, 0);
    BR_Init(&pl->mem, nullptr, 0);
    pl->fEnd = TRUE;
}
