/*
 * Checks how transaction templates, their schedules, line items and import rules travel between a
 * test book and sync records, in both directions. One path builds local objects and reads the
 * record made from them with sent; the other builds a record with incoming and addSchedule,
 * applies it and looks at the model. A schedule's identifier is the id of a recurring transaction
 * and its patterns correspond to selectors, so the tests follow those ids across both sides.
 * Recurring transactions and the list of excluded match expressions have record types of their
 * own. Model access goes through book.perform.
 */
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTemplateModelSupport.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringEvents.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleVersions.h"
#include "Accounting/Templates/Selectors/ORVCAccountingImportSourceTemplateSelector.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "SyncServices/Records/ORVCSyncValue.h"
#include "lib/Accounting/SyncAdaptor/SyncAdaptorTestSupport.h"
#include "support/LogCapture.h"
#include <QDateTime>
#include <QUrl>

namespace {

// A template record carries its line items, import matches and schedules inside it. The recurring
// transaction has a separate record, which the tests use for its reminder settings.
const QString TemplateRecordsTemplateType = QStringLiteral("TransactionTemplate");
const QString TemplateRecordsRecurringType = QStringLiteral("RecurringTransaction");
const QString TemplateRecordsExclusionType = QStringLiteral("TransactionTemplateImportMatchExclusionList");

using TemplateRecordsTemplateRef = std::shared_ptr<ORVCAccountingTransactionTemplate>;
using TemplateRecordsRecurringRef = std::shared_ptr<ORVCAccountingRecurringTransaction>;

// Short form of one schedule pattern in an incoming record, with dates as text. The pending dates
// are posts still waiting to be handled, and first is the earliest date not yet processed. A null
// first leaves that date unset in the record.
struct SyncTemplatePattern {
    const char* id;
    const char* start;
    QList<const char*> pending;
    const char* first;
};

class SyncTemplateRecords : public ::testing::Test {
protected:
    SyncTemplateRecords()
    {
        adaptor = ORVCAccountingSyncDataSourceAdaptor::create(
            {TemplateRecordsTemplateType, TemplateRecordsRecurringType, TemplateRecordsExclusionType}, book.context,
            book.cacheFolder.path());
        book.perform([&] {
            // The default types have to be in the context before the lookup of the withdrawal type
            // below can find one.
            ORVCAccountingTransactionType::addDefaultTransactionTypesToManagedObjectContext(book.moc());
            templates = templateContextExtension(*book.context);
            checking = book.account(ORVCAccountClassChecking, "Checking");
            savings = book.account(ORVCAccountClassSavings, "Savings");
            food = book.accountIn(ORVCAccountClassExpenseCategory, "Food", nullptr);
            withdrawal = transactionTypeForBaseType(*book.context, 2);
            checkingID = checking->uniqueID();
            foodID = food->uniqueID();
        });
    }
    // Model objects are released inside book.perform and before the members are destroyed, so none
    // of these references outlives the book.
    ~SyncTemplateRecords() override
    {
        book.perform([&] {
            templates.reset();
            checking.reset();
            savings.reset();
            food.reset();
            withdrawal.reset();
        });
    }

