// The advisor page in a window on the test document with the shipped tracks and recommendations:
// panels by track with the latest acted-on track first, their buttons with "Not Now" last, the
// answers ("Not Now", the presentations' Done and Cancel, Reset), the stored answers, the account
// popover, the budget the review opens, refreshes that overtake each other, and pictures.
#include "app/Dashboards/AdvisorTestBook.h"
#include "app/Reports/ReportTestBook.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"

#include "Budgets/ORVBudgetsModule.h"
#include "Dashboards/Controllers/ORVAdvisorViewController.h"
#include "Dashboards/ORVDashboardsActions.h"
#include "Dashboards/ORVDashboardsModule.h"
#include "OnlineBanking/ORVOnlineBankingModule.h"

#include "Shell/Public/ORVAccountingContextUIState.h"
#include "Shell/Public/ORVApplicationEnvironment.h"
#include "SourceList/Public/ORVDisplayableItemPresenterContainerModalController.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Layout/Containers/ORVCLayoutContainerPrimitive.h"
#include "Layout/Primitives/ORVCLayoutSpacerPrimitive.h"
#include "MacOSSupport/Actions/ORVMCommand.h"
#include "MacOSSupport/Assistants/ORVMAssistantTypes.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Controls/ORVMLayoutButtonPrimitives.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Popovers/ORVMPopover.h"
#include "MacOSSupport/Primitives/ORVMLayoutLabelPrimitive.h"

#include <QMainWindow>
#include <QPushButton>

#include <algorithm>

namespace advisortest {
namespace {

// A window on the document's engine that takes the page's modal presentations and keeps them
// until the test ends them with a button.
class AdvisorWindow : public reporttest::EngineWindow, public ORVDisplayableItemResponder {
public:
    using reporttest::EngineWindow::EngineWindow;
    // Nothing is shown. Each call adds one entry to all three lists, so entry n of items, modals
    // and completions describes the same presentation. A test ends it by calling the stored
    // completion with a button number, 1 for the first of the handler's buttons and 2 for the
    // second, as in completions.first()(2) for Cancel.
    std::optional<bool> presentDisplayableItemModally(const ORVDisplayableItem& item, QObject* modalHandler,
                                                      const std::function<void(qint64)>& completion) override
    {
        items.append(item);
        // A handler of another class is stored as null, not skipped, which keeps the three lists
        // the same length.
        modals.append(qobject_cast<ORVDisplayableItemPresenterContainerModalController*>(modalHandler));
        completions.append(completion);
        return true;
    }
    QList<ORVDisplayableItem> items;
    // Guarded pointers: the window does not own the handlers, and an entry turns null once its
    // handler is destroyed.
    QList<QPointer<ORVDisplayableItemPresenterContainerModalController>> modals;
    QList<std::function<void(qint64)>> completions;
};

// The fixture for every test here. Panels are built asynchronously, so the page may only be read
// after rebuilds has gone up, which show() and refresh() wait for. Time stands still unless a test
// assigns now, and changes made directly on a recommendation reach the panels at the next refresh.
class AdvisorPageTests : public Book {
protected:
    void SetUp() override
    {
        // First, because the accounts, the document's engine and the clock value used below all
        // come from the book.
        Book::SetUp();
        ORVApplicationEnvironment environment;
        ORVDashboardsModule::registerModule(environment);
        // The steps of the account and budget setup assistants.
        ORVOnlineBankingModule::registerModule(environment);
        ORVBudgetsModule::registerModule(environment);
        // Cash and Money Market, made below, are kept in no member because no test acts on them.
        // They are there to be missing from the account popover, which must list just these three.
        checking = account(ORVCAccountClassChecking, "Checking");
        savings = account(ORVCAccountClassSavings, "Savings");
        card = account(ORVCAccountClassCreditCard, "Visa");
        account(ORVCAccountClassCash, "Cash");
        account(ORVCAccountClassMoneyMarket, "Money Market");
        save();
        // The shared presenter is replaced for the whole process, so the earlier one is kept and
        // put back in TearDown(). Until then alerts get their answers from the script and are
        // recorded in presenter.
        previousPresenter = ORVMSheetPresenter::setShared(presenter);
        window = std::make_unique<AdvisorWindow>(document.accountingEngine());
        // The lambda reads now at each call, so a test moves the page's time just by assigning the
        // member.
        page->setClock([this] { return now; });
        // Connected before the window takes the page, so that the very first build is counted.
        // With the page as context object the connection ends when the page is destroyed.
        QObject::connect(page, &ORVAdvisorViewController::panelsRebuilt, page, [this] { ++rebuilds; });
        window->setContentViewController(page);
        window->window()->resize(720, 860);
    }
    void TearDown() override
    {
        // Setup in reverse: the window goes while the document and the scripted presenter are
        // still in place, so anything the page does on its way out still meets both. Then the
        // presenter is restored, and the book closes last.
        window.reset();
        ORVMSheetPresenter::setShared(previousPresenter);
        Book::TearDown();
    }

