/*
 * Holds what template selectors share: an id, two stamps and a link to one transaction template,
 * kept in slots that subclasses extend. Inserting stamps the creation, with the stamp settings
 * deciding what that touches. Marking a selector as modified also marks its template, so a change
 * to a selector shows on the template it belongs to. The plain setters for id and template do not
 * stamp.
 */
#include "Accounting/Templates/Selectors/ORVCAccountingTemplateSelector.h"

#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Accounting/Templates/Model/ORVCAccountingTemplateModelSupport.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Foundation/Diagnostics/ORVFLog.h"

namespace {

using TemplateSelector = ORVCAccountingTemplateSelector;
// The order of the rows has to match the Slot enum, which the static_assert below checks. Subclass
// tables continue from this class's SlotCount, so adding a slot here shifts theirs along.
constexpr ORVCAccountingStoredKey templateSelectorKeys[] = {
    {TemplateSelector::UniqueIDSlot, u"pUniqueID", orv::BoundKeyKind::String, u"uniqueID"},
    {TemplateSelector::CreationTimeSlot, u"pCreationTime", orv::BoundKeyKind::Date, u"creationTime"},
    {TemplateSelector::ModificationDateSlot, u"pModificationDate", orv::BoundKeyKind::Date, u"modificationDate"},
    {TemplateSelector::TransactionTemplateSlot, u"pTransactionTemplate", orv::BoundKeyKind::ToOne, u"transactionTemplate"},
};
static_assert(orvcStoredKeysFollowSlots(templateSelectorKeys, ORVCAccountingManagedObject::SlotCount, TemplateSelector::SlotCount));

} // namespace

const ORVCAccountingEntityKeys& ORVCAccountingTemplateSelector::classEntityKeys()
{
    // The null parent makes this table the root of the chain that subclass tables refer to.
    static const ORVCAccountingEntityKeys keys(nullptr, templateSelectorKeys);
    return keys;
}

// Tells the stamping code which slots to fill and how. The object is static because the caller
// receives a reference that must outlive the call. With no id generator here, a subclass or the
// code that makes the selector has to set the id.
const ORVCAccountingStampSlots& ORVCAccountingTemplateSelector::stampSlots() const
{
    static constexpr ORVCAccountingStampSlots trio{
        .uniqueID = UniqueIDSlot,
        .creationTime = CreationTimeSlot,
        .modificationDate = ModificationDateSlot,
        .newModificationDate = ORVCAccountingStampSlots::NewModificationDate::Untouched,
        .newUniqueID = nullptr,
        .creationClock = &orvcRisingCreationNow,
    };
    return trio;
}

void ORVCAccountingTemplateSelector::awakeFromInsert()
{
    ORVCAccountingManagedObject::awakeFromInsert();
    markAsCreated();
}

// A null string clears the id, whereas an empty but non-null string is stored as a text.
bool ORVCAccountingTemplateSelector::setUniqueID(const QString& uniqueID, orv::Error* error)
{
    return setStoredValueAt(UniqueIDSlot, uniqueID.isNull() ? QVariant() : QVariant(uniqueID), error);
}

std::shared_ptr<ORVCAccountingTransactionTemplate> ORVCAccountingTemplateSelector::transactionTemplate() const
{
    return objectAt<ORVCAccountingTransactionTemplate>(TransactionTemplateSlot);
}

bool ORVCAccountingTemplateSelector::setTransactionTemplate(const std::shared_ptr<ORVCAccountingTransactionTemplate>& transactionTemplate,
                                                            orv::Error* error)
{
    // The store keeps the inverse: the old template loses the selector, the new one gains it.
    return setObjectAt(TransactionTemplateSlot, transactionTemplate, error);
}

void ORVCAccountingTemplateSelector::markAsModified()
{
    // The qualified call is required: an unqualified one would dispatch back to this override and
    // recurse without end.
    ORVCAccountingStampedObject::markAsModified();
    // A selector may have no template, for instance just after its insert. When it is moved, the
    // template that is current at the time of the call gets the stamp.
    if (const auto owner = transactionTemplate())
        owner->markAsModified();
}