    // A local template with line items of the amounts (the first into Checking, the others Food).
    TemplateRecordsTemplateRef localTemplate(const char* id, const QString& title, const QList<int>& amounts = {10, -10})
    {
        TemplateRecordsTemplateRef made;
        book.perform([&] {
            made = templates->insertNewTransactionTemplateWithTitle(title.isEmpty() ? QStringLiteral("x") : title, withdrawal, book.usd,
                                                                    QString::fromUtf8(id));
            ASSERT_TRUE(made);
            // The template is made under the title x and emptied afterwards through its slot, so
            // the stored title really is empty.
            if (title.isEmpty())
                made->storeValue(ORVCAccountingTransactionTemplate::TitleSlot, QString());
            made->beginEditing();
            bool firstLine = true;
            // This is a copy of the list taken before any deletion, so its positions stay valid in
            // both loops.
            const auto existing = made->orderedLineItems();
            // Brings the lines to the wanted number. Surplus ones are deleted, the others are
            // reused, and missing ones are inserted in the loop below. If the template starts with
            // two lines, one amount deletes one line and five amounts add three; no amounts at all
            // leave it without lines.
            for (qsizetype i = amounts.size(); i < existing.size(); ++i)
                EXPECT_TRUE(made->deleteLineItemTemplate(existing.at(i)));
            qsizetype index = 0;
            for (int amount : amounts) {
                const auto line = index < existing.size() ? existing.at(index) : made->insertNewLineItemTemplate();
                ++index;
                ASSERT_TRUE(line);
                EXPECT_TRUE(line->setTransactionAmount(orv::Decimal(amount)));
                EXPECT_TRUE(line->setAccount(firstLine ? checking : food));
                // The word line marks memos written here, so they can be told from those of an
                // incoming record, which begin with in.
                EXPECT_TRUE(line->setMemo(QStringLiteral("line %1").arg(amount)));
                firstLine = false;
            }
            made->endEditingAndRecalculateTransactionAmount(false);
        });
        return made;
    }
    // A recurring transaction of the template, monthly from the date, with its first selector.
    TemplateRecordsRecurringRef localSchedule(const TemplateRecordsTemplateRef& transactionTemplate, const char* recurringID,
                                              const char* selectorID, const char* start)
    {
        TemplateRecordsRecurringRef made;
        book.perform([&] {
            ORVCAccountingScheduleVersions versions(*templates);
            orv::Error error;
            // Two ids are needed because a schedule spans two objects: the recurring transaction,
            // whose id becomes the schedule's identifier, and its selector, which becomes one of
            // the patterns.
            made = versions.insertNewRecurringTransaction(
                transactionTemplate, std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(checking), book.day(start),
                QString::fromUtf8(recurringID), QString::fromUtf8(selectorID), &error);
            ASSERT_TRUE(made) << error.debugDescription().toStdString();
        });
        return made;
    }
    std::shared_ptr<ORVCSyncAccountingTransactionTemplate> sent(const char* id)
    {
        std::optional<ORVCSyncEngineDataSource::EntityMap> records;
        book.perform([&] {
            records = adaptor->fetchSyncTransactionTemplateEntitiesWithIDs({QString::fromUtf8(id)}, adaptor->syncDocument(), *book.context,
                                                                           nullptr);
        });
        // Null covers both a failed fetch and a fetch without a record for this id. The tests read
        // it as a template that is not sent.
        return records ? std::dynamic_pointer_cast<ORVCSyncAccountingTransactionTemplate>(records->value(QString::fromUtf8(id))) : nullptr;
    }
    // An incoming template record in dollars, withdrawal, with line items of the amounts.
    std::shared_ptr<ORVCSyncAccountingTransactionTemplate> incoming(const char* id, const QList<int>& amounts)
    {
        auto record = std::make_shared<ORVCSyncAccountingTransactionTemplate>(QString::fromUtf8(id));
        // The type and the currency are read from the model, so this part runs inside
        // book.perform; the rest only fills the record.
        book.perform([&] {
            record->setTransactionType(adaptor->syncTransactionTypeFromAccountingTransactionType(withdrawal, adaptor->syncDocument()));
            record->setCurrency(ORVCSyncEntityReference(QStringLiteral("Currency"), book.usd->uniqueID()));
        });
        record->setTitle(QStringLiteral("Rent"));
        QVariantList lines;
        for (int amount : amounts) {
            auto line = std::make_shared<ORVCSyncAccountingLineItemTemplate>();
            line->setTransactionAmount(orv::Decimal(amount));
            line->setMemo(QStringLiteral("in %1").arg(amount));
            // Unlike in localTemplate, the first line is booked to Food too.
            line->setAccount(ORVCSyncEntityReference(QStringLiteral("Account"), foodID));
            lines.append(ORVCSyncValue::fromObject(line));
        }
        record->setLineItems(lines);
        int total = 0;
        for (int amount : amounts)
            total += amount;
        // The template's amount is the negated sum of its lines: 7, 8 and 9 give -24, while the
        // pair 10 and -10 gives 0.
        record->setTransactionAmount(orv::Decimal(-total));
        return record;
    }
    void addSchedule(ORVCSyncAccountingTransactionTemplate& record, const char* recurringID, const char* effective,
                     const QList<SyncTemplatePattern>& patterns)
    {
        auto schedule = std::make_shared<ORVCSyncAccountingTransactionTemplateSchedule>();
        // The recurring transaction's id goes in twice, as the schedule's own identifier and as
        // the reference below.
        schedule->setIdentifier(QString::fromUtf8(recurringID));
        schedule->setRecuringTransaction(ORVCSyncEntityReference(TemplateRecordsRecurringType, QString::fromUtf8(recurringID)));
        schedule->setAccount(ORVCSyncEntityReference(QStringLiteral("Account"), checkingID));
        schedule->setEffectiveDateStart(book.day(effective));
        QVariantList list;
        for (const auto& pattern : patterns) {
            auto made = std::make_shared<ORVCSyncAccountingTransactionTemplateSchedulePattern>();
            made->setIdentifier(QString::fromUtf8(pattern.id));
            made->setStartDate(book.day(pattern.start));
            made->setRepeatInterval(8);
            made->setRepeatMultiplier(1);
            QVariantList pending;
            for (const char* day : pattern.pending)
                pending.append(QVariant::fromValue(book.day(day)));
            made->setUnprocessedDates(pending);
            // A null pointer in the pattern turns into an unset date, which is not the same as any
            // day.
            made->setFirstUnprocessedEventDate(pattern.first ? std::optional<orv::Date>(book.day(pattern.first)) : std::nullopt);
            list.append(ORVCSyncValue::fromObject(made));
        }
        schedule->setPatterns(list);
        // Replaces whatever schedules the record had, so a record built here carries exactly one.
        record.setSchedules({ORVCSyncValue::fromObject(schedule)});
    }
    // Returns the outcome without checking it, so callers have to assert it. The date defaults to
    // the moment of the call; a test can pass another to see which stamps follow it.
    bool apply(const QString& type, const ORVCSyncEngineDataSource::Entities& records, const orv::Date& date = orv::Date::now())
    {
        orv::Error error;
        return adaptor->updateModelWithSyncEntities(book.engine, records, type, true, date, nullptr, nullptr, &error);
    }
    // The template's line items as "amount:memo" in order.
    QStringList lines(const char* id)
    {
        QStringList text;
        book.perform([&] {
            const auto found = templates->transactionTemplateForId(QString::fromUtf8(id));
            // Leaves only the lambda, so an unknown template gives an empty list and no failure of
            // its own.
            if (!found)
                return;
            for (const auto& line : found->orderedLineItems())
                text.append(line->transactionAmount().value_or(orv::Decimal()).toString() + QLatin1Char(':') + line->memo());
        });
        return text;
    }
    // Lists the waiting posts of all selectors of the recurring transaction, in the form
    // S-MISS@2026-01-10.
    QStringList pendingDates(const char* recurringID)
    {
        QStringList dates;
        book.perform([&] {
            const auto recurring = templates->recurringTransactionForId(QString::fromUtf8(recurringID));
            if (!recurring)
                return;
            // The date is written in UTC, so the time zone of the machine cannot move it to a
            // neighbouring day. The first ten characters of the ISO text are the date without the
            // time.
            for (const auto& event : ORVCAccountingRecurringEvents(recurring).unprocessedEvents().value_or(ORVCAccountingScheduledEvents()))
                dates.append(event.scheduleID() + QLatin1Char('@') + event.date().toQDateTime().toUTC().toString(Qt::ISODate).left(10));
        });
        // The selector id comes first in the text, so the list is ordered by selector and then by
        // date.
        dates.sort();
        return dates;
    }

