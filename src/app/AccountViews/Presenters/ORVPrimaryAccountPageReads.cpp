/*
 * Runs the account page's model reads as blocks on a context's queue: each block fills a local
 * captured by reference, and the function returns it afterwards. That capture is valid only
 * because performBlockAndWait does not return before the block has run. Without a context the
 * local keeps its default, so callers see a default header, a null pointer or an empty string, not
 * an error. Statements and line items are handed back as live model objects, so later reads of
 * them belong on their own context's queue too.
 */
#include "AccountViews/Presenters/ORVPrimaryAccountPageReads.h"

#include "AccountViews/Presenters/ORVAccountPageSheets.h"
#include "Shell/Public/ORVDocument.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTagsAndStatements.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBaseClassTables.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingStatement.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "platform/store/ManagedObjectContext.h"

namespace ORVPrimaryAccountPageReads {

bool accountExists(const std::shared_ptr<ORVCAccountingContext>& context, const QString& accountID)
{
    // Does the full header read and keeps one flag of it, so this costs as much as readHeader and
    // cannot disagree with it.
    return readHeader(context, accountID).accountFound;
}

ORVPrimaryAccountHeaderState readHeader(const std::shared_ptr<ORVCAccountingContext>& context, const QString& accountID)
{
    ORVPrimaryAccountHeaderState header;
    if (context)
        context->performBlockAndWait([&] { header = ORVPrimaryAccountHeader::read(*context, accountID); });
    return header;
}

ORVDisplayableItem rememberedItem(ORVDocument* document, const std::shared_ptr<ORVCAccountingContext>& fallback, const QString& accountID,
                                  qint64 mode)
{
    const auto engine = document ? document->accountingEngine() : nullptr;
    auto context = engine ? engine->mainQueueContext() : nullptr;
    // The fallback serves when there is no document, when the document has no engine, or when the
    // engine has no main-queue context.
    if (!context)
        context = fallback;
    ORVDisplayableItem item;
    if (context)
        context->performBlockAndWait([&] {
            item = ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccountID(accountID, mode, QStringList(), std::nullopt,
                                                                                             false, context);
        });
    return item;
}

SubTypeGroup subTypeGroupForClass(quint64 accountClass)
{
    switch (ORVCAccountingAccountBaseClassTables::accountSubTypeForClass(ORVCAccountClass(accountClass))) {
    // Other assets, cash and bank accounts, and other liabilities share one group, so a change to
    // that group's summary touches all three.
    case ORVCAccountSubTypeOtherAsset:
    case ORVCAccountSubTypeCashAndBank:
    case ORVCAccountSubTypeOtherLiability:
        return SubTypeGroup::CashLike;
    case ORVCAccountSubTypeLoan:
        return SubTypeGroup::Loan;
    case ORVCAccountSubTypeRevolvingDebt:
        return SubTypeGroup::RevolvingDebt;
    // A subtype without a case above, including one added later, lands in Other.
    default:
        return SubTypeGroup::Other;
    }
}

std::shared_ptr<ORVCAccountingStatement> insertNewStatement(const std::shared_ptr<ORVCAccountingContext>& context, const QString& accountID,
                                                            orv::Date now, orv::Error* error)
{
    std::shared_ptr<ORVCAccountingStatement> statement;
    // The error pointer is passed straight on to the insertion; without a context it is not
    // written, and the null result is the only sign.
    if (context)
        context->performBlockAndWait([&] { statement = ORVAccountPageSheets::insertNewStatement(*context, accountID, error, now); });
    return statement;
}

QString statementIDInAccount(const std::shared_ptr<ORVCAccountingStatement>& statement, const QString& accountID)
{
    QString statementID;
    // The statement's own context is used and not one from the caller, because its account and id
    // must be read on the queue that owns it.
    const auto context = statement ? accountingContext(*statement) : nullptr;
    if (context)
        context->performBlockAndWait([&] {
            const auto account = statement->account();
            // A statement without an account, or of another account, leaves the id empty.
            if (account && account->uniqueId() == accountID)
                statementID = statement->uniqueID();
        });
    return statementID;
}

std::shared_ptr<ORVCAccountingStatement> statementWithID(const std::shared_ptr<ORVCAccountingContext>& context, const QString& statementID)
{
    std::shared_ptr<ORVCAccountingStatement> statement;
    if (context)
        context->performBlockAndWait([&] { statement = statementForID(*context, statementID); });
    return statement;
}

std::shared_ptr<ORVCAccountingLineItem> lineItemOfRepresentedObject(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                    const QVariant& represented)
{
    if (!context)
        return nullptr;
    // An object id is resolved in the given context, and the cast turns an object of another kind
    // into null.
    if (represented.metaType() == QMetaType::fromType<orv::ManagedObjectID>()) {
        std::shared_ptr<ORVCAccountingLineItem> lineItem;
        context->performBlockAndWait([&] {
            lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(
                context->managedObjectContext()->objectWithID(represented.value<orv::ManagedObjectID>()));
        });
        return lineItem;
    }
    // Here the variant holds the object itself. It is only cast, with no property read, so no
    // block is needed; it stays in the context it came from.
    return std::dynamic_pointer_cast<ORVCAccountingLineItem>(orv::objectFromVariant(represented));
}

std::optional<ORVDisplayableItem> categoryReportItem(const std::shared_ptr<ORVCAccountingContext>& context,
                                                     const std::shared_ptr<ORVCAccountingLineItem>& lineItem, bool useAllSourceAccounts)
{
    if (!context || !lineItem)
        return std::nullopt;
    ORVCAccountingReportDefinitionRef definition;
    // The line item is read inside this block, so it has to belong to the given context. The
    // displayable item is made after the block, once a definition is known to exist.
    context->performBlockAndWait([&] {
        definition = ORVCAccountingReportCategorySpendingConfiguration::categorySpendingReportForSourceAccountLineItem(
            *lineItem, useAllSourceAccounts);
    });
    if (!definition)
        return std::nullopt;
    return ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(definition);
}

} // namespace ORVPrimaryAccountPageReads
