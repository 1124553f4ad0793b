// The sidebar's build and value update read the accounts as the store's values when the document
// has no unsaved changes, and as objects otherwise. Both reads make the same rows with the same
// values, and the read of the store's values follows each committed change between builds.
#include "SourceList/ORVSourceListModule.h"
#include "SourceList/Presenters/ORVDocumentSourceListOperation.h"
#include "SourceList/Presenters/ORVSourceListModelObjects.h"
#include "SourceList/Views/ORVSourceListImages.h"

#include "app/SourceList/SourceListTestNodes.h"
#include "app/Support/AppTestSourceListDocument.h"

#include "Shell/Public/ORVDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "platform/format/NumberFormatter.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QImage>
#include <QPixmap>

#include <functional>
#include <gtest/gtest.h>

namespace {

using Book = apptest::SourceListBook;

// Everything a row shows or is found by, a line a row, two spaces of indent per level.
QStringList sourceListStoredDump(const ORVDocumentSourceListNodes& nodes, int depth = 0)
{
    // Rows come out in pre-order, a parent before its children, so two dumps are equal just when
    // both trees have the same rows, in the same order and at the same depth. An empty list of
    // nodes gives an empty list of lines.
    QStringList lines;
    for (const auto& node : nodes) {
        const ORVDisplayableItem item = node->displayableItem();
        QStringList properties;
        // An item without properties counts as one with an empty map. QVariantMap iterates in key
        // order, so two items holding the same properties give the same text whatever order they
        // were set in.
        const QVariantMap map = item.properties().value_or(QVariantMap());
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            properties.append(it.key() + QLatin1Char('=') + it.value().toString());
        // QIcon has no comparison of its own, so the icon is drawn at one fixed size and its
        // pixels are compared instead.
        const QImage picture = node->image().pixmap(24, 24).toImage();
        // The first eight hex digits of the hash stand for the picture, which keeps a row on one
        // readable line when a comparison fails and still tells different pictures apart.
        const QByteArray pictureHash =
            QCryptographicHash::hash(QByteArray(reinterpret_cast<const char*>(picture.constBits()), picture.sizeInBytes()),
                                     QCryptographicHash::Md5)
                .toHex()
                .left(8);
        // Every row has the same twelve fields in the same places. An unlocked row leaves an empty
        // field and does not drop it, so a difference between two dumps stays in the column it
        // belongs to. The kind and the badge are written as numbers.
        lines.append(QString(depth * 2, QLatin1Char(' '))
                     + QStringList{node->title(), QString::number(int(node->type())), node->subtitle(), node->expandedValue(),
                                   node->collapsedValue(), item.type(), item.identifier(), properties.join(QLatin1Char(',')),
                                   node->supportedChildTypes().join(QLatin1Char(',')), QString::number(int(node->badge())),
                                   node->isLocked() ? QStringLiteral("locked") : QString(), QString::fromLatin1(pictureHash)}
                           .join(QStringLiteral(" | ")));
        // The children's lines follow their parent's directly, one level deeper. A row that moved
        // to another parent thus changes the dump even when its own fields stay the same.
        lines.append(sourceListStoredDump(node->children(), depth + 1));
    }
    return lines;
}

// gtest makes a new fixture, and so a new document, for each test: edits add up within a test and
// never reach the next one. The helpers come in pairs, one bringing the context into the state in
// which the accounts are read as values or as objects, the other running the build or the update
// in that state.
class SourceListStoredValuesTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        ORVSourceListModule::registerPresenterFactories();
        // The row pictures as the application registers them, so that rows of different kinds differ.
        ORVSourceListImages::registerImages();
        // A failed assertion here keeps the test's body from running, so the tests can count on an
        // open document with the book's accounts, groups and budget in it.
        orv::Error error;
        ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error)) << error.localizedDescription().toStdString();
        ASSERT_TRUE(Book::fill(document, &error)) << error.localizedDescription().toStdString();
    }
    // gtest calls this after a failed SetUp too, so the document is also closed when opening or
    // filling it did not work.
    void TearDown() override { document.close(); }

    // A build and its value update, handed the previous tree as the sidebar does.
    ORVDocumentSourceListNodes buildAndUpdate(const ORVDocumentSourceListNodes& previous, quint64 style)
    {
        // The local name hides the fixture's build() for the rest of this method. Unlike build(),
        // this method takes a row style and returns a tree whose values are already filled in.
        auto build = std::make_shared<ORVDocumentSourceListOperation>();
        build->setParentContext(document.accountingContext());
        build->setDisplayCurrencyID(document.displayCurrencyID());
        build->setSourceListNodes(previous);
        build->setSourceListStyle(style);
        // The sections are asked for right after start() returns, so these tests rely on the
        // operation doing its whole work inside start(). The context, currency, previous tree and
        // style must be set before it.
        build->start();
        const auto sections = build->sections();
        EXPECT_TRUE(sections.has_value());
        // The update writes its values into the nodes, which the list returned below shares, so
        // the caller sees them in the tree. No read is handed over here: the update reads the
        // accounts for itself, from the store's values or from objects as the context's state
        // decides.
        updateValues(sections.value_or(ORVDocumentSourceListNodes()));
        return sections.value_or(ORVDocumentSourceListNodes());
    }

    // A build handed the previous tree as the sidebar does, with what it read of the accounts
    // section from the store (none when it read objects).
    struct Built {
        ORVDocumentSourceListNodes tree;
        std::shared_ptr<const ORVSourceListModelObjects::StoredAccountGroups> read;
    };
    Built build(const ORVDocumentSourceListNodes& previous, quint64 style = 0)
    {
        // The finished operation is kept and not just its sections, because what it read of the
        // accounts section is asked of it afterwards. No value update runs here; the caller
        // chooses how the tree gets its values.
        const auto operation = sourcelisttest::finishedBuild(document, previous, style);
        const auto sections = operation->sections();
        EXPECT_TRUE(sections.has_value());
        return {sections.value_or(ORVDocumentSourceListNodes()), operation->storedAccountsSection()};
    }

    // The value update of the tree, as the sidebar runs it after a build (taking over the build's
    // read when given).
    void updateValues(const ORVDocumentSourceListNodes& tree,
                      std::shared_ptr<const ORVSourceListModelObjects::StoredAccountGroups> built = nullptr)
    {
        // The empty default for the build's read makes the update read the accounts and groups
        // again. Passing a read is the one difference between the two ways of updating that the
        // tests compare.
        auto update = ORVDocumentSourceListOperations::makeNewValueUpdateOperationForItems(tree, {}, std::move(built));
        update->setParentContext(document.accountingContext());
        update->start();
        EXPECT_TRUE(update->operationResult().toBool());
    }

    // Leaves an edit the sidebar does not show (a note) unsaved, which leaves the reads to objects.
    void leaveUnsavedNote()
    {
        const auto context = document.accountingContext();
        context->performBlockAndWait([&] {
            // An ASSERT in a block leaves just that block. If the account were missing, the method
            // would go on without an edit, and the check after the block would then fail as well.
            const auto wallet = ORVCAccountingPrimaryAccount::primaryAccountForName(Book::walletCash, *context->managedObjectContext());
            ASSERT_TRUE(wallet);
            ASSERT_TRUE(wallet->setNote(QStringLiteral("unsaved")));
        });
        // This holds up the whole comparison: if a note did not switch the reads to objects,
        // buildBothWays would compare the store's values with themselves and pass without showing
        // anything.
        EXPECT_FALSE(readsStoredValues());
    }

    // Whether the document's context reads the accounts as the store's values.
    bool readsStoredValues()
    {
        // Stays false if the block gives no answer. The block has ended when performBlockAndWait
        // returns, so it may write to this local variable.
        bool answered = false;
        const auto context = document.accountingContext();
        context->performBlockAndWait([&] {
            // Just whether the read succeeds counts; the accounts it returns are dropped. It asks
            // about the accounts alone and not about the groups, so it can be true while the
            // groups still have to be read as objects.
            answered =
                ORVSourceListModelObjects::readStoredAccounts(*context, ORVSourceListModelObjects::StoredAccountRead::Values).has_value();
        });
        return answered;
    }

    // The tree from the store's values, and the tree from objects: the same build while an edit
    // nothing in the sidebar shows (a note) is left unsaved, which leaves the reads to objects.
    std::pair<ORVDocumentSourceListNodes, ORVDocumentSourceListNodes> buildBothWays(const ORVDocumentSourceListNodes& previous,
                                                                                    quint64 style)
    {
        // The order matters: the tree from the store's values has to be built while nothing is
        // unsaved, so it comes first and the note after it. Both builds get the same previous tree
        // and style, which leaves the kind of read as their difference.
        EXPECT_TRUE(readsStoredValues());
        const ORVDocumentSourceListNodes stored = buildAndUpdate(previous, style);
        leaveUnsavedNote();
        const ORVDocumentSourceListNodes objects = buildAndUpdate(previous, style);
        const auto context = document.accountingContext();
        // Throws the note away. Left in place, it would be committed along with the next step's
        // edit, and the next call would start with unsaved changes and fail its first check.
        context->performBlockAndWait([&] { context->discardChanges(); });
        return {stored, objects};
    }

    // Runs the edit in the document's context and commits it.
    void commitEdit(const std::function<void(ORVCAccountingContext&, orv::ManagedObjectContext&)>& edit)
    {
        // The commit leaves the context without unsaved changes, which is what lets the following
        // build read the store's values. An assertion that fails inside the edit ends the edit
        // alone; the commit still runs, and the failure stays recorded.
        const auto context = document.accountingContext();
        context->performBlockAndWait([&] { edit(*context, *context->managedObjectContext()); });
        orv::Error error;
        ASSERT_TRUE(context->commitChanges(&error)) << error.localizedDescription().toStdString();
    }

    // Expected amounts go through the formatter of the currency itself, so the tests state plain
    // numbers and need not know how the separators or the currency sign are written. For an
    // unknown code the failure is recorded and the text is empty.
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

