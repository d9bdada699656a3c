// Settings accessors of names: the printer's, its port's and the network name of that port,
// the plug-in module's, the models', the job's, and the printer description's version, file
// name and path. Each takes a UTF-16 buffer and its capacity in characters (0 for a size
// query) and returns the value the string settings report: for the texts (printer, plug-in,
// models, job, description version) the text copy rule of GetString; for the port, its
// network name and the description's name and path, the rules given below. Nothing is
// written beyond the capacity; 0 is failure.
#pragma once
#include "platform/kernel/plat_types.h"

struct PrivateDevmode;

// What a size query of the description's name or path reports, whatever its length.
#define DDI_PATH_QUERY 260
// The longest port name, terminator included, that the port's network name is looked up for.
#define DDI_PORT_SIZE 260

// The whole printer name of the long-name block when one is attached, else dmDeviceName.
LONG DDIGetDeviceName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch);
// The description's plug-in module name (no default is put in its place).
LONG DDIGetPlugInName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch);
// The model name of the configuration, and the DEVMODE's own (at most 64 characters).
LONG DDIGetCfgModelName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch);
LONG DDIGetModelName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch);
// The job name in the DEVMODE's job-name block; 0 without one.
LONG DDIGetJobName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch);
// The printer's port name (from the printer handle the DEVMODE carries): its length + 1,
// whatever the capacity; copied, terminated, only when the capacity holds it.
LONG DDIGetDevicePort(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch);
// The network name of the port: a port name that begins with two backslashes is one already
// (its length + 1; at most the capacity copied, the last character copied a zero); else the
// network provider's connection for it, length + 1, which must fit a buffer given. 0 when
// the port cannot be read or is longer than DDI_PORT_SIZE - 1, or it has no connection.
LONG DDIGetUNCName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch);
// The description's version text.
LONG DDIGetPDDVersion(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch);
// The printer description's file name (the path's part after its last "\" or "/") and path:
// DDI_PATH_QUERY for a size query; with a buffer that holds it and its terminator, copied and
// its length without the terminator; with a smaller one, nothing copied and its length + 1.
LONG DDIGetPDDName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch);
LONG DDIGetPDDPath(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch);
