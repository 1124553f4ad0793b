// The securities pane on the panes' document with three securities: what a stored configuration
// opens as and commits, select-all, the count text, the filter over name and symbol, ids that name
// no security, and a picture of the filtered pane.
#include "app/ReportEditors/ReportAccountPanesTestBook.h"
#include "app/Support/AppTestRender.h"

#include "ReportEditors/Controllers/ORVReportSecurityConfigurationEditorViewController.h"
#include "ReportEditors/Presenters/ORVReportSecurityConfigurationEditorPresenter.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTest>

using accountpanestest::PanesBook;

namespace securitypanetest {

using Configuration = ORVCAccountingReportSecurityConfiguration;

// Adds ACME Corp, Globex and Initech, all in US dollars, to the document PanesBook sets up, and
// records each id under its name. The inherited id(), idSet() and names() then let the tests write
// stored and expected sets as names. A test hands the book to a Pane, edits through the model, the
// search field or the select-all button, and commits into the configuration it kept a pointer to.
struct SecuritiesBook : PanesBook {
    SecuritiesBook()
    {
        // The call returns after the block has run, so the ids are filled in before a test uses
        // the book.
        context->performBlockAndWait([&] {
            const auto usd = context->currencyForCurrencyCode(QStringLiteral("USD"), true);
            // Only the first entry names std::pair: the element type is deduced from it and the
            // other braces convert to it.
            for (const auto& [name, symbol] : {std::pair{"ACME Corp", "ACME"}, {"Globex", "GBX"}, {"Initech", "INTC"}}) {
                orv::Error error;
                const auto security = insertNewSecurity(*context, QString::fromUtf8(name), QString::fromUtf8(symbol), QString(), usd, false,
                                                        QString(), &error);
                EXPECT_TRUE(security) << error.debugDescription().toStdString();
                // EXPECT_TRUE lets the loop go on after a failure, so this keeps uniqueID() from
                // being called on a null security.
                if (security)
                    ids.insert(QString::fromUtf8(name), security->uniqueID());
            }
        });
    }
};

// Ties a securities editor to its configuration and counts the edited notices it sends. As the
// controller shares the configuration, a test sees the result of commit() in its own pointer.
struct Pane {
    std::shared_ptr<Configuration> configuration;
    std::unique_ptr<ORVReportSecurityConfigurationEditorViewController> controller;
    // Counts each call of the observer whatever flag it carries, so one notice can be told from
    // several.
    int editedNotices = 0;

