/*
 * Applies account records to a book through the sync adaptor and checks both the model that
 * results and the records that come back. Tests build records with accountRecord, push them
 * through apply, then read the model with describe or a direct lookup, or fetch the outgoing
 * record with sent. Book and adaptor are shared within a test, so a later apply meets the accounts
 * an earlier one left. The conversion tables are tested separately, as static functions without a
 * book.
 */
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingOrganization.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "lib/Accounting/SyncAdaptor/SyncAdaptorTestSupport.h"

#include <QUrl>

namespace {

const QString AccountType = QStringLiteral("Account");

class SyncAccountRecords : public ::testing::Test {
protected:
    SyncAccountRecords()
    {
        adaptor =
            ORVCAccountingSyncDataSourceAdaptor::create({QStringLiteral("Currency"), AccountType}, book.context, book.cacheFolder.path());
        // Read once inside perform and kept as a plain string, so records can be built outside the
        // context's queue.
        book.perform([&] { usdID = book.usd->uniqueID(); });
    }

    // A record; class -1 leaves the class out.
    std::shared_ptr<ORVCSyncAccountingAccount> accountRecord(const char* id, const char* name, qint64 accountClass, quint64 type,
                                                             quint64 subtype = 0)
    {
        auto made = std::make_shared<ORVCSyncAccountingAccount>(QString::fromUtf8(id));
        made->setName(QString::fromUtf8(name));
        // The parameter is signed so that -1 can mean absent. A 0 is still set on the record,
        // which lets the tests tell "class 0" from "no class".
        if (accountClass >= 0)
            made->setAccountClass(quint64(accountClass));
        made->setType(type);
        made->setSubtype(subtype);
        // The book's own dollar is the default, so the currency resolves unless a test replaces
        // the reference.
        made->setCurrency(ORVCSyncEntityReference(QStringLiteral("Currency"), usdID));
        return made;
    }
    // Returns the ids the adaptor reports as updated, which are records it had to correct; one
    // taken as it stands is not listed. Corrections are written into the passed objects, so a test
    // can inspect its own record afterwards. A record that is skipped must not make the call fail,
    // since success is expected here for every batch.
    QStringList apply(const ORVCSyncEngineDataSource::Entities& records)
    {
        QStringList updated;
        orv::Error error;
        EXPECT_TRUE(
            adaptor->updateModelWithSyncEntities(book.engine, records, AccountType, true, orv::Date::now(), &updated, nullptr, &error))
            << error.debugDescription().toStdString();
        return updated;
    }
    // "P<class>" for a primary account, "C<class>" for a category, "none" without one.
    QString describe(const char* id)
    {
        QString text = QStringLiteral("none");
        book.perform([&] {
            const auto base = book.context->accountBaseForId(QString::fromUtf8(id));
            if (std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(base))
                text = QStringLiteral("P%1").arg(quint64(base->accountClass()));
            else if (std::dynamic_pointer_cast<ORVCAccountingCategory>(base))
                text = QStringLiteral("C%1").arg(quint64(base->accountClass()));
        });
        return text;
    }
    // Null when the fetch fails, when the answer lacks the id, or when the record is of another
    // type.
    std::shared_ptr<ORVCSyncAccountingAccount> sent(const char* id)
    {
        const auto records = adaptor->fetchSyncEntitiesWithIDs(book.engine, {QString::fromUtf8(id)}, AccountType, nullptr);
        return records ? std::dynamic_pointer_cast<ORVCSyncAccountingAccount>(records->value(QString::fromUtf8(id))) : nullptr;
    }

