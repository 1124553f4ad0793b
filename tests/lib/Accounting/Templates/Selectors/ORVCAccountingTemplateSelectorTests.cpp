/*
 * Checks the rules that pick a template for an imported line item or a payee. The import tests
 * register their source kinds, build a line item with imported sources and ask a rule for its
 * score, where 0.5 is a match and 0.0 is none. Others cover the validation of expressions, the
 * modification date a rule leaves on its template, and the order in which rules are listed and
 * preferred.
 */
#include "lib/Accounting/Templates/TemplateTestSupport.h"

#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Templates/Selectors/ORVCAccountingImportSourceTemplateSelector.h"
#include "Accounting/Templates/Selectors/ORVCAccountingPayeeTemplateSelector.h"

using namespace templatetest;

namespace {

// The document registers the import kinds; the tests register OFX and QIF for their run.
class SelectorImportKinds {
public:
    // The initializer reads the registered kinds before the body replaces them, and the destructor
    // needs that earlier list. The registration is shared by the whole process, so an object of
    // this class must outlive the work that depends on it.
    SelectorImportKinds() : m_previous(ORVCAccountingLineItemSource::registeredImportSourceTypes())
    {
        ORVCAccountingLineItemSource::registerImportSourceTypes({kORVCAccountingLineItemSourceOFX, kORVCAccountingLineItemSourceQIF});
    }
    ~SelectorImportKinds() { ORVCAccountingLineItemSource::registerImportSourceTypes(m_previous.value_or(QStringList{})); }

private:
    std::optional<QStringList> m_previous;
};

// A line item with one imported source per details text.
ORVCAccountingLineItemRef selectorImportedLineItem(TemplateBook& book, const QStringList& details)
{
    // The two amounts add up to zero, as transactionIn requires. The sources go on the first line
    // item, the checking side with -9.99.
    const auto transaction = book.transactionIn({book.a.checking, book.a.groceries}, {dec("-9.99"), dec("9.99")});
    const auto lineItem = transaction->orderedLineItems().first();
    // The first text becomes an OFX source and later ones QIF sources, with the ids "id-0", "id-1"
    // and so on. An empty list leaves the line item without an imported source.
    for (qsizetype index = 0; index < details.size(); ++index)
        EXPECT_TRUE(lineItem->insertNewSourceForType(index == 0 ? kORVCAccountingLineItemSourceOFX : kORVCAccountingLineItemSourceQIF,
                                                     QStringLiteral("id-%1").arg(index), orv::Date(0.0), dec("-9.99"), details.at(index), 0,
                                                     true));
    return lineItem;
}

} // namespace

TEST(ORVCAccountingTemplateSelector, ImportRulesMatchTheWholeDetailsText)
{
    struct MatchCase {
        const char* expression;
        QStringList details;
        double score;
    };
    const MatchCase cases[] = {
        {"ACME.*", {"Acme Corp 1234"}, 0.5}, // case ignored
        {"ACME.*", {"Paid ACME"}, 0.0}, // the whole text must match
        {"ACME.*", {"Paid ACME", "ACME store"}, 0.5}, // the second source matches
        {"ACME.*", {}, 0.0}, // no imported source
        {"CAFE.*", {"Café Central"}, 0.5}, // diacritics ignored
        {"ACME(", {"ACME("}, 0.0}, // a pattern that does not compile matches nothing
        {"(a+)+b", {QString(2000, QLatin1Char('a'))}, 0.0}, // longer than the cap: never matched
    };
    // Declared before the book, so the kinds are registered first and are restored only after the
    // book has been destroyed.
    SelectorImportKinds kinds;
    TemplateBook book;
    book.perform([&] {
        for (const MatchCase& c : cases) {
            SCOPED_TRACE(c.expression);
            const auto rule = book.templates().insertNewImportSourceTemplateSelectorWithExpression(QString::fromUtf8(c.expression));
            ASSERT_TRUE(rule);
            const auto lineItem = selectorImportedLineItem(book, c.details);
            EXPECT_EQ(rule->evaluateMatchForLineItem(*lineItem), c.score);
        }
    });
}

TEST(ORVCAccountingTemplateSelector, ACatastrophicPatternGivesUpAsNoMatch)
{
    SelectorImportKinds kinds;
    TemplateBook book;
    book.perform([&] {
        const auto rule = book.templates().insertNewImportSourceTemplateSelectorWithExpression(QStringLiteral("(a|aa)+(b|bb)+c"));
        // Sixty a's and sixty b's can be divided among the alternatives in an exponential number
        // of ways, and each fails for want of a final c. The rule must come back with 0.0 instead
        // of trying them all.
        const auto lineItem = selectorImportedLineItem(book, {QString(60, QLatin1Char('a')) + QString(60, QLatin1Char('b'))});
        EXPECT_EQ(rule->evaluateMatchForLineItem(*lineItem), 0.0);
    });
}

