// The page of a sidebar group: its rows (hidden accounts left out), icons, names and account values
// (an investment account's cash plus holdings), values that arrive row by row after a change, the
// sub-group opening in the same kind of page; and in the document window, selecting a group row
// shows the page and Return on a member row opens the member.
#include "SourceList/Controllers/ORVDocumentGroupViewController.h"
#include "SourceList/Controllers/ORVDocumentMainViewController.h"
#include "SourceList/Controllers/ORVDocumentSourceListTreeModel.h"
#include "SourceList/Controllers/ORVDocumentSourceListViewController.h"
#include "SourceList/ORVSourceListModule.h"
#include "SourceList/Presenters/ORVDocumentGroupPageRows.h"
#include "SourceList/Presenters/ORVDocumentSourceListNode.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Views/ORVDocumentGroupMembersView.h"

#include "app/Reports/ReportTestBook.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestSourceListDocument.h"

#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupable.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPrice.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPriceItem.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Reports/Model/ORVCAccountingReport.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "MacOSSupport/Controllers/ORVMViewController.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Primitives/ORVMLayoutLabelPrimitive.h"
#include "platform/format/NumberFormatter.h"

#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using apptest::processEventsUntil;

// Dates are counted back from today in UTC, so the book's entries lie in the past on whatever day
// the tests run. A larger number is an earlier date.
orv::Date groupPageDaysAgo(int days)
{
    return orv::Date::fromQDateTime(QDateTime::currentDateTimeUtc().addDays(-days));
}

// Amounts are parsed from text, not from a double, so that values such as 1250.00 are exact.
orv::Decimal groupPageDecimal(const char* text)
{
    return orv::Decimal::fromString(QString::fromLatin1(text));
}

// The amount as the document's dollar accounts show it.
QString groupPageDollars(ORVDocument& document, const char* amount)
{
    // Filled inside the block and returned after it, which works because the block has finished
    // when the call returns. Expected texts go through the currency's own formatter, so the tests
    // do not fix a symbol or a separator.
    QString text;
    const auto context = document.accountingContext();
    context->performBlockAndWait([&] {
        const auto usd = context->currencyForCurrencyCode(QStringLiteral("USD"), true);
        text = usd->currencyInfo()->formatter()->stringFromNumber(groupPageDecimal(amount));
    });
    return text;
}

// A document with the group "Family": Checking (1,250.00), Old Card (hidden), Brokerage (cash
// 2,000.00 after buying 10 shares at 50, now at 350: holdings 3,500.00), Empty Savings (no line
// items), the budget Plan, the report Worth, the sub-group Inner (holding Rainy Day), a sub-group
// without a name and the security Acme.
struct GroupPageBook {
    // Declared first and closed by the destructor. The IDs and the security below refer to objects
    // that live in this document.
    ORVDocument document;
    // The two group IDs are chosen here and not generated, so tests can name the groups without
    // searching for them.
    QString familyID = QStringLiteral("G-FAMILY");
    QString innerID = QStringLiteral("G-INNER");
    // Set by fill once the account exists. It is kept as a string so that later blocks can look
    // the account up again instead of holding the object.
    QString checkingID;
    // Bought by Brokerage; also a member of Family of a kind the page has no view of.
    std::shared_ptr<ORVCAccountingSecurity> acme;

    // A constructor cannot use the fatal checks directly, as they return from the function they
    // stand in. The first step therefore uses a non-fatal check, and the fatal ones sit inside the
    // block.
    GroupPageBook()
    {
        orv::Error error;
        EXPECT_TRUE(document.initWithType(ORVDocumentTypeName, &error)) << error.localizedDescription().toStdString();
        const auto context = document.accountingContext();
        context->performBlockAndWait([&] {
            // The whole book is built first and committed once, so a step that fails leaves
            // nothing committed.
            ASSERT_TRUE(fill(*context, &error)) << error.localizedDescription().toStdString();
            ASSERT_TRUE(context->commitChanges(&error)) << error.localizedDescription().toStdString();
        });
    }
    ~GroupPageBook() { document.close(); }