    // Declared first and so destroyed last, after the adaptor and the model references that depend
    // on it.
    syncadaptortest::AdaptorBook book;
    ORVCAccountingSyncDataSourceAdaptorRef adaptor;
    ORVCAccountingTemplateContextExtensionRef templates;
    ORVCAccountingAccountBaseRef checking;
    ORVCAccountingAccountBaseRef savings;
    ORVCAccountingAccountBaseRef food;
    std::shared_ptr<ORVCAccountingTransactionType> withdrawal;
    QString checkingID;
    QString foodID;
};

TEST_F(SyncTemplateRecords, AnEmptyTitleTravelsAsUntitledAndIsWrittenBack)
{
    const auto local = localTemplate("T1", QString());
    const auto record = sent("T1");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->title(), orvcTemplateUntitled());
    // Read after the fetch, so it shows the title as sending has left it in the local template.
    book.perform([&] { EXPECT_EQ(local->title(), orvcTemplateUntitled()); });
    EXPECT_EQ(record->lineItems().size(), 2);
    // Active is the default for a template that has no schedule to decide it.
    EXPECT_TRUE(record->active()) << "without a recurring transaction";
    EXPECT_TRUE(record->schedules().isEmpty());
}

// A record needs both a transaction type and a currency, and without either one the template is
// held back. The currency can also be found in two other ways, through the only currency of the
// document or through the accounts of the lines. Both ways have to be closed, hence the second
// currency and the empty list of amounts.
TEST_F(SyncTemplateRecords, WithoutTypeOrCurrencyATemplateIsNotSent)
{
    struct Case {
        const char* name;
        bool clearType;
        bool clearCurrency;
    };
    // With one currency in the document a template falls back on it.
    book.perform([&] { book.currency("EUR", "Euro", "E"); });
    for (const Case& c : {Case{"type", true, false}, Case{"currency", false, true}, Case{"both", true, true}}) {
        // The id is kept in a named variable because constData points into it and is used until
        // the end of the pass.
        const QByteArray id = QByteArray("T-") + c.name;
        // Without line items there is no account currency to fall back on either.
        const auto local = localTemplate(id.constData(), QStringLiteral("Rent"), {});
        book.perform([&] {
            if (c.clearType)
                local->storeValue(ORVCAccountingTransactionTemplate::TransactionTypeIDSlot, QVariant());
            if (c.clearCurrency)
                local->storeValue(ORVCAccountingTransactionTemplate::CurrencyIDSlot, QVariant());
        });
        EXPECT_FALSE(sent(id.constData())) << c.name;
    }
    // The counter-check: with type, currency and lines in place the template is sent even though
    // the book has two currencies, so the nulls above come from the cleared slots.
    localTemplate("T-ok", QStringLiteral("Rent"));
    EXPECT_TRUE(sent("T-ok"));
}