// ASSERT macros cannot be used in a function that returns a value, hence EXPECT: a missing account
// is recorded and comes back null. The lookup goes by the present name, so once a step has renamed
// an account, later steps cannot find it under its name in the book.
std::shared_ptr<ORVCAccountingPrimaryAccount> sourceListStoredAccount(orv::ManagedObjectContext& context, const QString& name)
{
    auto account = ORVCAccountingPrimaryAccount::primaryAccountForName(name, context);
    EXPECT_TRUE(account) << name.toStdString();
    return account;
}

// The lookup goes by the ID that the book derives from the group's original name. It therefore
// still finds a group after a step has renamed it, unlike the lookup of accounts above.
ORVCAccountingGroupRef sourceListStoredGroup(ORVCAccountingContext& context, const QString& name)
{
    const auto groups = orvcGroupContextExtension(context);
    auto group = groups ? groups->groupForID(Book::groupID(name)) : nullptr;
    EXPECT_TRUE(group) << name.toStdString();
    return group;
}

} // namespace

// After each committed change the tree read from the store's values is the tree read from
// objects, row for row (titles, kinds, values, items, pictures), in both row styles, and it
// shows the change.
TEST_F(SourceListStoredValuesTests, StoredValuesFollowEachChangeAsObjectsDo)
{
    // An empty edit means nothing is committed before the trees are built. The check in shows is
    // required, as it is called for every step and both styles.
    struct Step {
        const char* name;
        std::function<void(ORVCAccountingContext&, orv::ManagedObjectContext&)> edit;
        // What the tree read from the store's values shows afterwards.
        std::function<void(const ORVDocumentSourceListNodes&)> shows;
    };
    // The steps run in this order on one document and build on each other: the account added in
    // the second step is looked for again when its group is emptied, and the nesting made by
    // moving a group is needed by the last step. Inserting or reordering steps can change what
    // later ones find.
    const QList<Step> steps{
        {"as filled",
         {},
         [&](const ORVDocumentSourceListNodes& tree) {
             ASSERT_TRUE(sourcelisttest::nodeTitled(tree, Book::checking));
             EXPECT_EQ(sourcelisttest::nodeTitled(tree, Book::checking)->expandedValue(), formatted(QStringLiteral("USD"), "1000.00"));
             EXPECT_FALSE(sourcelisttest::nodeTitled(tree, Book::oldSavings)) << "hidden";
         }},
        {"new account in a group",
         [&](ORVCAccountingContext& context, orv::ManagedObjectContext& objects) {
             orv::Error error;
             // Gives the new account the currency of a dollar account, which is why its 75.00 is
             // expected in dollars below. The account can be found by this name just because the
             // renaming comes in a later step.
             const auto checking = sourceListStoredAccount(objects, Book::checking);
             const auto fresh = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(ORVCAccountingAccountBase::insertNewAccountOfClass(
                 ORVCAccountClassSavings, nullptr, QStringLiteral("Fresh"), false, checking->currency(), QString(),
                 context.managedObjectContext(), &error));
             ASSERT_TRUE(fresh) << error.localizedDescription().toStdString();
             // The booking gives the account a balance of its own, so the row is checked for a
             // real amount and not for a zero that an unread account could show too.
             ASSERT_TRUE(insertNewTransactionOfType(*fresh, nullptr,
                                                    orv::Date::fromQDateTime(QDateTime(QDate(2026, 1, 3), QTime(12, 0), Qt::UTC)),
                                                    orv::Decimal::fromString(QStringLiteral("75.00")), &error));
             // Position 0 puts it before the members already there, so the check can look at the
             // first child.
             ASSERT_TRUE(sourceListStoredGroup(context, Book::travelFund)->insertGroupableObject(fresh, 0));
         },
         [&](const ORVDocumentSourceListNodes& tree) {
             const auto travel = sourcelisttest::nodeTitled(tree, Book::travelFund);
             ASSERT_TRUE(travel && !travel->children().empty());
             EXPECT_EQ(travel->children().front()->title(), QStringLiteral("Fresh"));
             EXPECT_EQ(travel->children().front()->expandedValue(), formatted(QStringLiteral("USD"), "75.00"));
         }},
        {"renamed account",
         [&](ORVCAccountingContext&, orv::ManagedObjectContext& objects) {
             ASSERT_TRUE(sourceListStoredAccount(objects, Book::checking)->setName(QStringLiteral("Everyday")));
         },
         [&](const ORVDocumentSourceListNodes& tree) {
             // The build is handed the earlier tree, which still holds a row with the old title.
             // That row must not survive into the new one.
             EXPECT_FALSE(sourcelisttest::nodeTitled(tree, Book::checking));
             ASSERT_TRUE(sourcelisttest::nodeTitled(tree, QStringLiteral("Everyday")));
         }},
        {"hidden and shown again",
         [&](ORVCAccountingContext&, orv::ManagedObjectContext& objects) {
             // One commit changes both directions, so a single build has to drop a row and bring
             // in one that no earlier tree had.
             ASSERT_TRUE(sourceListStoredAccount(objects, Book::savings)->setHidden(true));
             ASSERT_TRUE(sourceListStoredAccount(objects, Book::oldSavings)->setHidden(false));
         },
         [&](const ORVDocumentSourceListNodes& tree) {
             EXPECT_FALSE(sourcelisttest::nodeTitled(tree, Book::savings));
             ASSERT_TRUE(sourcelisttest::nodeTitled(tree, Book::oldSavings));
         }},
        {"account moved to another group",
         [&](ORVCAccountingContext& context, orv::ManagedObjectContext& objects) {
             const auto groups = orvcGroupContextExtension(context);
             ASSERT_TRUE(groups->moveObject(sourceListStoredAccount(objects, Book::pettyCash), sourceListStoredGroup(context, Book::abroad),
                                            sourceListStoredGroup(context, Book::household), 0));
         },
         [&](const ORVDocumentSourceListNodes& tree) {
             const auto household = sourcelisttest::nodeTitled(tree, Book::household);
             ASSERT_TRUE(household && !household->children().empty());
             EXPECT_EQ(household->children().front()->title(), Book::pettyCash);
         }},
        {"group moved into another group",
         [&](ORVCAccountingContext& context, orv::ManagedObjectContext&) {
             const auto groups = orvcGroupContextExtension(context);
             const auto property = sourceListStoredGroup(context, Book::property);
             // The size of the present members is the position after the last one, so the group is
             // appended and shows up as the last child. From here on property is an ancestor of
             // abroad, which the step with the looping items relies on.
             ASSERT_TRUE(groups->moveObject(sourceListStoredGroup(context, Book::abroad), nullptr, property,
                                            property->arrangedGroupableObjects().size()));
         },
         [&](const ORVDocumentSourceListNodes& tree) {
             const auto property = sourcelisttest::nodeTitled(tree, Book::property);
             ASSERT_TRUE(property && !property->children().empty());
             EXPECT_EQ(property->children().back()->title(), Book::abroad);
         }},
        {"group renamed",
         [&](ORVCAccountingContext& context, orv::ManagedObjectContext&) {
             ASSERT_TRUE(sourceListStoredGroup(context, Book::household)->setName(QStringLiteral("Home")));
         },
         [&](const ORVDocumentSourceListNodes& tree) {
             EXPECT_FALSE(sourcelisttest::nodeTitled(tree, Book::household));
             const auto home = sourcelisttest::nodeTitled(tree, QStringLiteral("Home"));
             ASSERT_TRUE(home);
             // The title is new but the identifier is the one from before, so this is the same
             // group's row and not another group that happens to carry the name.
             EXPECT_EQ(home->displayableItem().identifier(), Book::groupID(Book::household));
         }},
        {"group emptied",
         [&](ORVCAccountingContext& context, orv::ManagedObjectContext&) {
             // Its accounts are in no group now: they follow the groups, in name order.
             ASSERT_TRUE(sourceListStoredGroup(context, Book::travelFund)->setOrderedItems({}));
         },
         [&](const ORVDocumentSourceListNodes& tree) {
             const auto travel = sourcelisttest::nodeTitled(tree, Book::travelFund);
             ASSERT_TRUE(travel);
             EXPECT_TRUE(travel->children().empty()) << "an empty group keeps its row";
             const auto accounts = sourcelisttest::nodeTitled(tree, QStringLiteral("Accounts"));
             ASSERT_TRUE(accounts);
             QStringList ungrouped;
             // Groups and loose accounts are both direct children of the section. Leaving out the
             // group rows keeps the accounts that are in no group, in the order in which they are
             // shown.
             for (const auto& node : accounts->children())
                 if (node->type() != ORVDocumentSourceListNodeType::Group)
                     ungrouped.append(node->title());
             EXPECT_TRUE(ungrouped.contains(Book::euroSavings) && ungrouped.contains(QStringLiteral("Fresh")))
                 << ungrouped.join(", ").toStdString();
             // QStringList sorts by character code, so capitals come before small letters. The
             // comparison works as long as the titles in the book come out in the same order under
             // that rule as under the application's own name order; a new account with a name in
             // small letters could upset it.
             QStringList sorted = ungrouped;
             sorted.sort();
             EXPECT_EQ(ungrouped, sorted);
         }},
        {"group nested deeper",
         [&](ORVCAccountingContext& context, orv::ManagedObjectContext& objects) {
             orv::Error error;
             const auto deeper =
                 orvcGroupContextExtension(context)->insertNewGroupWithID(QStringLiteral("G-DEEPER"), QStringLiteral("Deeper"), &error);
             ASSERT_TRUE(deeper) << error.localizedDescription().toStdString();
             // The step before left this group empty, so the new group becomes its one child,
             // which the check below counts on.
             ASSERT_TRUE(sourceListStoredGroup(context, Book::travelFund)->insertGroupableObject(deeper, 0));
             ASSERT_TRUE(deeper->insertGroupableObject(sourceListStoredAccount(objects, Book::walletCash), 0));
         },
         [&](const ORVDocumentSourceListNodes& tree) {
             const auto travel = sourcelisttest::nodeTitled(tree, Book::travelFund);
             ASSERT_TRUE(travel && travel->children().size() == 1);
             const auto deeper = travel->children().front();
             EXPECT_EQ(deeper->title(), QStringLiteral("Deeper"));
             // A group has no currency of its own to show its total in; its item carries the
             // document's display currency.
             EXPECT_EQ(deeper->displayableItem().property(ORVSourceListNodeValueCurrencyIDKey).toString(), document.displayCurrencyID());
             ASSERT_EQ(deeper->children().size(), 1u);
             EXPECT_EQ(deeper->children().front()->title(), Book::walletCash);
         }},
        {"group without a name",
         [&](ORVCAccountingContext& context, orv::ManagedObjectContext&) {
             orv::Error error;
             // The group gets no name at all. Its row therefore cannot be found by title, and the
             // check goes through its position and identifier; the title has to stay empty in both
             // reads.
             const auto unnamed = orvcGroupContextExtension(context)->insertNewGroupWithID(QStringLiteral("G-UNNAMED"), QString(), &error);
             ASSERT_TRUE(unnamed) << error.localizedDescription().toStdString();
             const auto property = sourceListStoredGroup(context, Book::property);
             ASSERT_TRUE(property->insertGroupableObject(unnamed, 0));
         },
         [&](const ORVDocumentSourceListNodes& tree) {
             const auto property = sourcelisttest::nodeTitled(tree, Book::property);
             ASSERT_TRUE(property && !property->children().empty());
             EXPECT_EQ(property->children().front()->displayableItem().identifier(), QStringLiteral("G-UNNAMED"));
             EXPECT_TRUE(property->children().front()->title().isEmpty()) << property->children().front()->title().toStdString();
         }},
        {"currency changed",
         [&](ORVCAccountingContext& context, orv::ManagedObjectContext& objects) {
             const auto euro = context.currencyForCurrencyCode(QStringLiteral("EUR"), false);
             ASSERT_TRUE(euro);
             ASSERT_TRUE(sourceListStoredAccount(objects, Book::walletCash)->setCurrency(euro));
         },
         [&](const ORVDocumentSourceListNodes& tree) {
             ASSERT_TRUE(sourcelisttest::nodeTitled(tree, Book::walletCash));
             // The change of currency relabels the balance and does not convert it: 12.50 dollars
             // become 12.50 euros.
             EXPECT_EQ(sourcelisttest::nodeTitled(tree, Book::walletCash)->expandedValue(), formatted(QStringLiteral("EUR"), "12.50"));
         }},
        {"balance changed",
         [&](ORVCAccountingContext&, orv::ManagedObjectContext& objects) {
             orv::Error error;
             // The account held 20.00 before this booking, so 20.00 + 5.00 = 25.00 is expected.
             ASSERT_TRUE(insertNewTransactionOfType(*sourceListStoredAccount(objects, Book::pettyCash), nullptr,
                                                    orv::Date::fromQDateTime(QDateTime(QDate(2026, 1, 4), QTime(12, 0), Qt::UTC)),
                                                    orv::Decimal::fromString(QStringLiteral("5.00")), &error));
         },
         [&](const ORVDocumentSourceListNodes& tree) {
             ASSERT_TRUE(sourcelisttest::nodeTitled(tree, Book::pettyCash));
             EXPECT_EQ(sourcelisttest::nodeTitled(tree, Book::pettyCash)->expandedValue(), formatted(QStringLiteral("USD"), "25.00"));
         }},
        {"a second account in another currency",
         [&](ORVCAccountingContext& context, orv::ManagedObjectContext& objects) {
             const auto euro = context.currencyForCurrencyCode(QStringLiteral("EUR"), false);
             ASSERT_TRUE(euro);
             ASSERT_TRUE(sourceListStoredAccount(objects, Book::pettyCash)->setCurrency(euro));
         },
         [&](const ORVDocumentSourceListNodes& tree) {
             ASSERT_TRUE(sourcelisttest::nodeTitled(tree, Book::walletCash) && sourcelisttest::nodeTitled(tree, Book::pettyCash));
             // Two accounts now share a currency other than the display currency. The first one's
             // row is checked again, so that reading the second cannot pass while it spoils the
             // first.
             EXPECT_EQ(sourcelisttest::nodeTitled(tree, Book::walletCash)->expandedValue(), formatted(QStringLiteral("EUR"), "12.50"));
             EXPECT_EQ(sourcelisttest::nodeTitled(tree, Book::pettyCash)->expandedValue(), formatted(QStringLiteral("EUR"), "25.00"));
         }},
        {"loan of an asset changed",
         [&](ORVCAccountingContext&, orv::ManagedObjectContext& objects) {
             orv::Error error;
             // The loan's balance is negative: 300000.00 for the house and 101000.00 with the loan
             // counted mean that 199000.00 is still owed after this booking of 1000.00. The
             // expanded value is the house alone and does not move.
             ASSERT_TRUE(insertNewTransactionOfType(*sourceListStoredAccount(objects, Book::homeMortgage), nullptr,
                                                    orv::Date::fromQDateTime(QDateTime(QDate(2026, 1, 5), QTime(12, 0), Qt::UTC)),
                                                    orv::Decimal::fromString(QStringLiteral("1000.00")), &error));
         },
         [&](const ORVDocumentSourceListNodes& tree) {
             // The asset's collapsed value counts the loan's new balance.
             const auto house = sourcelisttest::nodeTitled(tree, Book::house);
             ASSERT_TRUE(house);
             EXPECT_EQ(house->expandedValue(), formatted(QStringLiteral("USD"), "300000.00"));
             EXPECT_EQ(house->collapsedValue(), formatted(QStringLiteral("USD"), "101000.00"));
         }},
        {"group holding a budget",
         [&](ORVCAccountingContext& context, orv::ManagedObjectContext&) {
             const auto budgets = budgetContextExtension(context);
             // Asked before front() is called, since front() on an empty list is undefined.
             ASSERT_TRUE(budgets && !budgets->orderedBudgets().isEmpty());
             ASSERT_TRUE(sourceListStoredGroup(context, Book::abroad)->insertGroupableObject(budgets->orderedBudgets().front(), 0));
         },
         [&](const ORVDocumentSourceListNodes& tree) {
             // A member of another kind leaves the read to objects.
             const auto context = document.accountingContext();
             // Nothing is unsaved at this point, so the budget is the reason why the groups cannot
             // be read as values. The check in buildBothWays still holds, because it asks for the
             // accounts alone: in this step the two trees differ in how the accounts are read.
             context->performBlockAndWait(
                 [&] { EXPECT_FALSE(ORVSourceListModelObjects::readStoredAccountGroups(ORVCAccountingAccountsGroupID, *context)); });
             const auto abroad = sourcelisttest::nodeTitled(tree, Book::abroad);
             ASSERT_TRUE(abroad && !abroad->children().empty());
             EXPECT_EQ(abroad->children().front()->type(), ORVDocumentSourceListNodeType::Budget);
         }},
        {"budget taken out again",
         [&](ORVCAccountingContext& context, orv::ManagedObjectContext&) {
             const auto budgets = budgetContextExtension(context);
             sourceListStoredGroup(context, Book::abroad)->removeGroupableObject(budgets->orderedBudgets().front());
         },
         [&](const ORVDocumentSourceListNodes& tree) {
             const auto context = document.accountingContext();
             context->performBlockAndWait(
                 [&] { EXPECT_TRUE(ORVSourceListModelObjects::readStoredAccountGroups(ORVCAccountingAccountsGroupID, *context)); });
             const auto abroad = sourcelisttest::nodeTitled(tree, Book::abroad);
             ASSERT_TRUE(abroad && !abroad->children().empty());
             // The petty cash account used to be in this group and was moved out in an earlier
             // step, so with the budget gone this account is the first member.
             EXPECT_EQ(abroad->children().front()->title(), Book::poundAccount);
         }},
        {"a group's items listing its own ancestor and itself, as a sync record can leave them",
         [&](ORVCAccountingContext& context, orv::ManagedObjectContext&) {
             const auto abroad = sourceListStoredGroup(context, Book::abroad);
             // Starts from the items already there, so the group keeps its accounts and the two
             // looping entries are added after them. Since property contains abroad by now,
             // following the entries blindly would go from property to abroad and back to property
             // without end.
             QList<ORVCAccountingGroupItem> items = abroad->orderedItems();
             for (const QString& name : {Book::property, Book::abroad})
                 items.append(ORVCAccountingGroupItem::groupItemWithID(Book::groupID(name), ORVCAccountingGroupGroupingType));
             ASSERT_TRUE(abroad->setOrderedItems(items));
         },
         [&](const ORVDocumentSourceListNodes& tree) {
             const auto abroad = sourcelisttest::nodeTitled(tree, Book::abroad);
             ASSERT_TRUE(abroad);
             // Neither looping entry may become a row. The group has no other groups as members,
             // so any group row here would come from the loop.
             for (const auto& child : abroad->children())
                 EXPECT_NE(child->type(), ORVDocumentSourceListNodeType::Group) << child->title().toStdString();
         }},
    };
    ORVDocumentSourceListNodes previous;
    for (const Step& step : steps) {
        if (step.edit)
            commitEdit(step.edit);
        // The first style is handed the tree of the step before and the second the tree just made
        // in the first style, because previous changes between the two rounds. Builds are thus
        // tried both on an outdated tree and on a current one in the other style.
        for (const quint64 style : {quint64(0), quint64(1)}) {
            const auto [stored, objects] = buildBothWays(previous, style);
            // Each dump is joined into one text, so that gtest prints the differing lines when the
            // two are not equal.
            EXPECT_EQ(sourceListStoredDump(stored).join(QLatin1Char('\n')).toStdString(),
                      sourceListStoredDump(objects).join(QLatin1Char('\n')).toStdString())
                << step.name << ", style " << style;
            // Checking one tree is enough, as the comparison above has already tied the other to
            // it. This check is what notices when both reads miss the change in the same way.
            step.shows(stored);
            if (style == 0)
                previous = stored;
        }
    }
}