    // Makes an account in dollars and, when a balance is given, one transaction of that amount
    // five days ago. A null balance leaves the account without line items. Null comes back if
    // either step fails, so callers need only check the result.
    std::shared_ptr<ORVCAccountingPrimaryAccount> account(ORVCAccountingContext& context, ORVCAccountClass accountClass,
                                                          const QString& name, const char* balance, orv::Error* error)
    {
        const auto usd = context.currencyForCurrencyCode(QStringLiteral("USD"), true);
        const auto made = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(ORVCAccountingAccountBase::insertNewAccountOfClass(
            accountClass, nullptr, name, false, usd, QString(), context.managedObjectContext(), error));
        if (made && balance && !insertNewTransactionOfType(*made, nullptr, groupPageDaysAgo(5), groupPageDecimal(balance), error))
            return nullptr;
        return made;
    }

    // Builds a purchase in steps that depend on each other: the security, the transaction with its
    // currency, date and type, the line item with the shares, the end of editing, and last a later
    // price. It returns false at the first step that fails.
    bool buyShares(ORVCAccountingContext& context, const std::shared_ptr<ORVCAccountingPrimaryAccount>& account, orv::Error* error)
    {
        const auto moc = context.managedObjectContext();
        const auto usd = context.currencyForCurrencyCode(QStringLiteral("USD"), true);
        // The security is priced in the same dollars as the account, so cash and holdings add up
        // without a conversion.
        const auto security = ORVCAccountingSecurity::insertNewSecurity(QStringLiteral("Acme"), QStringLiteral("ACME"), QString(), usd,
                                                                        false, QString(), moc, error);
        auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(
            ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTransaction::EntityName, moc));
        if (!security || !transaction)
            return false;
        // Kept for fill, which adds the security to Family and gives up if this is still null.
        acme = security;
        // The header fields and the line item are all set between beginEditing and endEditing, so
        // they are finished as one change.
        transaction->beginEditing();
        // The date is four days ago, one day after the opening cash, so the account already holds
        // 2,500.00 when it buys.
        if (!transaction->setCurrency(usd, error) || !transaction->setDate(groupPageDaysAgo(4), error)
            || !transaction->setTransactionType(transactionTypeForBaseType(context, ORVCAccountingBaseTypeBuy), error))
            return false;
        const auto lineItem = transaction->insertNewLineItem();
        lineItem->setAccount(account);
        // The argument asks for the security part of the line item to be created if it is not
        // there, which is the case on a new line item.
        const auto data = std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(lineItem->findSecurityLineItemCreate(true));
        if (!data)
            return false;
        data->setSecurity(security);
        // Ten shares at 50 cost 500, which takes the cash from 2,500.00 down to 2,000.00.
        data->setShares(groupPageDecimal("10"), groupPageDecimal("50"), std::nullopt, groupPageDecimal("0"), std::nullopt);
        if (!transaction->endEditing())
            return false;
        // Runs after endEditing, so the security data is brought up to date from the finished
        // transaction.
        data->updateFromTransaction();
        const auto prices = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(context);
        const auto history = prices ? prices->findSecurityPriceItemForId(security->uniqueID(), true) : nullptr;
        if (!history)
            return false;
        // Only one of the prices is given; the others are passed as unchanged. It is dated
        // yesterday, after the purchase, so the ten shares count at 350 and not at the 50 paid:
        // 3,500.00 of holdings.
        history->setSecurityPrice(2, ORVCAccountingPriceUnchanged,
                                  ORVCAccountingPriceValue(std::optional<orv::Decimal>(groupPageDecimal("350"))),
                                  ORVCAccountingPriceUnchanged, ORVCAccountingPriceUnchanged, ORVCAccountingPriceUnchanged,
                                  ORVCAccountingPriceUnchanged, ORVCAccountingPriceUnchanged, groupPageDaysAgo(1));
        return true;
    }

    // Order matters here: the groups come first, then the accounts and the purchase, then the
    // budget and the report. The members are added to Family only when all of them exist. False
    // means some step failed, and the constructor then does not commit.
    bool fill(ORVCAccountingContext& context, orv::Error* error)
    {
        const auto groups = orvcGroupContextExtension(context);
        const auto top = groups ? groups->topLevelAccountsGroupCreate(true, error) : nullptr;
        const auto family = groups ? groups->insertNewGroupWithID(familyID, QStringLiteral("Family"), error) : nullptr;
        const auto inner = groups ? groups->insertNewGroupWithID(innerID, QStringLiteral("Inner"), error) : nullptr;
        // Family is put into the top-level accounts group. Inner is not placed there: it is added
        // to Family with the other members below.
        if (!top || !family || !inner || !top->insertGroupableObject(family, 0))
            return false;
        const auto checking = account(context, ORVCAccountClassChecking, QStringLiteral("Checking"), "1250.00", error);
        const auto hidden = account(context, ORVCAccountClassCreditCard, QStringLiteral("Old Card"), "-40.00", error);
        // The opening cash is 2,500.00, not the 2,000.00 left in the end, because buyShares spends
        // 500 of it.
        const auto brokerage = account(context, ORVCAccountClassInvestment, QStringLiteral("Brokerage"), "2500.00", error);
        const auto empty = account(context, ORVCAccountClassSavings, QStringLiteral("Empty Savings"), nullptr, error);
        const auto rainy = account(context, ORVCAccountClassSavings, QStringLiteral("Rainy Day"), "300.00", error);
        // The chain stops at the first failure, so the account is hidden and the shares are bought
        // only when all five accounts were made. buyShares also sets acme, which is needed further
        // down.
        if (!checking || !hidden || !brokerage || !empty || !rainy || !hidden->setHidden(true, error)
            || !buyShares(context, brokerage, error))
            return false;
        checkingID = checking->uniqueID();
        const auto usd = context.currencyForCurrencyCode(QStringLiteral("USD"), true);
        const auto plan = ORVCAccountingBudget::insertNewBudgetWithName(QStringLiteral("Plan"), false, usd, std::nullopt, QString(),
                                                                        context.managedObjectContext(), error);
        const auto worth = ORVCAccountingReport::insertNewReportWithName(
            QStringLiteral("Worth"), false, ORVCAccountingAccountValueReportType,
            std::make_shared<ORVCAccountingReportAccountValueConfiguration>(), QString(), context.managedObjectContext(), error);
        if (!plan || !worth)
            return false;
        // A group without a name, and a member of another kind: a security, made groupable here.
        const auto unnamed = groups->insertNewGroupWithID(QStringLiteral("G-UNNAMED"), QString(), error);
        // The extension is cast to its concrete class because that is where lookups for further
        // member kinds are registered.
        const auto extension = std::dynamic_pointer_cast<ORVCAccountingGroupExtension>(groups->dataStoreExtension());
        if (!unnamed || !extension || !acme)
            return false;
        const QString securityClass = acme->entity()->managedObjectClassName();
        // The class name ties the two registrations together: one lets the security be a group
        // member, the other tells how to find it again from its stored ID. Both have to be in
        // place before acme is added below.
        orvcRegisterGroupableClass(securityClass);
        // The lookup uses the context it is handed and captures nothing, so it does not depend on
        // this book's locals. An ID that matches no security gives an empty reference.
        extension->registerGroupableItemType(securityClass, [](ORVCAccountingContext& lookup, const QString&, const QString& id) {
            const auto found = ORVCAccountingSecurity::securitiesForIds({id}, *lookup.managedObjectContext());
            return found.isEmpty() ? orv::ManagedObjectRef() : orv::ManagedObjectRef(found.first());
        });
        // This order is the order of the rows the tests expect. There are nine members, and Old
        // Card, the second, is hidden, so the page shows eight.
        const QList<orv::ManagedObjectRef> members{checking, hidden, brokerage, empty, plan, worth, inner, unnamed, acme};
        for (const auto& member : members) {
            // The current size is used as the index, so each member goes to the end and the list
            // above keeps its order.
            if (!family->insertGroupableObject(member, family->arrangedGroupableObjects().size()))
                return false;
        }
        // Confirms that the group really holds all nine. A member that was left out would
        // otherwise show up only later, as a missing row.
        if (family->arrangedGroupableObjects().size() != members.size())
            return false;
        // Rainy Day goes into Inner only, so it must not appear among Family's own rows.
        return inner->insertGroupableObject(rainy, 0);
    }

    // Adds an amount to Checking in the document's context and commits it.
    bool addToChecking(const char* amount)
    {
        orv::Error error;
        bool done = false;
        const auto context = document.accountingContext();
        context->performBlockAndWait([&] {
            const auto checking = context->primaryAccountForId(checkingID);
            done = checking && insertNewTransactionOfType(*checking, nullptr, groupPageDaysAgo(2), groupPageDecimal(amount), &error)
                && context->commitChanges(&error);
        });
        return done;
    }
};

