// What the PCL XL protocol allows each operator to carry, for checking the writers' output:
// which attributes, with which data types and enumerated values, which are required. Written
// from the protocol's operator reference, apart from the writer and the stream reader.
#pragma once
#include "tools/pxldump/pxlread.h"

#include <string>
#include <vector>

// The protocol's complaints about one decoded operator, one a line; empty when it is sound:
// an unknown operator, an attribute the operator does not take, a data type or value the
// attribute does not allow, a required attribute missing, embedded data where none belongs.
std::string XLProtoCheck(const PxlItem &op);

// The complaints about the nesting of a job's operators: BeginSession, OpenDataSource,
// BeginPage, EndPage, CloseDataSource and EndSession in their order, drawing operators only
// on a page, and everything closed at the end.
std::string XLProtoCheckNesting(const std::vector<const PxlItem *> &ops);
