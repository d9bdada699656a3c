// Printer description statements about papers: sizes, imageable areas, feed, page pixels and
// the custom page, print and cover sizes.
#pragma once
#include "settings/pdddata.h"

int PDDKey_PageSize(PDDDATA *pdd, const char *pszKeyword);
int PDDKey_DefaultPageSize(PDDDATA *pdd, const char *pszKeyword);
int PDDKey_PaperDimension(PDDDATA *pdd, const char *pszKeyword);
int PDDKey_ImageableArea(PDDDATA *pdd, const char *pszKeyword);
int PDDKey_PaperFeed(PDDDATA *pdd, const char *pszKeyword);
int PDDKey_PagePixels(PDDDATA *pdd, const char *pszKeyword);
// CustomPageSize, CustomPrintSize, CustomCoverSize (by keyword).
int PDDKey_CustomSize(PDDDATA *pdd, const char *pszKeyword);
// DefaultCustomPageSize:, DefaultCustomPrintSize:, DefaultCustomCoverSize:.
int PDDKey_DefaultCustomSize(PDDDATA *pdd, const char *pszKeyword);
// CustomPageMargins:, CustomPrintMargins:, CustomCoverMargins:.
int PDDKey_CustomMargins(PDDDATA *pdd, const char *pszKeyword);
int PDDKey_CustomPageAlias(PDDDATA *pdd, const char *pszKeyword);
