// Two (and three) documents editing the splits of one transaction through the real engine and the
// fake sync service: deletions of different splits on two devices, a later edit on one of them,
// lists held in different orders, and a seeded random run of edits, reorders and interrupted syncs.
// After every round both documents hold the same transaction line by line, in the same order, and
// an edit made on one device only is on both.

#include "lib/Accounting/SyncAdaptor/SyncAllTypesSupport.h"

#include "platform/DispatchQueue.h"

#include <QProcessEnvironment>

#include <random>

namespace {

using LineOrderDevice = alltypestest::Device;

const QString lineOrderTransactionID = QStringLiteral("T-MARKET");

// Ids of the fixture's lines, with the category each split books to.
struct LineOrderSplit {
    const char* id;
    const char* category;
    const char* amount;
};
const LineOrderSplit lineOrderSplits[] = {{"L-GRO", "Groceries", "42.35"}, {"L-DIN", "Dining", "237.87"}, {"L-FUE", "Fuel", "15.10"}};

ORVCAccountingAccountBaseRef lineOrderAccountNamed(alltypestest::Book& book, const QString& name)
{
    const auto accounts = book.moc()->executeFetchRequest(orv::FetchRequest(QStringLiteral("Account")));
    if (!accounts)
        return nullptr;
    for (const auto& object : *accounts)
        if (auto account = std::dynamic_pointer_cast<ORVCAccountingAccountBase>(object); account && account->name() == name)
            return account;
    return nullptr;
}

// Checking and the categories, and the transaction: checking pays 295.32 over three splits.
void lineOrderFill(alltypestest::Book& book, const QString& transactionID = lineOrderTransactionID)
{
    book.perform([&] {
        auto& context = *book.context;
        auto checking = lineOrderAccountNamed(book, QStringLiteral("Checking"));
        if (!checking)
            checking = book.account(ORVCAccountClassChecking, "Checking", book.usd);
        QList<orv::ManagedObjectRef> accounts{checking};
        QStringList ids{transactionID + QStringLiteral("-CHK")};
        for (const LineOrderSplit& split : lineOrderSplits) {
            auto category = lineOrderAccountNamed(book, QString::fromUtf8(split.category));
            if (!category)
                category = book.account(ORVCAccountClassExpenseCategory, split.category, nullptr);
            accounts.append(category);
            ids.append(transactionID + QLatin1Char('-') + QString::fromUtf8(split.id));
        }
        orv::Error error;
        const auto made = insertNewTransactionOfType(context, transactionTypeForBaseType(context, 2), book.day("2026-03-02"), book.usd,
                                                     transactionID, accounts, ids, &error);
        ASSERT_TRUE(made) << error.debugDescription().toStdString();
        made->beginEditing();
        const auto lines = made->orderedLineItems();
        orv::Decimal total;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const auto amount = alltypestest::decimal(lineOrderSplits[i - 1].amount);
            ASSERT_TRUE(lines.at(i)->setTransactionAmount(amount, std::nullopt, amount));
            total = total + amount;
        }
        ASSERT_TRUE(lines.at(0)->setTransactionAmount(-total, std::nullopt, -total));
        ASSERT_TRUE(made->endEditing());
        ASSERT_TRUE(context.commitChanges(&error)) << error.debugDescription().toStdString();
    });
}

// The first line (checking) pays what the splits book; on the book's queue, inside an edit.
void lineOrderRebalance(ORVCAccountingTransaction& transaction)
{
    const auto lines = transaction.orderedLineItems();
    std::shared_ptr<ORVCAccountingLineItem> checking;
    orv::Decimal total;
    for (const auto& line : lines) {
        if (line->uniqueID().endsWith(QStringLiteral("-CHK")))
            checking = line;
        else
            total = total + line->transactionAmount().value_or(orv::Decimal());
    }
    ASSERT_TRUE(checking);
    ASSERT_TRUE(checking->setTransactionAmount(-total, std::nullopt, -total));
}

// Runs an edit of the transaction on the device's own context, as a user would, and commits.
void lineOrderEdit(LineOrderDevice& device, const QString& transactionID,
                   const std::function<void(ORVCAccountingTransaction&, alltypestest::Book&)>& edit)
{
    device.book.perform([&] {
        const auto transaction = transactionForId(*device.book.context, transactionID);
        ASSERT_TRUE(transaction);
        transaction->beginEditing();
        edit(*transaction, device.book);
        lineOrderRebalance(*transaction);
        ASSERT_TRUE(transaction->endEditing());
        orv::Error error;
        ASSERT_TRUE(device.book.context->commitChanges(&error)) << error.debugDescription().toStdString();
    });
}

