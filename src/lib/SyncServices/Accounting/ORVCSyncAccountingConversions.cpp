// What some accounting records add to their declarations: the line item drops incomplete import
// sources, the line-item source reads the legacy match flag of older clients, the loan info keeps
// its payment rule both archived and as plain numbers and dates, and the budget item keeps its
// regular amount consistent with its monthly irregular amounts.

#include "SyncServices/Accounting/ORVCSyncAccountingRecords.h"

#include "Foundation/Amortization/ORVFDateRecurrenceRule_ORVFAmortizationCalculator.h"
#include "platform/DecimalBehavior.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

namespace {

const QString kMatchTypeKey = QStringLiteral("matchType");
// How far a twice-monthly rule is followed to find two payments in one month.
constexpr quint64 kConversionMaximumOccurrences = 1000;

bool conversionIsNoneOrNull(const QVariant& stored)
{
    return !stored.isValid() || ORVCSyncValue::isNull(stored);
}

// Present and not null.
bool conversionHasUsableValue(const ORVCSyncObject& object, const QString& key)
{
    return !conversionIsNoneOrNull(object.data().value(key));
}

std::optional<qint64> conversionOrdinal(const orv::Calendar& calendar, orv::CalendarUnit smaller, orv::CalendarUnit larger,
                                        const std::optional<orv::Date>& date)
{
    if (!date)
        return std::nullopt;
    return calendar.ordinalityOfUnit(smaller, larger, *date);
}

std::optional<qint64> conversionWeekday(const orv::Calendar& calendar, const std::optional<orv::Date>& date)
{
    if (!date)
        return std::nullopt;
    return calendar.component(orv::CalendarUnitWeekday, *date);
}

std::optional<ORVFDateRecurrenceRule> conversionDecodeRule(const QByteArray& archive)
{
    if (archive.isEmpty())
        return std::nullopt;
    orv::KeyedUnarchiver unarchiver;
    ORVFDateRecurrenceRule::registerArchivedClasses(unarchiver);
    const QVariant decoded = unarchiver.decodeRootObject(archive, {QStringLiteral("ORVFDateRecurrenceRule")});
    const auto rule = std::dynamic_pointer_cast<ORVFDateRecurrenceRule>(decoded.value<orv::CodingRef>());
    if (!rule)
        return std::nullopt;
    return *rule;
}

bool conversionIsTwiceMonthly(const ORVFDateRecurrenceRule& rule)
{
    return rule.frequency() == orv::CalendarUnitMonth && rule.interval() == 1 && rule.daysOfTheMonth()
        && rule.daysOfTheMonth()->size() == 2;
}

// Sum added in order from zero, divided by the count with the behaviour; nothing for an empty
// list or one that holds anything but decimals.
std::optional<orv::Decimal> conversionAverage(const QVariantList& amounts, const orv::DecimalBehavior& behavior)
{
    if (amounts.isEmpty())
        return std::nullopt;
    orv::Decimal sum;
    for (const QVariant& amount : amounts) {
        const auto decimal = orvcSyncOptionalValue<orv::Decimal>(amount);
        if (!decimal)
            return std::nullopt;
        sum = sum.adding(*decimal, &orv::DecimalBehavior::defaultBehavior());
    }
    orv::Error error;
    const orv::Decimal average = sum.dividing(orv::Decimal(static_cast<qint64>(amounts.size())), &behavior, &error);
    if (error || average.isNaN())
        return std::nullopt;
    return average;
}

} // namespace

// ---- Line item and its sources

bool ORVCSyncAccountingLineItem::validateSelfForSync(orv::Error* error)
{
    const QVariant stored = data().value(QStringLiteral("lineItemSources"));
    if (ORVCSyncValue::isArray(stored)) {
        const QVariantList sources = stored.toList();
        QVariantList complete;
        complete.reserve(sources.size());
        for (const QVariant& source : sources) {
            const ORVCSyncObjectRef object = ORVCSyncValue::object(source);
            if (object && conversionHasUsableValue(*object, QStringLiteral("sourceType"))
                && conversionHasUsableValue(*object, QStringLiteral("sourceIdentifier")))
                complete.append(source);
        }
        if (complete.size() != sources.size())
            data().insert(QStringLiteral("lineItemSources"), complete);
    }
    return ORVCSyncRecord::validateSelfForSync(error);
}

