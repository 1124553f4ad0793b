/*
 * Checks how report configurations turn ids, rules and exclusions into accounts, tags, securities
 * and line items, and how a spending report is derived from a line item or an account. The base
 * fixture adds a credit card, a property and a taxable mark to a test book; a derived fixture adds
 * two transactions with different notes, memos and cleared states. Work on the book runs inside
 * its perform call. The amount rule needs no book, as its predicate is evaluated against a plain
 * map.
 */
#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTagsAndStatements.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "lib/Accounting/Core/Model/Transactions/TransactionTestSupport.h"
#include "platform/KeyValueCoding.h"
#include "platform/store/FetchRequest.h"

#include <gtest/gtest.h>

namespace {

using transactiontest::dec;

// Keeps the order of the accounts, so a caller that compares several names passes the result
// through the sorting helper unless order matters.
QStringList reportSelectionNames(const ORVCAccountingReportAccountList& accounts)
{
    QStringList names;
    for (const auto& account : accounts)
        names.append(account->name());
    return names;
}

QStringList reportSelectionSorted(QStringList names)
{
    names.sort();
    return names;
}

class ReportSelections : public ::testing::Test {
protected:
    ReportSelections()
    {
        // Fatal assertions expand to a return statement with an expression, which a constructor
        // may not contain, so they sit in a lambda that returns void. A failure here still stops
        // the test, since GoogleTest skips the body after a fatal failure in the constructor.
        book.perform([&] {
            card = book.accountIn(ORVCAccountClassCreditCard, "Card", book.a.usd);
            house = book.accountIn(ORVCAccountClassRealEstate, "House", book.a.usd);
            ASSERT_TRUE(card && house);
            // Savings is the one taxable source account in the book, which is what the tax cases
            // below count on.
            ASSERT_TRUE(book.a.savings->setTaxable(true));
        });
    }

