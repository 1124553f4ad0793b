/*
 * Describes the report kinds by lists of properties: a report class here is little more than its
 * list, and the shared base walks that list to create defaults, write a frame and read one back. A
 * sub-configuration left null marks a property the class does not have, which
 * transactionConfigurationOverSameRows relies on when it turns a report into a transaction report.
 * The constructors without arguments fill in defaults, while the Empty ones pass on the list
 * alone, which readFrame needs in place before it runs. The static builders at the end pair a
 * configuration with a title and a report type, and two of them first derive the configuration
 * from a line item or an account.
 */
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"

#include <QCoreApplication>

namespace reporttypes {

using Property = ORVCAccountingReportTypeConfiguration::Property;

// Encoder and readFrame both take their keys from here, which keeps the two in step. The strings
// are part of the stored form: after a change, frames written earlier no longer yield that
// property. The payee key ends in Data because its value is an archive of bytes rather than a
// nested configuration.
QString keyOf(Property property)
{
    switch (property) {
    case Property::SourceAccounts:
        return QStringLiteral("sourceAccounts");
    case Property::DestinationAccounts:
        return QStringLiteral("destinationAccounts");
    case Property::ReportDateRange:
        return QStringLiteral("reportDateRange");
    case Property::BarDateRange:
        return QStringLiteral("barDateRange");
    case Property::CurrencyID:
        return QStringLiteral("currencyID");
    case Property::TagConfiguration:
        return QStringLiteral("tagConfiguration");
    case Property::SecurityConfiguration:
        return QStringLiteral("securityConfiguration");
    case Property::TransactionPredicateConfiguration:
        return QStringLiteral("transactionPredicateConfiguration");
    case Property::DatePeriodIndexConfiguration:
        return QStringLiteral("datePeriodIndexConfiguration");
    case Property::PayeeSpecifiers:
        return QStringLiteral("payeeSpecifiersData");
    case Property::ReportAcrossEntireDateRange:
        return QStringLiteral("reportAcrossEntireDateRange");
    }
    // Reached only by a value outside the cases above. The switch has no default, so a compiler
    // can warn when a new enumerator lacks its key.
    return {};
}

// Looks the text up at the moment of the call and gives back the English itself when no
// translation is found. The context "text" is part of the lookup, so translations must be filed
// under it.
QString localized(const char* english)
{
    return QCoreApplication::translate("text", english);
}

// The list decides what a class creates, writes and reads; a member set on a class that does not
// list it stays out of the frame. Since each value goes under its own key, the order here only
// sets the order of the calls. These six properties recur in the tax, payee, category and
// transaction lists.
const QList<Property> TagSpendingProperties{Property::SourceAccounts,  Property::DestinationAccounts,
                                            Property::ReportDateRange, Property::TagConfiguration,
                                            Property::CurrencyID,      Property::DatePeriodIndexConfiguration};
// The six of the tag report plus securities.
const QList<Property> TaxProperties{
    Property::SourceAccounts,   Property::DestinationAccounts, Property::SecurityConfiguration,       Property::ReportDateRange,
    Property::TagConfiguration, Property::CurrencyID,          Property::DatePeriodIndexConfiguration};
// No destination accounts: the report looks at the source accounts themselves, not at where money
// went. The bar range is what sets this list apart from the forecast one.
const QList<Property> AccountValueProperties{Property::SourceAccounts, Property::ReportDateRange, Property::BarDateRange,
                                             Property::CurrencyID, Property::DatePeriodIndexConfiguration};
const QList<Property> ForecastProperties{Property::SourceAccounts, Property::ReportDateRange, Property::CurrencyID,
                                         Property::DatePeriodIndexConfiguration};
// The only list with payee specifiers, hence the only one whose frames carry them.
const QList<Property> PayeeSpendingProperties{Property::SourceAccounts,   Property::DestinationAccounts,          Property::ReportDateRange,
                                              Property::TagConfiguration, Property::DatePeriodIndexConfiguration, Property::PayeeSpecifiers,
                                              Property::CurrencyID};
// The six of the tag report plus a bar range.
const QList<Property> CategorySpendingProperties{Property::SourceAccounts,
                                                 Property::DestinationAccounts,
                                                 Property::ReportDateRange,
                                                 Property::BarDateRange,
                                                 Property::CurrencyID,
                                                 Property::TagConfiguration,
                                                 Property::DatePeriodIndexConfiguration};
// Selects by source account and security, without destinations or tags. With the transaction list
// it is one of the two that store the flag for reporting across the entire date range.
const QList<Property> PortfolioProperties{Property::SourceAccounts,
                                          Property::SecurityConfiguration,
                                          Property::ReportDateRange,
                                          Property::BarDateRange,
                                          Property::CurrencyID,
                                          Property::DatePeriodIndexConfiguration,
                                          Property::ReportAcrossEntireDateRange};
// The only list with a line-item rule. It has neither a bar range nor securities, which is why
// transactionConfigurationOverSameRows does not carry those over.
const QList<Property> TransactionSpendingProperties{Property::SourceAccounts,
                                                    Property::DestinationAccounts,
                                                    Property::ReportDateRange,
                                                    Property::CurrencyID,
                                                    Property::TagConfiguration,
                                                    Property::TransactionPredicateConfiguration,
                                                    Property::DatePeriodIndexConfiguration,
                                                    Property::ReportAcrossEntireDateRange};

} // namespace reporttypes