    Pane(const PanesBook& book, std::shared_ptr<Configuration> stored) : configuration(std::move(stored))
    {
        controller = std::make_unique<ORVReportSecurityConfigurationEditorViewController>(configuration, book.context);
        // Registered before the view is first asked for, so a notice sent while loading would
        // count too. The exact count of 3 in the select-all test thus also shows that loading
        // sends none.
        controller->addEditedObserver([this](bool) { ++editedNotices; });
        controller->view()->resize(controller->view()->sizeHint().expandedTo(QSize(380, 320)));
    }
    ORVReportSecuritySpecifiersModel& model() const { return *controller->presenter()->model(); }
    // Reads the full model and not the filtered one, so ticked rows hidden by the search are
    // listed too, in model order.
    QStringList tickedNames() const
    {
        QStringList names;
        for (const auto& row : model().rows())
            if (row.selected)
                names << row.name;
        return names;
    }
    void commit()
    {
        orv::Error error;
        EXPECT_TRUE(controller->applyEdits(&error));
        EXPECT_TRUE(error.isNull());
    }
};

TEST(ReportSecuritiesPaneTests, StoredSecuritiesOpenTickedAndCommitAsTicked)
{
    SecuritiesBook book;
    struct Case {
        const char* name;
        ORVCAccountingReportIDSet stored;
        std::function<void(Pane&)> edit;
        QStringList ticked; // on opening
        QString count;
        QStringList written; // "(none)" for no set
    };
    // A missing set and an empty one open alike, with nothing ticked. The id "gone" matches no
    // row, so it is left out of the count and is no longer there after a commit, even though
    // nothing was edited.
    const QList<Case> cases = {
        {"no ids, unchanged", std::nullopt, [](Pane&) {}, {}, "None selected", {}},
        {"the empty set, unchanged", QSet<QString>(), [](Pane&) {}, {}, "None selected", {}},
        {"one id", book.idSet({"Globex"}), [](Pane&) {}, {"Globex"}, "1 selected", {"Globex"}},
        {"an id naming no security",
         QSet<QString>{book.id("Initech"), QStringLiteral("gone")},
         [](Pane&) {},
         {"Initech"},
         "1 selected",
         {"Initech"}},
        {"every security ticked",
         std::nullopt,
         [](Pane& p) {
             // The expected ticks and count of this case describe the pane before this edit, so
             // they stay empty; the three names appear in the written set.
             for (int row = 0; row < p.model().rowCount(); ++row)
                 p.model().setData(p.model().index(row), Qt::Checked, Qt::CheckStateRole);
         },
         {},
         "None selected",
         {"ACME Corp", "Globex", "Initech"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto configuration = std::make_shared<Configuration>();
        configuration->setIncludedSecurityIDs(c.stored);
        Pane pane(book, configuration);
        EXPECT_EQ(pane.tickedNames(), c.ticked);
        EXPECT_EQ(pane.controller->numberOfSelectedItemsLabel()->text(), c.count);
        c.edit(pane);
        pane.commit();
        // None ticked writes the empty set: every security still.
        EXPECT_EQ(book.names(configuration->includedSecurityIDs()), c.written);
        // A commit turns a missing set into an empty one: the first case starts from nullopt and
        // must end with a value.
        EXPECT_TRUE(configuration->includedSecurityIDs().has_value());
    }
}

// Follows the button through both its directions, first ticking all three rows and then clearing
// them.
TEST(ReportSecuritiesPaneTests, SelectAllFromTheStartTicksEveryRowEachAnEdit)
{
    SecuritiesBook book;
    Pane pane(book, std::make_shared<Configuration>());
    EXPECT_FALSE(pane.controller->edited());
    pane.controller->selectAllButton()->click();
    EXPECT_EQ(pane.tickedNames(), (QStringList{"ACME Corp", "Globex", "Initech"}));
    // One notice for each row ticked, not one for the whole click.
    EXPECT_EQ(pane.editedNotices, 3);
    EXPECT_TRUE(pane.controller->edited());
    EXPECT_EQ(pane.controller->numberOfSelectedItemsLabel()->text(), QStringLiteral("3 selected"));
    // With all rows ticked the same button changes its text and clears on the next click.
    EXPECT_EQ(pane.controller->selectAllButton()->text(), QStringLiteral("Select None"));
    pane.controller->selectAllButton()->click();
    EXPECT_TRUE(pane.tickedNames().isEmpty());
    EXPECT_EQ(pane.controller->numberOfSelectedItemsLabel()->text(), QStringLiteral("None selected"));

    // A commit before the view loads leaves the configuration.
    auto stored = std::make_shared<Configuration>();
    // The id names no security in the book, so a commit that rebuilt the set from rows would lose
    // it, as happens to "gone" in the test above.
    stored->setIncludedSecurityIDs(QSet<QString>{QStringLiteral("kept")});
    ORVReportSecurityConfigurationEditorViewController unloaded(stored, book.context);
    orv::Error error;
    EXPECT_TRUE(unloaded.applyEdits(&error));
    EXPECT_EQ(stored->includedSecurityIDs(), ORVCAccountingReportIDSet(QSet<QString>{QStringLiteral("kept")}));
}

TEST(ReportSecuritiesPaneTests, TheFilterSearchesNameAndSymbol)
{
    SecuritiesBook book;
    Pane pane(book, std::make_shared<Configuration>());
    QSortFilterProxyModel* shown = pane.controller->presenter()->filteredModel();
    struct Case {
        const char* typed;
        QStringList rows;
    };
    // The search ignores case. "gbx" occurs in the symbol but not in the name Globex, so that row
    // shows the symbol is searched; the empty text brings all three rows back.
    const QList<Case> cases = {
        {"acm", {"ACME Corp (ACME)"}},
        {"gbx", {"Globex (GBX)"}},
        {"in", {"Initech (INTC)"}},
        {"", {"ACME Corp (ACME)", "Globex (GBX)", "Initech (INTC)"}},
        {"zzz", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        pane.controller->searchField()->setText(QString::fromUtf8(c.typed));
        QStringList rows;
        for (int row = 0; row < shown->rowCount(); ++row)
            rows << shown->index(row, 0).data().toString();
        EXPECT_EQ(rows, c.rows);
    }
    // A tick through the filtered list reaches the row.
    pane.controller->searchField()->setText(QStringLiteral("glob"));
    // Globex is row 0 of the filtered list but row 1 of the model, so the tick lands on the right
    // security only if the index is mapped back.
    EXPECT_TRUE(shown->setData(shown->index(0, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(pane.tickedNames(), QStringList{"Globex"});
}

TEST(ReportSecuritiesPaneTests, PictureOfThePaneFiltered)
{
    SecuritiesBook book;
    auto configuration = std::make_shared<Configuration>();
    configuration->setIncludedSecurityIDs(book.idSet({"ACME Corp"}));
    Pane pane(book, configuration);
    EXPECT_FALSE(apptest::renderWidget(pane.controller->view(), QStringLiteral("ReportEditors/securities-pane")).picture.isEmpty());
    // Typed as key events, whereas the filter test sets the text directly. The ticked ACME Corp is
    // the one row left.
    QTest::keyClicks(pane.controller->searchField(), QStringLiteral("acm"));
    EXPECT_EQ(pane.controller->presenter()->filteredModel()->rowCount(), 1);
    EXPECT_FALSE(
        apptest::renderWidget(pane.controller->view(), QStringLiteral("ReportEditors/securities-pane-filtered")).picture.isEmpty());
}

} // namespace securitypanetest