void lineOrderDeleteLine(LineOrderDevice& device, const QString& lineID, const QString& transactionID = lineOrderTransactionID)
{
    lineOrderEdit(device, transactionID, [&](ORVCAccountingTransaction& transaction, alltypestest::Book&) {
        const auto line = transaction.findLineItemWithID(lineID, false);
        ASSERT_TRUE(line) << lineID.toStdString();
        ASSERT_TRUE(transaction.deleteLineItem(line));
    });
}

void lineOrderSetAmount(LineOrderDevice& device, const QString& lineID, const char* amount,
                        const QString& transactionID = lineOrderTransactionID)
{
    lineOrderEdit(device, transactionID, [&](ORVCAccountingTransaction& transaction, alltypestest::Book&) {
        const auto line = transaction.findLineItemWithID(lineID, false);
        ASSERT_TRUE(line) << lineID.toStdString();
        const auto value = alltypestest::decimal(amount);
        ASSERT_TRUE(line->setTransactionAmount(value, std::nullopt, value));
    });
}

// Moves the line to the end of the transaction's list by its creation time alone, without an edit
// of the transaction: the list as this device shows it, no change of its own to send.
void lineOrderMoveToEnd(LineOrderDevice& device, const QString& lineID, const QString& transactionID = lineOrderTransactionID)
{
    device.book.perform([&] {
        const auto transaction = transactionForId(*device.book.context, transactionID);
        ASSERT_TRUE(transaction);
        std::optional<orv::Date> latest;
        for (const auto& line : transaction->lineItems())
            if (const auto time = line->creationTime(); time && (!latest || *latest < *time))
                latest = time;
        const auto line = transaction->findLineItemWithID(lineID, false);
        ASSERT_TRUE(line && latest);
        ASSERT_TRUE(line->setValueForKey(QVariant::fromValue(latest->addingTimeInterval(1)), QStringLiteral("pCreationTime")));
        ASSERT_TRUE(device.book.context->commitChanges());
    });
}

// "id=amount" of each line, in the document's order.
QString lineOrderLines(LineOrderDevice& device, const QString& transactionID = lineOrderTransactionID)
{
    QStringList parts;
    device.book.perform([&] {
        const auto transaction = transactionForId(*device.book.context, transactionID);
        if (!transaction)
            return;
        for (const auto& line : transaction->orderedLineItems())
            parts.append(line->uniqueID().section(QLatin1Char('-'), -1) + QLatin1Char('=')
                         + line->transactionAmount().value_or(orv::Decimal()).toString());
    });
    return parts.join(QLatin1Char(' '));
}

class SyncLineOrderEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.start());
        documentID = service.newDocument();
        ASSERT_FALSE(documentID.isEmpty());
    }
    static void syncOK(LineOrderDevice& device)
    {
        const orv::Error error = device.sync();
        ASSERT_TRUE(error.isNull()) << error.debugDescription().toStdString();
    }
    // The first device pushes the fixture as a new server document; the others download it.
    void startDevices(LineOrderDevice& first, std::initializer_list<LineOrderDevice*> others)
    {
        lineOrderFill(first.book);
        first.setSyncType(2);
        syncOK(first);
        for (LineOrderDevice* other : others) {
            other->setSyncType(1);
            syncOK(*other);
        }
    }
    // Syncs the devices in turn until one run moves nothing at the service: every device then
    // holds what the service holds, and none has anything left to send.
    static void syncUntilQuiet(std::initializer_list<LineOrderDevice*> devices)
    {
        std::optional<QByteArray> last;
        int unchanged = 0;
        for (int run = 0; run < 8 * int(devices.size()); ++run) {
            LineOrderDevice& device = **(devices.begin() + run % int(devices.size()));
            syncOK(device);
            if (::testing::Test::HasFatalFailure())
                return;
            const std::optional<QByteArray> token = device.token();
            unchanged = run > 0 && token == last ? unchanged + 1 : 0;
            last = token;
            // The others synced since the last push too.
            if (unchanged + 1 >= int(devices.size()))
                return;
        }
        FAIL() << "the devices never came to rest";
    }
    static std::string differences(LineOrderDevice& a, LineOrderDevice& b)
    {
        return orvtest::SyncTestDriver::differenceText(a.book.context, b.book.context);
    }

    alltypestest::Service service;
    QString documentID;
};

