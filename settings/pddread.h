// The printer description reader: parses a description file (and the files it includes)
// into a PDDDATA model, applying the defaults at the start of every file.
#pragma once
#include "settings/pdddata.h"

// A new empty model holding its own handle and the cookie; NULL when there is no memory.
HGLOBAL PDD_Startup(HANDLE hCookie);
// Parses a file into the model: 0, or PDDERR_HEADER, PDDERR_MEMORY or PDDERR_OPEN. A bad
// statement never stops the file; it is reported (PDD_HandleError) and skipped. Called again
// while a file is being read, it parses an included file into the same model.
int PDD_ParseFile(HGLOBAL hPdd, LPCWSTR pszFile);
// The same over a description in memory, read as the file named pszFile (the name errors
// give and included files are found beside).
int PDD_ParseBuffer(HGLOBAL hPdd, LPCWSTR pszFile, const BYTE *pb, DWORD cb);
// Frees the model; returns 1.
int PDD_Shutdown(HGLOBAL hPdd);
// Frees every list with its entries' extra blocks, then the model; PDDERR_MEMORY when the
// handle cannot be locked, else 0.
int PDD_FreeLists(HGLOBAL hPdd);
// Installs the error-report callback (NULL: none).
void PDD_SetErrorProc(HGLOBAL hPdd, PDDERRORPROC pfn);
// Replaces the keyword table (sorted in byte order) the model's parses use.
void PDD_SetKeyTable(HGLOBAL hPdd, const PDDKEY *pKeys, LONG cKeys);

// The 18 insert types with their default codes, in order.
extern const char *const PDD_InsertTypes[18][2];

// The defaults every file starts from.
void PDD_SetDefaultValues(PDDDATA *pdd);
// Reports an error of the file being read: calls the callback, when there is one, with the
// file name and line number. Returns code.
int PDD_HandleError(PDDDATA *pdd, int code, LPCSTR pszUnit, int unitLine);
// The row of a keyword (exact bytes, binary search); NULL for an unknown keyword.
const PDDKEY *InterestingKey(const PDDKEY *pKeys, LONG cKeys, const char *pszKeyword);
// Reads the next line of the file being read into its line buffer and counts it; NULL at
// the end of the file. *pfLong is set when the line did not fit the buffer.
char *PDD_NextLine(PDDDATA *pdd, BOOL *pfLong);
// TRUE for the line a description file must begin with: "*PDD-KTV:" or "*PDD-Tolvanex:".
BOOL PDD_IsHeader(const char *pszLine);
// Splits a statement line in place: its keyword (with the colon, as "Include:"), the rest of
// the line in *ppszRest. NULL for a line that holds no statement (a comment, a blank line).
char *PDD_StatementKeyword(char *pszLine, char **ppszRest);
// Parses a file named by an Include statement (ANSI) into the model: found beside the file
// being read, refused when it is already being read, when files nest too deep, or when the
// description has included too many. 0, or PDDERR_STATEMENT.
int PDD_IncludeFile(PDDDATA *pdd, const char *pszName);
