#pragma once
// Fonts by family and size, made once per process. The first lookup records the system font
// (the platform's general font) unless a caller pinned its name and size before. Main thread
// only: the cache takes no lock.

#include "Layout/ORVLayoutExport.h"

#include <QFont>
#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>

class ORV_LAYOUT_EXPORT ORVCLayoutFontCache {
public:
    static ORVCLayoutFontCache& sharedFontCache();

    // The font for a family (the system font's for none, with a log line) and a size in points
    // (the system size for none). The key is the family followed by the size's text.
    QFont cachedFontWithFamilyName(const std::optional<QString>& family, const QVariant& size);
    // Empties the cache and forgets the system font name.
    void memoryWarning();

    const QHash<QString, QFont>& cachedFonts() const { return m_cachedFonts; }
    QString systemFontName() const { return m_systemFontName; }
    // The system font's name, recorded first when it is not known yet.
    QString systemFontNameOrDefault();
    void setSystemFontName(const QString& name) { m_systemFontName = name; }
    double systemFontSize() const { return m_systemFontSize; }
    void setSystemFontSize(double size) { m_systemFontSize = size; }

    // The size text of the cache key: 12 gives "12", 12.5 gives "12.5".
    static QString sizeText(double size);
    // A font of the family at the size in points (1 point is one layout unit).
    static QFont makeFont(const QString& family, double size);

private:
    QHash<QString, QFont> m_cachedFonts;
    QString m_systemFontName;
    double m_systemFontSize = 0;
};
