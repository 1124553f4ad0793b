// The transaction options pane on the panes' document: the two amount rows as the user enters them
// (what the rule stores, its description, what a reopened pane shows), the second pop-up following
// the first, refused and locale-bound amounts, the type list and its count, the reconcile status
// names, the note and memo with any or all, and a picture of the pane with its sections open.
#include "app/ReportEditors/ReportAccountPanesTestBook.h"
#include "app/Support/AppTestRender.h"

#include "ReportEditors/Controllers/ORVReportTransactionConfigurationEditorViewController.h"
#include "ReportEditors/Presenters/ORVReportTransactionConfigurationEditorPresenter.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "platform/predicate/Predicate.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QToolButton>

using accountpanestest::PanesBook;

namespace transactionpanetest {

using Rule = ORVCAccountingReportTransactionRulePredicateConfiguration;
using Comparitor = ORVReportAmountComparitor;

// Gives a missing amount a word of its own, so that it cannot be mistaken for a stored zero.
QString text(const std::optional<orv::Decimal>& value)
{
    return value ? value->toString() : QStringLiteral("none");
}

// The stored bounds as "10 incl., 20 incl.".
QString bounds(const ORVCAccountingReportAmountRuleConfiguration& rule)
{
    // A missing bound prints "none" whatever its inclusive flag holds, as the flag has no meaning
    // without a value. An exact amount shows as twice the same inclusive bound: "= 10" is "10
    // incl., 10 incl.".
    const auto bound = [](const std::optional<orv::Decimal>& value, bool inclusive) {
        return value ? QStringLiteral("%1 %2").arg(value->toString(), inclusive ? QStringLiteral("incl.") : QStringLiteral("excl."))
                     : QStringLiteral("none");
    };
    return bound(rule.minimumValue(), rule.minimumValueCanBeEqual()) + QStringLiteral(", ")
        + bound(rule.maximumValue(), rule.maximumValueCanBeEqual());
}

// Drives the pane as a user would, through its pop-ups and fields. The configuration is shared
// with the controller, so a test sees amounts change in it as they are entered. The observer
// captures this Pane's address, so the object must not be moved.
struct Pane {
    std::shared_ptr<Rule> configuration;
    std::unique_ptr<ORVReportTransactionConfigurationEditorViewController> controller;
    int editedNotices = 0;

