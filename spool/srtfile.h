// The two temporary files of a sorted job: their names and numbers, exclusive creation, the
// removal at the end, and the plain read, write and seek steps on them.
#pragma once
#include "spool/srtinfo.h"

#define SORT_DATA_PREFIX u"KTQD"
#define SORT_TAG_PREFIX u"KTQT"
#define SORT_EXTENSION u"SRT"
#define SORT_JOB_NUMBERS 10001      // job numbers run 0 to 10000, then 0 again

// Takes the next job number of the process: 0, 1, ..., 10000, then 0 again.
WORD SORTTakeJobNumber(void);
// Sets the number the next job takes (for tests).
void SORTSetNextJobNumber(WORD wNumber);

// "<directory>\<prefix><number, at least four digits>.SRT" into cch characters; FALSE with
// ERROR_FILENAME_EXCED_RANGE when it does not fit.
BOOL SORTFormatName(LPWSTR pszName, DWORD cch, LPCWSTR pszDir, LPCWSTR pszPrefix, WORD wNumber);

// Names and creates both files of a job in the temporary directory, data file first, each
// created new (never an existing file), read and write, unshared, and kept open; a number
// whose files exist already is passed over for the next. FALSE with the error when there is no
// temporary directory or a file cannot be made; nothing is left behind then.
BOOL SORTCreateFiles(tagSORTINFO *pSort);
// Closes both files and clears their handles; deletes them unless the private INI's
// "KEEPSORT" in "DebugFlags" is non-zero; clears both names.
void SORTRemoveFiles(tagSORTINFO *pSort);

// Seeks a file to a position from its start.
BOOL SORTSeek(HANDLE hFile, DWORD dwPosition);
// The current position; FALSE when it lies past what 32 bits hold.
BOOL SORTTell(HANDLE hFile, DWORD *pdwPosition);
// The size; FALSE when it lies past what 32 bits hold.
BOOL SORTFileSize(HANDLE hFile, DWORD *pcbSize);
// Reads cb bytes; FALSE (ERROR_HANDLE_EOF at the end of the file) unless all are read.
BOOL SORTRead(HANDLE hFile, LPVOID pv, DWORD cb);
// Writes cb bytes; FALSE (ERROR_DISK_FULL for a short write) unless all are written.
BOOL SORTWrite(HANDLE hFile, LPCVOID pv, DWORD cb);
