/*
 * Sets up a whole sync round inside one test process. Service runs the fake server and supplies a
 * session and document IDs, Device ties a Book to one of those documents through a SyncTestDriver,
 * and fillFixture loads a Book with data before its first sync. Service::start has to succeed
 * before a Device is made, because it creates the session the Device is given. Work on accounting
 * objects goes through Book::perform, which runs a block on the context's queue and waits for it.
 * objectCounts turns the result into text that can be compared between devices or before and after
 * a sync.
 */
#pragma once
// Documents holding every one of the nineteen synchronised types, for the tests that carry all
// of them through the sync operation's calls, the real engine and the fake sync service: a book
// that opens (or makes) a document package at a path, a device that syncs it, and the generated
// fixture (investments with lots, a split with sources and tags, a schedule with pending posts, a
// loan with fees, a cash-flow budget with envelopes and movements, a connected account).

#include "Accounting/Core/Contexts/ORVCAccountingContextTagsAndStatements.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingFiscalBoundary.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroup.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"
#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingStatement.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Import/ORVCAccountingImportBankServiceAccountInfo.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Accounting/Import/ORVCAccountingImportExtension.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanAccountInfo.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPriceItem.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetItem.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowEnvelope.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowLineItem.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowTransaction.h"
#include "Accounting/Reports/Model/ORVCAccountingReport.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringEvents.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleVersions.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "Foundation/Amortization/ORVFDateRecurrenceRule_ORVFAmortizationCalculator.h"
#include "SyncServices/Accounting/ORVCSyncAccountingRecords.h"
#include "SyncServices/Service/ORVCSyncCipher.h"
#include "lib/Accounting/SyncAdaptor/SyncDeviceTestSupport.h"
#include "lib/Accounting/SyncAdaptor/SyncStoreTestSupport.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "support/FakeSyncService.h"
#include "support/SyncTestDriver.h"
#include "support/TestDates.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>

#include <future>
#include <initializer_list>