// The value update of a build's tree takes over what the build read of the accounts section: the
// tree then shows what a value update reading the accounts and groups again shows, after changes
// committed before the build (a balance, a group added, an account moved), and with a change made
// between the build and the update: a committed balance (the balances are read afresh) or unsaved
// edits (both updates then read objects). An unsaved edit before the build leaves nothing to take
// over.
TEST_F(SourceListStoredValuesTests, ValueUpdateTakingOverTheBuildsReadShowsWhatSeparateReadsShow)
{
    using Edit = std::function<void(ORVCAccountingContext&, orv::ManagedObjectContext&)>;
    // Returns an edit that books the amount later, when the step runs. It copies its arguments
    // because it outlives this call; the amount is a bare pointer, so it must be a string literal.
    const auto book = [](const QString& name, int day, const char* amount) -> Edit {
        return [name, day, amount](ORVCAccountingContext&, orv::ManagedObjectContext& objects) {
            orv::Error error;
            ASSERT_TRUE(insertNewTransactionOfType(*sourceListStoredAccount(objects, name), nullptr,
                                                   orv::Date::fromQDateTime(QDateTime(QDate(2026, 2, day), QTime(12, 0), Qt::UTC)),
                                                   orv::Decimal::fromString(QString::fromLatin1(amount)), &error))
                << error.localizedDescription().toStdString();
        };
    };
    struct Step {
        const char* name;
        // Committed before the build.
        Edit before;
        // Made between the build and the value update, committed or left unsaved.
        Edit between;
        bool commitBetween = true;
        // `between` is made before the build instead and left unsaved: the build reads objects.
        bool unsavedBeforeBuild = false;
        // A row and what it shows afterwards.
        QString row;
        QString shows;
    };
    // Committed bookings carry over to later steps, unsaved ones do not. Petty cash goes from
    // 20.00 to 25.00 in the second step, so the group that receives it in the third totals 25.00.
    // In the same way 1000.00 + 7.00 = 1007.00, 2500.00 + 3.00 = 2503.00 and 12.50 + 1.00 = 13.50.
    const QList<Step> steps{
        {"as filled", {}, {}, true, false, Book::checking, formatted(QStringLiteral("USD"), "1000.00")},
        {"balance changed", book(Book::pettyCash, 1, "5.00"), {}, true, false, Book::pettyCash, formatted(QStringLiteral("USD"), "25.00")},
        {"group added and an account moved into it",
         [&](ORVCAccountingContext& context, orv::ManagedObjectContext& objects) {
             orv::Error error;
             const auto groups = orvcGroupContextExtension(context);
             const auto added = groups->insertNewGroupWithID(QStringLiteral("G-ADDED"), QStringLiteral("Added"), &error);
             ASSERT_TRUE(added) << error.localizedDescription().toStdString();
             ASSERT_TRUE(sourceListStoredGroup(context, Book::household)->insertGroupableObject(added, 0));
             ASSERT_TRUE(groups->moveObject(sourceListStoredAccount(objects, Book::pettyCash), sourceListStoredGroup(context, Book::abroad),
                                            added, 0));
         },
         {},
         true,
         false,
         QStringLiteral("Added"),
         formatted(QStringLiteral("USD"), "25.00")},
        {"balance committed between the build and the update",
         {},
         book(Book::checking, 2, "7.00"),
         true,
         false,
         Book::checking,
         formatted(QStringLiteral("USD"), "1007.00")},
        {"unsaved balance between the build and the update",
         {},
         book(Book::savings, 3, "3.00"),
         false,
         false,
         Book::savings,
         formatted(QStringLiteral("USD"), "2503.00")},
        {"unsaved balance before the build",
         {},
         book(Book::walletCash, 4, "1.00"),
         false,
         true,
         Book::walletCash,
         formatted(QStringLiteral("USD"), "13.50")},
    };
    ORVDocumentSourceListNodes previous;
    for (const Step& step : steps) {
        if (step.before)
            commitEdit(step.before);
        const auto context = document.accountingContext();
        if (step.unsavedBeforeBuild)
            context->performBlockAndWait([&] { step.between(*context, *context->managedObjectContext()); });
        // Two builds of the same document: one tree for each way of updating it.
        const Built shared = build(previous);
        const Built separate = build(previous);
        // Makes sure that the first update really has something to take over. If the build had
        // silently read objects, both updates would do the same work and the comparison would
        // prove nothing.
        EXPECT_EQ(bool(shared.read), !step.unsavedBeforeBuild) << step.name;
        // An edit made before the build is not made again here; otherwise the wallet would be
        // booked twice and show 14.50 where 13.50 is expected.
        if (step.between && !step.unsavedBeforeBuild) {
            if (step.commitBetween)
                commitEdit(step.between);
            else
                context->performBlockAndWait([&] { step.between(*context, *context->managedObjectContext()); });
        }
        // Both updates run after the change, so the first holds a read older than the document. It
        // must still arrive at the new balance.
        updateValues(shared.tree, shared.read);
        updateValues(separate.tree);
        EXPECT_EQ(sourceListStoredDump(shared.tree).join(QLatin1Char('\n')).toStdString(),
                  sourceListStoredDump(separate.tree).join(QLatin1Char('\n')).toStdString())
            << step.name;
        const auto row = sourcelisttest::nodeTitled(shared.tree, step.row);
        ASSERT_TRUE(row) << step.name;
        // Compares with a fixed amount too, since two trees with the same outdated value would
        // pass the comparison of the dumps.
        EXPECT_EQ(row->expandedValue(), step.shows) << step.name;
        // Drops the bookings left unsaved, so that the next step's commit does not store them and
        // its build can read the store's values again. After a committed step there is nothing to
        // drop.
        context->performBlockAndWait([&] { context->discardChanges(); });
        previous = shared.tree;
    }
}