TEST(ORVCAccountingTemplateSelector, ValidatingExpressions)
{
    orv::Error error;
    EXPECT_FALSE(ORVCAccountingImportSourceTemplateSelector::validateDetailsExpression(QString(), &error));
    EXPECT_EQ(error.code(), 2048);
    EXPECT_TRUE(error.userInfo().isEmpty());
    // The first call left code 2048 in the error, so it is cleared to make sure that the same code
    // below comes from the second call.
    error = orv::Error();
    EXPECT_FALSE(ORVCAccountingImportSourceTemplateSelector::validateDetailsExpression(QStringLiteral("ACME (CORP"), &error));
    EXPECT_EQ(error.code(), 2048);
    EXPECT_TRUE(
        error.userInfo().value(orv::NSLocalizedRecoverySuggestionErrorKey).toString().contains(QStringLiteral("U_REGEX_MISMATCHED_PAREN")))
        << error.debugDescription().toStdString();
    // The error argument may be left out. The pattern also shows that a Unicode property class
    // inside a negated set is accepted.
    EXPECT_TRUE(ORVCAccountingImportSourceTemplateSelector::validateDetailsExpression(QStringLiteral("COFFEE [0-9][^\\p{L}]*")));
}

TEST(ORVCAccountingTemplateSelector, StampsAndMoves)
{
    TemplateBook book;
    book.perform([&] {
        orv::Error error;
        const auto first = book.makeTemplate(QStringLiteral("First"), {QStringLiteral("-1")});
        const auto second = book.makeTemplate(QStringLiteral("Second"), {QStringLiteral("-1")});
        const auto rule = book.templates().insertNewImportSourceTemplateSelectorWithExpression(QStringLiteral("SHOP.*"));
        ASSERT_TRUE(rule->setTransactionTemplate(first, &error));
        EXPECT_EQ(first->templateSelectors().size(), 1);

        // Writing a known old date straight into the slot makes a later stamp visible: after each
        // setter the date is either still 1.0 or something else.
        first->storeValue(ORVCAccountingTransactionTemplate::ModificationDateSlot, QVariant::fromValue(orv::Date(1.0)));
        ASSERT_TRUE(rule->setAmountType(rule->amountType(), &error));
        EXPECT_EQ(first->modificationDate(), orv::Date(1.0)) << "an unchanged amount type stamps nothing";
        // The text equals the one the rule was made with, yet the date must change. The amount
        // type above behaves differently, as setting it to its present value stamps nothing.
        ASSERT_TRUE(rule->setDetailsExpression(QStringLiteral("SHOP.*"), &error));
        EXPECT_NE(first->modificationDate(), orv::Date(1.0)) << "setting the expression stamps the template";

        // Moving the rule has to update both ends: it leaves the first template's selectors and
        // joins the second's.
        ASSERT_TRUE(rule->setTransactionTemplate(second, &error));
        EXPECT_TRUE(first->templateSelectors().isEmpty());
        EXPECT_EQ(second->templateSelectors().size(), 1);
    });
}

TEST(ORVCAccountingTemplateSelector, PayeeRulesByPayeeImportRulesOldestFirst)
{
    SelectorImportKinds kinds;
    TemplateBook book;
    book.perform([&] {
        // The payees go in as Zoo, Bakery, Market, so the expected alphabetical list cannot come
        // from insertion order.
        for (const char* payee : {"Zoo", "Bakery", "Market"})
            ASSERT_TRUE(book.templates().insertNewPayeeTemplateSelectorWithPayee(QString::fromUtf8(payee)));
        QStringList payees;
        for (const auto& rule : book.templates().orderedPayeeTemplateSelectors())
            payees.append(rule->payee());
        EXPECT_EQ(payees, (QStringList{QStringLiteral("Bakery"), QStringLiteral("Market"), QStringLiteral("Zoo")}));

        // By text "AC.*" would sort before "ACME.*", so getting the older rule first shows that
        // age decides the order.
        const auto older = book.templates().insertNewImportSourceTemplateSelectorWithExpression(QStringLiteral("ACME.*"));
        const auto newer = book.templates().insertNewImportSourceTemplateSelectorWithExpression(QStringLiteral("AC.*"));
        EXPECT_EQ(book.templates().orderedImportSourceTemplateSelectors(),
                  (QList<ORVCAccountingTemplateContextExtension::ImportRuleRef>{older, newer}));
        // "ACME 12" matches both expressions in full, so only the rules' order can settle which
        // one is preferred.
        const auto lineItem = selectorImportedLineItem(book, {QStringLiteral("ACME 12")});
        EXPECT_EQ(book.templates().preferredImportSourceTemplateSelectorForLineItem(*lineItem), older) << "the older rule wins";
    });
}
