#include "Foundation/Strings/NSScanner_Utils.h"

namespace {
int hexDigitValue(char16_t unit)
{
    if (unit >= '0' && unit <= '9')
        return unit - '0';
    if (unit >= 'a' && unit <= 'f')
        return unit - 'a' + 10;
    if (unit >= 'A' && unit <= 'F')
        return unit - 'A' + 10;
    return -1;
}
} // namespace

bool orvfScanHexDigits(QStringView text, qsizetype* scanLocation, int count, qint32* value)
{
    const qsizetype start = *scanLocation;
    if (count <= 0) {
        if (value)
            *value = 0;
        return true;
    }
    if (start < 0 || start + count > text.size())
        return false;
    quint32 accumulated = 0; // wraps as a 32-bit integer does for more than eight digits
    for (int i = 0; i < count; ++i) {
        const int digit = hexDigitValue(text[start + i].unicode());
        if (digit < 0)
            return false;
        accumulated = accumulated * 16 + quint32(digit);
    }
    if (value)
        *value = qint32(accumulated);
    *scanLocation = start + count;
    return true;
}