namespace alltypestest {

inline const QString User = QStringLiteral("all-types-user");
// The same value is used to submit the document, to build each driver and to list local changes,
// so these always agree on the type.
inline const QString DocumentType = QStringLiteral("tallora-document");

// Amounts are written as text because fractions such as 0.9 have no exact binary floating-point
// form, and the tests compare records for equality.
inline orv::Decimal decimal(const char* text)
{
    return orv::Decimal::fromString(QString::fromUtf8(text));
}

// A document package at a path (made when missing) with every extension the nineteen types need.
class Book {
public:
    // With no path the package is made in the book's own temporary folder and goes away with the
    // book. With a path the caller owns the package, and a later Book can open it again. The steps
    // depend on each other: extensions join the data store before it is configured and asked for
    // its model, the coordinator needs that model, and the context needs the coordinator with its
    // store open.
    explicit Book(const QString& packagePath = QString())
    {
        const QString path = packagePath.isEmpty() ? ownFolder.filePath(QStringLiteral("Book.tallora")) : packagePath;
        const bool existed = QFileInfo::exists(path);
        // A fixed time zone and locale make day() give the same dates on every machine, whatever
        // its own settings are.
        calendar = std::make_shared<const orv::Calendar>(QStringLiteral("UTC"), QStringLiteral("en_US"));
        auto extensions = syncstoretest::syncBookExtensions();
        extensions.prepend(std::make_shared<ORVCAccountingImportExtension>());
        dataStore = ORVCAccountingDataStore::create(std::make_shared<ORVCAccountingCoreExtension>());
        for (const auto& extension : extensions)
            dataStore->addDataStoreExtension(extension);
        orv::Error error;
        EXPECT_TRUE(dataStore->configureWithURL(QUrl::fromLocalFile(path), QUrl(), {}, &error)) << error.debugDescription().toStdString();
        // No passcode is used by these documents, so when the configuration is not 1 the store is
        // unlocked with std::nullopt.
        if (dataStore->configuration() != 1) {
            EXPECT_TRUE(dataStore->unlockWithPasscode(std::nullopt, &error)) << error.debugDescription().toStdString();
        }
        const auto model = dataStore->managedObjectModel(&error);
        EXPECT_TRUE(model) << error.debugDescription().toStdString();
        coordinator = orv::PersistentStoreCoordinator::create(model);
        EXPECT_TRUE(dataStore->openPersistentStore(coordinator, &error)) << error.debugDescription().toStdString();
        // A private-queue context may be used only on its own queue, which is why the rest of the
        // setup and later access to its objects run inside perform.
        auto managedObjectContext = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
        managedObjectContext->setPersistentStoreCoordinator(coordinator);
        context = ORVCAccountingContext::create(dataStore, managedObjectContext);
        for (const auto& extension : extensions)
            extension->addContextExtenstionToAccountingContext(context);
        // Looked up after the loop above, which is where the extensions attach themselves to the
        // context.
        sync = orvcSyncContextExtension(*context);
        perform([&] {
            context->setContextCalendar(*calendar);
            // A package opened again may already hold USD. Taking that currency, and inserting one
            // only if the loop finds none, keeps a reopened book from gaining a second dollar.
            for (const auto& currency : context->orderedActiveCurrencies())
                if (currency->code() == QStringLiteral("USD"))
                    usd = currency;
            if (!usd) {
                usd = ORVCAccountingCurrency::insertNewCurrency(QStringLiteral("USD"), QStringLiteral("US Dollar"), false,
                                                                QStringLiteral("$"), QString(), moc(), &error);
                EXPECT_TRUE(usd) << error.debugDescription().toStdString();
            }
            // Type 2 stands in as the test for the whole default set: if it is found, nothing is
            // added, so opening a package again does not add the types twice. The rent template of
            // the fixture also depends on this type.
            if (!transactionTypeForBaseType(*context, 2)) {
                EXPECT_TRUE(ORVCAccountingTransactionType::addDefaultTransactionTypesToManagedObjectContext(moc()));
            }
            // Saves the currency and the types now, so that later edits by a test do not share a
            // commit with the setup.
            EXPECT_TRUE(context->commitChanges());
        });
        (void)existed;
    }
    ~Book()
    {
        // The currency is an object of the context and is released on the context's queue. This
        // has to come first, since perform needs the context that is reset two lines below.
        perform([&] { usd.reset(); });
        sync.reset();
        context.reset();
        // Comes last, once the book has let go of its sync extension and context, which work on
        // this data store.
        dataStore->discardConfiguration();
    }
    // A copy would share the data store, and the destructor of either one would discard the
    // configuration while the other still used it.
    Book(const Book&) = delete;
    Book& operator=(const Book&) = delete;

    // The call returns after the block has finished, so blocks can capture locals by reference and
    // hand results back through them. An ASSERT inside a block leaves only that block, and the
    // code after perform still runs.
    void perform(const std::function<void()>& block) { context->performBlockAndWait(block); }
    const std::shared_ptr<orv::ManagedObjectContext>& moc() const { return context->managedObjectContext(); }
    orv::Date day(const char* iso) const
    {
        // The text has to be a valid ISO date, as the result is not checked. For example
        // "2026-02-05" gives the fields 2026, 2 and 5, which are then turned into a date in the
        // book's calendar.
        const QDate date = QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
        return orvtest::dateFromFields(*calendar, date.year(), date.month(), date.day());
    }
    ORVCAccountingAccountBaseRef account(ORVCAccountClass accountClass, const char* name, const ORVCAccountingCurrencyRef& currency)
    {
        orv::Error error;
        auto made = ORVCAccountingAccountBase::insertNewAccountOfClass(accountClass, nullptr, QString::fromUtf8(name), false, currency,
                                                                       QString(), moc(), &error);
        // A failure is recorded but does not stop the caller, which gets a null account back;
        // fillFixture therefore tests all its accounts together after making them.
        EXPECT_TRUE(made) << name << ": " << error.debugDescription().toStdString();
        return made;
    }
    // Binds the document to the service document (on the context's queue).
    void bind(const QString& documentID)
    {
        perform([&] {
            EXPECT_TRUE(sync->syncedDocumentWithID(documentID, true));
            // Committed at once, so the binding is stored before the device's first sync.
            EXPECT_TRUE(context->commitChanges());
        });
    }

