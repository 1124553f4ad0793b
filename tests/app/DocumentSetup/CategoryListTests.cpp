// The default category lists of a new document: fixture lists for each rule of an entry, and the
// two lists the program ships.
#include "DocumentSetup/Presenters/ORVDocumentCategoryLists.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVDocumentSetup.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Import/ORVCAccountingImportCategoryMapData.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "platform/PropertyList.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// An empty document and a writable main-queue context of its engine, as the preparation makes.
class CategoryListDocument : public testing::Test {
protected:
    // The tests rely on both assertions: when either fails, the body is skipped and the context is
    // not used while null.
    void SetUp() override
    {
        orv::Error error;
        ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error)) << error.localizedDescription().toStdString();
        context = document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, true, &error);
        ASSERT_TRUE(context) << error.localizedDescription().toStdString();
    }

    // A reader that answers the fixture list's text for every name and remembers the name asked.
    ORVDocumentCategoryLists fixture(const QByteArray& entries)
    {
        // The entries are wrapped in the outer dictionary and its "categories" array, so a test
        // writes nothing but the entries. An empty argument gives a list that is present and has
        // no entries.
        const QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>categories</key><array>"
            + entries + "</array></dict></plist>";
        // The text is captured by value because the reader is called after this method has
        // returned. The fixture is captured by pointer for askedName, so the returned object must
        // not outlive the fixture.
        return ORVDocumentCategoryLists([this, text](const QString& name, orv::Error* error) {
            askedName = name;
            return orv::PropertyList::fromData(text, nullptr, error);
        });
    }

    // Looks at active top-level categories and no deeper, and gives null when the name isn't
    // there. Tests use that null to show that an entry was not inserted.
    std::shared_ptr<ORVCAccountingCategory> topLevel(const QString& name)
    {
        for (const auto& category : context->orderedActiveTopLevelCategories())
            if (category->name() == name)
                return category;
        return nullptr;
    }

    // A null parent gives null, so lookups can be nested: when "Home" is missing, the search for
    // "Repairs" below it ends in a failed assertion and not in a crash. A child of that name which
    // is no category gives null as well.
    static std::shared_ptr<ORVCAccountingCategory> child(const std::shared_ptr<ORVCAccountingCategory>& parent, const QString& name)
    {
        if (!parent)
            return nullptr;
        for (const auto& each : parent->childAccounts())
            if (each->name() == name)
                return std::dynamic_pointer_cast<ORVCAccountingCategory>(each);
        return nullptr;
    }

    ORVDocument document;
    std::shared_ptr<ORVCAccountingContext> context;
    // Written by the reader that fixture() returns, and read by the test that checks which list a
    // category type asks for.
    QString askedName;
};

// "Rent" has no expense key and becomes an expense category, while "Wages" carries false and
// becomes an income category. A list therefore has to mark just its income entries.
TEST_F(CategoryListDocument, AnEntryIsAnExpenseUnlessItSaysNo)
{
    orv::Error error;
    ASSERT_TRUE(fixture("<dict><key>name</key><string>Rent</string></dict>"
                        "<dict><key>name</key><string>Wages</string><key>expense</key><false/></dict>")
                    .addTopLevelCategoriesInContext(context.get(), ORVDocumentCategoryType::home, &error))
        << error.localizedDescription().toStdString();
    ASSERT_TRUE(topLevel(QStringLiteral("Rent")));
    ASSERT_TRUE(topLevel(QStringLiteral("Wages")));
    EXPECT_EQ(topLevel(QStringLiteral("Rent"))->accountClass(), ORVCAccountClassExpenseCategory);
    EXPECT_EQ(topLevel(QStringLiteral("Wages"))->accountClass(), ORVCAccountClassIncomeCategory);
}

