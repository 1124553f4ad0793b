#include "Accounting/Templates/Extension/ORVCAccountingTemplateExtension.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateEntityClasses.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTemplateModelSupport.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingOrphanSchedules.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "platform/predicate/Predicate.h"
#include "platform/store/ManagedObjectContext.h"

namespace {

void templateExtensionReport(bool done, const orv::Error& failure)
{
    if (!done)
        ORVFLog("Could not repair a transaction template: %1", orvcTemplateFailureSummary(failure));
}

// The amount becomes the negated sum of the line-item templates (a template without any gains one).
void templateExtensionBalance(ORVCAccountingTransactionTemplate& transactionTemplate)
{
    orv::Decimal sum;
    for (const auto& line : transactionTemplate.lineItemTemplates())
        if (const auto value = line->transactionAmount())
            sum = sum + *value;
    const auto amount = transactionTemplate.amount();
    if (amount && *amount == sum.negated())
        return;
    orv::Error failure;
    templateExtensionReport(transactionTemplate.setAmount(sum.negated(), &failure), failure);
}

// Stores before version 3 kept line-item amounts with the template's sign: every line turns.
void templateExtensionTurnSigns(ORVCAccountingTransactionTemplate& transactionTemplate)
{
    const orv::Decimal previous = transactionTemplate.amount().value_or(orv::Decimal());
    orv::Decimal sum;
    orv::Error failure;
    for (const auto& line : transactionTemplate.orderedLineItems()) {
        if (!line->transactionAmount())
            templateExtensionReport(line->setTransactionAmount(orv::Decimal(), &failure), failure);
        const orv::Decimal value = line->transactionAmount().value_or(orv::Decimal());
        sum = sum + value;
        templateExtensionReport(line->setTransactionAmount(value.negated(), &failure), failure);
    }
    ORVFSoftAssert(sum == previous.negated(), "Transaction template line items didn't add up!");
}

} // namespace

ORVCAccountingTemplateExtension::ORVCAccountingTemplateExtension()
    : ORVCAccountingModelExtension(ORVCAccountingTemplateExtensionId, &orvcRegisterTemplateEntityClasses,
                                   &contextExtensionOf<ORVCAccountingTemplateContextExtension>)
{
}

bool ORVCAccountingTemplateExtension::updateEntitiesInManagedObjectContext(const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                                           const QUrl& sourcePackageURL,
                                                                           std::optional<qint64> previousVersion, orv::Error* error)
{
    if (!ORVCAccountingDataStoreExtension::updateEntitiesInManagedObjectContext(context, sourcePackageURL, previousVersion, error))
        return false;
    const qint64 version = previousVersion.value_or(0);
    QList<ORVCAccountingTransactionTemplateRef> templates;
    if (const auto objects = context->executeFetchRequest(orv::FetchRequest(ORVCAccountingTransactionTemplate::EntityName)))
        for (const auto& object : *objects)
            if (auto one = std::dynamic_pointer_cast<ORVCAccountingTransactionTemplate>(object))
                templates.append(std::move(one));
    for (const auto& transactionTemplate : templates)
        templateExtensionBalance(*transactionTemplate);
    const orv::Calendar migrationCalendar;
    for (const auto& transactionTemplate : templates)
        orvcAdoptOrphanSchedules(*transactionTemplate, context, migrationCalendar);
    if (version <= 2)
        for (const auto& transactionTemplate : templates)
            templateExtensionTurnSigns(*transactionTemplate);

    orv::FetchRequest request(ORVCAccountingLineItemTemplate::EntityName);
    request.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("pTransactionAmount == nil")));
    const auto missing = orvcExecuteFetchRequest(*context, request);
    if (!missing)
        return false;
    for (const auto& line : *missing)
        if (!line->setValueForKey(QVariant::fromValue(orv::Decimal()), QStringLiteral("pTransactionAmount"), error))
            return false;
    return true;
}
