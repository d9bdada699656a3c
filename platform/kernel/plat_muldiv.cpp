// Scaling by a fraction without losing the product.
#include "platform/kernel/plat_kernel.h"

PLATAPI INT WINAPI MulDiv(INT nNumber, INT nNumerator, INT nDenominator)
{
    if (nDenominator == 0)
        return -1;
    LONGLONG p = (LONGLONG)nNumber * nNumerator;
    LONGLONG q = p / nDenominator, r = p % nDenominator;
    // Half or more of the divisor left over moves the result away from zero.
    if (2 * (r < 0 ? -r : r) >= (nDenominator < 0 ? -(LONGLONG)nDenominator : nDenominator))
        q += (p < 0) == (nDenominator < 0) ? 1 : -1;
    if (q < INT32_MIN || q > INT32_MAX)
        return -1;
    return (INT)q;
}
