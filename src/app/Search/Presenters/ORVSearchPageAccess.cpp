/*
 * Turns typed amounts into decimals and back, passes edits on to the page's write access, and
 * gathers the unique ids of rows. Both amount directions round to the same number of fraction
 * digits. An edit takes its context from makeWritingContext and later hands that same context to
 * commit.
 */
#include "Search/Presenters/ORVSearchPageAccess.h"

#include "Shell/Public/ORVTypedAmount.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"

#include <QLocale>

namespace {
constexpr int searchAmountFractionDigits = 4;
} // namespace

std::optional<orv::Decimal> ORVSearchAmounts::amountFromText(const QString& text)
{
    const std::optional<orv::Decimal> amount = parseTypedAmount(text);
    if (!amount)
        return std::nullopt;
    // Rounded after parsing, so extra digits shorten the number instead of rejecting it: 12.34567
    // becomes 12.3457.
    return amount->rounded(searchAmountFractionDigits, orv::RoundingMode::Plain);
}

QString ORVSearchAmounts::textForAmount(const std::optional<orv::Decimal>& amount)
{
    if (!amount || amount->isNaN())
        return {};
    const QLocale locale;
    QString text = amount->rounded(searchAmountFractionDigits, orv::RoundingMode::Plain).toString();
    // Only the point and the minus sign are swapped, so no grouping is added: 1234.5 reads 1234,5
    // where the locale has a decimal comma.
    text.replace(QLatin1Char('.'), locale.decimalPoint());
    text.replace(QLatin1Char('-'), locale.negativeSign());
    return text;
}

ORVSearchPageAccess::ORVSearchPageAccess(ORVDocument* document, ORVCalculationEnvironment* environment) : m_access(document, environment) {}

std::shared_ptr<ORVCAccountingContext> ORVSearchPageAccess::makeWritingContext(orv::Error* error) const
{
    return m_access.makeWritingContext(error);
}

orv::Error ORVSearchPageAccess::commit(const std::shared_ptr<ORVCAccountingContext>& context, const QString& actionName) const
{
    return m_access.commit(context, actionName);
}

QSet<QString> ORVSearchPageAccess::uniqueIDsOfLineItems(const std::shared_ptr<ORVCAccountingContext>& context,
                                                        const QList<std::shared_ptr<ORVCAccountingLineItem>>& lineItems)
{
    QSet<QString> ids;
    // Captures by reference, which holds because performBlockAndWait returns only once the block
    // has run.
    const auto read = [&] {
        for (const auto& lineItem : lineItems)
            if (lineItem && !lineItem->uniqueID().isEmpty())
                ids.insert(lineItem->uniqueID());
    };
    if (context)
        context->performBlockAndWait(read);
    else
        read();
    return ids;
}
