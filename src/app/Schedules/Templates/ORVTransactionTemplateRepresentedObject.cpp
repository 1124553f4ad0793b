/*
 * Turns a transaction template into the texts, flags and picture that a table row shows. The
 * factory reads the template once and keeps its first line, recurring transaction, account name
 * and, on request, picture; amounts, the next date and split lines are worked out anew each time
 * they are asked for. Row bindings come in through valueForKey, which picks a branch by key and
 * leaves unknown keys to the base class. Without a template the texts come out empty.
 */
#include "Schedules/Templates/ORVTransactionTemplateRepresentedObject.h"

#include "Schedules/Presenters/ORVSchedulesLocalizedString.h"
#include "Schedules/Public/ORVCAccountingLineItemTemplate_Display.h"
#include "Schedules/Public/ORVCAccountingScheduledTemplateSelector_Display.h"
#include "Schedules/Public/ORVCAccountingTransactionTemplate_Display.h"
#include "Schedules/Templates/ORVTransactionTemplateTablePrimitive.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringEvents.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"

#include <QDateTime>
#include <QLocale>

std::shared_ptr<ORVTransactionTemplateRepresentedObject> ORVTransactionTemplateRepresentedObject::representedObjectForTransactionTemplate(
    const std::shared_ptr<ORVCAccountingTransactionTemplate>& transactionTemplate, const std::optional<orv::Date>& date, bool withImage)
{
    auto made = std::make_shared<ORVTransactionTemplateRepresentedObject>();
    made->m_transactionTemplate = transactionTemplate;
    if (!transactionTemplate)
        return made;
    // value(0) gives a null pointer for a template without lines, where first() would be invalid
    // on the empty list.
    made->m_firstSiblingLineItemTemplate = transactionTemplate->orderedLineItems().value(0);
    made->m_recurringTransaction = transactionTemplate->recurringTransaction();
    if (made->m_recurringTransaction) {
        // Only the first schedule in force counts. With none, or one without an account, the name
        // stays unset. It is a snapshot for this date, so a later change of schedule or account
        // name shows only in a newly made object.
        const auto inForce = ORVCAccountingRecurringEvents(made->m_recurringTransaction).schedulesOnEffectiveDate(date);
        const auto account = inForce.isEmpty() || !inForce.first() ? nullptr : inForce.first()->account();
        if (account)
            made->m_defaultAccountName = account->name();
    }
    if (withImage)
        made->m_image = ORVTransactionTemplateTablePrimitive::imageForTransactionTemplate(*transactionTemplate);
    return made;
}

bool ORVTransactionTemplateRepresentedObject::isSplit() const
{
    return m_transactionTemplate && m_transactionTemplate->orderedLineItems().size() > 1;
}

QString ORVTransactionTemplateRepresentedObject::amountText(const std::optional<orv::Decimal>& amount) const
{
    // No amount gives an empty text, while zero is still formatted. If the currency, its info or
    // its formatter is missing, the plain decimal text is used.
    if (!amount)
        return {};
    const auto currency = m_transactionTemplate ? m_transactionTemplate->currency() : nullptr;
    const auto info = currency ? currency->currencyInfo() : nullptr;
    const std::shared_ptr<ORVFNumberFormatter> formatter = info ? info->formatter() : nullptr;
    return formatter ? formatter->stringFromNumber(*amount) : amount->toString();
}

QString ORVTransactionTemplateRepresentedObject::nextDateText() const
{
    // Worked out at each call and independent of the date given to the factory.
    const auto next = m_recurringTransaction ? ORVCAccountingRecurringEvents(m_recurringTransaction).firstDueEventDate() : std::nullopt;
    if (!next)
        return {};
    return ORVFDateFormatter::localizedStringFromDate(*next, ORVFDateFormatter::Style::Short, ORVFDateFormatter::Style::None);
}

