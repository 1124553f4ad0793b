/*
 * Builds the book for the reminder assistant tests, drives the assistant over it and reads back
 * what reached the store. SetUp fills a sample document, adds the recurring transactions in one
 * commit and remembers the ids of the transactions present by then, so later reads can tell new
 * ones apart. start() opens a session and its window, after which rows, selections and buttons are
 * found by their visible text. The readers of stored data make a new context on each call, so
 * changes held only in the session's context don't show up in them. TearDown stops the queue, then
 * lets go of window, session and document in that order, and puts the process-wide hooks back.
 */
#include "app/Schedules/RemindersAssistantTestBook.h"

#include "app/Support/AppTestRender.h"

#include "Schedules/ORVSchedulesModule.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"
#include "Shell/Public/ORVDocumentAccess.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Engine/ORVCAccountingOperationQueue.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringEvents.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleSet.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleVersions.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "MacOSSupport/Support/ORVMSystemBeep.h"
#include "platform/Calendar.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDateTime>
#include <QPushButton>

namespace reminderstest {

namespace {

// One recurring transaction of the book, as addSchedules() turns it into a schedule set.
struct Schedule {
    QString title;
    QString category; // the other line, or empty for the loan payment
    // Signed as the schedule's own account sees it: -1200.00 leaves checking for the rent, while
    // 1000.00 on the mortgage is the part that pays off the loan.
    const char* amount;
    orv::Date start;
    qint64 interval;
    bool inReminders;
    qint64 daysInAdvance;
    // Empty leaves the number of posts as the new set has it; the mortgage payment sets 1.
    std::optional<qint64> posts;
    // True writes false to the reminder flag of each schedule in the set; false leaves the flag
    // untouched.
    bool reminderFlagOff;
};

// The hook and presenter are process-wide, so SetUp keeps the previous ones here and TearDown puts
// them back. There is one slot for each, which suits fixtures that run one after another.
ORVMBeepHook remindersBookPreviousBeep;
std::shared_ptr<ORVMSheetPresenter> remindersBookPreviousPresenter;

} // namespace

// Midnight in local time, with month and day counted from 1. Schedule starts and expected due
// dates both come from here, so they compare equal to the instant.
orv::Date day(int year, int month, int dayOfMonth)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, dayOfMonth), QTime(0, 0)));
}

// Local midday on June 15, 2026. Phone's first date, June 20, is five days after it, exactly its
// days in advance; Insurance's, July 30, is 45 days after it with none in advance.
orv::Date noon()
{
    return orv::Date::fromQDateTime(QDateTime(QDate(2026, 6, 15), QTime(12, 0)));
}

// The clock, the module and the environment are in place before the document is initialised. An
// assertion that fails part way leaves later members unset, which is why TearDown checks the queue
// and the controller before using them.
void RemindersBook::SetUp()
{
    previousLocale = QLocale();
    // Text that depends on the default locale, such as amounts, then reads the same on every
    // machine.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    // Asks bookNow() at each reading of the clock, not once here.
    harness.environment.setClock([this] { return bookNow(); });
    ORVSchedulesModule::registerModule(harness.environment);
    remindersBookPreviousBeep = ORVMSetBeepHook([this] { ++beeps; });
    // The assistant window's alerts go to the shared presenter: the harness's answers them.
    remindersBookPreviousPresenter = ORVMSheetPresenter::setShared(harness.presenter);
    document.setEnvironment(harness.environment);
    orv::Error error;
    ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error)) << error.debugDescription().toStdString();
    ASSERT_TRUE(apptest::SampleBook::fill(document, &error)) << error.debugDescription().toStdString();
    const auto context = document.accountingContext();
    // A failed assertion inside the block below leaves only the lambda, not SetUp. The flag then
    // stays false, and the check after the block ends SetUp.
    bool made = false;
    context->performBlockAndWait([&] {
        const auto checking = context->primaryAccountForName(apptest::SampleBook::checking);
        const auto mortgage = context->primaryAccountForName(apptest::SampleBook::mortgage);
        ASSERT_TRUE(checking && mortgage);
        checkingID = checking->uniqueId();
        mortgageID = mortgage->uniqueId();
        // Assertions in addSchedules() return from that method alone, so the fatal failure is
        // looked up before committing; otherwise a half-built set of schedules would be saved.
        addSchedules(*context, error);
        if (!HasFatalFailure())
            made = context->commitChanges(&error);
    });
    ASSERT_TRUE(made) << error.debugDescription().toStdString();
    // Runs after the commit, so that anything the schedules may have added to the transactions
    // counts as part of the book and not as a posted reminder.
    context->performBlockAndWait([&] {
        orv::FetchRequest request(ORVCAccountingTransaction::EntityName);
        for (const auto& object : context->managedObjectContext()->executeFetchRequest(request).value_or(QList<orv::ManagedObjectRef>()))
            if (const auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(object))
                bookTransactionIDs.insert(transaction->uniqueID());
    });
    // Handed to the session in start() and drained in TearDown.
    queue = document.accountingEngine()->makeNewCalculationQueue();
}

