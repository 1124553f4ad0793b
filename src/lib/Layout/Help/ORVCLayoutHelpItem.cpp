#include "Layout/Help/ORVCLayoutHelpItem.h"

#include <QStringList>
#include <cmath>

qint32 ORVCLayoutHelpItem::anchorForName(const QString& name)
{
    static const QStringList names{QStringLiteral("top-left"),    QStringLiteral("top"),    QStringLiteral("top-right"),
                                   QStringLiteral("left"),        QStringLiteral("center"), QStringLiteral("right"),
                                   QStringLiteral("bottom-left"), QStringLiteral("bottom"), QStringLiteral("bottom-right")};
    const qsizetype index = names.indexOf(name);
    return index < 0 ? Center : qint32(index + 1);
}

double ORVCLayoutHelpItem::rotationFromDegrees(double degrees)
{
    double radians = degrees / -180.0 * M_PI;
    while (radians < 0)
        radians += 2 * M_PI;
    return std::fmod(radians, 2 * M_PI);
}