// Catches the requests the page sends up the chain.
struct GroupPageNavigationCatcher : public ORVMViewController, public ORVDisplayableItemResponder {
    QList<ORVDisplayableItem> items;
    // Keeps the items in the order they were asked for and answers true, so nothing is really
    // opened. Tests read the list to see what the page requested and how often.
    std::optional<bool> navigateForwardToDisplayableItem(const ORVDisplayableItem& item) override
    {
        items << item;
        return true;
    }
};

// The group page in a window of the book's engine, with the sidebar's pictures registered; with a
// catcher, the page sits inside it and the catcher hears where the page navigates.
struct GroupPageWindow {
    // Declared before the window, so the document exists when the window is made from its engine
    // and outlasts it at the end.
    GroupPageBook book;
    std::unique_ptr<reporttest::EngineWindow> window;
    // Made here but handed to the window or to the catcher in the constructor, so this struct
    // never deletes it.
    ORVDocumentGroupViewController* page = new ORVDocumentGroupViewController;
    // Counts the page's refreshes. Waiting compares against an earlier count, so one long past is
    // not taken for the one that was asked for.
    int refreshed = 0;
    QList<ORVDisplayableItem> navigated;

    // Stays null unless the constructor was asked to catch navigation, so only such tests may use
    // it.
    GroupPageNavigationCatcher* catcher = nullptr;