    // Waits for the first build only; once rebuilds is above zero it no longer waits for a new
    // one. Bookings, budgets and clock changes that the first panels should reflect must therefore
    // be made before the call.
    bool show()
    {
        window->window()->show();
        return apptest::processEventsUntil([&] { return rebuilds > 0; });
    }
    bool refresh()
    {
        // Taken before the request, so that only a rebuild that follows it ends the wait. With 3
        // rebuilds so far, the fourth returns true.
        const int before = rebuilds;
        page->setNeedsRefreshDataForViewIncludeChildren(false, true);
        return apptest::processEventsUntil([&] { return rebuilds > before; });
    }

    // "track/recommendation" of every panel, in the page's order.
    QStringList panels() const
    {
        // The container holds stacks and spacers side by side. A spacer fails the cast and is
        // passed over, and so is a child of a stack that carries no result. The stack's identifier
        // gives the part before the slash.
        QStringList shown;
        for (const auto& stack : page->recommendationsContainer()->primitives())
            if (auto* container = dynamic_cast<ORVCLayoutContainerPrimitive*>(stack.get()))
                for (const auto& panel : container->primitives())
                    if (const auto result = resultOf(panel.get()))
                        shown << stack->identifier() + "/" + result->recommendation->identifier;
        return shown;
    }
    // Null when the primitive carries no object or one of another class, which is how the lookups
    // tell a panel from its neighbours. The argument itself must not be null.
    static ORVAdvisorRecommendationResult::Ref resultOf(ORVCLayoutPrimitive* panel)
    {
        return std::dynamic_pointer_cast<ORVAdvisorRecommendationResult>(orv::objectFromVariant(panel->ownRepresentedObject()));
    }
    // Searches all stacks and returns the first match, or null when the recommendation has no
    // panel; tests use the null to check that a panel is gone. The pointer is borrowed from the
    // page's layout, so look it up again after a refresh instead of keeping it.
    ORVCLayoutPrimitive* panelOf(const QString& identifier) const
    {
        for (const auto& stack : page->recommendationsContainer()->primitives())
            if (auto* container = dynamic_cast<ORVCLayoutContainerPrimitive*>(stack.get()))
                for (const auto& panel : container->primitives())
                    if (const auto result = resultOf(panel.get()); result && result->recommendation->identifier == identifier)
                        return panel.get();
        return nullptr;
    }
    // In layout order. The list is empty both when there is no such panel and when the panel has
    // no row of buttons, so a test that expects no buttons should also check panelOf().
    QList<ORVMLayoutButtonPrimitive*> buttonsOf(const QString& identifier) const
    {
        QList<ORVMLayoutButtonPrimitive*> found;
        ORVCLayoutPrimitive* panel = panelOf(identifier);
        auto* container =
            panel ? dynamic_cast<ORVCLayoutContainerPrimitive*>(panel->primitiveWithIdentifier("recommendation-buttons")) : nullptr;
        if (container)
            for (const auto& primitive : container->primitives())
                if (auto* button = dynamic_cast<ORVMLayoutButtonPrimitive*>(primitive.get()))
                    found.append(button);
        return found;
    }
    QStringList titlesOf(const QString& identifier) const
    {
        QStringList titles;
        for (ORVMLayoutButtonPrimitive* button : buttonsOf(identifier))
            titles << button->buttonTitle();
        return titles;
    }
    // What a layout button sends: its primitive's represented object (the panel's result) and
    // identifier, its widget as the source.
    static ORVMCommand commandOf(ORVMLayoutButtonPrimitive& button, QWidget* widget)
    {
        return ORVMCommand::carrying(ORVMRepresentedObjectCommand{button.representedObject(), button.identifier()}, widget);
    }
    // A button of the panel as the user presses it.
    void press(const QString& identifier, const QString& title)
    {
        // Sends the command straight to the page, with no mouse event. The first button with the
        // title is used, and the return keeps a rebuild caused by the action from disturbing a
        // loop that is still running.
        for (ORVMLayoutButtonPrimitive* button : buttonsOf(identifier))
            if (button->buttonTitle() == title) {
                // Stands in for the button's real widget as the command's source. It lives only
                // for this call.
                QPushButton widget(window->window());
                EXPECT_TRUE(page->performAction(button->buttonAction, commandOf(*button, &widget)));
                return;
            }
        // Reached when no title matched. It marks the test as failed but does not stop it, so
        // callers assert on the result, such as the number of modals, before they read it.
        ADD_FAILURE() << "no button " << title.toStdString() << " on " << identifier.toStdString();
    }
    // Looks in the advisor's tracks and not on the page, so it also finds recommendations without
    // a panel, such as "review-budget" before there is a budget. An unknown identifier gives null,
    // and the tests use the result unchecked, so the identifier must exist in the shipped tracks.
    ORVAdvisorRecommendationRef recommendation(const QString& identifier) const
    {
        for (const auto& track : page->advisor()->tracks())
            if (const auto found = track->recommendationForID(identifier))
                return found;
        return nullptr;
    }
    // The texts the panel's labels show, in layout order (only those its conditions let in).
    static QStringList textsOf(ORVCLayoutPrimitive* primitive)
    {
        // Depth first: a primitive's own text, then the texts of its children. One that is neither
        // label nor container adds nothing.
        QStringList texts;
        if (auto* label = dynamic_cast<ORVMLayoutLabelPrimitive*>(primitive))
            texts << label->displayedText();
        if (auto* container = dynamic_cast<ORVCLayoutContainerPrimitive*>(primitive))
            for (const ORVCLayoutPrimitivePtr& child : container->includedPrimitives())
                texts << textsOf(child.get());
        return texts;
    }
    QVariant storedState()
    {
        // A context of its own for each call, so that the answer comes from what was saved and not
        // from objects the page holds in memory. The result is an invalid variant when the
        // attribute is not stored at all.
        const auto reader = document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
        QVariant value;
        // The block writes to a local by reference, which is sound because the call waits for it
        // to finish.
        reader->performBlockAndWait([&] { value = reader->fetchStoreAttributes().value(ORVAdvisorStateAttributeKey); });
        return value;
    }

