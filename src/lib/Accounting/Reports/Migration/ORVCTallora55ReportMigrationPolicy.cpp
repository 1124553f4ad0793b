// Version-5.5 saved reports: the report type, a name, the dates (custom ranges, the table of the
// old period settings, the general case, the bar range) and the account and category selections.

#include "Accounting/Reports/Migration/ORVCTallora55MigrationPolicies.h"

#include "Accounting/Reports/Configuration/ORVCAccountingReportConfigurationFactory.h"
#include "Accounting/Reports/Migration/ORVCTallora55MigrationSupport.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceDayOfWeek.h"
#include "platform/Calendar.h"
#include "platform/PropertyList.h"
#include "platform/predicate/Expression.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/migration/EntityMapping.h"
#include "platform/store/migration/MigrationManager.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSet>

namespace {

const QString reportPolicyMapping = QStringLiteral("ReportToReport");

qint64 reportPolicyInteger(const orv::ManagedObject& report, const char* key)
{
    return orvcTallora55Value(report, QLatin1String(key)).toLongLong();
}

std::optional<orv::Date> reportPolicyDate(const orv::ManagedObject& report, const QString& key)
{
    const QVariant value = orvcTallora55Value(report, key);
    if (value.metaType() == QMetaType::fromType<orv::Date>())
        return value.value<orv::Date>();
    if (value.metaType() == QMetaType::fromType<QDateTime>())
        return orv::Date::fromQDateTime(value.toDateTime());
    return std::nullopt;
}

ORVFDateRecurrenceRule reportPolicyPlain(qint64 frequency, qint64 interval)
{
    return ORVFDateRecurrenceRule(frequency, interval);
}

ORVFDateRecurrenceRule reportPolicyListed(qint64 frequency, qint64 interval, const ORVFDateRecurrenceRule::DayList& days,
                                          const ORVFDateRecurrenceRule::NumberList& daysOfMonth,
                                          const ORVFDateRecurrenceRule::NumberList& months)
{
    return ORVFDateRecurrenceRule(frequency, interval, 0, false, days, daysOfMonth, months, {}, {}, {});
}

ORVFDateRecurrenceRule reportPolicyOnSundays()
{
    return reportPolicyListed(8192, 1, {ORVFDateRecurrenceDayOfWeek(1)}, {}, {});
}
ORVFDateRecurrenceRule reportPolicyOnTheFirst(qint64 interval)
{
    return reportPolicyListed(8, interval, {}, {1}, {});
}
ORVFDateRecurrenceRule reportPolicyFromJanuary(qint64 frequency)
{
    return reportPolicyListed(frequency, 1, {}, {1}, {1});
}

struct ReportPolicyRow {
    qint64 ut, uc, dt, dc;
    std::optional<qint64> rd;
    std::optional<bool> ob;
    ORVFDateRecurrenceRule (*rule)();
    qint64 periodIndex;
    bool round;
};

const QList<ReportPolicyRow>& reportPolicyRows()
{
    static const QList<ReportPolicyRow> rows{
        {0, 0, 0, 1, {}, {}, [] { return reportPolicyPlain(8192, 1); }, -1, true},
        {0, 1, 0, 1, {}, {}, reportPolicyOnSundays, 0, false},
        {0, 1, 0, 2, {}, {}, reportPolicyOnSundays, -1, false},
        {0, 1, 0, -2, 0, {}, reportPolicyOnSundays, 1, false},
        {2, 0, 2, 1, 2, {}, [] { return reportPolicyPlain(8, 1); }, -1, true},
        {2, 1, 2, 1, {}, {}, [] { return reportPolicyOnTheFirst(1); }, 0, false},
        {2, 1, 2, 2, {}, {}, [] { return reportPolicyOnTheFirst(1); }, -1, false},
        {2, 6, 2, 7, {}, {}, [] { return reportPolicyOnTheFirst(6); }, -1, false},
        {2, 1, 2, -2, 0, {}, [] { return reportPolicyOnTheFirst(1); }, 1, false},
        {2, 0, 2, 3, 2, {}, [] { return reportPolicyPlain(2048, 1); }, -1, true},
        {3, 1, 3, 1, {}, {}, [] { return reportPolicyFromJanuary(2048); }, 0, false},
        {3, 1, 3, 2, {}, {}, [] { return reportPolicyFromJanuary(2048); }, -1, false},
        {3, 1, 3, -2, 0, {}, [] { return reportPolicyFromJanuary(2048); }, 1, false},
        {4, 0, 4, 1, 2, {}, [] { return reportPolicyPlain(4, 1); }, -1, true},
        {4, 1, 4, 1, {}, {}, [] { return reportPolicyFromJanuary(4); }, 0, false},
        {4, 1, 4, 2, {}, false, [] { return reportPolicyFromJanuary(4); }, -1, false},
        {4, 1, 4, -2, 0, {}, [] { return reportPolicyFromJanuary(4); }, 1, false},
    };
    return rows;
}

// The step unit and the rule frequency of an old interval type.
std::pair<orv::CalendarUnit, qint64> reportPolicyUnits(qint64 type)
{
    switch (type) {
    case 0:
        return {orv::CalendarUnitWeekOfYear, 8192};
    case 2:
        return {orv::CalendarUnitMonth, 8};
    case 3:
        return {orv::CalendarUnitQuarter, 2048};
    case 4:
        return {orv::CalendarUnitYear, 4};
    case 5:
        return {orv::CalendarUnitDay, 16};
    default:
        return {orv::CalendarUnitMonth, 0};
    }
}

std::optional<orv::Date> reportPolicyAdd(const orv::Calendar& calendar, orv::CalendarUnit unit, qint64 count, orv::Date date)
{
    if (unit == orv::CalendarUnitQuarter)
        return calendar.dateByAddingUnit(orv::CalendarUnitMonth, 3 * count, date);
    return calendar.dateByAddingUnit(unit, count, date);
}

QList<orv::Predicate> reportPolicyParts(const orv::Predicate& predicate)
{
    switch (predicate.predicateType()) {
    case orv::PredicateType::And:
    case orv::PredicateType::Or:
    case orv::PredicateType::Not:
        return predicate.subpredicates();
    case orv::PredicateType::Comparison:
        return {predicate};
    default:
        return {};
    }
}

QString reportPolicyKeyPath(const orv::Predicate& comparison)
{
    return comparison.leftExpression().expressionType() == orv::ExpressionType::KeyPath ? comparison.leftExpression().keyPath() : QString();
}

std::optional<QVariant> reportPolicyConstant(const orv::Predicate& comparison)
{
    if (comparison.rightExpression().expressionType() != orv::ExpressionType::ConstantValue)
        return std::nullopt;
    return comparison.rightExpression().constantValue();
}

QString reportPolicyName(const orv::ManagedObject& report)
{
    return orvcTallora55Value(report, QStringLiteral("name")).toString();
}

// The first name of the series "Untitled", "Untitled 1", ... that no report has.
QString reportPolicyFreeName(orv::MigrationManager& manager)
{
    const QString base = QCoreApplication::translate("text", "Untitled");
    QString name = base;
    for (qint64 number = 1;
         !orvcTallora55FetchDestination(manager, QStringLiteral("Report"), QStringLiteral("pName == %@"), {name}, 1).isEmpty(); ++number)
        name = QStringLiteral("%1 %2").arg(base).arg(number);
    return name;
}

template <typename Configuration>
void reportPolicyAssignCommon(Configuration& configuration, const ORVCAccountingReportDateRangeConfigurationRef& range,
                              const ORVCAccountingReportDatePeriodIndexConfigurationRef& index,
                              const ORVCAccountingReportAccountConfigurationRef& sources)
{
    configuration.setReportDateRange(range);
    configuration.setDatePeriodIndexConfiguration(index);
    configuration.setSourceAccounts(sources);
}

} // namespace