    explicit GroupPageWindow(bool catchNavigation = false)
    {
        ORVApplicationEnvironment environment;
        // Registers the sidebar's pictures and handlers before the page loads its rows, which need
        // the icons.
        ORVSourceListModule::registerModule(environment);
        window = std::make_unique<reporttest::EngineWindow>(book.document.accountingEngine());
        if (catchNavigation) {
            catcher = new GroupPageNavigationCatcher;
            // The catcher becomes the window's content and the page its child, which puts the
            // catcher above the page in the chain its requests travel up. Without margins the page
            // fills the catcher's view, as it would fill the window.
            window->setContentViewController(catcher);
            catcher->addChildViewController(page);
            auto* column = new QVBoxLayout(catcher->view());
            column->setContentsMargins(0, 0, 0, 0);
            column->addWidget(page->view());
        } else {
            window->setContentViewController(page);
        }
        window->window()->resize(700, 480);
        // Connected before anything is loaded, so the first refresh is counted as well.
        QObject::connect(page, &ORVDocumentGroupViewController::pageRefreshed, page, [this] { ++refreshed; });
    }
    // Takes the window down first, because it runs on the engine of the document that the book
    // closes in its own destructor.
    ~GroupPageWindow() { window.reset(); }

    // Loads the group into the page and waits until it has settled. False means that no refresh
    // came or that work was still pending when the wait ended.
    bool show(const QString& groupID)
    {
        // Read before loading, so a refresh that happens at once, during the load, is not missed.
        const int before = refreshed;
        page->loadDataForDisplayableItem(ORVDisplayableItem(ORVDisplayableItemAccountGroupType, groupID));
        window->window()->show();
        return settle(before);
    }
    // Waits for a refresh beyond the given count and for the window's pending operations to
    // finish, then brings the layout up to date. Events are run before the layout so that it sees
    // the new rows, and again after it so that whatever the layout posted is done. Account values
    // may still arrive later, so tests wait for those themselves.
    bool settle(int before)
    {
        const bool done = processEventsUntil([&] { return refreshed > before && window->pendingOperations() == 0; });
        EXPECT_TRUE(apptest::waitForPostedEvents());
        if (page->layoutRootView())
            page->layoutRootView()->updatePrimitiveLayoutIfNeeded();
        EXPECT_TRUE(apptest::waitForPostedEvents());
        return done;
    }
    // Reads the texts from the model behind the list: column 0 holds the names and column 1 the
    // values.
    QStringList column(int column) const
    {
        QStringList texts;
        for (int row = 0; row < page->membersModel()->rowCount(); ++row)
            texts << page->membersModel()->index(row, column).data().toString();
        return texts;
    }
    // Returns the first row with this name, or null when there is none, which is also how a test
    // shows that a member was left out.
    ORVGroupViewRepresentedObjectRef row(const QString& name) const
    {
        for (const auto& shown : page->groupedObjects())
            if (shown->name() == name)
                return shown;
        return nullptr;
    }
};

