// The transactions, payee and securities panes in the report editors: each editor that lists one
// shows it as its last segment, and opening every pane and saving without a change leaves the
// rule, the payees (an exact one included) and the securities reading as before.
#include "app/ReportEditors/ReportAccountPanesTestBook.h"

#include "ReportEditors/Public/ORVPerReportEditors.h"
#include "ReportEditors/Public/ORVReportEditorConfigurationViewControllerProtocol.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"

#include <QAbstractButton>

using accountpanestest::PanesBook;

namespace filterpaneseditortest {

// Keeps the order in which the editor lists its panes, so comparing the result checks the sequence
// of segments as well as their titles.
QStringList paneTitles(ORVReportEditorViewController& editor)
{
    QStringList titles;
    for (auto* pane : editor.reportConfigurationViewControllers())
        titles << pane->displayTitle();
    return titles;
}

// Builds the editor on the stack without a popover or window. The context is set first, and view()
// then loads the editor before its panes are read.
template <typename Editor>
QStringList paneTitlesOf(const PanesBook& book, const ORVCAccountingReportDefinitionRef& definition)
{
    Editor editor(definition);
    editor.setAccountingContext(book.context);
    editor.view();
    return paneTitles(editor);
}

// Compares whole title lists, so a missing, extra or moved pane fails as well as a wrong last one.
// Only the tax editor is checked by its last title alone.
TEST(ReportFilterPanesEditorTests, EditorsShowTheirLastPane)
{
    PanesBook book;
    const QStringList transactions = {"Dates", "Accounts", "Tags & Categories", "Transactions"};
    const QStringList payees = {"Dates", "Accounts", "Tags & Categories", "Payee"};
    const QStringList investments = {"Dates", "Accounts", "Securities"};
    using Payees = ORVCAccountingReportPayeeSpendingConfiguration;
    using Portfolio = ORVCAccountingReportPortfolioConfiguration;
    EXPECT_EQ(paneTitlesOf<ORVTransactionReportEditorViewController>(
                  book,
                  ORVCAccountingReportTransactionSpendingConfiguration::transactionReportForConfiguration(
                      std::make_shared<ORVCAccountingReportTransactionSpendingConfiguration>())),
              transactions);
    // The three payee reports differ in type but share one editor class, so each must give the
    // same four panes. The type is printed on failure because the lists alone would not tell which
    // one broke.
    for (const auto& definition : {Payees::payeeSpendingReportForConfiguration(std::make_shared<Payees>()),
                                   Payees::payeeSpendingDetailsReportForConfiguration(std::make_shared<Payees>()),
                                   Payees::payeeCategorySpendingReportForConfiguration(std::make_shared<Payees>())})
        EXPECT_EQ(paneTitlesOf<ORVPayeeReportEditorViewController>(book, definition), payees) << definition->reportType().toStdString();
    EXPECT_EQ(paneTitlesOf<ORVInvestmentSummaryReportEditorViewController>(
                  book, Portfolio::securitySummaryReportForConfiguration(std::make_shared<Portfolio>())),
              investments);
    EXPECT_EQ(paneTitlesOf<ORVPortfolioReportEditorViewController>(
                  book, Portfolio::securityDetailsReportForConfiguration(std::make_shared<Portfolio>())),
              investments);
    // The same editor class as for the security details report, now with the capital gains type:
    // the panes must not depend on which of the two it is given.
    EXPECT_EQ(paneTitlesOf<ORVPortfolioReportEditorViewController>(
                  book, Portfolio::securityCapitalGainsReportForConfiguration(std::make_shared<Portfolio>())),
              investments);
    const QStringList tax = paneTitlesOf<ORVTaxUSSummaryReportEditorViewController>(
        book,
        ORVCAccountingReportTaxConfiguration::taxUSSummaryReportForConfiguration(std::make_shared<ORVCAccountingReportTaxConfiguration>()));
    // Stops the test on an empty list, because last() may not be called on one.
    ASSERT_FALSE(tax.isEmpty());
    EXPECT_EQ(tax.last(), QStringLiteral("Securities"));
}

// Opens every pane of the editor and saves; answers the saved configuration.
template <typename Editor>
ORVCAccountingReportConfigurationRef openEveryPaneAndSave(const PanesBook& book, const ORVCAccountingReportDefinitionRef& definition)
{
    Editor editor(definition);
    editor.setAccountingContext(book.context);
    editor.view();
    // Selecting each index in turn makes every pane load and fill its controls. A pane that was
    // not shown might take no part in the save, and the test would then prove nothing about it.
    for (int index = 0; index < editor.reportConfigurationViewControllers().size(); ++index)
        editor.selectPane(index);
    orv::Error error;
    // Saves although nothing was changed, so any difference in the result comes from a pane
    // reading a value into its controls and writing it back.
    EXPECT_TRUE(editor.applyEdits(&error)) << error.debugDescription().toStdString();
    // The editor ends with this function, but the returned reference is a shared one and keeps the
    // configuration alive for the caller.
    return editor.configuration();
}

// Turns a rule into one line of text, so two rules can be compared field by field and a failure
// shows which part moved. A minimum of 10 that may be equal and a maximum of 20 that may not read
// as [10..20). A null note or memo reads as (none), which keeps it apart from an empty one.
QString describeRule(const ORVCAccountingReportTransactionRulePredicateConfiguration* rule)
{
    // A missing rule gets a text of its own, so losing the rule altogether cannot pass for a rule
    // without conditions.
    if (!rule)
        return QStringLiteral("(no rule)");
    // The amount part may be null. Each read below checks for that, and an absent bound is written
    // as a dash, so it differs from a bound of zero.
    const auto& amount = rule->amountConfiguration();
    QStringList types(rule->transactionTypeIDs().value_or(QSet<QString>()).cbegin(),
                      rule->transactionTypeIDs().value_or(QSet<QString>()).cend());
    // A QSet has no fixed order, so without sorting two equal sets could give different texts.
    types.sort();
    // An absent type set reads as the empty one.
    return QStringLiteral("amount %1%2..%3%4 types [%5] note %6 memo %7 any %8 status %9")
        .arg(amount && amount->minimumValueCanBeEqual() ? QStringLiteral("[") : QStringLiteral("("))
        .arg(amount && amount->minimumValue() ? amount->minimumValue()->toString() : QStringLiteral("-"))
        .arg(amount && amount->maximumValue() ? amount->maximumValue()->toString() : QStringLiteral("-"))
        .arg(amount && amount->maximumValueCanBeEqual() ? QStringLiteral("]") : QStringLiteral(")"))
        .arg(types.join(QLatin1Char(',')), rule->transactionNote().isNull() ? QStringLiteral("(none)") : rule->transactionNote(),
             rule->lineItemMemo().isNull() ? QStringLiteral("(none)") : rule->lineItemMemo())
        .arg(rule->matchAny())
        .arg(rule->reconcileStatus());
}

// Runs three rules through the transaction editor and back. Each holds something a pane could
// easily lose: no values at all, a mix of inclusive and exclusive bounds, or a status for which
// the pane has no name.
TEST(ReportFilterPanesEditorTests, SavingAfterOnlyOpeningThePanesKeepsTheTransactionRule)
{
    PanesBook book;
    struct Case {
        const char* name;
        // Fills in a fresh rule with the values of the case; what it leaves alone keeps its
        // default.
        std::function<void(ORVCAccountingReportTransactionRulePredicateConfiguration&)> store;
    };
    const QList<Case> cases = {
        {"nothing stored", [](auto&) {}},
        {"bounds, a note, any, status 3",
         [](ORVCAccountingReportTransactionRulePredicateConfiguration& rule) {
             auto amount = std::make_shared<ORVCAccountingReportAmountRuleConfiguration>();
             amount->setMinimumValue(orv::Decimal::fromString(QStringLiteral("10")));
             // Set for the minimum and not for the maximum, so a pane that swapped the two flags
             // or set both would change the brackets in the text.
             amount->setMinimumValueCanBeEqual(true);
             amount->setMaximumValue(orv::Decimal::fromString(QStringLiteral("20")));
             rule.setAmountConfiguration(amount);
             rule.setTransactionNote(QStringLiteral("rent"));
             rule.setMatchAny(true);
             rule.setReconcileStatus(3);
         }},
        {"a status without a name and an exclusive maximum only",
         [](ORVCAccountingReportTransactionRulePredicateConfiguration& rule) {
             auto amount = std::make_shared<ORVCAccountingReportAmountRuleConfiguration>();
             // The minimum is left out. A pane that turned the empty field into 0 would be caught,
             // as the dash in the text would become a number.
             amount->setMaximumValue(orv::Decimal::fromString(QStringLiteral("-5")));
             rule.setAmountConfiguration(amount);
             rule.setLineItemMemo(QStringLiteral("deposit"));
             rule.setReconcileStatus(7);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto configuration = std::make_shared<ORVCAccountingReportTransactionSpendingConfiguration>();
        auto rule = std::make_shared<ORVCAccountingReportTransactionRulePredicateConfiguration>();
        c.store(*rule);
        // The rule is attached in the first case too, so "nothing stored" means a rule with
        // default values and not a missing one.
        configuration->setTransactionPredicateConfiguration(rule);
        // Taken as text before the editor opens. Holding on to the rule itself would not do: if
        // the editor changed that object in place, both sides of the comparison would change
        // together.
        const QString before = describeRule(configuration->transactionPredicateConfiguration().get());
        const auto saved = openEveryPaneAndSave<ORVTransactionReportEditorViewController>(
            book, ORVCAccountingReportTransactionSpendingConfiguration::transactionReportForConfiguration(configuration));
        auto* transactions = dynamic_cast<ORVCAccountingReportTransactionSpendingConfiguration*>(saved.get());
        // The cast gives null if the save answered another kind of configuration, and the next
        // line would then follow a null pointer.
        ASSERT_TRUE(transactions);
        EXPECT_EQ(describeRule(transactions->transactionPredicateConfiguration().get()), before);
    }
}

TEST(ReportFilterPanesEditorTests, SavingAfterOnlyOpeningThePanesKeepsPayeesAndSecurities)
{
    PanesBook book;
    using Payees = ORVCAccountingReportPayeeSpendingConfiguration;
    auto payees = std::make_shared<Payees>();
    // One payee of each match type, so a pane that rewrote both with the same type would change
    // one of the two entries compared below.
    payees->setPayeeSpecifiers(
        QSet<ORVCAccountingPayeeMatch>{ORVCAccountingPayeeMatch::payeeSpecifierForTransactionTitle(QStringLiteral("Joe's"), 0),
                                       ORVCAccountingPayeeMatch::payeeSpecifierForTransactionTitle(QStringLiteral("Grocer"), 1)});
    const auto savedPayees =
        openEveryPaneAndSave<ORVPayeeReportEditorViewController>(book, Payees::payeeSpendingReportForConfiguration(payees));
    auto* payeesAfter = dynamic_cast<Payees*>(savedPayees.get());
    // Checks the cast and then the optional set, in that order, since the loop below follows both.
    ASSERT_TRUE(payeesAfter && payeesAfter->payeeSpecifiers());
    QStringList stored;
    for (const auto& specifier : *payeesAfter->payeeSpecifiers())
        stored << QStringLiteral("%1/%2").arg(specifier.transactionTitle()).arg(specifier.matchType());
    // The payees come out of a set in no fixed order; sorted, "Grocer/1" stands before "Joe's/0",
    // as the expected list has it.
    stored.sort();
    EXPECT_EQ(stored, (QStringList{"Grocer/1", "Joe's/0"})) << "the exact payee stays exact";

    // Declared outside the block so that the ID outlasts it; the loop below needs the ID and not
    // the security object.
    QString securityID;
    // The security is created in the same context the editors are given, inside that context's
    // block. The call waits for the block, so the ID is set before the loop reads it.
    book.context->performBlockAndWait([&] {
        orv::Error error;
        const auto usd = book.context->currencyForCurrencyCode(QStringLiteral("USD"), true);
        const auto security =
            insertNewSecurity(*book.context, QStringLiteral("ACME Corp"), QStringLiteral("ACME"), QString(), usd, false, QString(), &error);
        ASSERT_TRUE(security) << error.debugDescription().toStdString();
        securityID = security->uniqueID();
    });
    using Portfolio = ORVCAccountingReportPortfolioConfiguration;
    // The first round includes one named security and the second has no set at all. A pane that
    // replaced "no choice" with a list of the securities it shows would fail the second round.
    for (const ORVCAccountingReportIDSet& ids : {ORVCAccountingReportIDSet(QSet<QString>{securityID}), ORVCAccountingReportIDSet()}) {
        auto portfolio = std::make_shared<Portfolio>();
        auto securities = std::make_shared<ORVCAccountingReportSecurityConfiguration>();
        securities->setIncludedSecurityIDs(ids);
        portfolio->setSecurityConfiguration(securities);
        const auto saved = openEveryPaneAndSave<ORVInvestmentSummaryReportEditorViewController>(
            book, Portfolio::securitySummaryReportForConfiguration(portfolio));
        auto* after = dynamic_cast<Portfolio*>(saved.get());
        // Guards both the cast and the security configuration, as the comparison below goes
        // through each of them.
        ASSERT_TRUE(after && after->securityConfiguration());
        // No ids may come back as the empty set: both mean every security.
        EXPECT_EQ(after->securityConfiguration()->includedSecurityIDs().value_or(QSet<QString>()), ids.value_or(QSet<QString>()));
    }
}

} // namespace filterpaneseditortest