// Whether a template is active depends on its recurring transaction having something left to post.
// RUN goes on without a limit, while END is limited to a single post in 2020 and has no
// unprocessed date.
TEST_F(SyncTemplateRecords, ActiveFollowsTheRecurringTransactionAtTheStartOfToday)
{
    const auto running = localTemplate("RUN", QStringLiteral("Running"));
    localSchedule(running, "R-RUN", "S-RUN", "2026-01-05");
    const auto ended = localTemplate("END", QStringLiteral("Ended"));
    const auto recurring = localSchedule(ended, "R-END", "S-END", "2020-01-05");
    book.perform([&] {
        const auto selector = templates->scheduledTemplateSelectorForId(QStringLiteral("S-END"));
        // Both settings are needed to end the schedule: the limit allows no second post, and the
        // missing date below says that the first one is done.
        EXPECT_TRUE(selector->setNumberOfPosts(1));
        EXPECT_TRUE(recurring->setPFirstUnprocessedEventDate(std::nullopt));
    });
    const auto active = sent("RUN");
    const auto inactive = sent("END");
    ASSERT_TRUE(active && inactive);
    EXPECT_TRUE(active->active());
    EXPECT_FALSE(inactive->active());
    ASSERT_EQ(active->schedules().size(), 1);
    // Nested records are wrapped in variants inside the list, so they are unwrapped and then cast
    // to their own type.
    const auto schedule =
        std::dynamic_pointer_cast<ORVCSyncAccountingTransactionTemplateSchedule>(ORVCSyncValue::object(active->schedules().at(0)));
    EXPECT_EQ(schedule->identifier(), "R-RUN");
    EXPECT_EQ(schedule->recuringTransaction()->uniqueID(), "R-RUN");
    ASSERT_EQ(schedule->patterns().size(), 1);
}

// A schedule record has room for one account only. If the selectors disagree, the conflict is
// logged and the template is still sent, with both patterns under the account of the first
// selector.
TEST_F(SyncTemplateRecords, SelectorsWithTwoAccountsLogAndSendOneSchedule)
{
    const auto local = localTemplate("TWO", QStringLiteral("Two"));
    const auto recurring = localSchedule(local, "R-TWO", "S-A", "2026-01-05");
    book.perform([&] {
        ORVCAccountingScheduleVersions versions(*templates);
        const auto second =
            versions.insertNewScheduledTemplateSelector(recurring, local, std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(savings),
                                                        book.day("2026-01-20"), QStringLiteral("S-B"));
        ASSERT_TRUE(second);
        // The second selector starts on 2026-01-20 but takes effect on 2026-01-05, the start of
        // the first one, so the two stand side by side in one schedule.
        EXPECT_TRUE(second->setEffectiveDateStart(book.day("2026-01-05")));
    });
    // Has to exist before the fetch, since the message is logged while the record is being built.
    orvtest::LogCapture log;
    const auto record = sent("TWO");
    ASSERT_TRUE(record);
    EXPECT_TRUE(log.contains(QStringLiteral("All schedules for a template should have the same primary account")));
    ASSERT_EQ(record->schedules().size(), 1);
    const auto schedule =
        std::dynamic_pointer_cast<ORVCSyncAccountingTransactionTemplateSchedule>(ORVCSyncValue::object(record->schedules().at(0)));
    // No pattern is dropped because of the conflict; only the second account, Savings, does not
    // travel.
    EXPECT_EQ(schedule->patterns().size(), 2);
    EXPECT_EQ(schedule->account()->uniqueID(), checkingID) << "the first selector's account";
}

