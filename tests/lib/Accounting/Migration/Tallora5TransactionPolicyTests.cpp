// Version-5.5 transaction types, transactions, line items, sources, security parts, categories,
// statements, attachments, templates and recurring transactions.

#include "lib/Accounting/Migration/Tallora5TestSupport.h"

#include "Accounting/Reports/Migration/ORVCTallora55MigrationPolicies.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduledEvent.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"

#include <gtest/gtest.h>

using namespace tallora5test;

namespace {

// Indexes the rows of an entity by the text of the first key, so a test can look up a migrated
// object by an id it chose itself. The keys list must not be empty. When two rows share the same
// first value, the later one replaces the earlier, so the size of the result counts distinct
// values rather than rows; tests that need the true row count call rows() directly.
QHash<QString, QVariantMap> transactionPolicyRowsBy(Migration& migration, const char* entity, const QStringList& keys)
{
    QHash<QString, QVariantMap> rows;
    for (const QVariantMap& row : migration.rows(QLatin1String(entity), keys))
        rows.insert(row.value(keys.first()).toString(), row);
    return rows;
}

} // namespace

// Writes one old transaction type per case and finds it again by unique id, because the run may
// change the name: "Split" comes back as "Split Shares" under the id "T-Split".
TEST(Tallora5TransactionPolicies, TransactionTypesByTheirOldNames)
{
    // The migration is declared before the store because the store's file lies in its temporary
    // folder. Locals are destroyed in reverse order, so the store object is gone before the folder
    // is removed.
    Migration migration;
    Store old(migration.folder.filePath(QStringLiteral("old/Old.coffra")));
    struct Case {
        const char* oldName;
        qint64 baseType;
        qint64 matchFlags;
        const char* name;
    };
    // The blank at the end of "Deposit " belongs to the case: it is expected back unchanged with
    // match flags 0. "POS" and "Withdrawal" share base type 2 but differ in their flags, so the
    // two columns have to be checked separately.
    const Case cases[] = {
        {"POS", 2, 0, "POS"},
        {"Withdrawal", 2, 1, "Withdrawal"},
        {"Deposit ", 0, 0, "Deposit "},
        {"Check", 4, 1, "Check"},
        {"Interest Income", 304, 1, "Interest Inc."},
        {"Sell to Close", 105, 1, "Sell To Close"},
        {"Split", 250, 1, "Split Shares"},
        {"Cap. Distribution", 310, 1, "Return Of Capital"},
        {"Move Shares", 210, 1, "Move Shares In"},
    };
    for (const Case& c : cases)
        old.add("TransactionType",
                {{"uniqueID", QStringLiteral("T-%1").arg(QLatin1String(c.oldName))}, {"name", QLatin1String(c.oldName)}});
    // Saving also closes the store, which has to happen before the run reads it. Both steps are
    // asserted because the checks below have nothing to read when one of them fails.
    ASSERT_TRUE(old.write());
    ASSERT_TRUE(migration.run(old)) << migration.error.debugDescription().toStdString();
    const auto types =
        transactionPolicyRowsBy(migration, "TransactionType",
                                {QStringLiteral("pUniqueID"), QStringLiteral("pBaseType"), QStringLiteral("pMatchFlags"),
                                 QStringLiteral("pName"), QStringLiteral("pShortName"), QStringLiteral("pModificationDate")});
    for (const Case& c : cases) {
        // A missing id yields an empty map whose numbers read as 0. That would satisfy the base
        // type and flags expected for "Deposit ", so for that case it is the name and date checks
        // that prove the row exists.
        const QVariantMap type = types.value(QStringLiteral("T-%1").arg(QLatin1String(c.oldName)));
        EXPECT_EQ(type.value(QStringLiteral("pBaseType")).toLongLong(), c.baseType) << c.oldName;
        EXPECT_EQ(type.value(QStringLiteral("pMatchFlags")).toLongLong(), c.matchFlags) << c.oldName;
        EXPECT_EQ(type.value(QStringLiteral("pName")).toString(), QLatin1String(c.name)) << c.oldName;
        // The old rows were written without a modification date, so a valid one here was not
        // copied from a value set by this test.
        EXPECT_TRUE(type.value(QStringLiteral("pModificationDate")).isValid()) << c.oldName;
    }
    // Nine old types must give ten new ones: "Move Shares" keeps its id and becomes the inbound
    // type 210, and a further type is added beside it for the outbound direction.
    ASSERT_EQ(types.size(), qsizetype(std::size(cases)) + 1) << "Move Shares gains an outbound type";
    // The added type has no old row and therefore no id known in advance, so it is searched by
    // base type 211 and its id is checked by length alone.
    for (const QVariantMap& type : types)
        if (type.value(QStringLiteral("pBaseType")).toLongLong() == 211) {
            EXPECT_EQ(type.value(QStringLiteral("pName")).toString(), QStringLiteral("Move Shares Out"));
            EXPECT_EQ(type.value(QStringLiteral("pShortName")).toString(), QStringLiteral("MSO"));
            EXPECT_EQ(type.value(QStringLiteral("pUniqueID")).toString().size(), 36);
        }
}