bool ORVCTallora55ReportMigrationPolicy::reportTypeSupported(qint64 type)
{
    static const QSet<qint64> supported{0, 1, 2, 3, 4, 5, 6, 8, 9, 12, 13, 14, 15, 16};
    return supported.contains(type);
}

quint64 ORVCTallora55ReportMigrationPolicy::primaryAccountTypeForVersion5AccountType(qint64 type)
{
    switch (type) {
    case 1:
        return 1002;
    case 2:
        return 5001;
    case 3:
        return 1;
    case 4:
        return 2000;
    case 7:
        return 1;
    case 8:
        return 3000;
    case 9:
        return 1000;
    case 10:
        return 4000;
    case 11:
        return 1003;
    case 12:
        return 5002;
    case 13:
        return 2003;
    default:
        return 1001;
    }
}

bool ORVCTallora55ReportMigrationPolicy::fillFromSourceReport(const orv::ManagedObject& report,
                                                              ORVCAccountingReportDateRangeConfiguration& dateRange,
                                                              ORVCAccountingReportDateRangeConfiguration& barDateRange,
                                                              ORVCAccountingReportDatePeriodIndexConfiguration& periodIndex)
{
    const orv::Calendar calendar = orvcTallora55Calendar();
    const qint64 dt = reportPolicyInteger(report, "dateIntervalType");
    const qint64 dc = reportPolicyInteger(report, "dateIntervalCount");
    const qint64 ut = reportPolicyInteger(report, "durationIntervalType");
    const qint64 uc = reportPolicyInteger(report, "durationIntervalCount");
    const qint64 rd = reportPolicyInteger(report, "dateRoundDirection");
    const bool ob = orvcTallora55Value(report, QStringLiteral("durationOccursBeforeDate")).toBool();
    const std::optional<orv::Date> d = reportPolicyDate(report, QStringLiteral("date"));
    const QString customKey = QStringLiteral("pCustomStartDate");
    const std::optional<orv::Date> custom =
        report.entity() && report.entity()->attributeNamed(customKey) ? reportPolicyDate(report, customKey) : std::nullopt;
    const ReportPolicyRow* row = nullptr;
    if (!d) {
        for (const ReportPolicyRow& candidate : reportPolicyRows()) {
            if (candidate.ut == ut && candidate.uc == uc && candidate.dt == dt && candidate.dc == dc
                && (!candidate.rd || *candidate.rd == rd) && (!candidate.ob || *candidate.ob == ob)) {
                row = &candidate;
                break;
            }
        }
    }
    if (custom && d) {
        const orv::Date end = calendar.dateByAddingUnit(orv::CalendarUnitDay, 1, *d).value_or(*d);
        const qint64 days = calendar.components(orv::CalendarUnitDay, *custom, end).value(orv::CalendarUnitDay);
        // A start on or after the end gives a range of one day.
        dateRange.setRecurrenceRule(reportPolicyPlain(16, days > 0 && days != orv::DateComponents::Undefined ? days : 1));
        dateRange.setUseFixedStartEndDates(true);
        dateRange.setReferenceDate(end);
        periodIndex.setPeriodIndex(-1);
    } else if (row) {
        dateRange.setRecurrenceRule(row->rule());
        dateRange.setReferenceDate(std::nullopt);
        if (row->round)
            dateRange.setRoundReferenceDateToNextDay(true);
        periodIndex.setPeriodIndex(row->periodIndex);
    } else {
        const auto [unit, frequency] = reportPolicyUnits(dt);
        const std::optional<orv::Date> start = d ? std::optional(calendar.startOfDay(*d)) : std::nullopt;
        qint64 count = 1;
        qint64 index = -1;
        std::optional<orv::Date> reference;
        if (dc < 0) {
            count = -dc;
            if (start)
                reference = reportPolicyAdd(calendar, unit, count, *start);
            else
                index = 0;
        } else if (dc == 0) {
            reference = start;
        } else {
            count = dc;
            if (start)
                reference = calendar.dateByAddingUnit(orv::CalendarUnitDay, 1, *start);
            else
                dateRange.setRoundReferenceDateToNextDay(true);
        }
        dateRange.setRecurrenceRule(ORVFDateRecurrenceRule(frequency, count, 0, false, {}, {}, {}, {}, {}, {}));
        dateRange.setReferenceDate(reference);
        periodIndex.setPeriodIndex(index);
    }
    const QList<orv::Date> bounds = dateRange.reportDatesForStartIndex(periodIndex.periodIndex(), 1, calendar);
    if (bounds.size() == 2) {
        const qint64 days = calendar.components(orv::CalendarUnitDay, bounds.first(), bounds.last()).value(orv::CalendarUnitDay);
        const qint64 frequency = days <= 31 ? 16 : days <= 720 ? 8 : days <= 1095 ? 2048 : 4;
        barDateRange.setRecurrenceRule(reportPolicyPlain(frequency, 1));
    }
    return true;
}