    // Declared before the account references, so it is destroyed after them. The transactions of
    // the derived fixture are released earlier still.
    transactiontest::Book book;
    ORVCAccountingAccountBaseRef card;
    ORVCAccountingAccountBaseRef house;
};

TEST_F(ReportSelections, AccountRulesSelectByClassCurrencyLiabilityAndTax)
{
    book.perform([&] {
        ORVCAccountingReportAccountRulePredicateConfiguration rule;
        // Captures the rule by reference, so a call sees the rule as it stands at that moment,
        // also after the variable has been assigned a new one.
        const auto sources = [&] {
            return reportSelectionSorted(reportSelectionNames(rule.workingSourceAccountsForAccountingContext(*book.context, 1)));
        };
        // Six accounts can act as sources for kind 1. Groceries and Salary are not among them;
        // such categories turn up as destinations instead.
        const QStringList everything = sources();
        EXPECT_EQ(everything, reportSelectionSorted({"Card", "Checking", "Euro Checking", "House", "Pound Savings", "Savings"}))
            << "an empty AND selects all";
        rule.setMatchAny(true);
        EXPECT_TRUE(sources().isEmpty()) << "an empty OR selects none";
        rule.setMatchAny(false);

        struct Case {
            const char* what;
            std::function<void(ORVCAccountingReportAccountRulePredicateConfiguration&)> set;
            QStringList expected;
        };
        // Option 0 is a real choice and not the unset state: asset type 0 takes the liability, tax
        // option 0 the taxable account, whereas a fresh rule filters nothing.
        const std::vector<Case> cases{
            {"classes", [](auto& r) { r.setAccountTypes(QSet<qint64>{ORVCAccountClassChecking}); }, {"Checking", "Euro Checking"}},
            {"currency", [&](auto& r) { r.setCurrencyIDs(QSet<QString>{book.a.eur->uniqueId()}); }, {"Euro Checking"}},
            {"liabilities", [](auto& r) { r.setAssetTypeOption(0); }, {"Card"}},
            {"taxable", [](auto& r) { r.setTaxOption(0); }, {"Savings"}},
            {"any of two",
             [&](auto& r) {
                 // The result is the union: Card passes the liability condition and Savings the
                 // tax condition. Without this switch the list would be empty, because neither
                 // account meets both.
                 r.setMatchAny(true);
                 r.setAssetTypeOption(0);
                 r.setTaxOption(0);
             },
             reportSelectionSorted({"Card", "Savings"})},
        };
        for (const Case& c : cases) {
            // Starts from a fresh rule so that conditions of the previous case do not narrow this
            // one.
            rule = ORVCAccountingReportAccountRulePredicateConfiguration();
            c.set(rule);
            EXPECT_EQ(sources(), c.expected) << c.what;
        }
        rule = ORVCAccountingReportAccountRulePredicateConfiguration();
        EXPECT_FALSE(reportSelectionNames(rule.workingSourceAccountsForAccountingContext(*book.context, 0)).contains("House"))
            << "spending reports leave property out";
        // A kind the rule does not handle gives empty lists on both sides instead of the defaults.
        EXPECT_TRUE(rule.workingSourceAccountsForAccountingContext(*book.context, 7).isEmpty());
        EXPECT_TRUE(rule.workingDestinationAccountsForSourceAccounts({}, 7, *book.context).isEmpty());
        // An empty source list is no obstacle to finding destinations; there is then simply no
        // source to leave out.
        EXPECT_TRUE(reportSelectionNames(rule.workingDestinationAccountsForSourceAccounts({}, 0, *book.context)).contains("Groceries"));
    });
}

TEST_F(ReportSelections, AccountConfigurationsUseIdsRulesAndExclusions)
{
    book.perform([&] {
        ORVCAccountingReportAccountConfiguration accounts;
        EXPECT_EQ(reportSelectionNames(accounts.workingSourceAccountsForAccountingContext(*book.context, 1)).size(), 6)
            << "nil ids select the defaults";
        // A set with nothing in it differs from no set at all. Code that treats the two alike
        // would turn a choice of no accounts into all six defaults.
        accounts.setIncludedAccountIDs(QSet<QString>());
        EXPECT_TRUE(accounts.workingSourceAccountsForAccountingContext(*book.context, 1).isEmpty()) << "empty ids select none";

        // Groceries is not a default source, but an explicit id brings it in. The unknown id drops
        // out without affecting the other two.
        accounts.setIncludedAccountIDs(QSet<QString>{book.a.checking->uniqueId(), book.a.groceries->uniqueId(), QStringLiteral("GONE")});
        EXPECT_EQ(reportSelectionSorted(reportSelectionNames(accounts.workingSourceAccountsForAccountingContext(*book.context, 0))),
                  (QStringList{"Checking", "Groceries"}))
            << "unknown ids are skipped";
        const ORVCAccountingReportAccountList sources{book.a.checking};
        // Destinations are drawn from the same ids, less the sources: Checking and Groceries minus
        // Checking leaves Groceries.
        EXPECT_EQ(reportSelectionNames(accounts.workingDestinationAccountsForSourceAccounts(sources, 0, *book.context)),
                  QStringList{"Groceries"})
            << "a source is never a destination";

        // Exclusion wins over inclusion: Groceries is in both sets and disappears. On the
        // destination side Checking is dropped as the source as well, so nothing is left.
        accounts.setExculdedAccountIDs(QSet<QString>{book.a.groceries->uniqueId()});
        EXPECT_EQ(reportSelectionNames(accounts.workingSourceAccountsForAccountingContext(*book.context, 0)), QStringList{"Checking"});
        EXPECT_TRUE(accounts.workingDestinationAccountsForSourceAccounts(sources, 0, *book.context).isEmpty());

        // Clearing the ids brings back the default selection, but the exclusion set stays in force
        // until it is changed itself.
        accounts.setIncludedAccountIDs(std::nullopt);
        const QStringList destinations =
            reportSelectionNames(accounts.workingDestinationAccountsForSourceAccounts(sources, 0, *book.context));
        EXPECT_TRUE(destinations.contains("Salary"));
        EXPECT_FALSE(destinations.contains("Groceries")) << "excluded";
        EXPECT_FALSE(destinations.contains("Checking")) << "the source";

        auto rule = std::make_shared<ORVCAccountingReportAccountRulePredicateConfiguration>();
        rule->setAssetTypeOption(0);
        // Once a rule is attached, its liability condition decides the sources: of the six
        // defaults only Card passes.
        accounts.setAccountPredicateConfiguration(rule);
        EXPECT_EQ(reportSelectionNames(accounts.workingSourceAccountsForAccountingContext(*book.context, 1)), QStringList{"Card"})
            << "a rule replaces the ids";
    });
}

TEST_F(ReportSelections, TagsAndSecuritiesResolveTheirIds)
{
    book.perform([&] {
        const auto tag = insertNewTagWithName(*book.context, QStringLiteral("Holiday"), QString());
        ASSERT_TRUE(tag);
        ORVCAccountingReportTagConfiguration tags;
        // Absent ids mean opposite things by kind: for tags they select nothing, for accounts the
        // defaults, and for securities the complete list.
        EXPECT_TRUE(tags.workingTagsForAccountingContext(*book.context).isEmpty()) << "no tag ids select no tag";
        tags.setIncludedTagIDs(QSet<QString>{tag->uniqueID(), QStringLiteral("GONE")});
        EXPECT_EQ(tags.workingTagsForAccountingContext(*book.context), QList<ORVCAccountingTagRef>{tag})
            << "unknown ids are logged and skipped";

        ORVCAccountingReportSecurityConfiguration securities;
        // An id that matches nothing leaves the list empty. It must not be mistaken for absent
        // ids, which would yield every security.
        securities.setIncludedSecurityIDs(QSet<QString>{QStringLiteral("GONE")});
        EXPECT_TRUE(securities.workingSecuritiesForAccountingContext(*book.context).isEmpty());
        securities.setIncludedSecurityIDs(std::nullopt);
        EXPECT_EQ(securities.workingSecuritiesForAccountingContext(*book.context).size(), orderedAllSecurities(*book.context).size())
            << "no security ids give every security";
    });
}

TEST(ReportAmountRule, TheAmountConditionComparesTheSizeOfAnAmountWithBoundsAndFlags)
{
    struct Case {
        // A null pointer means that the bound is never set on the rule, which is different from a
        // bound of 0.
        const char* minimum;
        const char* maximum;
        bool minimumEqual;
        bool maximumEqual;
        const char* selected; // of the amounts below, those the rule takes; "all" without a condition
    };
    const QStringList amounts{QStringLiteral("-120"), QStringLiteral("-90"), QStringLiteral("-20"),
                              QStringLiteral("-10"),  QStringLiteral("0"),   QStringLiteral("10"),
                              QStringLiteral("20"),   QStringLiteral("90"),  QStringLiteral("120")};
    // A minimum of 90 without equality rejects -90 and 90 but takes -120 and 120. Between 10 and
    // 20 with equality on the upper bound alone, size 10 fails and size 20 passes, giving -20 and
    // 20. Equal bounds need both flags, or no size can satisfy them. Bounds of -20 and -10 become
    // sizes 20 and 10 and are exchanged to 10 and 20.
    const std::vector<Case> cases{
        {"90", nullptr, false, false, "-120 120"},
        {"90", nullptr, true, false, "-120 -90 90 120"},
        {nullptr, "20", false, true, "-20 -10 0 10 20"},
        {nullptr, "20", false, false, "-10 0 10"},
        {"10", "10", true, true, "-10 10"},
        {"10", "20", true, true, "-20 -10 10 20"},
        {"10", "10", true, false, ""},
        {"10", "20", false, true, "-20 20"},
        {"10", "20", false, false, ""},
        {"0", nullptr, false, false, "-120 -90 -20 -10 10 20 90 120"},
        // A bound is taken by its size, and bounds the wrong way round by size are exchanged.
        {"-90", nullptr, false, false, "-120 120"},
        {"-20", "-10", true, true, "-20 -10 10 20"},
        {nullptr, nullptr, true, true, "all"},
    };
    for (const Case& c : cases) {
        ORVCAccountingReportAmountRuleConfiguration rule;
        if (c.minimum)
            rule.setMinimumValue(dec(c.minimum));
        if (c.maximum)
            rule.setMaximumValue(dec(c.maximum));
        rule.setMinimumValueCanBeEqual(c.minimumEqual);
        rule.setMaximumValueCanBeEqual(c.maximumEqual);
        const auto predicate = rule.amountPredicate();
        const QString label = QStringLiteral("%1 %2 %3 %4")
                                  .arg(QString::fromUtf8(c.minimum ? c.minimum : "-"), QString::fromUtf8(c.maximum ? c.maximum : "-"))
                                  .arg(c.minimumEqual)
                                  .arg(c.maximumEqual);
        // The equality flags alone are no condition. The rule then answers no predicate at all,
        // and the loop moves on because there is nothing to evaluate.
        if (QByteArray(c.selected) == "all") {
            EXPECT_FALSE(predicate.has_value()) << label.toStdString();
            continue;
        }
        ASSERT_TRUE(predicate.has_value()) << label.toStdString();
        QStringList taken;
        for (const QString& amount : amounts) {
            // The predicate looks the amount up by its key, so a map with that one entry can take
            // the place of a line item.
            const QVariantMap lineItem{{QStringLiteral("accountAmount"), QVariant::fromValue(dec(amount.toUtf8().constData()))}};
            if (predicate->evaluateWithObject(lineItem))
                taken.append(amount);
        }
        // Matches are joined in the order of the amounts list, so the expected texts have to be
        // written in ascending order too.
        EXPECT_EQ(taken.join(QLatin1Char(' ')), QString::fromUtf8(c.selected)) << label.toStdString();
    }
}

// Adds two transactions that differ in the properties a line item rule can test. The base
// constructor has run by then, so the book and its accounts are ready.
class ReportLineItemRules : public ReportSelections {
protected:
    ReportLineItemRules()
    {
        book.perform([&] {
            // Accounts and amounts are paired by position: Checking gets -10 and Groceries 10. The
            // first line item is therefore the Checking side, which the memo and cleared marks
            // below rely on.
            rent = book.transaction(book.a.usd, {book.a.checking, book.a.groceries}, {dec("-10"), dec("10")});
            lunch = book.transaction(book.a.usd, {book.a.checking, book.a.groceries}, {dec("-25"), dec("25")});
            ASSERT_TRUE(rent && lunch);
            ASSERT_TRUE(rent->setNote(QStringLiteral("Monthly RENT")));
            ASSERT_TRUE(rent->orderedLineItems().first()->setMemo(QStringLiteral("Landlord")));
            // Marks one line, not the transaction: -25 is cleared while its counterpart 25 stays
            // uncleared.
            ASSERT_TRUE(lunch->orderedLineItems().first()->setCleared(true));
        });
    }