// Two transactions share one old "Move Shares" type and must end up with different new types: -10
// shares leads to the outbound type 211, 10 shares to the inbound type 210. The same store also
// holds security parts and sources with missing links, to show which of them are dropped.
TEST(Tallora5TransactionPolicies, TransactionsLineItemsSourcesAndSecurityParts)
{
    Migration migration;
    Store old(migration.folder.filePath(QStringLiteral("old/Old.coffra")));
    auto usd = old.add("Currency",
                       {{"uniqueID", QStringLiteral("USD-1")},
                        {"code", QStringLiteral("USD")},
                        {"name", QStringLiteral("US Dollar")},
                        {"symbol", QStringLiteral("$")}});
    auto moveShares = old.add("TransactionType", {{"uniqueID", QStringLiteral("T-MS")}, {"name", QStringLiteral("Move Shares")}});
    auto brokerage = old.add("PrimaryAccount", {{"uniqueID", QStringLiteral("A-INV")}, {"type", 4}}).link("currency", usd);
    auto equity = old.add("PrimaryAccount", {{"uniqueID", QStringLiteral("A-EQ")}, {"type", 3}}).link("currency", usd);
    auto security = old.add("Security", {{"uniqueID", QStringLiteral("S-1")}, {"symbol", QStringLiteral("ABC")}}).link("currency", usd);
    // Noon UTC keeps the calendar day at 2 March in time zones up to almost twelve hours away on
    // either side, which matters because the day appears in the expected warning text.
    const orv::Date march2 = day("2026-03-02", 12);
    // Adds a transaction with two line items of amount zero and a security part on the first.
    // Apart from the ids, the two calls differ in the share count alone, so its sign is what
    // decides the direction. The first line item is returned so that further rows can be attached
    // to it.
    const auto move = [&](const char* id, const char* shares) {
        auto transaction = old.add("Transaction", {{"uniqueID", QString::fromLatin1(id)}, {"date", QVariant::fromValue(march2)}})
                               .link("currency", usd)
                               .link("transactionType", moveShares);
        auto first = old.add("LineItem",
                             {{"uniqueID", QStringLiteral("%1-L1").arg(QLatin1String(id))},
                              {"transactionAmount", QVariant::fromValue(dec("0"))},
                              {"exchangeRate", QVariant::fromValue(dec("1"))}})
                         .link("transaction", transaction)
                         .link("account", brokerage);
        old.add("LineItem",
                {{"uniqueID", QStringLiteral("%1-L2").arg(QLatin1String(id))},
                 {"transactionAmount", QVariant::fromValue(dec("0"))},
                 {"exchangeRate", QVariant::fromValue(dec("1"))}})
            .link("transaction", transaction)
            .link("account", equity);
        auto part = old.add("SecurityLineItem", {{"pShares", QVariant::fromValue(dec(shares))}})
                        .link("pLineItem", first)
                        .link("security", security);
        // The link is set from the line item's side as well. It is what separates this part from
        // the stray one added below, which names a line item that does not point back to it.
        first.link("pSecurityLineItem", part);
        return first;
    };
    auto outLine = move("TX-OUT", "-10");
    move("TX-IN", "10");
    // A security part its line item does not point to, and sources of every kind.
    old.add("SecurityLineItem", {{"pShares", QVariant::fromValue(dec("3"))}}).link("pLineItem", outLine).link("security", security);
    old.add("LineItemSource", {{"sourceIdentifier", QStringLiteral("F7")}, {"pTransactionFlags", 7}}).link("pLineItem", outLine);
    old.add("LineItemSource", {{"sourceIdentifier", QStringLiteral("F4")}, {"pTransactionFlags", 4}}).link("pLineItem", outLine);
    old.add("LineItemSource", {{"sourceIdentifier", QStringLiteral("ORPHAN")}, {"pTransactionFlags", 1}});
    // This line item belongs to no transaction. Its source therefore has a line item, unlike
    // ORPHAN, and must still be dropped.
    auto loose = old.add("LineItem", {{"uniqueID", QStringLiteral("LOOSE")}});
    old.add("LineItemSource", {{"sourceIdentifier", QStringLiteral("LOOSE-SRC")}, {"pTransactionFlags", 1}}).link("pLineItem", loose);
    ASSERT_TRUE(old.write());
    ASSERT_TRUE(migration.run(old)) << migration.error.debugDescription().toStdString();

    const auto transactions =
        transactionPolicyRowsBy(migration, "Transaction", {QStringLiteral("pUniqueID"), QStringLiteral("pTransactionType")});
    const auto types = transactionPolicyRowsBy(migration, "TransactionType", {QStringLiteral("pUniqueID"), QStringLiteral("pBaseType")});
    // Follows two lookups: rows() gives a to-one key as the related object's unique id, and that
    // id is the key into the types. A broken link at either step reads as 0, which matches neither
    // 211 nor 210.
    const auto baseOf = [&](const char* id) {
        return types.value(transactions.value(QLatin1String(id)).value(QStringLiteral("pTransactionType")).toString())
            .value(QStringLiteral("pBaseType"))
            .toLongLong();
    };
    EXPECT_EQ(baseOf("TX-OUT"), 211);
    EXPECT_EQ(baseOf("TX-IN"), 210);
    // The expected warnings are built from this text. Comparing it with a literal first makes a
    // changed locale show up here and not just as a puzzling mismatch in the messages.
    const QString shortDate =
        ORVFDateFormatter::localizedStringFromDate(march2, orv::DateFormatter::Style::Short, orv::DateFormatter::Style::None);
    EXPECT_EQ(shortDate, QStringLiteral("3/2/26")) << "the locale is pinned";
    // The comparison depends on order, with the outbound move first, as the transactions were
    // added. The inbound move is reported too, since its type also gets a new name.
    EXPECT_EQ(messages(migration.warnings),
              (QStringList{QStringLiteral("Changed Move Shares of ABC on %1 to Move Shares Out.").arg(shortDate),
                           QStringLiteral("Changed Move Shares of ABC on %1 to Move Shares In.").arg(shortDate)}));
    // The namespace is spelled out because the local variable named types hides the function of
    // the same name.
    EXPECT_EQ(tallora5test::types(migration.warnings), (QList<qint64>{1, 1}));

    // Three parts were written, one by each move and one stray, and two may remain. The rows are
    // counted directly, so parts with equal share counts would not be merged.
    EXPECT_EQ(migration.rows(QStringLiteral("SecurityLineItem"), {QStringLiteral("pShares")}).size(), 2)
        << "the part its line item does not point to is left out";
    const auto sources = transactionPolicyRowsBy(
        migration, "LineItemSource", {QStringLiteral("pSourceIdentifier"), QStringLiteral("pPermanent"), QStringLiteral("pMatchType")});
    EXPECT_EQ(sources.size(), 2) << "sources without a line item in a transaction are left out";
    // The numbers fit a split of the old flags into 4 plus a remainder: 7 is 4 + 3 and gives a
    // permanent source with match type 3, while 4 is 4 + 0 and gives a permanent source with match
    // type 0.
    EXPECT_TRUE(sources.value(QStringLiteral("F7")).value(QStringLiteral("pPermanent")).toBool());
    EXPECT_EQ(sources.value(QStringLiteral("F7")).value(QStringLiteral("pMatchType")).toLongLong(), 3);
    EXPECT_TRUE(sources.value(QStringLiteral("F4")).value(QStringLiteral("pPermanent")).toBool());
    EXPECT_EQ(sources.value(QStringLiteral("F4")).value(QStringLiteral("pMatchType")).toLongLong(), 0);
}