    // The locale is fixed to en_US unless a test says otherwise; amounts would otherwise read and
    // print by the settings of the machine running the tests.
    Pane(const PanesBook& book, std::shared_ptr<Rule> stored, const QString& localeId = QStringLiteral("en_US"))
        : configuration(std::move(stored))
    {
        controller = std::make_unique<ORVReportTransactionConfigurationEditorViewController>(configuration, book.context);
        // Set before view() is first called below, so that stored amounts are written into the
        // fields in the right locale when the view loads.
        controller->presenter()->setLocaleId(localeId);
        controller->addEditedObserver([this](bool) { ++editedNotices; });
        controller->view()->resize(controller->view()->sizeHint().expandedTo(QSize(440, 420)));
    }
    ORVReportTransactionConfigurationEditorPresenter& presenter() const { return *controller->presenter(); }
    // First and second mean positions on screen. The controller's min and max names don't settle
    // which bound a row sets: with "<" chosen, an amount typed into minAmountField is stored as
    // the maximum.
    void chooseFirst(Comparitor comparitor) { choose(controller->minComparitorPopUpButton(), comparitor); }
    void chooseSecond(Comparitor comparitor) { choose(controller->maxComparitorPopUpButton(), comparitor); }
    void typeFirst(const QString& amount) { type(controller->minAmountField(), amount); }
    void typeSecond(const QString& amount) { type(controller->maxAmountField(), amount); }
    // "≥ 10" for a row as its pop-up and field show it; the field alone when it is empty.
    QString row(QComboBox* popUp, QLineEdit* field) const
    {
        // A row without an amount reads "empty" and leaves its operator out, so these texts say
        // nothing about what the pop-up of an empty row shows.
        return field->text().isEmpty() ? QStringLiteral("empty") : popUp->currentText() + QLatin1Char(' ') + field->text();
    }
    QString rows() const
    {
        return row(controller->minComparitorPopUpButton(), controller->minAmountField()) + QStringLiteral(", ")
            + row(controller->maxComparitorPopUpButton(), controller->maxAmountField());
    }
    void commit()
    {
        orv::Error error;
        EXPECT_TRUE(controller->applyEdits(&error));
        EXPECT_TRUE(error.isNull());
    }

private:
    void choose(QComboBox* popUp, Comparitor comparitor)
    {
        // Looks the operator up by the data attached to the item, not by position, so the order of
        // the pop-up's entries does not matter to the tests.
        const int index = popUp->findData(int(comparitor));
        popUp->setCurrentIndex(index);
        // setCurrentIndex alone does not send activated, so the choice is announced by hand.
        emit popUp->activated(index);
    }
    void type(QLineEdit* field, const QString& amount)
    {
        field->setText(amount);
        // setText does not emit editingFinished; that is the signal of Return or of leaving the
        // field, and without it the pane would not take the amount.
        emit field->editingFinished();
    }
};

TEST(ReportTransactionsPaneTests, AmountsEnteredAreStoredDescribedAndReopened)
{
    PanesBook book;
    // The steps of one entry and three views of its result: the stored bounds, minimum first; the
    // description under the rows; and the rows a new pane shows for the stored rule. The last may
    // differ from what was typed, because the rule keeps bounds and not rows.
    struct Case {
        const char* entered;
        std::function<void(Pane&)> enter;
        QString stored;
        QString description;
        QString reopened;
    };
    const QList<Case> cases = {
        {"≥ 10, ≤ 20",
         [](Pane& p) {
             p.chooseFirst(Comparitor::GreaterOrEqual);
             p.typeFirst(QStringLiteral("10"));
             p.chooseSecond(Comparitor::LessOrEqual);
             p.typeSecond(QStringLiteral("20"));
         },
         "10 incl., 20 incl.", "≥ 10 and ≤ 20", "≥ 10, ≤ 20"},
        {"= 10", [](Pane& p) { p.typeFirst(QStringLiteral("10")); }, "10 incl., 10 incl.", "= 10", "= 10, empty"},
        {"> 50, < 10",
         [](Pane& p) {
             // No amount is both above 50 and below 10. The rule takes the smaller number as its
             // minimum and the larger as its maximum, each exclusive, and reads "> 10 and < 50".
             p.chooseFirst(Comparitor::Greater);
             p.typeFirst(QStringLiteral("50"));
             p.chooseSecond(Comparitor::Less);
             p.typeSecond(QStringLiteral("10"));
         },
         "10 excl., 50 excl.", "> 10 and < 50", "> 10, < 50"},
        {"< 10, > 50",
         [](Pane& p) {
             // The upper operator is in the first row here. The stored bounds are the same as in
             // the case before, so a reopened pane shows the lower bound first, "> 10, < 50", and
             // not the order of entry.
             p.chooseFirst(Comparitor::Less);
             p.typeFirst(QStringLiteral("10"));
             p.chooseSecond(Comparitor::Greater);
             p.typeSecond(QStringLiteral("50"));
         },
         "10 excl., 50 excl.", "> 10 and < 50", "> 10, < 50"},
        {"≥ 100 then > 100",
         [](Pane& p) {
             p.chooseFirst(Comparitor::GreaterOrEqual);
             p.typeFirst(QStringLiteral("100"));
             // Just the operator changes after the amount is in. The stored 100 turns from
             // inclusive to exclusive without being typed again, so the pop-up has to update the
             // rule by itself.
             p.chooseFirst(Comparitor::Greater);
         },
         "100 excl., none", "> 100", "> 100, empty"},
        {"both fields cleared",
         [](Pane& p) {
             p.chooseFirst(Comparitor::GreaterOrEqual);
             p.typeFirst(QStringLiteral("10"));
             p.chooseSecond(Comparitor::LessOrEqual);
             p.typeSecond(QStringLiteral("20"));
             // An emptied field is a valid entry that removes its bound; it is not refused as text
             // that is no amount. With both gone the description is empty too.
             p.typeFirst(QString());
             p.typeSecond(QString());
         },
         "none, none", "", "empty, empty"},
        {"second only, ≥ 5",
         [](Pane& p) {
             // The first operator has to be changed before the second row can be used: "="
             // disables that row, and an operator such as ">" would not offer "≥" in it. The first
             // amount stays empty, so 5 becomes the only bound and moves to the first row on
             // reopening.
             p.chooseFirst(Comparitor::Less);
             p.chooseSecond(Comparitor::GreaterOrEqual);
             p.typeSecond(QStringLiteral("5"));
         },
         "5 incl., none", "≥ 5", "≥ 5, empty"},
        {"< 10 only",
         [](Pane& p) {
             // A single upper bound typed into the first row: the minimum stays "none" and 10
             // becomes the exclusive maximum. On reopening it is back in the first row with its
             // operator.
             p.chooseFirst(Comparitor::Less);
             p.typeFirst(QStringLiteral("10"));
         },
         "none, 10 excl.", "< 10", "< 10, empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entered);
        // Created outside the inner block so that it outlives the first pane; the second pane then
        // reads what the first one left in it.
        auto configuration = std::make_shared<Rule>();
        {
            Pane pane(book, configuration);
            c.enter(pane);
            // The rule changes as the user edits, before any commit.
            EXPECT_EQ(bounds(*configuration->amountConfiguration()), c.stored);
            EXPECT_EQ(pane.presenter().amountPredicateDescription(), c.description);
            EXPECT_EQ(pane.controller->amountPredicateLabel()->text(), c.description);
            EXPECT_TRUE(pane.controller->edited());
            // Amounts are already in the rule, so the commit must not change them, for instance by
            // reading swapped rows a second time.
            pane.commit();
        }
        EXPECT_EQ(bounds(*configuration->amountConfiguration()), c.stored) << "the commit writes the same rule";
        Pane reopened(book, configuration);
        EXPECT_EQ(reopened.rows(), c.reopened);
        // Filling the rows from a stored rule is not an edit, although it sets the same pop-ups
        // and fields. The source accounts pane differs: it counts as edited once loaded.
        EXPECT_FALSE(reopened.controller->edited());
    }
}

TEST(ReportTransactionsPaneTests, TheSecondRowFollowsTheFirstOperator)
{
    PanesBook book;
    Pane pane(book, std::make_shared<Rule>());
    auto* second = pane.controller->maxComparitorPopUpButton();
    // "=" (the start) leaves no second bound.
    EXPECT_FALSE(second->isEnabled());
    EXPECT_FALSE(pane.controller->maxAmountField()->isEnabled());
    struct Case {
        Comparitor first;
        QList<Comparitor> offered;
        // The operator the second pop-up jumps to when its current one no longer fits. It is the
        // strict one of the two offered, so "≥" in the first row leads to "<", not "≤".
        Comparitor followed;
    };
    const QList<Case> cases = {
        {Comparitor::Less, {Comparitor::Greater, Comparitor::GreaterOrEqual}, Comparitor::Greater},
        {Comparitor::LessOrEqual, {Comparitor::Greater, Comparitor::GreaterOrEqual}, Comparitor::Greater},
        {Comparitor::Greater, {Comparitor::Less, Comparitor::LessOrEqual}, Comparitor::Less},
        {Comparitor::GreaterOrEqual, {Comparitor::Less, Comparitor::LessOrEqual}, Comparitor::Less},
    };
    // The same pane runs through all rows, so each starts from the state the last one left. Going
    // from "≤" to ">" makes the selected ">" in the second row invalid, and the pop-up has to move
    // to "<".
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.first));
        pane.chooseFirst(c.first);
        EXPECT_TRUE(second->isEnabled());
        EXPECT_TRUE(pane.controller->maxAmountField()->isEnabled());
        EXPECT_EQ(second->currentData().toInt(), int(c.followed));
        // Goes through all tags from 0 to 4, so operators that must not be offered are checked as
        // well as those that must. Equal is on no list.
        for (int tag = 0; tag <= 4; ++tag)
            EXPECT_EQ(pane.controller->secondComparitorOffered(tag), c.offered.contains(Comparitor(tag))) << tag;
    }
    // Returning to "=" disables the second row again, so the state is worked out on every change
    // and not just at the start.
    pane.chooseFirst(Comparitor::Equal);
    EXPECT_FALSE(second->isEnabled());
}