ORVCAccountingReportAccountConfigurationRef
ORVCTallora55ReportMigrationPolicy::sourceAccountConfigurationFromSourceReport(const orv::ManagedObjectRef& report,
                                                                               orv::MigrationManager& manager)
{
    auto configuration = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    if (!orvcTallora55Value(*report, QStringLiteral("useAccountSmartCriteria")).toBool()) {
        QSet<QString> ids;
        for (const orv::ManagedObjectRef& item : report->objectsForKey(QStringLiteral("reportAccountItems"))) {
            const QString id = orvcTallora55Value(*item, QStringLiteral("accountID")).toString();
            if (!id.isEmpty())
                ids.insert(id);
        }
        configuration->setIncludedAccountIDs(ids.isEmpty() ? ORVCAccountingReportIDSet() : ORVCAccountingReportIDSet(ids));
        return configuration;
    }
    auto rule = std::make_shared<ORVCAccountingReportAccountRulePredicateConfiguration>();
    const QString name = reportPolicyName(*report);
    const auto predicate =
        orvcTallora55PredicateFromArchive(manager, orvcTallora55Value(*report, QStringLiteral("accountsPredicateData")).toByteArray(),
                                          QStringLiteral("report \"%1\"").arg(name));
    QSet<qint64> classes;
    QSet<QString> currencies;
    std::optional<bool> debit;
    for (const orv::Predicate& part : predicate ? reportPolicyParts(*predicate) : QList<orv::Predicate>()) {
        if (part.predicateType() != orv::PredicateType::Comparison)
            continue;
        const QString keyPath = reportPolicyKeyPath(part);
        const QVariant constant = reportPolicyConstant(part).value_or(QVariant());
        if (keyPath == QLatin1String("accountType"))
            classes.insert(qint64(primaryAccountTypeForVersion5AccountType(constant.toLongLong())));
        else if (keyPath == QLatin1String("currency.uniqueID"))
            currencies.insert(constant.toString());
        else if (keyPath == QLatin1String("debit"))
            debit = constant.toBool();
    }
    if (!currencies.isEmpty())
        rule->setCurrencyIDs(currencies);
    if (!classes.isEmpty())
        rule->setAccountTypes(classes);
    if (debit) {
        rule->setAssetTypeOption(*debit ? 0 : 1);
        configuration->setAccountPredicateConfiguration(rule);
    } else {
        rule->setAssetTypeOption(2);
        if (!currencies.isEmpty() || !classes.isEmpty())
            configuration->setAccountPredicateConfiguration(rule);
        else
            orvcTallora55RecordIssue(manager, 2,
                                     QT_TRANSLATE_NOOP("text",
                                                       "One or more of the account rules for report \"%1\" was not migrated because it is "
                                                       "no longer supported."),
                                     {name});
    }
    return configuration;
}