// The parent sets each optional key and the child sets none, so a value carried over from parent
// to child would show in "Gym". The keys land under other names in the model: image-title in
// imageID, description in note and refnum in taxCode.
TEST_F(CategoryListDocument, EachEntryKeepsItsOwnValuesAndAChildWithoutTaxableIsNotTaxable)
{
    orv::Error error;
    ASSERT_TRUE(fixture("<dict><key>name</key><string>Healthcare</string><key>image-title</key><string>category-healthcare</string>"
                        "<key>description</key><string>Doctors and medicine</string><key>taxable</key><true/>"
                        "<key>refnum</key><string>273</string><key>subCategories</key><array>"
                        "<dict><key>name</key><string>Gym</string></dict></array></dict>")
                    .addTopLevelCategoriesInContext(context.get(), ORVDocumentCategoryType::home, &error))
        << error.localizedDescription().toStdString();
    const auto healthcare = topLevel(QStringLiteral("Healthcare"));
    ASSERT_TRUE(healthcare);
    EXPECT_EQ(healthcare->imageID(), QStringLiteral("category-healthcare"));
    EXPECT_EQ(healthcare->note(), QStringLiteral("Doctors and medicine"));
    EXPECT_TRUE(healthcare->taxable());
    EXPECT_EQ(healthcare->taxCode(), QStringLiteral("273"));
    const auto gym = child(healthcare, QStringLiteral("Gym"));
    ASSERT_TRUE(gym);
    EXPECT_FALSE(gym->taxable());
    EXPECT_TRUE(gym->taxCode().isEmpty());
}

TEST_F(CategoryListDocument, ThreeLevelsGoEachUnderItsParent)
{
    orv::Error error;
    ASSERT_TRUE(fixture("<dict><key>name</key><string>Home</string><key>subCategories</key><array>"
                        "<dict><key>name</key><string>Repairs</string><key>subCategories</key><array>"
                        "<dict><key>name</key><string>Plumbing</string></dict></array></dict></array></dict>")
                    .addTopLevelCategoriesInContext(context.get(), ORVDocumentCategoryType::home, &error))
        << error.localizedDescription().toStdString();
    // A count of one shows that the nested entries were not inserted at the top level as well.
    EXPECT_EQ(context->orderedActiveTopLevelCategories().size(), 1);
    const auto repairs = child(topLevel(QStringLiteral("Home")), QStringLiteral("Repairs"));
    ASSERT_TRUE(repairs);
    EXPECT_TRUE(child(repairs, QStringLiteral("Plumbing")));
}

// The flags come as string elements instead of the true and false elements of a property list.
// "NO" is the telling case: a test for mere presence of the key would make "Hobbies" taxable.
TEST_F(CategoryListDocument, TaxableGivenAsTextReadsAsABoolean)
{
    orv::Error error;
    ASSERT_TRUE(fixture("<dict><key>name</key><string>Charity</string><key>taxable</key><string>YES</string></dict>"
                        "<dict><key>name</key><string>Hobbies</string><key>taxable</key><string>NO</string></dict>")
                    .addTopLevelCategoriesInContext(context.get(), ORVDocumentCategoryType::home, &error))
        << error.localizedDescription().toStdString();
    ASSERT_TRUE(topLevel(QStringLiteral("Charity")));
    ASSERT_TRUE(topLevel(QStringLiteral("Hobbies")));
    EXPECT_TRUE(topLevel(QStringLiteral("Charity"))->taxable());
    EXPECT_FALSE(topLevel(QStringLiteral("Hobbies"))->taxable());
}

// The second argument is the answer for a missing value. Where a value is given, the test passes
// the opposite as fallback, so a reader that ignored the value would fail.
TEST(CategoryListBooleans, TextsAndNumbersReadAsTheListsBooleans)
{
    // The space in front must be skipped before the word is read.
    EXPECT_TRUE(ORVDocumentCategoryLists::entryBoolean(QStringLiteral(" yes"), false));
    EXPECT_TRUE(ORVDocumentCategoryLists::entryBoolean(QStringLiteral("true"), false));
    // Zeros in front don't decide the answer: the 7 after them makes the text true, while a lone
    // "0" reads as false.
    EXPECT_TRUE(ORVDocumentCategoryLists::entryBoolean(QStringLiteral("007"), false));
    EXPECT_FALSE(ORVDocumentCategoryLists::entryBoolean(QStringLiteral("NO"), true));
    EXPECT_FALSE(ORVDocumentCategoryLists::entryBoolean(QStringLiteral("0"), true));
    EXPECT_FALSE(ORVDocumentCategoryLists::entryBoolean(QStringLiteral(""), true));
    EXPECT_TRUE(ORVDocumentCategoryLists::entryBoolean(QVariant(1), false));
    // An invalid variant stands for an entry without the key, and here alone the fallback decides.
    // That is how an expense can default to true and taxable to false.
    EXPECT_TRUE(ORVDocumentCategoryLists::entryBoolean(QVariant(), true));
    EXPECT_FALSE(ORVDocumentCategoryLists::entryBoolean(QVariant(), false));
}