    // Members are destroyed in reverse order of declaration, so the folder, being first, is
    // deleted only after the store objects below it have been released.
    QTemporaryDir ownFolder;
    std::shared_ptr<const orv::Calendar> calendar;
    std::shared_ptr<ORVCAccountingDataStore> dataStore;
    std::shared_ptr<orv::PersistentStoreCoordinator> coordinator;
    ORVCAccountingContextRef context;
    ORVCAccountingSyncContextExtensionRef sync;
    ORVCAccountingCurrencyRef usd;
};

// One device: a book bound to the service document and the driver of its syncs.
struct Device {
    Device(const QString& documentID, const std::shared_ptr<ORVCSyncServiceSession>& session, const QString& packagePath = QString())
        : book(packagePath), driver(book.context, DocumentType, documentID, session, caches.path())
    {
        // Binding happens in the constructor, so a Device is never handed to a test without its
        // synced document.
        book.bind(documentID);
    }
    orv::Error sync() { return driver.sync(); }
    // Tests set this before a device's first sync: 2 on the device that was filled and 1 on the
    // one that receives.
    void setSyncType(qint64 type) { syncdevicetest::setSyncType(book.context, book.sync, type); }
    // What the adaptor lists as created or changed since the last sync, over every served type.
    QStringList localChanges() { return syncdevicetest::localChanges(book.context, book.sync, DocumentType); }
    // Tests compare this before and after a sync; an unchanged token shows that the sync brought
    // nothing new from the service.
    std::optional<QByteArray> token() { return syncdevicetest::syncToken(book.context, book.sync); }

