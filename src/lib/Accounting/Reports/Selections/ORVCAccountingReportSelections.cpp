/*
 * Reads and writes the account, amount, line-item, tag and security choices of a report, and turns
 * them into account lists, object lists or predicates. Data comes in from a keyed reader, goes out
 * through a keyed writer under the same key constants, and is resolved against the accounting
 * context that the caller passes in. An account configuration either hands over to its rule, which
 * filters the default accounts, or works from included and excluded IDs. The line-item rule folds
 * the amount rule's predicate into its own. ID sets are sorted before they are stored or looked
 * up, so results do not depend on hash order.
 */
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTagsAndStatements.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/KeyValueCoding.h"

#include <algorithm>

namespace reportselections {

// These strings are the stored names of the values. The readers and writers below share the
// constants, so a changed spelling would leave settings written under the earlier one unfound.
const QString IncludedAccountsKey = QStringLiteral("includedAccountIDs");
const QString ExcludedAccountsKey = QStringLiteral("exculdedAccountIDs");
const QString UncategorizedIncomeKey = QStringLiteral("includeUncategorizedIncome");
const QString UncategorizedExpenseKey = QStringLiteral("includeUncategorizedExpense");
const QString AccountRuleKey = QStringLiteral("accountPredicateConfiguration");
const QString CurrencyIDsKey = QStringLiteral("currencyIDs");
const QString AccountTypesKey = QStringLiteral("accountTypes");
const QString MatchAnyKey = QStringLiteral("matchAny");
const QString AssetTypeKey = QStringLiteral("assetTypeOption");
const QString TaxKey = QStringLiteral("taxOption");
const QString AmountKey = QStringLiteral("amountConfiguration");
const QString TransactionTypesKey = QStringLiteral("transactionTypeIDs");
const QString NoteKey = QStringLiteral("transactionNote");
const QString MemoKey = QStringLiteral("lineItemMemo");
const QString ReconcileKey = QStringLiteral("reconcileStatus");
const QString MinimumKey = QStringLiteral("minimumValue");
const QString MaximumKey = QStringLiteral("maximumValue");
const QString MinimumEqualKey = QStringLiteral("minimumValueCanBeEqual");
const QString MaximumEqualKey = QStringLiteral("maximumValueCanBeEqual");
const QString TagIDsKey = QStringLiteral("includedTagIDs");
const QString SecurityIDsKey = QStringLiteral("includedSecurityIDs");

// Fills the %@ placeholders from the arguments in order. The fallback is a constant false, so a
// format that failed to parse would select nothing instead of everything.
orv::Predicate predicate(const char* format, const QVariantList& arguments = {})
{
    // Fixed formats of this file: they always parse.
    return orv::Predicate::predicateWithFormat(QString::fromUtf8(format), arguments).value_or(orv::Predicate::predicateWithValue(false));
}

orv::Predicate compound(const QList<orv::Predicate>& conditions, bool matchAny)
{
    // With no conditions, "match all" is true and "match any" is false, the usual results of an
    // empty AND and an empty OR. Callers that want no conditions to mean "no filter" have to test
    // for that before calling.
    if (conditions.isEmpty())
        return orv::Predicate::predicateWithValue(!matchAny);
    return matchAny ? orv::Predicate::orPredicateWithSubpredicates(conditions) : orv::Predicate::andPredicateWithSubpredicates(conditions);
}

// QSet has no dependable iteration order. Sorting makes equal sets give equal lists, both in
// stored data and in predicate arguments.
QVariantList sortedList(const QSet<QString>& ids)
{
    QStringList sorted(ids.begin(), ids.end());
    sorted.sort();
    QVariantList list;
    for (const QString& id : sorted)
        list.append(id);
    return list;
}

// Anything but a list gives nullopt, while a list without usable numbers gives an empty set.
// Elements that do not convert are dropped and the rest are kept.
std::optional<QSet<qint64>> numberSetFromValue(const QVariant& value)
{
    if (value.metaType() != QMetaType::fromType<QVariantList>())
        return std::nullopt;
    QSet<qint64> numbers;
    for (const QVariant& element : value.toList()) {
        bool ok = false;
        const qint64 number = element.toLongLong(&ok);
        // toLongLong also parses text, so the string "12" would pass the ok test. The type check
        // keeps only values that were not stored as strings: [3, "12"] gives {3}.
        if (ok && element.metaType() != QMetaType::fromType<QString>())
            numbers.insert(number);
    }
    return numbers;
}

// Only a real Decimal counts. A missing value, another type or NaN means that there is no bound,
// which keeps a decoded NaN out of the comparisons in amountPredicate.
std::optional<orv::Decimal> decimalFromValue(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<orv::Decimal>() && !value.value<orv::Decimal>().isNaN())
        return value.value<orv::Decimal>();
    return std::nullopt;
}

