// The printer description keywords: the table the reader looks statements up in.
#pragma once
#include "settings/pdddata.h"

// The keyword rows, sorted in byte order of the keyword.
extern const PDDKEY PDDKeyTable[];
extern const LONG PDD_cKeys;
