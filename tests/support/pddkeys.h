// A keyword table of the tests' own, for reading descriptions without the reader's statements:
// Code <name>: "<code>" sets an insert type's code, Fail: fails, Flags: sets every flag and 80
// printer fonts, Note: records its value, Paper <name>: adds a paper of 7200 x 7200 with the
// area 100 100 7100 7100.
#pragma once
#include "settings/pdddata.h"

#include <string>
#include <vector>

// The values Note: recorded ("(none)" for a statement without one); tests clear it.
std::vector<std::string> &PddNotes();

// The table in the order the reader's lookup needs; with the reader's own Include: among
// the statements when fInclude is set.
std::vector<PDDKEY> PddTestKeys(BOOL fInclude = FALSE);