// Returns a null string, not merely an empty one, for other types. The line-item rule tests isNull
// to decide whether a text condition exists.
QString stringFromValue(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<QString>() ? value.toString() : QString();
}

// Converts a list of a specific account type to the common account list. The pointers share
// ownership with the originals, and the order is kept.
template <typename T>
ORVCAccountingReportAccountList accountList(const QList<std::shared_ptr<T>>& accounts)
{
    ORVCAccountingReportAccountList list;
    list.reserve(accounts.size());
    for (const auto& account : accounts)
        list.append(account);
    return list;
}

// Type 0 takes the expense defaults, types 1 and 2 share the asset defaults, and other numbers
// give an empty list.
ORVCAccountingReportAccountList defaultSourceAccounts(ORVCAccountingContext& context, qint64 accountsType)
{
    if (accountsType == 0)
        return accountList(context.defaultSourceAccountsForExpenseReporting());
    if (accountsType == 1 || accountsType == 2)
        return accountList(context.defaultSourceAccountsForAssetReporting());
    return {};
}

ORVCAccountingReportAccountList resolvedAccounts(ORVCAccountingContext& context, const QSet<QString>& ids)
{
    // Sorted so that the context gets the IDs in the same order on each run, whatever order the
    // set holds them in.
    QStringList sorted(ids.begin(), ids.end());
    sorted.sort();
    return context.accountBasesForIDs(sorted);
}

// The destinations a report takes when none are chosen. For expense reporting (type 0) they are the
// categories alone: money moved to another of the user's accounts (a card, savings, a loan) is a
// transfer, never income or spending, whether or not that account is among the sources.
ORVCAccountingReportAccountList defaultDestinationAccounts(ORVCAccountingContext& context,
                                                           const ORVCAccountingReportAccountList& sourceAccounts, qint64 accountsType)
{
    ORVCAccountingReportAccountList accounts = context.defaultDestinationAccountsForExpenseReportingWithSourceAccounts(sourceAccounts);
    // Only type 0 is narrowed; for other types the context's list is returned as it came. The null
    // test stands first so that a null entry is dropped before accountKind is called on it.
    if (accountsType == 0)
        accounts.removeIf([](const auto& account) { return !account || account->accountKind() == ORVCAccountKindBalanceSheet; });
    return accounts;
}

// Keeps the order of the first list. Elements are compared with ==, not by ID, so both lists must
// hold equal references for the same account.
ORVCAccountingReportAccountList withoutAccounts(const ORVCAccountingReportAccountList& accounts,
                                                const ORVCAccountingReportAccountList& removed)
{
    ORVCAccountingReportAccountList kept;
    for (const auto& account : accounts)
        if (!removed.contains(account))
            kept.append(account);
    return kept;
}

// The values the account predicate names ("accountClass", "currency.uniqueId", "liability",
// "taxable"), read through the account's own accessors: "liability" is derived and has no key of
// its own.
QVariantMap accountPredicateValues(const ORVCAccountingAccountBase& account)
{
    const auto currency = account.currency();
    // These keys must match the names used in the formats of accountPredicate. The nested map lets
    // the path "currency.uniqueId" be followed one step at a time, and an account without a
    // currency has an invalid value there.
    return {{QStringLiteral("accountClass"), qint64(account.accountClass())},
            {QStringLiteral("currency"), currency ? QVariant(QVariantMap{{QStringLiteral("uniqueId"), currency->uniqueId()}}) : QVariant()},
            {QStringLiteral("liability"), account.liability()},
            {QStringLiteral("taxable"), account.taxable()}};
}

} // namespace reportselections