// Runs inside the context's block and leaves the context's commit to SetUp. It returns void
// because the fatal assertions need that; failures are seen through HasFatalFailure().
void RemindersBook::addSchedules(ORVCAccountingContext& context, orv::Error& error)
{
    const QList<Schedule> schedules = {
        {QStringLiteral("Rent"),
         apptest::SampleBook::rent,
         "-1200.00",
         day(2026, 5, 1),
         ORVCAccountingRepeatIntervalMonth,
         true,
         7,
         {},
         false},
        {QStringLiteral("Phone"),
         QStringLiteral("Phone"),
         "-60.00",
         day(2026, 6, 20),
         ORVCAccountingRepeatIntervalMonth,
         true,
         5,
         {},
         false},
        {QStringLiteral("Insurance"),
         QStringLiteral("Insurance"),
         "-900.00",
         day(2026, 7, 30),
         ORVCAccountingRepeatIntervalYear,
         true,
         0,
         {},
         false},
        {QStringLiteral("Gym"), QStringLiteral("Gym"), "-50.00", day(2026, 5, 20), ORVCAccountingRepeatIntervalMonth, false, 0, {}, false},
        {QStringLiteral("Old Club"),
         QStringLiteral("Club Dues"),
         "-20.00",
         day(2024, 1, 10),
         ORVCAccountingRepeatIntervalMonth,
         true,
         0,
         {},
         false},
        {QStringLiteral("Club Fee"),
         QStringLiteral("Club Dues"),
         "-15.00",
         day(2026, 6, 5),
         ORVCAccountingRepeatIntervalMonth,
         true,
         0,
         {},
         true},
        {QStringLiteral("Mortgage Payment"), QString(), "1000.00", day(2026, 6, 1), ORVCAccountingRepeatIntervalMonth, true, 0, 1, false},
    };
    const auto checking = context.primaryAccountForName(apptest::SampleBook::checking);
    const auto mortgage = context.primaryAccountForName(apptest::SampleBook::mortgage);
    const auto extension = templateContextExtension(context);
    ASSERT_TRUE(checking && mortgage && extension);
    // Looks before inserting, since Old Club and Club Fee share Club Dues. The lambda returns a
    // value, so it can't hold a fatal assertion itself.
    const auto category = [&](const QString& name) -> std::shared_ptr<ORVCAccountingAccountBase> {
        if (const auto found = context.categoryForFullName(name))
            return found;
        return context.insertNewCategoryWithName(name, true, nullptr, false, QString(), &error);
    };
    const auto interest = category(QStringLiteral("Mortgage Interest"));
    ORVCAccountingScheduleVersions versions(*extension);
    for (const Schedule& item : schedules) {
        // An empty category marks the loan payment, whose schedule belongs to the mortgage
        // account; the others belong to checking.
        const bool loan = item.category.isEmpty();
        const auto set = versions.insertNewRecurringTransaction(checking->currency()->uniqueId(), item.start, &error);
        ASSERT_TRUE(set) << error.debugDescription().toStdString();
        ASSERT_TRUE(set->setAccount(loan ? mortgage : checking, &error));
        const auto made = set->transactionTemplate();
        ASSERT_TRUE(made && made->setTitle(item.title, &error));
        const orv::Decimal amount = orv::Decimal::fromString(QString::fromLatin1(item.amount));
        const auto lines = made->orderedLineItems();
        // Uses the line the new template already has, if there is one, so that no unfilled extra
        // line stays beside those set here.
        const auto first = lines.isEmpty() ? made->insertNewLineItemTemplate() : lines.first();
        ASSERT_TRUE(first);
        // With 1,000.00 as the template's own amount the three sides add up to zero: -1500 + 1000
        // + 500.
        if (loan) {
            // The payment: 1,500.00 from checking, 1,000.00 off the loan, 500.00 of interest.
            ASSERT_TRUE(first->setAccountID(checkingID, &error));
            ASSERT_TRUE(first->setTransactionAmount(orv::Decimal::fromString(u"-1500.00"), &error));
            const auto second = made->insertNewLineItemTemplate();
            ASSERT_TRUE(second && second->setAccountID(interest->uniqueId(), &error));
            ASSERT_TRUE(second->setTransactionAmount(orv::Decimal::fromString(u"500.00"), &error));
        } else {
            ASSERT_TRUE(first->setAccountID(category(item.category)->uniqueId(), &error));
            // The category line mirrors the account's side: Rent's -1200.00 gives 1200.00 here,
            // and the two cancel out.
            ASSERT_TRUE(first->setTransactionAmount(amount.negated(), &error));
        }
        ASSERT_TRUE(made->setAmount(amount, &error));
        // A set can hold more than one schedule, so the interval and the flag go to each of them.
        for (const auto& schedule : set->orderedSchedules()) {
            ASSERT_TRUE(schedule->setRepeatInterval(item.interval, &error));
            if (item.reminderFlagOff) {
                ASSERT_TRUE(schedule->setValueForKey(false, QStringLiteral("pHasReminderNotification"), &error));
            }
        }
        if (item.posts) {
            ASSERT_TRUE(set->setNumberOfPosts(item.posts, &error));
        }
        const auto recurring = set->recurringTransaction();
        ASSERT_TRUE(recurring->setIncludeInReminders(item.inReminders, &error));
        // Both this and the notification flag above are written by key, under their stored
        // attribute names; a renamed attribute has to be changed here as well.
        ASSERT_TRUE(recurring->setValueForKey(item.daysInAdvance, QStringLiteral("pRemindDaysInAdvance"), &error));
        // Finishes this set within the context; nothing is in the store until SetUp commits the
        // context.
        ASSERT_TRUE(versions.commitSchedules(set, &error)) << error.debugDescription().toStdString();
    }
}