    // The groceries line items the predicate selects, by amount.
    QStringList selected(const std::optional<orv::Predicate>& predicate)
    {
        // Visits the line items of rent first and then those of lunch, and a missing predicate
        // lets all of them through: -10, 10, -25, 25. Expected lists have to follow this order.
        QStringList amounts;
        for (const auto& transaction : {rent, lunch})
            for (const auto& lineItem : transaction->orderedLineItems())
                if (!predicate || predicate->evaluateWithObject(orv::variantFromObject(lineItem)))
                    amounts.append(lineItem->accountAmount().toString());
        return amounts;
    }

    ORVCAccountingTransactionRef rent;
    ORVCAccountingTransactionRef lunch;
};

TEST_F(ReportLineItemRules, LineItemRulesSelectByAmountTypeNoteMemoAndStatus)
{
    book.perform([&] {
        ORVCAccountingReportTransactionRulePredicateConfiguration rule;
        EXPECT_FALSE(rule.lineItemPredicate()) << "a rule without conditions has no predicate";

        struct Case {
            const char* what;
            std::function<void(ORVCAccountingReportTransactionRulePredicateConfiguration&)> set;
            QStringList expected;
        };
        // The note belongs to the transaction, so both rent lines match. The memo is stored on the
        // Checking line alone, yet the 10 line matches too, as the rule also looks at siblings. An
        // unknown type id selects nothing; it is not ignored.
        const std::vector<Case> cases{
            {"amount of at least 10, either way",
             [](auto& r) {
                 auto amount = std::make_shared<ORVCAccountingReportAmountRuleConfiguration>();
                 amount->setMinimumValue(dec("10"));
                 amount->setMinimumValueCanBeEqual(true);
                 r.setAmountConfiguration(amount);
             },
             {"-10", "10", "-25", "25"}},
            {"amount over 10, either way",
             [](auto& r) {
                 // Equality is left at its default, which is off, so both lines of 10 drop out and
                 // those of 25 remain.
                 auto amount = std::make_shared<ORVCAccountingReportAmountRuleConfiguration>();
                 amount->setMinimumValue(dec("10"));
                 r.setAmountConfiguration(amount);
             },
             {"-25", "25"}},
            {"note, ignoring case", [](auto& r) { r.setTransactionNote(QStringLiteral("rent")); }, {"-10", "10"}},
            {"memo of a sibling", [](auto& r) { r.setLineItemMemo(QStringLiteral("landlord")); }, {"-10", "10"}},
            {"cleared, not reconciled", [](auto& r) { r.setReconcileStatus(1); }, {"-25"}},
            {"not cleared", [](auto& r) { r.setReconcileStatus(2); }, {"-10", "10", "25"}},
            {"reconciled", [](auto& r) { r.setReconcileStatus(3); }, {}},
            {"not reconciled", [](auto& r) { r.setReconcileStatus(4); }, {"-10", "10", "-25", "25"}},
            {"type", [&](auto& r) { r.setTransactionTypeIDs(QSet<QString>{QStringLiteral("NO-SUCH-TYPE")}); }, {}},
            {"any of note or cleared",
             [](auto& r) {
                 // Rent's two lines come in through the note and -25 through its cleared state.
                 // The line of 25 meets neither condition.
                 r.setMatchAny(true);
                 r.setTransactionNote(QStringLiteral("rent"));
                 r.setReconcileStatus(1);
             },
             {"-10", "10", "-25"}},
        };
        for (const Case& c : cases) {
            ORVCAccountingReportTransactionRulePredicateConfiguration caseRule;
            // Clears the amount condition before the case runs. The order matters: done
            // afterwards, it would wipe out the condition that the amount cases install.
            caseRule.setAmountConfiguration(nullptr);
            c.set(caseRule);
            // Must come before the comparison, because the helper treats a missing predicate as
            // taking everything. The cases that expect all four amounts would otherwise pass
            // without any rule at work.
            ASSERT_TRUE(caseRule.lineItemPredicate()) << c.what;
            EXPECT_EQ(selected(caseRule.lineItemPredicate()), c.expected) << c.what;
        }
    });
}

TEST_F(ReportLineItemRules, TheLineItemBuilderTakesTheSiblingsCategories)
{
    book.perform([&] {
        // The null account makes the last line an uncategorized one. The amounts balance: -30 + 10
        // + 15 + 5 = 0.
        const auto split = book.transaction(book.a.usd, {book.a.checking, book.a.groceries, book.a.salary, nullptr},
                                            {dec("-30"), dec("10"), dec("15"), dec("5")});
        ASSERT_TRUE(split);
        const auto line = split->orderedLineItems().first();
        // Passing false limits the sources to the account of the given line; passing true, as
        // further down, leaves the source ids unset.
        auto definition = ORVCAccountingReportCategorySpendingConfiguration::categorySpendingReportForSourceAccountLineItem(*line, false);
        EXPECT_EQ(definition->reportType(), ORVCAccountingCategorySpendingReportType);
        EXPECT_EQ(definition->reportName(), QStringLiteral("Untitled Spending Report"));
        auto configuration = std::dynamic_pointer_cast<ORVCAccountingReportCategorySpendingConfiguration>(definition->configuration());
        ASSERT_TRUE(configuration);
        EXPECT_EQ(configuration->sourceAccounts()->includedAccountIDs(),
                  std::optional<QSet<QString>>(QSet<QString>{book.a.checking->uniqueId()}));
        EXPECT_FALSE(configuration->sourceAccounts()->includeUncategorizedExpense());
        // The siblings supply the destinations. Groceries and Salary are added by id; the line
        // without an account has no id to add and is represented by the two uncategorized flags
        // instead.
        EXPECT_EQ(configuration->destinationAccounts()->includedAccountIDs(),
                  std::optional<QSet<QString>>(QSet<QString>{book.a.groceries->uniqueId(), book.a.salary->uniqueId()}));
        EXPECT_TRUE(configuration->destinationAccounts()->includeUncategorizedExpense());
        EXPECT_TRUE(configuration->destinationAccounts()->includeUncategorizedIncome());

        definition = ORVCAccountingReportCategorySpendingConfiguration::categorySpendingReportForSourceAccountLineItem(*line, true);
        configuration = std::dynamic_pointer_cast<ORVCAccountingReportCategorySpendingConfiguration>(definition->configuration());
        EXPECT_FALSE(configuration->sourceAccounts()->includedAccountIDs()) << "all source accounts";

        const auto uncategorized = split->orderedLineItems().last();
        definition =
            ORVCAccountingReportCategorySpendingConfiguration::categorySpendingReportForSourceAccountLineItem(*uncategorized, false);
        configuration = std::dynamic_pointer_cast<ORVCAccountingReportCategorySpendingConfiguration>(definition->configuration());
        // The given line has no account, so the ids are an empty set that selects none, and the
        // uncategorized flag carries the selection. Unset ids would mean all source accounts here.
        EXPECT_EQ(configuration->sourceAccounts()->includedAccountIDs(), std::optional<QSet<QString>>(QSet<QString>()));
        EXPECT_TRUE(configuration->sourceAccounts()->includeUncategorizedExpense());

        definition = ORVCAccountingReportCategorySpendingConfiguration::categorySpendingReportForAccount(*book.a.checking);
        EXPECT_EQ(definition->reportName(), QStringLiteral("Spending Report For Checking"));
        configuration = std::dynamic_pointer_cast<ORVCAccountingReportCategorySpendingConfiguration>(definition->configuration());
        EXPECT_EQ(configuration->sourceAccounts()->includedAccountIDs(),
                  std::optional<QSet<QString>>(QSet<QString>{book.a.checking->uniqueId()}));
        // Starting from an account, there are no siblings to read categories from, so the
        // destinations stay unrestricted.
        EXPECT_FALSE(configuration->destinationAccounts()->includedAccountIDs());
    });
}

} // namespace
