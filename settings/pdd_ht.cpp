// Printer description statements about halftoning.
#include "settings/pdd_ht.h"
#include "settings/drvlib.h"
#include "settings/pddparse.h"
#include "settings/pddread.h"
#include "settings/pddread2.h"

#include <string.h>

const char *const PDD_BuiltInHalftones[8] = {"KTV_Fine",  "LJ_HighContrast", "MS_None",
                                             "MS_Coarse", "MS_Fine",         "MS_LineArt",
                                             "PS_Cluster", "KTV_Gray64"};

static BOOL BuiltIn(const PDDITEM *e) { return PDD_NameIndex(e->name.text, PDD_BuiltInHalftones, 8) >= 0; }

int PDDKey_DriverDither(PDDDATA *pdd, const char *)
{
    int code;
    PDDITEM *e = PDD_AddNamed(PDD_Next(pdd, PDD_C), &pdd->driverHalftones, &code);
    if (!e)
        return code;
    return BuiltIn(e) ? 0 : PDDERR_STATEMENT;
}

// One number of a custom halftone: "0x" (any case) and 1 to 8 hexadecimal digits, or a
// decimal number. FALSE when it is neither.
static BOOL HalftoneNumber(const char *psz, LONG *pl)
{
    if (psz[0] == '0' && (psz[1] == 'x' || psz[1] == 'X')) {
        DWORD v = 0;
        int n = 0;
        for (const char *p = psz + 2; *p; p++, n++) {
            int d = *p >= '0' && *p <= '9'   ? *p - '0'
                    : *p >= 'A' && *p <= 'F' ? *p - 'A' + 10
                    : *p >= 'a' && *p <= 'f' ? *p - 'a' + 10
                                             : -1;
            if (d < 0 || n == 8)
                return FALSE;
            v = v << 4 | (DWORD)d;
        }
        if (!n || v > 0x7FFFFFFF)
            return FALSE;
        *pl = (LONG)v;
        return TRUE;
    }
    return PDD_ParseInt(psz, pl);
}

// The next number of the statement, reading on into the following lines of the file.
static int NextNumber(PDDDATA *pdd, LONG *pl)
{
    char *tok;
    while ((tok = PDD_Next(pdd, PDD_W)) == nullptr) {
        BOOL fLong;
        char *line = PDD_NextLine(pdd, &fLong);
        if (!line || fLong || line[0] == '*')
            return PDDERR_HALFTONE;   // the end of the file, or the next statement: lost
        PDD_TokInit(&pdd->tok, line);
    }
    return HalftoneNumber(tok, pl) ? 0 : PDDERR_HALFTONE;
}

int PDDKey_CustomDriverDither(PDDDATA *pdd, const char *)
{
    int code;
    PDDITEM *e = PDD_AddNamed(PDD_Next(pdd, PDD_C), &pdd->driverHalftones, &code);
    if (!e)
        return code;
    LONG height, width;
    code = NextNumber(pdd, &height);
    if (!code)
        code = NextNumber(pdd, &width);
    if (code)
        return code;
    // A matrix is width x height bytes, allocated at once: both sides are bounded.
    if (height < 1 || width < 1 || height > PDD_HTMAXSIDE || width > PDD_HTMAXSIDE)
        return PDDERR_HALFTONE;
    HTMATRIX *m = (HTMATRIX *)DRVLIB_AllocBlock(sizeof(HTMATRIX));
    BYTE *pb = (BYTE *)DRVLIB_AllocBlock((DWORD)(width * height));
    if (!m || !pb) {
        DRVLIB_FreeBlock(m);
        DRVLIB_FreeBlock(pb);
        return PDDERR_MEMORY;
    }
    // A second statement for the same halftone replaces its matrix.
    if (e->pExtra) {
        DRVLIB_FreeBlock(((HTMATRIX *)e->pExtra)->pb);
        DRVLIB_FreeBlock(e->pExtra);
    }
    m->width = width;
    m->height = height;
    m->pb = pb;
    e->pExtra = m;
    for (LONG i = 0; i < width * height; i++) {
        LONG v;
        if ((code = NextNumber(pdd, &v)) != 0)
            return code;
        if (v < 0 || v > 255)
            return PDDERR_HALFTONE;   // a matrix value is one byte
        pb[i] = (BYTE)v;
    }
    return 0;
}

int PDDKey_DefaultDriverDither(PDDDATA *pdd, const char *)
{
    char *name = PDD_Next(pdd, PDD_C);
    if (!name)
        return PDDERR_STATEMENT;
    StripTrailingSpaces(name);
    PDDITEM *e = FindListEntry(pdd->driverHalftones.pHead, name);
    if (!e) {
        char copy[PDD_LINESIZE];
        lstrcpynA(copy, name, (int)sizeof copy);
        TransString(copy);
        if (PDD_NameIndex(copy, PDD_BuiltInHalftones, 8) < 0) {
            pdd->pHalftoneDefault = nullptr;
            return PDDERR_STATEMENT;
        }
        e = GetOrAddListEntry(name, &pdd->driverHalftones.pHead, &pdd->driverHalftones.count);
        if (!e)
            return PDD_AddError();
    }
    pdd->pHalftoneDefault = e;
    return 0;
}

int PDDKey_PrinterDither(PDDDATA *pdd, const char *)
{
    int code;
    PDDITEM *e = PDD_AddNamed(PDD_Next(pdd, PDD_C), &pdd->printerDithers, &code);
    return e ? PDD_SetValue(pdd, &e->value) : code;
}

int PDDKey_DefaultPrinterDither(PDDDATA *pdd, const char *)
{
    char *name = PDD_Next(pdd, PDD_C);
    int code;
    PDDITEM *e = PDD_AddNamed(name ? StripTrailingSpaces(name) : nullptr, &pdd->printerDithers, &code);
    if (!e)
        return code;
    pdd->pHalftoneDefault = e;
    return 0;
}

int PDDKey_Dithering(PDDDATA *pdd, const char *)
{
    static const char *const names[] = {"Both", "Printer", "Driver"};
    static const DWORD bits[] = {PDDF_PRINTERDITHER | PDDF_DRIVERDITHER, PDDF_PRINTERDITHER,
                                 PDDF_DRIVERDITHER};
    int i = PDD_NameIndex(PDD_Next(pdd, PDD_W), names, 3);
    if (i < 0)
        return PDDERR_STATEMENT;
    pdd->flags |= bits[i];
    return 0;
}

int PDDKey_DefaultDithering(PDDDATA *pdd, const char *)
{
    static const char *const names[] = {"Printer", "Driver"};
    int i = PDD_NameIndex(PDD_Next(pdd, PDD_W), names, 2);
    if (i < 0)
        return PDDERR_STATEMENT;
    if (i == 0)
        pdd->flags |= PDDF_DEFPRINTERDITHER;
    else
        pdd->flags &= ~PDDF_DEFPRINTERDITHER;
    return 0;
}