// Keeps "unset" apart from "empty": no set gives an invalid QVariant, an empty set gives an empty
// list. A set of "b" and "a" becomes the list "a", "b".
QVariant orvcReportIDSetValue(const ORVCAccountingReportIDSet& ids)
{
    return ids ? QVariant(reportselections::sortedList(*ids)) : QVariant();
}

// Counterpart of orvcReportIDSetValue. A value that is not a list means unset. Elements that are
// not strings are skipped, so a list holding only numbers gives an empty set, not an unset one.
ORVCAccountingReportIDSet orvcReportIDSetFromValue(const QVariant& value)
{
    if (value.metaType() != QMetaType::fromType<QVariantList>())
        return std::nullopt;
    QSet<QString> ids;
    for (const QVariant& element : value.toList())
        if (element.metaType() == QMetaType::fromType<QString>())
            ids.insert(element.toString());
    return ids;
}

// ---- Account rule ----

std::shared_ptr<ORVCAccountingReportAccountRulePredicateConfiguration>
ORVCAccountingReportAccountRulePredicateConfiguration::initWithReportConfigurationReader(ORVCAccountingReportConfigurationReader& reader)
{
    auto rule = std::make_shared<ORVCAccountingReportAccountRulePredicateConfiguration>();
    rule->m_currencyIDs = orvcReportIDSetFromValue(reader.decodeObjectForKey(reportselections::CurrencyIDsKey));
    rule->m_accountTypes = reportselections::numberSetFromValue(reader.decodeObjectForKey(reportselections::AccountTypesKey));
    rule->m_matchAny = reader.decodeBoolForKey(reportselections::MatchAnyKey);
    rule->m_assetTypeOption = reader.decodeIntegerForKey(reportselections::AssetTypeKey);
    rule->m_taxOption = reader.decodeIntegerForKey(reportselections::TaxKey);
    return rule;
}

void ORVCAccountingReportAccountRulePredicateConfiguration::encodeDataWithReportConfigurationWriter(
    ORVCAccountingReportConfigurationWriter& writer) const
{
    writer.encodeObjectForKey(orvcReportIDSetValue(m_currencyIDs), reportselections::CurrencyIDsKey);
    // The types are written only when the set exists, and an empty set is written as an empty
    // list. Sorting keeps the stored form the same for equal sets.
    if (m_accountTypes) {
        QList<qint64> sorted(m_accountTypes->begin(), m_accountTypes->end());
        std::sort(sorted.begin(), sorted.end());
        QVariantList types;
        for (qint64 type : sorted)
            types.append(type);
        writer.encodeObjectForKey(types, reportselections::AccountTypesKey);
    }
    writer.encodeBoolForKey(m_matchAny, reportselections::MatchAnyKey);
    writer.encodeIntegerForKey(m_assetTypeOption, reportselections::AssetTypeKey);
    writer.encodeIntegerForKey(m_taxOption, reportselections::TaxKey);
}

// Each restricting field adds one condition, and m_matchAny decides whether they are joined by OR
// or AND. Unset and empty sets both add nothing. For example, types {2, 5} with asset option 1,
// tax option 2 and match-all give "accountClass IN {2, 5} AND liability==NO". With no conditions
// at all, match-any is false for every account.
orv::Predicate ORVCAccountingReportAccountRulePredicateConfiguration::accountPredicate() const
{
    QList<orv::Predicate> conditions;
    if (m_accountTypes && !m_accountTypes->isEmpty()) {
        QVariantList types;
        for (qint64 type : *m_accountTypes)
            types.append(type);
        // Wrapped in one QVariant so that the whole list fills the single placeholder, instead of
        // its elements becoming separate arguments.
        conditions.append(reportselections::predicate("accountClass IN %@", {QVariant(types)}));
    }
    if (m_currencyIDs && !m_currencyIDs->isEmpty())
        conditions.append(reportselections::predicate("currency.uniqueId IN %@", {reportselections::sortedList(*m_currencyIDs)}));
    // Zero is a real choice here, not "unset": it keeps liabilities, and 1 keeps the accounts that
    // are not. Any other number leaves the condition out. The tax option below works the same way.
    if (m_assetTypeOption == 0)
        conditions.append(reportselections::predicate("liability==YES"));
    else if (m_assetTypeOption == 1)
        conditions.append(reportselections::predicate("liability==NO"));
    if (m_taxOption == 0)
        conditions.append(reportselections::predicate("taxable==YES"));
    else if (m_taxOption == 1)
        conditions.append(reportselections::predicate("taxable==NO"));
    return reportselections::compound(conditions, m_matchAny);
}