// Calls the renaming function directly, without a store or a run.
TEST(Tallora5TransactionPolicies, CategoryImageNames)
{
    struct Case {
        const char* old;
        const char* current;
    };
    // The cases differ by what follows the dot. "Fuel.png" loses its extension and keeps its
    // capital letter without a prefix, while "Home." has nothing after the dot and is treated like
    // a plain name, giving "category-home". "Cash-Withdrawls" is an input to be matched as
    // spelled, so correcting it would test another name.
    for (const Case& c : {Case{"Tax", "category-taxes"}, Case{"Cash-Withdrawls", "category-cash-withdrawal"},
                          Case{"Groceries", "category-groceries"}, Case{"Fuel.png", "Fuel"}, Case{"Home.", "category-home"}})
        EXPECT_EQ(orvcTallora55CategoryImageName(QLatin1String(c.old)), QLatin1String(c.current)) << c.old;
}

// One store holds the rows for every check below, so the warning list at the end covers the whole
// run: a row added here that causes a warning changes that expectation too.
TEST(Tallora5TransactionPolicies, CategoriesStatementsAttachmentsTemplatesAndSchedules)
{
    Migration migration;
    Store old(migration.folder.filePath(QStringLiteral("old/Old.coffra")));
    auto usd = old.add("Currency",
                       {{"uniqueID", QStringLiteral("USD-1")},
                        {"code", QStringLiteral("USD")},
                        {"name", QStringLiteral("US Dollar")},
                        {"symbol", QStringLiteral("$")}});
    // The fixed template below refers to this type by its name, "Deposit", and the run has to turn
    // that name into the id T-DEP.
    old.add("TransactionType", {{"uniqueID", QStringLiteral("T-DEP")}, {"name", QStringLiteral("Deposit")}});
    auto checking = old.add("PrimaryAccount", {{"uniqueID", QStringLiteral("A-CHK")}, {"type", 0}}).link("currency", usd);
    old.add("Category", {{"uniqueID", QStringLiteral("C-TAX")}, {"debit", true}, {"imageID", QStringLiteral("Tax")}});
    auto pay = old.add("Category",
                       {{"uniqueID", QStringLiteral("C-PAY")},
                        {"name", QStringLiteral("Pay")},
                        {"debit", false},
                        {"imageID", QStringLiteral("Fuel.png")}});
    old.add("Category", {{"uniqueID", QStringLiteral("C-BONUS")}, {"name", QStringLiteral("Bonus")}}).link("parentAccount", pay);
    // The end date is expected to move on by one day and keep its hour: 31 January 15:00 becomes 1
    // February 15:00, which also crosses a month boundary.
    old.add("Statement", {{"uniqueID", QStringLiteral("ST-1")}, {"endDate", QVariant::fromValue(day("2026-01-31", 15))}})
        .link("account", checking);
    // The title matters for more than display: the warning about a refused attachment names its
    // transaction by title.
    const auto transaction = [&](const char* id, const char* title) {
        return old
            .add("Transaction",
                 {{"uniqueID", QString::fromLatin1(id)},
                  {"title", QString::fromLatin1(title)},
                  {"date", QVariant::fromValue(day("2026-02-01"))}})
            .link("currency", usd);
    };
    // Two dots show that the name is split at the last one, giving the file id "receipt.final" and
    // the extension "pdf".
    old.add("TransactionFileAttachment", {{"fileID", QStringLiteral("receipt.final.pdf")}})
        .link("transaction", transaction("TX-A", "Hardware"));
    // A name that leads out of its folder is refused with a warning. The attachment after it has
    // no file id at all and is dropped without one.
    old.add("TransactionFileAttachment", {{"fileID", QStringLiteral("../x.pdf")}}).link("transaction", transaction("TX-B", "Escape"));
    old.add("TransactionFileAttachment", {}).link("transaction", transaction("TX-C", "Nothing"));
    // No variable amount is set here, and the new model stores the opposite flag, so TT-1 must
    // come out with a fixed amount and TT-2 without.
    auto fixedTemplate =
        old.add("TransactionTemplate", {{"uniqueID", QStringLiteral("TT-1")}, {"transactionTypeID", QStringLiteral("Deposit")}});
    old.add("TransactionTemplate",
            {{"uniqueID", QStringLiteral("TT-2")}, {"variableAmount", true}, {"transactionTypeID", QStringLiteral("Unknown")}});
    // This line is variable although its template is not, which shows that the flag is taken from
    // the line item template itself.
    old.add("LineItemTemplate", {{"accountID", QStringLiteral("A-VAR")}, {"variableAmount", true}})
        .link("transactionTemplate", fixedTemplate);
    old.add("LineItemTemplate", {{"accountID", QStringLiteral("A-FIX")}}).link("transactionTemplate", fixedTemplate);
    old.add("ImportSourceMatchTemplate", {{"uniqueID", QStringLiteral("IM-1")}, {"detailsExpression", QStringLiteral("SHOP")}})
        .link("transactionTemplate", fixedTemplate);
    // Neither this row nor SM-2 is linked to a transaction template, and neither may leave a
    // selector behind.
    old.add("ImportSourceMatchTemplate", {{"uniqueID", QStringLiteral("IM-2")}});
    old.add("ScheduleMatchTemplate", {{"uniqueID", QStringLiteral("SM-2")}});
    // No unique id is given here, so the migrated payee selector cannot take one over.
    old.add("PayeeMatchTemplate", {{"payee", QStringLiteral("Shop")}}).link("transactionTemplate", fixedTemplate);
    // Three kinds of stored events: a filled list in which two events share schedule S1 and differ
    // by date, an empty list, and a readable archive that holds a string instead of events.
    old.add("RecurringTransaction",
            {{"uniqueID", QStringLiteral("RT-3")},
             {"pUnprocessedEvents",
              archivedLegacyEvents({{QStringLiteral("S1"), day("2026-01-01"), 1},
                                    {QStringLiteral("S1"), day("2026-02-01"), 1},
                                    {QStringLiteral("S2"), day("2026-03-01"), 2}})}});
    old.add("RecurringTransaction", {{"uniqueID", QStringLiteral("RT-0")}, {"pUnprocessedEvents", archivedLegacyEvents({})}});
    old.add("RecurringTransaction",
            {{"uniqueID", QStringLiteral("RT-BAD")}, {"pUnprocessedEvents", archivedValue(QStringLiteral("no events"))}});
    ASSERT_TRUE(old.write());
    ASSERT_TRUE(migration.run(old)) << migration.error.debugDescription().toStdString();

    const auto categories = transactionPolicyRowsBy(
        migration, "Category", {QStringLiteral("pUniqueID"), QStringLiteral("pAccountClass"), QStringLiteral("pImageID")});
    // The account class follows the old debit flag: true gives 7000 for C-TAX and false gives 6000
    // for C-PAY.
    EXPECT_EQ(categories.value(QStringLiteral("C-TAX")).value(QStringLiteral("pAccountClass")).toLongLong(), 7000);
    EXPECT_EQ(categories.value(QStringLiteral("C-TAX")).value(QStringLiteral("pImageID")).toString(), QStringLiteral("category-taxes"));
    EXPECT_EQ(categories.value(QStringLiteral("C-PAY")).value(QStringLiteral("pAccountClass")).toLongLong(), 6000);
    EXPECT_EQ(categories.value(QStringLiteral("C-PAY")).value(QStringLiteral("pImageID")).toString(), QStringLiteral("Fuel"));

    // Asking the list for value(0) yields an empty map when no statement was migrated, so the
    // check then fails on the date instead of reading past the end.
    EXPECT_EQ(migration.rows(QStringLiteral("Statement"), {QStringLiteral("pEndDate")})
                  .value(0)
                  .value(QStringLiteral("pEndDate"))
                  .value<orv::Date>(),
              day("2026-02-01", 15));

    const auto attachments =
        migration.rows(QStringLiteral("TransactionFileAttachment"), {QStringLiteral("pFileID"), QStringLiteral("pExtension")});
    // Must stop the test on a wrong count, because first() may not be called on an empty list.
    ASSERT_EQ(attachments.size(), 1) << "a refused name and a missing file id leave no attachment";
    EXPECT_EQ(attachments.first().value(QStringLiteral("pFileID")).toString(), QStringLiteral("receipt.final"));
    EXPECT_EQ(attachments.first().value(QStringLiteral("pExtension")).toString(), QStringLiteral("pdf"));

    const auto templates =
        transactionPolicyRowsBy(migration, "TransactionTemplate",
                                {QStringLiteral("pUniqueID"), QStringLiteral("pFixedAmount"), QStringLiteral("pTransactionTypeID")});
    EXPECT_TRUE(templates.value(QStringLiteral("TT-1")).value(QStringLiteral("pFixedAmount")).toBool());
    EXPECT_EQ(templates.value(QStringLiteral("TT-1")).value(QStringLiteral("pTransactionTypeID")).toString(), QStringLiteral("T-DEP"));
    EXPECT_FALSE(templates.value(QStringLiteral("TT-2")).value(QStringLiteral("pFixedAmount")).toBool());
    EXPECT_EQ(templates.value(QStringLiteral("TT-2")).value(QStringLiteral("pTransactionTypeID")).toString(), QStringLiteral("Unknown"))
        << "an unknown type name keeps what the mapping gave";
    const auto lineTemplates = transactionPolicyRowsBy(
        migration, "LineItemTemplate", {QStringLiteral("pAccountID"), QStringLiteral("pFixedAmount"), QStringLiteral("pCreationTime")});
    // A missing row would also read as false here. The creation time checked below for A-VAR
    // proves that the row is there.
    EXPECT_FALSE(lineTemplates.value(QStringLiteral("A-VAR")).value(QStringLiteral("pFixedAmount")).toBool());
    EXPECT_TRUE(lineTemplates.value(QStringLiteral("A-FIX")).value(QStringLiteral("pFixedAmount")).toBool());
    EXPECT_TRUE(lineTemplates.value(QStringLiteral("A-VAR")).value(QStringLiteral("pCreationTime")).isValid());
    EXPECT_EQ(migration.values(QStringLiteral("ImportSourceTemplateSelector"), QStringLiteral("pUniqueID")),
              QStringList{QStringLiteral("IM-1")});
    EXPECT_TRUE(migration.values(QStringLiteral("ScheduledTemplateSelector"), QStringLiteral("pUniqueID")).isEmpty());
    const QStringList payees = migration.values(QStringLiteral("PayeeTemplateSelector"), QStringLiteral("pUniqueID"));
    ASSERT_EQ(payees.size(), 1);
    EXPECT_EQ(payees.first().size(), 36) << "the payee selector gets a new unique id";

    const auto recurring =
        transactionPolicyRowsBy(migration, "RecurringTransaction", {QStringLiteral("pUniqueID"), QStringLiteral("pUnprocessedEvents")});
    const auto events =
        orvcUnarchivedScheduledEvents(recurring.value(QStringLiteral("RT-3")).value(QStringLiteral("pUnprocessedEvents")).toByteArray());
    // The result is dereferenced next, so an archive that cannot be read has to end the test here.
    ASSERT_TRUE(events);
    // Sorting works in place and needs a copy that can be changed. With both sides in sorted
    // order, the check does not depend on the order in which the events were stored.
    ORVCAccountingScheduledEvents sorted = *events;
    orvcSortScheduledEvents(sorted);
    EXPECT_EQ(sorted,
              (ORVCAccountingScheduledEvents{ORVCAccountingScheduledEvent(QStringLiteral("S1"), day("2026-01-01"), 1),
                                             ORVCAccountingScheduledEvent(QStringLiteral("S1"), day("2026-02-01"), 1),
                                             ORVCAccountingScheduledEvent(QStringLiteral("S2"), day("2026-03-01"), 2)}));
    // The empty list and the unreadable archive both end as no bytes. What tells them apart is the
    // warning, which is expected once, for RT-BAD, and not for RT-0.
    EXPECT_TRUE(recurring.value(QStringLiteral("RT-0")).value(QStringLiteral("pUnprocessedEvents")).toByteArray().isEmpty());
    EXPECT_TRUE(recurring.value(QStringLiteral("RT-BAD")).value(QStringLiteral("pUnprocessedEvents")).toByteArray().isEmpty());

    EXPECT_EQ(messages(migration.warnings),
              (QStringList{QStringLiteral("The attachment of transaction \"Escape\" was not migrated because its file name is not usable."),
                           QStringLiteral("Some data of a scheduled transaction could not be read and was not migrated.")}));
    // Data that was left out is reported as type 2, unlike the changed share moves in the earlier
    // test, which carry type 1.
    EXPECT_EQ(types(migration.warnings), (QList<qint64>{2, 2}));
}
