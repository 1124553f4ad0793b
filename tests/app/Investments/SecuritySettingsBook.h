/*
 * Fills an accounting context with a small fixed portfolio that page tests can rely on.
 * fillSecurityBook inserts the account and the securities first, then a purchase through
 * pageTrade, then price histories through pageClose, because the later steps need the earlier
 * objects and their ids. The first step found to fail ends the filling with false, and what was
 * inserted before stays in the context. Nothing here commits: the caller does that.
 */
#pragma once
// The securities page's book: Acme (ACME, held in Brokerage), AB Fund (ABF, note "ladder"), Ábaco
// (ABC), Zeta Growth (ZG, note "ab initio") and Yield Bond (YB, a bond of par 1,000 with a stored
// close of 0.985 on 31 December 2026); Acme's closes 38 on 30 December 2026 and 40 (previous close
// 38) on 31 December 2026, downloaded history. Every date at noon UTC.
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPrice.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPriceItem.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"

#include <QDateTime>
#include <QTimeZone>

namespace securitysettingstest {

// Noon UTC keeps the same calendar day across most time zones, so comparing days in a local
// calendar gives the day written here. In New York, for example, 31 December 12:00 UTC is 07:00 on
// 31 December.
inline orv::Date pageNoon(int year, int month, int day)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(12, 0), QTimeZone::utc()));
}

// Amounts are given as text because a value such as 0.985 has no exact binary form. Parsed as a
// decimal it compares equal to the stored amount.
inline orv::Decimal pageDec(const char* text)
{
    return orv::Decimal::fromString(QString::fromLatin1(text));
}

// Records one purchase as a buy transaction with a single security line. The setters run between
// beginEditing and endEditing, and the result is true only if they and the end of editing all
// succeeded.
inline bool pageTrade(ORVCAccountingContext& context, const ORVCAccountingAccountBaseRef& account,
                      const ORVCAccountingSecurityRef& security, orv::Date date, const char* shares, const char* price, orv::Error* error)
{
    const auto transaction =
        std::dynamic_pointer_cast<ORVCAccountingTransaction>(ORVCAccountingManagedObject::insertNewObjectForEntityForName(
            ORVCAccountingTransaction::EntityName, context.managedObjectContext()));
    if (!transaction)
        return false;
    transaction->beginEditing();
    // The chain stops at the first setter that refuses, so error keeps that setter's reason.
    bool made = transaction->setCurrency(account->currency(), error) && transaction->setDate(date, error)
        && transaction->setTransactionType(transactionTypeForBaseType(context, ORVCAccountingBaseTypeBuy), error);
    const auto lineItem = transaction->insertNewLineItem();
    lineItem->setAccount(account);
    // The security part of the line has to exist before it is fetched and cast on the next line.
    lineItem->findSecurityLineItemCreate(true);
    const auto data = std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(lineItem->securityLineItem());
    if (!data)
        return false;
    data->setSecurity(security);
    data->setShares(ORVFAmount(pageDec(shares)), ORVFAmount(pageDec(price)), ORVFAmount(security->perSharePriceMultipler()), std::nullopt,
                    std::nullopt);
    // endEditing stands on the left so that it runs even when a setter has failed. The other way
    // round, a failure would skip it and leave the edit open.
    made = transaction->endEditing() && made;
    data->updateFromTransaction();
    return made;
}

// Without a previous close the stored one is left as it is, which differs from writing zero or
// clearing it.
inline void pageClose(const ORVCAccountingSecurityPriceItemRef& history, orv::Date date, const char* close,
                      const char* previousClose = nullptr)
{
    history->setSecurityPrice(
        ORVCAccountingSecurityPriceSourceHistory, ORVCAccountingPriceUnchanged, ORVCAccountingPriceValue(ORVFAmount(pageDec(close))),
        previousClose ? ORVCAccountingPriceValue(ORVFAmount(pageDec(previousClose))) : ORVCAccountingPriceUnchanged,
        ORVCAccountingPriceUnchanged, ORVCAccountingPriceUnchanged, ORVCAccountingPriceUnchanged, ORVCAccountingPriceUnchanged, date);
}

// Acme (ACME, held in Brokerage), AB Fund (ABF, note "ladder"), Ábaco (ABC), Zeta Growth (ZG, note
// "ab initio") and Yield Bond (YB, a bond with a stored close of 0.985 on 31 December 2026); Acme's
// closes 38 on 30 December 2026 and 40 (previous close 38) on 31 December 2026.
inline bool fillSecurityBook(ORVCAccountingContext& context, orv::Error* error)
{
    const auto moc = context.managedObjectContext();
    const auto usd = context.currencyForCurrencyCode(QStringLiteral("USD"), true);
    const auto brokerage = ORVCAccountingAccountBase::insertNewAccountOfClass(
        ORVCAccountClassInvestment, nullptr, QStringLiteral("Brokerage"), false, usd, QString(), moc, error);
    // A null note leaves the note unset. The result tells whether the security was made, not
    // whether its note was accepted.
    const auto make = [&](const char* name, const char* symbol, const char* note) {
        const auto security = ORVCAccountingSecurity::insertNewSecurity(QString::fromUtf8(name), QString::fromLatin1(symbol), QString(),
                                                                        usd, false, QString(), moc, error);
        if (security && note)
            (void)security->setNote(QString::fromUtf8(note), error);
        return security;
    };
    const auto acme = make("Acme", "ACME", nullptr);
    const auto bond = make("Yield Bond", "YB", nullptr);
    // The accented name is split in two literals because a hex escape takes in every hex digit
    // after it, and b, a and c are hex digits. Joined, \x81 would swallow them.
    if (!brokerage || !acme || !bond || !make("AB Fund", "ABF", "ladder")
        || !make("\xc3\x81"
                 "baco",
                 "ABC", nullptr)
        || !make("Zeta Growth", "ZG", "ab initio"))
        return false;
    if (!bond->setSecurityType(ORVCAccountingSecurity::BondType, error) || !bond->setParValue(ORVFAmount(pageDec("1000")), error))
        return false;
    // This purchase is what makes Acme the one held security, and the "Hide unheld" lists depend
    // on it.
    if (!pageTrade(context, brokerage, acme, pageNoon(2026, 6, 1), "10", "20", error))
        return false;
    // Just these two securities get a history. The other three stay without one, for the tests of
    // an empty price area.
    const auto acmeHistory = ORVCAccountingSecurityPriceItem::insertNewSecurityPriceItemWithId(acme->uniqueID(), moc, error);
    const auto bondHistory = ORVCAccountingSecurityPriceItem::insertNewSecurityPriceItemWithId(bond->uniqueID(), moc, error);
    if (!acmeHistory || !bondHistory)
        return false;
    pageClose(acmeHistory, pageNoon(2026, 12, 30), "38");
    pageClose(acmeHistory, pageNoon(2026, 12, 31), "40", "38");
    pageClose(bondHistory, pageNoon(2026, 12, 31), "0.985");
    return true;
}

} // namespace securitysettingstest