// Two devices delete different splits; after they agree, one of them alone changes an amount.
// Both end with that amount, the same lines in the same order, and equal records.
TEST_F(SyncLineOrderEndToEnd, AnAmountEditedOnOneDeviceAfterDeletionsOnBothReachesTheOther)
{
    struct Row {
        const char* label;
        const char* deletedOnA;
        const char* deletedOnB;
        const char* expected;
    };
    const Row rows[] = {
        {"A deletes fuel, B groceries", "L-FUE", "L-GRO", "CHK=-94.58 GRO=42.35 DIN=52.23"},
        {"A deletes groceries, B fuel", "L-GRO", "L-FUE", "CHK=-67.33 DIN=52.23 FUE=15.1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const QString rowDocument = service.newDocument();
        ASSERT_FALSE(rowDocument.isEmpty());
        LineOrderDevice a(rowDocument, service.session);
        LineOrderDevice b(rowDocument, service.session);
        startDevices(a, {&b});
        syncUntilQuiet({&a, &b});

        lineOrderDeleteLine(a, lineOrderTransactionID + QLatin1Char('-') + QString::fromUtf8(row.deletedOnA));
        lineOrderDeleteLine(b, lineOrderTransactionID + QLatin1Char('-') + QString::fromUtf8(row.deletedOnB));
        syncUntilQuiet({&a, &b});
        ASSERT_FALSE(HasFatalFailure());
        // A's list won the conflict, whole: its deletion, and B's deleted split back.
        EXPECT_EQ(lineOrderLines(a).toStdString(), lineOrderLines(b).toStdString());
        EXPECT_EQ(differences(a, b), std::string());

        lineOrderSetAmount(b, lineOrderTransactionID + QStringLiteral("-L-DIN"), "52.23");
        for (LineOrderDevice* device : {&a, &b, &a, &b, &a})
            syncOK(*device);
        EXPECT_EQ(lineOrderLines(b).toStdString(), row.expected);
        EXPECT_EQ(lineOrderLines(a).toStdString(), row.expected);
        EXPECT_EQ(differences(a, b), std::string());
        EXPECT_EQ(a.localChanges().join(QLatin1Char(' ')).toStdString(), std::string());
        EXPECT_EQ(b.localChanges().join(QLatin1Char(' ')).toStdString(), std::string());
    }
}

// A third device pulls between the steps; all three end alike.
TEST_F(SyncLineOrderEndToEnd, AThirdDevicePullingInTheMiddleEndsAlike)
{
    LineOrderDevice a(documentID, service.session);
    LineOrderDevice b(documentID, service.session);
    LineOrderDevice c(documentID, service.session);
    startDevices(a, {&b, &c});
    syncUntilQuiet({&a, &b, &c});

    lineOrderDeleteLine(a, lineOrderTransactionID + QStringLiteral("-L-FUE"));
    lineOrderDeleteLine(b, lineOrderTransactionID + QStringLiteral("-L-GRO"));
    syncOK(a);
    syncOK(c);
    syncOK(b);
    syncOK(c);
    syncUntilQuiet({&a, &b, &c});
    ASSERT_FALSE(HasFatalFailure());

    lineOrderSetAmount(b, lineOrderTransactionID + QStringLiteral("-L-DIN"), "52.23");
    for (LineOrderDevice* device : {&a, &b, &c, &a, &b, &a, &c})
        syncOK(*device);
    for (LineOrderDevice* device : {&a, &b, &c})
        EXPECT_EQ(lineOrderLines(*device).toStdString(), "CHK=-94.58 GRO=42.35 DIN=52.23");
    EXPECT_EQ(differences(a, b), std::string());
    EXPECT_EQ(differences(a, c), std::string());
}

// A pair left as an earlier version left it: the same lines, in another order on one device than
// in the record it last received. A one-sided edit on either device still reaches the other, and
// both end in one order.
TEST_F(SyncLineOrderEndToEnd, APairHoldingOneListInTwoOrdersConvergesAtItsNextSync)
{
    struct Row {
        const char* label;
        bool editOnReordered;
    };
    for (const Row& row : {Row{"edit on the other device", false}, Row{"edit on the reordered device", true}}) {
        SCOPED_TRACE(row.label);
        const QString rowDocument = service.newDocument();
        ASSERT_FALSE(rowDocument.isEmpty());
        LineOrderDevice a(rowDocument, service.session);
        LineOrderDevice b(rowDocument, service.session);
        startDevices(a, {&b});
        syncUntilQuiet({&a, &b});
        lineOrderMoveToEnd(a, lineOrderTransactionID + QStringLiteral("-L-GRO"));
        ASSERT_EQ(lineOrderLines(a).toStdString(), "CHK=-295.32 DIN=237.87 FUE=15.1 GRO=42.35");
        ASSERT_EQ(lineOrderLines(b).toStdString(), "CHK=-295.32 GRO=42.35 DIN=237.87 FUE=15.1");
        EXPECT_EQ(a.localChanges().join(QLatin1Char(' ')).toStdString(), std::string()) << "nothing of its own to send";

        LineOrderDevice& editor = row.editOnReordered ? a : b;
        lineOrderSetAmount(editor, lineOrderTransactionID + QStringLiteral("-L-DIN"), "52.23");
        for (LineOrderDevice* device : {&a, &b, &a, &b})
            syncOK(*device);
        EXPECT_EQ(lineOrderLines(a).toStdString(), lineOrderLines(b).toStdString());
        EXPECT_TRUE(lineOrderLines(a).contains(QStringLiteral("DIN=52.23"))) << lineOrderLines(a).toStdString();
        EXPECT_TRUE(lineOrderLines(a).contains(QStringLiteral("CHK=-109.68"))) << lineOrderLines(a).toStdString();
        EXPECT_EQ(differences(a, b), std::string());
    }
}

// What one device does to one transaction in a round of the random run.
enum class LineOrderOperation {
    DeleteSplit,
    InsertSplit,
    EditAmount,
    Reorder
};

// A random edit of the transaction on the device: a split deleted (one split always stays), a
// split added, an amount changed, or a line moved to the end of the list (an edit of the
// transaction's own, so it travels). Answers what was done, for failure messages.
std::string lineOrderRandomEdit(LineOrderDevice& device, const QString& transactionID, std::mt19937& random, const QString& newLineID)
{
    std::string done;
    lineOrderEdit(device, transactionID, [&](ORVCAccountingTransaction& transaction, alltypestest::Book& book) {
        const auto lines = transaction.orderedLineItems();
        QList<std::shared_ptr<ORVCAccountingLineItem>> splits;
        for (const auto& line : lines)
            if (!line->uniqueID().endsWith(QStringLiteral("-CHK")))
                splits.append(line);
        auto operation = LineOrderOperation(random() % 4);
        if (operation == LineOrderOperation::DeleteSplit && splits.size() < 2)
            operation = LineOrderOperation::InsertSplit;
        const auto pick = [&](const auto& list) { return list.at(qsizetype(random() % quint32(list.size()))); };
        const auto amount = orv::Decimal(qint64(1 + random() % 50000)) / orv::Decimal(100);
        switch (operation) {
        case LineOrderOperation::DeleteSplit: {
            const auto line = pick(splits);
            done = "delete " + line->uniqueID().toStdString();
            ASSERT_TRUE(transaction.deleteLineItem(line));
            break;
        }
        case LineOrderOperation::InsertSplit: {
            const auto line = transaction.insertNewLineItemWithID(newLineID);
            ASSERT_TRUE(line);
            const LineOrderSplit& split = lineOrderSplits[random() % std::size(lineOrderSplits)];
            line->setAccount(lineOrderAccountNamed(book, QString::fromUtf8(split.category)));
            ASSERT_TRUE(line->setTransactionAmount(amount, std::nullopt, amount));
            done = "insert " + newLineID.toStdString() + "=" + amount.toString().toStdString();
            break;
        }
        case LineOrderOperation::EditAmount: {
            const auto line = pick(splits);
            ASSERT_TRUE(line->setTransactionAmount(amount, std::nullopt, amount));
            done = "amount " + line->uniqueID().toStdString() + "=" + amount.toString().toStdString();
            break;
        }
        case LineOrderOperation::Reorder: {
            const auto line = pick(lines);
            std::optional<orv::Date> latest;
            for (const auto& other : lines)
                if (const auto time = other->creationTime(); time && (!latest || *latest < *time))
                    latest = time;
            ASSERT_TRUE(latest);
            ASSERT_TRUE(line->setValueForKey(QVariant::fromValue(latest->addingTimeInterval(0.01)), QStringLiteral("pCreationTime")));
            transaction.markAsModified();
            done = "move " + line->uniqueID().toStdString() + " to the end";
            break;
        }
        }
    });
    return done;
}

// The seed and the number of rounds; a long run sets TALLORA_SYNC_LINE_ORDER_ROUNDS (and may set
// TALLORA_SYNC_LINE_ORDER_SEED to replay one).
int lineOrderSetting(const char* name, int fallback)
{
    bool ok = false;
    const int value = QProcessEnvironment::systemEnvironment().value(QString::fromUtf8(name)).toInt(&ok);
    return ok && value > 0 ? value : fallback;
}

// Rounds of random edits of the splits of a dozen transactions on one, the other or both devices,
// then syncs in random order, some interrupted (a request failing, a push whose answer is lost)
// and resumed, until the devices come to rest. After every round each transaction is the same
// line by line and in the same order on both; one edited on one device only is as that device
// left it. The suite runs a few short runs of their own seeds, each a test of its own; a long run
// takes TALLORA_SYNC_LINE_ORDER_ROUNDS, and TALLORA_SYNC_LINE_ORDER_SEED replaces every seed.
class SyncLineOrderRandomRuns : public SyncLineOrderEndToEnd, public ::testing::WithParamInterface<int> {};

TEST_P(SyncLineOrderRandomRuns, RandomEditsReorderingsAndInterruptedSyncsEndEqual)
{
    constexpr int transactions = 12;
    const int rounds = lineOrderSetting("TALLORA_SYNC_LINE_ORDER_ROUNDS", 5);
    const auto seed = quint32(lineOrderSetting("TALLORA_SYNC_LINE_ORDER_SEED", GetParam()));
    std::mt19937 random(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));

    LineOrderDevice a(documentID, service.session);
    LineOrderDevice b(documentID, service.session);
    // The engine's one retry after a failed request follows at once instead of after a second.
    for (LineOrderDevice* device : {&a, &b})
        device->driver.engineSetup = [](ORVCSyncEngine& engine) {
            engine.setDelayedDispatch([](double, std::function<void()> block) { orv::DispatchQueue::global().async(std::move(block)); });
        };
    QStringList ids;
    for (int i = 0; i < transactions; ++i) {
        ids.append(QStringLiteral("T-R%1").arg(i));
        lineOrderFill(a.book, ids.constLast());
    }
    startDevices(a, {&b});
    syncUntilQuiet({&a, &b});
    ASSERT_FALSE(HasFatalFailure());

    int oneSided = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Who edits each transaction: nobody, A, B or both.
        QHash<QString, QString> expected;
        std::string edits;
        for (const QString& id : std::as_const(ids)) {
            const int editors = int(random() % 4);
            for (int side = 0; side < 2; ++side) {
                if (!(editors & (1 << side)))
                    continue;
                LineOrderDevice& device = side == 0 ? a : b;
                const QString newLine = QStringLiteral("%1-N%2%3").arg(id).arg(round).arg(side == 0 ? 'A' : 'B');
                edits += (side == 0 ? " A " : " B ") + lineOrderRandomEdit(device, id, random, newLine) + ";";
                ASSERT_FALSE(HasFatalFailure()) << edits;
                if (editors != 3)
                    expected.insert(id, lineOrderLines(device, id));
            }
        }
        SCOPED_TRACE(edits);
        oneSided += int(expected.size());

        // A few syncs in random order, some interrupted; then both until nothing moves.
        for (int step = int(random() % 4); step > 0; --step) {
            switch (random() % 6) {
            case 0:
                service.fake.failNextRequests(1 + int(random() % 3), orvtest::FakeSyncService::Failure::DropConnection);
                break;
            case 1:
                service.fake.dropAnswersOfNextPushes(1);
                break;
            default:
                break;
            }
            // A failed run is resumed by the next one: the engine's stored state picks it up.
            LineOrderDevice& device = random() % 2 ? a : b;
            bool done = false;
            for (int attempt = 0; attempt < 5 && !done; ++attempt)
                done = device.sync().isNull();
            ASSERT_TRUE(done) << "a sync never completed";
            service.fake.dropAnswersOfNextPushes(0);
        }
        if (random() % 2)
            syncUntilQuiet({&a, &b});
        else
            syncUntilQuiet({&b, &a});
        ASSERT_FALSE(HasFatalFailure());

        for (const QString& id : std::as_const(ids)) {
            const QString onA = lineOrderLines(a, id);
            ASSERT_EQ(onA.toStdString(), lineOrderLines(b, id).toStdString()) << id.toStdString();
            if (expected.contains(id)) {
                ASSERT_EQ(onA.toStdString(), expected.value(id).toStdString()) << id.toStdString() << " was edited on one device only";
            }
        }
    }
    EXPECT_EQ(differences(a, b), std::string());
    EXPECT_GT(oneSided, rounds) << "the run edits transactions on one device only";
}

INSTANTIATE_TEST_SUITE_P(Seeds, SyncLineOrderRandomRuns, ::testing::Values(3, 17, 41, 96));

} // namespace