// Gives each listed property a fresh object of its own, so editing one configuration cannot reach
// another. Properties off the list keep their members' initial state, which for the
// sub-configurations is null.
ORVCAccountingReportTypeConfiguration::ORVCAccountingReportTypeConfiguration(QList<Property> properties, const Defaults& defaults)
    : m_properties(std::move(properties))
{
    // Walks the member, not the parameter: the parameter has been moved from by now and may be
    // empty.
    for (const Property property : m_properties) {
        switch (property) {
        case Property::SourceAccounts:
            m_sourceAccounts = std::make_shared<ORVCAccountingReportAccountConfiguration>();
            // A new account configuration starts with both uncategorized flags on. That suits
            // destinations, which keep it, but as a source it would add line items that belong to
            // no account, so both are switched off.
            m_sourceAccounts->setIncludeUncategorizedExpense(false);
            m_sourceAccounts->setIncludeUncategorizedIncome(false);
            break;
        case Property::DestinationAccounts:
            // Left as constructed: no ids and no rule, so the defaults of the accounts type apply,
            // with uncategorized income and expense included.
            m_destinationAccounts = std::make_shared<ORVCAccountingReportAccountConfiguration>();
            break;
        case Property::ReportDateRange:
            m_reportDateRange = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
            break;
        case Property::BarDateRange:
            m_barDateRange = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
            // The rule steps by one calendar month. Without the flag the range keeps whatever
            // recurrence it was constructed with, as in the portfolio report.
            if (defaults.barDateRangeMonthly)
                m_barDateRange->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1));
            break;
        case Property::TagConfiguration:
            m_tagConfiguration = std::make_shared<ORVCAccountingReportTagConfiguration>();
            break;
        case Property::SecurityConfiguration:
            m_securityConfiguration = std::make_shared<ORVCAccountingReportSecurityConfiguration>();
            break;
        case Property::TransactionPredicateConfiguration:
            // Starts with an amount rule without bounds and no other condition, so its
            // lineItemPredicate gives none and no line item is filtered out.
            m_transactionPredicateConfiguration = std::make_shared<ORVCAccountingReportTransactionRulePredicateConfiguration>();
            break;
        case Property::DatePeriodIndexConfiguration:
            m_datePeriodIndexConfiguration = std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>();
            break;
        case Property::ReportAcrossEntireDateRange:
            m_reportAcrossEntireDateRange = defaults.reportAcrossEntireDateRange;
            break;
        // Nothing to create: no currency and no specifiers are valid states, and the encoder then
        // leaves their keys out.
        case Property::CurrencyID:
        case Property::PayeeSpecifiers:
            break;
        }
    }
}