// The same name twice at the top level must make the whole call fail. The caller also needs the
// error with a text to show, since false without an error has another meaning here.
TEST_F(CategoryListDocument, TwoTopLevelEntriesOfOneNameFailWithTheModelsError)
{
    orv::Error error;
    EXPECT_FALSE(fixture("<dict><key>name</key><string>Food</string></dict><dict><key>name</key><string>Food</string></dict>")
                     .addTopLevelCategoriesInContext(context.get(), ORVDocumentCategoryType::home, &error));
    EXPECT_FALSE(error.isNull());
    EXPECT_FALSE(error.localizedDescription().isEmpty());
}

TEST_F(CategoryListDocument, NoListAddsNothingAndIsNoFailure)
{
    // This reader gives an invalid value and sets no error, which means that there is no list. The
    // missing error is what separates this from a list that can't be read.
    const ORVDocumentCategoryLists missing([](const QString&, orv::Error*) { return QVariant(); });
    orv::Error error;
    EXPECT_TRUE(missing.addTopLevelCategoriesInContext(context.get(), ORVDocumentCategoryType::home, &error));
    EXPECT_TRUE(error.isNull());
    EXPECT_TRUE(context->orderedActiveTopLevelCategories().isEmpty());

    // The program's own reader must answer an unknown name in the same way, or a missing resource
    // would count as a failure.
    EXPECT_FALSE(ORVDocument::readResourcePropertyList(QStringLiteral("no-such-list"), &error).isValid());
    EXPECT_TRUE(error.isNull());
}

TEST_F(CategoryListDocument, AnUnreadableListFailsWithItsReadersError)
{
    orv::Error readerError;
    (void)orv::PropertyList::fromData("<plist><dict><key>categories", nullptr, &readerError); // the reader's own words
    // The broken text is parsed once directly to get the expected error. If that parse did not
    // fail, the comparison below would compare two empty errors and pass.
    ASSERT_FALSE(readerError.isNull());
    const ORVDocumentCategoryLists unreadable(
        [](const QString&, orv::Error* error) { return orv::PropertyList::fromData("<plist><dict><key>categories", nullptr, error); });
    orv::Error error;
    EXPECT_FALSE(unreadable.addTopLevelCategoriesInContext(context.get(), ORVDocumentCategoryType::home, &error));
    // Equal domain and code show that the reader's error is handed on and not replaced by a
    // general one.
    EXPECT_EQ(error.domain(), readerError.domain());
    EXPECT_EQ(error.code(), readerError.code());
    EXPECT_TRUE(context->orderedActiveTopLevelCategories().isEmpty());
}

// A third outcome beside success and failure: the call returns false and leaves the error null. A
// caller that treats false alone as a failure would have nothing to report.
TEST_F(CategoryListDocument, ADocumentThatHasCategoriesGetsNoListAndNoError)
{
    orv::Error error;
    // "Pets" is inserted but not committed, so the check for existing categories has to see the
    // context's pending changes too.
    ASSERT_TRUE(context->insertNewCategoryWithName(QStringLiteral("Pets"), true, nullptr, false, QString(), &error));
    EXPECT_FALSE(fixture("<dict><key>name</key><string>Rent</string></dict>")
                     .addTopLevelCategoriesInContext(context.get(), ORVDocumentCategoryType::home, &error));
    EXPECT_TRUE(error.isNull());
    EXPECT_FALSE(topLevel(QStringLiteral("Rent")));
}

TEST_F(CategoryListDocument, TheBusinessTypeReadsTheBusinessListAndEveryOtherTheHomeList)
{
    struct Case {
        quint64 categoryType;
        QString expected;
    };
    // A type that was not chosen falls back to the home list, so just the business type leads to
    // the other name.
    for (const Case& each : {Case{ORVDocumentCategoryType::notChosen, ORVDocumentCategoryLists::homeListName},
                             Case{ORVDocumentCategoryType::home, ORVDocumentCategoryLists::homeListName},
                             Case{ORVDocumentCategoryType::business, ORVDocumentCategoryLists::businessListName}}) {
        // Cleared in each round, so the name left by the round before can't satisfy the check when
        // no list was asked for.
        askedName.clear();
        orv::Error error;
        // The list has no entries, so the shared context stays without categories. With a real
        // entry the first round would fill it, and the next would be refused because the document
        // already has categories.
        EXPECT_TRUE(fixture(QByteArray()).addTopLevelCategoriesInContext(context.get(), each.categoryType, &error));
        EXPECT_EQ(askedName, each.expected) << each.categoryType;
    }
}

