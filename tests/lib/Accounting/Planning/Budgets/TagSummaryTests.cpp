// Tag summaries: disjoint (one group per tag, an item in each of its tags' groups) and joint (one
// group per combination of tags), limited to some tags, in the order groups were first met, with
// totals that never add an unconverted amount of another currency.

#include "lib/Accounting/Planning/Budgets/BudgetTestSupport.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTagsAndStatements.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Planning/Budgets/ORVCAccountingTagSummary.h"

#include <map>
#include <vector>

using budgettest::amount;
using budgettest::BudgetBook;
using budgettest::text;

namespace {

struct TagSummaryCase {
    const char* name;
    const char* items; // line item labels in the order given
    bool limitToTravel;
    bool disjoint;
    std::vector<std::string> expected; // "tags|items|total" per summary, in order
};

const TagSummaryCase tagSummaryCases[] = {
    {"disjoint: an item with two tags is in both", "abcd", false, true, {"Food|abd|-35", "Travel|ad|-15"}},
    {"joint: one group per combination", "abcd", false, false, {"Food,Travel|ad|-15", "Food|b|-20"}},
    {"disjoint limited to Travel", "abcd", true, true, {"Travel|ad|-15"}},
    {"joint limited: no passing tag lands in the empty group", "abcd", true, false, {"Travel|ad|-15", "|b|-20"}},
    {"order follows the first item met", "bca", false, false, {"Food|b|-20", "Food,Travel|a|-10"}},
    {"untagged items only: no summaries", "c", false, false, {}},
    {"limit nothing passes, disjoint: no summaries", "cb", true, true, {}},
    {"another currency without a rate leaves the total none", "ae", false, true, {"Food|ae|none", "Travel|a|-10"}},
};

TEST(TagSummaryTest, GroupsLineItemsByTagDisjointAndJoint)
{
    BudgetBook book;
    book.perform([&] {
        orv::Error error;
        const auto checking = book.account(ORVCAccountClassChecking, "Checking");
        const auto euro = ORVCAccountingCurrency::insertNewCurrency(QStringLiteral("EUR"), QStringLiteral("Euro"), false,
                                                                    QStringLiteral("€"), QString(), book.moc(), &error);
        ASSERT_TRUE(euro) << error.debugDescription().toStdString();
        const auto euroChecking = ORVCAccountingAccountBase::insertNewAccountOfClass(
            ORVCAccountClassChecking, nullptr, QStringLiteral("Giro"), false, euro, QString(), book.moc(), &error);
        ASSERT_TRUE(euroChecking) << error.debugDescription().toStdString();
        // Ids fix the order of a line item's tags.
        const auto food = insertNewTagWithName(*book.context, QStringLiteral("Food"), QStringLiteral("tag-1"), &error);
        const auto travel = insertNewTagWithName(*book.context, QStringLiteral("Travel"), QStringLiteral("tag-2"), &error);
        ASSERT_TRUE(food && travel) << error.debugDescription().toStdString();
        const auto withdrawal = transactionTypeForBaseType(*book.context, ORVCAccountingBaseTypeWithdrawal);

        std::map<char, std::shared_ptr<ORVCAccountingLineItem>> items;
        const auto item = [&](char label, const ORVCAccountingAccountBaseRef& account, const char* value,
                              const QList<orv::ManagedObjectRef>& tags) {
            const auto lineItem =
                ORVCAccountingTransaction::insertNewTransactionType(withdrawal, account, book.day("2026-01-05"), amount(value), book.moc());
            ASSERT_TRUE(lineItem) << label;
            orv::Error tagError;
            EXPECT_TRUE(lineItem->setTags(tags, &tagError)) << tagError.debugDescription().toStdString();
            items[label] = lineItem;
        };
        item('a', checking, "-10", {travel, food});
        item('b', checking, "-20", {food});
        item('c', checking, "-40", {});
        item('d', checking, "-5", {food, travel});
        item('e', euroChecking, "-7", {food});
        const auto label = [&](const std::shared_ptr<ORVCAccountingLineItem>& lineItem) {
            for (const auto& [key, value] : items)
                if (value == lineItem)
                    return key;
            return '?';
        };
        const auto sameCurrencyOnly = [](const std::shared_ptr<ORVCAccountingCurrency>& from,
                                         const std::shared_ptr<ORVCAccountingCurrency>& to,
                                         const std::optional<orv::Date>&) -> std::optional<orv::Decimal> {
            if (from && to && from->uniqueId() == to->uniqueId())
                return orv::Decimal::one();
            return std::nullopt;
        };

        for (const auto& testCase : tagSummaryCases) {
            ORVCAccountingLineItemList lineItems;
            for (const char* c = testCase.items; *c; ++c)
                lineItems.append(items.at(*c));
            const QList<ORVCAccountingTagRef> limit =
                testCase.limitToTravel ? QList<ORVCAccountingTagRef>{travel} : QList<ORVCAccountingTagRef>{};
            std::vector<std::string> got;
            for (const auto& summary : tagSummariesForLineItems(lineItems, limit, testCase.disjoint, book.usd, sameCurrencyOnly)) {
                QStringList tagNames;
                for (const auto& tag : summary->tags())
                    tagNames.append(tag->name());
                std::string members;
                for (const auto& lineItem : summary->lineItems())
                    members += label(lineItem);
                got.push_back(tagNames.join(QLatin1Char(',')).toStdString() + "|" + members + "|" + text(summary->total()));
            }
            EXPECT_EQ(got, testCase.expected) << testCase.name;
        }
    });
}

} // namespace
