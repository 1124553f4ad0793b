#pragma once
// How report names compare in the user's locale (the default QLocale): equal names ignore letter
// case; lists sort in the order of file names (case-insensitive, digit runs by value).

#include <QString>
#include <QStringList>

// True when the two names are the same but for letter case.
bool orvcReportNamesAreEqual(const QString& a, const QString& b);
// Negative, zero or positive in the localised standard order.
int orvcReportNameLocalizedStandardCompare(const QString& a, const QString& b);

// A collator of the user's locale made once for a run of comparisons.
class ORVCAccountingReportNameCollator {
public:
    enum class Kind {
        CaseInsensitive,
        LocalizedStandard
    };
    explicit ORVCAccountingReportNameCollator(Kind kind);
    ~ORVCAccountingReportNameCollator();
    ORVCAccountingReportNameCollator(const ORVCAccountingReportNameCollator&) = delete;
    ORVCAccountingReportNameCollator& operator=(const ORVCAccountingReportNameCollator&) = delete;

    int compare(const QString& a, const QString& b) const;

private:
    void* m_collator = nullptr; // UCollator; null when ICU has no collator (falls back to Qt)
    Kind m_kind;
};
