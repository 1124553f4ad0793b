// The account page's frame with recording aspects: which aspect is attached, detached and
// refreshed when; a hidden page reading nothing until it appears, one refresh a load; the summary
// made at the first refresh by the account's subtype; the item's properties over the stored
// preferences; the preferences written whole; the item the page describes itself with; the roots
// for a missing account and one whose class moved; the header's connection status line.
#include "app/AccountViews/AccountPageTestWindow.h"

#include "AccountViews/Presenters/ORVPrimaryAccountHeader.h"
#include "SourceList/Public/ORVDisplayableItemBarItem.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h" // the next header needs it first
#include "Layout/Containers/ORVCLayoutContainerPrimitive.h"
#include "Layout/Primitives/ORVCLayoutSpacerPrimitive.h"
#include "platform/store/ManagedObjectContext.h"

#include <QPointer>

using accountpagetest::day;
using accountpagetest::PageWindow;

namespace {

// An aspect that writes down what the page does with it.
class RecordingAspect : public ORVPrimaryAccountViewControllerAspect {
public:
    // The name starts each log line and the key says which entry of the stored properties belongs
    // to this aspect. Each aspect gets a spacer of its own, so a test can tell from the pointer in
    // the page's container which aspect is shown.
    RecordingAspect(QString name, std::shared_ptr<QStringList> log, QString key)
        : m_name(std::move(name)), m_log(log), m_key(std::move(key))
    {
        m_aspectPrimitive = std::make_shared<ORVCLayoutSpacerPrimitive>();
    }
    // Answers true so that the page's own insertNewTransaction succeeds. The type is added to the
    // log line only when there is one: "register insert" or "register insert type-id".
    bool insertNewTransaction(const QString& transactionTypeID) override
    {
        m_log->append(m_name + QStringLiteral(" insert")
                      + (transactionTypeID.isEmpty() ? QString() : QStringLiteral(" ") + transactionTypeID));
        return true;
    }
    QString displayableItemAspectPropertiesKey() const override { return m_key; }
    // configured is empty both before any call and after a call with no properties, so a test
    // can't tell these two apart from it.
    void configureFromDisplayableItemAspectProperties(const std::optional<QVariantMap>& properties) override { configured = properties; }
    // Hands back whatever the test has put in stored. While that is empty the page has nothing to
    // save for this aspect and leaves its key out.
    std::optional<QVariantMap> displayableItemAspectProperties() override { return stored; }
    void refreshDataWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context) override
    {
        // A null context is the page telling the aspect to let go of its data, so it is logged as
        // "drop" and not as a refresh.
        m_log->append(m_name + (context ? QStringLiteral(" refresh") : QStringLiteral(" drop")));
    }
    void setAccountViewController(ORVPrimaryAccountViewController* page) override
    {
        // The comparison must come before the base call, while accountViewController() still
        // answers the former page. Setting the same page again logs nothing, so the log holds real
        // changes only.
        if (page != accountViewController())
            m_log->append(m_name + (page ? QStringLiteral(" attach") : QStringLiteral(" detach")));
        ORVPrimaryAccountViewControllerAspect::setAccountViewController(page);
    }
    std::optional<QVariantMap> configured;
    std::optional<QVariantMap> stored;

private:
    QString m_name;
    std::shared_ptr<QStringList> m_log; // outlives the page, whose end detaches its aspects
    QString m_key;
};

// The real page with its three aspect factories replaced by ones that make recording aspects. The
// overrides can take effect only because the factories are called after the base constructor has
// finished; a virtual call made inside it would not reach this class.
class RecordingPage : public ORVPrimaryAccountViewController {
public:
    // Must be declared before log: members are initialised in the order of declaration, and the
    // reference below is bound to the list created here. The aspects share ownership, so they can
    // still write while the page is being destroyed.
    std::shared_ptr<QStringList> logged = std::make_shared<QStringList>();
    QStringList& log = *logged;
    QList<quint64> summaryClasses;
    // value() answers null for an index out of range, so asking for the summary at index 2 before
    // it is made gives null and doesn't fail.
    RecordingAspect* recording(int index) { return dynamic_cast<RecordingAspect*>(aspects().value(index)); }
    ORVPrimaryAccountViewControllerAspect* summaryAspectForAccountClass(quint64 accountClass) override
    {
        // One entry for each call, so the list shows both the class that was asked for and how
        // often a summary was made.
        summaryClasses.append(accountClass);
        return new RecordingAspect(QStringLiteral("summary"), logged, ORVPrimaryAccountDisplayableItemAspectSummaryPropertiesKey);
    }

protected:
    ORVPrimaryAccountViewControllerAspect* makeTransactionListAspect() override
    {
        return new RecordingAspect(QStringLiteral("register"), logged, ORVPrimaryAccountDisplayableItemAspectTransactionListPropertiesKey);
    }
    ORVPrimaryAccountViewControllerAspect* makeStatementListAspect() override
    {
        return new RecordingAspect(QStringLiteral("statements"), logged, ORVPrimaryAccountDisplayableItemAspectStatementPropertiesKey);
    }
};

