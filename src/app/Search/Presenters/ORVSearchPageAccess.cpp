#include "Search/Presenters/ORVSearchPageAccess.h"

#include "Shell/Public/ORVCalculationEnvironment.h"
#include "Shell/Public/ORVDocumentAccess.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"

#include <QLocale>

namespace {
constexpr int searchAmountFractionDigits = 4;
} // namespace

std::optional<orv::Decimal> ORVSearchAmounts::amountFromText(const QString& text)
{
    const QLocale locale;
    QString numeral = text.trimmed();
    if (numeral.isEmpty())
        return std::nullopt;
    numeral.remove(locale.groupSeparator());
    numeral.replace(locale.decimalPoint(), QStringLiteral("."));
    numeral.replace(locale.negativeSign(), QStringLiteral("-"));
    const orv::Decimal amount = orv::Decimal::fromString(numeral);
    if (amount.isNaN())
        return std::nullopt;
    return amount.rounded(searchAmountFractionDigits, orv::RoundingMode::Plain);
}

QString ORVSearchAmounts::textForAmount(const std::optional<orv::Decimal>& amount)
{
    if (!amount || amount->isNaN())
        return {};
    const QLocale locale;
    QString text = amount->rounded(searchAmountFractionDigits, orv::RoundingMode::Plain).toString();
    text.replace(QLatin1Char('.'), locale.decimalPoint());
    text.replace(QLatin1Char('-'), locale.negativeSign());
    return text;
}

ORVSearchPageAccess::ORVSearchPageAccess(ORVDocument* document, ORVCalculationEnvironment* environment)
    : m_document(document), m_environment(environment)
{
}

std::shared_ptr<ORVCAccountingContext> ORVSearchPageAccess::makeWritingContext(orv::Error* error) const
{
    const ORVDocumentAccess access(m_document);
    if (access.canWrite())
        return access.makeWritingContext(error);
    auto context = m_environment ? m_environment->makeNewAccountingContext(orv::ConcurrencyType::MainQueue, true) : nullptr;
    if (!context && error)
        *error = ORVDocumentAccess::worded(orv::Error(orv::NSCocoaErrorDomain, orv::NSFileWriteNoPermissionError));
    return context;
}

orv::Error ORVSearchPageAccess::commit(const std::shared_ptr<ORVCAccountingContext>& context, const QString& actionName) const
{
    const ORVDocumentAccess access(m_document);
    if (access.canWrite())
        return access.commit(context, actionName);
    return ORVDocumentAccess::commitOutsideDocument(context);
}

QSet<QString> ORVSearchPageAccess::uniqueIDsOfLineItems(const std::shared_ptr<ORVCAccountingContext>& context,
                                                        const QList<std::shared_ptr<ORVCAccountingLineItem>>& lineItems)
{
    QSet<QString> ids;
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