ORVCAccountingReportAccountConfigurationRef
ORVCTallora55ReportMigrationPolicy::destinationAccountConfigurationFromSourceReport(const orv::ManagedObjectRef& report,
                                                                                    orv::MigrationManager& manager)
{
    auto configuration = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    const qint64 option = reportPolicyInteger(*report, "categoryFilterOption");
    const QString name = reportPolicyName(*report);
    const QByteArray data = orvcTallora55Value(*report, QStringLiteral("categoriesPredicateData")).toByteArray();
    if (option == 0 || option == 1) {
        QSet<QString> ids;
        for (const orv::ManagedObjectRef& item : report->objectsForKey(QStringLiteral("reportCategoryItems"))) {
            const QString id = orvcTallora55Value(*item, QStringLiteral("categoryID")).toString();
            if (!id.isEmpty())
                ids.insert(id);
        }
        const ORVCAccountingReportIDSet set = ids.isEmpty() ? ORVCAccountingReportIDSet() : ORVCAccountingReportIDSet(ids);
        if (option == 1)
            configuration->setExculdedAccountIDs(set);
        else
            configuration->setIncludedAccountIDs(set);
    } else if (option == 2 && !data.isEmpty()) {
        auto rule = std::make_shared<ORVCAccountingReportAccountRulePredicateConfiguration>();
        QList<orv::Predicate> parts;
        if (const auto predicate = orvcTallora55PredicateFromArchive(manager, data, QStringLiteral("report \"%1\"").arg(name))) {
            if (predicate->predicateType() == orv::PredicateType::And)
                rule->setMatchAny(false);
            else if (predicate->predicateType() == orv::PredicateType::Or)
                rule->setMatchAny(true);
            if (predicate->predicateType() == orv::PredicateType::Comparison || !predicate->subpredicates().isEmpty()
                || predicate->predicateType() == orv::PredicateType::And || predicate->predicateType() == orv::PredicateType::Or
                || predicate->predicateType() == orv::PredicateType::Not)
                parts = reportPolicyParts(*predicate);
            else
                ORVFLog("predicate not handled %1", predicate->predicateFormat());
        }
        bool ruleUsed = false;
        bool idsUsed = false;
        bool unsupported = false;
        for (const orv::Predicate& part : parts) {
            if (part.predicateType() != orv::PredicateType::Comparison) {
                orvcTallora55RecordIssue(manager, 2,
                                         QT_TRANSLATE_NOOP("text",
                                                           "A double compound rule for report \"%1\" was not migrated because it is no "
                                                           "longer supported."),
                                         {name});
                continue;
            }
            const QString keyPath = reportPolicyKeyPath(part);
            const auto constant = reportPolicyConstant(part);
            if (keyPath == QLatin1String("debit")) {
                const qint64 value = constant ? constant->toLongLong() : -1;
                if (value == 1)
                    rule->setAssetTypeOption(0);
                else if (value == 0)
                    rule->setAssetTypeOption(1);
                ruleUsed = true;
            } else if (keyPath == QLatin1String("taxable")) {
                const qint64 value = constant ? constant->toLongLong() : -1;
                if (value == 1)
                    rule->setTaxOption(0);
                else if (value == 0)
                    rule->setTaxOption(1);
                ruleUsed = true;
            } else if (keyPath == QLatin1String("uniqueID") && constant) {
                QSet<QString> ids = configuration->includedAccountIDs().value_or(QSet<QString>());
                ids.insert(constant->toString());
                configuration->setIncludedAccountIDs(ids);
                idsUsed = true;
            } else {
                ruleUsed = true;
                unsupported = true;
            }
        }
        if (ruleUsed) {
            configuration->setIncludedAccountIDs(std::nullopt);
            configuration->setAccountPredicateConfiguration(rule);
        } else if (idsUsed) {
            configuration->setAccountPredicateConfiguration(nullptr);
        }
        if (unsupported)
            orvcTallora55RecordIssue(manager, 2,
                                     QT_TRANSLATE_NOOP("text",
                                                       "One or more of the category rules for report \"%1\" was not migrated because it "
                                                       "is no longer supported."),
                                     {name});
    }
    const bool uncategorized = orvcTallora55Value(*report, QStringLiteral("includeUncategorizedLineItems")).toBool();
    configuration->setIncludeUncategorizedIncome(uncategorized);
    configuration->setIncludeUncategorizedExpense(uncategorized);
    return configuration;
}

