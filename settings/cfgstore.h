// The two stored forms of the compiled configuration and the choice between them: the
// printer data ("BDD_Data", "BDD_Time", "PDD_Time") and the cache file beside the printer
// description. A stored copy is used while the description file is unchanged; otherwise the
// description is compiled and the result stored again.
#pragma once
#include "platform/kernel/plat_types.h"
#include "settings/cfginfo.h"

struct BNDREAD;
struct PrivateDevmode;

#define CFG_PATH_SIZE 260         // characters of every path buffer
#define CFG_SLOTHEAD_SIZE 20      // count, entry size, length, default, update type
#define CFG_REGBLOB_HEAD (CFG_HEADER_SIZE + CFG_NUM_SECTIONS * CFG_SLOTHEAD_SIZE)
#define CFG_FLAG_CACHEFILE 0x2    // in the flag byte: the cache file was written for it

#define CFGVAL_BDDDATA u"BDD_Data"
#define CFGVAL_BDDTIME u"BDD_Time"
#define CFGVAL_PDDTIME u"PDD_Time"

// Loads or builds the configuration of a printer into the block of hCfg: from printer data on
// the NT family (codes 7, 8, 10, 11, 12), from the cache file elsewhere; on success runs the
// load-time update. pbFlags is the caller's flag byte (may be NULL: the cache file is then
// never read). 1 or 0; a load whose update fails is dropped (no section block left).
BOOL DDIReadCfgFile(HGLOBAL hCfg, HANDLE hPrinter, PrivateDevmode *pdm, BYTE *pbFlags);
BOOL BDD_ReadRegistry(HGLOBAL hCfg, HANDLE hPrinter, PrivateDevmode *pdm, BYTE *pbFlags);
BOOL BDD_ReadFile(HGLOBAL hCfg, HANDLE hPrinter, PrivateDevmode *pdm, BYTE *pbFlags);

// Compiles the description file into the locked block; section blocks an earlier load left
// are freed first. 1 only when the file parsed and compiled.
BOOL DDIReadPDDFile(HANDLE hPrinter, CfgInfo *pCfg, LPCWSTR pszPath);

// The printer's description path into a buffer of cch characters; 0 when the handle, the
// buffer or the size is missing or the path cannot be read.
BOOL GetCfgFileName(HANDLE hPrinter, PrivateDevmode *pdm, LPWSTR pszBuffer, DWORD cch);
// The cache-file name: the path with its last three characters replaced by "bdd". 0 for a
// path shorter than three characters or a buffer too small.
BOOL MakeCfgBinaryName(LPCWSTR pszPath, LPWSTR pszBuffer, DWORD cch);

// Modification time (seconds since 1970) and size of a file; 0 when its status cannot be read.
BOOL CfgFileStatus(LPCWSTR pszPath, DWORD *pdwTime, ULONGLONG *pcbSize);

// Undoes a refused load: frees the section blocks and writes a clean chain, so the block is
// as the start-up call left it for the compile that follows.
void CfgDropLoad(CfgInfo *pCfg);

// Loads the section data of a block whose head and slots are in place: checks the head,
// allocates and locks the section blocks, reads each section's length in slot order from the
// reader, which must then be used up, and checks the whole block. 0, with no section block
// left and a clean chain, when any step fails.
BOOL CfgLoadSections(CfgInfo *pCfg, BNDREAD *pr);

// TRUE when no paper of a resolved paper section has the number 0 (an unreadable forms list
// leaves them 0, which must not be stored). The sections must be locked.
BOOL CfgPaperIDsStorable(const CfgInfo *pCfg);

// Maps a whole file read-only: opens it for reading with read sharing, takes its size, maps a
// view of all of it and closes the file and mapping handles, keeping the view. TRUE with the
// view, a cursor at its start and its size; FALSE (all three cleared) for a missing or empty
// file, one of 2 GB or more, or a failure. The caller unmaps the view (UnmapViewOfFile).
BOOL MAPFILE(LPCWSTR pszPath, LPCVOID *ppView, const BYTE **ppCursor, DWORD *pcbSize);

// The cache file: the 1939-byte block, then each section's data in slot order.
BOOL WriteCfgBinary(CfgInfo *pCfg, LPCWSTR pszBinary);
// Reads the cache file into the block and checks it; 0, with no section block left, when the
// file is short, damaged or memory runs out.
BOOL ReadCfgBinary(CfgInfo *pCfg, LPCWSTR pszBinary);
// The same for the cb bytes of a cache file in memory.
BOOL CfgLoadBinary(CfgInfo *pCfg, const BYTE *pb, DWORD cb);
// The cache file is current when it is not empty and the description is strictly older.
BOOL CfgBinaryCurrent(LPCWSTR pszPath, LPCWSTR pszBinary);

// The printer-data form, written before the load-time update.
BOOL WriteRegBinary(HANDLE hPrinter, CfgInfo *pCfg, LPCWSTR pszPath);
// Reads "BDD_Data" into the block and checks it; 0, with no section block left, when it is
// absent, short, damaged or memory runs out.
BOOL ReadCfgRegistry(HANDLE hPrinter, CfgInfo *pCfg);
// The same for the cbBlob bytes of a "BDD_Data" value in memory.
BOOL CfgLoadRegBlob(CfgInfo *pCfg, const BYTE *pBlob, DWORD cbBlob);
// Copies a blob's head into the block: the head fields, the chain blocks, the slot heads.
// Returns the blob's section data, or NULL when the blob is shorter than its head and slot
// heads or its chain does not match the block's.
const BYTE *CopyCfgInfo(CfgInfo *pCfg, const BYTE *pBlob, DWORD cbBlob);
// The printer data are current when both times exist and "PDD_Time" is the description's
// modification time.
BOOL CfgRegistryCurrent(HANDLE hPrinter, LPCWSTR pszPath);
