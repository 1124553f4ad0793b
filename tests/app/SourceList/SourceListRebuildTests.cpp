// What the sidebar's build and value update keep for one pass (each account's currency and own
// value, each group's total, each formatted amount, each row icon and item) never outlives the
// pass: edits between two passes show in the next one, and within one pass equal amounts in two
// currencies keep their own currency's form.
#include "SourceList/ORVSourceListModule.h"
#include "SourceList/Presenters/ORVDocumentSourceListOperation.h"
#include "SourceList/Public/ORVDisplayableItemPresenterFactory.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"
#include "SourceList/Views/ORVSourceListImages.h"

#include "app/SourceList/SourceListTestNodes.h"
#include "app/Support/AppTestSourceListDocument.h"

#include "Shell/Public/ORVDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/format/NumberFormatter.h"

#include <QDateTime>
#include <QIcon>
#include <QImage>

#include <functional>
#include <gtest/gtest.h>
#include <tuple>
#include <vector>

namespace {

using RebuildBook = apptest::SourceListBook;

QImage sourceListRebuildPicture(const QIcon& icon)
{
    return icon.pixmap(QSize(24, 24)).toImage();
}

class SourceListRebuildTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        ORVSourceListModule::registerPresenterFactories();
        // The row icons, as the module registers them at start-up: without them every row has
        // the same fallback image.
        ORVSourceListImages::registerImages();
        orv::Error error;
        ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error)) << error.localizedDescription().toStdString();
        ASSERT_TRUE(RebuildBook::fill(document, &error)) << error.localizedDescription().toStdString();
    }
    void TearDown() override { document.close(); }

    ORVDocumentSourceListNodes build(const ORVDocumentSourceListNodes& previous = {})
    {
        auto operation = std::make_shared<ORVDocumentSourceListOperation>();
        operation->setParentContext(document.accountingContext());
        operation->setDisplayCurrencyID(document.displayCurrencyID());
        operation->setSourceListNodes(previous);
        operation->start();
        const auto sections = operation->sections();
        EXPECT_TRUE(sections.has_value());
        return sections.value_or(ORVDocumentSourceListNodes());
    }

    void updateValues(const ORVDocumentSourceListNodes& nodes)
    {
        auto operation = ORVDocumentSourceListOperations::makeNewValueUpdateOperationForItems(nodes);
        operation->setParentContext(document.accountingContext());
        operation->start();
        EXPECT_TRUE(operation->operationResult().toBool());
    }

    // Runs the edit in the document's context and commits it, as a person's edit would be.
    void edit(const std::function<void(ORVCAccountingContext&, orv::Error*)>& change)
    {
        const auto context = document.accountingContext();
        orv::Error error;
        context->performBlockAndWait([&] { change(*context, &error); });
        ASSERT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
        ASSERT_TRUE(context->commitChanges(&error)) << error.localizedDescription().toStdString();
    }

    QString formatted(const QString& code, const char* amount)
    {
        QString text;
        const auto context = document.accountingContext();
        context->performBlockAndWait([&] {
            const auto currency = context->currencyForCurrencyCode(code, false);
            ASSERT_TRUE(currency);
            text = currency->currencyInfo()->formatter()->stringFromNumber(orv::Decimal::fromString(QString::fromLatin1(amount)));
        });
        return text;
    }

    ORVDocument document;
};

// A booking, the amount in the account's currency.
void sourceListRebuildBook(ORVCAccountingContext& context, const QString& account, const char* amount, orv::Error* error)
{
    const auto found = context.primaryAccountForName(account);
    ASSERT_TRUE(found) << account.toStdString();
    const orv::Date date = orv::Date::fromQDateTime(QDateTime(QDate(2026, 1, 3), QTime(12, 0), Qt::UTC));
    ASSERT_TRUE(insertNewTransactionOfType(*found, nullptr, date, orv::Decimal::fromString(QString::fromLatin1(amount)), error));
}

