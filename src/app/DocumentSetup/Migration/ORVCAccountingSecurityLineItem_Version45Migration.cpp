/*
 * Repairs one security line item in place and returns issues that name what changed in its
 * distribution, transaction type or income. The entry point at the end captures the texts for the
 * messages, then splits on whether the item has income. Without income, an unknown distribution
 * may become cash, and the trade figures are validated and stored again. With income, the
 * distribution or transaction type is settled first, reinvested income is balanced next, and the
 * resulting income goes to the share setter last. The order matters, because the later steps read
 * what the earlier ones stored.
 */
#include "DocumentSetup/Migration/ORVCAccountingSecurityLineItem_Version45Migration.h"

#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "Foundation/Numbers/ORVFDecimalNumberHandler.h"

#include <QCoreApplication>

namespace {

QString version45Text(const char* text)
{
    return QCoreApplication::translate("Version45Migration", text);
}

// What every issue names: the security, the transaction's date and the account.
struct Version45Subject {
    QString security;
    QString date;
    QString account;
};

// Tolerates a gap at each link: without a security the name stays empty, without a line item,
// transaction or date the date stays empty, and without an account the text for no category stands
// in.
Version45Subject version45Subject(const ORVCAccountingSecurityLineItem& item)
{
    Version45Subject subject;
    if (const auto security = item.security())
        subject.security = security->displayNameLong();
    const auto lineItem = item.lineItem();
    const auto transaction = lineItem ? lineItem->transaction() : nullptr;
    if (const std::optional<orv::Date> date = transaction ? transaction->date() : std::nullopt)
        subject.date = ORVFDateFormatter::localizedStringFromDate(*date, ORVFDateFormatter::Style::Short, ORVFDateFormatter::Style::None);
    const auto account = lineItem ? lineItem->account() : nullptr;
    subject.account = account ? account->fullName() : version45Text("no category");
    return subject;
}

// The distribution as the store holds it: the item's reader answers cash for an unknown one.
qint64 version45StoredDistribution(const ORVCAccountingSecurityLineItem& item)
{
    return item.primitiveValueForKey(QStringLiteral("pDistributionType")).toLongLong();
}

// An unknown distribution becomes cash. Adjustments (splits, moved shares) have none by their
// nature and are left alone.
bool version45RepairUnknownDistribution(ORVCAccountingSecurityLineItem& item)
{
    // The stored value is tested because the item's reader would answer cash and hide the gap.
    if (version45StoredDistribution(item) != ORVCAccountingSecurityLineItem::DistributionNone
        || ORVCAccountingBaseTypeFlags::securityAdjustmentTransactionType(item.transactionBaseType()))
        return false;
    item.setDistributionType(ORVCAccountingSecurityLineItem::DistributionCash);
    // Reading the value back makes the answer true only when cash was really stored, so the caller
    // reports no change that did not take hold.
    return version45StoredDistribution(item) == ORVCAccountingSecurityLineItem::DistributionCash;
}

ORVCAccountingMigrationIssue version45Issue(const QString& message)
{
    ORVCAccountingMigrationIssue issue;
    issue.setIssueType(1);
    issue.setMessage(message);
    return issue;
}

ORVCAccountingMigrationIssue version45UnknownDistributionIssue(const Version45Subject& subject)
{
    // The three texts go into one arg call, which fills the places in a single pass. A security
    // called "Fund %2" therefore keeps its name; chained calls would put the date into it.
    return version45Issue(version45Text("Security distribution type was unknown, we changed it to cash for \"%1\" on %2 in "
                                        "account/category \"%3\".")
                              .arg(subject.security, subject.date, subject.account));
}

ORVCAccountingMigrationIssue version45ReinvestedCapitalIssue(const Version45Subject& subject)
{
    return version45Issue(version45Text("Security transaction was a Reinvested Capital Distribution, we changed it to Reinvested "
                                        "Dividend for \"%1\" on %2 in account/category \"%3\".")
                              .arg(subject.security, subject.date, subject.account));
}

QString version45Amount(const std::shared_ptr<ORVCAccountingCurrency>& currency, const orv::Decimal& amount)
{
    // Without a currency, its info or a formatter, the plain decimal text is used, so the issue
    // still names an amount.
    const auto info = currency ? currency->currencyInfo() : nullptr;
    const auto formatter = info ? info->formatter() : nullptr;
    return formatter ? formatter->stringFromNumber(amount) : amount.toString();
}

ORVCAccountingMigrationIssue version45AdjustedIncomeIssue(const Version45Subject& subject, const QString& oldIncome,
                                                          const QString& newIncome)
{
    return version45Issue(version45Text("The income amount of a reinvested security transaction for \"%1\" on %2 in account/category "
                                        "\"%3\" was adjusted. It was %4, we changed it to %5 to balance the shares and price.")
                              .arg(subject.security, subject.date, subject.account, oldIncome, newIncome));
}

// Shares, price, multiplier and commission validated together and stored again.
void version45RestoreTrade(ORVCAccountingSecurityLineItem& item)
{
    // These are copies of the item's values. Validation gets pointers to them and may change them,
    // while the item keeps its own values until the setter below runs.
    ORVFAmount shares = item.shares();
    ORVFAmount price = item.pricePerShare();
    ORVFAmount commission = item.commission();
    ORVFAmount multiplier = item.priceMultiplier();
    ORVFAmount amount;
    if (!item.validateShares(&shares, &price, &multiplier, &commission, &amount)) {
        ORVFLog("The trade of a security line item of the upgraded document does not balance; it is left as it was.");
        return;
    }
    // Stores the figures as validation left them, including the amount, which started out empty
    // and was not read from the item.
    item.setShares(shares, price, multiplier, commission, amount);
}

// A reinvested return of capital becomes a reinvested dividend.
bool version45MakeDividend(ORVCAccountingSecurityLineItem& item)
{
    const auto lineItem = item.lineItem();
    const auto transaction = lineItem ? lineItem->transaction() : nullptr;
    const auto context = accountingContext(item);
    // The dividend type must come from the item's own context. Without a context, a transaction or
    // such a type the answer is false and nothing is changed.
    const auto dividend = context ? transactionTypeForBaseType(*context, ORVCAccountingBaseTypeDividend) : nullptr;
    if (!transaction || !dividend)
        return false;
    orv::Error error;
    // The change is made on the transaction, not on this item alone, so it holds for the whole
    // transaction. A refusal is logged and answered with false, which keeps the caller from adding
    // an issue.
    if (!transaction->setTransactionType(dividend, &error)) {
        ORVFLog("A reinvested capital distribution of the upgraded document could not become a dividend: %1", error.debugDescription());
        return false;
    }
    return true;
}

// Reinvested income set to shares × price where they differ; the issue names both amounts.
void version45BalanceReinvestedIncome(ORVCAccountingSecurityLineItem& item, const Version45Subject& subject,
                                      QList<ORVCAccountingMigrationIssue>& issues)
{
    const ORVFAmount shares = item.shares();
    const ORVFAmount price = item.pricePerShare();
    const std::optional<orv::Decimal> income = item.income();
    // Zero shares would give a product of zero and wipe out the income, so such items are skipped,
    // as are those without a price, shares or income.
    if (version45StoredDistribution(item) != ORVCAccountingSecurityLineItem::DistributionReinvest || !price || !shares || shares->isZero()
        || !income)
        return;
    const auto lineItem = item.lineItem();
    const auto currency = lineItem ? lineItem->accountCurrency() : nullptr;
    const auto behavior = currency ? currency->behavior() : nullptr;
    // The product is formed with the account currency's number behavior, or with none when there
    // is no currency. With 10 shares at 2.50 and an income of 24.00, the product 25.00 differs, so
    // the income becomes 25.00.
    const ORVFAmount product = orvfDecimalNumberByMultiplyingBy(shares, price, behavior.get());
    if (!product || product->isNaN() || *product == *income)
        return;
    // The message uses the income read at the start, so it names the old amount beside the new
    // one.
    issues.append(version45AdjustedIncomeIssue(subject, version45Amount(currency, *income), version45Amount(currency, *product)));
    item.setIncome(product);
}

} // namespace