ORVCAccountingReportAccountList
ORVCAccountingReportAccountRulePredicateConfiguration::filtered(const ORVCAccountingReportAccountList& accounts) const
{
    // Built once and reused for the whole list. Null entries are skipped before their values are
    // read, and the order of the input is kept.
    const orv::Predicate predicate = accountPredicate();
    ORVCAccountingReportAccountList selected;
    for (const auto& account : accounts)
        if (account && predicate.evaluateWithObject(reportselections::accountPredicateValues(*account)))
            selected.append(account);
    return selected;
}

ORVCAccountingReportAccountList
ORVCAccountingReportAccountRulePredicateConfiguration::workingSourceAccountsForAccountingContext(ORVCAccountingContext& context,
                                                                                                 qint64 accountsType) const
{
    // The rule can only narrow the default sources; it does not bring in accounts from outside
    // them.
    return filtered(reportselections::defaultSourceAccounts(context, accountsType));
}

ORVCAccountingReportAccountList ORVCAccountingReportAccountRulePredicateConfiguration::workingDestinationAccountsForSourceAccounts(
    const ORVCAccountingReportAccountList& sourceAccounts, qint64 accountsType, ORVCAccountingContext& context) const
{
    // defaultDestinationAccounts does not check the type itself, so other numbers are stopped
    // here. This matches the source side, where they also give an empty list.
    if (accountsType < 0 || accountsType > 2)
        return {};
    return filtered(reportselections::defaultDestinationAccounts(context, sourceAccounts, accountsType));
}

// ---- Account configuration ----

std::shared_ptr<ORVCAccountingReportAccountConfiguration>
ORVCAccountingReportAccountConfiguration::initWithReportConfigurationReader(ORVCAccountingReportConfigurationReader& reader)
{
    auto configuration = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    // Unset and empty differ here: without a set the defaults are used, while an empty set counts
    // as a choice and is looked up as it stands.
    configuration->m_includedAccountIDs = orvcReportIDSetFromValue(reader.decodeObjectForKey(reportselections::IncludedAccountsKey));
    configuration->m_exculdedAccountIDs = orvcReportIDSetFromValue(reader.decodeObjectForKey(reportselections::ExcludedAccountsKey));
    configuration->m_includeUncategorizedIncome = reader.decodeBoolForKey(reportselections::UncategorizedIncomeKey);
    configuration->m_includeUncategorizedExpense = reader.decodeBoolForKey(reportselections::UncategorizedExpenseKey);
    configuration->m_accountPredicateConfiguration =
        orvcReportConfigurationFromValue<ORVCAccountingReportAccountRulePredicateConfiguration>(
            reader.decodeObjectForKey(reportselections::AccountRuleKey));
    return configuration;
}

void ORVCAccountingReportAccountConfiguration::encodeDataWithReportConfigurationWriter(
    ORVCAccountingReportConfigurationWriter& writer) const
{
    writer.encodeObjectForKey(orvcReportIDSetValue(m_includedAccountIDs), reportselections::IncludedAccountsKey);
    writer.encodeObjectForKey(orvcReportIDSetValue(m_exculdedAccountIDs), reportselections::ExcludedAccountsKey);
    writer.encodeBoolForKey(m_includeUncategorizedIncome, reportselections::UncategorizedIncomeKey);
    writer.encodeBoolForKey(m_includeUncategorizedExpense, reportselections::UncategorizedExpenseKey);
    writer.encodeObjectForKey(orvcReportConfigurationValue(m_accountPredicateConfiguration), reportselections::AccountRuleKey);
}

std::shared_ptr<ORVCAccountingReportAccountConfiguration> ORVCAccountingReportAccountConfiguration::copy() const
{
    auto configuration = std::make_shared<ORVCAccountingReportAccountConfiguration>(*this);
    // The rule is assigned again through its setter after the members are copied, so whatever the
    // setter does when a rule is attached applies to the copy too.
    configuration->setAccountPredicateConfiguration(m_accountPredicateConfiguration);
    return configuration;
}

