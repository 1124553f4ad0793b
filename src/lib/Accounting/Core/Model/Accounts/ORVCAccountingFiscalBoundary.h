#pragma once
// ORVCAccountingFiscalBoundary: where a document's fiscal year starts, as a month (1...12) and a
// day (1 to the length of that month, February counted with 28 days). The day also starts every
// fiscal month. An immutable value: out-of-range input is clamped when it is made, and withMonth /
// withDay make new values. Its data dictionary holds "month" and "day" as unsigned numbers and is
// archived under "data".

#include "Accounting/ORVAccountingExport.h"
#include "Foundation/XML/ORVFSerializableObject.h"

#include <QHashFunctions>

class ORV_ACCOUNTING_EXPORT ORVCAccountingFiscalBoundary : public ORVFSerializableObject {
public:
    // 1 January.
    ORVCAccountingFiscalBoundary();
    // A month outside 1...12 becomes January; day 0 becomes 1, a day past the month's end its last day.
    ORVCAccountingFiscalBoundary(unsigned month, unsigned day);

    unsigned month() const;
    unsigned day() const;

    // The same day in another month (clamped to that month's length).
    ORVCAccountingFiscalBoundary withMonth(unsigned month) const;
    // Another day of the same month; a day past the month's end moves the boundary to the 1st of
    // the next month (December wraps to January); day 0 is the 1st.
    ORVCAccountingFiscalBoundary withDay(unsigned day) const;

    // True only for an object of exactly this class (not a subclass) that is an equal boundary.
    bool isEqual(const ORVFSerializableObject* other) const;
    // False for null; true for the same object or the same month and day.
    bool isEqualToFiscalBoundary(const ORVCAccountingFiscalBoundary* other) const;
    // The hash of the text "<month>/<day>".
    size_t hash() const;
    friend bool operator==(const ORVCAccountingFiscalBoundary& a, const ORVCAccountingFiscalBoundary& b)
    {
        return a.isEqualToFiscalBoundary(&b);
    }

    // Number of days of each month (January first) used for clamping; February has 28.
    static unsigned daysInMonth(unsigned month);

    QString className() const override { return QStringLiteral("ORVCAccountingFiscalBoundary"); }
    // Reads archives of the class; a stored month or day out of range is clamped as on making.
    static void registerWithUnarchiver(orv::KeyedUnarchiver& unarchiver);

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override;
};

inline size_t qHash(const ORVCAccountingFiscalBoundary& boundary, size_t seed = 0) noexcept
{
    return boundary.hash() ^ seed;
}