TEST_F(SyncTemplateRecords, TheAmountTypeMapKeepsOneAndTwoOnly)
{
    // The values 1 and 2 pass unchanged, and the others tried here, 3, -1 and 99, become 0 without
    // an error. The same table holds in both directions.
    const QList<std::pair<qint64, qint64>> cases = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}, {99, 0}};
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(ORVCAccountingSyncDataSourceAdaptor::syncTransactionTemplateImportMatchAmountTypeForImportSourceAmountType(in), out)
            << in;
        EXPECT_EQ(ORVCAccountingSyncDataSourceAdaptor::importSourceAmountTypeForSyncTransactionTemplateImportMatchAmountType(in), out)
            << in;
    }
    const auto local = localTemplate("RULE", QStringLiteral("Rule"));
    book.perform([&] {
        const auto rule = templates->assignImportSourceTemplateSelectorExpression(QStringLiteral("^RENT"), std::nullopt, QString(), local);
        ASSERT_TRUE(rule);
        // The model accepts 3, which is outside the map, so the record below must show 0. The
        // local value does not come back from a round trip.
        EXPECT_TRUE(rule->setAmountType(3));
    });
    const auto record = sent("RULE");
    ASSERT_TRUE(record);
    ASSERT_EQ(record->importMatches().size(), 1);
    const auto match =
        std::dynamic_pointer_cast<ORVCSyncAccountingTransactionTemplateImportMatch>(ORVCSyncValue::object(record->importMatches().at(0)));
    EXPECT_EQ(match->amountType(), 0);
    EXPECT_EQ(match->detailsExpression(), "^RENT");
    EXPECT_FALSE(match->account()) << "no account id: unset";
}

// Lines carry no id that could match them, so the position decides. Five local lines against three
// incoming ones rewrite three and drop two; three against five rewrite three and add two.
TEST_F(SyncTemplateRecords, LineItemsAreMatchedByPosition)
{
    struct Case {
        QList<int> local;
        QList<int> incoming;
    };
    int n = 0;
    for (const Case& c : {Case{{1, 2, 3, 4, 5}, {7, 8, 9}}, Case{{1, 2, 3}, {4, 5, 6, 7, 8}}}) {
        const QByteArray id = "POS" + QByteArray::number(++n);
        localTemplate(id.constData(), QStringLiteral("Rent"), c.local);
        QStringList firstIDs;
        book.perform([&] {
            // The object ids are noted before the record is applied, because the amounts and memos
            // change and cannot show whether a line is still the same object.
            for (const auto& line : templates->transactionTemplateForId(QString::fromLatin1(id))->orderedLineItems())
                firstIDs.append(line->objectID().uriRepresentation().toString());
        });
        ASSERT_TRUE(apply(TemplateRecordsTemplateType, {incoming(id.constData(), c.incoming)}));
        QStringList expected;
        // The marker occurs twice and a single arg call fills both places, so 7 gives 7:in 7, the
        // form that lines returns.
        for (int amount : c.incoming)
            expected.append(QStringLiteral("%1:in %1").arg(amount));
        EXPECT_EQ(lines(id.constData()), expected);
        book.perform([&] {
            const auto now = templates->transactionTemplateForId(QString::fromLatin1(id))->orderedLineItems();
            // Three in both cases, which is the number of positions that exist before and after.
            const qsizetype kept = std::min(c.local.size(), c.incoming.size());
            for (qsizetype i = 0; i < kept; ++i)
                EXPECT_EQ(now.at(i)->objectID().uriRepresentation().toString(), firstIDs.at(i))
                    << "the line at " << i << " is rewritten, not replaced";
        });
    }
}

// The record's matches are the full set of rules for the template and are not merged with the
// local ones. The rule ^OLD is not in the record, so it goes.
TEST_F(SyncTemplateRecords, ImportMatchesReplaceTheRules)
{
    const auto local = localTemplate("IM", QStringLiteral("Rent"));
    book.perform([&] {
        ASSERT_TRUE(templates->assignImportSourceTemplateSelectorExpression(QStringLiteral("^OLD"), std::nullopt, QString(), local));
    });
    auto record = incoming("IM", {10, -10});
    auto empty = std::make_shared<ORVCSyncAccountingTransactionTemplateImportMatch>();
    // A match with an empty expression is skipped, and the one after it is still applied.
    empty->setDetailsExpression(QString());
    auto kept = std::make_shared<ORVCSyncAccountingTransactionTemplateImportMatch>();
    kept->setDetailsExpression(QStringLiteral("^NEW"));
    kept->setAmountType(2);
    record->setImportMatches({ORVCSyncValue::fromObject(empty), ORVCSyncValue::fromObject(kept)});
    ASSERT_TRUE(apply(TemplateRecordsTemplateType, {record}));
    book.perform([&] {
        QStringList expressions;
        for (const auto& rule : local->orderedImportSourceTemplateSelectors())
            expressions.append(rule->detailsExpression() + QLatin1Char('/') + QString::number(rule->amountType()));
        EXPECT_EQ(expressions, QStringList{QStringLiteral("^NEW/2")}) << "the old rule goes, the empty expression makes none";
    });

    // An empty list is an instruction as well: it removes the remaining rule ^NEW and does not
    // mean that nothing changed.
    record->setImportMatches({});
    ASSERT_TRUE(apply(TemplateRecordsTemplateType, {record}));
    book.perform([&] { EXPECT_TRUE(local->orderedImportSourceTemplateSelectors().isEmpty()); });
}

