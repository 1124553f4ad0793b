/*
 * Builds the one-line title of a line item from its transaction, its security data and the
 * currency's formatters. displayTitle chooses the wording by transaction type: a type that needs
 * no security gives the transaction's own title, a line without security data is named after the
 * sibling that has it, and the others become a sentence. The helpers above it supply fallback text
 * for missing values, formatters and siblings. Nothing is kept between calls.
 */
#include "Settings/Public/ORVCAccountingLineItem_Export.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"

namespace {

// An absent value gives an empty string, not "0". Without a formatter the decimal's own text is
// used, so a line with no known currency still shows its numbers.
QString displayTitleNumber(const std::shared_ptr<ORVFNumberFormatter>& formatter, const std::optional<orv::Decimal>& value)
{
    if (!value)
        return QString();
    return formatter ? formatter->stringFromNumber(*value) : value->toString();
}

struct SecurityUnits {
    QString singular;
    QString plural;
};

// Unlisted price types count as shares, so a sentence always has its unit word. With BondPrice and
// no security name, 5 at 99.5 reads "5 of unspecified bonds @ 99.5 per bond".
SecurityUnits securityUnitsForPriceType(qint64 priceType)
{
    switch (priceType) {
    case ORVCAccountingSecurityLineItem::BondPrice:
        return {QStringLiteral("bond"), QStringLiteral("bonds")};
    case ORVCAccountingSecurityLineItem::OptionPrice:
        return {QStringLiteral("contract"), QStringLiteral("contracts")};
    default:
        return {QStringLiteral("share"), QStringLiteral("shares")};
    }
}

// The cash side of a trade names the account whose line carries the security.
QString sourceTitle(const ORVCAccountingLineItem& lineItem)
{
    // The first sibling in order that has security data decides, even if its account is missing:
    // the name is then left empty. "Source: Unknown" is kept for the case where no sibling carries
    // a security.
    for (const auto& sibling : lineItem.orderedSiblingLineItems())
        if (sibling && sibling->securityLineItem()) {
            const auto account = sibling->account();
            return QStringLiteral("Source: %1").arg(account ? account->name() : QString());
        }
    return QStringLiteral("Source: Unknown");
}

} // namespace

std::optional<QString> displayTitle(const ORVCAccountingLineItem& lineItem)
{
    const auto transaction = lineItem.transaction();
    if (!transaction)
        return std::nullopt;
    const auto type = transaction->transactionType();
    // A transaction without a type is treated like one that needs no security.
    if (!type || !type->securityRequired())
        return transaction->title();
    const auto data = std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(lineItem.securityLineItem());
    if (!data)
        return sourceTitle(lineItem);

    const auto security = data->security();
    const QString name = security ? security->displayNameShort() : QString();
    auto currency = security ? security->currency() : nullptr;
    auto info = currency ? currency->currencyInfo() : nullptr;
    // The account's currency stands in when there is no security or its currency has no info. With
    // neither, info stays null and the numbers appear as plain decimal text.
    if (!info && lineItem.accountCurrency())
        info = lineItem.accountCurrency()->currencyInfo();
    // The price goes through the security's own conversion for display; without a security it is
    // shown as stored.
    const ORVFAmount price = security ? security->displayPriceForSecurityPrice(data->pricePerShare()) : data->pricePerShare();
    const QString priceText = displayTitleNumber(info ? info->securityPriceHighPrecisionFormatter() : nullptr, price);
    const QString quantity = displayTitleNumber(info ? info->securityFormatter() : nullptr, data->shares());
    const QString amount = displayTitleNumber(info ? info->formatter() : nullptr, data->income());
    const SecurityUnits units = securityUnitsForPriceType(data->securityPriceType());
    // Where a sentence takes several values they go into one arg() call, so a "%1" inside a
    // security's name is kept as text and not filled by a later value.
    const bool named = !name.isEmpty();

    // The quantity always takes the plural word, the price "per" and the singular one.
    if (type->securityExchangeTransactionType())
        return named ? QStringLiteral("%1 %2 %3 @ %4 per %5").arg(quantity, units.plural, name, priceText, units.singular)
                     : QStringLiteral("%1 of unspecified %2 @ %3 per %4").arg(quantity, units.plural, priceText, units.singular);
    if (type->securityIncomeTransactionType()) {
        // 1 names just the security, 2 also gives the income amount, and any other value reads as
        // a reinvestment with quantity and price.
        switch (data->distributionType()) {
        case 1:
            return named ? QStringLiteral("Income from %1").arg(name) : QStringLiteral("Income from unspecified security");
        case 2:
            return named ? QStringLiteral("Transferred %1 from %2").arg(amount, name)
                         : QStringLiteral("Transferred %1 from unspecified security").arg(amount);
        default:
            return named
                ? QStringLiteral("Reinvest %1 %2 %3 @ %4 per %5").arg(quantity, units.plural, name, priceText, units.singular)
                : QStringLiteral("Reinvest %1 of unspecified %2 @ %3 per %4").arg(quantity, units.plural, priceText, units.singular);
        }
    }
    if (type->securityAdjustmentTransactionType())
        return named ? QStringLiteral("%1 %2 %3").arg(quantity, units.plural, name)
                     : QStringLiteral("%1 of unspecified %2").arg(quantity, units.plural);
    return std::nullopt;
}

// The paths start at the line item. A new input to displayTitle needs its path here too, or an
// observer of these paths would not learn that the title changed.
QStringList displayTitleKeyPaths()
{
    return {QStringLiteral("transaction.transactionType"),
            QStringLiteral("transaction.title"),
            QStringLiteral("transaction.lineItems"),
            QStringLiteral("securityLineItem.security.displayNameShort"),
            QStringLiteral("securityLineItem.income"),
            QStringLiteral("securityLineItem.shares"),
            QStringLiteral("securityLineItem.pricePerShare"),
            QStringLiteral("securityLineItem.security.currency"),
            QStringLiteral("securityLineItem.distributionType")};
}