    std::shared_ptr<apptest::ScriptedPresenter> presenter = std::make_shared<apptest::ScriptedPresenter>();
    std::shared_ptr<ORVMSheetPresenter> previousPresenter;
    std::unique_ptr<AdvisorWindow> window;
    // Created with the fixture, before SetUp() runs, so that the clock and the rebuild counter can
    // be attached before the window shows it.
    ORVAdvisorViewController* page = new ORVAdvisorViewController;
    AccountRef checking, savings, card;
    // Counts the builds of page alone; a test that makes a second page needs a counter of its own.
    int rebuilds = 0;
};

TEST_F(AdvisorPageTests, PanelsByTrackWithTheLatestActedOnFirst)
{
    ASSERT_TRUE(show());
    // Never acted on: file order. The accounts track offers the new transaction (5); the
    // spending track its review (3) and the default expenses (0); the budget track a new budget.
    EXPECT_EQ(panels(),
              (QStringList{"accounts/add-new-transaction", "spending/review-spending", "spending/review-expenses", "budget/add-budget"}));
    const auto primitives = page->recommendationsContainer()->primitives();
    // Three tracks with results, each a stack followed by a spacer: 3 * 2 = 6, with the spacers at
    // 1, 3 and 5.
    ASSERT_EQ(primitives.size(), 6);
    for (int index = 1; index < 6; index += 2) {
        auto* spacer = dynamic_cast<ORVCLayoutSpacerPrimitive*>(primitives.at(index).get());
        ASSERT_TRUE(spacer) << index;
    }

    // Neither of these two recommendations has a panel, yet their dates move the tracks. The
    // budget track, acted on two days ago, passes the spending track, which has no date and drops
    // to the end.
    recommendation("review-budget")->lastEventDate = now.addingTimeInterval(-2 * day);
    recommendation("categorize-transactions")->lastEventDate = now.addingTimeInterval(-day);
    ASSERT_TRUE(refresh());
    EXPECT_EQ(panels(),
              (QStringList{"accounts/add-new-transaction", "budget/add-budget", "spending/review-spending", "spending/review-expenses"}));
    apptest::renderWidget(window->window(), QStringLiteral("Dashboards/advisor-page"));
}

// At a narrow pane, the page's usual size and a wide window, every panel keeps its content and its
// buttons inside its background with a margin, its buttons apart from each other and from the
// text above them, and the panels apart from each other.
TEST_F(AdvisorPageTests, PanelsKeepTheirContentAndButtonsApartAtEverySize)
{
    ASSERT_TRUE(show());
    constexpr double margin = 8;
    for (const int width : {340, 720, 1400}) {
        SCOPED_TRACE(width);
        window->window()->resize(width, 860);
        // The new size arrives through the event loop, so wait for it before measuring.
        ASSERT_TRUE(apptest::processEventsUntil([&] { return window->window()->width() == width; }));
        ASSERT_TRUE(page->layoutRootView());
        // Lays out now, so that the rectangles read below belong to this width and not to the one
        // before.
        page->layoutRootView()->updatePrimitiveLayoutIfNeeded();
        QList<ORVCLayoutRect> panelRects;
        for (const QString identifier : {"add-new-transaction", "review-spending", "review-expenses", "add-budget"}) {
            SCOPED_TRACE(identifier.toStdString());
            ORVCLayoutPrimitive* panel = panelOf(identifier);
            ASSERT_TRUE(panel);
            panelRects.append(panel->contentRect());
            // The panel places its content in its own coordinates, from its top left corner.
            const ORVCLayoutRect background(0, 0, panel->contentRect().width, panel->contentRect().height);
            auto* content = dynamic_cast<ORVCLayoutContainerPrimitive*>(panel->primitiveWithIdentifier("recommendation-content"));
            ASSERT_TRUE(content);
            ASSERT_FALSE(content->primitives().isEmpty());
            // The first primitive of the content stands for the panel's text block; the buttons
            // are measured against its lower edge.
            const ORVCLayoutRect text = content->primitives().first()->frame();
            EXPECT_GE(text.minX() - background.minX(), margin);
            EXPECT_GE(background.maxX() - text.maxX(), margin);
            EXPECT_GE(text.minY() - background.minY(), margin);
            EXPECT_GE(background.maxY() - text.maxY(), margin);
            const QList<ORVMLayoutButtonPrimitive*> buttons = buttonsOf(identifier);
            // "review-expenses" has no buttons, so for that panel the loop does not run and only
            // the text is checked.
            for (qsizetype index = 0; index < buttons.size(); ++index) {
                const ORVCLayoutRect button = buttons.at(index)->contentRect();
                EXPECT_GT(button.width, 20) << index;
                EXPECT_GE(button.minX() - background.minX(), margin) << index;
                EXPECT_GE(background.maxX() - button.maxX(), margin) << index;
                EXPECT_GE(background.maxY() - button.maxY(), margin) << index;
                EXPECT_GE(button.minY() - text.maxY(), 6) << index << ": below the text";
                for (qsizetype other = 0; other < index; ++other) {
                    const ORVCLayoutRect before = buttons.at(other)->contentRect();
                    // Two buttons share a line when their vertical ranges overlap. Ranges 40 to 64
                    // and 40 to 64 do; 40 to 64 and 72 to 96 do not, so a button wrapped to the
                    // next line is not held to the horizontal gap.
                    const bool sameLine = button.minY() < before.maxY() && before.minY() < button.maxY();
                    if (sameLine) {
                        // Works whichever button is on the left, as the wrong way round gives a
                        // negative number. With one from 10 to 110 and the next from 118 to 200
                        // the values are 8 and -190, and the larger, 8, just passes. Overlapping
                        // buttons make both negative and fail.
                        EXPECT_GE(std::max(button.minX() - before.maxX(), before.minX() - button.maxX()), margin)
                            << other << " and " << index;
                    }
                }
            }
        }
        // The rectangles were gathered in the order of the identifiers above, not the page's.
        // Sorted from top to bottom, comparing each with the one before it covers all neighbours.
        std::sort(panelRects.begin(), panelRects.end(), [](const auto& a, const auto& b) { return a.minY() < b.minY(); });
        for (qsizetype index = 1; index < panelRects.size(); ++index)
            EXPECT_GE(panelRects.at(index).minY() - panelRects.at(index - 1).maxY(), 12) << "panels " << index - 1 << " and " << index;
        apptest::renderWidget(window->window(), QStringLiteral("Dashboards/advisor-page-%1").arg(width));
    }
}

TEST_F(AdvisorPageTests, ATrackWithoutResultsAddsNeitherStackNorSpacer)
{
    ASSERT_TRUE(show());
    // Each of these is the only panel of its track, so ignoring both leaves the accounts and
    // budget tracks with no results.
    recommendation("add-new-transaction")->ignore();
    recommendation("add-budget")->ignore();
    ASSERT_TRUE(refresh());
    EXPECT_EQ(panels(), (QStringList{"spending/review-spending", "spending/review-expenses"}));
    // What remains is the spending stack and its spacer.
    EXPECT_EQ(page->recommendationsContainer()->primitives().size(), 2);
}

TEST_F(AdvisorPageTests, NotNowComesLastAndOnlyWithButtons)
{
    ASSERT_TRUE(show());
    EXPECT_EQ(titlesOf("add-new-transaction"), (QStringList{"Add Transaction", "Not Now"}));
    EXPECT_EQ(titlesOf("review-spending"), (QStringList{"Review Spending", "Not Now"}));
    // A panel with no action of its own does not get "Not Now" either.
    EXPECT_TRUE(titlesOf("review-expenses").isEmpty());

    press("review-spending", "Not Now");
    // Waits for the panel itself to go, since the press starts the refresh and the test did not
    // count rebuilds before it.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !panelOf("review-spending"); }));
    EXPECT_TRUE(recommendation("review-spending")->ignoring());
    // The answer is in the document at once.
    EXPECT_TRUE(storedState().toMap().value("spending").toMap().value("spending-review").toMap().contains("review-spending"));
    EXPECT_TRUE(panelOf("review-expenses"));
    // The default stays whatever its state.
    recommendation("review-expenses")->ignore();
    ASSERT_TRUE(refresh());
    EXPECT_TRUE(panelOf("review-expenses"));
    // Seven days and a second later it is back.
    now = now.addingTimeInterval(7 * day + 1);
    // Moving the clock changes nothing on the page by itself; the recommendations are weighed
    // again at a refresh.
    ASSERT_TRUE(refresh());
    EXPECT_TRUE(panelOf("review-spending"));
}

TEST_F(AdvisorPageTests, ReviewSpendingEndedWithDoneStampsTheDate)
{
    ASSERT_TRUE(show());
    press("review-spending", "Review Spending");
    ASSERT_EQ(window->modals.size(), 1);
    ASSERT_TRUE(window->modals.first());
    EXPECT_EQ(window->modals.first()->title(), "Advisor > Review Spending");
    // Never reviewed: no claim about the last review.
    EXPECT_EQ(window->modals.first()->message(),
              "Here is where your money went this month, category by category. Select Done once you have looked it over.");
    ASSERT_EQ(window->modals.first()->buttons().size(), 1);
    EXPECT_EQ(window->modals.first()->buttons().first()->text(), "Done");
    ASSERT_EQ(window->items.size(), 1);
    EXPECT_FALSE(window->items.first().isNull());
    // Opening the review does not count as doing it: the date is still unset here and appears only
    // once the completion is called.
    EXPECT_FALSE(recommendation("review-spending")->lastEventDate);
    ASSERT_EQ(window->completions.size(), 1);
    // Button 1 is Done, the only button this presentation has.
    window->completions.first()(1);
    EXPECT_EQ(recommendation("review-spending")->lastEventDate, now);
    EXPECT_TRUE(recommendation("review-spending")->waiting());

    // Thirty days and a minute after that review it is due again, and the message says so.
    now = now.addingTimeInterval(30 * day + 60);
    ASSERT_TRUE(refresh());
    ASSERT_TRUE(panelOf("review-spending"));
    press("review-spending", "Review Spending");
    // The first presentation stays in the lists, so the second makes two and is read with last().
    ASSERT_EQ(window->modals.size(), 2);
    ASSERT_TRUE(window->modals.last());
    EXPECT_EQ(window->modals.last()->message(), "It has been more than 30 days since you last reviewed your spending.");
}

TEST_F(AdvisorPageTests, ThePopoverListsTheSpendingAccountsAndCancelStampsToo)
{
    ASSERT_TRUE(show());
    // Does not go through press(), because the popover's source widget gets a position and size
    // here.
    for (ORVMLayoutButtonPrimitive* button : buttonsOf("add-new-transaction"))
        if (button->buttonTitle() == "Add Transaction") {
            QPushButton widget(window->window());
            widget.setGeometry(20, 20, 120, 24);
            // The break below ends the source widget's life, so the popover is inspected after its
            // source has gone.
            ASSERT_TRUE(page->performAction(ORVDashboardsActions::addNewTransaction, commandOf(*button, &widget)));
            break;
        }
    ASSERT_TRUE(page->accountPopover());
    QStringList names;
    for (QPushButton* button : page->accountPopoverButtons())
        names << button->text();
    EXPECT_EQ(names, (QStringList{"Checking", "Savings", "Visa"}));
    apptest::renderWidget(page->accountPopover()->contentViewController()->view(), QStringLiteral("Dashboards/advisor-account-popover"));

    // Checked before at(1), which would abort the whole run on a shorter list.
    ASSERT_EQ(page->accountPopoverButtons().size(), 3);
    // Savings, the second in the list. Choosing the first would not show whether the click or a
    // default picked the account.
    page->accountPopoverButtons().at(1)->click();
    ASSERT_EQ(window->modals.size(), 1);
    EXPECT_EQ(window->modals.first()->title(), "Advisor > Add New Transaction");
    const auto modalButtons = window->modals.first()->buttons();
    ASSERT_EQ(modalButtons.size(), 2);
    EXPECT_EQ(modalButtons.at(0)->text(), "Done");
    EXPECT_EQ(modalButtons.at(1)->text(), "Cancel");
    ASSERT_EQ(window->items.size(), 1);
    // Reads the account back out of the item given to the window, which shows that the clicked
    // account got through to the presentation.
    EXPECT_EQ(ORVPrimaryAccountPresenterFactory::primaryAccountIDForDisplayableItem(window->items.first()), ids({savings}).first());
    ASSERT_EQ(window->completions.size(), 1);
    // Button 2 is Cancel. The date is stamped all the same, so the recommendation counts as
    // answered either way.
    window->completions.first()(2);
    EXPECT_EQ(recommendation("add-new-transaction")->lastEventDate, now);
}

TEST_F(AdvisorPageTests, ResetAsksFirstAndClearsEveryDate)
{
    ASSERT_TRUE(show());
    // Two kinds of state to clear, a noted event and an ignored recommendation.
    recommendation("review-spending")->noteEvent();
    recommendation("add-budget")->ignore();
    // Declines the question. The action still returns true, since it was handled, and the state
    // must survive.
    presenter->alertAnswers = {NSAlertSecondButtonReturn};
    EXPECT_TRUE(page->performAction(ORVDashboardsActions::resetAdvisor));
    EXPECT_EQ(presenter->alerts, QStringList{"Are you sure you want to reset the Advisor?"});
    EXPECT_FALSE(page->advisor()->encodedAdvisorState().isEmpty());

    presenter->alertAnswers = {NSAlertFirstButtonReturn};
    const int before = rebuilds;
    EXPECT_TRUE(page->performAction(ORVDashboardsActions::resetAdvisor));
    // The state is gone as soon as the action returns; only the panels have to be waited for.
    EXPECT_TRUE(page->advisor()->encodedAdvisorState().isEmpty());
    ASSERT_TRUE(apptest::processEventsUntil([&] { return rebuilds > before; }));
    // With the event noted at the start still in place, this recommendation would be waiting and
    // have no panel.
    EXPECT_TRUE(panelOf("review-spending"));
}

TEST_F(AdvisorPageTests, AnswersAreStoredWhenThePageDisappearsAndRemovedWhenNone)
{
    ASSERT_TRUE(show());
    // Changes the advisor in memory only. Hiding the window and taking the page out of it are what
    // the test relies on to get the answer stored.
    recommendation("review-spending")->noteEvent();
    window->window()->hide();
    // From here on neither page nor the helpers built on it are used; show() and refresh() count
    // the first page's rebuilds.
    window->setContentViewController(nullptr);
    const QVariantMap stored = storedState().toMap();
    // The stored maps nest by track, group and recommendation. Only "lastEventDate" is there
    // because nothing else was set.
    EXPECT_EQ(stored.value("spending").toMap().value("spending-review").toMap().value("review-spending").toMap().keys(),
              QStringList{"lastEventDate"});

    // A new page restores them at its first refresh.
    auto* second = new ORVAdvisorViewController;
    // Each page has its own clock, and the restored date was stamped with the test's time.
    second->setClock([this] { return now; });
    int secondRebuilds = 0;
    QObject::connect(second, &ORVAdvisorViewController::panelsRebuilt, second, [&] { ++secondRebuilds; });
    window->setContentViewController(second);
    window->window()->show();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return secondRebuilds > 0; }));
    EXPECT_EQ(second->advisor()->encodedAdvisorState(), stored);
    second->advisor()->removeAdvisorState();
    window->window()->hide();
    window->setContentViewController(nullptr);
    // An invalid variant, not an empty map: with no answers left the attribute itself is removed.
    EXPECT_FALSE(storedState().isValid());
}

