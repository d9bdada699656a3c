// The printer's paper sizes as spooler forms, added once per printer: the printer-data value
// "Model" (the defaults' device name) records that they were.
#pragma once
#include "platform/kernel/plat_types.h"

struct PrivateDevmode;

#define UIFORMS_MODEL_VALUE u"Model"
// The bytes of "Model" that are read.
#define UIFORMS_MODEL_SIZE 68

// A form per paper of the defaults' configuration (name, size and imageable area in
// thousandths of a millimetre); a form whose name is taken is passed over. 1 when the forms
// are there; 0 when the configuration lists no papers.
BOOL AddPrinterForms(PrivateDevmode *pdm, HANDLE hPrinter);
// 1 when "Model" holds a text that is not empty.
BOOL FormsAlreadyPresent(PrivateDevmode *pdm, HANDLE hPrinter);
// Stores "Model": the defaults' device name with its terminator; 1 when it is stored.
BOOL MarkFormsPresent(PrivateDevmode *pdm, HANDLE hPrinter);