bool ORVCTallora55ReportMigrationPolicy::createDestinationInstancesForSourceInstance(const orv::ManagedObjectRef& source,
                                                                                     const orv::EntityMapping& mapping,
                                                                                     orv::MigrationManager& manager, orv::Error* error)
{
    const qint64 type = reportPolicyInteger(*source, "type");
    const QString name = reportPolicyName(*source);
    if (!reportTypeSupported(type)) {
        orvcTallora55RecordIssue(
            manager, 2, QT_TRANSLATE_NOOP("text", "The report \"%1\" was not migrated because that report type is no longer supported."),
            {name});
        return true;
    }
    const bool created = EntityMigrationPolicy::createDestinationInstancesForSourceInstance(source, mapping, manager, error);
    const orv::ManagedObjectRef report = orvcTallora55DestinationInstance(manager, reportPolicyMapping, source);
    auto dateRange = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    auto barDateRange = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    auto periodIndex = std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>();
    if (report) {
        if (!report->valueForKey(QStringLiteral("pModificationDate")).isValid())
            orvcTallora55Set(*report, QVariant::fromValue(orvcTallora55Now()), QStringLiteral("pModificationDate"));
        if (report->valueForKey(QStringLiteral("pName")).toString().isNull())
            orvcTallora55Set(*report, reportPolicyFreeName(manager), QStringLiteral("pName"));
    }
    fillFromSourceReport(*source, *dateRange, *barDateRange, *periodIndex);
    const auto sources = sourceAccountConfigurationFromSourceReport(source, manager);
    const auto destinations = destinationAccountConfigurationFromSourceReport(source, manager);
    if (!report)
        return created;

    ORVCAccountingReportConfigurationRef configuration;
    QString reportType;
    switch (type) {
    case 0:
    case 1:
    case 13:
    case 14:
    case 15: {
        auto spending = std::make_shared<ORVCAccountingReportCategorySpendingConfiguration>();
        reportPolicyAssignCommon(*spending, dateRange, periodIndex, sources);
        if (type <= 1)
            spending->setBarDateRange(barDateRange);
        if (type != 15)
            spending->setDestinationAccounts(destinations);
        reportType = type <= 1 ? ORVCAccountingCategorySpendingReportType
            : type == 13       ? ORVCAccountingCategoryIntervalSpendingReportType
            : type == 14       ? ORVCAccountingCategorizedTransactionReportType
                               : ORVCAccountingForecastReportType;
        configuration = spending;
        break;
    }
    case 2:
    case 4:
    case 5:
    case 12: {
        auto portfolio = std::make_shared<ORVCAccountingReportPortfolioConfiguration>();
        reportPolicyAssignCommon(*portfolio, dateRange, periodIndex, sources);
        portfolio->setBarDateRange(barDateRange);
        if (type == 5 || type == 12)
            portfolio->setReportAcrossEntireDateRange(false);
        reportType = type == 2 || type == 4 ? ORVCAccountingSecurityCapitalGainsReportType : ORVCAccountingSecuritySummaryReportType;
        configuration = portfolio;
        break;
    }
    case 3:
    case 8: {
        auto value = std::make_shared<ORVCAccountingReportAccountValueConfiguration>();
        reportPolicyAssignCommon(*value, dateRange, periodIndex, sources);
        value->setBarDateRange(barDateRange);
        reportType = type == 3 ? ORVCAccountingAccountValueReportType : ORVCAccountingDebtLiabilityReportType;
        configuration = value;
        break;
    }
    case 6:
    case 16: {
        auto payee = std::make_shared<ORVCAccountingReportPayeeSpendingConfiguration>();
        reportPolicyAssignCommon(*payee, dateRange, periodIndex, sources);
        payee->setDestinationAccounts(destinations);
        reportType = type == 6 ? ORVCAccountingPayeeSpendingReportType : ORVCAccountingPayeeByCategoryReportType;
        configuration = payee;
        break;
    }
    default: {
        auto tax = std::make_shared<ORVCAccountingReportTaxConfiguration>();
        reportPolicyAssignCommon(*tax, dateRange, periodIndex, sources);
        reportType = ORVCAccountingTaxUSSummaryReportType;
        configuration = tax;
        break;
    }
    }
    const QVariant plist =
        ORVCAccountingReportConfigurationFactory::sharedFactory().propertyListDataForRootObject(QVariant::fromValue(configuration));
    QByteArray bytes;
    if (plist.isValid())
        bytes = orv::PropertyList::toData(plist, orv::PropertyListFormat::Binary, error);
    orvcTallora55Set(*report, bytes.isEmpty() ? QVariant() : QVariant(bytes), QStringLiteral("pConfiguration"));
    orvcTallora55Set(*report, reportType, QStringLiteral("pType"));
    MigrateCreationTimeAndModificationDate(report);
    return created;
}