// A shipped list that the model refused would fail every new document, so each must insert whole
// into an empty document and be stored by one commit.
TEST_F(CategoryListDocument, BothShippedListsInsertIntoAnEmptyDocument)
{
    // Each list gets its own document, because a document with categories takes no second list.
    for (const quint64 categoryType : {ORVDocumentCategoryType::home, ORVDocumentCategoryType::business}) {
        ORVDocument fresh;
        orv::Error error;
        ASSERT_TRUE(fresh.initWithType(ORVDocumentTypeName, &error));
        const auto freshContext =
            fresh.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, true, &error);
        ASSERT_TRUE(freshContext);
        // The list is read here a second time, apart from the insertion, to have an independent
        // count of its entries.
        const QVariant list =
            ORVDocument::readResourcePropertyList(ORVDocumentCategoryLists::listNameForCategoryType(categoryType), &error);
        ASSERT_TRUE(list.isValid()) << error.localizedDescription().toStdString();
        const QVariantList entries = list.toMap().value(QStringLiteral("categories")).toList();
        EXPECT_GE(entries.size(), 10) << categoryType;
        EXPECT_TRUE(ORVDocumentCategoryLists().addTopLevelCategoriesInContext(freshContext.get(), categoryType, &error))
            << categoryType << ": " << error.localizedDescription().toStdString();
        // Equal counts show that each top-level entry became one active category, with none
        // skipped or merged.
        EXPECT_EQ(freshContext->orderedActiveTopLevelCategories().size(), entries.size());
        QSet<QString> taxCodes;
        for (const auto& category : freshContext->orderedActiveTopLevelCategories())
            if (category->taxable())
                taxCodes.insert(category->taxCode());
        // At least one category has to be taxable, or the check for missing tax codes would pass
        // on an empty set.
        EXPECT_FALSE(taxCodes.isEmpty());
        // Qt treats a null and an empty QString as equal, so this finds a taxable category with
        // either.
        EXPECT_FALSE(taxCodes.contains(QString())) << "a taxed category without its tax code";
        EXPECT_TRUE(freshContext->commitChanges(&error)) << error.localizedDescription().toStdString();
    }
}

// Imported bank categories land in the home list's categories.
TEST_F(CategoryListDocument, EveryBankCategoryFindsItsCategoryInAFreshHomeDocument)
{
    orv::Error error;
    ASSERT_TRUE(ORVDocumentCategoryLists().addTopLevelCategoriesInContext(context.get(), ORVDocumentCategoryType::home, &error))
        << error.localizedDescription().toStdString();
    // The lookup below goes through the document's own context, not this one, so the categories
    // must be committed before it can find them.
    ASSERT_TRUE(context->commitChanges(&error)) << error.localizedDescription().toStdString();

    // The map is built from the same home list that filled the document, so the test compares the
    // list's bank categories with the categories the list itself creates.
    const ORVCAccountingImportCategoryMap map =
        orvcImportCategoryMapWithPropertyList(ORVDocument::readResourcePropertyList(ORVDocumentCategoryLists::homeListName));
    // An empty map would let the loop run zero times and the test pass without checking anything.
    ASSERT_FALSE(map.isEmpty());
    const auto root = document.accountingContext();
    root->performBlockAndWait([&] {
        const auto imports = importContextExtension(*root);
        ASSERT_TRUE(imports);
        for (auto entry = map.cbegin(); entry != map.cend(); ++entry) {
            // Entries without descriptors name no category to look for, so they are passed over
            // like the transfers.
            if (entry->accountingCategoryDescriptors.isEmpty() || entry->importCategoryName == QStringLiteral("Transfers"))
                continue; // a transfer is between accounts, never a category
            const auto category = imports->accountCategoryMatchedToImportCategoryIdentifier(entry.key());
            // The check is not fatal, so one run reports each bank category without a match and
            // not just the first.
            EXPECT_TRUE(category) << entry->importCategoryName.toStdString();
        }
    });
}

} // namespace