// Writes the listed properties in list order. A property added to the enumeration needs a case
// here, in readFrame, in the constructor and in keyOf, and a line in assignFrom.
void ORVCAccountingReportTypeConfiguration::encodeDataWithReportConfigurationWriter(ORVCAccountingReportConfigurationWriter& writer) const
{
    for (const Property property : m_properties) {
        const QString key = reporttypes::keyOf(property);
        switch (property) {
        case Property::SourceAccounts:
            writer.encodeObjectForKey(orvcReportConfigurationValue(m_sourceAccounts), key);
            break;
        case Property::DestinationAccounts:
            writer.encodeObjectForKey(orvcReportConfigurationValue(m_destinationAccounts), key);
            break;
        case Property::ReportDateRange:
            writer.encodeObjectForKey(orvcReportConfigurationValue(m_reportDateRange), key);
            break;
        case Property::BarDateRange:
            writer.encodeObjectForKey(orvcReportConfigurationValue(m_barDateRange), key);
            break;
        case Property::CurrencyID:
            // Tests for null, not for empty: null means that no currency was chosen and writes no
            // key, while an empty but non-null string would be written.
            if (!m_currencyID.isNull())
                writer.encodeObjectForKey(m_currencyID, key);
            break;
        case Property::TagConfiguration:
            writer.encodeObjectForKey(orvcReportConfigurationValue(m_tagConfiguration), key);
            break;
        case Property::SecurityConfiguration:
            writer.encodeObjectForKey(orvcReportConfigurationValue(m_securityConfiguration), key);
            break;
        case Property::TransactionPredicateConfiguration:
            writer.encodeObjectForKey(orvcReportConfigurationValue(m_transactionPredicateConfiguration), key);
            break;
        case Property::DatePeriodIndexConfiguration:
            writer.encodeObjectForKey(orvcReportConfigurationValue(m_datePeriodIndexConfiguration), key);
            break;
        case Property::PayeeSpecifiers:
            // The archiver takes a list, so the set is copied into one. A set has no fixed order,
            // so the order of that list means nothing and may differ between runs.
            if (m_payeeSpecifiers) {
                const QByteArray archive = ORVCAccountingPayeeMatch::archivedSpecifiers(
                    QList<ORVCAccountingPayeeMatch>(m_payeeSpecifiers->begin(), m_payeeSpecifiers->end()));
                // An empty archive is left out, and readFrame then finds no bytes under the key
                // and ends with no specifiers.
                if (!archive.isEmpty())
                    writer.encodeObjectForKey(archive, key);
            }
            break;
        case Property::ReportAcrossEntireDateRange:
            // Written even when false. A bool has no absent state, so the frame states the choice
            // outright instead of leaving it to a default.
            writer.encodeBoolForKey(m_reportAcrossEntireDateRange, key);
            break;
        }
    }
}