ORVCAccountingReportAccountList
ORVCAccountingReportAccountConfiguration::withoutExcludedAccounts(const ORVCAccountingReportAccountList& accounts,
                                                                  ORVCAccountingContext& context) const
{
    // Nothing to exclude, so the lookup in the context is skipped and the list is returned
    // unchanged.
    if (!m_exculdedAccountIDs || m_exculdedAccountIDs->isEmpty())
        return accounts;
    return reportselections::withoutAccounts(accounts, reportselections::resolvedAccounts(context, *m_exculdedAccountIDs));
}

ORVCAccountingReportAccountList
ORVCAccountingReportAccountConfiguration::workingSourceAccountsForAccountingContext(ORVCAccountingContext& context,
                                                                                    qint64 accountsType) const
{
    // A rule takes over completely: the included and excluded IDs are not consulted while one is
    // present.
    if (m_accountPredicateConfiguration)
        return m_accountPredicateConfiguration->workingSourceAccountsForAccountingContext(context, accountsType);
    // Included IDs replace the defaults, and exclusions are then taken from either list. With A
    // and B included and B excluded, only A remains.
    const ORVCAccountingReportAccountList accounts = m_includedAccountIDs
        ? reportselections::resolvedAccounts(context, *m_includedAccountIDs)
        : reportselections::defaultSourceAccounts(context, accountsType);
    return withoutExcludedAccounts(accounts, context);
}

ORVCAccountingReportAccountList ORVCAccountingReportAccountConfiguration::workingDestinationAccountsForSourceAccounts(
    const ORVCAccountingReportAccountList& sourceAccounts, qint64 accountsType, ORVCAccountingContext& context) const
{
    // As for the sources, a rule overrides both ID sets.
    if (m_accountPredicateConfiguration)
        return m_accountPredicateConfiguration->workingDestinationAccountsForSourceAccounts(sourceAccounts, accountsType, context);
    // Chosen destinations lose the accounts that already serve as sources, so that none stands on
    // both sides. With A, B and C included, B a source and C excluded, A is left. In the default
    // case the sources go to the context instead. The accounts type matters only for the defaults.
    const ORVCAccountingReportAccountList accounts = m_includedAccountIDs
        ? reportselections::withoutAccounts(reportselections::resolvedAccounts(context, *m_includedAccountIDs), sourceAccounts)
        : reportselections::defaultDestinationAccounts(context, sourceAccounts, accountsType);
    return withoutExcludedAccounts(accounts, context);
}

// ---- Amount rule ----

std::shared_ptr<ORVCAccountingReportAmountRuleConfiguration>
ORVCAccountingReportAmountRuleConfiguration::initWithReportConfigurationReader(ORVCAccountingReportConfigurationReader& reader)
{
    auto rule = std::make_shared<ORVCAccountingReportAmountRuleConfiguration>();
    // Bounds are kept with the sign and order they were stored in; amountPredicate puts them in
    // shape each time it is called.
    rule->m_minimumValue = reportselections::decimalFromValue(reader.decodeObjectForKey(reportselections::MinimumKey));
    rule->m_maximumValue = reportselections::decimalFromValue(reader.decodeObjectForKey(reportselections::MaximumKey));
    rule->m_minimumValueCanBeEqual = reader.decodeBoolForKey(reportselections::MinimumEqualKey);
    rule->m_maximumValueCanBeEqual = reader.decodeBoolForKey(reportselections::MaximumEqualKey);
    return rule;
}

void ORVCAccountingReportAmountRuleConfiguration::encodeDataWithReportConfigurationWriter(
    ORVCAccountingReportConfigurationWriter& writer) const
{
    // A bound that is not set leaves no key behind, while the two equality flags are written in
    // any case.
    if (m_minimumValue)
        writer.encodeObjectForKey(QVariant::fromValue(*m_minimumValue), reportselections::MinimumKey);
    if (m_maximumValue)
        writer.encodeObjectForKey(QVariant::fromValue(*m_maximumValue), reportselections::MaximumKey);
    writer.encodeBoolForKey(m_minimumValueCanBeEqual, reportselections::MinimumEqualKey);
    writer.encodeBoolForKey(m_maximumValueCanBeEqual, reportselections::MaximumEqualKey);
}

