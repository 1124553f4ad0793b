/*
 * Checks the assistant step in which the user ticks the accounts to import, from the specs put
 * into the session to the selection written back on leaving. The step turns the session's specs
 * into row items, the rows write type and currency changes back into their specs, and the view
 * shows the rows in a table sorted by name. Allowed classes are read from the session data, so a
 * test that sets them calls verifySelectableAccounts afterwards, and reloadView before it looks at
 * the table. Two tests at the end work without the fixture: the file import's variant of the step,
 * and the account configuration a session makes on demand.
 */
#include "ImportExport/Controllers/ORVFileImportAccountSelectionStep.h"
#include "ImportExport/Public/ORVFileImportSessionData.h"
#include "OnlineBanking/Presenters/ORVAccountSelectionRowItem.h"
#include "OnlineBanking/Public/ORVAccountConfiguration.h"
#include "OnlineBanking/Public/ORVImportAccountSelectionStep.h"
#include "OnlineBanking/Public/ORVImportAccountSessionLists.h"
#include "OnlineBanking/Views/ORVImportAccountSelectionView.h"

#include "SourceList/Public/ORVFeaturePresenterFactories.h"
#include "SourceList/Views/ORVSourceListImages.h"

#include "app/Support/AppTestRender.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QTableWidget>

namespace {

// Makes a spec without an account ID, which is what the tests treat as a new account. With the
// currency left out the spec carries an empty code, and the row has to find one.
ORVCAccountingImportAccountSpecRef newAccountSpec(quint64 accountClass, const char* name, const char* currency = "")
{
    return ORVCAccountingImportAccountSpec::makeWithAccountClass(accountClass, QString::fromUtf8(name), QString::fromUtf8(currency), {});
}

// An import account already paired with an account of the document.
ORVCAccountingImportAccountSpecRef pairedSpec(quint64 accountClass, const char* name)
{
    // Filled by hand because the pairing lies in the account ID. No document stands behind
    // "EXISTING-1" here; the step has to judge by the spec alone.
    auto spec = std::make_shared<ORVCAccountingImportAccountSpec>();
    spec->setAccountClass(accountClass);
    spec->setAccountName(QString::fromUtf8(name));
    spec->setAccountID(QStringLiteral("EXISTING-1"));
    spec->setAccountCurrencyCode(QStringLiteral("USD"));
    return spec;
}

// Holds one session and at most one step for a test. The specs, the allowed classes and the final
// selection all travel through the session's data, so the helpers below change the session and not
// the rows.
class AccountSpecSelection : public testing::Test {
protected:
    void SetUp() override { session = ORVMAssistantSession::create(QUrl(), QUrl()); }
    void TearDown() override
    {
        // The step is detached before the members go. The check is needed because a test may build
        // a row item directly and never call makeStep.
        if (step)
            step->setSession(nullptr);
    }

    // The session is set first and the specs are stored through the step afterwards; the rows can
    // then be read from allAccounts without a further call. The returned pointer is the same step
    // that the fixture keeps for TearDown.
    std::shared_ptr<ORVAccountSpecSelectionStep> makeStep(const ORVImportAccountSpecList& specs, bool currencies = false)
    {
        QVariantMap params;
        // The key is left out altogether when currencies are not wanted, so the step's own default
        // applies.
        if (currencies)
            params.insert(QStringLiteral("hasCurrencySelection"), true);
        step = std::make_shared<ORVAccountSpecSelectionStep>(params);
        step->setSession(session);
        orvSetStepAccountSpecs(*step, specs);
        return step;
    }
    void allowClasses(const QVariantList& classes)
    {
        // This changes the session data and nothing else. Rows that exist already follow when
        // verifySelectableAccounts runs.
        session->data().insert(ORVAccountSpecSelectionStep::allowedAccountClassesKey, classes);
    }

    ORVMAssistantSessionPtr session;
    std::shared_ptr<ORVAccountSpecSelectionStep> step;
};

TEST_F(AccountSpecSelection, NewAccountsStartTickedPairedOnesDisabled)
{
    // The paired spec stands between two new ones, so a selection that simply took the first rows
    // would be noticed.
    const ORVImportAccountSpecList specs = {newAccountSpec(ORVCAccountClassChecking, "Checking 1"),
                                            pairedSpec(ORVCAccountClassChecking, "Already Here"),
                                            newAccountSpec(ORVCAccountClassSavings, "Savings 2")};
    makeStep(specs);
    const auto& rows = step->allAccounts();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows.at(0)->selected() && rows.at(0)->selectable());
    EXPECT_FALSE(rows.at(1)->selected() || rows.at(1)->selectable());
    EXPECT_TRUE(rows.at(2)->selected() && rows.at(2)->selectable());
    EXPECT_TRUE(step->canContinue());
    // The ticked specs are read from the rows while the step is still showing. They are the specs
    // that were put in, in the same order, with the paired one left out.
    EXPECT_EQ(orvStepTickedAccountSpecs(*step), (ORVImportAccountSpecList{specs.at(0), specs.at(2)}));

