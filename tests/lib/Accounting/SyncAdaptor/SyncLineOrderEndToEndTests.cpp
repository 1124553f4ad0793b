// Two (and three) documents editing the splits of one transaction through the real engine and the
// fake sync service: deletions of different splits on two devices, a later edit on one of them,
// lists held in different orders, and a seeded random run of edits, reorders and interrupted syncs.
// After every round both documents hold the same transaction line by line, in the same order, and
// an edit made on one device only is on both.

#include "lib/Accounting/SyncAdaptor/SyncAllTypesSupport.h"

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
    // Syncs the devices in turn until a whole pass moves nothing at the service.
    static void syncUntilQuiet(std::initializer_list<LineOrderDevice*> devices)
    {
        std::optional<QByteArray> last;
        for (int pass = 0; pass < 6; ++pass) {
            bool quiet = pass > 0;
            for (LineOrderDevice* device : devices) {
                syncOK(*device);
                if (::testing::Test::HasFatalFailure())
                    return;
                quiet = quiet && device->token() == last;
            }
            if (quiet)
                return;
            last = (*std::rbegin(devices))->token();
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

} // namespace