// The template can arrive before the record of its recurring transaction. The schedule inside it
// holds enough to make the recurring transaction and its selectors, which take their ids from the
// record: R-NEW, P1 and P2.
TEST_F(SyncTemplateRecords, AnUnknownRecurringTransactionIsMadeFromTheScheduleAndHiddenUntilItsRecordArrives)
{
    auto record = incoming("NEW", {10, -10});
    addSchedule(*record, "R-NEW", "2026-01-01", {{"P1", "2026-01-01", {}, "2026-02-01"}, {"P2", "2026-01-15", {}, "2026-02-01"}});
    ASSERT_TRUE(apply(TemplateRecordsTemplateType, {record}));
    book.perform([&] {
        const auto recurring = templates->recurringTransactionForId(QStringLiteral("R-NEW"));
        ASSERT_TRUE(recurring);
        QStringList ids;
        for (const auto& selector : recurring->scheduledTemplateSelectors())
            ids.append(selector->uniqueID());
        // Sorted because the selectors are made in a different order from the patterns in the
        // record.
        ids.sort();
        EXPECT_EQ(ids, (QStringList{QStringLiteral("P1"), QStringLiteral("P2")}));
        const auto created = templates->scheduledTemplateSelectorForId(QStringLiteral("P2"));
        const auto other = templates->scheduledTemplateSelectorForId(QStringLiteral("P1"));
        // P2 is the last pattern and is made together with the recurring transaction, then P1
        // follows. Equal times are allowed, as both can fall within one tick of the clock.
        EXPECT_LE(created->creationTime().value(), other->creationTime().value()) << "the first selector is the last pattern";
        EXPECT_EQ(templates->transactionTemplateForId(QStringLiteral("NEW"))->recurringTransaction(), recurring);
    });
    // The object is in the model, as shown above, yet asking for its record by id gives nothing.
    const auto hidden = adaptor->fetchSyncEntitiesWithIDs(book.engine, {QStringLiteral("R-NEW")}, TemplateRecordsRecurringType, nullptr);
    ASSERT_TRUE(hidden);
    EXPECT_TRUE(hidden->isEmpty()) << "made for a foreign record in this run";

    auto reminders = std::make_shared<ORVCSyncAccountingRecurringTransaction>(QStringLiteral("R-NEW"));
    reminders->setRemindDaysInAdvance(4);
    reminders->setIncludeInReminders(true);
    // No template schedule mentions this id, so there is nothing to build it from. The record is
    // passed over and the batch still succeeds.
    auto unknown = std::make_shared<ORVCSyncAccountingRecurringTransaction>(QStringLiteral("R-NOWHERE"));
    ASSERT_TRUE(apply(TemplateRecordsRecurringType, {reminders, unknown}));
    const auto shown = adaptor->fetchSyncEntitiesWithIDs(book.engine, {QStringLiteral("R-NEW"), QStringLiteral("R-NOWHERE")},
                                                         TemplateRecordsRecurringType, nullptr);
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->size(), 1) << "an unknown recurring transaction is not made by its record";
    const auto back = std::dynamic_pointer_cast<ORVCSyncAccountingRecurringTransaction>(shown->value(QStringLiteral("R-NEW")));
    // The settings sent in come out again, so the record was written to the recurring transaction
    // made earlier from the template.
    EXPECT_EQ(back->remindDaysInAdvance(), 4);
    EXPECT_TRUE(back->includeInReminders());
}

// The two sides disagree on how far the schedule has got: the local one stands at 2026-04-10, the
// record at 2026-02-10. The posts from the record's date up to, but not including, the local date
// are added as waiting, so that none is lost.
TEST_F(SyncTemplateRecords, AnEarlierFirstUnprocessedDateAddsThePostsInBetween)
{
    const auto local = localTemplate("MISS", QStringLiteral("Rent"));
    const auto recurring = localSchedule(local, "R-MISS", "S-MISS", "2026-01-10");
    book.perform([&] {
        // This side has passed the posts of January to March.
        EXPECT_TRUE(recurring->setPFirstUnprocessedEventDate(book.day("2026-04-10")));
        const auto selector = templates->scheduledTemplateSelectorForId(QStringLiteral("S-MISS"));
        // The same repeat values as addSchedule writes, so applying the record does not change the
        // rhythm of the pattern.
        EXPECT_TRUE(selector->setRepeatInterval(8));
        EXPECT_TRUE(selector->setRepeatMultiplier(1));
    });
    auto record = incoming("MISS", {10, -10});
    addSchedule(*record, "R-MISS", "2026-01-10", {{"S-MISS", "2026-01-10", {"2026-01-10"}, "2026-02-10"}});
    ASSERT_TRUE(apply(TemplateRecordsTemplateType, {record}));
    // The January post is listed as pending in the record. February and March lie between
    // 2026-02-10 and 2026-04-10 and are added; 2026-04-10 itself is still ahead and is not.
    EXPECT_EQ(pendingDates("R-MISS"), (QStringList{"S-MISS@2026-01-10", "S-MISS@2026-02-10", "S-MISS@2026-03-10"}));
    book.perform([&] { EXPECT_EQ(recurring->firstUnprocessedEventDate(), book.day("2026-04-10")) << "the later date stays"; });
}