TEST_F(AdvisorPageTests, OnlyTheLatestOfTwoQuickRefreshesBuildsThePanels)
{
    ASSERT_TRUE(show());
    const int before = rebuilds;
    // The two refreshes see different states. The first would leave this panel out, the second,
    // after the state is removed, brings it in, so the panel's presence at the end tells which run
    // built the page.
    recommendation("review-spending")->ignore();
    page->refreshDataForView();
    recommendation("review-spending")->removeAdvisorState();
    page->refreshDataForView();
    // Read before events are processed again, so it is the number of the second request.
    const qint64 latest = page->page()->runNumber();
    // Busy until the latest run's panels are built: the window's snapshot waits for them.
    EXPECT_TRUE(page->hasWorkInFlight());
    ASSERT_TRUE(apptest::processEventsUntil([&] { return rebuilds > before; }));
    EXPECT_FALSE(page->hasWorkInFlight());
    // Let anything else queued arrive.
    ASSERT_TRUE(apptest::waitForPostedEvents(20));
    // One build for two requests: the overtaken run must not build panels, not even late.
    EXPECT_EQ(rebuilds, before + 1);
    EXPECT_EQ(page->page()->runNumber(), latest);
    EXPECT_TRUE(panelOf("review-spending"));
}

// The review's panel says which of its tests held, never that spending went over the plan when
// only a category without a budget had spending.
TEST_F(AdvisorPageTests, TheBudgetReviewSaysWhatHeld)
{
    // Food gets a plan of 100, while Rent is handed over separately, without an amount.
    const QString budgetID = budget("Household", checking, {{food, "100"}}, {rent});
    perform([&] {
        // The active budget is kept with the store attributes, so it has to be committed before
        // the page is shown.
        ORVAccountingContextUIState::setActiveBudget(*context, budgetContextExtension(*context)->budgetWithId(budgetID));
        orv::Error error;
        EXPECT_TRUE(context->commitStoreAttributes(&error)) << error.debugDescription().toStdString();
    });
    now = local(2024, 3, 1, 10);
    // Rent, which has no budget, spent 50 in February; Food stayed within its plan.
    book(ORVCAccountingBaseTypeWithdrawal, local(2024, 2, 10, 12), {{checking, "-50"}, {rent, "50"}});
    // 20 of the 100 planned for Food. That leaves Rent's 50 as the only thing that can make the
    // review appear.
    book(ORVCAccountingBaseTypeWithdrawal, local(2024, 2, 12, 12), {{checking, "-20"}, {food, "20"}});
    ASSERT_TRUE(show());
    ORVCLayoutPrimitive* panel = panelOf("review-budget");
    ASSERT_TRUE(panel);
    const QStringList texts = textsOf(panel);
    const std::string shown = texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("In the last three months some categories spent more than their budget, or had spending and no budget."))
        << shown;
    // The sentences for the other reasons. None of them holds for these bookings, so none may be
    // among the labels shown.
    for (const char* untrue :
         {"Since the start of last month you have spent more than your budget planned for that time.",
          "Last month's income came to less than your budget planned.",
          "Since the start of last month some categories have spent more than twice their budget.",
          "Some of your spending went over what your budget planned. Have a look and adjust the plan or the spending."})
        EXPECT_FALSE(texts.contains(QString::fromUtf8(untrue))) << untrue << " in " << shown;
    apptest::renderWidget(window->window(), QStringLiteral("Dashboards/advisor-budget-review"));

    // Made minutes ago and never reviewed: the review does not claim a month has passed.
    press("review-budget", "Review Budget");
    ASSERT_EQ(window->modals.size(), 1);
    ASSERT_TRUE(window->modals.first());
    EXPECT_EQ(window->modals.first()->message(),
              "Here is your budget. Adjust the plan or the spending where it needs it, then select Done.");
}

