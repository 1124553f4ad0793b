#pragma once
// Amounts of an account as its sheets show and read them: through the account currency's
// formatter (plain decimal text without one).
#include "platform/Decimal.h"
#include "platform/Error.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingAccountBase;
class ORVCAccountingCurrencyInfo;
class ORVCAccountingLineItem;
class ORVFNumberFormatter;

// The formatter of the account's currency, none without one.
std::shared_ptr<ORVFNumberFormatter> orvAccountAmountFormatter(const ORVCAccountingAccountBase* account);
// The currency's formatter, none without a currency.
std::shared_ptr<ORVFNumberFormatter> orvCurrencyAmountFormatter(const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency);
// "" for none.
QString orvAccountAmountText(const std::shared_ptr<ORVFNumberFormatter>& formatter, const std::optional<orv::Decimal>& amount);
// Empty text reads as none; false with the formatter's error for text that is no amount.
[[nodiscard]] bool orvParseAccountAmount(const std::shared_ptr<ORVFNumberFormatter>& formatter, const QString& text,
                                         std::optional<orv::Decimal>* amount, orv::Error* error = nullptr);
// What a register says of its selection: "3 of 10 selected: 120.50" (or "3 selected: …" without
// the count of rows shown), the total in the account's currency, converted where it must be;
// "Unavailable" for a total that cannot be made (an amount without a rate). On the context's queue.
QString orvSelectedLineItemsTotalText(const QList<std::shared_ptr<ORVCAccountingLineItem>>& selection,
                                      const ORVCAccountingAccountBase& account, std::optional<qint64> shownCount);