// The source version is accepted but not used. An item can yield two issues, for example when a
// reinvested return of capital becomes a dividend and its income is then balanced.
QList<ORVCAccountingMigrationIssue> validateAndFixAfterMigrationFromVersion(ORVCAccountingSecurityLineItem& item, double)
{
    QList<ORVCAccountingMigrationIssue> issues;
    // Taken before any repair, so all messages about this item carry the same texts.
    const Version45Subject subject = version45Subject(item);
    if (!item.income()) {
        if (version45RepairUnknownDistribution(item))
            issues.append(version45UnknownDistributionIssue(subject));
        version45RestoreTrade(item);
        return issues;
    }
    // The two repairs exclude each other: an item just set to cash is no reinvestment. The type
    // change is the last condition, so it is tried only for a reinvested return of capital and
    // reported only when it succeeded.
    if (version45RepairUnknownDistribution(item)) {
        issues.append(version45UnknownDistributionIssue(subject));
    } else if (version45StoredDistribution(item) == ORVCAccountingSecurityLineItem::DistributionReinvest
               && item.transactionBaseType() == ORVCAccountingBaseTypeReturnOfCapital && version45MakeDividend(item)) {
        issues.append(version45ReinvestedCapitalIssue(subject));
    }
    // Must follow the distribution repair, since an item that has become cash is passed over here.
    version45BalanceReinvestedIncome(item, subject, issues);
    // Must come after the balancing, which still needs the shares and price that are handed over
    // empty here. The income is read again so that an adjusted amount is the one passed on.
    item.setShares(std::nullopt, std::nullopt, std::nullopt, std::nullopt, item.income());
    return issues;
}