TEST(GroupPageTests, RowsNamesIconsAndValuesOfTheMembersWithoutHiddenAccounts)
{
    GroupPageWindow open;
    ASSERT_TRUE(open.show(open.book.familyID));
    EXPECT_EQ(open.page->groupName(), QStringLiteral("Family"));
    // Family's members in the order they were added, without Old Card. The group made with no name
    // reads as Unknown item, and Acme has a name although the page has no view for its kind.
    EXPECT_EQ(open.column(0), (QStringList{"Checking", "Brokerage", "Empty Savings", "Plan", "Worth", "Inner", "Unknown item", "Acme"}));
    // Values come after the rows, so this waits for Brokerage's, the one made of cash and
    // holdings. value(1) gives an empty string when the list is too short, where an index would be
    // out of range.
    ASSERT_TRUE(processEventsUntil([&] { return !open.column(1).value(1).isEmpty(); }));
    ORVDocument& document = open.book.document;
    // Brokerage shows 5,500: 2,000 of cash plus 3,500 of shares. An account without line items
    // shows a zero amount, while rows that are not accounts stay blank.
    EXPECT_EQ(open.column(1),
              (QStringList{groupPageDollars(document, "1250"), groupPageDollars(document, "5500"), groupPageDollars(document, "0"), "", "",
                           "", "", ""}));
    // A member of a kind the page has no view of: its name, no icon (a clear space keeps its name in
    // line with the others), no value.
    const auto acme = open.row(QStringLiteral("Acme"));
    ASSERT_TRUE(acme);
    EXPECT_TRUE(acme->image().isNull());
    // The model's rows and the page's grouped objects run in parallel, so an object's index in one
    // is its row in the other.
    const QIcon shown = open.page->membersModel()->item(int(open.page->groupedObjects().indexOf(acme)), 0)->icon();
    const QImage space = shown.pixmap(ORVDocumentGroupMembersView::IconSize).toImage();
    // The row must have an icon even though the object has no image. The icon is then checked
    // pixel by pixel and has to be fully transparent.
    ASSERT_FALSE(space.isNull());
    bool clear = true;
    for (int y = 0; y < space.height(); ++y)
        for (int x = 0; x < space.width(); ++x)
            clear = clear && qAlpha(space.pixel(x, y)) == 0;
    EXPECT_TRUE(clear) << "nothing drawn for it";
    ORVDocumentGroupMembersView* list = open.page->membersView();
    ASSERT_TRUE(list);
    // Works out where a row's name starts by asking the list's style, with the same rectangle,
    // icon and icon size as the list uses. This finds a shifted name without comparing pictures.
    const auto nameStart = [&](const QString& name) {
        const auto row = open.row(name);
        const QModelIndex index = open.page->membersModel()->index(int(open.page->groupedObjects().indexOf(row)), 0);
        QStyleOptionViewItem option;
        option.initFrom(list);
        option.rect = list->visualRect(index);
        option.decorationSize = list->iconSize();
        option.icon = index.data(Qt::DecorationRole).value<QIcon>();
        // As the list's delegate lays out a row: room for the icon only when there is one.
        option.features |= QStyleOptionViewItem::HasDisplay;
        // A null icon reserves no room, so a row without even the clear icon would have its name
        // further to the side than the others.
        if (!option.icon.isNull())
            option.features |= QStyleOptionViewItem::HasDecoration;
        option.text = index.data().toString();
        return list->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, list).left();
    };
    EXPECT_EQ(nameStart(QStringLiteral("Acme")), nameStart(QStringLiteral("Checking")));
    struct Expected {
        const char* name;
        QString type;
    };
    // Worth and Plan stand for reports and budgets. The unnamed group is listed under the name it
    // shows, and must still count as a group with a group's icon.
    const QList<Expected> kinds = {{"Checking", ORVCAccountingPrimaryAccountGroupingType},
                                   {"Brokerage", ORVCAccountingPrimaryAccountGroupingType},
                                   {"Plan", ORVCAccountingBudgetGroupingType},
                                   {"Worth", ORVCAccountingReportGroupingType},
                                   {"Inner", ORVCAccountingGroupGroupingType},
                                   {"Unknown item", ORVCAccountingGroupGroupingType}};
    for (const Expected& kind : kinds) {
        const auto row = open.row(QString::fromLatin1(kind.name));
        ASSERT_TRUE(row) << kind.name;
        EXPECT_EQ(row->groupedObjectType(), kind.type) << kind.name;
        // The icon is checked twice: on the object, and on the model item that the list draws, as
        // the second is set from the first in a separate step.
        EXPECT_FALSE(row->image().isNull()) << kind.name << " has its kind's icon";
        const int index = int(open.page->groupedObjects().indexOf(row));
        EXPECT_FALSE(open.page->membersModel()->item(index, 0)->icon().isNull()) << kind.name << " shows it";
    }
    // The row carries the group's ID and not just its name, which is what opening it later depends
    // on.
    EXPECT_EQ(open.row(QStringLiteral("Inner"))->groupedObjectID(), open.book.innerID);
    EXPECT_FALSE(open.row(QStringLiteral("Old Card"))) << "a hidden account has no row";
    // The heading shows the group's name.
    QStringList labels;
    ASSERT_TRUE(open.page->rootPrimitive());
    // Walks the page's layout and collects the text of each label, so the heading is found without
    // relying on its place in the layout.
    open.page->rootPrimitive()->enumeratePrimitives(0, [&](ORVCLayoutPrimitive* primitive, const ORVCLayoutIndexPath&, bool*) {
        if (const auto* label = dynamic_cast<ORVMLayoutLabelPrimitive*>(primitive))
            labels << label->value().toString();
    });
    EXPECT_TRUE(labels.contains(QStringLiteral("Family"))) << labels.join(", ").toStdString();
}