TEST(ReportTransactionsPaneTests, AmountFieldsReadTheLocaleAndRefuseTextThatIsNoAmount)
{
    PanesBook book;
    {
        Pane pane(book, std::make_shared<Rule>());
        pane.chooseFirst(Comparitor::GreaterOrEqual);
        // A good amount comes first so that the refused text has something to fall back on. After
        // "abc" both the field and the rule still hold 12.5.
        pane.typeFirst(QStringLiteral("12.5"));
        pane.typeFirst(QStringLiteral("abc"));
        EXPECT_EQ(pane.controller->minAmountField()->text(), QStringLiteral("12.5")) << "the field shows its previous amount";
        EXPECT_EQ(text(pane.configuration->amountConfiguration()->minimumValue()), QStringLiteral("12.5"));
        // isHidden tells whether the label itself was hidden. isVisible would be false in any
        // case, because the window is never shown.
        EXPECT_FALSE(pane.controller->amountErrorLabel()->isHidden());
        EXPECT_TRUE(pane.controller->amountErrorLabel()->text().contains(QStringLiteral("“abc” is not an amount")));
        pane.typeFirst(QStringLiteral("13"));
        EXPECT_TRUE(pane.controller->amountErrorLabel()->isHidden()) << "an amount clears the error";
    }
    Pane german(book, std::make_shared<Rule>(), QStringLiteral("de_DE"));
    german.chooseFirst(Comparitor::Greater);
    // In German the point groups thousands and the comma starts the decimals, so this is 1234.5.
    // Read by English rules the same text would not give that number.
    german.typeFirst(QStringLiteral("1.234,5"));
    EXPECT_EQ(text(german.configuration->amountConfiguration()->minimumValue()), QStringLiteral("1234.5"));
    // The rule holds a plain number; the locale's form is applied again for the description and
    // for the field.
    EXPECT_EQ(german.presenter().amountPredicateDescription(), QStringLiteral("> 1.234,5"));
    EXPECT_EQ(german.controller->minAmountField()->text(), QStringLiteral("1.234,5"));
}

