// The settings interface the spool-side and interface modules export to the plug-in: every
// setting read and changed by its keyword number, the texts, the option lists some settings
// choose from, the end of a property-sheet session and the address of the plug-in's data.
// The DEVMODE argument is a driver DEVMODE whose configuration is the one its handle (624)
// refers to; nothing here loads or rebuilds a configuration. Whoever changes a DEVMODE and
// passes it on sets its checksums again. The PFN_ types are for looking the exports up.
#pragma once
#include "platform/kernel/plat_types.h"

struct PrivateDevmode;

#define DDI_EXPORT extern "C"

// The value of a numeric setting; -1 for a NULL DEVMODE, one that is not a driver DEVMODE of
// full size (marker 688 at 220), a keyword without a getter, or a getter that fails.
DDI_EXPORT LONG WINAPI DDIGetDWord(PrivateDevmode *pdm, LONG keyword);
// Changes a numeric setting: the setter's result (mostly 1 done, 0 refused, which leaves the
// DEVMODE as it was); 0 for a NULL or short DEVMODE and a keyword without a setter. The marker
// is not checked.
DDI_EXPORT LONG WINAPI DDISetDWord(PrivateDevmode *pdm, LONG keyword, LONG value);
// A text setting into a UTF-16 buffer of *pcch characters, or its size (terminator included)
// with a NULL buffer; *pcch gets what the setting reported. 1, or 0 when it failed or the
// buffer is smaller than the value needs.
DDI_EXPORT BOOL WINAPI DDIGetString(PrivateDevmode *pdm, LONG keyword, LPWSTR pszBuffer, LONG *pcch);
// No text setting can be changed: 0.
DDI_EXPORT BOOL WINAPI DDISetString(PrivateDevmode *pdm, LONG keyword, LPCWSTR pszValue, LONG cch);
// The number of options of a list keyword and the index of the configuration's default; -1
// for a NULL DEVMODE, one without a configuration, or a keyword without a list.
DDI_EXPORT LONG WINAPI DDIGetKeywordNumOptions(PrivateDevmode *pdm, LONG keyword);
DDI_EXPORT LONG WINAPI DDIGetKeywordDefaultOption(PrivateDevmode *pdm, LONG keyword);
// An option's internal and display name, by the protocol of DDIGetString.
DDI_EXPORT BOOL WINAPI DDIGetKeywordOptionString(PrivateDevmode *pdm, LONG keyword, LONG i, LPWSTR pszBuffer,
                                                 LONG *pcch);
DDI_EXPORT BOOL WINAPI DDIGetKeywordOptionTranslation(PrivateDevmode *pdm, LONG keyword, LONG i,
                                                      LPWSTR pszBuffer, LONG *pcch);
// Ends a property-sheet session of the plug-in: 0 cancel, 1 apply to the document (copied
// back into the copy-back target), 2 apply and keep (also stored as the printer's default).
// 1 done; 0 for a NULL DEVMODE or one that is not a driver DEVMODE of full size, another
// result, or a store that failed.
DDI_EXPORT BOOL WINAPI DDISetDialogResult(PrivateDevmode *pdm, LONG lResult);
// The address of the DEVMODE's own plug-in data (from 688) into *ppCustData, whatever address
// the DEVMODE records; NULL for a NULL DEVMODE or one without plug-in data. Nothing for a NULL
// output.
DDI_EXPORT VOID WINAPI DDIGetCustDataPtr(PrivateDevmode *pdm, LPVOID *ppCustData);

typedef LONG(WINAPI *PFN_DDIGetDWord)(PrivateDevmode *, LONG);
typedef LONG(WINAPI *PFN_DDISetDWord)(PrivateDevmode *, LONG, LONG);
typedef BOOL(WINAPI *PFN_DDIGetString)(PrivateDevmode *, LONG, LPWSTR, LONG *);
typedef BOOL(WINAPI *PFN_DDISetString)(PrivateDevmode *, LONG, LPCWSTR, LONG);
typedef LONG(WINAPI *PFN_DDIGetKeywordNumOptions)(PrivateDevmode *, LONG);
typedef LONG(WINAPI *PFN_DDIGetKeywordDefaultOption)(PrivateDevmode *, LONG);
typedef BOOL(WINAPI *PFN_DDIGetKeywordOptionString)(PrivateDevmode *, LONG, LONG, LPWSTR, LONG *);
typedef BOOL(WINAPI *PFN_DDIGetKeywordOptionTranslation)(PrivateDevmode *, LONG, LONG, LPWSTR, LONG *);
typedef BOOL(WINAPI *PFN_DDISetDialogResult)(PrivateDevmode *, LONG);
typedef VOID(WINAPI *PFN_DDIGetCustDataPtr)(PrivateDevmode *, LPVOID *);
