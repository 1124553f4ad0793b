/*
 * Hands each layout check to its orvLayout counterpart and adds a lookup of the pictures whose
 * faults are known, kept in a text file.
 */
#include "app/Support/AppTestLayoutFaults.h"

#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QSet>

namespace apptest {

QStringList layoutFaults(QWidget* widget)
{
    return orvLayoutFaults(widget);
}

QStringList layoutFaultsAtCheckedSizes(QWidget* widget, const QSize& large)
{
    return orvLayoutFaultsAtCheckedSizes(widget, large);
}

QList<DrawnText> drawnTexts(QWidget* widget)
{
    return orvLayoutDrawnTexts(widget);
}

bool layoutFaultsAreKnown(const QString& pictureName)
{
    // Filled on the first call and kept for the process; when the list cannot be opened the set
    // stays empty, so no picture counts as known.
    static const QSet<QString> known = [] {
        QSet<QString> names;
        QFile list(QDir::cleanPath(QDir(orvtest::fixturesDir()).filePath(QStringLiteral("../app/Support/layout-faults-known.txt"))));
        if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
            return names;
        for (const QByteArray& line : list.readAll().split('\n')) {
            // "A.B/main # later" gives "A.B/main"; a blank or comment-only line gives nothing.
            const QString name = QString::fromUtf8(line).section(QLatin1Char('#'), 0, 0).trimmed();
            if (!name.isEmpty())
                names.insert(name);
        }
        return names;
    }();
    return known.contains(pictureName);
}

} // namespace apptest
