/*
 * Checks import rules in three steps: turning the details text of an imported transaction into a
 * regular expression, tying an expression to a template, and keeping a list of excluded
 * expressions. The expression table also feeds each result back to the matcher, so a generated
 * rule has to recognise the text it came from. Rules and exclusions are reached through the book's
 * templates extension. Exclusions carry one modification date for the whole list and reach the
 * data store only when the context commits its attributes.
 */
#include "lib/Accounting/Templates/TemplateTestSupport.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Templates/Rules/ORVCAccountingImportRuleExpression.h"
#include "Accounting/Templates/Selectors/ORVCAccountingImportSourceTemplateSelector.h"

using namespace templatetest;

namespace {

// Stands for a digit and everything after it up to the next letter, so "17/12", and a space that
// follows it, are covered by one piece. The doubled backslash is C++ escaping for \p{L}, any
// Unicode letter.
const QString rulesDigits = QStringLiteral("[0-9][^\\p{L}]*");

struct ExpressionCase {
    const char* details;
    // Replaces the leading number piece with ".*", so "12/05 GROCERY 55" matches whatever precedes
    // GROCERY.
    bool anyPrefix;
    // Does the same at the end, where the trailing 55 gives way to ".*".
    bool anySuffix;
    QString expected; // empty: none
};

} // namespace

TEST(ORVCAccountingImportRuleExpression, ExpressionsFromDetailsTexts)
{
    // Letters stay literal, and characters special to a regular expression, such as "*", "(" and
    // "$", are escaped. Some runs become open-ended: XX turns into "X+" and AAA into "A+A", which
    // matches AAAB because "A+" gives one A back to the literal. The doubled letters in COFFEE and
    // SELLER stay as they are. The space after 1234 belongs to the number piece, so ACME follows
    // directly. ABC, A1234 and blanks give no expression.
    const ExpressionCase cases[] = {
        {"COFFEE 4", false, false, QStringLiteral("COFFEE ") + rulesDigits},
        {"SHOP *SELLERXX", false, false, QStringLiteral("SHOP \\*SELLERX+")},
        {"AAAB STORE", false, false, QStringLiteral("A+AB STORE")},
        {"XXXX1234 ACME CORP", false, false, QStringLiteral("X+") + rulesDigits + QStringLiteral("ACME CORP")},
        {"12/05 GROCERY 55", false, false, rulesDigits + QStringLiteral("GROCERY ") + rulesDigits},
        {"12/05 GROCERY 55", true, false, QStringLiteral(".*GROCERY ") + rulesDigits},
        {"12/05 GROCERY 55", false, true, rulesDigits + QStringLiteral("GROCERY .*")},
        {"PAY (SMITH) $5", false, false, QStringLiteral("PAY \\(SMITH\\) \\$") + rulesDigits},
        {"ABC", false, false, QString()},
        {"A1234", false, false, QString()},
        {"   ", false, false, QString()},
    };
    for (const ExpressionCase& c : cases) {
        SCOPED_TRACE(c.details);
        const QString expression =
            ORVCAccountingTemplateContextExtension::regexForMatchingString(QString::fromUtf8(c.details), c.anyPrefix, c.anySuffix);
        EXPECT_EQ(expression, c.expected);
        if (!expression.isEmpty()) {
            EXPECT_TRUE(orvcImportRuleExpressionMatchesDetails(expression, QString::fromUtf8(c.details))) << "it recognises its own text";
        }
    }
    // Matching ignores case, and a number of another shape still fits: the digit 1 starts the
    // piece and "7/12" is taken by the rest.
    EXPECT_TRUE(orvcImportRuleExpressionMatchesDetails(QStringLiteral("COFFEE ") + rulesDigits, QStringLiteral("coffee 17/12")));
    EXPECT_TRUE(ORVCAccountingTemplateContextExtension::regexForMatchingString(QString(3000, QLatin1Char('x')) + QStringLiteral(" SHOP"),
                                                                               false, false)
                    .isEmpty())
        << "over-long texts are not turned into expressions";
}

