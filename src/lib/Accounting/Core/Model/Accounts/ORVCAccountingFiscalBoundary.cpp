#include "Accounting/Core/Model/Accounts/ORVCAccountingFiscalBoundary.h"

#include "platform/KeyedUnarchiver.h"

#include <QHash>

#include <algorithm>
#include <typeinfo>

namespace {

const QString ORVCAccountingFiscalBoundaryMonthKey = QStringLiteral("month");
const QString ORVCAccountingFiscalBoundaryDayKey = QStringLiteral("day");

// sDaysInMonth: the lengths used to validate a start day, February without the leap day.
constexpr unsigned ORVCAccountingFiscalBoundaryDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

unsigned ORVCAccountingFiscalBoundaryNumber(const QVariantMap& data, const QString& key)
{
    bool ok = false;
    const qulonglong value = data.value(key).toULongLong(&ok);
    // A value that no unsigned number holds (or a huge one) reads as 0, which clamps to the 1st.
    return ok && value <= 0xFFFFFFFFu ? unsigned(value) : 0;
}

} // namespace

ORVCAccountingFiscalBoundary::ORVCAccountingFiscalBoundary() : ORVCAccountingFiscalBoundary(1, 1) {}

ORVCAccountingFiscalBoundary::ORVCAccountingFiscalBoundary(unsigned month, unsigned day)
{
    if (month < 1 || month > 12)
        month = 1;
    if (day == 0)
        day = 1;
    else
        day = std::min(day, daysInMonth(month));
    data().insert(ORVCAccountingFiscalBoundaryMonthKey, qulonglong(month));
    data().insert(ORVCAccountingFiscalBoundaryDayKey, qulonglong(day));
}

unsigned ORVCAccountingFiscalBoundary::month() const
{
    return ORVCAccountingFiscalBoundaryNumber(data(), ORVCAccountingFiscalBoundaryMonthKey);
}

unsigned ORVCAccountingFiscalBoundary::day() const
{
    return ORVCAccountingFiscalBoundaryNumber(data(), ORVCAccountingFiscalBoundaryDayKey);
}

unsigned ORVCAccountingFiscalBoundary::daysInMonth(unsigned month)
{
    return month >= 1 && month <= 12 ? ORVCAccountingFiscalBoundaryDaysInMonth[month - 1] : 0;
}

ORVCAccountingFiscalBoundary ORVCAccountingFiscalBoundary::withMonth(unsigned newMonth) const
{
    if (newMonth == month())
        return *this;
    return ORVCAccountingFiscalBoundary(newMonth, day());
}

ORVCAccountingFiscalBoundary ORVCAccountingFiscalBoundary::withDay(unsigned newDay) const
{
    if (newDay == day())
        return *this;
    unsigned newMonth = month();
    if (newDay == 0)
        newDay = 1;
    if (newDay > daysInMonth(newMonth)) {
        newMonth = newMonth >= 12 ? 1 : newMonth + 1;
        newDay = 1;
    }
    return ORVCAccountingFiscalBoundary(newMonth, newDay);
}

bool ORVCAccountingFiscalBoundary::isEqual(const ORVFSerializableObject* other) const
{
    const auto* boundary = dynamic_cast<const ORVCAccountingFiscalBoundary*>(other);
    return boundary && typeid(*boundary) == typeid(ORVCAccountingFiscalBoundary) && isEqualToFiscalBoundary(boundary);
}

bool ORVCAccountingFiscalBoundary::isEqualToFiscalBoundary(const ORVCAccountingFiscalBoundary* other) const
{
    if (!other)
        return false;
    if (other == this)
        return true;
    return month() == other->month() && day() == other->day();
}

size_t ORVCAccountingFiscalBoundary::hash() const
{
    return qHash(QStringLiteral("%1/%2").arg(month()).arg(day()));
}

std::shared_ptr<ORVFSerializableObject> ORVCAccountingFiscalBoundary::makeInstance() const
{
    return std::make_shared<ORVCAccountingFiscalBoundary>();
}

void ORVCAccountingFiscalBoundary::registerWithUnarchiver(orv::KeyedUnarchiver& unarchiver)
{
    unarchiver.registerClass(QStringLiteral("ORVCAccountingFiscalBoundary"), [](orv::KeyedUnarchiver& coder) {
        ORVCAccountingFiscalBoundary stored;
        if (!stored.initWithCoder(coder))
            return QVariant();
        // Dates are aligned to the boundary: a month 13 or a day 40 from a damaged file must not reach them.
        return orv::variantFromObject(std::make_shared<ORVCAccountingFiscalBoundary>(stored.month(), stored.day()));
    });
}