// Applying a record must not make the objects look edited here, or they would be sent back as
// local changes.
TEST_F(SyncTemplateRecords, ApplyingLeavesModificationDatesAsTheyWere)
{
    const auto local = localTemplate("DATES", QStringLiteral("Rent"));
    const auto recurring = localSchedule(local, "R-DATES", "S-DATES", "2026-01-10");
    std::optional<orv::Date> templateDate, recurringDate;
    // Noted before the record goes in, since the objects are changed in place.
    book.perform([&] {
        templateDate = local->modificationDate();
        recurringDate = recurring->modificationDate();
    });
    // The third line and the pending date make sure that both the template and its schedule really
    // change; without a change the dates would prove nothing.
    auto record = incoming("DATES", {10, -10, 3});
    addSchedule(*record, "R-DATES", "2026-01-10", {{"S-DATES", "2026-01-10", {"2026-01-10"}, "2026-02-10"}});
    // The run's date is an hour ahead, so a stamp taken from it, or from the clock, would be later
    // than the dates noted above and fail the checks.
    ASSERT_TRUE(apply(TemplateRecordsTemplateType, {record}, orv::Date::now().addingTimeInterval(3600)));
    book.perform([&] {
        EXPECT_LE(local->modificationDate().value(), templateDate.value());
        EXPECT_LE(recurring->modificationDate().value(), recurringDate.value()) << "the fix-up puts the date back";
    });
}

TEST_F(SyncTemplateRecords, ATemplateWhosePatternsAllWentKeepsItsLinesAndRules)
{
    // What the merge gives when two devices each removed a different pattern of one schedule.
    const auto local = localTemplate("KEEP", QStringLiteral("Rent"));
    const auto recurring = localSchedule(local, "R-KEEP", "S-1", "2026-01-10");
    // The schedule starts with two selectors, S-1 and S-2, so that both have to be removed by one
    // record.
    book.perform([&] {
        ORVCAccountingScheduleVersions versions(*templates);
        const auto second =
            versions.insertNewScheduledTemplateSelector(recurring, local, std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(checking),
                                                        book.day("2026-01-20"), QStringLiteral("S-2"));
        ASSERT_TRUE(second);
        EXPECT_TRUE(second->setEffectiveDateStart(book.day("2026-01-10")));
        ASSERT_TRUE(templates->assignImportSourceTemplateSelectorExpression(QStringLiteral("^RENT"), std::nullopt, QString(), local));
    });
    auto record = incoming("KEEP", {10, -10});
    auto match = std::make_shared<ORVCSyncAccountingTransactionTemplateImportMatch>();
    // The rule has to be in the record too. Matches replace the local rules, so without it ^RENT
    // would be gone for a reason that has nothing to do with the patterns.
    match->setDetailsExpression(QStringLiteral("^RENT"));
    record->setImportMatches({ORVCSyncValue::fromObject(match)});
    // The schedule is present but has no patterns, which is different from a record without any
    // schedule.
    addSchedule(*record, "R-KEEP", "2026-01-10", {});
    ASSERT_TRUE(apply(TemplateRecordsTemplateType, {record}));
    book.perform([&] {
        const auto kept = templates->transactionTemplateForId(QStringLiteral("KEEP"));
        ASSERT_TRUE(kept) << "the template is never deleted by its own record";
        EXPECT_EQ(kept->orderedLineItems().size(), 2);
        EXPECT_EQ(kept->orderedImportSourceTemplateSelectors().size(), 1);
        // No pattern names S-1 or S-2 any more, so both are removed, while the template itself
        // stays.
        EXPECT_TRUE(kept->orderedScheduledTemplateSelectors().isEmpty());
    });
}