// Needs m_properties set by the constructor, since only listed keys are looked up. Each assignment
// replaces the member whatever the frame holds, so constructor defaults are no fallback: a
// portfolio frame without the entire-range flag gets the reader's answer for a missing bool, not
// the true its default constructor sets.
void ORVCAccountingReportTypeConfiguration::readFrame(ORVCAccountingReportConfigurationReader& reader)
{
    for (const Property property : m_properties) {
        const QString key = reporttypes::keyOf(property);
        switch (property) {
        case Property::SourceAccounts:
            m_sourceAccounts = orvcReportConfigurationFromValue<ORVCAccountingReportAccountConfiguration>(reader.decodeObjectForKey(key));
            break;
        case Property::DestinationAccounts:
            m_destinationAccounts =
                orvcReportConfigurationFromValue<ORVCAccountingReportAccountConfiguration>(reader.decodeObjectForKey(key));
            break;
        case Property::ReportDateRange:
            m_reportDateRange =
                orvcReportConfigurationFromValue<ORVCAccountingReportDateRangeConfiguration>(reader.decodeObjectForKey(key));
            break;
        case Property::BarDateRange:
            m_barDateRange = orvcReportConfigurationFromValue<ORVCAccountingReportDateRangeConfiguration>(reader.decodeObjectForKey(key));
            break;
        case Property::CurrencyID: {
            const QVariant value = reader.decodeObjectForKey(key);
            // The exact type is checked because a QVariant converts freely: a number 12 under this
            // key would otherwise become the currency id "12". Anything but a string counts as no
            // currency.
            m_currencyID = value.metaType() == QMetaType::fromType<QString>() ? value.toString() : QString();
            break;
        }
        case Property::TagConfiguration:
            m_tagConfiguration = orvcReportConfigurationFromValue<ORVCAccountingReportTagConfiguration>(reader.decodeObjectForKey(key));
            break;
        case Property::SecurityConfiguration:
            m_securityConfiguration =
                orvcReportConfigurationFromValue<ORVCAccountingReportSecurityConfiguration>(reader.decodeObjectForKey(key));
            break;
        case Property::TransactionPredicateConfiguration:
            m_transactionPredicateConfiguration =
                orvcReportConfigurationFromValue<ORVCAccountingReportTransactionRulePredicateConfiguration>(reader.decodeObjectForKey(key));
            break;
        case Property::DatePeriodIndexConfiguration:
            m_datePeriodIndexConfiguration =
                orvcReportConfigurationFromValue<ORVCAccountingReportDatePeriodIndexConfiguration>(reader.decodeObjectForKey(key));
            break;
        case Property::PayeeSpecifiers: {
            const QVariant archive = reader.decodeObjectForKey(key);
            // Cleared first, so that a missing value, one of another type or an archive that
            // cannot be read leaves no specifiers instead of those held before.
            m_payeeSpecifiers.reset();
            // Two conditions guard the assignment: the value must be a byte array, and unarchiving
            // it must succeed. Building the set then drops repeats, so an archive of A, A and B
            // gives two specifiers.
            if (archive.metaType() == QMetaType::fromType<QByteArray>())
                if (const auto specifiers = ORVCAccountingPayeeMatch::unarchivedSpecifiers(archive.toByteArray()))
                    m_payeeSpecifiers = QSet<ORVCAccountingPayeeMatch>(specifiers->begin(), specifiers->end());
            break;
        }
        case Property::ReportAcrossEntireDateRange:
            m_reportAcrossEntireDateRange = reader.decodeBoolForKey(key);
            break;
        }
    }
}

// Takes over the property list along with the values, so this object afterwards writes and reads
// the same keys as the other. It goes through the setters so that any copying they do applies here
// too; assigning the pointers directly would leave both objects sharing their sub-configurations,
// and an edit to one would show in the other.
void ORVCAccountingReportTypeConfiguration::assignFrom(const ORVCAccountingReportTypeConfiguration& other)
{
    m_properties = other.m_properties;
    setSourceAccounts(other.m_sourceAccounts);
    setDestinationAccounts(other.m_destinationAccounts);
    setReportDateRange(other.m_reportDateRange);
    setBarDateRange(other.m_barDateRange);
    setCurrencyID(other.m_currencyID);
    setTagConfiguration(other.m_tagConfiguration);
    setSecurityConfiguration(other.m_securityConfiguration);
    setTransactionPredicateConfiguration(other.m_transactionPredicateConfiguration);
    setDatePeriodIndexConfiguration(other.m_datePeriodIndexConfiguration);
    setPayeeSpecifiers(other.m_payeeSpecifiers);
    setReportAcrossEntireDateRange(other.m_reportAcrossEntireDateRange);
}