// The rule compares the size of an amount, whichever way the money went: "> 90" takes a deposit
// of 120 and a withdrawal of 120 alike, as the editor's words read. A bound is taken by its size
// too. The condition is the bounds on the deposits' side (zero and above) or the same bounds
// mirrored on the withdrawals' side (below zero): the line-item predicates have no absolute value.
std::optional<orv::Predicate> ORVCAccountingReportAmountRuleConfiguration::amountPredicate() const
{
    std::optional<orv::Decimal> lower = m_minimumValue ? std::optional(m_minimumValue->absolute()) : std::nullopt;
    std::optional<orv::Decimal> upper = m_maximumValue ? std::optional(m_maximumValue->absolute()) : std::nullopt;
    bool lowerEqual = m_minimumValueCanBeEqual;
    bool upperEqual = m_maximumValueCanBeEqual;
    // Without bounds there is no condition at all, which the line-item rule treats as nothing to
    // add.
    if (!lower && !upper)
        return std::nullopt;
    // Must follow the step to absolute values, since that can reverse the order: -100 to 50
    // becomes 100 and 50, then 50 to 100. The equality flags change places with their bounds, so
    // each stays with the number it was set for.
    if (lower && upper && *upper < *lower) {
        std::swap(lower, upper);
        std::swap(lowerEqual, upperEqual);
    }
    const auto value = [](const orv::Decimal& amount) { return QVariant::fromValue(amount); };
    // An exact amount needs only two comparisons: 25 to 25, both inclusive, takes 25 and -25. If
    // either flag is off, equal bounds go on to the ranges below and match nothing, as no amount
    // is both above 25 and at most 25.
    if (lower && upper && lowerEqual && upperEqual && *lower == *upper)
        return reportselections::predicate("accountAmount == %@ || accountAmount == %@", {value(*lower), value(-*lower)});
    const orv::Decimal zero;
    // Zero belongs to the deposits' side alone, so the two sides do not overlap. With only an
    // inclusive maximum of 100, deposits cover 0 to 100 and withdrawals cover -100 up to, but not
    // including, zero.
    QList<orv::Predicate> deposits{reportselections::predicate("accountAmount >= %@", {value(zero)})};
    QList<orv::Predicate> withdrawals{reportselections::predicate("accountAmount < %@", {value(zero)})};
    if (lower) {
        deposits.append(reportselections::predicate(lowerEqual ? "accountAmount >= %@" : "accountAmount > %@", {value(*lower)}));
        // Mirroring negates the bound and turns the comparison round: "> 90" for deposits becomes
        // "< -90" for withdrawals.
        withdrawals.append(reportselections::predicate(lowerEqual ? "accountAmount <= %@" : "accountAmount < %@", {value(-*lower)}));
    }
    // From 50 inclusive to 100 exclusive, deposits are at least 50 and below 100, while
    // withdrawals are above -100 and at most -50.
    if (upper) {
        deposits.append(reportselections::predicate(upperEqual ? "accountAmount <= %@" : "accountAmount < %@", {value(*upper)}));
        withdrawals.append(reportselections::predicate(upperEqual ? "accountAmount >= %@" : "accountAmount > %@", {value(-*upper)}));
    }
    // The bounds within one side must hold together, but either side is enough. Joining all of
    // them with AND could never match, because no amount is both below zero and not below it.
    return orv::Predicate::orPredicateWithSubpredicates(
        {reportselections::compound(deposits, false), reportselections::compound(withdrawals, false)});
}

// ---- Line-item rule ----

ORVCAccountingReportTransactionRulePredicateConfiguration::ORVCAccountingReportTransactionRulePredicateConfiguration()
    : m_amountConfiguration(std::make_shared<ORVCAccountingReportAmountRuleConfiguration>())
{
}