// A value update of a tree made before a group was taken out of the accounts section (the sidebar
// updates the tree it shows) gives the group's row the same values from the store's values as from
// objects: the group is read as an object, its members as before.
TEST_F(SourceListStoredValuesTests, GroupTakenOutOfTheSectionKeepsItsValues)
{
    // The tree is built once and not again after the group is removed, so its row for the group
    // outlives the group's place in the section.
    const ORVDocumentSourceListNodes tree = buildAndUpdate({}, 0);
    const auto property = sourcelisttest::nodeTitled(tree, Book::property);
    ASSERT_TRUE(property);
    const QString total = property->expandedValue();
    EXPECT_EQ(total, formatted(QStringLiteral("USD"), "180000.00"));
    commitEdit([&](ORVCAccountingContext& context, orv::ManagedObjectContext&) {
        const auto topLevel = orvcGroupContextExtension(context)->topLevelAccountsGroupCreate(false);
        ASSERT_TRUE(topLevel);
        topLevel->removeGroupableObject(sourceListStoredGroup(context, Book::property));
    });
    const auto valuesAfterUpdate = [&] {
        // Clears the row first. An update that passed over the group would otherwise leave the
        // earlier total standing and look correct.
        property->setExpandedAndCollapsedValues(QString(), QString());
        updateValues(tree);
        return property->expandedAndCollapsedValues();
    };
    EXPECT_TRUE(readsStoredValues());
    // Runs before the note is left unsaved, as buildBothWays does, since afterwards the update
    // reads objects.
    const auto stored = valuesAfterUpdate();
    leaveUnsavedNote();
    const auto objects = valuesAfterUpdate();
    // The first value is the expanded one and the second the collapsed one. For this group both
    // are the total, so both are held to it.
    EXPECT_EQ(stored.first, total);
    EXPECT_EQ(stored.second, total);
    EXPECT_EQ(stored, objects);
}