// Builds a transaction report that draws on the same selection as this report, whatever its class.
// It starts from the transaction report's defaults and overlays what this object has; this object
// itself is not changed.
std::shared_ptr<ORVCAccountingReportTransactionSpendingConfiguration>
ORVCAccountingReportTypeConfiguration::transactionConfigurationOverSameRows() const
{
    auto rows = std::make_shared<ORVCAccountingReportTransactionSpendingConfiguration>();
    // What this class does not have keeps the transaction report's own value (all of it).
    if (m_sourceAccounts)
        rows->setSourceAccounts(m_sourceAccounts);
    // A forecast, for example, has no destination accounts. Handing its null to the setter would
    // wipe out the default made by the constructor, so the test keeps that default: no ids,
    // uncategorized included.
    if (m_destinationAccounts)
        rows->setDestinationAccounts(m_destinationAccounts);
    if (m_reportDateRange)
        rows->setReportDateRange(m_reportDateRange);
    if (m_datePeriodIndexConfiguration)
        rows->setDatePeriodIndexConfiguration(m_datePeriodIndexConfiguration);
    if (m_tagConfiguration)
        rows->setTagConfiguration(m_tagConfiguration);
    // Of the report classes here only the transaction report lists this rule, so for the others
    // the new object normally keeps its rule without conditions.
    if (m_transactionPredicateConfiguration)
        rows->setTransactionPredicateConfiguration(m_transactionPredicateConfiguration);
    // No test is needed for the currency and the specifiers, because their absent state can be
    // handed over as it is and means the same in the new object.
    rows->setCurrencyID(m_currencyID);
    // The base class holds this member whatever the list says, so it can be set here although the
    // transaction list does not name payee specifiers. The encoder, which follows the list, does
    // not write it.
    rows->setPayeeSpecifiers(m_payeeSpecifiers);
    // The flag cannot be absent, so this replaces the transaction report's own default even when
    // this class does not list the property; the value is then the member's initial one.
    rows->setReportAcrossEntireDateRange(m_reportAcrossEntireDateRange);
    return rows;
}

// ---- The classes ----

ORVCAccountingReportTagSpendingConfiguration::ORVCAccountingReportTagSpendingConfiguration()
    : ORVCAccountingReportTypeConfiguration(reporttypes::TagSpendingProperties, Defaults())
{
}
// The Empty tag only selects this constructor. It hands over the list without a Defaults value,
// for an object whose properties are to be filled in afterwards, as readFrame does. The other
// classes follow the same pair of constructors.
ORVCAccountingReportTagSpendingConfiguration::ORVCAccountingReportTagSpendingConfiguration(Empty)
    : ORVCAccountingReportTypeConfiguration(reporttypes::TagSpendingProperties)
{
}

ORVCAccountingReportTaxConfiguration::ORVCAccountingReportTaxConfiguration()
    : ORVCAccountingReportTypeConfiguration(reporttypes::TaxProperties, Defaults())
{
}
ORVCAccountingReportTaxConfiguration::ORVCAccountingReportTaxConfiguration(Empty)
    : ORVCAccountingReportTypeConfiguration(reporttypes::TaxProperties)
{
}

ORVCAccountingReportAccountValueConfiguration::ORVCAccountingReportAccountValueConfiguration()
    : ORVCAccountingReportTypeConfiguration(reporttypes::AccountValueProperties, Defaults())
{
}
ORVCAccountingReportAccountValueConfiguration::ORVCAccountingReportAccountValueConfiguration(Empty)
    : ORVCAccountingReportTypeConfiguration(reporttypes::AccountValueProperties)
{
}

ORVCAccountingReportForecastConfiguration::ORVCAccountingReportForecastConfiguration()
    : ORVCAccountingReportTypeConfiguration(reporttypes::ForecastProperties, Defaults())
{
}
ORVCAccountingReportForecastConfiguration::ORVCAccountingReportForecastConfiguration(Empty)
    : ORVCAccountingReportTypeConfiguration(reporttypes::ForecastProperties)
{
}

ORVCAccountingReportPayeeSpendingConfiguration::ORVCAccountingReportPayeeSpendingConfiguration()
    : ORVCAccountingReportTypeConfiguration(reporttypes::PayeeSpendingProperties, Defaults())
{
}
ORVCAccountingReportPayeeSpendingConfiguration::ORVCAccountingReportPayeeSpendingConfiguration(Empty)
    : ORVCAccountingReportTypeConfiguration(reporttypes::PayeeSpendingProperties)
{
}

ORVCAccountingReportCategorySpendingConfiguration::ORVCAccountingReportCategorySpendingConfiguration()
    : ORVCAccountingReportTypeConfiguration(reporttypes::CategorySpendingProperties, Defaults())
{
}
ORVCAccountingReportCategorySpendingConfiguration::ORVCAccountingReportCategorySpendingConfiguration(Empty)
    : ORVCAccountingReportTypeConfiguration(reporttypes::CategorySpendingProperties)
{
}