// Also runs after a SetUp that stopped early.
void RemindersBook::TearDown()
{
    if (queue) {
        // Cancelling doesn't stop an operation that is already running, so the wait follows; no
        // calculation may still be at work when the session and document go.
        queue->cancelAllOperations();
        queue->waitUntilAllOperationsAreFinished();
    }
    if (controller && controller->isWindowLoaded())
        controller->window()->close();
    // The controller was built on the session, so it goes first.
    controller.reset();
    session.reset();
    // Objects handed to deleteLater() are destroyed now, while the document is still open, instead
    // of at some later turn of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    document.close();
    // The hook set in SetUp captures this fixture, so it must be gone before the fixture is
    // destroyed.
    ORVMSetBeepHook(remindersBookPreviousBeep);
    ORVMSheetPresenter::setShared(remindersBookPreviousPresenter);
    // A test's deleter may refer to locals of the test, and it would otherwise carry over into the
    // next one.
    ORVConfirmRemindersStep::setTransactionDeleter({});
    QLocale::setDefault(previousLocale);
}

// Call it after SetUp and before any of the helpers that look at the screen. Passing false returns
// without waiting, for tests that don't expect the confirm screen at once.
void RemindersBook::start(bool waitForConfirm)
{
    // The application's factory as the window's command asks it: in a work context of the
    // document's door, committed through its write bracket at Done.
    ORVAssistantSessionFactory factory(harness.environment);
    session = factory.sessionForConfirmScheduledTransactions(&document, queue, ORVDocumentAccess(&document).makeWritingContext());
    ASSERT_TRUE(session);
    controller = std::make_unique<ORVMAssistantWindowController>(session);
    // The exit code lands in result when the assistant ends. Until then result is empty, which is
    // how tests tell an open assistant from a finished one.
    controller->runModal([this](int code) { result = code; });
    controller->window()->resize(800, 600);
    if (waitForConfirm) {
        // The step can be current before its table exists, so both are waited for.
        ASSERT_TRUE(apptest::processEventsUntil([&] { return confirmStep() && confirmStep()->lineItemPrimitive(); }))
            << "the confirm screen never came";
    }
}

// Null before start() and while another kind of step is current, so it can be polled.
ORVConfirmRemindersStep* RemindersBook::confirmStep() const
{
    return controller ? qobject_cast<ORVConfirmRemindersStep*>(controller->currentAssistantStep()) : nullptr;
}

ORVRemindersAssistantSessionDataRef RemindersBook::data() const
{
    return session ? orvSessionRemindersAssistantSessionData(*session) : nullptr;
}

// The context in which the assistant does its work: edits and postings appear here before Done
// commits them.
std::shared_ptr<ORVCAccountingContext> RemindersBook::sessionContext() const
{
    return session ? orvSessionAccountingContext(*session) : nullptr;
}

// The key by which tests name a row, such as "Rent 6/1/2026". A line item without a transaction,
// as after a deletion, gives "<gone>" instead of failing.
QString RemindersBook::rowText(const std::shared_ptr<ORVCAccountingLineItem>& lineItem)
{
    const auto transaction = lineItem ? lineItem->transaction() : nullptr;
    if (!transaction)
        return QStringLiteral("<gone>");
    return QStringLiteral("%1 %2").arg(transaction->title(),
                                       transaction->date().value_or(orv::Date()).toQDateTime().toString(QStringLiteral("M/d/yyyy")));
}