// What the store holds of the accounts section: every account once (the active ones in the name
// order of the read of objects), and each group's members in the order of its objects'
// resolution, hidden accounts included.
TEST_F(SourceListStoredValuesTests, StoredGroupsHoldWhatTheirObjectsResolve)
{
    const auto context = document.accountingContext();
    context->performBlockAndWait([&] {
        const auto groups = orvcGroupContextExtension(*context);
        const auto topLevel = groups->topLevelAccountsGroupCreate(false);
        ASSERT_TRUE(topLevel);
        const auto stored = ORVSourceListModelObjects::readStoredAccountGroups(ORVCAccountingAccountsGroupID, *context);
        ASSERT_TRUE(stored);
        // The top level is an index into the groups and must be checked before it is used as one,
        // since a negative index would point at no group.
        ASSERT_GE(stored->topLevel, 0);
        EXPECT_EQ(stored->groups[stored->topLevel].uniqueID, ORVCAccountingAccountsGroupID);
        QStringList names;
        for (const auto& account : stored->accounts)
            names.append(account.name);
        QStringList expectedNames;
        // Passing false takes in the hidden accounts, which the stored read is expected to hold as
        // well.
        for (const auto& account :
             ORVCAccountingPrimaryAccount::orderedSourceAccountsLimitToActive(false, *context->managedObjectContext()))
            expectedNames.append(account->name());
        // The order is checked separately below, so both lists are sorted here. An account read
        // twice or left out still shows, as the lists would then differ in length or content.
        names.sort();
        expectedNames.sort();
        EXPECT_EQ(names, expectedNames) << "every account once";
        // The active ones in name order, as the read of objects orders them.
        QList<qsizetype> active;
        // Collects positions in the stored accounts, not the accounts themselves: the ordering
        // below takes such positions and returns them rearranged.
        for (qsizetype index = 0; index < stored->accounts.size(); ++index)
            if (!stored->accounts[index].hidden)
                active.append(index);
        const auto ordered = ORVSourceListModelObjects::orderStoredAccountsByName(*stored, active, *context);
        ASSERT_TRUE(ordered);
        QStringList orderedNames;
        for (const qsizetype index : *ordered)
            orderedNames.append(stored->accounts[index].name);
        QStringList activeNames;
        for (const auto& account : context->orderedActiveSourceAccounts())
            activeNames.append(account->name());
        EXPECT_EQ(orderedNames, activeNames);
        int groupsCompared = 0;
        // Walks the objects and the stored groups side by side from the top level. It is a
        // std::function because the lambda has to call itself by name, which a variable declared
        // with auto does not allow.
        const std::function<void(const ORVCAccountingGroupRef&, qsizetype)> compare = [&](const ORVCAccountingGroupRef& group,
                                                                                          qsizetype storedGroup) {
            EXPECT_EQ(stored->groups[storedGroup].uniqueID, group->uniqueID());
            EXPECT_EQ(stored->groups[storedGroup].name, group->name());
            QStringList members;
            QList<qsizetype> memberGroups;
            for (const auto& member : stored->members[storedGroup]) {
                // A stored member refers to either a group or an account by index; a group index
                // of 0 or more says that it is a group, and otherwise the account index applies.
                members.append(member.group >= 0 ? stored->groups[member.group].name : stored->accounts[member.account].name);
                if (member.group >= 0)
                    memberGroups.append(member.group);
            }
            QStringList expected;
            QList<ORVCAccountingGroupRef> expectedGroups;
            // Members that are neither groups nor accounts would be passed over here. The stored
            // read gives no result at all when a group holds such a member, so the two lists can
            // still be compared.
            for (const auto& member : group->arrangedGroupableObjects()) {
                if (const auto inner = std::dynamic_pointer_cast<ORVCAccountingGroup>(member)) {
                    expected.append(inner->name());
                    expectedGroups.append(inner);
                } else if (const auto account = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(member)) {
                    expected.append(account->name());
                }
            }
            EXPECT_EQ(members, expected) << group->name().toStdString();
            ++groupsCompared;
            // The names alone would not tell a group from an account of the same name; the number
            // of groups does. It also keeps the loop below within both lists, and a mismatch ends
            // the comparison of this branch alone.
            ASSERT_EQ(memberGroups.size(), expectedGroups.size());
            for (qsizetype index = 0; index < expectedGroups.size(); ++index)
                compare(expectedGroups[index], memberGroups[index]);
        };
        compare(topLevel, stored->topLevel);
        // Shows that the walk went down into the nested groups: 1 top-level group + 7 groups of
        // the book = 8. Without it, a top level with no members on either side would pass.
        EXPECT_GE(groupsCompared, 8) << "the top-level group and the book's seven groups";
    });
}