// The only class here to pass its own Defaults rather than Defaults(). A new portfolio report
// covers the entire date range, and its bar range is not given the monthly rule.
ORVCAccountingReportPortfolioConfiguration::ORVCAccountingReportPortfolioConfiguration()
    : ORVCAccountingReportTypeConfiguration(reporttypes::PortfolioProperties,
                                            Defaults{.barDateRangeMonthly = false, .reportAcrossEntireDateRange = true})
{
}
ORVCAccountingReportPortfolioConfiguration::ORVCAccountingReportPortfolioConfiguration(Empty)
    : ORVCAccountingReportTypeConfiguration(reporttypes::PortfolioProperties)
{
}

// Also the starting point of transactionConfigurationOverSameRows, so a change to these defaults
// shows in transaction reports derived from other reports.
ORVCAccountingReportTransactionSpendingConfiguration::ORVCAccountingReportTransactionSpendingConfiguration()
    : ORVCAccountingReportTypeConfiguration(reporttypes::TransactionSpendingProperties, Defaults())
{
}
ORVCAccountingReportTransactionSpendingConfiguration::ORVCAccountingReportTransactionSpendingConfiguration(Empty)
    : ORVCAccountingReportTypeConfiguration(reporttypes::TransactionSpendingProperties)
{
}

// ---- Definition builders ----

ORVCAccountingReportDefinitionRef ORVCAccountingReportTagSpendingConfiguration::tagSpendingReportForConfiguration(
    const std::shared_ptr<ORVCAccountingReportTagSpendingConfiguration>& configuration)
{
    // The title is translated here and passed on as a finished string, so it keeps the language in
    // use when the definition was built.
    return definition(reporttypes::localized("Tag Summary Report"), ORVCAccountingTagSpendingReportType, configuration);
}

// Takes the same configuration class as the summary; the report type alone tells the two apart.
// The payee, category and portfolio builders work in the same way.
ORVCAccountingReportDefinitionRef ORVCAccountingReportTagSpendingConfiguration::tagSpendingDetailsReportForConfiguration(
    const std::shared_ptr<ORVCAccountingReportTagSpendingConfiguration>& configuration)
{
    return definition(reporttypes::localized("Tag Details"), ORVCAccountingTagSpendingDetailsReportType, configuration);
}

ORVCAccountingReportDefinitionRef ORVCAccountingReportTaxConfiguration::taxUSSummaryReportForConfiguration(
    const std::shared_ptr<ORVCAccountingReportTaxConfiguration>& configuration)
{
    return definition(reporttypes::localized("US Tax Report"), ORVCAccountingTaxUSSummaryReportType, configuration);
}

ORVCAccountingReportDefinitionRef ORVCAccountingReportAccountValueConfiguration::accountValueReportForConfiguration(
    const std::shared_ptr<ORVCAccountingReportAccountValueConfiguration>& configuration)
{
    return definition(reporttypes::localized("Net Worth"), ORVCAccountingAccountValueReportType, configuration);
}

// Shares its configuration class with the net worth report. The configuration is passed on as
// given: the choice of accounts is not narrowed to liabilities at this point.
ORVCAccountingReportDefinitionRef ORVCAccountingReportAccountValueConfiguration::debtLiabilityReportForConfiguration(
    const std::shared_ptr<ORVCAccountingReportAccountValueConfiguration>& configuration)
{
    return definition(reporttypes::localized("Loan and Debt Report"), ORVCAccountingDebtLiabilityReportType, configuration);
}

ORVCAccountingReportDefinitionRef ORVCAccountingReportForecastConfiguration::forecastReportForConfiguration(
    const std::shared_ptr<ORVCAccountingReportForecastConfiguration>& configuration)
{
    return definition(reporttypes::localized("Forecast Report"), ORVCAccountingForecastReportType, configuration);
}

ORVCAccountingReportDefinitionRef ORVCAccountingReportPayeeSpendingConfiguration::payeeSpendingReportForConfiguration(
    const std::shared_ptr<ORVCAccountingReportPayeeSpendingConfiguration>& configuration)
{
    return definition(reporttypes::localized("Untitled Payee Report"), ORVCAccountingPayeeSpendingReportType, configuration);
}