TEST_F(SourceListRebuildTests, ValuesFollowBalancesAndCurrenciesBetweenPasses)
{
    ORVDocumentSourceListNodes tree = build();
    updateValues(tree);
    const struct Step {
        const char* what;
        std::function<void(ORVCAccountingContext&, orv::Error*)> change;
        bool rebuild;
        // Title, currency code, expanded value; a title that has no row is listed with no code.
        std::vector<std::tuple<QString, const char*, const char*>> rows;
    } steps[] = {
        {"the book as filled",
         {},
         false,
         {{RebuildBook::checking, "USD", "1000"},
          {RebuildBook::euroSavings, "EUR", "100"},
          {RebuildBook::travelFund, "USD", "110"},
          {RebuildBook::household, "USD", "3650"}}},
        // 1,000 euros beside 1,000 dollars in one pass: each amount in its own currency's form.
        {"a booking in euros",
         [](ORVCAccountingContext& context, orv::Error* error) {
             sourceListRebuildBook(context, RebuildBook::euroSavings, "900.00", error);
         },
         false,
         {{RebuildBook::checking, "USD", "1000"},
          {RebuildBook::euroSavings, "EUR", "1000"},
          {RebuildBook::travelFund, "USD", "1100"},
          {RebuildBook::savingsGoals, "USD", "3640"},
          {RebuildBook::household, "USD", "4640"}}},
        {"a booking in dollars",
         [](ORVCAccountingContext& context, orv::Error* error) { sourceListRebuildBook(context, RebuildBook::checking, "-250.00", error); },
         false,
         {{RebuildBook::checking, "USD", "750"}, {RebuildBook::household, "USD", "4390"}}},
        // Savings turns to euros: its row in euros, its groups convert it at 1.1.
        {"a changed currency",
         [](ORVCAccountingContext& context, orv::Error* error) {
             const auto savings = context.primaryAccountForName(RebuildBook::savings);
             const auto euro = context.currencyForCurrencyCode(QStringLiteral("EUR"), false);
             ASSERT_TRUE(savings && euro);
             ASSERT_TRUE(savings->setCurrency(euro, error));
         },
         false,
         {{RebuildBook::savings, "EUR", "2500"}, {RebuildBook::savingsGoals, "USD", "3890"}, {RebuildBook::household, "USD", "4640"}}},
        // Hidden accounts leave their rows at the next build and still count in their groups.
        {"a hidden account",
         [](ORVCAccountingContext& context, orv::Error* error) {
             const auto checking = context.primaryAccountForName(RebuildBook::checking);
             ASSERT_TRUE(checking);
             ASSERT_TRUE(checking->setHidden(true, error));
         },
         true,
         {{RebuildBook::checking, nullptr, nullptr}, {RebuildBook::household, "USD", "4640"}}},
    };
    for (const Step& step : steps) {
        if (step.change)
            edit(step.change);
        if (step.rebuild)
            tree = build(tree);
        updateValues(tree);
        for (const auto& [title, code, amount] : step.rows) {
            const auto node = sourcelisttest::nodeTitled(tree, title);
            if (!code) {
                EXPECT_FALSE(node) << step.what << ": " << title.toStdString();
                continue;
            }
            ASSERT_TRUE(node) << step.what << ": " << title.toStdString();
            EXPECT_EQ(node->expandedValue().toStdString(), formatted(QString::fromLatin1(code), amount).toStdString())
                << step.what << ": " << title.toStdString();
        }
    }
    EXPECT_NE(formatted(QStringLiteral("USD"), "1000"), formatted(QStringLiteral("EUR"), "1000")) << "the two forms differ";
}