    // Leaving the step is what writes the ticked specs to the session as the selection.
    step->willLeaveStep();
    EXPECT_EQ(orvStepSelectedAccountSpecs(*step), (ORVImportAccountSpecList{specs.at(0), specs.at(2)}));
}

TEST_F(AccountSpecSelection, AllowedClassesRestrictAndChangingTheTypeTicks)
{
    const auto savings = newAccountSpec(ORVCAccountClassSavings, "Savings 2");
    const auto paired = pairedSpec(ORVCAccountClassChecking, "Already Here");
    makeStep({savings, paired});
    // The classes are restricted after the rows were made, so the savings row, which would start
    // ticked, must lose both its tick and its right to one in verifySelectableAccounts.
    allowClasses({quint64(ORVCAccountClassChecking)});
    step->verifySelectableAccounts();
    const auto rows = step->allAccounts();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_FALSE(rows.at(0)->selected() || rows.at(0)->selectable());
    EXPECT_TRUE(rows.at(1)->selectable()); // paired, of an allowed class
    // With a list of allowed classes the paired row may be ticked, unlike in the test above where
    // no list was set, but it is not ticked for the user. No row is ticked then, and the step
    // cannot continue.
    EXPECT_FALSE(rows.at(1)->selected());
    EXPECT_FALSE(step->canContinue());
    // The explanation ends in a list with one bullet for each allowed class. Here that is the
    // single line for Checking, and the closing line break belongs to the text.
    EXPECT_TRUE(step->restrictionExplanation().endsWith(QStringLiteral(":\n \u2022 Checking\n")))
        << step->restrictionExplanation().toStdString();

    // Choosing a type does three things at once: it writes the class into the spec, makes the row
    // selectable because 1001-style checking is allowed, and ticks it without a separate toggle.
    step->performSelectAccountType(rows.at(0), ORVCAccountClassChecking);
    EXPECT_EQ(savings->accountClass(), quint64(ORVCAccountClassChecking));
    EXPECT_TRUE(rows.at(0)->selected() && rows.at(0)->selectable());
    EXPECT_TRUE(step->canContinue());
}

TEST_F(AccountSpecSelection, WithoutSpecsTheTableIsEmptyAndNextStaysOff)
{
    makeStep({});
    EXPECT_TRUE(step->allAccounts().isEmpty());
    EXPECT_FALSE(step->canContinue());
    ORVAccountSpecSelectionView* view = step->selectionView();
    // The view is fetched first and then reloaded, so this also covers filling a table from an
    // empty list of rows.
    step->reloadView();
    EXPECT_EQ(view->table()->rowCount(), 0);
    // Leaving with no rows must still work, and the selection reads back as an empty list.
    step->willLeaveStep();
    EXPECT_EQ(orvStepSelectedAccountSpecs(*step), ORVImportAccountSpecList{});
}

TEST_F(AccountSpecSelection, EachRowShowsTheIconOfItsAccountsType)
{
    ORVSourceListImages::registerImages(); // as the source list's module does at start-up
    makeStep({newAccountSpec(ORVCAccountClassChecking, "Checking 1"), newAccountSpec(ORVCAccountClassCreditCard, "Card 2")});
    const auto rows = step->allAccounts();
    ASSERT_EQ(rows.size(), 2);
    for (const auto& row : rows) {
        // The expected icon comes from the same factory the application uses. QIcon has no
        // comparison of its own, so both icons are drawn at 16 pixels and the images are compared.
        const QIcon expected = ORVPrimaryAccountPresenterFactory::iconOfKindForAccountClass(36, row->accountSpec()->accountClass());
        // Checked on its own, because two empty icons would give equal images and pass the
        // comparison.
        EXPECT_FALSE(row->accountImage().isNull());
        EXPECT_EQ(row->accountImage().pixmap(16).toImage(), expected.pixmap(16).toImage());
    }
    // Guards the comparisons above: if the factory gave one icon for every class, they would prove
    // nothing.
    EXPECT_NE(rows.at(0)->accountImage().pixmap(16).toImage(), rows.at(1)->accountImage().pixmap(16).toImage());
    // A new type brings its icon.
    rows.at(1)->setAccountClass(ORVCAccountClassChecking);
    EXPECT_EQ(rows.at(1)->accountImage().pixmap(16).toImage(), rows.at(0)->accountImage().pixmap(16).toImage());
    ORVAccountSpecSelectionView* view = step->selectionView();
    step->reloadView();
    ASSERT_EQ(view->table()->rowCount(), 2);
    // Both rows are checking accounts by now, so the first row's icon is right for either table
    // row, whatever order the table sorts them into. Column 1 holds the name together with the
    // icon.
    for (int row = 0; row < 2; ++row) {
        ASSERT_TRUE(view->table()->item(row, 1)) << row;
        EXPECT_EQ(view->table()->item(row, 1)->icon().pixmap(16).toImage(), rows.at(0)->accountImage().pixmap(16).toImage()) << row;
    }
}