ORVCAccountingReportDefinitionRef ORVCAccountingReportPayeeSpendingConfiguration::payeeSpendingDetailsReportForConfiguration(
    const std::shared_ptr<ORVCAccountingReportPayeeSpendingConfiguration>& configuration)
{
    return definition(reporttypes::localized("Payee Details Report"), ORVCAccountingPayeeSpendingDetailsReportType, configuration);
}

ORVCAccountingReportDefinitionRef ORVCAccountingReportPayeeSpendingConfiguration::payeeCategorySpendingReportForConfiguration(
    const std::shared_ptr<ORVCAccountingReportPayeeSpendingConfiguration>& configuration)
{
    return definition(reporttypes::localized("Payee by Category Report"), ORVCAccountingPayeeByCategoryReportType, configuration);
}

ORVCAccountingReportDefinitionRef ORVCAccountingReportCategorySpendingConfiguration::categorySpendingReportForCashFlowConfiguration(
    const std::shared_ptr<ORVCAccountingReportCategorySpendingConfiguration>& configuration)
{
    // This title is a literal that does not pass through localized. The builder for a single line
    // item uses the same title and report type.
    return definition(QStringLiteral("Untitled Spending Report"), ORVCAccountingCategorySpendingReportType, configuration);
}

ORVCAccountingReportDefinitionRef ORVCAccountingReportCategorySpendingConfiguration::categoryIntervalSpendingReportForCashFlowConfiguration(
    const std::shared_ptr<ORVCAccountingReportCategorySpendingConfiguration>& configuration)
{
    return definition(QStringLiteral("Untitled Interval Report"), ORVCAccountingCategoryIntervalSpendingReportType, configuration);
}

ORVCAccountingReportDefinitionRef ORVCAccountingReportCategorySpendingConfiguration::categorySpendingReportForCashFlowDetailsConfiguration(
    const std::shared_ptr<ORVCAccountingReportCategorySpendingConfiguration>& configuration)
{
    return definition(reporttypes::localized("Category Report"), ORVCAccountingCategorySpendingDetailsReportType, configuration);
}

ORVCAccountingReportDefinitionRef ORVCAccountingReportCategorySpendingConfiguration::categorySpendingReportForTransactionsConfiguration(
    const std::shared_ptr<ORVCAccountingReportCategorySpendingConfiguration>& configuration)
{
    return definition(reporttypes::localized("Categorized Transaction Report"), ORVCAccountingCategorizedTransactionReportType,
                      configuration);
}

// Derives a spending report from one line item: its own account becomes the source, and the
// accounts of its siblings become the destinations. For a purchase split over Groceries, Household
// and one part without an account, the destinations are the ids of Groceries and Household plus
// uncategorized. The date range and the other properties keep the defaults of a new configuration.
ORVCAccountingReportDefinitionRef
ORVCAccountingReportCategorySpendingConfiguration::categorySpendingReportForSourceAccountLineItem(const ORVCAccountingLineItem& lineItem,
                                                                                                  bool useAllSourceAccounts)
{
    auto configuration = std::make_shared<ORVCAccountingReportCategorySpendingConfiguration>();
    // A set, so two siblings booked to the same account give one id.
    QSet<QString> categoryIDs;
    bool someSiblingUncategorized = false;
    for (const auto& sibling : lineItem.orderedSiblingLineItems()) {
        // A sibling without an account has no id to collect, so it is remembered by the flag. Any
        // sibling account counts, whatever its kind, so the other side of a transfer becomes a
        // destination too.
        if (const auto account = sibling->account())
            categoryIDs.insert(account->uniqueId());
        else
            someSiblingUncategorized = true;
    }
    // The getter hands out the object held by the configuration. The calls below change the report
    // directly, with nothing set back afterwards.
    const auto sources = configuration->sourceAccounts();
    const auto account = lineItem.account();
    if (useAllSourceAccounts) {
        // Absent ids stand for the default source accounts; an empty set here would select none.
        sources->setIncludedAccountIDs(std::nullopt);
        sources->setIncludeUncategorizedExpense(false);
        sources->setIncludeUncategorizedIncome(false);
    } else if (account) {
        sources->setIncludedAccountIDs(QSet<QString>{account->uniqueId()});
        sources->setIncludeUncategorizedExpense(false);
        sources->setIncludeUncategorizedIncome(false);
    } else {
        // The line item has no account, so the source is uncategorized only. The set must be
        // present but empty: with absent ids the default accounts would come in as well.
        sources->setIncludedAccountIDs(QSet<QString>());
        sources->setIncludeUncategorizedExpense(true);
        sources->setIncludeUncategorizedIncome(true);
    }
    const auto destinations = configuration->destinationAccounts();
    // Set even when empty. If no sibling has an account, no destination account is chosen and only
    // the uncategorized flags below bring anything in; leaving the ids absent would widen the
    // report to the default categories.
    destinations->setIncludedAccountIDs(categoryIDs);
    // Must be set either way, since destinations start with both flags on and would otherwise
    // include uncategorized amounts for a fully categorized transaction. A missing account does
    // not tell income from expense, so both flags follow the same answer.
    destinations->setIncludeUncategorizedExpense(someSiblingUncategorized);
    destinations->setIncludeUncategorizedIncome(someSiblingUncategorized);
    return definition(QStringLiteral("Untitled Spending Report"), ORVCAccountingCategorySpendingReportType, configuration);
}