// Rows of one build share the icon of their kind: each account row shows its class's icon and each
// group row its group icon, and an account whose class, name or kind changed shows its new ones at
// the next build.
TEST_F(SourceListRebuildTests, RowsShowTheirAccountsClassAndNameAtEachBuild)
{
    const ORVDocumentSourceListNodes first = build();
    edit([](ORVCAccountingContext& context, orv::Error* error) {
        const auto wallet = context.primaryAccountForName(RebuildBook::walletCash);
        const auto cabin = context.primaryAccountForName(RebuildBook::cabin);
        ASSERT_TRUE(wallet && cabin);
        ASSERT_TRUE(wallet->setAccountClass(ORVCAccountClassChecking, error));
        ASSERT_TRUE(wallet->setName(QStringLiteral("Purse"), error));
        ASSERT_TRUE(cabin->setAccountClass(ORVCAccountClassAsset, error));
    });
    const ORVDocumentSourceListNodes second = build(first);
    EXPECT_FALSE(sourcelisttest::nodeTitled(second, RebuildBook::walletCash));
    const struct {
        const ORVDocumentSourceListNodes& tree;
        QString title;
        ORVDocumentSourceListNodeType kind;
        quint64 accountClass;
    } rows[] = {
        {first, RebuildBook::walletCash, ORVDocumentSourceListNodeType::Account, ORVCAccountClassCash},
        {first, RebuildBook::checking, ORVDocumentSourceListNodeType::Account, ORVCAccountClassChecking},
        {first, RebuildBook::savings, ORVDocumentSourceListNodeType::Account, ORVCAccountClassSavings},
        {first, RebuildBook::cabin, ORVDocumentSourceListNodeType::RealEstateAsset, ORVCAccountClassRealEstate},
        {second, QStringLiteral("Purse"), ORVDocumentSourceListNodeType::Account, ORVCAccountClassChecking},
        {second, RebuildBook::savings, ORVDocumentSourceListNodeType::Account, ORVCAccountClassSavings},
        {second, RebuildBook::cabin, ORVDocumentSourceListNodeType::Account, ORVCAccountClassAsset},
    };
    const qint64 iconKind = ORVDocumentSourceListNode::iconKindForSourceListStyle(0);
    for (const auto& row : rows) {
        const auto node = sourcelisttest::nodeTitled(row.tree, row.title);
        ASSERT_TRUE(node) << row.title.toStdString();
        EXPECT_EQ(node->type(), row.kind) << row.title.toStdString();
        const QIcon expected = row.kind == ORVDocumentSourceListNodeType::RealEstateAsset
            ? ORVDisplayableItemPresenterFactory::iconOfKind(iconKind, QStringLiteral("account-real-estate"))
            : ORVPrimaryAccountPresenterFactory::iconOfKindForAccountClass(iconKind, row.accountClass);
        EXPECT_EQ(sourceListRebuildPicture(node->image()), sourceListRebuildPicture(expected)) << row.title.toStdString();
    }
    // The pictures told apart are different pictures.
    EXPECT_NE(sourceListRebuildPicture(ORVPrimaryAccountPresenterFactory::iconOfKindForAccountClass(iconKind, ORVCAccountClassCash)),
              sourceListRebuildPicture(ORVPrimaryAccountPresenterFactory::iconOfKindForAccountClass(iconKind, ORVCAccountClassChecking)));
    // Group rows: the group icon of their item, as the registry answers it.
    const auto& registry = ORVDisplayableItemPresenterFactory::sharedFactory();
    for (const QString& title : {RebuildBook::household, RebuildBook::travelFund, RebuildBook::plans}) {
        const auto node = sourcelisttest::nodeTitled(second, title);
        ASSERT_TRUE(node) << title.toStdString();
        QIcon expected;
        const auto context = document.accountingContext();
        context->performBlockAndWait([&] { expected = registry.iconOfKind(iconKind, node->displayableItem(), context); });
        EXPECT_EQ(sourceListRebuildPicture(node->image()), sourceListRebuildPicture(expected)) << title.toStdString();
    }
}

} // namespace
