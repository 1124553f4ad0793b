/*
 * Checks how the address record of a real estate account is found, created, changed and stamped
 * with its dates. Lookups through the context extension create an address only for an existing
 * real estate account, while the record class itself creates one for any id that is not empty. The
 * setter tests put the modification date back to 2001 before a step, so that a later date proves
 * the step marked the record. A guard switches the default locale for the test that reads a new
 * address's country.
 */
#include "lib/Accounting/Import/ImportStoreTestSupport.h"

#include <QLocale>

#include <gtest/gtest.h>

using importstoretest::ImportStoreBook;

namespace {

// Sets the default locale for the test's length.
class RealEstateLocale {
public:
    // The old default is read in the member initializer, before the body replaces it; the other
    // way round, the destructor would restore the new one.
    explicit RealEstateLocale(const QLocale& locale) : m_previous(QLocale()) { QLocale::setDefault(locale); }
    // The default locale belongs to the whole process, so it is put back here, even when a failed
    // ASSERT leaves the scope early.
    ~RealEstateLocale() { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

} // namespace

TEST(ImportRealEstateAddress, OnlyARealEstateAccountGetsANewAddress)
{
    ImportStoreBook book;
    book.perform([&] {
        const auto house = book.primary(ORVCAccountClassRealEstate, "House");
        const auto checking = book.primary(ORVCAccountClassChecking, "Checking");
        auto& imports = book.imports();
        // With false the call only looks, and leaves nothing behind for the creating call further
        // down to find.
        EXPECT_FALSE(imports.findRealEstateAddressForAccountID(house->uniqueId(), false));
        EXPECT_FALSE(imports.findRealEstateAddressForAccountID(checking->uniqueId(), true));
        EXPECT_FALSE(imports.findRealEstateAddressForAccountID(QStringLiteral("no-such-account"), true));
        EXPECT_FALSE(imports.findRealEstateAddressForAccountID(QString(), true));
        // The record class does not look at the account's class, but it too refuses an id that is
        // null or empty.
        EXPECT_FALSE(ORVCAccountingImportRealEstateAddress::findRealEstateAddressForAccountID(QString(), true, book.moc()));
        EXPECT_FALSE(ORVCAccountingImportRealEstateAddress::findRealEstateAddressForAccountID(QStringLiteral(""), true, book.moc()));

        const auto address = imports.findRealEstateAddressForAccountID(house->uniqueId(), true);
        ASSERT_TRUE(address);
        EXPECT_EQ(address->accountID(), house->uniqueId());
        EXPECT_TRUE(address->creationTime().has_value());
        // A new address carries one and the same time in both dates, so it does not look modified
        // since its creation.
        EXPECT_EQ(address->modificationDate(), address->creationTime());
        EXPECT_EQ(imports.findRealEstateAddressForAccountID(house->uniqueId(), true), address);

        // An address that exists is found whatever the account's class.
        const auto existing =
            ORVCAccountingImportRealEstateAddress::findRealEstateAddressForAccountID(checking->uniqueId(), true, book.moc());
        // This checking account was refused an address above; it has one now because the record
        // class was asked directly.
        ASSERT_TRUE(existing);
        EXPECT_EQ(imports.findRealEstateAddressForAccountID(checking->uniqueId(), true), existing);
        EXPECT_TRUE(imports.deleteRealEstateAddress(existing));
        EXPECT_FALSE(imports.findRealEstateAddressForAccountID(checking->uniqueId(), false));
        // Having nothing to delete counts as success.
        EXPECT_TRUE(imports.deleteRealEstateAddress(nullptr));
    });
}

TEST(ImportRealEstateAddress, SettersStoreAndMarkOnlyChanges)
{
    ImportStoreBook book;
    book.perform([&] {
        const auto house = book.primary(ORVCAccountClassRealEstate, "House");
        const auto address = book.imports().findRealEstateAddressForAccountID(house->uniqueId(), true);
        ASSERT_TRUE(address);
        using Setter = void (ORVCAccountingImportRealEstateAddress::*)(const QString&);
        using Getter = QString (ORVCAccountingImportRealEstateAddress::*)() const;
        // Pointers to the setter and getter let the four text fields go through the same steps: a
        // new value, the same value, then null.
        struct Case {
            const char* name;
            Setter set;
            Getter get;
        };
        const Case cases[] = {
            {"street", &ORVCAccountingImportRealEstateAddress::setStreet, &ORVCAccountingImportRealEstateAddress::street},
            {"city", &ORVCAccountingImportRealEstateAddress::setCity, &ORVCAccountingImportRealEstateAddress::city},
            {"state", &ORVCAccountingImportRealEstateAddress::setState, &ORVCAccountingImportRealEstateAddress::state},
            {"postalCode", &ORVCAccountingImportRealEstateAddress::setPostalCode, &ORVCAccountingImportRealEstateAddress::postalCode},
        };
        const orv::Date old = book.day("2001-01-01");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            address->floorModifiedDateTo(old);
            (address.get()->*c.set)(QStringLiteral("Springfield"));
            EXPECT_EQ((address.get()->*c.get)(), QStringLiteral("Springfield"));
            EXPECT_GT(*address->modificationDate(), old);
            address->floorModifiedDateTo(old);
            // Joined from two parts so that the equal text lies in another buffer: the setter has
            // to compare contents to see that nothing changed.
            QString sameText = QStringLiteral("Spring");
            sameText += QStringLiteral("field");
            (address.get()->*c.set)(sameText);
            EXPECT_EQ(address->modificationDate(), old);
            (address.get()->*c.set)(QString());
            // Null is stored as null and not as empty text, and clearing a field is a change that
            // marks the record.
            EXPECT_TRUE((address.get()->*c.get)().isNull());
            EXPECT_GT(*address->modificationDate(), old);
        }

        address->setCountryCode(QStringLiteral("CA"));
        EXPECT_EQ(address->countryCode(), QStringLiteral("CA"));
        address->floorModifiedDateTo(old);
        // Four of these are refused: an unknown code, a null one, one of three letters and one in
        // lower case. The last is valid but already stored. After the whole list the country is
        // still "CA" and the date still the old one.
        for (const QString& refused :
             {QStringLiteral("XX"), QString(), QStringLiteral("CAN"), QStringLiteral("ca"), QStringLiteral("CA")}) {
            address->setCountryCode(refused);
            EXPECT_EQ(address->countryCode(), QStringLiteral("CA")) << refused.toStdString();
        }
        EXPECT_EQ(address->modificationDate(), old);
        address->setCountryCode(QStringLiteral("DE"));
        EXPECT_EQ(address->countryCode(), QStringLiteral("DE"));
        EXPECT_GT(*address->modificationDate(), old);
    });
}

TEST(ImportRealEstateAddress, MarkingNeverGivesACreationTime)
{
    ImportStoreBook book;
    book.perform([&] {
        const auto house = book.primary(ORVCAccountClassRealEstate, "House");
        const auto address = book.imports().findRealEstateAddressForAccountID(house->uniqueId(), true);
        ASSERT_TRUE(address);
        // Both dates are emptied first, because creating the address has already set them.
        address->storeValue(ORVCAccountingImportRealEstateAddress::CreationTimeSlot, QVariant());
        address->storeValue(ORVCAccountingImportRealEstateAddress::ModificationDateSlot, QVariant());
        address->markAsModified();
        // Marking as modified fills in the modification date alone, so a record without a creation
        // time stays recognisable as such.
        EXPECT_FALSE(address->creationTime().has_value());
        EXPECT_TRUE(address->modificationDate().has_value());
        address->markAsCreated();
        EXPECT_TRUE(address->creationTime().has_value());
        // Unlike the bank information, an address is given no unique id when it is marked as
        // created.
        EXPECT_TRUE(address->uniqueID().isNull());
    });
}

TEST(ImportRealEstateAddress, ANewAddressTakesTheLocalesCountryUnchecked)
{
    // The test rests on this: "001" is no country code and setCountryCode would refuse it, so
    // finding it in a new address shows that the locale's value is taken without that check.
    ASSERT_FALSE(ORVCAccountingImportRealEstateAddress::isISOCountryCode(QStringLiteral("001")));
    ASSERT_TRUE(ORVCAccountingImportRealEstateAddress::isISOCountryCode(QStringLiteral("US")));
    ImportStoreBook book;
    book.perform([&] {
        struct Case {
            QLocale locale;
            const char* country;
            ORVCAccountClass accountClass;
        };
        const Case cases[] = {
            {QLocale(QLocale::English, QLocale::UnitedStates), "US", ORVCAccountClassRealEstate},
            {QLocale(QLocale::English, QLocale::World), "001", ORVCAccountClassRealEstate},
        };
        int number = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.country);
            // Must be in place before the lookup below, which creates the address and reads the
            // default locale as it does. The guard ends with each pass, so the next case starts
            // from the previous default.
            RealEstateLocale locale(c.locale);
            const auto house = book.primary(c.accountClass, QByteArray("House ").append(QByteArray::number(++number)).constData());
            const auto address = book.imports().findRealEstateAddressForAccountID(house->uniqueId(), true);
            ASSERT_TRUE(address);
            EXPECT_EQ(address->countryCode(), QString::fromLatin1(c.country));
        }
    });
}
