// The files a printer description needs installed beside it: the description and the files
// it includes, found as the description reader finds them (its line reader, its statement
// split, its limits on nesting and on the files one description reads).
#pragma once
#include "platform/kernel/plat_types.h"

#include <string>
#include <vector>

struct HOST_PDDFILE {
    std::string host;  // the host file
    std::string name;  // its name beside the description
};

// The description first, then each file it includes in the order the reader opens them,
// each once. An include the reader would not follow (a cycle, too deep, too many files, a
// line too long) is not followed either. FALSE with the last error and, in *pWhy, a sentence
// that names the file and the line: ERROR_BAD_FORMAT for a file whose first line is not a
// description's, ERROR_INVALID_NAME for an include named with a folder or a drive (only files
// beside the description can be installed), ERROR_FILE_NOT_FOUND for one that is not there
// or cannot be read.
BOOL HOST_DescriptionFiles(const char *pszDescription, std::vector<HOST_PDDFILE> *pFiles, std::string *pWhy);