// The defaults hold one map for all accounts, keyed by account ID. An account without an entry
// gives an empty map.
QVariantMap primaryAccountFrameStored(PageWindow& fixture)
{
    return fixture.services.defaults->dictionaryForKey(ORVPrimaryAccountDisplayableItemApplicationDefaultsKey)
        .value(fixture.book.checkingID)
        .toMap();
}

} // namespace

TEST(PrimaryAccountPageFrame, AspectsAreAttachedDetachedAndRefreshedOneAtATime)
{
    auto* page = new RecordingPage;
    PageWindow fixture(page);
    ASSERT_TRUE(fixture.show(fixture.itemFor(fixture.book.checking)));
    // The order is register 0, statements 1, summary 2; selectedAspectIndex and recording() both
    // count this way.
    ASSERT_EQ(page->aspects().size(), 3) << "the summary joins at the first refresh";
    EXPECT_EQ(page->summaryClasses, QList<quint64>{ORVCAccountClassChecking});
    // The statements aspect and the summary exist by now but aren't in the log: an aspect that
    // isn't shown is neither attached nor refreshed.
    EXPECT_EQ(page->log.join(QStringLiteral(", ")), QStringLiteral("register attach, register refresh"));

    page->log.clear();
    page->showStatementAspect();
    // The argument is the refresh count to get past. Passing the current one waits for the refresh
    // that the change of aspect asked for.
    ASSERT_TRUE(fixture.settle(fixture.refreshed));
    EXPECT_EQ(page->log.join(QStringLiteral(", ")), QStringLiteral("register detach, statements attach, statements refresh"))
        << "the old aspect leaves before the new one arrives; only the shown one refreshes";
    EXPECT_EQ(page->aspectContainer()->primitives().size(), 1);
    ASSERT_GE(page->aspectContainer()->primitives().size(), 1) << "the register's aspect first";
    // Compares pointers: the container must hold the statements aspect's own primitive, with the
    // register's taken out.
    EXPECT_EQ(page->aspectContainer()->primitives().first(), page->recording(1)->aspectPrimitive());

    page->log.clear();
    ASSERT_TRUE(fixture.refreshNow());
    EXPECT_EQ(page->log.join(QStringLiteral(", ")), QStringLiteral("statements refresh"));
    EXPECT_EQ(page->summaryClasses.size(), 1) << "the summary is made once";

    page->log.clear();
    // The page gives up its context at once, and only the shown aspect is told to drop its data.
    // Nothing is read again until the refresh below, which brings a new context but keeps the
    // aspects.
    page->calculationEnvironmentWillBecomeInvalid();
    EXPECT_EQ(page->log.join(QStringLiteral(", ")), QStringLiteral("statements drop"));
    EXPECT_FALSE(page->mainContext());
    ASSERT_TRUE(fixture.refreshNow());
    EXPECT_TRUE(page->mainContext()) << "a new read-only context at the next refresh";
    EXPECT_EQ(page->summaryClasses.size(), 1) << "the summary made at the first refresh stays";
    EXPECT_TRUE(page->log.contains(QStringLiteral("statements refresh")));

    page->log.clear();
    // Called while the statements are shown, so the page first has to switch to the register. The
    // log then also holds the detach and attach lines, which is why only the insert line is looked
    // for.
    EXPECT_TRUE(page->insertNewTransaction());
    EXPECT_TRUE(page->log.contains(QStringLiteral("register insert")))
        << "new transactions are entered in the register: " << page->log.join(u',').toStdString();
    EXPECT_FALSE(page->log.contains(QStringLiteral("statements insert")));
    EXPECT_EQ(page->selectedAspectIndex(), 0u) << "the register is shown for it";
    page->log.clear();
    EXPECT_TRUE(page->insertNewTransaction(QStringLiteral("type-id")));
    // The register is already shown this time, so no attach or detach comes in between and the
    // whole log can be compared.
    EXPECT_EQ(page->log, QStringList{QStringLiteral("register insert type-id")}) << "the chosen type goes along";
}

