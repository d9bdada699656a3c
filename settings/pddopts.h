// Printer description statements with tables of values: the printer language and its level,
// the description's language, and the layout, binder and general option words.
#pragma once
#include "settings/pdddata.h"

int PDDKey_PrinterLanguage(PDDDATA *pdd, const char *pszKeyword);
int PDDKey_LanguageLevel(PDDDATA *pdd, const char *pszKeyword);
int PDDKey_LanguageVersion(PDDDATA *pdd, const char *pszKeyword);
int PDDKey_LayoutOptions(PDDDATA *pdd, const char *pszKeyword);
int PDDKey_OneUpBinderOptions(PDDDATA *pdd, const char *pszKeyword);
int PDDKey_GeneralOptions(PDDDATA *pdd, const char *pszKeyword);