// Assigning reuses a rule with the same expression if there is one and makes a new rule only
// otherwise. It needs both an expression and a template.
TEST(ORVCAccountingImportRuleExpression, AssigningRepointsTheNewestRule)
{
    TemplateBook book;
    book.perform([&] {
        const auto rent = book.makeTemplate(QStringLiteral("Rent"), {QStringLiteral("-1")});
        const auto gym = book.makeTemplate(QStringLiteral("Gym"), {QStringLiteral("-1")});
        auto& templates = book.templates();
        EXPECT_FALSE(templates.assignImportSourceTemplateSelectorExpression(QString(), std::nullopt, QString(), rent));
        EXPECT_FALSE(templates.assignImportSourceTemplateSelectorExpression(QStringLiteral("RENT.*"), std::nullopt, QString(), nullptr));
        EXPECT_TRUE(templates.orderedImportSourceTemplateSelectors().isEmpty()) << "nothing was made";

        const auto made =
            templates.assignImportSourceTemplateSelectorExpression(QStringLiteral("RENT.*"), dec("-1"), QStringLiteral("A"), rent);
        ASSERT_TRUE(made);
        EXPECT_EQ(made->transactionTemplate(), rent);
        EXPECT_TRUE(made->accountID().isEmpty()) << "the account is not used";
        // Direct insertion does not look for duplicates, so two rules now share one expression and
        // assigning has to choose between them.
        const auto newer = templates.insertNewImportSourceTemplateSelectorWithExpression(QStringLiteral("RENT.*"));
        ASSERT_TRUE(newer->setTransactionTemplate(rent, nullptr));
        EXPECT_EQ(templates.assignImportSourceTemplateSelectorExpression(QStringLiteral("RENT.*"), std::nullopt, QString(), gym), newer);
        EXPECT_EQ(newer->transactionTemplate(), gym);
        EXPECT_EQ(made->transactionTemplate(), rent) << "the older rule is left alone";
        // Still two rules, so the last assignment changed an existing one and did not add a third.
        EXPECT_EQ(templates.importSourceTemplateSelectorsForExpression(QStringLiteral("RENT.*")).size(), 2);
    });
}

TEST(ORVCAccountingImportRuleExpression, TheExclusionListLivesInTheStoreAttributes)
{
    TemplateBook book;
    book.perform([&] {
        auto& templates = book.templates();
        EXPECT_TRUE(templates.isImportSourceMatchExpressionExculded(QString())) << "an empty expression counts as excluded";
        EXPECT_FALSE(templates.isImportSourceMatchExpressionExculded(QStringLiteral("B.*")));
        EXPECT_FALSE(templates.excludedImportSourceMatchExpressionsModificationDate());

        // Added in the order b, A but listed as A, b, so the list comes back sorted.
        templates.setImportSourceMatchExpression(QStringLiteral("b.*"), true);
        templates.setImportSourceMatchExpression(QStringLiteral("A.*"), true);
        EXPECT_TRUE(templates.isImportSourceMatchExpressionExculded(QStringLiteral("b.*")));
        EXPECT_EQ(templates.excludedImportSourceMatchExpressions(), (QStringList{QStringLiteral("A.*"), QStringLiteral("b.*")}));
        const auto stamped = templates.excludedImportSourceMatchExpressionsModificationDate();
        ASSERT_TRUE(stamped);

        // Toggling on again changes nothing, not even the date.
        ASSERT_TRUE(templates.floorExcludedImportSourceMatchExpressionsModificationDate(orv::Date(10.0)));
        // The date was first lowered to 10, which makes a new stamp easy to spot. Excluding an
        // expression that is already on the list must leave the 10 alone.
        templates.setImportSourceMatchExpression(QStringLiteral("b.*"), true);
        EXPECT_EQ(templates.excludedImportSourceMatchExpressionsModificationDate(), orv::Date(10.0));
        // Only a limit earlier than the stored date lowers it; an equal, later or absent one
        // returns false.
        EXPECT_FALSE(templates.floorExcludedImportSourceMatchExpressionsModificationDate(orv::Date(10.0)));
        EXPECT_FALSE(templates.floorExcludedImportSourceMatchExpressionsModificationDate(orv::Date(20.0)));
        EXPECT_FALSE(templates.floorExcludedImportSourceMatchExpressionsModificationDate(std::nullopt));

        // Toggling off removes it and stamps the list.
        EXPECT_FALSE(templates.isImportSourceMatchExpressionExculded(QStringLiteral("b.*"), true, false));
        EXPECT_EQ(templates.excludedImportSourceMatchExpressions(), QStringList{QStringLiteral("A.*")});
        // Removing an entry is a real change, so the date moves on from 10.
        EXPECT_GT(*templates.excludedImportSourceMatchExpressionsModificationDate(), orv::Date(10.0));

        // The list reaches the document when the context commits.
        orv::Error error;
        // Until this commit the changes are held by the context. The data store then shows one
        // entry, A.*, because b.* was removed before.
        ASSERT_TRUE(book.context->commitStoreAttributes(&error)) << error.debugDescription().toStdString();
        EXPECT_EQ(book.dataStore->dataStoreAttributes().value(ORVCAccountingImportSourceMatchExpressionExculsionSetKey).toList().size(), 1);

        // Setting an empty list clears the modification date too, which returns the book to the
        // state of never having had exclusions.
        templates.setExcludedImportSourceMatchExpressions({});
        EXPECT_TRUE(templates.excludedImportSourceMatchExpressions().isEmpty());
        EXPECT_FALSE(templates.excludedImportSourceMatchExpressionsModificationDate());
    });
}
