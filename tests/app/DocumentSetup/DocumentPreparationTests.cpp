// The preparation of a new document: its fiscal year start, default categories and first currency,
// stored together or not at all, and never over what a pulled or upgraded document already has.
#include "DocumentSetup/Presenters/ORVDocumentPreparation.h"
#include "Shell/Public/ORVAccountingContextUIState.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVDocumentSetup.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

namespace UIState = ORVAccountingContextUIState;

// What the document's store holds after the preparation, read in a fresh context.
struct StoredDocument {
    // Filled in the order the context lists them, and the failure check compares whole lists, so a
    // reordering counts as a change there too.
    QStringList topLevelCategories;
    QStringList currencyCodes;
    // Kept apart from month and day because those two are read even when this is false; a 1
    // January reading alone would not show that a start was stored.
    bool hasFiscalBoundary = false;
    unsigned fiscalMonth = 0;
    unsigned fiscalDay = 0;
};

// One row of the table. The defaults describe an empty document that is prepared successfully, so
// a row sets just what differs; expectedCurrencies gets its usual value from preparationCase().
struct PreparationCase {
    const char* name;
    bool filledDocument = false; // categories "Pets", a CAD currency and a fiscal year from 1 July
    // Left as notChosen, the first row still expects "Groceries", so an open choice must lead to
    // the home list.
    quint64 categoryType = ORVDocumentCategoryType::notChosen;
    // Month first, then day. Without a value the configuration's fiscal start is not touched at
    // all, which differs from choosing 1 January.
    std::optional<std::pair<unsigned, unsigned>> chosenFiscalStart;
    bool noCurrency = false; // no currency to start with
    bool prepared = true;
    // Null skips the check for a category name.
    const char* expectedCategory = nullptr;
    int expectedTopLevelCount = -1; // -1: any
    QStringList expectedCurrencies;
    unsigned expectedMonth = 1;
    unsigned expectedDay = 1;
    QString expectedMessage;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PreparationCase; failures then show the row's name.
void PrintTo(const PreparationCase& each, std::ostream* out)
{
    *out << each.name;
}

// GoogleTest builds a new fixture for each row, so every row starts with its own document and
// nothing carries over from the row before.
class DocumentPreparationTable : public testing::TestWithParam<PreparationCase> {
protected:
    void SetUp() override
    {
        orv::Error error;
        ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error)) << error.localizedDescription().toStdString();
    }

    // Plays the part of a document that already has content. The ASSERT at its end leaves only
    // this function, so callers must check for a fatal failure themselves.
    void fill()
    {
        const auto root = document.accountingContext();
        bool filled = false;
        orv::Error error;
        // Capturing by reference is sound here because the call waits for the block, so the locals
        // outlive it.
        root->performBlockAndWait([&] {
            // The && stops at the first failed insertion, so the error reported below belongs to
            // that step.
            filled = root->insertNewCategoryWithName(QStringLiteral("Pets"), true, nullptr, false, QString(), &error)
                && root->insertNewCurrency(QStringLiteral("CAD"), QStringLiteral("Canadian Dollar"), true, QStringLiteral("$"), QString(),
                                           &error);
            if (filled) {
                UIState::setFiscalBoundary(*root, ORVCAccountingFiscalBoundary(7, 1));
                // The commit is what makes the content visible to stored(), which reads through
                // another context.
                filled = root->commitChanges(&error);
            }
        });
        ASSERT_TRUE(filled) << error.localizedDescription().toStdString();
    }

    // Reads through a new context rather than the root one, so changes that were made but never
    // committed do not show up. The test calls it before and after the preparation to compare the
    // two.
    StoredDocument stored()
    {
        StoredDocument result;
        orv::Error error;
        const auto context = document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false, &error);
        EXPECT_TRUE(context) << error.localizedDescription().toStdString();
        // ASSERT macros need a function returning void, so the failed EXPECT is followed by a
        // plain return of the empty result.
        if (!context)
            return result;
        for (const auto& category : context->orderedActiveTopLevelCategories())
            result.topLevelCategories << category->name();
        for (const auto& currency : context->orderedActiveCurrencies())
            result.currencyCodes << currency->code();
        result.hasFiscalBoundary = UIState::hasStoredFiscalBoundary(*context);
        const ORVCAccountingFiscalBoundary boundary = UIState::fiscalBoundary(*context);
        result.fiscalMonth = boundary.month();
        result.fiscalDay = boundary.day();
        return result;
    }

    ORVDocument document;
};