// Fixes the source to one account and leaves the destinations at their defaults: no chosen ids,
// uncategorized included. In expense reporting that means the categories, so a transfer from this
// account to another of the user's accounts does not count as spending.
ORVCAccountingReportDefinitionRef
ORVCAccountingReportCategorySpendingConfiguration::categorySpendingReportForAccount(const ORVCAccountingAccountBase& account)
{
    auto configuration = std::make_shared<ORVCAccountingReportCategorySpendingConfiguration>();
    const auto sources = configuration->sourceAccounts();
    sources->setIncludedAccountIDs(QSet<QString>{account.uniqueId()});
    sources->setIncludeUncategorizedExpense(false);
    sources->setIncludeUncategorizedIncome(false);
    // The name goes in after the lookup, because the lookup needs the fixed text with its
    // placeholder. A translation must keep %1, or the account name has nowhere to go.
    return definition(reporttypes::localized("Spending Report For %1").arg(account.name()), ORVCAccountingCategorySpendingReportType,
                      configuration);
}

ORVCAccountingReportDefinitionRef ORVCAccountingReportPortfolioConfiguration::securitySummaryReportForConfiguration(
    const std::shared_ptr<ORVCAccountingReportPortfolioConfiguration>& configuration)
{
    return definition(reporttypes::localized("Investment Summary"), ORVCAccountingSecuritySummaryReportType, configuration);
}

ORVCAccountingReportDefinitionRef ORVCAccountingReportPortfolioConfiguration::securityDetailsReportForConfiguration(
    const std::shared_ptr<ORVCAccountingReportPortfolioConfiguration>& configuration)
{
    return definition(reporttypes::localized("Security Details"), ORVCAccountingSecurityDetailReportType, configuration);
}

// Like the two builders above it passes the configuration on unchanged, so one portfolio selection
// can serve the summary, the details and the capital gains.
ORVCAccountingReportDefinitionRef ORVCAccountingReportPortfolioConfiguration::securityCapitalGainsReportForConfiguration(
    const std::shared_ptr<ORVCAccountingReportPortfolioConfiguration>& configuration)
{
    return definition(reporttypes::localized("Capital Gains"), ORVCAccountingSecurityCapitalGainsReportType, configuration);
}

// Also accepts the result of transactionConfigurationOverSameRows, which is how the rows behind
// another report can be shown as a transaction report.
ORVCAccountingReportDefinitionRef ORVCAccountingReportTransactionSpendingConfiguration::transactionReportForConfiguration(
    const std::shared_ptr<ORVCAccountingReportTransactionSpendingConfiguration>& configuration)
{
    return definition(reporttypes::localized("Transaction Report"), ORVCAccountingTransactionReportType, configuration);
}