std::shared_ptr<ORVCAccountingReportTransactionRulePredicateConfiguration>
ORVCAccountingReportTransactionRulePredicateConfiguration::initWithReportConfigurationReader(
    ORVCAccountingReportConfigurationReader& reader)
{
    auto rule = std::make_shared<ORVCAccountingReportTransactionRulePredicateConfiguration>();
    // Replaces the amount rule that the constructor made with the decoded result.
    // lineItemPredicate checks the pointer before using it.
    rule->m_amountConfiguration = orvcReportConfigurationFromValue<ORVCAccountingReportAmountRuleConfiguration>(
        reader.decodeObjectForKey(reportselections::AmountKey));
    rule->m_matchAny = reader.decodeBoolForKey(reportselections::MatchAnyKey);
    // A missing or unsuitable value becomes an empty set, so a rule that was read always has one.
    // For the predicate, empty and unset both mean no restriction on type.
    rule->m_transactionTypeIDs =
        orvcReportIDSetFromValue(reader.decodeObjectForKey(reportselections::TransactionTypesKey)).value_or(QSet<QString>());
    rule->m_transactionNote = reportselections::stringFromValue(reader.decodeObjectForKey(reportselections::NoteKey));
    rule->m_lineItemMemo = reportselections::stringFromValue(reader.decodeObjectForKey(reportselections::MemoKey));
    // Stored as a signed integer and held unsigned. A negative number wraps to a very large one,
    // which matches no case in lineItemPredicate and so adds no condition.
    rule->m_reconcileStatus = quint64(reader.decodeIntegerForKey(reportselections::ReconcileKey));
    return rule;
}

void ORVCAccountingReportTransactionRulePredicateConfiguration::encodeDataWithReportConfigurationWriter(
    ORVCAccountingReportConfigurationWriter& writer) const
{
    writer.encodeObjectForKey(orvcReportConfigurationValue(m_amountConfiguration), reportselections::AmountKey);
    writer.encodeBoolForKey(m_matchAny, reportselections::MatchAnyKey);
    writer.encodeObjectForKey(orvcReportIDSetValue(m_transactionTypeIDs), reportselections::TransactionTypesKey);
    // Only null texts are left out. Reading gives a null string for a value that is not text, so
    // an absent condition stays absent.
    if (!m_transactionNote.isNull())
        writer.encodeObjectForKey(m_transactionNote, reportselections::NoteKey);
    if (!m_lineItemMemo.isNull())
        writer.encodeObjectForKey(m_lineItemMemo, reportselections::MemoKey);
    writer.encodeIntegerForKey(qint64(m_reconcileStatus), reportselections::ReconcileKey);
}

std::shared_ptr<ORVCAccountingReportTransactionRulePredicateConfiguration>
ORVCAccountingReportTransactionRulePredicateConfiguration::copy() const
{
    auto rule = std::make_shared<ORVCAccountingReportTransactionRulePredicateConfiguration>(*this);
    // Assigned through the setter after the member copy, as in the account configuration's copy.
    rule->setAmountConfiguration(m_amountConfiguration);
    return rule;
}

// Gathers one condition per active field and returns nullopt when there are none. The caller can
// thus tell "no filter" from a predicate, and compound is not asked to join an empty list, which
// under match-any would reject everything.
std::optional<orv::Predicate> ORVCAccountingReportTransactionRulePredicateConfiguration::lineItemPredicate() const
{
    QList<orv::Predicate> conditions;
    // The amount's two-sided predicate goes in as a single condition, so its inner OR stays intact
    // whichever way the outer conditions are joined.
    if (m_amountConfiguration)
        if (const auto amount = m_amountConfiguration->amountPredicate())
            conditions.append(*amount);
    if (m_transactionTypeIDs && !m_transactionTypeIDs->isEmpty())
        conditions.append(reportselections::predicate("transaction.transactionType.uniqueID IN %@",
                                                      {reportselections::sortedList(*m_transactionTypeIDs)}));
    if (!m_transactionNote.isNull())
        conditions.append(reportselections::predicate("transaction.note contains[cd] %@", {m_transactionNote}));
    // Looks at the memos of all line items in the transaction, so an item can match through the
    // memo of a sibling. The [cd] option ignores case and accents: "cafe" finds "Café".
    if (!m_lineItemMemo.isNull())
        conditions.append(reportselections::predicate("ANY transaction.lineItems.pMemo contains[cd] %@", {m_lineItemMemo}));
    // Status 1 takes cleared items that are not on a statement, 2 uncleared ones, 3 those on a
    // statement, and 4 those without one, cleared or not. Any other value adds no condition.
    switch (m_reconcileStatus) {
    case 1:
        conditions.append(reportselections::predicate("cleared == YES && statement == nil"));
        break;
    case 2:
        // Nil is tested as well as 0, so items whose flag was never set count as uncleared.
        conditions.append(reportselections::predicate("cleared == nil OR cleared == 0"));
        break;
    case 3:
        conditions.append(reportselections::predicate("statement != nil"));
        break;
    case 4:
        conditions.append(reportselections::predicate("statement == nil"));
        break;
    default:
        break;
    }
    if (conditions.isEmpty())
        return std::nullopt;
    return reportselections::compound(conditions, m_matchAny);
}

