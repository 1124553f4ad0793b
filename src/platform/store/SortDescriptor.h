#pragma once
// How fetched objects are ordered: a key or key path (through to-one relationships), the
// direction, and how values compare: naturally, as text without regard to case in the user's
// locale, or by a caller's comparator. Nil sorts before every value.

#include "platform/ORVPlatformExport.h"

#include <QString>
#include <QVariant>

#include <functional>

namespace orv {

class ORV_PLATFORM_EXPORT SortDescriptor {
public:
    enum class Comparison {
        Natural,
        LocalizedCaseInsensitive,
        Custom
    };
    using Comparator = std::function<int(const QVariant&, const QVariant&)>;

    SortDescriptor(QString key, bool ascending = true) : m_key(std::move(key)), m_ascending(ascending) {}
    static SortDescriptor localizedCaseInsensitive(QString key, bool ascending = true);
    static SortDescriptor withComparator(QString key, bool ascending, Comparator comparator);

    const QString& key() const { return m_key; }
    bool ascending() const { return m_ascending; }
    Comparison comparison() const { return m_comparison; }
    bool isKeyPath() const { return m_key.contains(QLatin1Char('.')); }

    // Negative, zero or positive, with the direction applied.
    int compare(const QVariant& left, const QVariant& right) const;
    // The natural order of two values of one attribute type (decimals and dates included).
    static int compareValues(const QVariant& left, const QVariant& right);

private:
    QString m_key;
    bool m_ascending = true;
    Comparison m_comparison = Comparison::Natural;
    Comparator m_comparator;
};

} // namespace orv
