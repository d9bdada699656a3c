// Transfer tables: the default weighting, lightness and gamma curves.
#include "raster/rsxfer.h"
#include "settings/devmode.h"
#include "settings/drvlib.h"

const LONG LOG10TBL[XFER_TABLE_SIZE] = {
    0, 0, 301, 477, 602, 699, 778, 845, 903, 954, 1000, 1041, 1079, 1114, 1146, 1176,
    1204, 1230, 1255, 1279, 1301, 1322, 1342, 1362, 1380, 1398, 1415, 1431, 1447, 1462, 1477, 1491,
    1505, 1519, 1531, 1544, 1556, 1568, 1580, 1591, 1602, 1613, 1623, 1633, 1643, 1653, 1663, 1672,
    1681, 1690, 1699, 1708, 1716, 1724, 1732, 1740, 1748, 1756, 1763, 1771, 1778, 1785, 1792, 1799,
    1806, 1813, 1820, 1826, 1833, 1839, 1845, 1851, 1857, 1863, 1869, 1875, 1881, 1887, 1892, 1898,
    1903, 1908, 1914, 1919, 1924, 1929, 1934, 1940, 1944, 1949, 1954, 1959, 1964, 1968, 1973, 1978,
    1982, 1987, 1991, 1996, 2000, 2004, 2009, 2013, 2017, 2021, 2025, 2029, 2033, 2037, 2041, 2045,
    2049, 2053, 2057, 2061, 2064, 2068, 2072, 2076, 2079, 2083, 2086, 2090, 2093, 2097, 2100, 2104,
    2107, 2111, 2114, 2117, 2121, 2124, 2127, 2130, 2134, 2137, 2140, 2143, 2146, 2149, 2152, 2155,
    2158, 2161, 2164, 2167, 2170, 2173, 2176, 2179, 2182, 2185, 2188, 2190, 2193, 2196, 2199, 2201,
    2204, 2207, 2210, 2212, 2215, 2217, 2220, 2223, 2225, 2228, 2230, 2233, 2236, 2238, 2241, 2243,
    2246, 2248, 2250, 2253, 2255, 2258, 2260, 2262, 2265, 2267, 2270, 2272, 2274, 2276, 2279, 2281,
    2283, 2286, 2288, 2290, 2292, 2294, 2297, 2299, 2301, 2303, 2305, 2307, 2310, 2312, 2314, 2316,
    2318, 2320, 2322, 2324, 2326, 2328, 2330, 2332, 2334, 2336, 2338, 2340, 2342, 2344, 2346, 2348,
    2350, 2352, 2354, 2356, 2358, 2360, 2362, 2364, 2365, 2367, 2369, 2371, 2373, 2375, 2377, 2378,
    2380, 2382, 2384, 2386, 2387, 2389, 2391, 2393, 2394, 2396, 2398, 2400, 2401, 2403, 2405, 2407,
};

#define LIGHTNESS_NEUTRAL 100
#define LIGHTNESS_MAX 100

static const FLOAT kWeights[3] = {XFER_WEIGHT_RED, XFER_WEIGHT_GREEN, XFER_WEIGHT_BLUE};

BOOL AllocXfers(BYTE **ppR, BYTE **ppG, BYTE **ppB)
{
    FreeXfers(ppR, ppG, ppB);
    BYTE *p = (BYTE *)DRVLIB_AllocBlock(XFER_BLOCK_SIZE);
    if (!p) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    *ppR = p;
    *ppG = p + XFER_TABLE_SIZE;
    *ppB = p + 2 * XFER_TABLE_SIZE;
    return TRUE;
}

void FreeXfers(BYTE **ppR, BYTE **ppG, BYTE **ppB)
{
    DRVLIB_FreeBlock(*ppR);
    *ppR = *ppG = *ppB = NULL;
}

BYTE SetXferValue(LONG i, FLOAT w)
{
    return (BYTE)(LONG)((FLOAT)i * w + 0.5f);
}

FLOAT ComputeLevel(LONG level)
{
    return (FLOAT)level / 200.0f * 255.0f;
}

