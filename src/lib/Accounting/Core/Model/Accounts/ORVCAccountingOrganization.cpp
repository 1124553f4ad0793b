/*
 * Maps the stored keys of an organization to slots and reads, changes, finds and inserts
 * organizations through them. A setter writes its slot first and, once that has worked, goes
 * through markAccountsAsModified to stamp the accounts. The lookups run a fetch and narrow the
 * result with organizationCast, so a failed fetch looks like one without matches.
 * insertNewOrganization asks organizationForName before it creates anything and deletes the new
 * object again when a value can't be stored.
 */
#include "Accounting/Core/Model/Accounts/ORVCAccountingOrganization.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingModelPredicates.h"
#include "platform/store/ManagedObjectContext.h"

namespace {

using Organization = ORVCAccountingOrganization;
// The rows stand in the order of the Slot enum. The home page has no second name here because it
// is stored as text but read as a QUrl; the table of dependent keys below ties homeSiteURL to
// pHomeSite instead.
constexpr ORVCAccountingStoredKey organizationKeys[] = {
    {Organization::NameSlot, u"pName", orv::BoundKeyKind::String, u"name"},
    {Organization::HomeSiteSlot, u"pHomeSite", orv::BoundKeyKind::String, nullptr},
    {Organization::AccountsSlot, u"pAccounts", orv::BoundKeyKind::ToMany, u"accounts"},
};
// Checked at compile time against the range from the base class's SlotCount to this class's own,
// so a new slot needs its row at the same place.
static_assert(orvcStoredKeysFollowSlots(organizationKeys, ORVCAccountingManagedObject::SlotCount, Organization::SlotCount));

constexpr ORVCAccountingDependentKey organizationDependentKeys[] = {
    {u"homeSiteURL", u"pHomeSite"},
};

// No URL and an empty URL both become a null value, which clears the slot. The text is fully
// encoded so that the strict parse in homeSiteURL accepts it again: a space in a path is stored as
// %20.
QVariant organizationHomeSiteText(const std::optional<QUrl>& url)
{
    return url && !url->isEmpty() ? QVariant(url->toString(QUrl::FullyEncoded)) : QVariant();
}

QList<std::shared_ptr<ORVCAccountingOrganization>> organizationCast(const QList<orv::ManagedObjectRef>& objects)
{
    QList<std::shared_ptr<ORVCAccountingOrganization>> organizations;
    for (const orv::ManagedObjectRef& object : objects)
        if (auto organization = std::dynamic_pointer_cast<ORVCAccountingOrganization>(object))
            organizations.append(std::move(organization));
    return organizations;
}

} // namespace

const ORVCAccountingEntityKeys& ORVCAccountingOrganization::classEntityKeys()
{
    static const ORVCAccountingEntityKeys keys(nullptr, organizationKeys, organizationDependentKeys);
    return keys;
}

std::optional<QUrl> ORVCAccountingOrganization::homeSiteURL() const
{
    const QString text = stringAt(HomeSiteSlot);
    if (text.isEmpty())
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    // A bare host name without a scheme parses as a relative path, which QUrl calls valid, so the
    // scheme is tested on its own.
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return url;
}

void ORVCAccountingOrganization::markAccountsAsModified()
{
    for (const orv::ManagedObjectRef& object : accounts())
        if (const auto account = std::dynamic_pointer_cast<ORVCAccountingAccountBase>(object))
            account->markAsModified();
}

bool ORVCAccountingOrganization::setName(const QString& name, orv::Error* error)
{
    // A null string clears the name, while an empty one that is not null is stored as it is. On
    // failure the accounts stay unstamped.
    if (!setStoredValueAt(NameSlot, name.isNull() ? QVariant() : QVariant(name), error))
        return false;
    markAccountsAsModified();
    return true;
}

bool ORVCAccountingOrganization::setHomeSiteURL(const std::optional<QUrl>& url, orv::Error* error)
{
    if (!setStoredValueAt(HomeSiteSlot, organizationHomeSiteText(url), error))
        return false;
    markAccountsAsModified();
    return true;
}

QList<std::shared_ptr<ORVCAccountingOrganization>>
ORVCAccountingOrganization::orderedOrganizationsForManagedObjectContext(orv::ManagedObjectContext& context)
{
    orv::FetchRequest request(EntityName);
    request.setSortDescriptors({orv::SortDescriptor(QStringLiteral("pName"), true)});
    // A failed fetch gives an empty list, so callers can't tell it from a store without
    // organizations.
    return organizationCast(orvcExecuteFetchRequest(context, request).value_or(QList<orv::ManagedObjectRef>()));
}

std::shared_ptr<ORVCAccountingOrganization> ORVCAccountingOrganization::organizationForName(const QString& name,
                                                                                            orv::ManagedObjectContext& context)
{
    orv::FetchRequest request(EntityName);
    request.setPredicate(orvcFoldedEqualsPredicate(QStringLiteral("pName"), name));
    // One match is enough to answer; without a sort descriptor the store decides which of several
    // it is.
    request.setFetchLimit(1);
    const auto found = organizationCast(orvcExecuteFetchRequest(context, request).value_or(QList<orv::ManagedObjectRef>()));
    return found.isEmpty() ? nullptr : found.first();
}

std::shared_ptr<ORVCAccountingOrganization>
ORVCAccountingOrganization::insertNewOrganization(const QString& name, const std::optional<QUrl>& homeSiteURL,
                                                  const std::shared_ptr<orv::ManagedObjectContext>& context, orv::Error* error)
{
    // The context must be tested before it is dereferenced for the name lookup. These refusals
    // return null and leave error untouched.
    if (!context || name.isEmpty() || organizationForName(name, *context))
        return nullptr;
    auto organization = std::dynamic_pointer_cast<ORVCAccountingOrganization>(insertNewObjectForEntityForName(EntityName, context, error));
    if (!organization)
        return nullptr;
    orv::Error failure;
    // The slots are written directly because setName and setHomeSiteURL would also go through the
    // accounts to stamp them.
    if (!organization->setStoredValueAt(NameSlot, name, &failure)
        || !organization->setStoredValueAt(HomeSiteSlot, organizationHomeSiteText(homeSiteURL), &failure)) {
        context->deleteObject(organization);
        orv::setError(error, failure);
        return nullptr;
    }
    return organization;
}