TEST_F(AdvisorPageTests, ReviewBudgetOpensTheActiveBudget)
{
    // A budget that must not open. Its identifier is not kept; it is there so that a page taking
    // the first budget instead of the active one would fail.
    budget("First", checking, {{food, "100"}});
    const QString secondID = budget("Second", checking, {{food, "100"}});
    perform([&] {
        const auto budgets = budgetContextExtension(*context);
        ORVAccountingContextUIState::setActiveBudget(*context, budgets->budgetWithId(secondID));
        orv::Error error;
        EXPECT_TRUE(context->commitStoreAttributes(&error)) << error.debugDescription().toStdString();
    });
    // Spending twice the plan in February makes the review show.
    now = local(2024, 3, 1, 10);
    // 250 against the 100 planned for Food is two and a half times the plan. Booked before show(),
    // so the first build already has the review.
    book(ORVCAccountingBaseTypeWithdrawal, local(2024, 2, 10, 12), {{checking, "-250"}, {food, "250"}});
    ASSERT_TRUE(show());
    ASSERT_TRUE(panelOf("review-budget"));
    press("review-budget", "Review Budget");
    ASSERT_EQ(window->items.size(), 1);
    ORVDisplayableItem expected;
    // Builds the item from the second budget in the book's own context, to be compared as a value
    // with the one the page handed over.
    perform([&] {
        expected = ORVBudgetPresenterFactory::makeDisplayableItemForBudget(budgetContextExtension(*context)->budgetWithId(secondID).get());
    });
    EXPECT_TRUE(window->items.first() == expected);
    ASSERT_EQ(window->modals.size(), 1);
    EXPECT_EQ(window->modals.first()->title(), "Advisor > Review Budget");
    ASSERT_EQ(window->completions.size(), 1);
    window->completions.first()(1);
    EXPECT_EQ(recommendation("review-budget")->lastEventDate, now);
}

} // namespace
} // namespace advisortest

