// The user's import rules in the importer's writing step: a document with the templates
// extension, a rule whose expression matches the bank's details text, and a bank line item
// imported with neither splits nor category.

#include "lib/Accounting/Import/ImportTestSupport.h"
#include "lib/Accounting/Import/ScriptedImportDataSource.h"
#include "lib/Accounting/Templates/TemplateTestSupport.h"

#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Templates/Selectors/ORVCAccountingImportSourceTemplateSelector.h"

using importtest::ScriptedImportDataSource;

namespace {

// Rules match on imported sources only: the test registers the bank kinds for its run.
class ImportRuleSourceKinds {
public:
    // The member initialiser reads the registered kinds before the body replaces them; in the
    // opposite order the destructor would put back the test's own list.
    ImportRuleSourceKinds() : m_previous(ORVCAccountingLineItemSource::registeredImportSourceTypes())
    {
        ORVCAccountingLineItemSource::registerImportSourceTypes({kORVCAccountingLineItemSourceOFX, kORVCAccountingLineItemSourceQIF});
    }
    // The registry is static and outlives the book, so it is put back here. Where no list was
    // registered before, an empty one is set.
    ~ImportRuleSourceKinds() { ORVCAccountingLineItemSource::registerImportSourceTypes(m_previous.value_or(QStringList{})); }

private:
    std::optional<QStringList> m_previous;
};

// Checking is the import account. The rule "ACME.*" points at a template that books the whole
// amount to Groceries as a check titled "Acme groceries" with the note "weekly shop".
struct ImportRuleBook : templatetest::TemplateBook {
    // The base book is complete before this body runs, so its context, accounts and transaction
    // types can be used here.
    ImportRuleBook() : source(std::make_shared<ScriptedImportDataSource>())
    {
        perform([&] {
            importer = std::make_shared<ORVCAccountingTransactionImporter>(context);
            importer->setDataSource(source);
            // OFX must be one of the kinds ImportRuleSourceKinds registers, or the rule would have
            // no imported source to match. The test later looks the source up by the same kind.
            importer->setSourceType(kORVCAccountingLineItemSourceOFX);
            importer->setPrimaryAccount(std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(a.checking));
            orv::Error error;
            // The template's -1.00 is not the amount to be booked: an import of -42.10 has to give
            // 42.10 on Groceries.
            ruleTemplate = makeTemplate(QStringLiteral("Acme groceries"), {QStringLiteral("-1.00")}, {a.groceries}, a.check);
            // The && keeps setNote from being called on a null template; either failure ends in
            // the same expectation.
            EXPECT_TRUE(ruleTemplate && ruleTemplate->setNote(QStringLiteral("weekly shop"), &error))
                << error.debugDescription().toStdString();
            // The expression is in capitals and the details say "Acme Store 1234", so the first
            // case passes only if letter case is ignored.
            const auto rule =
                templates().assignImportSourceTemplateSelectorExpression(QStringLiteral("ACME.*"), std::nullopt, QString(), ruleTemplate);
            EXPECT_TRUE(rule);
        });
    }
    // This body runs before the members and the base are destroyed, so the importer, its source
    // and the template are released inside perform while the book's context still exists.
    ~ImportRuleBook()
    {
        perform([&] {
            importer.reset();
            source.reset();
            ruleTemplate.reset();
        });
    }

    // Declared first, so the kinds are registered before the constructor body makes the rule and
    // put back after the other members are gone.
    ImportRuleSourceKinds kinds;
    std::shared_ptr<ScriptedImportDataSource> source;
    std::shared_ptr<ORVCAccountingTransactionImporter> importer;
    ORVCAccountingTransactionTemplateRef ruleTemplate;
};

} // namespace

// A rule takes effect when the importer's switch, the data source's answer and the expression all
// agree. The first case has all three, and each later case takes away exactly one.
TEST(ImporterImportRule, AMatchingRuleCategorisesANewBankLineItemUnlessRulesAreOff)
{
    struct RuleCase {
        const char* name;
        const char* details;
        bool importerAppliesRules;
        bool sourceAppliesRules;
        bool applied;
    };
    const RuleCase cases[] = {
        {"the rule matches the payee", "Acme Store 1234", true, true, true},
        {"rules switched off in the importer", "Acme Store 1234", false, true, false},
        {"the data source declines rules for the row", "Acme Store 1234", true, false, false},
        {"another payee", "Corner Shop 77", true, true, false},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new book for each case keeps identifier "B1" from being known already and starts the
        // data source's call counts at zero.
        ImportRuleBook book;
        book.perform([&] {
            book.importer->setApplyTemplateImportRules(c.importerAppliesRules);
            orv::Error error;
            // The title "ACME STORE" is the same in each case and would fit the expression itself.
            // "Corner Shop 77" must still find no rule, which shows that the details are matched
            // and not the title.
            const auto lineItem =
                book.importer->importTransaction(ScriptedImportDataSource::transaction({.identifier = QStringLiteral("B1"),
                                                                                        .date = importtest::noonOfDay(8),
                                                                                        .amount = templatetest::dec("-42.10"),
                                                                                        .baseType = ORVCAccountingBaseTypeWithdrawal,
                                                                                        .title = QStringLiteral("ACME STORE"),
                                                                                        .note = QStringLiteral("card payment"),
                                                                                        .details = QString::fromUtf8(c.details),
                                                                                        .applyImportRules = c.sourceAppliesRules}),
                                                 &error);
            ASSERT_TRUE(lineItem) << error.debugDescription().toStdString();
            const auto transaction = lineItem->transaction();
            ASSERT_TRUE(transaction);
            const auto siblings = lineItem->orderedSiblingLineItems();
            // A failed ASSERT returns from the lambda, not from the test, so the remaining cases
            // still run.
            ASSERT_EQ(siblings.size(), 1) << "one leg besides the bank's";
            const auto category = siblings.first();

            EXPECT_EQ(lineItem->account(), book.a.checking);
            EXPECT_EQ(lineItem->accountAmount(), templatetest::dec("-42.10")) << "a rule never changes the bank's amount";
            EXPECT_EQ(category->transactionAmount(), templatetest::dec("42.10"));
            EXPECT_TRUE(transaction->isTransactionBalanced());
            // The bank's source has to be recorded whether or not a rule applied.
            ASSERT_TRUE(lineItem->sourceForType(kORVCAccountingLineItemSourceOFX));
            if (c.applied) {
                EXPECT_EQ(category->account(), book.a.groceries);
                EXPECT_EQ(transaction->title(), QStringLiteral("Acme groceries"));
                EXPECT_EQ(transaction->note(), QStringLiteral("weekly shop"));
                EXPECT_EQ(transaction->transactionType(), book.a.check);
                EXPECT_FALSE(transaction->checkNumber()) << "a rule sets no check number";
            } else {
                // The leg exists without an account: it carries 42.10 against -42.10, so the
                // transaction balances even when nothing categorises it.
                EXPECT_FALSE(category->account()) << "the other leg stays uncategorised";
                EXPECT_EQ(transaction->title(), QStringLiteral("ACME STORE"));
                EXPECT_EQ(transaction->note(), QStringLiteral("card payment"));
                EXPECT_EQ(transaction->transactionType(), book.a.withdrawal);
            }
            // The importer's switch is tested before the data source is asked, and the data source
            // before the expression counts: "another payee" matches no rule and still gives one
            // call.
            EXPECT_EQ(book.source->count(QStringLiteral("shouldApplyImportRulesToTransaction")), c.importerAppliesRules ? 1 : 0)
                << "with rules off the data source is not asked";
        });
    }
}