// ---- Tags and securities ----

std::shared_ptr<ORVCAccountingReportTagConfiguration>
ORVCAccountingReportTagConfiguration::initWithReportConfigurationReader(ORVCAccountingReportConfigurationReader& reader)
{
    auto configuration = std::make_shared<ORVCAccountingReportTagConfiguration>();
    // After reading, the set is always present, if perhaps empty.
    configuration->m_includedTagIDs =
        orvcReportIDSetFromValue(reader.decodeObjectForKey(reportselections::TagIDsKey)).value_or(QSet<QString>());
    return configuration;
}

void ORVCAccountingReportTagConfiguration::encodeDataWithReportConfigurationWriter(ORVCAccountingReportConfigurationWriter& writer) const
{
    writer.encodeObjectForKey(orvcReportIDSetValue(m_includedTagIDs), reportselections::TagIDsKey);
}

// An unset or empty selection gives no tags, unlike securities, where it stands for all of them.
// The result follows the sorted order of the IDs.
QList<ORVCAccountingTagRef> ORVCAccountingReportTagConfiguration::workingTagsForAccountingContext(ORVCAccountingContext& context) const
{
    QList<ORVCAccountingTagRef> tags;
    if (!m_includedTagIDs)
        return tags;
    for (const QVariant& id : reportselections::sortedList(*m_includedTagIDs)) {
        if (const auto tag = tagForID(context, id.toString())) {
            // Guards against two IDs that lead to the same tag; it is listed once, at its first
            // position.
            if (!tags.contains(tag))
                tags.append(tag);
        } else {
            // An ID that finds no tag is logged and skipped, so one stale entry does not cost the
            // remaining selection.
            ORVFLog("Didn't find tag for ID: %1", id.toString());
        }
    }
    return tags;
}

std::shared_ptr<ORVCAccountingReportSecurityConfiguration>
ORVCAccountingReportSecurityConfiguration::initWithReportConfigurationReader(ORVCAccountingReportConfigurationReader& reader)
{
    auto configuration = std::make_shared<ORVCAccountingReportSecurityConfiguration>();
    // A missing or unsuitable value becomes an empty set, which
    // workingSecuritiesForAccountingContext takes to mean all securities.
    configuration->m_includedSecurityIDs =
        orvcReportIDSetFromValue(reader.decodeObjectForKey(reportselections::SecurityIDsKey)).value_or(QSet<QString>());
    return configuration;
}

void ORVCAccountingReportSecurityConfiguration::encodeDataWithReportConfigurationWriter(
    ORVCAccountingReportConfigurationWriter& writer) const
{
    writer.encodeObjectForKey(orvcReportIDSetValue(m_includedSecurityIDs), reportselections::SecurityIDsKey);
}

QList<ORVCAccountingSecurityRef>
ORVCAccountingReportSecurityConfiguration::workingSecuritiesForAccountingContext(ORVCAccountingContext& context) const
{
    // No selection means every security, in the order that orderedAllSecurities gives. This
    // applies only when no IDs are stored: if IDs are present but none can be found, the result is
    // an empty list, not the full one.
    if (!m_includedSecurityIDs || m_includedSecurityIDs->isEmpty())
        return orderedAllSecurities(context);
    QList<ORVCAccountingSecurityRef> securities;
    // Chosen securities come in the order of their sorted IDs, which need not be the order used
    // for the full list. Repeats are dropped and unknown IDs logged, as for tags.
    for (const QVariant& id : reportselections::sortedList(*m_includedSecurityIDs)) {
        if (const auto security = securityForId(context, id.toString())) {
            if (!securities.contains(security))
                securities.append(security);
        } else {
            ORVFLog("Didn't find security for ID: %1", id.toString());
        }
    }
    return securities;
}