BYTE Darken(LONG i, FLOAT w, FLOAT x)
{
    FLOAT v = (FLOAT)i * w + w * x + 0.5f;
    return (BYTE)(LONG)(v > 0.0f ? v : 0.0f);
}

BYTE Lighten(LONG i, FLOAT w, FLOAT x)
{
    FLOAT v = (FLOAT)i * w + w * x;
    FLOAT top = 255.0f * w;
    return (BYTE)(LONG)((v < top ? v : top) + 0.5f);
}

void SetDefaultXfers(BYTE *pR, BYTE *pG, BYTE *pB)
{
    BYTE *t[3] = {pR, pG, pB};
    for (int c = 0; c < 3; c++)
        for (LONG i = 0; i < XFER_TABLE_SIZE; i++)
            t[c][i] = SetXferValue(i, kWeights[c]);
}

BOOL ComputeLightness(LONG level, BYTE *pR, BYTE *pG, BYTE *pB)
{
    if (level < -LIGHTNESS_MAX)
        level = -LIGHTNESS_MAX;
    if (level > LIGHTNESS_MAX)
        level = LIGHTNESS_MAX;
    if (level == 0)
        return FALSE;
    FLOAT x = ComputeLevel(level);
    BYTE *t[3] = {pR, pG, pB};
    for (int c = 0; c < 3; c++)
        for (LONG i = 0; i < XFER_TABLE_SIZE; i++)
            t[c][i] = level < 0 ? Darken(i, kWeights[c], x) : Lighten(i, kWeights[c], x);
    return TRUE;
}

// The table's logarithms with entry 0 standing for the weight's own.
static LONG LogAt(LONG i, LONG logWeight)
{
    return i == 0 ? logWeight : LOG10TBL[i];
}

// Each entry is the level whose logarithm lies nearest the target w x 255 x (j/255)^(1000/g).
// The targets never pass the logarithm of 255, so the search stays in the table.
void GammaCorrection(LONG gamma, BYTE *pTable, LONG logWeight)
{
    const LONG top = LOG10TBL[XFER_TABLE_SIZE - 1];
    LONG base = logWeight + top;
    LONG i = 1;
    for (LONG j = 1; j < XFER_TABLE_SIZE; j++) {
        LONG e = base + (LOG10TBL[j] - top) * 1000 / gamma;
        while (i < XFER_TABLE_SIZE - 1 && e > LogAt(i, logWeight))
            i++;
        pTable[j] = (BYTE)(e <= (LogAt(i - 1, logWeight) + LogAt(i, logWeight)) / 2 ? i - 1 : i);
    }
}

BOOL ComputeGamma(LONG gamma, BYTE *pR, BYTE *pG, BYTE *pB)
{
    // A gamma below 0 would aim the search past the end of the table.
    if (gamma <= 0)
        return FALSE;
    pR[0] = pG[0] = pB[0] = 0;
    GammaCorrection(gamma, pR, XFER_LOGWEIGHT_RED);
    GammaCorrection(gamma, pG, XFER_LOGWEIGHT_GREEN);
    GammaCorrection(gamma, pB, XFER_LOGWEIGHT_BLUE);
    return TRUE;
}

BOOL InitializeXfers(const PrivateDevmode *pdm, BYTE *pR, BYTE *pG, BYTE *pB)
{
    if (!pR || !pG || !pB) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    BOOL done = FALSE;
    if (pdm) {
        LONG gamma = pdm->sGamma;
        if (gamma != 0)
            done = ComputeGamma(gamma, pR, pG, pB);
        else
            done = ComputeLightness((LONG)pdm->aColorRec[DMCC_SLOT(3)].bLightness -
                                        LIGHTNESS_NEUTRAL,
                                    pR, pG, pB);
    }
    if (!done)
        SetDefaultXfers(pR, pG, pB);
    return TRUE;
}

BYTE XferGrayLevel(const BYTE *pR, const BYTE *pG, const BYTE *pB, ULONG colour)
{
    ULONG sum = (ULONG)pR[colour & 0xFF] + pG[(colour >> 8) & 0xFF] + pB[(colour >> 16) & 0xFF];
    return (BYTE)(sum > 255 ? 255 : sum);
}
