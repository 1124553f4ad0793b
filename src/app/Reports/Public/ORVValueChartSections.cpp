/*
 * Maps a section number to a palette colour name: section 2 gives "chart-cash-liability-color",
 * while -1 or 4 falls to the default and gives a null string.
 */
#include "Reports/Public/ORVValueChartSections.h"

namespace ORVValueChartSections {

QString colorName(qint64 section)
{
    switch (section) {
    case 0:
        return QStringLiteral("chart-cash-asset-color");
    case 1:
        return QStringLiteral("chart-security-asset-color");
    case 2:
        return QStringLiteral("chart-cash-liability-color");
    case 3:
        return QStringLiteral("chart-security-liability-color");
    default:
        return {};
    }
}

} // namespace ORVValueChartSections