    // The order of these three members matters. Members are initialised as declared, and the
    // driver is built from book.context and caches.path(), so both must exist before it. On
    // destruction the driver goes first, while the book and the folder are still there.
    Book book;
    QTemporaryDir caches;
    orvtest::SyncTestDriver driver;
};

// Every one of the nineteen types, with fixed ids where tests name them.
inline void fillFixture(Book& book)
{
    // Expects a book without the fixture, because the IDs are fixed and a second run would insert
    // them again. Each ASSERT leaves the block early, before the commit at its end, so callers see
    // a failed test and not an exception or a return value.
    book.perform([&] {
        auto& context = *book.context;
        orv::Error error;
        const auto eur = ORVCAccountingCurrency::insertNewCurrency(QStringLiteral("EUR"), QStringLiteral("Euro"), false,
                                                                   QStringLiteral("E"), QStringLiteral("C-EUR"), book.moc(), &error);
        ASSERT_TRUE(eur) << error.debugDescription().toStdString();
        ASSERT_TRUE(orvcExchangeRateContextExtension(context)->setExchangeRate(decimal("0.9"), book.usd->uniqueID(), eur->uniqueID(),
                                                                               std::nullopt, 1, true, book.day("2026-03-01")));
        const auto checking = book.account(ORVCAccountClassChecking, "Checking", book.usd);
        const auto savings = book.account(ORVCAccountClassSavings, "Savings", book.usd);
        const auto brokerage = book.account(ORVCAccountClassInvestment, "Brokerage", book.usd);
        const auto car = book.account(ORVCAccountClassLoan, "Car Loan", book.usd);
        // Expense categories are made without a currency, unlike the four accounts above, which
        // hold US dollars.
        const auto food = book.account(ORVCAccountClassExpenseCategory, "Food", nullptr);
        const auto rent = book.account(ORVCAccountClassExpenseCategory, "Rent", nullptr);
        const auto interest = book.account(ORVCAccountClassExpenseCategory, "Interest", nullptr);
        ASSERT_TRUE(checking && savings && brokerage && car && food && rent && interest);

        syncdevicetest::fillGroupStatementTagsAndSplit(book, checking, savings, food, rent);
        // An ASSERT inside the helper returns from the helper alone. This check ends the block
        // too, so that the rest is not built on a half-made split.
        if (::testing::Test::HasFatalFailure())
            return;

        // Two buys and a sale of specific lots.
        const auto security = ORVCAccountingSecurity::insertNewSecurity(QStringLiteral("Alpha"), QStringLiteral("ALP"), QString(), book.usd,
                                                                        false, QString(), book.moc(), &error);
        ASSERT_TRUE(security) << error.debugDescription().toStdString();
        QList<std::shared_ptr<ORVCAccountingSecurityLineItem>> trades;
        // One row of the table below. Shares are signed: a purchase is positive and a sale
        // negative.
        struct Trade {
            const char* id;
            qint64 baseType;
            const char* day;
            const char* shares;
            const char* price;
        };
        // Two purchases of 10 shares and a sale of 10 leave 10 shares held. The order of the rows
        // matters, because the lots are assigned by index after the loop.
        for (const Trade& trade : {Trade{"T-BUY1", 100, "2026-02-01", "10", "5"}, Trade{"T-BUY2", 100, "2026-02-02", "10", "6"},
                                   Trade{"T-SELL", 101, "2026-03-03", "-10", "7"}}) {
            const auto made = insertNewTransactionOfType(context, transactionTypeForBaseType(context, trade.baseType), book.day(trade.day),
                                                         book.usd, QString::fromUtf8(trade.id), {brokerage, nullptr}, std::nullopt, &error);
            ASSERT_TRUE(made) << trade.id << error.debugDescription().toStdString();
            made->beginEditing();
            // The brokerage account is given first when the transaction is made, and its security
            // part is taken from line item 0. The cast yields null for another class, which the
            // next check catches.
            const auto item =
                std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(made->orderedLineItems().at(0)->findSecurityLineItemCreate(true));
            ASSERT_TRUE(item);
            item->setSecurity(security);
            item->setShares(decimal(trade.shares), decimal(trade.price), std::nullopt, decimal("0"), std::nullopt);
            ASSERT_TRUE(made->endEditing());
            trades.append(item);
            // All three trades use the same security, so the first pass creates the price history
            // and the later ones find it again. It ends up with the prices 5, 6 and 7 on the three
            // trade days.
            const auto history = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(context)->findSecurityPriceItemForId(
                security->uniqueID(), true);
            ASSERT_TRUE(history);
            history->setSecurityPrice(0, std::nullopt, ORVCAccountingPriceValue(ORVFAmount(decimal(trade.price))), std::nullopt,
                                      std::nullopt, std::nullopt, std::nullopt, std::nullopt, book.day(trade.day));
        }
        trades.at(2)->setCostBasisMethod(3);
        // Index 2 is the sale, and 0 and 1 are the purchases. The sale takes 6 shares from the
        // first lot and 4 from the second; -6 and -4 add up to its -10 shares. Unequal parts make
        // it visible if the lots were swapped on the other device.
        trades.at(2)->setSecurityOpeningLotsSecuirtyLineItmes({trades.at(0), trades.at(1)}, {decimal("-6"), decimal("-4")});

        // A connected account.
        const auto imports = importContextExtension(context);
        // Linked to the checking account by its ID. The fixed ID C-CHECKING is how the replay
        // tests find this connection and change its balance.
        const auto connection = imports->insertNewOFXImportBankServiceInfoWithPrimaryAccountId(
            checking->uniqueID(), 1, QStringLiteral("12345678"), QStringLiteral("021000021"), 1, QString(), QString(), QString(),
            QStringLiteral("BANK-1"), QStringLiteral("C-CHECKING"), &error);
        ASSERT_TRUE(connection) << error.debugDescription().toStdString();
        ASSERT_TRUE(connection->setCurrentBalance(decimal("512.25")));

        // A template with a schedule and a pending post, its import rule, and the exclusion list.
        const auto templates = templateContextExtension(context);
        const auto rentTemplate = templates->insertNewTransactionTemplateWithTitle(
            QStringLiteral("Rent"), transactionTypeForBaseType(context, 2), book.usd, QStringLiteral("TT-RENT"), &error);
        ASSERT_TRUE(rentTemplate) << error.debugDescription().toStdString();
        rentTemplate->beginEditing();
        const auto templateLines = rentTemplate->orderedLineItems();
        // A new template may or may not come with a line. value(0) gives null for an empty list,
        // where at(0) would fail, so an existing first line is reused and a new one is inserted
        // only when there is none.
        const auto first = templateLines.value(0) ? templateLines.value(0) : rentTemplate->insertNewLineItemTemplate();
        ASSERT_TRUE(first->setAccount(checking));
        ASSERT_TRUE(first->setTransactionAmount(decimal("-900")));
        const auto second = rentTemplate->insertNewLineItemTemplate();
        ASSERT_TRUE(second->setAccount(rent));
        // Balances the -900 on the checking line, so the two lines sum to zero.
        ASSERT_TRUE(second->setTransactionAmount(decimal("900")));
        ASSERT_TRUE(second->setMemo(QStringLiteral("flat")));
        // Closes the editing begun above, after both lines have their accounts and amounts, so the
        // recalculation works with the finished lines.
        rentTemplate->endEditingAndRecalculateTransactionAmount(true);
        ASSERT_TRUE(
            templates->assignImportSourceTemplateSelectorExpression(QStringLiteral("^LANDLORD"), std::nullopt, QString(), rentTemplate));
        ORVCAccountingScheduleVersions versions(*templates);
        // The account variable has the base class type while a schedule wants a primary account,
        // hence the cast.
        const auto recurring =
            versions.insertNewRecurringTransaction(rentTemplate, std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(checking),
                                                   book.day("2026-01-05"), QStringLiteral("R-RENT"), QStringLiteral("S-RENT"), &error);
        ASSERT_TRUE(recurring) << error.debugDescription().toStdString();
        ASSERT_TRUE(recurring->setPFirstUnprocessedEventDate(book.day("2026-04-05")));
        // The pending post of 5 February is entered by hand and lies before the first unprocessed
        // date of 5 April set above. Its ID S-RENT has to match the one the schedule was created
        // with. This single event is what objectCounts reports as pending=1.
        ASSERT_TRUE(ORVCAccountingRecurringEvents(recurring).setUnprocessedEvents(
            {ORVCAccountingScheduledEvent(QStringLiteral("S-RENT"), book.day("2026-02-05"), recurring->priority())}));
        ASSERT_TRUE(recurring->setRemindDaysInAdvance(3));
        // One expression to start with; the replay tests set a list of two and expect to find
        // exactly two on the other device.
        templates->setExcludedImportSourceMatchExpressions({QStringLiteral("^ATM")});

        const auto report = ORVCAccountingReport::insertNewReportWithConfigurationPropertyList(
            QStringLiteral("Spending"), true, QStringLiteral("CategorySpendingReport"),
            QVariantMap{{QStringLiteral("range"), QStringLiteral("year")}}, QStringLiteral("R-SPENDING"), book.moc(), &error);
        ASSERT_TRUE(report) << error.debugDescription().toStdString();

        // A cash-flow budget with items (one with monthly amounts), envelopes and a movement.
        const auto budgets = budgetContextExtension(context);
        const auto budget = budgets->insertNewBudgetWithName(QStringLiteral("Household"), false, book.usd,
                                                             ORVCAccountingFiscalBoundary(4, 6), QStringLiteral("B-HOME"), &error);
        ASSERT_TRUE(budget) << error.debugDescription().toStdString();
        budget->setIncludedSourceAccountIDs({checking->uniqueID(), savings->uniqueID()});
        budget->setIncludedDestinationAccountIDs({food->uniqueID()});
        // The fixed ID also serves as a way to the food account: tests look up BI-FOOD and read
        // its accountID when they need that account.
        const auto foodItem =
            budget->insertNewBudgetItemForAccount(food->uniqueID(), book.day("2026-01-01"), QStringLiteral("BI-FOOD"), &error);
        ASSERT_TRUE(foodItem) << error.debugDescription().toStdString();
        foodItem->setAmountAndInterval(decimal("300"), ORVCAccountingBudgetIntervalMonth);
        const auto rentItem =
            budget->insertNewBudgetItemForAccount(rent->uniqueID(), book.day("2026-01-01"), QStringLiteral("BI-RENT"), &error);
        ASSERT_TRUE(rentItem) << error.debugDescription().toStdString();
        QList<orv::Decimal> months;
        // Gives twelve different amounts, from 810 for month 1 to 920 for month 12, so that a
        // month lost or moved by a sync shows up when the records are compared.
        for (int month = 1; month <= 12; ++month)
            months.append(orv::Decimal(qint64(800 + month * 10)));
        rentItem->setIrregularAmounts(months);
        // Quarters of 100, 200, 300 and 400: 1000 a year.
        const auto interestItem =
            budget->insertNewBudgetItemForAccount(interest->uniqueID(), book.day("2026-01-01"), QStringLiteral("BI-INTEREST"), &error);
        ASSERT_TRUE(interestItem) << error.debugDescription().toStdString();
        // Four amounts, where the rent item has twelve, so both lengths of the irregular list pass
        // through a sync.
        interestItem->setIrregularAmounts({decimal("100"), decimal("200"), decimal("300"), decimal("400")});
        // The envelopes and the movement below hang on this cash-flow budget, so it has to be made
        // before them.
        const auto cashFlow = budget->findOrCreateCashFlowBudget(true);
        const auto envelope = ORVCAccountingCashFlowEnvelope::insertNewCashFlowEnvelopeForCashFlowBudget(
            cashFlow, 0, checking->uniqueID(), QStringLiteral("E-CHECKING"), book.moc());
        const auto savingsEnvelope = ORVCAccountingCashFlowEnvelope::insertNewCashFlowEnvelopeForCashFlowBudget(
            cashFlow, 0, savings->uniqueID(), QStringLiteral("E-SAVINGS"), book.moc());
        ASSERT_TRUE(envelope && savingsEnvelope);
        // Set on the checking envelope alone, so the two envelopes differ in more than their
        // account.
        envelope->setFillPriority(2);
        const auto movement = ORVCAccountingCashFlowTransaction::insertNewCashFlowTransactionForCashFlowBudget(
            cashFlow, QStringLiteral("M-MARCH"), book.moc());
        ASSERT_TRUE(movement);
        movement->setDate(book.day("2026-03-10"));
        // The movement puts 50 on the checking envelope and takes 50 from the savings envelope, so
        // its lines sum to zero.
        for (const auto& [id, amount, target] : {std::tuple{"ML-1", "50", envelope}, std::tuple{"ML-2", "-50", savingsEnvelope}}) {
            const auto line = movement->findCashFlowLineItemWithId(QString::fromUtf8(id), true);
            ASSERT_TRUE(line);
            line->setAmount(decimal(amount));
            line->setCashFlowCategory(target);
        }

        // A loan with fees and a payment rule.
        const auto loan = loanContextExtension(context)->findLoanAccountInfo(car->uniqueID(), QStringLiteral("L-CAR"), true, &error);
        ASSERT_TRUE(loan) << error.debugDescription().toStdString();
        ASSERT_TRUE(loan->setInterestRate(decimal("5.25")));
        ASSERT_TRUE(loan->setPrincipalAndInterestAmount(decimal("310")));
        ASSERT_TRUE(loan->setNumberOfPaymentsForPayoff(48));
        ASSERT_TRUE(loan->setNumberOfCompoundingPeriodsPerYear(12));
        ASSERT_TRUE(loan->setReferenceDate(book.day("2026-01-15")));
        // Monthly on the 15th, in step with the reference date of 15 January set just above.
        ASSERT_TRUE(loan->setPaymentInterval(scheduleForMonthlyPayments(15)));
        ASSERT_TRUE(loan->setInterestCategoryID(interest->uniqueID()));
        ASSERT_TRUE(loan->setPaymentAccountID(checking->uniqueID()));
        // Exactly one fee: the replay tests look for fees=1 in their counts and expect fees=2
        // after adding another, so a second fee here would break them.
        ASSERT_TRUE(loan->setFeeDetails({{interest->uniqueID(), decimal("4.5")}}));

        // Everything made above is saved together, so a device's first sync finds the complete
        // fixture.
        ASSERT_TRUE(context.commitChanges(&error)) << error.debugDescription().toStdString();
    });
}

// The fake service on 127.0.0.1 with one user, and new service documents.
class Service {
public:
    // Call this once, before newDocument or any Device. It returns false if the fake service
    // cannot start, and the session then stays null. The session is built last because it takes
    // the base URL of the running service and acts for the user just added.
    bool start()
    {
        ORVCSyncAccountingRecords::registerSyncEntityClasses();
        if (!fake.start())
            return false;
        fake.addUser(User);
        session = std::make_shared<ORVCSyncServiceSession>(fake.baseURL());
        session->setUserID(User);
        return true;
    }
    ~Service()
    {
        // There is no session if start failed or was never called. Otherwise its open tasks are
        // cancelled here, while the fake service is still running, since members are destroyed
        // only after this body.
        if (session)
            session->invalidateSessionCancelingTasks(true);
    }
    // A new, empty document at the service; empty when it could not be made.
    QString newDocument()
    {
        ORVCSyncCipher cipher(ORVCSyncCipherTypeAES128, QString());
        ORVCSyncServiceDocumentInfo info;
        info.setName(QStringLiteral("Household"));
        info.setKeyData(cipher.rawData());
        // Turns the asynchronous submission into a blocking call. The completion captures this
        // promise by reference, which holds because the function does not return before the value
        // has been set.
        std::promise<QString> made;
        auto task =
            session->submitDocumentOfType(DocumentType, info, [&made](const ORVCSyncServiceDocumentRef& document, const orv::Error&) {
                // A failed submission gives an empty ID and not an error, so callers test
                // isEmpty().
                made.set_value(document ? document->documentID() : QString());
            });
        // Without a task no completion would ever set the promise, and waiting for it would hang
        // the test.
        if (!task)
            return QString();
        task->resume();
        // Blocks this thread without running an event loop, so the completion has to arrive on
        // another thread.
        return made.get_future().get();
    }

