// Paper numbers of the configuration's papers from the spooler's forms, and the printer
// forms added for papers the forms list does not know.
#pragma once
#include "platform/kernel/platform.h"
#include "settings/cfginfo.h"

#define PAPERID_CUSTOM 256      // the custom paper, and a paper not resolved yet
#define PAPERID_ALIAS 257       // the custom paper's alias entry
#define PAPERID_PRIVATE 258     // first number of a paper that matches no form

// The printer's forms (level 1) in a new movable locked block that belongs to the caller
// (DRVLIB_FreeBlock), with their count; NULL when the list cannot be read.
FORM_INFO_1W *GetDatabaseForms(HANDLE hPrinter, DWORD *pcForms);
// The paper number of the form that matches a paper of the given size (1/720 inch): a
// built-in form of that name and size at once, else, unless fExact, the first built-in form
// of that size, else a printer form of that name and size, else the first printer form of
// that size. PAPERID_CUSTOM when none matches.
SHORT FindWindowsPaper(LPCWSTR pszName, const FORM_INFO_1W *pForms, DWORD cForms, LONG lWidth,
                       LONG lHeight, BOOL fExact);
// 1 when the number occurs in none of the first n entries.
BOOL CheckForUniqueID(SHORT sNumber, const SHORT *pNumbers, LONG n);
// The update routine of the paper identifier section (slot 4) of the interface and
// spool-side modules: every paper gets the number of a matching spooler form, or a private
// one, and forms are added for papers no form matches. Works on the block's locked
// sections, under the configuration mutex; returns 1.
BOOL UpdatePaperIDs(SectInfo *pSect, CfgInfo *pCfg, HANDLE hPrinter);