// Runs each row through the same path: fill if asked, take a snapshot, configure, prepare, read
// again. A refused preparation is compared with the snapshot, a successful one with the row's
// expectations.
TEST_P(DocumentPreparationTable, WritesWhatTheDocumentLacksAndWhatTheUserChose)
{
    const PreparationCase& each = GetParam();
    if (each.filledDocument) {
        // Without this wrapper a failed fill() would let the test go on with a document that lacks
        // the expected content.
        ASSERT_NO_FATAL_FAILURE(fill());
    }
    const StoredDocument before = stored();

    ORVDocumentConfiguration configuration;
    configuration.categoryType = each.categoryType;
    // Every row offers EUR, also those whose document already has CAD; these then expect CAD
    // alone, which shows that the offered currency is left out.
    configuration.setCurrencyInfo(ORVCAccountingCurrencyInfo::currencyForCode(QStringLiteral("EUR")));
    if (each.chosenFiscalStart)
        configuration.setFiscalBoundary(ORVCAccountingFiscalBoundary(each.chosenFiscalStart->first, each.chosenFiscalStart->second));
    // The second argument supplies the currency. Returning null from it forces the case without a
    // currency even though the configuration above holds EUR.
    const ORVDocumentPreparation preparation = each.noCurrency
        ? ORVDocumentPreparation(ORVDocumentCategoryLists(), [](const ORVDocumentConfiguration&) { return nullptr; })
        : ORVDocumentPreparation();

    orv::Error error;
    EXPECT_EQ(preparation.prepareDocument(document, configuration, &error), each.prepared) << error.localizedDescription().toStdString();
    const StoredDocument after = stored();
    if (!each.prepared) {
        EXPECT_EQ(error.localizedDescription(), each.expectedMessage);
        // Nothing of a failed preparation is stored.
        EXPECT_EQ(after.topLevelCategories, before.topLevelCategories);
        EXPECT_EQ(after.currencyCodes, before.currencyCodes);
        EXPECT_EQ(after.hasFiscalBoundary, before.hasFiscalBoundary);
        return;
    }
    EXPECT_TRUE(error.isNull());
    if (each.expectedCategory) {
        EXPECT_TRUE(after.topLevelCategories.contains(QString::fromLatin1(each.expectedCategory)))
            << after.topLevelCategories.join(u',').toStdString();
    }
    if (each.expectedTopLevelCount >= 0) {
        EXPECT_EQ(after.topLevelCategories.size(), each.expectedTopLevelCount);
    }
    EXPECT_EQ(after.currencyCodes, each.expectedCurrencies);
    // Holds for every successful row, also when no start was chosen: the default 1 January must
    // really be written.
    EXPECT_TRUE(after.hasFiscalBoundary);
    EXPECT_EQ(after.fiscalMonth, each.expectedMonth);
    EXPECT_EQ(after.fiscalDay, each.expectedDay);
}

// A case named, with the fields that differ from the empty document's.
PreparationCase preparationCase(const char* name, const std::function<void(PreparationCase&)>& differences)
{
    PreparationCase made;
    made.name = name;
    // Set before the differences are applied, so a row can replace it, as the filled documents do
    // with CAD.
    made.expectedCurrencies = {QStringLiteral("EUR")};
    differences(made);
    return made;
}