    // Declared before the adaptor, so it is destroyed after it: the adaptor was made with this
    // book's context and cache folder.
    syncadaptortest::AdaptorBook book;
    ORVCAccountingSyncDataSourceAdaptorRef adaptor;
    QString usdID;
};

TEST_F(SyncAccountRecords, ClassDetermination)
{
    // Existing accounts: a Student Loan and a Loan made here.
    book.perform([&] {
        // Both accounts have class 4002 and differ in id. The last two cases each need an existing
        // account that no earlier case has touched.
        ASSERT_TRUE(book.context->insertNewPrimaryAccountOfClass(4002, QStringLiteral("Studies"), book.usd, true, QStringLiteral("SL")));
        ASSERT_TRUE(book.context->insertNewPrimaryAccountOfClass(4002, QStringLiteral("Studies 2"), book.usd, true, QStringLiteral("SL2")));
    });
    struct Case {
        const char* id;
        qint64 accountClass;
        quint64 type;
        quint64 subtype;
        const char* result;
    };
    // The cases run in order on one book, but each has its own id, so none depends on another.
    // Only SL and SL2 meet an account that already exists; the others show what a new record
    // creates.
    const Case cases[] = {
        {"A1", 0, 2, 7, "P2003"}, // type asset, subtype 401k
        {"A2", 0, 2, 1, "P1001"}, // checking
        {"A3", 0, 2, 99, "P1001"}, // unknown subtype: checking
        {"A4", 0, 4, 0, "C6000"}, // income
        {"A5", 0, 5, 0, "C7000"}, // expense
        {"A6", 0, 1, 0, "none"}, // equity type: skipped
        {"A7", 8000, 1, 0, "none"}, // equity class: skipped
        {"A8", 1002, 2, 2, "P1002"}, // a class wins over type and subtype
        {"A9", 4002, 3, 10, "P4000"}, // Student Loan has no wire name: travels as no class, new gives Loan
        {"A10", -1, 3, 10, "P4000"}, // no class, new: from type and subtype
        {"SL", 4002, 3, 10, "P4002"}, // the same on an existing account: it stays
        {"SL2", -1, 3, 10, "P4002"}, // no class, existing: kept, not re-derived as Loan
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        apply({accountRecord(c.id, c.id, c.accountClass, c.type, c.subtype)});
        EXPECT_EQ(describe(c.id), QString::fromUtf8(c.result));
    }
    // The account still has class 4002 here, yet its record carries class 0 with type 3 and
    // subtype 10. Case A9 shows the cost: a new account made from such values becomes 4000.
    const auto loan = sent("SL");
    ASSERT_TRUE(loan);
    EXPECT_EQ(loan->accountClass(), 0u) << "Student Loan travels without a class";
    EXPECT_EQ(loan->subtype(), 10u);
    EXPECT_EQ(loan->type(), 3u);
}

// The 1 passed to accountClassForSyncClass is the fallback. It comes back for 0, 4002 and 9999,
// but only the last two are flagged as unrecognized; 0 is a legitimate "no class". 4002 depends on
// direction: syncClassForAccountClass leaves it alone, while reading it as a sync class gives the
// fallback.
TEST(SyncAccountClassTables, ConversionsBothWays)
{
    using A = ORVCAccountingSyncDataSourceAdaptor;
    struct Case {
        quint64 value;
        quint64 fromSync;
        bool unrecognized;
        quint64 toSync;
        quint64 subtype;
    };
    for (const Case& c : {Case{0, 1, false, 0, 0}, Case{1001, 1001, false, 1001, 1}, Case{2003, 2003, false, 2003, 7},
                          Case{4002, 1, true, 4002, 10}, Case{5003, 5003, false, 5003, 9}, Case{7000, 7000, false, 7000, 0},
                          Case{8000, 8000, false, 8000, 0}, Case{9999, 1, true, 0, 0}}) {
        SCOPED_TRACE(c.value);
        // Starts as the opposite of the expected value, so the check passes only if the call
        // writes the flag, also when the answer is false.
        bool unrecognized = !c.unrecognized;
        EXPECT_EQ(A::accountClassForSyncClass(c.value, 1, &unrecognized), c.fromSync);
        EXPECT_EQ(unrecognized, c.unrecognized);
        EXPECT_EQ(A::syncClassForAccountClass(c.value), c.toSync);
        EXPECT_EQ(A::syncSubtypeForAccountClass(c.value), c.subtype);
    }
    // Not the inverse of syncSubtypeForAccountClass: 4002 gives subtype 10, but subtype 10 reads
    // back as 4000. The fallback 1001 serves 99, whereas 12 has its own answer, 1.
    const QList<QPair<quint64, quint64>> subtypes = {{0, 1001},  {1, 1001},  {2, 1002}, {3, 1003},  {4, 1000},
                                                     {5, 1004},  {6, 2000},  {7, 2003}, {8, 5001},  {9, 5002},
                                                     {10, 4000}, {11, 4001}, {12, 1},   {13, 3000}, {99, 1001}};
    for (const auto& [subtype, accountClass] : subtypes)
        EXPECT_EQ(A::accountClassForSyncSubtype(subtype, 1001), accountClass) << subtype;
}

TEST_F(SyncAccountRecords, UpdatesKeepTheHiddenFlagAndCorrectTheRecord)
{
    auto created = accountRecord("A1", "Checking", 1001, 2, 1);
    created->setHidden(true);
    apply({created});
    auto update = accountRecord("A1", "Checking", 2000, 2, 6); // checking cannot become investment
    update->setHidden(false);
    update->setNote(QStringLiteral("Joint"));
    // The refusal covers the class alone. The note from the same record is still stored, and the
    // id is listed because the record's class was set from 2000 back to 1001.
    EXPECT_EQ(apply({update}), QStringList{QStringLiteral("A1")});
    EXPECT_EQ(update->accountClass(), 1001u) << "the refused class change comes back";
    book.perform([&] {
        const auto account = book.context->primaryAccountForId(QStringLiteral("A1"));
        EXPECT_TRUE(account->hidden()) << "the hidden flag is set only at creation";
        EXPECT_EQ(account->note(), QStringLiteral("Joint"));
        EXPECT_EQ(quint64(account->accountClass()), 1001u);
    });
    // A name the model adjusts comes back adjusted.
    const auto padded = accountRecord("A1", "  Everyday  ", 1001, 2, 1);
    EXPECT_EQ(apply({padded}), QStringList{QStringLiteral("A1")});
    EXPECT_EQ(padded->name(), QStringLiteral("Everyday"));
}

// All cases use account A1: the first creates it, the second moves it to another organization, and
// the third clears what the second set. The order therefore matters.
TEST_F(SyncAccountRecords, OrganizationsAreFoundCreatedOrCleared)
{
    struct Case {
        const char* label;
        const char* institution;
        const char* site;
        const char* expectName;
    };
    book.perform([&] {
        ASSERT_TRUE(ORVCAccountingOrganization::insertNewOrganization(QStringLiteral("First Bank"),
                                                                      QUrl(QStringLiteral("https://first.example")), book.moc()));
    });
    for (const Case& c : {Case{"found", "First Bank", "https://first.example", "First Bank"},
                          Case{"created", "Second Bank", "https://second.example", "Second Bank"}, Case{"cleared", "", "", ""}}) {
        SCOPED_TRACE(c.label);
        auto record = accountRecord("A1", "Checking", 1001, 2, 1);
        record->setInstitutionName(QString::fromUtf8(c.institution));
        record->setInstitutionSite(QUrl(QString::fromUtf8(c.site)));
        // Nothing had to be corrected, so no id is listed, even when the organization is created
        // or removed.
        EXPECT_TRUE(apply({record}).isEmpty());
        book.perform([&] {
            const auto organization = book.context->primaryAccountForId(QStringLiteral("A1"))->organization();
            // A null QString equals an empty one, so a missing organization matches the empty name
            // of the last case.
            EXPECT_EQ(organization ? organization->name() : QString(), QString::fromUtf8(c.expectName));
        });
        const auto out = sent("A1");
        EXPECT_EQ(out->institutionName(), QString::fromUtf8(c.expectName));
    }
    // An organization's own site wins over the record's.
    auto other = accountRecord("A1", "Checking", 1001, 2, 1);
    other->setInstitutionName(QStringLiteral("First Bank"));
    other->setInstitutionSite(QUrl(QStringLiteral("https://elsewhere.example")));
    // The name alone finds First Bank although the sites differ. Its stored site is then written
    // into the record, which is why A1 is listed.
    EXPECT_EQ(apply({other}), QStringList{QStringLiteral("A1")});
    EXPECT_EQ(other->institutionSite(), QUrl(QStringLiteral("https://first.example")));
}

TEST_F(SyncAccountRecords, AChildBeforeItsParentMakesAPlaceholderTheParentRenames)
{
    auto child = accountRecord("C2", "Groceries", 7000, 5);
    child->setParentAccount(ORVCSyncEntityReference(AccountType, QStringLiteral("C1")));
    apply({child});
    book.perform([&] {
        const auto parent = book.context->categoryForId(QStringLiteral("C1"));
        ASSERT_TRUE(parent);
        // The child's reference supplies only an id, so the placeholder uses it as its name until
        // the parent's record arrives.
        EXPECT_EQ(parent->name(), QStringLiteral("C1"));
        EXPECT_EQ(book.context->categoryForId(QStringLiteral("C2"))->parentCategory(), parent);
    });
    // Must fill in the placeholder under the same id, so that the link from C2 stays valid.
    apply({accountRecord("C1", "Food", 7000, 5)});
    book.perform([&] {
        EXPECT_EQ(book.context->categoryForId(QStringLiteral("C1"))->name(), QStringLiteral("Food"));
        EXPECT_TRUE(book.context->categoryForId(QStringLiteral("C1"))->expense());
    });
    const auto out = sent("C2");
    ASSERT_TRUE(out);
    EXPECT_EQ(out->parentAccount()->uniqueID(), QStringLiteral("C1"));
    EXPECT_EQ(out->type(), 5u);
    // The incoming record did name a currency, but a category goes out without one.
    EXPECT_FALSE(out->currency());
}

TEST_F(SyncAccountRecords, SkippedRecordsLeaveTheBatchGoing)
{
    auto noCurrency = accountRecord("A1", "Abroad", 1001, 2, 1);
    noCurrency->setCurrency(ORVCSyncEntityReference(QStringLiteral("Currency"), QStringLiteral("nowhere")));
    // The unusable record comes first, so A2 can only appear if the loop carries on past it.
    apply({noCurrency, accountRecord("A2", "Home", 1001, 2, 1)});
    EXPECT_EQ(describe("A1"), QStringLiteral("none"));
    EXPECT_EQ(describe("A2"), QStringLiteral("P1001"));
}

TEST_F(SyncAccountRecords, AppliedAccountsAreNotLocalChangesAndDeletionsSkipUnknownIDs)
{
    apply({accountRecord("A1", "Checking", 1001, 2, 1), accountRecord("C1", "Food", 7000, 5)});
    // Taken between the two batches, so the second one changes both accounts after this date. They
    // must still stay out of the modified list, or every applied record would be sent back.
    const orv::Date before = orv::Date::now();
    apply({accountRecord("A1", "Checking 2", 1001, 2, 1), accountRecord("C1", "Food 2", 7000, 5)});
    const auto modified = adaptor->fetchSyncEntityIDsModifiedAfterDate(book.engine, AccountType, before, nullptr);
    ASSERT_TRUE(modified);
    EXPECT_TRUE(modified->isEmpty()) << modified->join(QLatin1Char(',')).toStdString();

    QStringList rejected;
    // One call removes a primary account and a category, since both travel as Account. The unknown
    // id zz neither fails the call nor lands in rejected.
    ASSERT_TRUE(adaptor->deleteModelForSyncEntitiesWithIDs(book.engine, {QStringLiteral("A1"), QStringLiteral("C1"), QStringLiteral("zz")},
                                                           AccountType, orv::Date::now(), &rejected, nullptr));
    EXPECT_TRUE(rejected.isEmpty());
    EXPECT_EQ(describe("A1"), QStringLiteral("none"));
    EXPECT_EQ(describe("C1"), QStringLiteral("none"));
}

} // namespace