// A flat picture of the screen's data for comparing in one go: each section's title, then its rows
// indented by two spaces, as in "  Rent 6/1/2026 -1200".
QStringList RemindersBook::sections() const
{
    QStringList lines;
    const auto shown = data();
    if (!shown)
        return {QStringLiteral("<no data>")};
    for (const auto& container : shown->lineItemContainers()) {
        lines << container->title();
        for (const auto& lineItem : container->lineItems())
            lines << QStringLiteral("  %1 %2").arg(rowText(lineItem), lineItem->accountAmount().toString());
    }
    return lines;
}

// Results follow the order of the texts asked for, not that of the screen. A text without a match
// adds nothing and one shared by several rows adds them all, so callers check the size.
ORVLineItemTableLineItems RemindersBook::rows(const QStringList& texts) const
{
    ORVLineItemTableLineItems found;
    const auto shown = data();
    if (!shown)
        return found;
    for (const QString& text : texts)
        for (const auto& lineItem : shown->lineItemsInSections())
            if (rowText(lineItem) == text)
                found.append(lineItem);
    return found;
}

// False if the confirm screen isn't ready or the number of rows found differs from the number of
// texts; in that case the selection is left alone.
bool RemindersBook::select(const QStringList& texts)
{
    const ORVLineItemTableLineItems lineItems = rows(texts);
    ORVConfirmRemindersStep* step = confirmStep();
    if (!step || !step->lineItemPrimitive() || lineItems.size() != texts.size())
        return false;
    step->lineItemPrimitive()->selectLineItems(lineItems, false);
    // Asks the table what it really selected, so rows it didn't take show up as a failure.
    return step->lineItemPrimitive()->selectedLineItems().size() == lineItems.size();
}

// A disabled button counts as missing, so a test that asserts the click also asserts that the
// button was available.
bool RemindersBook::click(const QString& title)
{
    ORVMAssistantScreen* screen = controller ? controller->currentScreen() : nullptr;
    if (!screen)
        return false;
    for (QPushButton* button : screen->buttons())
        if (button->text() == title && button->isEnabled()) {
            // Returns straight after the click, because the click may replace the screen whose
            // buttons are being walked.
            button->click();
            return true;
        }
    return false;
}

// Lets pending events finish first, so the picture shows the settled window. The name
// "edit-in-place" becomes "Schedules/reminders-edit-in-place".
void RemindersBook::render(const QString& name)
{
    ASSERT_TRUE(apptest::waitForPostedEvents());
    apptest::renderWidget(controller->window(), QStringLiteral("Schedules/reminders-") + name);
}

// One text per stored transaction that has a date and wasn't in the book at SetUp, such as "Rent
// 6/1/2026 -1200".
QStringList RemindersBook::storedReminderTransactions()
{
    QStringList stored;
    const auto fresh = document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
    fresh->performBlockAndWait([&] {
        orv::FetchRequest request(ORVCAccountingTransaction::EntityName);
        for (const auto& object : fresh->managedObjectContext()->executeFetchRequest(request).value_or(QList<orv::ManagedObjectRef>())) {
            const auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(object);
            if (!transaction || !transaction->date() || bookTransactionIDs.contains(transaction->uniqueID()))
                continue;
            // Taken from a line on checking or the mortgage, so the category side is never
            // reported; it stays empty when no line is on either account.
            QString amount;
            for (const auto& line : transaction->lineItems())
                if (line->account() && (line->account()->uniqueId() == checkingID || line->account()->uniqueId() == mortgageID))
                    amount = line->accountAmount().toString();
            stored << QStringLiteral("%1 %2 %3")
                          .arg(transaction->title(), transaction->date()->toQDateTime().toString(QStringLiteral("M/d/yyyy")), amount);
        }
    });
    // The fetch asks for no order, so the texts are sorted to compare reliably. This is text
    // order, not date order: "Rent 10/1/2026" comes before "Rent 6/1/2026".
    stored.sort();
    return stored;
}

// Finds the recurring transaction by the title of its first template, which works because each
// title in the book is used once. An unknown title gives an empty result.
std::optional<orv::Date> RemindersBook::storedNextDueDate(const QString& title)
{
    std::optional<orv::Date> date;
    const auto fresh = document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
    fresh->performBlockAndWait([&] {
        for (const auto& recurring : templateContextExtension(*fresh)->orderedRecurringTransactions()) {
            const auto templates = ORVCAccountingRecurringEvents(recurring).allTransactionTemplates();
            if (!templates.isEmpty() && templates.first()->title() == title)
                date = recurring->firstUnprocessedEventDate();
        }
    });
    return date;
}

// Read through a new context like the other stored values, so attributes changed only in the
// session's context are not mistaken for saved ones.
QVariantMap RemindersBook::storedAttributes()
{
    const auto fresh = document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
    QVariantMap attributes;
    fresh->performBlockAndWait([&] { attributes = fresh->fetchStoreAttributes(); });
    return attributes;
}

} // namespace reminderstest