INSTANTIATE_TEST_SUITE_P(Documents, DocumentPreparationTable,
                         testing::Values(preparationCase("an empty document gets the home list, the currency and 1 January",
                                                         [](PreparationCase& each) { each.expectedCategory = "Groceries"; }),
                                         preparationCase("the business type gets the business list",
                                                         [](PreparationCase& each) {
                                                             each.categoryType = ORVDocumentCategoryType::business;
                                                             each.expectedCategory = "Sales";
                                                         }),
                                         preparationCase("a chosen start is stored",
                                                         [](PreparationCase& each) {
                                                             // April 1 is chosen, so only the expected month
                                                             // changes to 4; the expected day stays at its
                                                             // default of 1.
                                                             each.chosenFiscalStart = std::pair{4u, 1u};
                                                             each.expectedCategory = "Groceries";
                                                             each.expectedMonth = 4;
                                                         }),
                                         preparationCase("a pulled document keeps its categories, currency and fiscal year",
                                                         [](PreparationCase& each) {
                                                             each.filledDocument = true;
                                                             each.expectedCategory = "Pets";
                                                             // fill() adds one category, so a count of 1 proves
                                                             // that no default list was added beside "Pets".
                                                             each.expectedTopLevelCount = 1;
                                                             each.expectedCurrencies = {QStringLiteral("CAD")};
                                                             each.expectedMonth = 7;
                                                         }),
                                         preparationCase("a pulled document takes a chosen fiscal year only",
                                                         [](PreparationCase& each) {
                                                             each.filledDocument = true;
                                                             // The document already holds 7/1 from fill(). An
                                                             // explicit choice replaces it, giving month 4, while
                                                             // categories and currency stay as they were.
                                                             each.chosenFiscalStart = std::pair{4u, 1u};
                                                             each.expectedCategory = "Pets";
                                                             each.expectedTopLevelCount = 1;
                                                             each.expectedCurrencies = {QStringLiteral("CAD")};
                                                             each.expectedMonth = 4;
                                                         }),
                                         preparationCase("no currency goes back with words", [](PreparationCase& each) {
                                             each.noCurrency = true;
                                             // The test returns early for such a row, so its
                                             // remaining expectations, such as the EUR list, are
                                             // not looked at.
                                             each.prepared = false;
                                             each.expectedMessage = QStringLiteral("Choose the currency of the new document.");
                                         })));

TEST(DocumentPreparation, AClashInTheListStoresNothingAndAnswersTheModelsError)
{
    ORVDocument document;
    orv::Error error;
    ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error));
    // The reader ignores the requested name and answers two top-level categories both called
    // "Food", so the clash comes from the list itself and not from the document.
    const ORVDocumentCategoryLists clashing([](const QString&, orv::Error* readError) {
        return QVariant(QVariantMap{{QStringLiteral("categories"),
                                     QVariantList{QVariantMap{{QStringLiteral("name"), QStringLiteral("Food")}},
                                                  QVariantMap{{QStringLiteral("name"), QStringLiteral("Food")}}}}});
        Q_UNUSED(readError);
    });
    ORVDocumentConfiguration configuration;
    EXPECT_FALSE(ORVDocumentPreparation(clashing, [](const ORVDocumentConfiguration& c) {
                     return c.currencyInfo();
                 }).prepareDocument(document, configuration, &error));
    // Checked before the next call, which is handed the same error object.
    EXPECT_FALSE(error.localizedDescription().isEmpty());
    const auto context = document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false, &error);
    ASSERT_TRUE(context);
    // Neither the first "Food", which clashes with nothing by itself, nor a currency or fiscal
    // start may remain: the preparation is stored whole or not at all.
    EXPECT_TRUE(context->orderedActiveTopLevelCategories().isEmpty());
    EXPECT_TRUE(context->orderedActiveCurrencies().isEmpty());
    EXPECT_FALSE(UIState::hasStoredFiscalBoundary(*context));
}

} // namespace
