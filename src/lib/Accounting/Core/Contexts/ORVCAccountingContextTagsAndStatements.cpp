#include "Accounting/Core/Contexts/ORVCAccountingContextTagsAndStatements.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingStatement.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"

QList<std::shared_ptr<ORVCAccountingTag>> orderedTags(ORVCAccountingContext& context)
{
    return ORVCAccountingTag::orderedTagsForManagedObjectContext(*context.managedObjectContext());
}

QList<std::shared_ptr<ORVCAccountingTag>> tagsForPartialName(ORVCAccountingContext& context, const QString& text)
{
    return ORVCAccountingTag::tagsForPartialName(text, *context.managedObjectContext());
}

std::shared_ptr<ORVCAccountingTag> tagForID(ORVCAccountingContext& context, const QString& uniqueID)
{
    return ORVCAccountingTag::tagForID(uniqueID, *context.managedObjectContext());
}

std::shared_ptr<ORVCAccountingTag> insertNewTagWithName(ORVCAccountingContext& context, const QString& name, const QString& uniqueID,
                                                        orv::Error* error)
{
    return ORVCAccountingTag::insertNewTagWithName(name, uniqueID, context.managedObjectContext(), error);
}

std::shared_ptr<ORVCAccountingTag> tagForName(ORVCAccountingContext& context, const QString& name, bool createIfNeeded, orv::Error* error)
{
    if (name.isEmpty())
        return nullptr;
    if (auto tag = ORVCAccountingTag::tagForName(name, *context.managedObjectContext()))
        return tag;
    return createIfNeeded ? insertNewTagWithName(context, name, QString(), error) : nullptr;
}

std::shared_ptr<ORVCAccountingStatement> statementForID(ORVCAccountingContext& context, const QString& uniqueID)
{
    return ORVCAccountingStatement::statementForID(uniqueID, *context.managedObjectContext());
}
