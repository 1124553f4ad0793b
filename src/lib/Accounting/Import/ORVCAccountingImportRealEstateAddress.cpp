/*
 * Stores one address record per account and finds it again by account id. The key table ties each
 * slot to its stored key, and the stamp slots tell the base class which of them hold the creation
 * and modification times. The text setters go through setText and so through the base class's
 * stamped write, whereas filling a new record uses plain storeValue. Lookup, creation and deletion
 * work on the context the caller passes, and none of them asks it to save.
 */
#include "Accounting/Import/ORVCAccountingImportRealEstateAddress.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/predicate/Predicate.h"
#include "platform/store/ManagedObjectContext.h"

#include <QLocale>

#include <unicode/uloc.h>

namespace {

using realEstateAddressSlots = ORVCAccountingImportRealEstateAddress;
// One row per slot in the order of the enum, starting at AccountIDSlot, the first slot after those
// of the base class. A new slot needs its row at the same position; the static_assert below stops
// the build when the table and the enum disagree.
constexpr ORVCAccountingStoredKey realEstateAddressKeys[] = {
    {realEstateAddressSlots::AccountIDSlot, u"pAccountID", orv::BoundKeyKind::String, u"accountID"},
    {realEstateAddressSlots::CreationTimeSlot, u"pCreationTime", orv::BoundKeyKind::Date, u"creationTime"},
    {realEstateAddressSlots::ModificationDateSlot, u"pModificationDate", orv::BoundKeyKind::Date, u"modificationDate"},
    {realEstateAddressSlots::StreetSlot, u"pStreet", orv::BoundKeyKind::String, u"street"},
    {realEstateAddressSlots::CitySlot, u"pCity", orv::BoundKeyKind::String, u"city"},
    {realEstateAddressSlots::StateSlot, u"pState", orv::BoundKeyKind::String, u"state"},
    {realEstateAddressSlots::PostalCodeSlot, u"pPostalCode", orv::BoundKeyKind::String, u"postalCode"},
    {realEstateAddressSlots::CountryCodeSlot, u"pCountryCode", orv::BoundKeyKind::String, u"countryCode"},
};
static_assert(orvcStoredKeysFollowSlots(realEstateAddressKeys, ORVCAccountingManagedObject::SlotCount, realEstateAddressSlots::SlotCount));

} // namespace

const ORVCAccountingEntityKeys& ORVCAccountingImportRealEstateAddress::classEntityKeys()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const ORVCAccountingEntityKeys keys(nullptr, realEstateAddressKeys);
    return keys;
}

const ORVCAccountingStampSlots& ORVCAccountingImportRealEstateAddress::stampSlots() const
{
    // No unique id of its own: the account id identifies the address.
    static constexpr ORVCAccountingStampSlots trio{
        .uniqueID = -1,
        .creationTime = CreationTimeSlot,
        .modificationDate = ModificationDateSlot,
        .newModificationDate = ORVCAccountingStampSlots::NewModificationDate::CreationTimeIfMissing,
        .newUniqueID = nullptr,
    };
    // The reference may outlive the call because the object is static.
    return trio;
}

void ORVCAccountingImportRealEstateAddress::awakeFromInsert()
{
    const QString localeCountry = currentLocaleCountryCode();
    // The base class goes first, then the creation stamps, and the country last, as a plain value.
    // A locale without a country stores an empty variant rather than an empty string.
    ORVCAccountingStampedObject::awakeFromInsert();
    markAsCreated();
    storeValue(CountryCodeSlot, localeCountry.isEmpty() ? QVariant() : QVariant(localeCountry));
}

void ORVCAccountingImportRealEstateAddress::setText(int slot, const QString& text)
{
    // A null text becomes an empty variant, while an empty but non-null string is stored as a
    // string. The setters return nothing, so a refused write shows up only in the log, under the
    // account's id.
    orv::Error failure;
    if (!setStampedValueAt(slot, text.isNull() ? QVariant() : QVariant(text), &failure))
        ORVFLog("Could not store a part of the address of %1: %2", accountID(), failure.debugDescription());
}

void ORVCAccountingImportRealEstateAddress::setStreet(const QString& street)
{
    setText(StreetSlot, street);
}

void ORVCAccountingImportRealEstateAddress::setCity(const QString& city)
{
    setText(CitySlot, city);
}

void ORVCAccountingImportRealEstateAddress::setState(const QString& state)
{
    setText(StateSlot, state);
}

void ORVCAccountingImportRealEstateAddress::setPostalCode(const QString& postalCode)
{
    setText(PostalCodeSlot, postalCode);
}

void ORVCAccountingImportRealEstateAddress::setCountryCode(const QString& code)
{
    // The cheap comparisons run before the walk through ICU's list. Since null and empty codes
    // both end here, a stored country can be replaced through this setter but not cleared. Case
    // counts too: with "US" stored, "us" is not equal to it, is not in ICU's upper-case list
    // either, and leaves "US" in place.
    if (code.isNull() || code == countryCode() || !isISOCountryCode(code))
        return;
    setText(CountryCodeSlot, code);
}

bool ORVCAccountingImportRealEstateAddress::isISOCountryCode(const QString& code)
{
    if (code.size() != 2)
        return false;
    const QByteArray wanted = code.toLatin1();
    // ICU's array ends with a null pointer, which stops the loop; the first test covers a null
    // array. QByteArray's comparison with a C string compares the characters, not the pointers.
    for (const char* const* country = uloc_getISOCountries(); country && *country; ++country) {
        if (wanted == *country)
            return true;
    }
    return false;
}

QString ORVCAccountingImportRealEstateAddress::currentLocaleCountryCode()
{
    // A default-constructed QLocale is the application's default locale, which is the system's
    // unless QLocale::setDefault was called.
    const QLocale locale;
    return locale.territory() == QLocale::AnyTerritory ? QString() : QLocale::territoryToCode(locale.territory());
}

std::shared_ptr<ORVCAccountingImportRealEstateAddress>
ORVCAccountingImportRealEstateAddress::findRealEstateAddressForAccountID(const QString& accountID, bool create,
                                                                         const std::shared_ptr<orv::ManagedObjectContext>& context)
{
    if (accountID.isEmpty() || !context)
        return nullptr;
    orv::FetchRequest request(EntityName);
    request.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("(pAccountID == %@)"), {accountID}));
    const auto objects = orvcExecuteFetchRequest(*context, request);
    // A failed fetch must not reach the insert below: the account may already have an address that
    // could not be read, and a second record would break the rule of one per account.
    if (!objects)
        return nullptr;
    // The request has no sort order, so if several records share the id, which one comes first is
    // not defined here.
    if (!objects->isEmpty())
        return std::dynamic_pointer_cast<ORVCAccountingImportRealEstateAddress>(objects->first());
    if (!create)
        return nullptr;
    auto address = std::dynamic_pointer_cast<ORVCAccountingImportRealEstateAddress>(
        ORVCAccountingManagedObject::insertNewObjectForEntityForName(EntityName, context));
    // Later lookups match on the account id alone, so without this line the new address would not
    // be found again and the next call with create would insert another.
    if (address)
        address->storeValue(AccountIDSlot, accountID);
    return address;
}

bool ORVCAccountingImportRealEstateAddress::deleteRealEstateAddress(const std::shared_ptr<ORVCAccountingImportRealEstateAddress>& address,
                                                                    orv::ManagedObjectContext& context, orv::Error*)
{
    if (address)
        context.deleteObject(address);
    return true;
}