namespace advisortest {
namespace {

// A setup action and the recommendation whose date must stay unset when its assistant is
// cancelled.
struct SetupCase {
    QString action;
    QString recommendationID;
};

// "Add Account" and "Add Budget" over the page: the setup assistant in a writing context of its
// own; cancelled, the document keeps neither a new account nor a new budget and the date stays.
TEST_F(AdvisorPageTests, SetupAssistantsCancelledChangeNothing)
{
    ASSERT_TRUE(show());
    // Each call opens a new reading context, so it counts what is saved in the document and not
    // what an assistant holds unsaved in its own context.
    const auto counts = [&] {
        const auto reader = document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
        std::pair<qsizetype, qsizetype> found;
        reader->performBlockAndWait([&] {
            found = {reader->orderedAllSourceAccounts().size(), budgetContextExtension(*reader)->orderedBudgets().size()};
        });
        return found;
    };
    const auto before = counts();
    for (const SetupCase& item : {SetupCase{ORVDashboardsActions::addSpendingAccount, "add-spending-account"},
                                  SetupCase{ORVDashboardsActions::addBudget, "add-budget"}}) {
        SCOPED_TRACE(item.action.toStdString());
        // validateAction() may give no answer, which counts as not allowed here.
        ASSERT_TRUE(page->validateAction(ORVMValidationItem{item.action}).value_or(false));
        QPointer<ORVMAssistantWindowController> assistant;
        std::optional<int> ended;
        // Connected before the action runs, because the assistant is expected as soon as
        // performAction() returns, with no events processed in between.
        const auto started = QObject::connect(page, &ORVAdvisorViewController::setupAssistantStarted, page,
                                              [&](ORVMAssistantWindowController* shown) { assistant = shown; });
        const auto finished = QObject::connect(page, &ORVAdvisorViewController::setupAssistantEnded, page, [&](int code) { ended = code; });
        // Built by hand and not taken from a panel, since "add-spending-account" has none on this
        // page.
        const auto result = ORVAdvisorRecommendationResult::resultWithRecommendation(recommendation(item.recommendationID), 5);
        ASSERT_TRUE(
            page->performAction(item.action, ORVMCommand::carrying(ORVMRepresentedObjectCommand{orv::variantFromObject(result), {}})));
        ASSERT_TRUE(assistant);
        // The first step may come up later than the window, so cancel only once there is one.
        ASSERT_TRUE(apptest::processEventsUntil([&] { return assistant->currentAssistantStep() != nullptr; }));
        // Set before the cancel, so that a question it raises finds its answer.
        presenter->alertAnswers = {NSAlertFirstButtonReturn};
        assistant->attemptCancel(nullptr);
        // The optional tells an assistant that has not ended from one that ended with code 0.
        ASSERT_TRUE(apptest::processEventsUntil([&] { return ended.has_value(); }));
        EXPECT_EQ(*ended, int(ORVMAssistantSessionEndCodeCancelled));
        EXPECT_EQ(counts(), before);
        EXPECT_FALSE(recommendation(item.recommendationID)->lastEventDate);
        // Both lambdas refer to locals of this round while the page lives on, so they must be
        // disconnected before the next round starts.
        QObject::disconnect(started);
        QObject::disconnect(finished);
    }
    EXPECT_TRUE(presenter->errors.isEmpty()) << presenter->errors.join('\n').toStdString();
}

} // namespace
} // namespace advisortest