QStringList ORVTransactionTemplateRepresentedObject::splitLines() const
{
    QStringList lines;
    if (!m_transactionTemplate)
        return lines;
    for (const auto& line : m_transactionTemplate->orderedLineItems()) {
        const auto account = line->account();
        // A line without an account puts an empty part here, which is dropped before joining so
        // that the text does not begin with a separator. With account "Food", no memo and amount
        // text "12.50", the result is "Food  ·  12.50".
        QStringList parts{account ? account->fullName() : QString()};
        if (!line->memo().isEmpty())
            parts.append(line->memo());
        parts.append(amountText(budgetDisplayAmount(*line)));
        // Spaces inside a part do not break, so a narrow column wraps only between parts.
        for (QString& part : parts)
            part.replace(QLatin1Char(' '), QChar(QChar::Nbsp));
        parts.removeAll(QString());
        lines.append(parts.join(QStringLiteral("  ·  ")));
    }
    return lines;
}

QVariant ORVTransactionTemplateRepresentedObject::valueForKey(const QString& key) const
{
    const auto& made = m_transactionTemplate;
    if (key == QLatin1String("title"))
        return made ? made->title() : QString();
    if (key == QLatin1String("note"))
        return made ? made->note() : QString();
    if (key == QLatin1String("typeName")) {
        const auto type = made ? made->transactionType() : nullptr;
        return type ? type->name() : QString();
    }
    // Both keys share one branch, and at most one of them gives a text. For an amount of -45,
    // deposit is false: "depositText" returns empty and "withdrawalText" shows 45 without its
    // sign. Zero counts as a deposit.
    if (key == QLatin1String("depositText") || key == QLatin1String("withdrawalText")) {
        const auto amount = made ? made->amount() : std::nullopt;
        const bool deposit = amount && amount->sign() >= 0;
        if (!amount || deposit != (key == QLatin1String("depositText")))
            return QString();
        return amountText(amount->absolute());
    }
    if (key == QLatin1String("scheduleRepeatDescription"))
        return made ? scheduleRepeatDescription(*made) : QString();
    if (key == QLatin1String("accountDescription")) {
        // The empty list needs the same type as the real one for the conditional to compile.
        // decltype does not evaluate its operand, so a null template is not dereferenced here.
        const auto schedules = made ? made->orderedScheduledTemplateSelectors() : decltype(made->orderedScheduledTemplateSelectors()){};
        // Once there is a first schedule its description is final: if it has none, the result is
        // empty and the categories below are not tried.
        if (!schedules.isEmpty() && schedules.first())
            return accountDescription(*schedules.first()).value_or(QString());
        // A payee names the category of its only line, or its split.
        const auto lines = made ? made->orderedLineItems() : QList<ORVCAccountingTransactionTemplate::LineRef>{};
        if (lines.size() > 1)
            return ORVSchedulesLocalizedString("Split across categories");
        const auto account = lines.isEmpty() ? nullptr : lines.first()->account();
        return account ? account->fullName() : QString();
    }
    if (key == QLatin1String("defaultAccountName"))
        return m_defaultAccountName.value_or(QString());
    if (key == QLatin1String("nextDateText"))
        return nextDateText();
    if (key == QLatin1String("isSplit"))
        return isSplit();
    if (key == QLatin1String("image"))
        return m_image;
    // The line separator character breaks lines inside one text, so the whole split travels as a
    // single string value.
    if (key == QLatin1String("splitLines"))
        return splitLines().join(QChar(QChar::LineSeparator));
    if (key == QLatin1String("transactionTemplate"))
        return orv::variantFromObject(m_transactionTemplate);
    return orv::KeyValueCoding::valueForKey(key);
}

QStringList ORVTransactionTemplateRepresentedObject::keyPathsForValuesAffectingValueForKey(const QString& key) const
{
    // Whether a template is split follows from its line count, so the value depends on the list of
    // lines. The path begins with the "transactionTemplate" key, which valueForKey must keep
    // answering for it to resolve.
    if (key == QLatin1String("isSplit"))
        return {QStringLiteral("transactionTemplate.orderedLineItems")};
    return orv::KeyValueCoding::keyPathsForValuesAffectingValueForKey(key);
}