TEST(GroupPageTests, ABalanceChangeUpdatesOnlyItsRowWhichKeepsItsValueUntilThen)
{
    GroupPageWindow open;
    ASSERT_TRUE(open.show(open.book.familyID));
    // Both texts are made before the change, so the waits below only compare strings.
    const QString before1250 = groupPageDollars(open.book.document, "1250");
    const QString after1350 = groupPageDollars(open.book.document, "1350");
    // The first value has to be in place before the snapshot is taken; otherwise there would be no
    // old value to keep.
    ASSERT_TRUE(processEventsUntil([&] { return open.column(1).value(0) == before1250; }));
    const QStringList before = open.column(1);

    // The rows are rebuilt first: Checking's new row shows the old value until the calculation sets it.
    QStringList atRebuild;
    // Connected after the first refresh, so it records only later ones. The texts are copied while
    // the signal is being sent, which catches the moment after the rebuild and before the new
    // value arrives.
    QObject::connect(open.page, &ORVDocumentGroupViewController::pageRefreshed, open.page, [&] { atRebuild = open.column(1); });
    QList<QString> changedRows;
    QObject::connect(open.page, &ORVDocumentGroupViewController::rowValueChanged, open.page,
                     [&](const ORVGroupViewRepresentedObjectRef& row) { changedRows << row->name(); });
    ASSERT_TRUE(open.book.addToChecking("100.00"));
    // Counted just before the refresh is asked for, so that settle waits for a rebuild from here
    // on and not for the one made by show.
    const int refreshes = open.refreshed;
    open.page->setNeedsRefreshDataForViewIncludeChildren(true, true);
    ASSERT_TRUE(open.settle(refreshes));
    // At the rebuild Checking still reads 1,250.00. A blank here would mean that the value was
    // lost with the old row, and the page would flicker on each change.
    EXPECT_EQ(atRebuild, before);
    ASSERT_TRUE(processEventsUntil([&] { return open.column(1).value(0) == after1350; }));
    // Only the first entry is replaced in the expected list, so the comparison also proves that
    // the other seven rows read as before.
    QStringList expected = before;
    expected[0] = after1350;
    EXPECT_EQ(open.column(1), expected);
    // Values arrive for the account rows only.
    for (const QString& name : changedRows)
        EXPECT_TRUE(name == "Checking" || name == "Brokerage" || name == "Empty Savings") << name.toStdString();
}

