// The protocol's operator reference as a table: which attributes each operator takes, with
// which data types, enumerated values and array lengths, and which it requires. Written from
// the published protocol's operator and attribute tables, apart from the writer in pclxl/.
#pragma once
#include "tools/pxldump/pxlread.h"

#include <vector>

// The complaints about one operator's attribute list (and about embedded data after an
// operator that never takes any), appended to *out: an operator the reference does not hold,
// an attribute the operator does not take, a data type, value or array length the attribute
// does not allow, a required attribute missing, not exactly one of a set of alternatives.
void PxlCheckAttributes(const PxlItem &op, std::vector<PxlComplaint> *out);

// True for an operator the reference allows only between BeginPage and EndPage.
bool PxlPageOperator(unsigned tag);
