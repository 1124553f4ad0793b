// The account panes in the report editor: the editors that list them show the accounts pane
// (with their default-all flag) and the categories pane with tags; opening either and saving
// without a change leaves the configuration reading as before, except included ids beside a rule.
#include "app/ReportEditors/ReportAccountPanesTestBook.h"

#include "ReportEditors/Public/ORVPerReportEditors.h"
#include "ReportEditors/Public/ORVReportDestinationAccountsEditorViewController.h"
#include "ReportEditors/Public/ORVReportSourceAccountsEditorViewController.h"

#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"

#include <QAbstractButton>

using accountpanestest::PanesBook;

namespace accountpaneseditortest {

using Configuration = ORVCAccountingReportAccountConfiguration;
using Rule = ORVCAccountingReportAccountRulePredicateConfiguration;

// Turns a configuration into one line of text, so that its state before and after an edit can be
// compared as strings and a failure shows what changed. A null configuration gets a text of its
// own and cannot be mistaken for an empty one.
QString describe(const PanesBook& book, const Configuration* configuration)
{
    if (!configuration)
        return QStringLiteral("(no configuration)");
    QString text = QStringLiteral("in %1 out %2 uncategorised %3%4")
                       .arg(book.names(configuration->includedAccountIDs()).join(QLatin1Char(',')),
                            book.names(configuration->exculdedAccountIDs()).join(QLatin1Char(',')))
                       .arg(configuration->includeUncategorizedIncome())
                       .arg(configuration->includeUncategorizedExpense());
    // The rule's part is added only if there is a rule, so a rule that is lost or newly made
    // changes the text.
    if (const auto& rule = configuration->accountPredicateConfiguration()) {
        QStringList types;
        // Absent types and an empty set of types both come out as [], so the text does not tell
        // these two apart.
        for (qint64 type : rule->accountTypes().value_or(QSet<qint64>()))
            types << QString::number(type);
        // A QSet has no fixed order. Sorting makes equal sets give equal text, whatever order they
        // were walked in.
        types.sort();
        // Currencies are given by their number, not by name: a rule for euros alone reads
        // "currencies 1".
        text += QStringLiteral(" rule [%1] currencies %2 asset %3 tax %4 any %5")
                    .arg(types.join(QLatin1Char(',')))
                    .arg(rule->currencyIDs().value_or(QSet<QString>()).size())
                    .arg(rule->assetTypeOption())
                    .arg(rule->taxOption())
                    .arg(rule->matchAny());
    }
    return text;
}

// Null tags give an empty text as well. This is looser than for account ids, where an absent set
// is written as "(none)".
QString describeTags(const PanesBook& book, const ORVCAccountingReportTagConfiguration* tags)
{
    // An absent set reads as the empty one.
    return tags ? book.names(tags->includedTagIDs().value_or(QSet<QString>())).join(QLatin1Char(',')) : QString();
}

// Builds a rule from its four settings so that a case fits on one line. Passing nullopt for types
// or currencies stores an absent set, which is not the same as an empty one.
std::shared_ptr<Rule> rule(qint64 assetType, qint64 tax, std::optional<QSet<qint64>> types, ORVCAccountingReportIDSet currencies)
{
    auto made = std::make_shared<Rule>();
    made->setAssetTypeOption(assetType);
    made->setTaxOption(tax);
    made->setAccountTypes(types);
    made->setCurrencyIDs(currencies);
    return made;
}

// Checks which account panes two kinds of report get: category spending has both, with the
// default-all flag off, while account value has the accounts pane with the flag on and no
// categories.
TEST(ReportAccountPanesEditorTests, EditorsListTheAccountPanesOfTheirRow)
{
    PanesBook book;
    const auto spending =
        std::make_shared<ORVCAccountingReportDefinition>(QStringLiteral("Spending"), ORVCAccountingCategorySpendingReportType,
                                                         std::make_shared<ORVCAccountingReportCategorySpendingConfiguration>());
    ORVCategorySpendingReportEditorViewController editor(spending);
    editor.setAccountingContext(book.context);
    // The view is asked for only for its effect, before the list of panes is read. The context is
    // set ahead of it, so it is there when the view is built.
    editor.view();
    const auto& panes = editor.reportConfigurationViewControllers();
    // After the dates pane: the accounts, then the categories as the last pane.
    auto* accounts = panes.size() < 2 ? nullptr : dynamic_cast<ORVReportSourceAccountsEditorViewController*>(panes.at(panes.size() - 2));
    auto* categories = panes.isEmpty() ? nullptr : dynamic_cast<ORVReportDestinationAccountsEditorViewController*>(panes.last());
    // The positions are counted from the end and a list that is too short gives null, so a missing
    // pane fails here and is not read out of range.
    ASSERT_TRUE(accounts && categories);
    EXPECT_FALSE(accounts->defaultAllSourceAccounts());
    EXPECT_TRUE(categories->showTags());
    EXPECT_EQ(categories->displayTitle(), QStringLiteral("Tags & Categories"));
    ASSERT_TRUE(editor.segmentButton(int(panes.size()) - 1));
    EXPECT_EQ(editor.segmentButton(int(panes.size()) - 1)->text(), QStringLiteral("Tags && Categories")) << "the & shown, not a shortcut";

    const auto netWorth =
        std::make_shared<ORVCAccountingReportDefinition>(QStringLiteral("Net Worth"), ORVCAccountingAccountValueReportType,
                                                         std::make_shared<ORVCAccountingReportAccountValueConfiguration>());
    ORVAccountValueReportEditorViewController values(netWorth);
    values.setAccountingContext(book.context);
    values.view();
    bool hasCategories = false;
    // The panes are searched by type over the whole list, since showing that there is no
    // categories pane means looking at each one.
    for (auto* pane : values.reportConfigurationViewControllers()) {
        hasCategories = hasCategories || dynamic_cast<ORVReportDestinationAccountsEditorViewController*>(pane);
        if (auto* sources = dynamic_cast<ORVReportSourceAccountsEditorViewController*>(pane)) {
            EXPECT_TRUE(sources->defaultAllSourceAccounts());
        }
    }
    EXPECT_FALSE(hasCategories) << "an account value report has no categories";
}

// For each case a configuration is stored, described, opened in the editor with every pane
// visited, applied and described again. The two descriptions must match, apart from the one case
// that names a different result for the sources.
TEST(ReportAccountPanesEditorTests, OpeningThePanesAndSavingWithoutAChangeKeepsTheConfiguration)
{
    PanesBook book;
    // A case fills the three objects in place through its store function. Only the sources can
    // have a different expected text; destinations and tags are always compared with their earlier
    // state.
    struct Case {
        const char* name;
        std::function<void(Configuration& sources, Configuration& destinations, ORVCAccountingReportTagConfiguration& tags)> store;
        QString sourcesWritten; // empty: as before
    };
    const QList<Case> cases = {
        {"nothing stored", [](auto&, auto&, auto&) {}, {}},
        {"ids, tags and uncategorised expenses off",
         [&](Configuration& s, Configuration& d, ORVCAccountingReportTagConfiguration& t) {
             // Old Checking is hidden in the test document, so its id must survive a pane that may
             // not list it.
             s.setIncludedAccountIDs(book.idSet({"Checking", "Old Checking"}));
             // The mix is deliberate in range: Water lies two levels down, Salary is income, and
             // Old Checking is an account and not a category. All three ids must come back.
             d.setIncludedAccountIDs(book.idSet({"Water", "Salary", "Old Checking"}));
             d.setIncludeUncategorizedExpense(false);
             t.setIncludedTagIDs(book.idSet({"work"}));
         },
         {}},
        {"an excluded category and a rule of euros",
         [&](Configuration& s, Configuration& d, ORVCAccountingReportTagConfiguration&) {
             // A rule limited by currency and an excluded id are both ways of choosing accounts
             // without an included set, which therefore has to stay absent.
             s.setAccountPredicateConfiguration(rule(2, 2, std::nullopt, QSet<QString>{book.eurID}));
             d.setExculdedAccountIDs(book.idSet({"Food"}));
         },
         {}},
        {"rules with options that have no control",
         [&](Configuration& s, Configuration& d, ORVCAccountingReportTagConfiguration&) {
             s.setAccountPredicateConfiguration(rule(1, 0, std::nullopt, std::nullopt));
             d.setAccountPredicateConfiguration(rule(1, 1, QSet<qint64>{ORVCAccountClassExpenseCategory}, std::nullopt));
         },
         {}},
        {"ids beside a rule",
         [&](Configuration& s, Configuration& d, ORVCAccountingReportTagConfiguration&) {
             // Included ids and a rule are stored together here. On saving the rule stays and the
             // ids go: "in Checking" becomes "in (none)", while the checking class is still there
             // as [1001]. The destinations hold a rule alone and so keep their text.
             s.setIncludedAccountIDs(book.idSet({"Checking"}));
             s.setAccountPredicateConfiguration(rule(2, 2, QSet<qint64>{ORVCAccountClassChecking}, std::nullopt));
             d.setAccountPredicateConfiguration(rule(0, 2, std::nullopt, std::nullopt));
         },
         QStringLiteral("in (none) out (none) uncategorised 11 rule [1001] currencies 0 asset 2 tax 2 any 0")},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        auto configuration = std::make_shared<ORVCAccountingReportCategorySpendingConfiguration>();
        auto sources = std::make_shared<Configuration>();
        auto destinations = std::make_shared<Configuration>();
        auto tags = std::make_shared<ORVCAccountingReportTagConfiguration>();
        entry.store(*sources, *destinations, *tags);
        configuration->setSourceAccounts(sources);
        configuration->setDestinationAccounts(destinations);
        configuration->setTagConfiguration(tags);
        // The descriptions are taken as strings before the editor is made. It receives the same
        // shared objects, so reading them afterwards could show its changes as the expected state.
        const QString sourcesBefore = describe(book, sources.get());
        const QString destinationsBefore = describe(book, destinations.get());
        const QString tagsBefore = describeTags(book, tags.get());

        ORVCategorySpendingReportEditorViewController editor(std::make_shared<ORVCAccountingReportDefinition>(
            QStringLiteral("Spending"), ORVCAccountingCategorySpendingReportType, configuration));
        editor.setAccountingContext(book.context);
        editor.view();
        // Each pane is selected in turn so that it is really opened; the test is about panes that
        // were shown and then written back without a change.
        for (int index = 0; index < editor.reportConfigurationViewControllers().size(); ++index)
            editor.selectPane(index);
        orv::Error error;
        ASSERT_TRUE(editor.applyEdits(&error)) << error.debugDescription().toStdString();
        // The result is read from the editor after applyEdits, not from the local configuration,
        // because the edited one may be a different object.
        auto* edited = dynamic_cast<ORVCAccountingReportCategorySpendingConfiguration*>(editor.configuration().get());
        ASSERT_TRUE(edited);
        // For the case with ids beside a rule the written text is expected; for the others it is
        // empty and the earlier description is used.
        EXPECT_EQ(describe(book, edited->sourceAccounts().get()), entry.sourcesWritten.isEmpty() ? sourcesBefore : entry.sourcesWritten);
        EXPECT_EQ(describe(book, edited->destinationAccounts().get()), destinationsBefore);
        EXPECT_EQ(describeTags(book, edited->tagConfiguration().get()), tagsBefore);
    }
}

} // namespace accountpaneseditortest