QVariant ORVCSyncAccountingLineItemSource::matchTypeForLegacyFlag(const QVariant& flag)
{
    const bool matched = !ORVCSyncValue::isNull(flag) && flag.isValid() && flag.toBool();
    return QVariant::fromValue<qint32>(matched ? 2 : 1);
}

bool ORVCSyncAccountingLineItemSource::hasValueForProperty(const QString& name) const
{
    if (ORVCSyncRecord::hasValueForProperty(name))
        return true;
    return name == kMatchTypeKey && data().contains(LegacyMatchedFlagKey);
}

QVariant ORVCSyncAccountingLineItemSource::dataValueForKey(const QString& name) const
{
    const QVariant value = ORVCSyncRecord::dataValueForKey(name);
    if (name == kMatchTypeKey && !value.isValid() && data().contains(LegacyMatchedFlagKey))
        return matchTypeForLegacyFlag(data().value(LegacyMatchedFlagKey));
    return value;
}

void ORVCSyncAccountingLineItemSource::setDataValue(const QVariant& value, const QString& name)
{
    ORVCSyncRecord::setDataValue(value, name);
    if (name == LegacyMatchedFlagKey && !data().contains(kMatchTypeKey))
        ORVCSyncRecord::setDataValue(matchTypeForLegacyFlag(data().value(LegacyMatchedFlagKey)), kMatchTypeKey);
}

ORVCSyncObjectRef ORVCSyncAccountingLineItemSource::syncObjectByPruningUndefinedFields() const
{
    ORVCSyncObjectRef pruned = ORVCSyncRecord::syncObjectByPruningUndefinedFields();
    if (pruned && conversionIsNoneOrNull(pruned->data().value(kMatchTypeKey)) && data().contains(LegacyMatchedFlagKey))
        pruned->data().insert(kMatchTypeKey, matchTypeForLegacyFlag(data().value(LegacyMatchedFlagKey)));
    return pruned;
}

// ---- Loan info

bool ORVCSyncAccountingLoanInfo::validateSelfForSync(orv::Error* error)
{
    if (!conversionHasUsableValue(*this, QStringLiteral("compoundingPerYear"))) {
        const QVariant payments = data().value(QStringLiteral("paymentsPerYear"));
        data().insert(QStringLiteral("compoundingPerYear"), conversionIsNoneOrNull(payments) ? ORVCSyncValue::null() : payments);
    }
    return ORVCSyncEntity::validateSelfForSync(error);
}

std::optional<ORVFDateRecurrenceRule> ORVCSyncAccountingLoanInfo::paymentIntervalInCalendar(const orv::Calendar& calendar) const
{
    // An archive that does not decode to a rule counts as absent.
    if (auto archived = conversionDecodeRule(paymentIntervalData()))
        return archived;

    const qint64 payments = paymentsPerYear().value_or(0);
    const std::optional<orv::Date> first = paymentDate();
    const std::optional<qint64> day = conversionOrdinal(calendar, orv::CalendarUnitDay, orv::CalendarUnitMonth, first);
    const std::optional<qint64> month = conversionOrdinal(calendar, orv::CalendarUnitMonth, orv::CalendarUnitYear, first);
    switch (payments) {
    case 1:
        return scheduleForAnnualPayments(month, day);
    case 2:
        return scheduleForSemiAnnualPaymentsMonth1Month2(day, month, std::nullopt);
    case 4:
        return scheduleForQuarterlyPayments();
    case 12:
        return scheduleForMonthlyPayments(day);
    case 24: {
        const std::optional<qint64> secondDay =
            first ? conversionOrdinal(calendar, orv::CalendarUnitDay, orv::CalendarUnitMonth, secondPaymentDate()) : std::nullopt;
        return scheduleForSemiMonthlyPayments(day, secondDay);
    }
    case 26:
        return scheduleForBiweeklyPayments(conversionWeekday(calendar, first));
    case 52:
        return scheduleForWeeklyPayments(conversionWeekday(calendar, first));
    default:
        if (payments >= 1)
            return scheduleForMonthlyPayments(std::nullopt);
        return std::nullopt;
    }
}