    // Left public so that tests can ask the service directly for its token or stored records, and
    // can make it lose answers or list entries again.
    orvtest::FakeSyncService fake;
    std::shared_ptr<ORVCSyncServiceSession> session;
};

// On the book's queue: "Entity=count" for each entity (-1 when its fetch fails), then
// "pending=N", the pending posts of the fixture's schedule "R-RENT" (-1 without it); what a
// replay or a recovery that doubled or lost something would change.
inline QStringList objectCounts(Book& book, std::initializer_list<const char*> entities)
{
    // The parts follow the order of the given names, so two results can be compared only if they
    // were made with the same list.
    QStringList parts;
    for (const char* entity : entities) {
        // Fetches without a filter, so objects doubled under another ID are counted too. The -1
        // for a failed fetch keeps it apart from an entity with no objects, which gives 0.
        const auto objects = book.moc()->executeFetchRequest(orv::FetchRequest(QString::fromUtf8(entity)));
        parts.append(QStringLiteral("%1=%2").arg(QString::fromUtf8(entity)).arg(objects ? objects->size() : -1));
    }
    const auto recurring = templateContextExtension(*book.context)->recurringTransactionForId(QStringLiteral("R-RENT"));
    // Three outcomes: -1 if the schedule is missing, 0 if it has no list of events, because
    // value_or supplies an empty one, and otherwise the length of the list. A freshly filled book
    // gives pending=1.
    parts.append(
        QStringLiteral("pending=%1")
            .arg(recurring ? ORVCAccountingRecurringEvents(recurring).unprocessedEvents().value_or(ORVCAccountingScheduledEvents()).size()
                           : -1));
    return parts;
}

} // namespace alltypestest