TEST(GroupPageTests, ChoosingARowOpensItsMemberTheSubGroupInAPageOfTheSameKind)
{
    // With the catcher in place, requests are recorded and the page stays on Family, so several
    // rows can be opened one after another.
    GroupPageWindow open(true);
    GroupPageNavigationCatcher* catcher = open.catcher;
    ASSERT_TRUE(open.show(open.book.familyID));
    ORVDocumentGroupMembersView* list = open.page->membersView();
    ASSERT_TRUE(list);
    // Giving the list the focus also makes the first row current, which the key presses below
    // count from.
    EXPECT_TRUE(open.page->selectInitialFirstResponder());
    EXPECT_EQ(list->currentIndex().row(), 0);

    // Return on Inner (the keyboard walks down to it) opens the sub-group.
    for (int step = 0; step < 5; ++step)
        QTest::keyClick(list, Qt::Key_Down);
    // Five steps down from row 0 pass Brokerage, Empty Savings, Plan and Worth and end on Inner.
    // Stopping here if the row is wrong keeps the next check from blaming the Return key.
    ASSERT_EQ(list->currentIndex().row(), 5);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(catcher->items.size(), 1);
    EXPECT_EQ(catcher->items.first().type(), ORVDisplayableItemAccountGroupType);
    EXPECT_EQ(catcher->items.first().identifier(), open.book.innerID);
    // The caught item's type is given to the registry just as the window would use it. The page
    // that is made belongs to the test and is not loaded.
    std::unique_ptr<ORVViewController> subPage(
        ORVDisplayableItemPresenterFactory::sharedFactory().makeContentViewControllerForDisplayableItemType(catcher->items.first().type()));
    EXPECT_TRUE(dynamic_cast<ORVDocumentGroupViewController*>(subPage.get()));

    // A double click on Checking opens the account.
    const QRect first = list->visualRect(open.page->membersModel()->index(0, 0));
    // visualRect is in the viewport's coordinates, so the click is sent to the viewport and not to
    // the list itself.
    apptest::doubleClick(list->viewport(), first.center());
    ASSERT_EQ(catcher->items.size(), 2);
    EXPECT_EQ(catcher->items.at(1).identifier(), open.book.checkingID);
    // Tested by conformance, not equality, so a more specific account type would pass as well.
    EXPECT_TRUE(catcher->items.at(1).conformsToType(QStringLiteral("com.orvworks.tallora.displayable.account")));

    // A member that is gone opens nothing.
    const auto gone = std::make_shared<ORVGroupViewRepresentedObject>(ORVCAccountingBudgetGroupingType, QStringLiteral("no-such-budget"));
    // The object is passed in directly, as no row exists for a budget that cannot be found. The
    // count staying at 2 shows that no request was sent for it.
    open.page->goToGroupedObject(gone);
    EXPECT_EQ(catcher->items.size(), 2);
}

TEST(GroupPageTests, ThePageAtTwoWidthsFitsItsText)
{
    GroupPageWindow open;
    ASSERT_TRUE(open.show(open.book.familyID));
    // The widths are judged with the values filled in, since blank cells would hide a value that
    // does not fit.
    ASSERT_TRUE(processEventsUntil([&] { return !open.column(1).value(1).isEmpty(); }));
    for (const int width : {420, 900}) {
        // The resize posts events, the layout follows from the new size, and the layout may post
        // more, so events are run on both sides of it.
        open.window->window()->resize(width, 480);
        ASSERT_TRUE(apptest::waitForPostedEvents());
        open.page->layoutRootView()->updatePrimitiveLayoutIfNeeded();
        ASSERT_TRUE(apptest::waitForPostedEvents());
        ORVDocumentGroupMembersView* list = open.page->membersView();
        ASSERT_TRUE(list);
        // The list has to be as tall as its rows, with one pixel allowed for rounding, so it does
        // not need to scroll by itself.
        EXPECT_GE(list->height(), list->contentHeight() - 1) << "every row shows at width " << width;
        // The width is part of the picture's name, so the two rounds write separate files, such as
        // group-page-420.
        const auto files = apptest::renderWidget(open.window->window(), QStringLiteral("SourceList/group-page-%1").arg(width));
        EXPECT_FALSE(files.picture.isEmpty());
        // The text dump marks cut-off text, so finding no such mark means that the names and
        // values fit at this width.
        EXPECT_FALSE(apptest::widgetTextDump(open.window->window()).contains(QStringLiteral("[clipped]"))) << width;
    }
}