void ORVCSyncAccountingLoanInfo::setPaymentInterval(const std::optional<ORVFDateRecurrenceRule>& rule,
                                                    std::optional<orv::Date> referenceDate, const orv::Calendar& calendar)
{
    const qint64 payments = rule ? numberOfPaymentPeriodsPerYear(*rule) : 0;
    setDataValue(ORVCSyncValue::null(), QStringLiteral("paymentDate"));
    setDataValue(ORVCSyncValue::null(), QStringLiteral("secondPaymentDate"));
    setDataValue(ORVCSyncValue::null(), QStringLiteral("paymentIntervalData"));
    setPaymentsPerYear(std::max<qint64>(payments, 0));
    if (!rule)
        return;

    orv::Error error;
    const QByteArray archive = orv::KeyedArchiver::archivedData(
        QVariant::fromValue(orv::CodingRef(std::make_shared<ORVFDateRecurrenceRule>(*rule))), orv::PropertyListFormat::Binary, &error);
    if (!archive.isEmpty())
        setPaymentIntervalData(archive);

    const bool twiceMonthly = conversionIsTwiceMonthly(*rule);
    std::optional<orv::Date> first;
    rule->enumerateDatesForCalendar(calendar, referenceDate.value_or(orv::Date::now()), nullptr, false,
                                    [&](orv::Date date, quint64 index, bool& stop) {
                                        // A rule whose two days never share a month would run forever.
                                        if ((index > 0 && !twiceMonthly) || index >= kConversionMaximumOccurrences) {
                                            stop = true;
                                            return;
                                        }
                                        if (index > 0 && first && calendar.isDate(date, *first, orv::CalendarUnitMonth)) {
                                            setSecondPaymentDate(date);
                                            stop = true;
                                            return;
                                        }
                                        first = date;
                                        setPaymentDate(date);
                                    });
}

// ---- Budget item

void ORVCSyncAccountingBudgetItem::setAmount(const orv::Decimal& amount, qint64 interval)
{
    ORVCSyncEntity::setDataValue(QVariant::fromValue(amount), QStringLiteral("amount"));
    setAmountInterval(interval);
    ORVCSyncEntity::setDataValue(ORVCSyncValue::null(), QStringLiteral("irregularAmounts"));
}

void ORVCSyncAccountingBudgetItem::setIrregularAmounts(const QList<orv::Decimal>& amounts, qint64 interval,
                                                       const orv::DecimalBehavior& behavior)
{
    if (interval != MonthInterval || amounts.isEmpty())
        return;
    QVariantList list;
    list.reserve(amounts.size());
    for (const orv::Decimal& amount : amounts)
        list.append(QVariant::fromValue(amount));
    const std::optional<orv::Decimal> average = conversionAverage(list, behavior);
    if (!average)
        return;
    ORVCSyncEntity::setDataValue(QVariant::fromValue(*average), QStringLiteral("amount"));
    setAmountInterval(MonthInterval);
    setIrregularAmounts(list);
}

bool ORVCSyncAccountingBudgetItem::hasIrregularAmountsUsingBehavior(const orv::DecimalBehavior& behavior) const
{
    if (amountInterval() != MonthInterval)
        return false;
    const std::optional<orv::Decimal> stored = amount();
    const std::optional<orv::Decimal> average = conversionAverage(irregularAmounts(), behavior);
    return stored && average && *stored == *average;
}
