/*
 * Looks up tags by name and applies a name to a tag; both need a context with a managed object
 * context behind it.
 */
#include "Settings/Presenters/ORVTagEditorModel.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"

std::shared_ptr<ORVCAccountingTag> ORVTagEditorModel::tagForName(const std::shared_ptr<ORVCAccountingContext>& context, const QString& name)
{
    if (name.isEmpty() || !context || !context->managedObjectContext())
        return nullptr;
    return ORVCAccountingTag::tagForName(name, *context->managedObjectContext());
}

bool ORVTagEditorModel::applyName(const std::shared_ptr<ORVCAccountingContext>& context, const QString& name,
                                  std::shared_ptr<ORVCAccountingTag>* tag, orv::Error* error)
{
    if (!context || !context->managedObjectContext())
        return false;
    if (*tag) {
        // Validation takes a modifiable string, so it gets a copy, and that copy is what is
        // compared and set. A name equal to the present one succeeds without calling the setter.
        QString validName = name;
        return ORVCAccountingTag::validateName(validName, tag->get(), *context->managedObjectContext(), error)
            && ((*tag)->name() == validName || (*tag)->setName(validName, error));
    }
    *tag = ORVCAccountingTag::insertNewTagWithName(name, QString(), context->managedObjectContext(), error);
    return *tag != nullptr;
}