TEST(GroupPageTests, SelectingAGroupRowInTheWindowShowsItsPageAndReturnOpensAMember)
{
    apptest::AppHarness shell;
    // The book is written as a package into the harness's own folder and opened from there, so
    // this test goes through the real way of opening a document.
    const QUrl package = apptest::SourceListBook::makePackage(shell.folder.path(), QStringLiteral("Book"));
    orv::Error error;
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(package, true, &error)) << error.localizedDescription().toStdString();
    ASSERT_EQ(shell.controller().documents().size(), 1);
    ORVDocument* document = shell.controller().documents().first();
    auto* windowController = apptest::AppHarness::mainWindowController(document);
    auto* main = dynamic_cast<ORVDocumentMainViewController*>(windowController->documentView());
    // The cast gives null for another kind of view, and all the steps below go through this
    // controller.
    ASSERT_TRUE(main);
    ORVDocumentSourceListViewController* sidebar = main->sourceListController();
    windowController->window()->resize(1000, 700);
    windowController->window()->show();
    // Looks the row up anew at each call, because an index kept from before may no longer be valid
    // once the sidebar has changed.
    const auto find = [&](const QString& title) { return apptest::findRowTitled(sidebar->model(), title); };
    // The sidebar fills after the window is shown, so the group's row has to be waited for before
    // it can be clicked.
    ASSERT_TRUE(processEventsUntil([&] { return find(apptest::SourceListBook::household).isValid(); }));

    // Finds the group page in the first pane, or null when there is no pane or when it shows
    // another kind of page. It is asked again at each poll, because selecting an item can replace
    // the page.
    const auto shownPage = [&]() -> ORVDocumentGroupViewController* {
        const auto panes = main->contentViewController()->panes();
        return panes.isEmpty() ? nullptr
                               : dynamic_cast<ORVDocumentGroupViewController*>(panes.first()->selectedDisplayableItemViewController());
    };
    // Gives an empty list while no group page is shown, so the waits below can poll it from the
    // start without a check of their own.
    const auto shownNames = [&] {
        QStringList names;
        if (auto* page = shownPage())
            for (const auto& row : page->groupedObjects())
                names << row->name();
        return names;
    };
    // A click on the group's row.
    QTreeView* outline = sidebar->outlineView();
    const QRect householdRow = outline->visualRect(find(apptest::SourceListBook::household));
    // A row that is not visible, for example inside a collapsed parent, has no valid rectangle,
    // and the click would then land in the wrong place.
    ASSERT_TRUE(householdRow.isValid());
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, householdRow.center());
    // The wait is on the rows and not just on the page, so the group's data has been loaded too
    // when it ends.
    ASSERT_TRUE(processEventsUntil([&] {
        return shownNames() == QStringList{apptest::SourceListBook::savingsGoals, apptest::SourceListBook::checking};
    })) << shownNames().join(", ").toStdString();
    ORVDocumentGroupViewController* page = shownPage();
    EXPECT_EQ(page->groupName(), apptest::SourceListBook::household);
    // Row 1 is the Checking account, whose value arrives after the rows. Only then does the blank
    // value of the group in row 0 mean something, as before that all values may be blank.
    ASSERT_TRUE(processEventsUntil([&] { return !page->membersModel()->index(1, 1).data().toString().isEmpty(); }));
    EXPECT_TRUE(page->membersModel()->index(0, 1).data().toString().isEmpty()) << "a group row shows no value";
    apptest::renderWidget(windowController->window(), QStringLiteral("SourceList/group-page-in-window"));

    // Return on Savings Goals opens that group's page (its hidden account left out).
    page->membersView()->setFocus();
    // The row is made current without a click, so that Return alone has to open it.
    page->membersView()->setCurrentIndex(page->membersModel()->index(0, 0));
    QTest::keyClick(page->membersView(), Qt::Key_Return);
    // No catcher stands in the way here, so the request goes up to the real window, which has to
    // change its content to the sub-group.
    ASSERT_TRUE(processEventsUntil([&] {
        return shownNames() == QStringList{apptest::SourceListBook::travelFund, apptest::SourceListBook::savings};
    })) << shownNames().join(", ").toStdString();
    // The page is fetched anew, as the window may show the sub-group in another controller than
    // the one held in page.
    EXPECT_EQ(shownPage()->groupName(), apptest::SourceListBook::savingsGoals);
}

} // namespace