// The list of excluded expressions exists once per book, so its record has a fixed id. The test
// follows it from no list, through sending and applying, to deletion.
TEST_F(SyncTemplateRecords, TheExclusionListTravelsAsOneRecord)
{
    const QString singleton = kORVCSyncEngineSingletonEntityID;
    const auto document = [&] { return adaptor->syncDocument(); };
    // Asks for the added or the modified ids, depending on the flag. A failed fetch comes back as
    // the word failed, so it cannot pass for an empty result.
    auto ids = [&](bool modified, const std::optional<orv::Date>& date) {
        std::optional<QStringList> found;
        book.perform([&] {
            found = modified ? adaptor->fetchSyncTransactionTemplateImportMatchExclusionListEntityIDsModifiedAfterDate(
                        document(), date, *book.context, nullptr)
                             : adaptor->fetchSyncTransactionTemplateImportMatchExclusionListEntityIDsAddedAfterDate(document(), date,
                                                                                                                    *book.context, nullptr);
        });
        return found.value_or(QStringList{QStringLiteral("failed")});
    };
    EXPECT_TRUE(ids(false, std::nullopt).isEmpty()) << "no list yet";
    // A minute in the past, so the list set next has clearly changed after it.
    const orv::Date before = orv::Date::now().addingTimeInterval(-60);
    book.perform([&] { templates->setExcludedImportSourceMatchExpressions({QStringLiteral("^B"), QStringLiteral("^A")}); });
    struct Case {
        bool modified;
        std::optional<orv::Date> date;
        bool listed;
    };
    // The list counts as added only when no date is given, and as modified only when a date is
    // given and the list changed after it. A date one minute ago lists it as modified, one a
    // minute ahead does not. A single call therefore never finds it in both roles.
    for (const Case& c : {Case{false, std::nullopt, true}, Case{false, before, false}, Case{true, std::nullopt, false},
                          Case{true, before, true}, Case{true, std::optional<orv::Date>(orv::Date::now().addingTimeInterval(60)), false}})
        EXPECT_EQ(ids(c.modified, c.date), c.listed ? QStringList{singleton} : QStringList()) << c.modified;

    const auto records =
        adaptor->fetchSyncEntitiesWithIDs(book.engine, {singleton, QStringLiteral("other")}, TemplateRecordsExclusionType, nullptr);
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 1);
    const auto list = std::dynamic_pointer_cast<ORVCSyncAccountingTransactionTemplateImportMatchExclusionList>(records->value(singleton));
    // Set as ^B and ^A above, but sent in sorted order, so the same set gives the same record
    // whatever the order it was entered in.
    EXPECT_EQ(list->matchExpressions(), (QVariantList{QStringLiteral("^A"), QStringLiteral("^B")}));

    // Applying deletes the rules of the listed expressions; other ids are ignored.
    const auto local = localTemplate("EX", QStringLiteral("Rent"));
    // Two rules on one template: the first is named by the list that will be applied, the second
    // only by a record with a foreign id.
    book.perform([&] {
        ASSERT_TRUE(templates->assignImportSourceTemplateSelectorExpression(QStringLiteral("^GONE"), std::nullopt, QString(), local));
        ASSERT_TRUE(templates->assignImportSourceTemplateSelectorExpression(QStringLiteral("^STAYS"), std::nullopt, QString(), local));
    });
    auto incomingList = std::make_shared<ORVCSyncAccountingTransactionTemplateImportMatchExclusionList>(singleton);
    incomingList->setMatchExpressions({QStringLiteral("^GONE")});
    auto stranger = std::make_shared<ORVCSyncAccountingTransactionTemplateImportMatchExclusionList>(QStringLiteral("other"));
    stranger->setMatchExpressions({QStringLiteral("^STAYS")});
    ASSERT_TRUE(apply(TemplateRecordsExclusionType, {incomingList, stranger}));
    book.perform([&] {
        // The incoming list replaces the local one, so ^A and ^B are gone. The expression ^STAYS
        // is not excluded either, as its record does not have the fixed id.
        EXPECT_EQ(templates->excludedImportSourceMatchExpressions(), QStringList{QStringLiteral("^GONE")});
        ASSERT_EQ(local->orderedImportSourceTemplateSelectors().size(), 1);
        EXPECT_EQ(local->orderedImportSourceTemplateSelectors().at(0)->detailsExpression(), "^STAYS");
    });

    QStringList rejected;
    ASSERT_TRUE(adaptor->deleteModelForSyncEntitiesWithIDs(book.engine, {singleton}, TemplateRecordsExclusionType, orv::Date::now(),
                                                           &rejected, nullptr));
    book.perform([&] {
        EXPECT_TRUE(templates->excludedImportSourceMatchExpressions().isEmpty());
        // The date goes together with the expressions, so no trace of the list is left that could
        // count as a later change.
        EXPECT_FALSE(templates->excludedImportSourceMatchExpressionsModificationDate());
    });
    // The deletion is carried out and not refused, so the fixed id does not appear among the
    // rejected ones.
    EXPECT_TRUE(rejected.isEmpty());
}

} // namespace