TEST(ReportTransactionsPaneTests, TypesAreListedByBaseTypeAndCommittedAsTicked)
{
    PanesBook book;
    auto configuration = std::make_shared<Rule>();
    Pane first(book, configuration);
    // The ticks live in this model, and the commit collects the identifiers of its ticked rows.
    auto* model = first.presenter().transactionTypesModel();
    ASSERT_GE(model->rowCount(), 4);
    // Every type of the cash and investment base types, each with its base type.
    QMap<QString, qint64> expected;
    // The types are read on the context's own queue. The call waits for the block to finish, so
    // filling the local map by reference is sound and the map is complete when the next line runs.
    book.context->performBlockAndWait([&] {
        QList<qint64> bases;
        // Works the list out independently of the pane: from account class to its base types, and
        // from those to the types themselves, keyed by id.
        for (ORVCAccountClass accountClass : {ORVCAccountClassCash, ORVCAccountClassInvestment})
            for (quint64 base : ORVCAccountingAccountBase::validTransactionBaseTypesForAccountClass(accountClass))
                bases << qint64(base);
        for (const auto& type : transactionTypesForBaseTypes(*book.context, bases))
            expected.insert(type->uniqueID(), type->baseType());
    });
    QList<qint64> baseTypes;
    for (const auto& row : model->rows())
        baseTypes << expected.value(row.identifier, -1);
    EXPECT_EQ(model->rowCount(), expected.size());
    EXPECT_FALSE(baseTypes.contains(-1));
    EXPECT_TRUE(baseTypes.contains(ORVCAccountingBaseTypeDeposit) && baseTypes.contains(ORVCAccountingBaseTypeBuy))
        << "cash and investment types";
    EXPECT_EQ(baseTypes.size(), model->rowCount()) << "every row names a type";
    // is_sorted accepts equal neighbours, so several types of one base type may follow each other
    // in any order.
    EXPECT_TRUE(std::is_sorted(baseTypes.cbegin(), baseTypes.cend())) << "sorted by base type";
    EXPECT_EQ(first.controller->transactionTypePredicateLabel()->text(), QStringLiteral("None selected"));

    // Two rows ticked with the mouse's check state.
    ASSERT_GE(model->rows().size(), 3) << "rows 0 and 2 ticked";
    // Two rows with a gap between them, so that writing a whole range instead of the ticked rows
    // would be noticed.
    for (int row : {0, 2})
        EXPECT_TRUE(model->setData(model->index(row), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(first.controller->edited());
    EXPECT_EQ(first.controller->transactionTypePredicateLabel()->text(), QStringLiteral("2 selected"));
    // The ids are taken from the rows themselves, so the test does not depend on which types
    // happen to stand there.
    const QSet<QString> ticked = {model->rows().at(0).identifier, model->rows().at(2).identifier};
    first.commit();
    EXPECT_EQ(configuration->transactionTypeIDs(), std::optional<QSet<QString>>(ticked));

    // A stored id that names no listed type is dropped; none ticked writes the empty set, and the
    // rule then has no type condition.
    configuration->setTransactionTypeIDs(QSet<QString>{model->rows().at(0).identifier, QStringLiteral("no-such-type")});
    Pane second(book, configuration);
    auto* reopened = second.presenter().transactionTypesModel();
    EXPECT_TRUE(reopened->isRowSelected(0));
    EXPECT_EQ(reopened->numberOfSelectedRows(), 1);
    EXPECT_TRUE(reopened->setData(reopened->index(0), Qt::Unchecked, Qt::CheckStateRole));
    second.commit();
    // The set is present but empty, which is not the same as a missing set. The predicate treats
    // it as no condition; as a condition it would match no type at all.
    EXPECT_EQ(configuration->transactionTypeIDs(), std::optional<QSet<QString>>(QSet<QString>()));
    // Nothing else is set in this configuration, so without a type condition there is no predicate
    // to return.
    EXPECT_FALSE(configuration->lineItemPredicate().has_value());
}

TEST(ReportTransactionsPaneTests, ReconcileStatusNoteMemoAndMatchAreWrittenAtTheCommit)
{
    PanesBook book;
    const QStringList names = {"All", "Cleared", "Uncleared", "Reconciled", "Unreconciled"};
    // The names are found by the stored status number, so their order is part of what is stored: 1
    // is Cleared, and the pop-up index used below is the same number.
    for (quint64 status = 0; status < 5; ++status)
        EXPECT_EQ(ORVReportTransactionConfigurationEditorPresenter::reconcileStatusName(status), names.at(int(status)));

    // A status without a name shows none and is written back as it is.
    auto odd = std::make_shared<Rule>();
    // The names cover 0 to 4, so 7 has none. The pop-up shows no selection, and the commit must
    // not take that -1, or a first entry, for a choice of the user.
    odd->setReconcileStatus(7);
    {
        Pane pane(book, odd);
        EXPECT_EQ(pane.controller->reconcileStatusPopUp()->currentIndex(), -1);
        EXPECT_TRUE(pane.controller->reconcileStatusLabel()->text().isEmpty());
        pane.commit();
    }
    EXPECT_EQ(odd->reconcileStatus(), 7u);

    auto configuration = std::make_shared<Rule>();
    Pane pane(book, configuration);
    // Typed key by key, so the fields get the same edit signals as from a user, which setText
    // would not fully send.
    QTest::keyClicks(pane.controller->transactionNoteField(), QStringLiteral("rent"));
    QTest::keyClicks(pane.controller->lineItemMemoField(), QStringLiteral("deposit"));
    pane.controller->matchPopUp()->setCurrentIndex(1);
    emit pane.controller->matchPopUp()->activated(1);
    pane.controller->reconcileStatusPopUp()->setCurrentIndex(1);
    emit pane.controller->reconcileStatusPopUp()->activated(1);
    EXPECT_EQ(pane.controller->reconcileStatusLabel()->text(), QStringLiteral("Cleared"));
    // Type, note, memo, match and status wait for the commit, whereas amounts go into the rule at
    // once. Code that reads the configuration of an open pane therefore sees the two at different
    // stages.
    EXPECT_TRUE(configuration->transactionNote().isNull()) << "nothing but the amount before the commit";
    EXPECT_EQ(configuration->reconcileStatus(), 0u);
    pane.commit();
    EXPECT_EQ(configuration->transactionNote(), QStringLiteral("rent"));
    EXPECT_EQ(configuration->lineItemMemo(), QStringLiteral("deposit"));
    EXPECT_TRUE(configuration->matchAny());
    EXPECT_EQ(configuration->reconcileStatus(), 1u);
    const auto predicate = configuration->lineItemPredicate();
    ASSERT_TRUE(predicate);
    // Note, memo and status give one condition each. The amount and the types were left alone and
    // add none, so the count is 3.
    EXPECT_EQ(predicate->subpredicates().size(), 3);
    // Match-any joins the conditions with OR, which shows that the setting reaches the predicate
    // and is not just stored.
    EXPECT_TRUE(predicate->predicateFormat().contains(QStringLiteral(" OR "))) << predicate->predicateFormat().toStdString();

    // Emptied fields write no condition.
    Pane reopened(book, configuration);
    EXPECT_EQ(reopened.controller->transactionNoteField()->text(), QStringLiteral("rent"));
    EXPECT_EQ(reopened.controller->matchPopUp()->currentIndex(), 1);
    reopened.controller->transactionNoteField()->selectAll();
    // With the whole text selected, one Backspace empties the field as a user would.
    QTest::keyClick(reopened.controller->transactionNoteField(), Qt::Key_Backspace);
    reopened.commit();
    // An emptied field is stored as a null string, the state of a note never set. The memo was not
    // touched and has to survive the same commit.
    EXPECT_TRUE(configuration->transactionNote().isNull());
    EXPECT_EQ(configuration->lineItemMemo(), QStringLiteral("deposit"));
}

TEST(ReportTransactionsPaneTests, ACommitBeforeTheViewLoadsLeavesTheConfiguration)
{
    PanesBook book;
    auto configuration = std::make_shared<Rule>();
    configuration->setTransactionTypeIDs(QSet<QString>{QStringLiteral("a")});
    configuration->setReconcileStatus(3);
    // Built directly and not through Pane, whose constructor calls view() and would load what this
    // test needs unloaded.
    ORVReportTransactionConfigurationEditorViewController pane(configuration, book.context);
    orv::Error error;
    // Reports success with nothing to write. With no view there are no controls to read, and
    // taking their empty state for the user's choice would wipe the stored values.
    EXPECT_TRUE(pane.applyEdits(&error));
    // The commit must not load the view as a side effect either.
    EXPECT_FALSE(pane.isPaneViewLoaded());
    // The id "a" is not taken from any listed type. Had the pane loaded its type list and
    // committed from it, the id would have been dropped, as the test of the types shows for an
    // unknown one.
    EXPECT_EQ(configuration->transactionTypeIDs(), std::optional<QSet<QString>>(QSet<QString>{QStringLiteral("a")}));
    EXPECT_EQ(configuration->reconcileStatus(), 3u);
}

TEST(ReportTransactionsPaneTests, PictureOfThePaneWithTheAmountsAndTypesOpen)
{
    PanesBook book;
    Pane pane(book, std::make_shared<Rule>());
    // Both sections are opened by their buttons first; the checks that follow make sure that the
    // picture really contains them.
    pane.controller->amountDisclosureButton()->click();
    pane.controller->transactionTypeDisclosureButton()->click();
    EXPECT_TRUE(pane.controller->amountView()->isVisibleTo(pane.controller->view()));
    EXPECT_TRUE(pane.controller->transactionTypesView()->isVisibleTo(pane.controller->view()));
    // The first operator comes before the second, because the second row stays disabled under the
    // "=" a new pane starts with.
    pane.chooseFirst(Comparitor::GreaterOrEqual);
    pane.typeFirst(QStringLiteral("10"));
    pane.chooseSecond(Comparitor::LessOrEqual);
    pane.typeSecond(QStringLiteral("250.75"));
    auto* model = pane.presenter().transactionTypesModel();
    model->setData(model->index(1), Qt::Checked, Qt::CheckStateRole);
    QWidget* view = pane.controller->view();
    // Gives the opened sections at least 480 in height, and more if the size hint asks for it.
    view->resize(QSize(440, std::max(view->sizeHint().height(), 480)));
    EXPECT_FALSE(apptest::renderWidget(view, QStringLiteral("ReportEditors/transactions-pane-amounts-types")).picture.isEmpty());
    pane.controller->transactionNoteDisclosureButton()->click();
    pane.controller->lineItemMemoDisclosureButton()->click();
    pane.controller->lineItemReconciledDisclosureButton()->click();
    // Refused text brings up the error label, so the second picture also shows the pane with a
    // message in the amounts section.
    pane.typeFirst(QStringLiteral("abc"));
    EXPECT_FALSE(apptest::renderWidget(view, QStringLiteral("ReportEditors/transactions-pane-all-open")).picture.isEmpty());
}

} // namespace transactionpanetest