TEST_F(AccountSpecSelection, TickWithOptionFollowsOnEverySelectableRow)
{
    makeStep({newAccountSpec(ORVCAccountClassChecking, "A"), newAccountSpec(ORVCAccountClassSavings, "B"),
              pairedSpec(ORVCAccountClassChecking, "C")});
    const auto rows = step->allAccounts();
    ASSERT_EQ(rows.size(), 3);
    // The third argument stands for the Option key. Unticking A with it unticks B as well, which
    // leaves nothing ticked and the step unable to continue.
    step->performToggleSelectedAccount(rows.at(0), false, true);
    EXPECT_FALSE(rows.at(0)->selected());
    EXPECT_FALSE(rows.at(1)->selected());
    EXPECT_FALSE(step->canContinue());
    // Without the option the change stays with the one row: B is ticked again and A remains off.
    step->performToggleSelectedAccount(rows.at(1), true, false);
    EXPECT_TRUE(rows.at(1)->selected());
    EXPECT_FALSE(rows.at(0)->selected());
    // A row that may not be ticked stays as it is.
    step->performToggleSelectedAccount(rows.at(2), true, false);
    EXPECT_FALSE(rows.at(2)->selected());
}

TEST_F(AccountSpecSelection, CurrenciesOfTheSpecOrTheLocale)
{
    const auto euro = newAccountSpec(ORVCAccountClassChecking, "Euro", "EUR");
    // XQQ is a code for which no currency is found. It is treated like a missing code, so both
    // specs end with the default currency.
    const auto unknown = newAccountSpec(ORVCAccountClassChecking, "Unknown", "XQQ");
    const auto none = newAccountSpec(ORVCAccountClassChecking, "None");
    makeStep({euro, unknown, none});
    const auto rows = step->allAccounts();
    const auto fallback = ORVAccountConfiguration::defaultCurrencyInfo();
    ASSERT_TRUE(fallback);
    EXPECT_FALSE(fallback->code().isEmpty());
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0)->currencyInfo()->code(), QStringLiteral("EUR"));
    EXPECT_EQ(rows.at(1)->currencyInfo(), fallback);
    // The row does more than show the fallback: it writes the code into the spec, replacing XQQ,
    // so whoever reads the spec later sees the same currency as the user did.
    EXPECT_EQ(unknown->accountCurrencyCode(), fallback->code());
    EXPECT_EQ(none->accountCurrencyCode(), fallback->code());

    const auto& common = ORVAccountSelectionRowItem::currencies();
    // Makes sure that last() below has an element to return.
    ASSERT_GT(common.size(), 1);
    rows.at(2)->setCurrencyInfo(common.last());
    EXPECT_EQ(none->accountCurrencyCode(), common.last()->code());
}

TEST_F(AccountSpecSelection, TypeMenuIsTheSameTypeWithoutInvestments)
{
    // The row is built directly from a spec; the type menu depends on neither a step nor a
    // session.
    ORVAccountSelectionRowItem row(newAccountSpec(ORVCAccountClassChecking, "A"));
    QList<quint64> classes;
    for (const auto& item : row.menuForAccountTypes()) {
        classes << item.accountClass;
        EXPECT_FALSE(item.title.isEmpty());
    }
    EXPECT_TRUE(classes.contains(quint64(ORVCAccountClassChecking)));
    EXPECT_TRUE(classes.contains(quint64(ORVCAccountClassSavings)));
    EXPECT_FALSE(classes.contains(quint64(ORVCAccountClassInvestment)));
    // A credit card is a different kind of account from checking, so the menu does not offer to
    // turn one into the other. Savings is of the same kind and is offered.
    EXPECT_FALSE(classes.contains(quint64(ORVCAccountClassCreditCard)));
}

