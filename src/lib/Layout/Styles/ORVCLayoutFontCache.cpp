#include "Layout/Styles/ORVCLayoutFontCache.h"

#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"

#include <QFontDatabase>

ORVCLayoutFontCache& ORVCLayoutFontCache::sharedFontCache()
{
    static ORVCLayoutFontCache cache;
    return cache;
}

QString ORVCLayoutFontCache::sizeText(double size)
{
    return QString::number(size, 'g', 15);
}

QFont ORVCLayoutFontCache::makeFont(const QString& family, double size)
{
    QFont font(family);
    if (size > 0)
        font.setPointSizeF(size);
    return font;
}

QString ORVCLayoutFontCache::systemFontNameOrDefault()
{
    if (m_systemFontName.isEmpty()) {
        const QFont general = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        m_systemFontName = general.family();
        if (m_systemFontSize <= 0)
            m_systemFontSize = general.pointSizeF() > 0 ? general.pointSizeF() : 13;
        m_cachedFonts.insert(m_systemFontName + sizeText(m_systemFontSize), makeFont(m_systemFontName, m_systemFontSize));
    }
    return m_systemFontName;
}

QFont ORVCLayoutFontCache::cachedFontWithFamilyName(const std::optional<QString>& family, const QVariant& size)
{
    systemFontNameOrDefault();
    QString name = family.value_or(QString());
    if (!family) {
        _ORVFDebugLog(QStringLiteral("Should not pass nil to cachedFontWithFamilyName:"));
        name = m_systemFontName;
    }
    const double points = size.isValid() && size.toDouble() > 0 ? size.toDouble() : m_systemFontSize;
    const QString key = name + sizeText(points);
    const auto found = m_cachedFonts.constFind(key);
    if (found != m_cachedFonts.constEnd())
        return *found;
    const QFont font = makeFont(name, points);
    m_cachedFonts.insert(key, font);
    return font;
}

void ORVCLayoutFontCache::memoryWarning()
{
    m_cachedFonts.clear();
    m_systemFontName.clear();
}
