#pragma once
// The street address of a real-estate account (entity "RealEstateAddress" of the import store),
// one per account and identified by the account's unique id. A new address takes the country of
// the user's locale; the setters store and mark the record only what changes, and a country code
// only when it is one of ICU's ISO 3166 codes.

#include "Accounting/Core/Contexts/ORVCAccountingStampedObject.h"
#include "Accounting/ORVAccountingExport.h"

namespace orv {
class ManagedObjectContext;
}

class ORV_ACCOUNTING_EXPORT ORVCAccountingImportRealEstateAddress : public ORVCAccountingStampedObject {
public:
    inline static const QString EntityName = QStringLiteral("RealEstateAddress");

    enum Slot : int {
        AccountIDSlot = ORVCAccountingManagedObject::SlotCount,
        CreationTimeSlot,
        ModificationDateSlot,
        StreetSlot,
        CitySlot,
        StateSlot,
        PostalCodeSlot,
        CountryCodeSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    // The creation stamps and the locale's country code, stored without the check of setCountryCode.
    void awakeFromInsert() override;

    QString accountID() const { return stringAt(AccountIDSlot); }
    QString street() const { return stringAt(StreetSlot); }
    void setStreet(const QString& street);
    QString city() const { return stringAt(CitySlot); }
    void setCity(const QString& city);
    QString state() const { return stringAt(StateSlot); }
    void setState(const QString& state);
    QString postalCode() const { return stringAt(PostalCodeSlot); }
    void setPostalCode(const QString& postalCode);
    QString countryCode() const { return stringAt(CountryCodeSlot); }
    // A null code, the stored one and a code that is not an ISO 3166 country code change nothing.
    void setCountryCode(const QString& code);

    // Whether ICU knows the two-letter code as an ISO 3166 country.
    static bool isISOCountryCode(const QString& code);
    // The two-letter country code of the user's locale (empty when it names no country).
    static QString currentLocaleCountryCode();

    // The account's address; with create, a new one when there is none. Null for a null or empty
    // id, and when the fetch fails (also with create).
    static std::shared_ptr<ORVCAccountingImportRealEstateAddress>
    findRealEstateAddressForAccountID(const QString& accountID, bool create, const std::shared_ptr<orv::ManagedObjectContext>& context);
    // Deletes a non-null address; always succeeds, the error is never written.
    static bool deleteRealEstateAddress(const std::shared_ptr<ORVCAccountingImportRealEstateAddress>& address,
                                        orv::ManagedObjectContext& context, orv::Error* error = nullptr);

protected:
    const ORVCAccountingStampSlots& stampSlots() const override;

private:
    void setText(int slot, const QString& text);
};

using ORVCAccountingImportRealEstateAddressRef = std::shared_ptr<ORVCAccountingImportRealEstateAddress>;