TEST(PrimaryAccountPageFrame, AHiddenPageReadsWhenItAppearsAndALoadRefreshesOnce)
{
    auto* page = new RecordingPage;
    PageWindow fixture(page);
    // Every refresh asked for has run (or been passed over) once this answers.
    const auto quiet = [&] {
        bool answered = false;
        page->refreshDataForViewIfNeeded([&](bool) { answered = true; });
        return apptest::processEventsUntil([&] { return answered && fixture.window->pendingOperations() == 0; });
    };
    // Loads while the window is still hidden, so the register is attached but there is no context
    // and no refresh.
    page->loadDataForDisplayableItem(fixture.itemFor(fixture.book.checking));
    ASSERT_TRUE(quiet());
    EXPECT_EQ(fixture.refreshed, 0) << "loaded in a hidden window: nothing read yet";
    EXPECT_FALSE(page->mainContext());
    EXPECT_EQ(page->log.join(QStringLiteral(", ")), QStringLiteral("register attach"));

    fixture.window->window()->show();
    ASSERT_TRUE(fixture.settle(0));
    // settle returns after the first refresh; quiet then gives a second one the chance to run.
    // Only both together make the count of exactly 1 meaningful.
    ASSERT_TRUE(quiet());
    EXPECT_EQ(fixture.refreshed, 1) << "one refresh when the page appears";
    EXPECT_EQ(page->log.join(QStringLiteral(", ")), QStringLiteral("register attach, register refresh"));

    page->log.clear();
    fixture.window->window()->hide();
    // The request is remembered and not carried out while the window is hidden. Showing the window
    // then answers it with one refresh, from 1 to 2.
    page->setNeedsRefreshDataForViewIncludeChildren(true, true);
    ASSERT_TRUE(quiet());
    EXPECT_EQ(fixture.refreshed, 1) << "asked while hidden: waits for the page to appear";
    EXPECT_TRUE(page->log.isEmpty());
    fixture.window->window()->show();
    ASSERT_TRUE(fixture.settle(1));
    ASSERT_TRUE(quiet());
    EXPECT_EQ(fixture.refreshed, 2);
    EXPECT_EQ(page->log, QStringList{QStringLiteral("register refresh")});

    // Shown, the same item again and another one are each one refresh.
    page->log.clear();
    // Loading the same item again isn't skipped as unchanged: it counts as a load and refreshes
    // once, as does the switch to another account after it.
    page->loadDataForDisplayableItem(fixture.itemFor(fixture.book.checking));
    ASSERT_TRUE(fixture.settle(2));
    ASSERT_TRUE(quiet());
    EXPECT_EQ(fixture.refreshed, 3);
    page->loadDataForDisplayableItem(fixture.itemFor(fixture.book.savings));
    ASSERT_TRUE(fixture.settle(3));
    ASSERT_TRUE(quiet());
    EXPECT_EQ(fixture.refreshed, 4);
    EXPECT_EQ(page->accountID(), fixture.book.savingsID);
}

TEST(PrimaryAccountPageRegisterRefresh, WhatWasCommittedWhileThePageWasHiddenShowsWhenItAppears)
{
    // Uses the real page and its real register, as the test is about the rows shown and not about
    // the calls to the aspects.
    PageWindow fixture;
    auto& book = fixture.book;
    book.book(book.checking, book.salary, "100", day(3, 1), QStringLiteral("Pay"));
    ASSERT_TRUE(book.save());
    ASSERT_TRUE(fixture.show(fixture.itemFor(book.checking)));
    EXPECT_EQ(fixture.registerTitles(), QStringLiteral("Pay"));

    fixture.window->window()->hide();
    book.book(book.checking, book.groceries, "-30", day(3, 5), QStringLiteral("Shop"));
    ASSERT_TRUE(book.save());
    // Taken after the save, so a refresh set off by the commit itself would already be included;
    // the check below is about the explicit request made while hidden.
    const int before = fixture.refreshed;
    bool answered = false;
    fixture.page->setNeedsRefreshDataForViewIncludeChildren(true, true);
    // The callback is called even though nothing is read, so the wait ends on an answer and not on
    // a time limit.
    fixture.page->refreshDataForViewIfNeeded([&](bool) { answered = true; });
    ASSERT_TRUE(apptest::processEventsUntil([&] { return answered; }));
    EXPECT_EQ(fixture.refreshed, before);
    EXPECT_EQ(fixture.registerTitles(), QStringLiteral("Pay")) << "nothing read while hidden";

    fixture.window->window()->show();
    ASSERT_TRUE(fixture.settle(before));
    EXPECT_EQ(fixture.registerTitles(), QStringLiteral("Pay, Shop"));
    EXPECT_FALSE(
        apptest::renderWidget(fixture.window->window(), QStringLiteral("AccountViews/account-page-shown-again")).picture.isEmpty());
}

TEST(PrimaryAccountPageFrame, ThePageTakesItsBarItemsAndTheirButtonsAlongWhenItGoes)
{
    // No window and no loaded account: the bar items exist from construction, and their lifetime
    // must depend on the page alone.
    auto* page = new ORVPrimaryAccountViewController;
    QList<QPointer<QObject>> held;
    for (const auto& items : {page->leadingBarItems(), page->trailingBarItems()}) {
        ASSERT_FALSE(items.isEmpty());
        for (ORVDisplayableItemBarItem* item : items) {
            ASSERT_TRUE(item && item->view());
            // A QPointer turns null when its object is destroyed. Item and view are held
            // separately because either could outlive the other.
            held << QPointer<QObject>(item) << QPointer<QObject>(item->view());
        }
    }
    delete page;
    for (const QPointer<QObject>& each : std::as_const(held))
        EXPECT_FALSE(each) << "left behind: " << (each ? each->objectName().toStdString() : std::string());
}