TEST_F(AccountSpecSelection, TheViewShowsRowsByNameAndPassesChangesOn)
{
    // The order here is not the table's order. Sorted by name the table shows Alpha, Middle, Zeta,
    // so Zeta is the first row of the step but row 2 of the table. The final argument asks for the
    // currency column.
    makeStep({newAccountSpec(ORVCAccountClassSavings, "Zeta Savings", "USD"),
              newAccountSpec(ORVCAccountClassChecking, "Alpha Checking", "EUR"), pairedSpec(ORVCAccountClassChecking, "Middle Account")},
             true);
    allowClasses({quint64(ORVCAccountClassChecking)});
    ORVAccountSpecSelectionView* view = step->selectionView();
    step->verifySelectableAccounts();
    step->reloadView();
    QTableWidget* table = view->table();
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("Alpha Checking"));
    EXPECT_EQ(table->item(2, 1)->text(), QStringLiteral("Zeta Savings"));
    // Column 3 holds the currency and is visible because the step was made with
    // hasCurrencySelection. Columns 0 to 2 hold the tick, the name and the type.
    EXPECT_FALSE(table->isColumnHidden(3));
    EXPECT_FALSE(view->explanation().isEmpty());
    auto* zetaTick = qobject_cast<QCheckBox*>(table->cellWidget(2, 0));
    ASSERT_TRUE(zetaTick);
    EXPECT_FALSE(zetaTick->isEnabled());
    view->resize(620, 260);
    apptest::renderWidget(view, QStringLiteral("OnlineBanking/account-spec-selection-restricted"));

    // Choosing "Checking" for the savings row through its pop-up ticks it.
    auto* zetaType = qobject_cast<QComboBox*>(table->cellWidget(2, 2));
    ASSERT_TRUE(zetaType);
    const int checkingIndex = zetaType->findText(QStringLiteral("Checking"));
    ASSERT_GE(checkingIndex, 0);
    // activated is the signal a user's choice sends; setting the index from code would not emit
    // it, so the test emits it itself.
    emit zetaType->activated(checkingIndex);
    // The tick box is fetched from the table again, because a change of type may refill the table
    // and replace its cell widgets.
    EXPECT_TRUE(qobject_cast<QCheckBox*>(view->table()->cellWidget(2, 0))->isChecked());
    apptest::renderWidget(view, QStringLiteral("OnlineBanking/account-spec-selection-changed"));
}

TEST(FileImportSpecSelection, WorksOnTheFileImportKeys)
{
    auto session = ORVMAssistantSession::create(QUrl(), QUrl());
    const ORVImportAccountSpecList specs = {newAccountSpec(ORVCAccountClassChecking, "From File")};
    // A typed view of the same session's data: what the step writes on leaving can be read through
    // it without making it anew.
    ORVFileImportSessionData data(*session);
    data.setFileImportAccountSpecs(specs);
    auto step = std::make_shared<ORVFileImportSpecSelectionStep>(QVariantMap());
    step->setSession(session);
    EXPECT_EQ(step->allAccounts().size(), 1);
    step->willLeaveStep();
    EXPECT_EQ(data.selectedFileImportAccountSpecs(), std::optional<ORVImportAccountSpecList>(specs));
    // The file import keeps its selection under a key of its own. If the general key were written
    // too, the two kinds of import could mix their selections within one session.
    EXPECT_FALSE(session->data().contains(ORVAccountSpecSelectionStep::selectedImportAccountSpecsKey));
    // There is no fixture here to detach the step, so the test does it.
    step->setSession(nullptr);
}

TEST(AccountConfiguration, MadeEmptyWhenTheSessionHasNone)
{
    auto session = ORVMAssistantSession::create(QUrl(), QUrl());
    const ORVAccountConfigurationRef configuration = orvSessionAccountConfiguration(*session);
    ASSERT_TRUE(configuration);
    EXPECT_TRUE(configuration->organizationName().isEmpty());
    EXPECT_TRUE(configuration->siteURL().isEmpty());
    // The second call returns the same object, so the configuration made on the first call is kept
    // in the session. Steps that ask one after the other therefore fill in one configuration.
    EXPECT_EQ(orvSessionAccountConfiguration(*session), configuration);
}

} // namespace