TEST(PrimaryAccountPageFrame, TheSummaryFollowsTheAccountsSubtype)
{
    struct Case {
        quint64 accountClass;
        ORVPrimaryAccountSummaryKind kind;
    };
    // Asset and Liability themselves get the bank summary. The last two rows are classes that
    // belong to none of the specific kinds, an expense category and 0, and both fall back to the
    // investment summary.
    const QList<Case> cases = {
        {ORVCAccountClassAsset, ORVPrimaryAccountSummaryKind::Bank},
        {ORVCAccountClassChecking, ORVPrimaryAccountSummaryKind::Bank},
        {ORVCAccountClassCertificateOfDeposit, ORVPrimaryAccountSummaryKind::Bank},
        {2000, ORVPrimaryAccountSummaryKind::Investment},
        {2003, ORVPrimaryAccountSummaryKind::Investment},
        {ORVCAccountClassLiability, ORVPrimaryAccountSummaryKind::Bank},
        {4001, ORVPrimaryAccountSummaryKind::Loan},
        {4002, ORVPrimaryAccountSummaryKind::Loan},
        {5001, ORVPrimaryAccountSummaryKind::CreditCard},
        {5003, ORVPrimaryAccountSummaryKind::CreditCard},
        {ORVCAccountClassExpenseCategory, ORVPrimaryAccountSummaryKind::Investment},
        {0, ORVPrimaryAccountSummaryKind::Investment},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(ORVPrimaryAccountViewController::summaryKindForAccountClass(entry.accountClass), entry.kind) << entry.accountClass;
}

TEST(PrimaryAccountPageFrame, AStoredSummaryModeShowsAnEmptyContainerUntilTheFirstRefreshMakesTheSummary)
{
    auto* page = new RecordingPage;
    PageWindow fixture(page);
    // The stored mode is one more than the aspect's index: 3 here selects index 2, the summary,
    // which isn't there yet.
    fixture.services.defaults->setObject(QVariantMap{{fixture.book.checkingID, QVariantMap{{ORVPrimaryAccountDisplayableItemModeKey, 3}}}},
                                         ORVPrimaryAccountDisplayableItemApplicationDefaultsKey);
    page->loadDataForDisplayableItem(fixture.itemFor(fixture.book.checking));
    EXPECT_EQ(page->selectedAspectIndex(), 2u);
    EXPECT_EQ(page->currentAspect(), nullptr) << "no summary before the first refresh";
    (void)page->view();
    // Builds the layout while the window is still hidden, so that the container exists and can be
    // seen to be empty before any refresh.
    page->rootPrimitive();
    ASSERT_TRUE(page->aspectContainer());
    EXPECT_TRUE(page->aspectContainer()->primitives().isEmpty());
    const int before = fixture.refreshed;
    fixture.window->window()->show();
    ASSERT_TRUE(fixture.settle(before));
    ASSERT_TRUE(page->recording(2));
    // The index was 2 all along; once the refresh has added the summary, the page has to attach it
    // by itself. The register was never selected, so it must not have been refreshed.
    EXPECT_EQ(page->currentAspect(), page->recording(2)) << "shown without the user doing anything";
    EXPECT_EQ(page->aspectContainer()->primitives().value(0), page->recording(2)->aspectPrimitive());
    EXPECT_TRUE(page->log.contains(QStringLiteral("summary attach")));
    EXPECT_TRUE(page->log.contains(QStringLiteral("summary refresh")));
    EXPECT_FALSE(page->log.contains(QStringLiteral("register refresh")));
}

TEST(PrimaryAccountPageFrame, TheItemsPropertiesWinOverTheStoredOnesAndAreConsumed)
{
    auto* page = new RecordingPage;
    PageWindow fixture(page);
    // The item below brings only b=3. Merging key by key gives a=1 from here and b=3 from the
    // item; replacing the whole map would lose a.
    const QVariantMap storedRegister{{QStringLiteral("a"), 1}, {QStringLiteral("b"), 2}};
    fixture.services.defaults->setObject(
        QVariantMap{{fixture.book.checkingID,
                     QVariantMap{{ORVPrimaryAccountDisplayableItemModeKey, 1},
                                 {ORVPrimaryAccountDisplayableItemTimeFilterKey, 10},
                                 {ORVPrimaryAccountDisplayableItemStatusFilterKey, 104},
                                 {ORVPrimaryAccountDisplayableItemResolveGroupingKey, true},
                                 {ORVPrimaryAccountDisplayableItemAspectTransactionListPropertiesKey, storedRegister}}}},
        ORVPrimaryAccountDisplayableItemApplicationDefaultsKey);
    // The item leaves out the status filter and the statement properties on purpose, to show the
    // stored value being used for the one and nothing being configured for the other.
    ORVDisplayableItem item = fixture.itemFor(fixture.book.checking);
    item.setProperties(
        QVariantMap{{ORVPrimaryAccountDisplayableItemModeKey, 2},
                    {ORVPrimaryAccountDisplayableItemTimeFilterKey, 12},
                    {ORVPrimaryAccountDisplayableItemResolveGroupingKey, false},
                    {ORVPrimaryAccountDisplayableItemAspectTransactionListPropertiesKey, QVariantMap{{QStringLiteral("b"), 3}}}});
    page->loadDataForDisplayableItem(item);
    EXPECT_EQ(page->selectedAspectIndex(), 1u) << "mode 2 over the stored 1";
    EXPECT_EQ(page->transactionTimeFilter(), 12u) << "12 over the stored 10";
    EXPECT_EQ(page->transactionStatusFilter(), 104u) << "the stored one where the item has none";
    // Neither the item nor the stored entry has this filter, so it is the page's default.
    EXPECT_EQ(page->lineItemAccountStatusFilter(), 1000u);
    // False is a value like any other here: a merge that took it for "not given" would keep the
    // stored true.
    EXPECT_FALSE(page->resolveGrouping()) << "the item's flag, though false";
    ASSERT_TRUE(page->recording(0)->configured);
    EXPECT_EQ(*page->recording(0)->configured, (QVariantMap{{QStringLiteral("a"), 1}, {QStringLiteral("b"), 3}}))
        << "merged, the item winning";
    EXPECT_FALSE(page->recording(1)->configured) << "neither carries statement properties";
    EXPECT_FALSE(item.properties()) << "the item's one-time requests are consumed";
    EXPECT_TRUE(page->firstTimeLoad());
}

TEST(PrimaryAccountPageFrame, WithNothingStoredTheRegisterShowsWithoutFilters)
{
    auto* page = new RecordingPage;
    PageWindow fixture(page);
    // Built by hand with no properties, and nothing is stored for the account, so the values below
    // are the page's own defaults: the All codes 10, 100 and 1000.
    page->loadDataForDisplayableItem(
        ORVDisplayableItem(QStringLiteral("com.orvworks.tallora.displayable.account"), fixture.book.checkingID));
    EXPECT_EQ(page->selectedAspectIndex(), 0u);
    EXPECT_EQ(page->transactionTimeFilter(), 10u);
    EXPECT_EQ(page->transactionStatusFilter(), 100u);
    EXPECT_EQ(page->lineItemAccountStatusFilter(), 1000u);
    EXPECT_FALSE(page->resolveGrouping());
    EXPECT_FALSE(page->hasTransactionFilters());
    EXPECT_EQ(page->transactionFilterDescription(), QStringLiteral("Transactions"));
}

TEST(PrimaryAccountPageFrame, PreferencesAreStoredWholeAndTheItemDescribesThePage)
{
    auto* page = new RecordingPage;
    PageWindow fixture(page);
    // Two entries to tell two rules apart: the account's own entry is replaced, so "left over"
    // must go, while the entry of the other account must survive the write.
    fixture.services.defaults->setObject(QVariantMap{{fixture.book.checkingID, QVariantMap{{QStringLiteral("left over"), 1}}},
                                                     {QStringLiteral("other account"), QVariantMap{{QStringLiteral("kept"), 2}}}},
                                         ORVPrimaryAccountDisplayableItemApplicationDefaultsKey);
    ASSERT_TRUE(fixture.show(fixture.itemFor(fixture.book.checking)));
    // Has to be set before the changes below, because the page asks its aspects for their
    // properties when it writes the preferences.
    page->recording(0)->stored = QVariantMap{{QStringLiteral("selection"), QStringList{QStringLiteral("x")}}};
    page->transactionFilterChanged(11, true);
    page->toggleResolveGrouping();
    page->showStatementAspect();
    // Nothing was saved explicitly: changing a filter, the grouping or the aspect writes the
    // preferences by itself.
    const QVariantMap stored = primaryAccountFrameStored(fixture);
    EXPECT_FALSE(stored.contains(QStringLiteral("left over"))) << "the account's entry is replaced whole";
    // Index 1, the statements, is stored as mode 2.
    EXPECT_EQ(stored.value(ORVPrimaryAccountDisplayableItemModeKey).toLongLong(), 2);
    EXPECT_EQ(stored.value(ORVPrimaryAccountDisplayableItemTimeFilterKey).toULongLong(), 11u);
    EXPECT_EQ(stored.value(ORVPrimaryAccountDisplayableItemStatusFilterKey).toULongLong(), 100u);
    EXPECT_EQ(stored.value(ORVPrimaryAccountDisplayableItemAccountStatusFilterKey).toULongLong(), 1000u);
    EXPECT_TRUE(stored.value(ORVPrimaryAccountDisplayableItemResolveGroupingKey).toBool());
    EXPECT_EQ(stored.value(ORVPrimaryAccountDisplayableItemAspectTransactionListPropertiesKey).toMap(), *page->recording(0)->stored);
    EXPECT_FALSE(stored.contains(ORVPrimaryAccountDisplayableItemAspectStatementPropertiesKey)) << "nil properties are not stored";
    EXPECT_TRUE(fixture.services.defaults->dictionaryForKey(ORVPrimaryAccountDisplayableItemApplicationDefaultsKey)
                    .contains(QStringLiteral("other account")));

    // The item the workspace keeps: loading it into a new page shows the same.
    const ORVDisplayableItem described = page->displayableItem();
    EXPECT_EQ(described.identifier(), fixture.book.checkingID);
    EXPECT_EQ(described.property(ORVPrimaryAccountDisplayableItemModeKey).toLongLong(), 2);
    EXPECT_EQ(described.property(ORVPrimaryAccountDisplayableItemTimeFilterKey).toULongLong(), 11u);
    EXPECT_TRUE(described.property(ORVPrimaryAccountDisplayableItemResolveGroupingKey).toBool());
    // With the stored entry gone, the second page can take its state only from the item. If it
    // stayed, the checks below would pass even for an item that carried nothing.
    fixture.services.defaults->removeObjectForKey(ORVPrimaryAccountDisplayableItemApplicationDefaultsKey);
    RecordingPage other;
    other.loadDataForDisplayableItem(described);
    EXPECT_EQ(other.selectedAspectIndex(), 1u);
    EXPECT_EQ(other.transactionTimeFilter(), 11u);
    EXPECT_TRUE(other.resolveGrouping());
    EXPECT_EQ(other.recording(0)->configured, page->recording(0)->stored);
}

TEST(PrimaryAccountPageFrame, DerivedKeysFollowTheirSources)
{
    // Answers the keys whose observers must be told when the given key changes.
    const auto affected = [](const char* key) { return ORVPrimaryAccountViewController::keysAffectedByKey(QString::fromLatin1(key)); };
    EXPECT_TRUE(affected("selectedAspectIndex").contains(QStringLiteral("showSelectedLineItemTotal")));
    EXPECT_TRUE(affected("selectedAspectIndex").contains(QStringLiteral("registerAspectSelected")));
    EXPECT_TRUE(affected("selectedAspectIndex").contains(QStringLiteral("shouldAllowSearch")));
    EXPECT_TRUE(affected("importResult").contains(QStringLiteral("statusImage")));
    EXPECT_TRUE(affected("lastSuccessfulImportDate").contains(QStringLiteral("connectionStatusDescription")));
    // A new import date changes the wording of the status line but not its picture, so the picture
    // isn't announced.
    EXPECT_FALSE(affected("lastSuccessfulImportDate").contains(QStringLiteral("statusImage")));
    EXPECT_TRUE(affected("lineItemAccountStatusFilter").contains(QStringLiteral("hasTransactionFilters")));
    // A key that nothing depends on answers just itself, so the list is never empty for it.
    EXPECT_EQ(affected("searchString"), QStringList{QStringLiteral("searchString")});
}

// ---- Roots ----

TEST(PrimaryAccountPageRoots, AMissingAccountAndAMovedClassReplaceThePageUntilTheyAreBack)
{
    PageWindow fixture;
    auto* page = fixture.page;
    ASSERT_TRUE(fixture.show(fixture.itemFor(fixture.book.savings)));
    EXPECT_EQ(page->shownRoot(), ORVPrimaryAccountRoot::Main);
    // Kept so that the pointer can be compared later: when the account belongs here again, the
    // page must put back this same root and not build another.
    const ORVCLayoutPrimitivePtr main = page->heldRootPrimitive();
    EXPECT_FALSE(apptest::renderWidget(fixture.window->window(), QStringLiteral("AccountViews/account-page-root-main")).picture.isEmpty());

    // The page looks at the class only when it refreshes, so the change is saved and refreshed
    // before each check. A failed ASSERT in here leaves only the lambda, not the test.
    const auto setClass = [&](ORVCAccountClass accountClass) {
        fixture.book.perform([&] { ASSERT_TRUE(fixture.book.savings->setAccountClass(accountClass)); });
        ASSERT_TRUE(fixture.book.save());
        ASSERT_TRUE(fixture.refreshNow());
    };
    setClass(ORVCAccountClassRealEstate);
    EXPECT_EQ(page->shownRoot(), ORVPrimaryAccountRoot::AccountClassChanged);
    EXPECT_NE(page->heldRootPrimitive(), main);
    EXPECT_FALSE(
        apptest::renderWidget(fixture.window->window(), QStringLiteral("AccountViews/account-page-root-class-changed")).picture.isEmpty());
    setClass(ORVCAccountClassAsset);
    EXPECT_EQ(page->shownRoot(), ORVPrimaryAccountRoot::Main) << "a plain Asset belongs on the page";
    EXPECT_EQ(page->heldRootPrimitive(), main);
    // Puts the class back, so that the root shown after the deletion comes from the missing
    // account and not from a class that moved.
    setClass(ORVCAccountClassSavings);

    // The page still has the savings account's ID as its item; after the next refresh that ID
    // finds nothing.
    fixture.book.perform([&] { fixture.book.moc()->deleteObject(fixture.book.savings); });
    ASSERT_TRUE(fixture.book.save());
    ASSERT_TRUE(fixture.refreshNow());
    EXPECT_EQ(page->shownRoot(), ORVPrimaryAccountRoot::AccountMissing);
    const auto missing = apptest::renderWidget(fixture.window->window(), QStringLiteral("AccountViews/account-page-root-missing"));
    EXPECT_FALSE(missing.picture.isEmpty());
}

TEST(PrimaryAccountPageRoots, TheRootsFollowTheAccount)
{
    ORVPrimaryAccountHeaderState state;
    // accountFound is false in a new state, and that decides before subtype or class are looked
    // at.
    EXPECT_EQ(ORVPrimaryAccountHeader::rootFor(state), ORVPrimaryAccountRoot::AccountMissing);
    state.accountFound = true;
    struct Case {
        quint64 subType;
        quint64 accountClass;
        ORVPrimaryAccountRoot root;
    };
    // The first three rows share subtype 1 and differ only in class, so the class alone sends real
    // estate and automobiles away while a plain asset stays. The rows with subtypes 2 and 5 stay
    // on the main root.
    for (const Case& entry : QList<Case>{{1, ORVCAccountClassAsset, ORVPrimaryAccountRoot::Main},
                                         {1, ORVCAccountClassRealEstate, ORVPrimaryAccountRoot::AccountClassChanged},
                                         {1, ORVCAccountClassAutomobile, ORVPrimaryAccountRoot::AccountClassChanged},
                                         {2, ORVCAccountClassChecking, ORVPrimaryAccountRoot::Main},
                                         {5, 4001, ORVPrimaryAccountRoot::Main}}) {
        state.accountSubType = entry.subType;
        state.accountClass = entry.accountClass;
        EXPECT_EQ(ORVPrimaryAccountHeader::rootFor(state), entry.root) << entry.accountClass;
    }
}

// ---- Status line ----

TEST(PrimaryAccountPageStatus, TheStatusLineByConnectionResultAndSignIn)
{
    const orv::Date session = day(3, 18);
    // Earlier than the session date, so the text shows which of the two was used: the session's
    // when there is one, this one otherwise.
    const orv::Date lastGood = day(3, 10);
    const orv::Error signIn(QStringLiteral("ORVServiceAccount"), 1,
                            {{orv::NSLocalizedFailureReasonErrorKey, QStringLiteral("Your password changed.")}});
    // Same domain and code as the error above but no failure reason, so the page has to use its
    // own wording.
    const orv::Error signInWithoutReason(QStringLiteral("ORVServiceAccount"), 1);
    const auto updated = [](const orv::Date& date) {
        // Goes through the page's own formatter, so the expected text doesn't depend on the locale
        // or on the exact date format.
        return QStringLiteral("Updated: %1").arg(ORVPrimaryAccountHeader::statusDateFormatter().stringFromDate(date));
    };
    struct Case {
        const char* name;
        bool connected;
        qint64 connectionType;
        qint64 code;
        std::optional<orv::Date> sessionDate;
        std::optional<orv::Error> error;
        QString image;
        QString text;
    };
    // Read together, the rows give the order of the tests. Not connected comes before everything,
    // even a sign-in error. A code other than 0 comes next: -3 with a sign-in error still reads
    // "Error -3 updating". A sign-in error counts only for connection type 1; type 2 with the same
    // error reads as updated. Positive codes take the error picture, negative ones the offline
    // picture.
    const QList<Case> cases = {
        {"direct access, sign-in error", true, 1, 0, session, signIn, ORVPrimaryAccountStatusImages::disconnected,
         QStringLiteral("Your password changed.")},
        {"direct access, sign-in error without reason", true, 1, 0, session, signInWithoutReason,
         ORVPrimaryAccountStatusImages::disconnected, QStringLiteral("Unable to sign in with Tallora ID")},
        {"OFX with the same error", true, 2, 0, session, signIn, ORVPrimaryAccountStatusImages::updated, updated(session)},
        {"no session date", true, 2, 0, std::nullopt, std::nullopt, ORVPrimaryAccountStatusImages::updated, updated(lastGood)},
        {"positive code", true, 2, 7, session, std::nullopt, ORVPrimaryAccountStatusImages::error, QStringLiteral("Error 7 updating")},
        {"negative code", true, 1, -3, session, signIn, ORVPrimaryAccountStatusImages::offline, QStringLiteral("Error -3 updating")},
        {"not connected", false, 0, 0, std::nullopt, signIn, ORVPrimaryAccountStatusImages::offline, QStringLiteral("Not Connected")},
    };
    for (const Case& entry : cases) {
        ORVPrimaryAccountHeaderState state;
        state.accountFound = true;
        state.connectedAccount = entry.connected;
        state.importConnectionType = entry.connectionType;
        state.importResult.code = entry.code;
        state.importSessionDate = entry.sessionDate;
        state.lastSuccessfulImportDate = lastGood;
        EXPECT_EQ(ORVPrimaryAccountHeader::statusImageName(state, entry.error), entry.image) << entry.name;
        EXPECT_EQ(ORVPrimaryAccountHeader::connectionStatusDescription(state, entry.error), entry.text) << entry.name;
    }
}

TEST(PrimaryAccountPageStatus, AnImportTodayReadsTodayWithItsTime)
{
    ORVPrimaryAccountHeaderState state;
    state.connectedAccount = true;
    state.importConnectionType = 2;
    // Uses the real clock, unlike the fixed dates above, because the formatter's "Today" is
    // relative to the actual day.
    state.importSessionDate = orv::Date::now();
    const QString text = ORVPrimaryAccountHeader::connectionStatusDescription(state, std::nullopt);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Updated: Today"))) << text.toStdString();
    EXPECT_GT(text.size(), QStringLiteral("Updated: Today").size()) << "with its time";
    // Compares addresses: two calls must answer the same object, not two equal ones.
    EXPECT_EQ(&ORVPrimaryAccountHeader::statusDateFormatter(), &ORVPrimaryAccountHeader::statusDateFormatter()) << "one shared formatter";
}

TEST(PrimaryAccountPageStatus, TheHeaderInEachStatusIsDrawn)
{
    PageWindow fixture;
    auto* page = fixture.page;
    ASSERT_TRUE(fixture.show(fixture.itemFor(fixture.book.checking)));
    EXPECT_EQ(page->connectionStatusDescription(), QStringLiteral("Not Connected"));
    EXPECT_FALSE(apptest::renderWidget(fixture.window->window(), QStringLiteral("AccountViews/account-page-status-not-connected"))
                     .picture.isEmpty());

    // An OFX connection that updated, then one that failed, then a direct-access one whose sign-in fails.
    std::shared_ptr<ORVCAccountingImportBankServiceAccountInfo> info;
    fixture.book.perform([&] {
        // The connection belongs to the import side of the book's context, not to the account, and
        // is tied to the account by its ID alone.
        const auto extension = importContextExtension(*fixture.book.context);
        ASSERT_TRUE(extension);
        info = extension->insertNewOFXImportBankServiceInfoWithPrimaryAccountId(fixture.book.checkingID, 1, QStringLiteral("1234"),
                                                                                QString(), std::nullopt, QString(), QString(), QString(),
                                                                                QString(), QString());
        ASSERT_TRUE(info);
        // Type 2 is the OFX connection of the table above; type 1, set further down, is direct
        // access.
        info->setConnectionType(2);
        ASSERT_TRUE(info->setImportSessionDate(day(3, 18)));
    });
    ASSERT_TRUE(fixture.book.save());
    // The header's state is read at a refresh, so each change to the connection is saved and
    // refreshed before the status is checked.
    ASSERT_TRUE(fixture.refreshNow());
    EXPECT_TRUE(page->header().connectedAccount);
    EXPECT_EQ(page->statusImage(), ORVPrimaryAccountStatusImages::updated);
    EXPECT_TRUE(page->connectionStatusDescription().startsWith(QStringLiteral("Updated: ")));
    const auto updatedPicture = apptest::renderWidget(fixture.window->window(), QStringLiteral("AccountViews/account-page-status-updated"));
    EXPECT_FALSE(updatedPicture.picture.isEmpty());

    // The second number is the code that reaches the status line: 7 gives "Error 7 updating".
    fixture.book.perform([&] { info->setImportSessionResult({1, 7}); });
    ASSERT_TRUE(fixture.book.save());
    ASSERT_TRUE(fixture.refreshNow());
    EXPECT_EQ(page->statusImage(), ORVPrimaryAccountStatusImages::error);
    EXPECT_EQ(page->connectionStatusDescription(), QStringLiteral("Error 7 updating"));
    EXPECT_FALSE(
        apptest::renderWidget(fixture.window->window(), QStringLiteral("AccountViews/account-page-status-error")).picture.isEmpty());

    fixture.book.perform([&] {
        // The code has to be 0 again, since any other code is reported before a sign-in error. The
        // type must be 1 for that error to count at all.
        info->setImportSessionResult({0, 0});
        info->setConnectionType(1);
    });
    ASSERT_TRUE(fixture.book.save());
    // Replaces the reader for the whole class, not for this page alone. The error has no reason,
    // so the general wording is expected.
    ORVPrimaryAccountViewController::setSignInErrorReader(
        [](ORVPrimaryAccountViewController*) { return std::optional<orv::Error>(orv::Error(QStringLiteral("ORVServiceAccount"), 1)); });
    ASSERT_TRUE(fixture.refreshNow());
    // The sign-in error isn't part of the saved book, so the page is also told that the document's
    // status has changed before its status is checked.
    page->documentStatusDidChange();
    EXPECT_EQ(page->statusImage(), ORVPrimaryAccountStatusImages::disconnected);
    EXPECT_EQ(page->connectionStatusDescription(), QStringLiteral("Unable to sign in with Tallora ID"));
    EXPECT_FALSE(
        apptest::renderWidget(fixture.window->window(), QStringLiteral("AccountViews/account-page-status-disconnected")).picture.isEmpty());
    // The reader is static and would outlive this test; without the reset, pages in later tests
    // would see the same sign-in error.
    ORVPrimaryAccountViewController::setSignInErrorReader({});
}
