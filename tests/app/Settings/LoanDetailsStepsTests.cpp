// The loan details assistant's steps over a document with a mortgage, a checking and a hidden
// savings account and the category Interest: the terms screen's frequencies as it opens and after
// each menu choice, the process's tests, and the accounts the payment and category screens offer.
#include "Settings/Controllers/ORVLoanDetailsSteps.h"
#include "Settings/ORVSettingsActions.h"
#include "Settings/Presenters/ORVLoanDetailsPresenter.h"
#include "Settings/Presenters/ORVLoanOtherItemsModel.h"
#include "Settings/Public/ORVLoanDetailsAssistant.h"
#include "Settings/Views/ORVLoanOtherItemsView.h"

#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanAccountInfo.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanConfigurationEditor.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringEvents.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Foundation/Amortization/ORVFDateRecurrenceRule_ORVFAmortizationCalculator.h"
#include "Layout/Binders/ORVCLayoutValueTransformer.h"
#include "MacOSSupport/Controls/ORVMLayoutCheckboxPrimitive.h"
#include "MacOSSupport/Controls/ORVMLayoutPopUpButtonPrimitive.h"
#include "MacOSSupport/Controls/ORVMLayoutTextFieldPrimitive.h"

#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestKeyboard.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include "platform/format/NumberFormatter.h"

#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <map>

#include <gtest/gtest.h>

namespace {

// The steps reach the context and the loan's configuration through the session's data, so a test
// can change the configuration directly and see the effect in a step, or the other way round.
// Tests that run the shipped assistant make their own editor and session over the same loan and
// use this fixture for the document and the ids.
class LoanDetailsStepsTests : public ::testing::Test {
protected:
    ORVDocument document;
    std::shared_ptr<ORVCAccountingContext> context;
    // Ids are kept instead of account objects, so they can still be used for lookups after the
    // account itself has been deleted.
    QString loanID, checkingID, savingsID, interestID;
    // Both URLs are empty: this session only carries the data that the steps and the presenter's
    // tests read, and no assistant process is run over it.
    std::shared_ptr<ORVMAssistantSession> session = ORVMAssistantSession::create(QUrl(), QUrl());
    std::shared_ptr<ORVCAccountingLoanConfigurationEditor> configuration;

    // Failures can only be recorded in a constructor. Without a context it returns early and
    // leaves the configuration null, which is why the tests that work with the loan begin by
    // asserting it.
    LoanDetailsStepsTests()
    {
        orv::Error error;
        EXPECT_TRUE(document.initWithType(ORVDocumentTypeName, &error)) << error.debugDescription().toStdString();
        context = document.accountingEngine() ? document.accountingEngine()->mainQueueContext() : nullptr;
        if (!context) {
            ADD_FAILURE() << "no main-queue context";
            return;
        }
        const auto dollars = context->currencyForCurrencyCode(QStringLiteral("USD"), true);
        const auto make = [&](ORVCAccountClass accountClass, const char* name) {
            const auto account = ORVCAccountingAccountBase::insertNewAccountOfClass(
                accountClass, nullptr, QString::fromUtf8(name), false, dollars, QString(), context->managedObjectContext(), &error);
            EXPECT_TRUE(account) << name << ": " << error.debugDescription().toStdString();
            return account;
        };
        loanID = make(ORVCAccountClassMortgage, "Home Loan")->uniqueId();
        checkingID = make(ORVCAccountClassChecking, "Checking")->uniqueId();
        const auto savings = make(ORVCAccountClassSavings, "Savings");
        // Hidden, so that the menus have an account to leave out: of the three accounts only
        // Checking is both visible and not the loan.
        EXPECT_TRUE(savings->setHidden(true, &error));
        savingsID = savings->uniqueId();
        const auto interest =
            context->insertNewCategoryWithFullName(QStringLiteral("Interest"), nullptr, false, true, true, QString(), &error);
        EXPECT_TRUE(interest) << error.debugDescription().toStdString();
        interestID = interest ? interest->uniqueId() : QString();
        // Committed before anything is edited, so a later check that the context has no changes
        // speaks about the store action and not about these accounts.
        EXPECT_TRUE(context->commitChanges(&error)) << error.debugDescription().toStdString();
        configuration = std::make_shared<ORVCAccountingLoanConfigurationEditor>(loanID, context);
        // Both entries must be in the session before a step is attached to it, since the step
        // finds its context and configuration there.
        orvSetSessionAccountingContext(*session, context);
        orvSetLoanConfiguration(session->data(), configuration);
    }
    // The session goes first because its data refers to the configuration and the context, then
    // the editor, which was made with the context, then the context itself. The document is closed
    // when the fixture has let go of all three.
    ~LoanDetailsStepsTests() override
    {
        session.reset();
        configuration.reset();
        context.reset();
        document.close();
    }
    // Each call gives a new step on the shared session. What a step has worked out for itself is
    // lost with it, while the configuration and the advanced flag live on, so a second call shows
    // the screen as if it were opened again.
    template <typename Step>
    std::shared_ptr<Step> step()
    {
        auto made = std::make_shared<Step>(QVariantMap());
        made->setSession(session);
        return made;
    }
    // The flag is kept in the session's data, not in the step or the configuration, so making a
    // new step does not reset it.
    bool advanced() const { return orvUseAdvancedConfiguration(session->data()); }
    // Objects that are not accounts are passed over, so the list can be shorter than the one
    // given. The order is kept, which the test of the categories' place before the accounts needs.
    static QStringList idsOf(const QVariantList& objects)
    {
        QStringList ids;
        for (const QVariant& object : objects)
            if (const auto account = std::dynamic_pointer_cast<ORVCAccountingAccountBase>(orv::objectFromVariant(object)))
                ids << account->uniqueId();
        return ids;
    }
};

TEST_F(LoanDetailsStepsTests, TheTermsScreenOpensWithItsFrequenciesNormalised)
{
    ASSERT_TRUE(configuration);
    const auto terms = step<ORVLoanTermsStep>();
    const QStringList titles = terms->frequencyMenuTitles();
    // Entries 0 to 6 are the frequencies, whose index is also the stored value; entry 7 is the
    // separator and entry 8 is Advanced.
    ASSERT_EQ(titles.size(), 9);
    EXPECT_EQ(titles.at(7), QStringLiteral("-"));
    EXPECT_EQ(titles.at(8), QStringLiteral("Advanced"));
    EXPECT_EQ(titles.mid(0, 7), ORVCAccountingLoanConfigurationEditor::frequencyMenuTitles());
    // -1 means not set: a payment frequency of -1 becomes 3, and a compounding of -1 follows the
    // payments. Payment 3 with compounding 4 differ, so both are kept, entry 8 is selected and the
    // flag goes on. Payment 3 with compounding 3 says the same twice, so compounding falls back to
    // -1. With the flag already on, payment 5 with compounding -1 is spelled out as 5 and 5.
    const struct {
        const char* what;
        qint64 payment, compounding;
        bool advancedBefore;
        qint64 selected, paymentAfter, compoundingAfter;
        bool advancedAfter;
    } cases[] = {
        {"a new loan", -1, -1, false, 3, 3, -1, false},
        {"monthly, compounding quarterly", 3, 4, false, 8, 3, 4, true},
        {"compounding as often as paying", 3, 3, false, 3, 3, -1, false},
        {"weekly, compounding following", 0, -1, false, 0, 0, -1, false},
        {"the advanced configuration already, compounding following", 5, -1, true, 8, 5, 5, true},
    };
    for (const auto& c : cases) {
        configuration->setPaymentFrequency(c.payment);
        configuration->setCompoundingFrequency(c.compounding);
        // The flag is an input as well as a result: the last case has the same kind of frequencies
        // as the weekly one and comes out as Advanced only because the flag was on before.
        orvSetUseAdvancedConfiguration(session->data(), c.advancedBefore);
        const auto opened = step<ORVLoanTermsStep>();
        // Making the step and giving it a session does not adjust the frequencies in this test's
        // setup, so the normalising is asked for explicitly.
        opened->normaliseTerms();
        EXPECT_EQ(opened->selectedFrequencyIndex(), c.selected) << c.what;
        EXPECT_EQ(configuration->paymentFrequency(), c.paymentAfter) << c.what;
        EXPECT_EQ(configuration->compoundingFrequency(), c.compoundingAfter) << c.what;
        EXPECT_EQ(advanced(), c.advancedAfter) << c.what;
    }
}

TEST_F(LoanDetailsStepsTests, AMenuChoiceSetsTheFrequenciesAndTheAdvancedFlag)
{
    ASSERT_TRUE(configuration);
    // The menu starts at entry 3 with compounding -1. A plain frequency is stored as it is and
    // leaves compounding at -1. Entry 8 keeps payment 3 and copies it into compounding. The
    // separator, entry 7, takes the same path as Advanced, although the selected index reads back
    // as 7. Of these choices only semi-monthly leads to the second payment screen.
    const struct {
        const char* what;
        qint64 chosen;
        qint64 payment, compounding;
        bool advanced;
        const char* paymentFrequencyTest;
        const char* termsTransition;
    } cases[] = {
        {"semi-monthly", 2, 2, -1, false, "yes", "next"},
        {"annually", 6, 6, -1, false, "no", "next"},
        {"Advanced", 8, 3, 3, true, "no", "advanced"},
        {"the separator", 7, 3, 3, true, "no", "advanced"},
    };
    for (const auto& c : cases) {
        // All cases share one configuration and one session, so the values left by the case before
        // are cleared. Otherwise the compounding of 3 and the flag left by "Advanced" would decide
        // how the next menu opens.
        configuration->setPaymentFrequency(-1);
        configuration->setCompoundingFrequency(-1);
        orvSetUseAdvancedConfiguration(session->data(), false);
        const auto terms = step<ORVLoanTermsStep>();
        terms->normaliseTerms();
        ASSERT_EQ(terms->selectedFrequencyIndex(), 3) << c.what;
        // Set by its key name, which also tests that the property is known under that name and
        // accepts a 64-bit integer; the direct setter is used further down.
        ASSERT_TRUE(terms->setValueForKey(qint64(c.chosen), QStringLiteral("selectedFrequencyIndex"))) << c.what;
        EXPECT_EQ(terms->selectedFrequencyIndex(), c.chosen) << c.what;
        EXPECT_EQ(configuration->paymentFrequency(), c.payment) << c.what;
        EXPECT_EQ(configuration->compoundingFrequency(), c.compounding) << c.what;
        EXPECT_EQ(advanced(), c.advanced) << c.what;
        EXPECT_EQ(ORVLoanDetailsPresenter::paymentFrequencyTransition(*configuration), QString::fromUtf8(c.paymentFrequencyTest)) << c.what;
        EXPECT_EQ(ORVLoanDetailsPresenter::termsTransition(session->data()), QString::fromUtf8(c.termsTransition)) << c.what;
    }
    // The selected entry again changes nothing, not even the flag.
    const auto terms = step<ORVLoanTermsStep>();
    configuration->setPaymentFrequency(1);
    configuration->setCompoundingFrequency(-1);
    orvSetUseAdvancedConfiguration(session->data(), false);
    terms->normaliseTerms();
    ASSERT_EQ(terms->selectedFrequencyIndex(), 1);
    // The flag is turned on behind the step's back. Applying entry 1 again would turn it off, as a
    // plain choice does, so finding it still on shows that the setter stops when the index is
    // unchanged.
    orvSetUseAdvancedConfiguration(session->data(), true);
    terms->setSelectedFrequencyIndex(1);
    EXPECT_TRUE(advanced());
    EXPECT_EQ(configuration->paymentFrequency(), 1);
}

TEST_F(LoanDetailsStepsTests, TheBalloonTestAnswersForBalloonAndInterestOnlyLoans)
{
    ASSERT_TRUE(configuration);
    const struct {
        bool balloon, interestOnly;
        const char* answer;
    } cases[] = {{false, false, "no"}, {true, false, "yes"}, {false, true, "yes"}};
    for (const auto& c : cases) {
        // Both flags are written for each case, because the schedule is shared and would otherwise
        // keep the balloon flag of the case before.
        configuration->editSchedule([&](ORVCAccountingLoanSchedule& schedule) {
            schedule.setBalloonLoan(c.balloon);
            schedule.setInterestOnlyLoan(c.interestOnly);
        });
        EXPECT_EQ(ORVLoanDetailsPresenter::balloonLoanTransition(*configuration), QString::fromUtf8(c.answer))
            << c.balloon << c.interestOnly;
        // The expected word is taken from the schedule's own answer, so this checks the
        // translation into "yes" and "no" and not the amortisation arithmetic.
        EXPECT_EQ(ORVLoanDetailsPresenter::amortizableTransition(*configuration),
                  configuration->schedule().isLoanScheduleAmortizable() ? QStringLiteral("yes") : QStringLiteral("no"));
    }
}

TEST_F(LoanDetailsStepsTests, ThePaymentAccountsAndCategoriesNeverIncludeTheLoan)
{
    ASSERT_TRUE(configuration);
    const QStringList payers = idsOf(step<ORVLoanRecurringTransactionStep>()->paymentAccounts());
    EXPECT_EQ(payers, QStringList{checkingID}) << "the visible accounts without the loan";
    // The step is kept in a variable because the end of the test asks the same object for its
    // categories a second time.
    const auto categoryStep = step<ORVLoanCategoryStep>();
    const QStringList offered = idsOf(categoryStep->categories());
    EXPECT_FALSE(offered.contains(loanID));
    EXPECT_FALSE(offered.contains(savingsID)) << "hidden";
    EXPECT_TRUE(offered.contains(interestID));
    EXPECT_TRUE(offered.contains(checkingID));
    ASSERT_FALSE(offered.isEmpty());
    // indexOf gives -1 for a missing id, which would also pass as smaller; the two checks above
    // that both ids are offered rule that out.
    EXPECT_TRUE(offered.indexOf(interestID) < offered.indexOf(checkingID)) << "the categories first";
    // Worked out once: an account made since is not offered by the same step.
    orv::Error error;
    // The account is inserted but not committed, and a new step offers it all the same, so the
    // list is read from the context's current state.
    const auto later = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassChecking, nullptr, QStringLiteral("Later"), false,
                                                                          context->currencyForCurrencyCode(QStringLiteral("USD"), false),
                                                                          QString(), context->managedObjectContext(), &error);
    ASSERT_TRUE(later);
    EXPECT_FALSE(idsOf(categoryStep->categories()).contains(later->uniqueId()));
    EXPECT_TRUE(idsOf(step<ORVLoanCategoryStep>()->categories()).contains(later->uniqueId()));
}

// The payment and category screens' menus: "None" and the offered accounts; a choice names the
// configuration's paying account or interest category, "None" clears it, and an account the menu
// does not offer (hidden, or the loan itself) shows as "None".
TEST_F(LoanDetailsStepsTests, TheAccountMenusChooseThePayingAccountAndTheInterestCategory)
{
    ASSERT_TRUE(configuration);
    const auto payment = step<ORVLoanRecurringTransactionStep>();
    EXPECT_EQ(payment->valueForKey(QStringLiteral("paymentAccountTitles")).toStringList(),
              (QStringList{QStringLiteral("None"), QStringLiteral("Checking")}));
    // The menu has two entries, so 5 is outside it and is treated like "None". Choice 1 comes
    // first so that choice 0 has a stored account to clear.
    const struct {
        qint64 chosen;
        QString stored;
    } payments[] = {{1, checkingID}, {0, QString()}, {5, QString()}};
    for (const auto& c : payments) {
        ASSERT_TRUE(payment->setValueForKey(c.chosen, QStringLiteral("selectedPaymentAccountIndex")));
        EXPECT_EQ(configuration->paymentAccountID(), c.stored) << c.chosen;
        // What reads back follows the stored id, not the number last set: after 5 the index is 0.
        EXPECT_EQ(payment->valueForKey(QStringLiteral("selectedPaymentAccountIndex")).toLongLong(), c.stored.isEmpty() ? 0 : c.chosen);
    }
    for (const QString& notOffered : {savingsID, loanID}) {
        // The id is set past the menu, as an earlier configuration could have it; the index can
        // then only fall back to "None".
        configuration->setPaymentAccountID(notOffered);
        EXPECT_EQ(payment->valueForKey(QStringLiteral("selectedPaymentAccountIndex")).toLongLong(), 0);
    }

    const auto category = step<ORVLoanCategoryStep>();
    const QStringList titles = category->valueForKey(QStringLiteral("categoryTitles")).toStringList();
    // "None" takes the first place, so entry n of the menu stands for category n - 1 of the step's
    // list.
    ASSERT_EQ(titles.size(), category->categories().size() + 1);
    EXPECT_EQ(titles.first(), QStringLiteral("None"));
    const qint64 interest = titles.indexOf(QStringLiteral("Interest"));
    // Greater than 0 excludes both the -1 of a title that was not found and the 0 of "None".
    ASSERT_GT(interest, 0);
    ASSERT_TRUE(category->setValueForKey(interest, QStringLiteral("selectedInterestCategoryIndex")));
    EXPECT_EQ(configuration->interestCategoryID(), interestID);
    EXPECT_EQ(category->valueForKey(QStringLiteral("selectedInterestCategoryIndex")).toLongLong(), interest);
}

// The screens' text fields get their formatters by the start of their identifiers.
TEST_F(LoanDetailsStepsTests, TheFieldsFormattersFollowTheirIdentifiers)
{
    ASSERT_TRUE(configuration);
    // Rates are held as fractions: 0.045 shows as "4.5%", and "4.5%" must read back as 0.045, not
    // 4.5.
    const QVariant rate = QVariant::fromValue(orv::Decimal::fromString(u"0.045"));
    // The start after "loan-" decides: "rate" gives a percentage, "amount" the loan's currency and
    // "count" a whole number, whatever follows. "loan-principal-payee" matches none of them and
    // gets no formatter, so its text is left as typed.
    const struct {
        const char* field;
        QVariant value;
        const char* shows; // nullptr: no formatter
    } cases[] = {
        {"loan-rate", rate, "4.5%"},
        {"loan-amount-payment", QVariant::fromValue(orv::Decimal(1200)), "$1,200.00"},
        {"loan-amount-extra-principal", QVariant::fromValue(orv::Decimal::fromString(u"25.5")), "$25.50"},
        {"loan-count-payoff", QVariant::fromValue(orv::Decimal(60)), "60"},
        {"loan-principal-payee", QStringLiteral("Bank"), nullptr},
    };
    for (const auto& c : cases) {
        const auto formatter = ORVLoanDetailsPresenter::fieldFormatter(*configuration, QString::fromLatin1(c.field));
        ASSERT_EQ(bool(formatter), c.shows != nullptr) << c.field;
        if (!formatter)
            continue;
        EXPECT_EQ(formatter->stringForObjectValue(c.value), QString::fromUtf8(c.shows)) << c.field;
        QVariant read;
        orv::Error error;
        ASSERT_TRUE(formatter->getObjectValue(&read, QString::fromUtf8(c.shows), &error)) << c.field;
        // A formatter may hand back a decimal or another number type. Both are brought to a
        // decimal here, so that the comparison is about the value and not about the type.
        const orv::Decimal got =
            read.typeId() == qMetaTypeId<orv::Decimal>() ? read.value<orv::Decimal>() : orv::Decimal::fromDouble(read.toDouble());
        EXPECT_EQ(got, c.value.value<orv::Decimal>()) << c.field << " reads back";
    }
}

TEST_F(LoanDetailsStepsTests, TheStoreActionWritesTheLoanAndCommits)
{
    ASSERT_TRUE(configuration);
    configuration->setPaymentAccountID(checkingID);
    configuration->setInterestCategoryID(interestID);
    configuration->setPaymentFrequency(4);
    orv::Error error;
    ASSERT_TRUE(ORVLoanDetailsPresenter::storeLoan(*context, *configuration, &error)) << error.debugDescription().toStdString();
    // The fixture committed its own accounts, so no open changes here means that the store action
    // committed its work itself.
    EXPECT_FALSE(context->hasChanges()) << "committed";
    // With false as the last argument a loan without stored details gives null instead of an
    // object, which the test of the deleted account relies on.
    const auto info = loanContextExtension(*context)->findLoanAccountInfo(loanID, QString(), false);
    ASSERT_TRUE(info);
    // (A loan without scheduled payments keeps no paying account: the rebuild forgets it.)
    EXPECT_EQ(info->interestCategoryID(), interestID);
    // The interval is compared with the one the schedule derives from the frequency set above, so
    // no interval value is repeated here.
    EXPECT_EQ(info->paymentInterval(), configuration->schedule().paymentInterval());
}

// The fees edited in the assistant replace the loan's stored fees, each with its category and
// amount; a second store with one removed keeps exactly the other.
TEST_F(LoanDetailsStepsTests, TheStoreActionWritesExactlyTheEditedFees)
{
    ASSERT_TRUE(configuration);
    // The two ways to make a fee: the first is given complete, the second is added empty and
    // filled by key, where the text "20" must turn into the decimal 20.
    configuration->addFee({interestID, orv::Decimal::fromString(QStringLiteral("4.5"))});
    configuration->addFee();
    orv::Error error;
    ASSERT_TRUE(configuration->setFeeValueForKey(1, checkingID, QStringLiteral("categoryID"), &error));
    ASSERT_TRUE(configuration->setFeeValueForKey(1, QStringLiteral("20"), QStringLiteral("amount"), &error));
    ASSERT_TRUE(ORVLoanDetailsPresenter::storeLoan(*context, *configuration, &error)) << error.debugDescription().toStdString();
    const auto info = loanContextExtension(*context)->findLoanAccountInfo(loanID, QString(), false);
    ASSERT_TRUE(info);
    const ORVCAccountingLoanFeeList both = {{interestID, orv::Decimal::fromString(QStringLiteral("4.5"))},
                                            {checkingID, orv::Decimal(qint64(20))}};
    // The lists are compared as a whole, so the number of fees, their order, categories and
    // amounts must all agree.
    EXPECT_EQ(info->feeDetails(), both);

    // After removing row 0 only the fee of 20 is left to store. A store that added to the fees
    // already saved would leave three, the two old ones and the 20 again.
    ASSERT_TRUE(configuration->removeFeeAtIndex(0));
    ASSERT_TRUE(ORVLoanDetailsPresenter::storeLoan(*context, *configuration, &error)) << error.debugDescription().toStdString();
    EXPECT_FALSE(context->hasChanges()) << "committed";
    const ORVCAccountingLoanFeeList remaining = {{checkingID, orv::Decimal(qint64(20))}};
    EXPECT_EQ(loanContextExtension(*context)->findLoanAccountInfo(loanID, QString(), false)->feeDetails(), remaining);
}

TEST_F(LoanDetailsStepsTests, TheStoreActionRefusesInWordsWhenTheLoansAccountIsGone)
{
    ASSERT_TRUE(configuration);
    orv::Error error;
    // Deleted meanwhile (by a sync, for one).
    context->managedObjectContext()->deleteObject(context->primaryAccountForId(loanID));
    ASSERT_TRUE(context->commitChanges(&error)) << error.debugDescription().toStdString();
    // A separate error object, so the sentence compared below can only come from the refusal.
    orv::Error refused;
    EXPECT_FALSE(ORVLoanDetailsPresenter::storeLoan(*context, *configuration, &refused));
    EXPECT_EQ(refused.localizedDescription(), QStringLiteral("The loan's account no longer exists."));
    EXPECT_FALSE(context->hasChanges()) << "nothing made for the missing account";
    EXPECT_FALSE(loanContextExtension(*context)->findLoanAccountInfo(loanID, QString(), false));
}

TEST_F(LoanDetailsStepsTests, TheAssistantWithoutItsResourceDoesNotStartAndSaysWhy)
{
    const QString shipped = orvAssistantResourceFolder();
    QTemporaryDir empty;
    // The resource folder is one setting for the whole program, so it must be put back before the
    // test ends or later tests would not find the assistant. It is restored straight after the
    // call, ahead of the expectations on the result.
    orvSetAssistantResourceFolder(empty.path());
    bool ended = false;
    orv::Error error;
    // A failed start reports through its return value and the error only; the end callback must
    // not run, since no assistant was ever begun.
    EXPECT_FALSE(orvBeginLoanDetailsAssistant(
        loanID, context, nullptr, [&](int) { ended = true; }, &error));
    orvSetAssistantResourceFolder(shipped);
    EXPECT_FALSE(ended);
    EXPECT_FALSE(error.localizedDescription().isEmpty());
    EXPECT_FALSE(error.localizedRecoverySuggestion().isEmpty());
    EXPECT_TRUE(orvHasAssistantResourceNamed(QStringLiteral("loan-details"))) << "the program ships it";
}

// The shipped assistant run to its end through its Continue and Done buttons: a semi-monthly,
// interest-only loan passes the second payment and balloon screens; an advanced one the
// compounding screen; the store action commits the loan.
TEST_F(LoanDetailsStepsTests, TheShippedAssistantRunsThroughItsScreensAndStoresTheLoan)
{
    ASSERT_TRUE(configuration);
    // The process refers to its steps and tests by name, so they have to be registered before a
    // session is made from it.
    orvRegisterLoanDetailsAssistant();
    const struct {
        const char* what;
        qint64 frequency;
        bool interestOnly;
        QStringList screens;
    } runs[] = {
        {"semi-monthly, interest only",
         2,
         true,
         {QStringLiteral("terms"), QStringLiteral("second-payment"), QStringLiteral("balloon"), QStringLiteral("payment"),
          QStringLiteral("reminder"), QStringLiteral("category")}},
        {"advanced",
         ORVLoanDetailsPresenter::advancedMenuIndex,
         false,
         {QStringLiteral("terms"), QStringLiteral("advanced-terms"), QStringLiteral("payment"), QStringLiteral("reminder"),
          QStringLiteral("category")}},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.what);
        // Each run has an editor of its own, so the menu choice of the first does not carry over
        // as an unsaved edit.
        const auto editor = std::make_shared<ORVCAccountingLoanConfigurationEditor>(loanID, context);
        // Written in both runs, false included: both work on the same loan, and the first run has
        // already stored it as interest-only.
        editor->editSchedule([&](ORVCAccountingLoanSchedule& schedule) { schedule.setInterestOnlyLoan(run.interestOnly); });
        ORVAssistantSessionFactory factory;
        const auto running = factory.sessionForLoanConfiguration(orv::variantFromObject(editor), context);
        ASSERT_TRUE(running);
        ORVMAssistantWindowController assistant(running);
        std::optional<int> ended;
        assistant.beginSheetForWindow(nullptr, [&](int code) { ended = code; });
        QStringList shown;
        // The longest path has six screens. The limit of ten ends the test instead of hanging when
        // the process goes round in a circle.
        for (int screen = 0; screen < 10 && !ended; ++screen) {
            // The assistant moves on through the event loop, so there may be no current step for a
            // while; the wait ends with a step or with the end of the assistant.
            ASSERT_TRUE(apptest::processEventsUntil([&] { return ended || assistant.currentAssistantStep(); }));
            if (ended)
                break;
            ORVMAssistantStep* step = assistant.currentAssistantStep();
            shown << step->screenIdentifier();
            // This choice decides the route: 2 leads to the second payment screen, entry 8 to the
            // advanced terms.
            if (auto* terms = dynamic_cast<ORVLoanTermsStep*>(step))
                terms->setSelectedFrequencyIndex(run.frequency);
            EXPECT_TRUE(apptest::waitForPostedEvents());
            if (step->screenIdentifier() == u"advanced-terms")
                apptest::renderWidget(assistant.window(), QStringLiteral("Settings/loan-details-advanced-terms"));
            // The button is found by what it says and by being visible, because the last screen
            // says Done where the others say Continue. Without a match the pointer stays null and
            // the assertion names the screen.
            QPushButton* next = nullptr;
            for (QPushButton* button : assistant.window()->findChildren<QPushButton*>())
                if (button->isVisible() && (button->text() == QStringLiteral("Continue") || button->text() == QStringLiteral("Done")))
                    next = button;
            ASSERT_TRUE(next) << step->screenIdentifier().toStdString();
            next->click();
            // After the click the old step is only compared by address and not used any more,
            // because the assistant may already have let go of it.
            ASSERT_TRUE(apptest::processEventsUntil([&] { return ended || assistant.currentAssistantStep() != step; }));
        }
        // The whole path is compared, so a screen shown out of turn fails as much as one left out.
        EXPECT_EQ(shown, run.screens);
        ASSERT_TRUE(ended);
        EXPECT_EQ(*ended, int(ORVMAssistantSessionEndCodeFinished));
        EXPECT_FALSE(context->hasChanges()) << "the store action committed";
        const auto info = loanContextExtension(*context)->findLoanAccountInfo(loanID, QString(), false);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->interestOnlyLoan(), run.interestOnly);
    }
}

// The fee table's rows edit the configuration's fees: the category by its menu entry ("None"
// clears it), the amount as a decimal or C-locale text (blank clears it); a value the
// configuration refuses changes nothing and is announced in words.
TEST_F(LoanDetailsStepsTests, TheOtherItemsModelEditsTheFeesThroughTheConfiguration)
{
    ASSERT_TRUE(configuration);
    // Titles and ids are two lists in the same order: entry 1 is "Interest" with interestID. Entry
    // 0 carries an empty id, which is how "None" clears a category.
    ORVLoanOtherItemsModel model(configuration, {QStringLiteral("None"), QStringLiteral("Interest"), QStringLiteral("Checking")},
                                 {QString(), interestID, checkingID});
    // The spy must be connected before the first edit, since it records only what is emitted after
    // it was made.
    QSignalSpy refusals(&model, &ORVLoanOtherItemsModel::refused);
    EXPECT_EQ(model.headerData(ORVLoanOtherItemsModel::CategoryColumn, Qt::Horizontal, ORVLoanOtherItemsModel::IdentifierRole),
              QStringLiteral("category"));
    EXPECT_EQ(model.headerData(ORVLoanOtherItemsModel::AmountColumn, Qt::Horizontal, ORVLoanOtherItemsModel::IdentifierRole),
              QStringLiteral("amount"));
    ASSERT_EQ(model.addItem(), 0);
    ASSERT_EQ(model.addItem(), 1);
    ASSERT_EQ(configuration->fees().size(), 2);
    // A default-made amount stands for a fee without an amount, which the cell shows as blank
    // text.
    const ORVFAmount none;
    // The cases run in order on the same two fees and build on each other. "None" in row 0 still
    // expects the 4.5 entered two steps into that row, and "twenty" in row 1 must leave the 20
    // typed just before it.
    const struct {
        const char* what;
        int row, column;
        QVariant value;
        bool taken;
        QString categoryAfter;
        ORVFAmount amountAfter;
        const char* shown; // the cell's text afterwards
    } cases[] = {
        {"a category", 0, ORVLoanOtherItemsModel::CategoryColumn, 1, true, interestID, none, "Interest"},
        {"a decimal", 0, ORVLoanOtherItemsModel::AmountColumn, QVariant::fromValue(orv::Decimal::fromString(u"4.5")), true, interestID,
         orv::Decimal::fromString(u"4.5"), "4.5"},
        {"an account", 1, ORVLoanOtherItemsModel::CategoryColumn, 2, true, checkingID, none, "Checking"},
        {"text", 1, ORVLoanOtherItemsModel::AmountColumn, QStringLiteral("20"), true, checkingID, orv::Decimal(qint64(20)), "20"},
        {"text that is no amount", 1, ORVLoanOtherItemsModel::AmountColumn, QStringLiteral("twenty"), false, checkingID,
         orv::Decimal(qint64(20)), "20"},
        {"None", 0, ORVLoanOtherItemsModel::CategoryColumn, 0, true, QString(), orv::Decimal::fromString(u"4.5"), "None"},
        {"blank text", 0, ORVLoanOtherItemsModel::AmountColumn, QStringLiteral(" "), true, QString(), none, ""},
    };
    for (const auto& c : cases) {
        const qsizetype refusedBefore = refusals.size();
        const QModelIndex cell = model.index(c.row, c.column);
        EXPECT_EQ(model.setData(cell, c.value), c.taken) << c.what;
        // A refused value is announced exactly once, and a value that is taken is not announced at
        // all.
        EXPECT_EQ(refusals.size(), refusedBefore + (c.taken ? 0 : 1)) << c.what;
        const ORVCAccountingLoanFee& fee = configuration->fees().at(c.row);
        EXPECT_EQ(fee.categoryID, c.categoryAfter) << c.what;
        EXPECT_EQ(fee.amount, c.amountAfter) << c.what;
        EXPECT_EQ(cell.data().toString(), QString::fromUtf8(c.shown)) << c.what;
    }
    ASSERT_FALSE(refusals.isEmpty());
    const auto refusal = refusals.last().at(0).value<orv::Error>();
    EXPECT_EQ(refusal.localizedDescription(), QStringLiteral("\"twenty\" is not a valid value."));

    // A fee booked to something the menu does not offer shows as "None" and keeps its booking.
    configuration->addFee({loanID, orv::Decimal(qint64(3))});
    ASSERT_EQ(model.rowCount(), 3) << "a fee added elsewhere is a row too";
    EXPECT_EQ(model.index(2, ORVLoanOtherItemsModel::CategoryColumn).data().toString(), QStringLiteral("None"));
    EXPECT_EQ(model.index(2, ORVLoanOtherItemsModel::CategoryColumn).data(Qt::EditRole).toInt(), 0);
    // Showing "None" must not write anything back, or opening the screen would lose the booking.
    EXPECT_EQ(configuration->fees().at(2).categoryID, loanID);

    // Rows in any order, repeats and rows outside the list passed over.
    model.removeItems({2, 0, 2, 7, -1});
    ASSERT_EQ(model.rowCount(), 1);
    const ORVCAccountingLoanFeeList left = {{checkingID, orv::Decimal(qint64(20))}};
    EXPECT_EQ(configuration->fees(), left);
}

// Only the table's columns with the identifier "amount" get the loan currency's formatter; the
// others keep the formatter they had, and a column without the fee table's cell is left alone.
TEST_F(LoanDetailsStepsTests, OnlyTheAmountColumnsGetTheCurrencyFormatter)
{
    ASSERT_TRUE(configuration);
    const auto category = step<ORVLoanCategoryStep>();
    QTableView table;
    QStandardItemModel columns(0, 5);
    // "amount-note" begins like "amount" but must not match, so the whole identifier counts. The
    // name appears three times: columns 1 and 3 have the fee table's cell, column 4 an ordinary
    // delegate.
    const QStringList identifiers = {QStringLiteral("category"), QStringLiteral("amount"), QStringLiteral("amount-note"),
                                     QStringLiteral("amount"), QStringLiteral("amount")};
    for (int column = 0; column < identifiers.size(); ++column)
        columns.setHeaderData(column, Qt::Horizontal, identifiers.at(column), ORVLoanOtherItemsModel::IdentifierRole);
    table.setModel(&columns);
    // The cells begin with a formatter of their own, so that keeping it can be told apart from
    // being given none.
    const auto own = std::make_shared<orv::NumberFormatter>();
    QList<ORVLoanOtherItemCellDelegate*> cells;
    // Stops before column 4, which gets the ordinary delegate below.
    for (int column = 0; column < 4; ++column) {
        auto* cell = new ORVLoanOtherItemCellDelegate(&table);
        cell->setFormatter(own);
        // A Qt view does not take ownership of a column's delegate; the table passed as the parent
        // is what deletes it.
        table.setItemDelegateForColumn(column, cell);
        cells << cell;
    }
    auto* plain = new QStyledItemDelegate(&table);
    table.setItemDelegateForColumn(4, plain);
    // The step has to know the table before it can hand out formatters to its columns.
    category->setOtherItemsTable(&table);
    category->giveAmountColumnsTheCurrencyFormatter();
    // The formatters are compared as pointers, so this relies on the presenter giving the same
    // object for the same currency at each call.
    const auto currency = ORVLoanDetailsPresenter::currencyFormatter(*configuration);
    ASSERT_TRUE(currency);
    ASSERT_NE(currency, own);
    EXPECT_EQ(cells.at(0)->formatter(), own) << "category";
    EXPECT_EQ(cells.at(1)->formatter(), currency) << "amount";
    EXPECT_EQ(cells.at(2)->formatter(), own) << "amount-note";
    EXPECT_EQ(cells.at(3)->formatter(), currency) << "the second amount column";
    EXPECT_EQ(table.itemDelegateForColumn(4), plain);
    EXPECT_EQ(currency->stringForObjectValue(QVariant::fromValue(orv::Decimal(qint64(20)))), QStringLiteral("$20.00"));
}

// The table of other items outside the assistant: Remove is on with a selection only; Delete and
// Remove take the selected rows and select the row now in their place; Add makes the new row's
// category cell current with the table focused.
TEST_F(LoanDetailsStepsTests, TheOtherItemsTableAddsAndRemovesRows)
{
    ASSERT_TRUE(configuration);
    ORVLoanOtherItemsView view;
    // The view is the model's parent and deletes it; the configuration is shared with the fixture,
    // so the fees can be checked there directly.
    auto* model =
        new ORVLoanOtherItemsModel(configuration, {QStringLiteral("None"), QStringLiteral("Interest")}, {QString(), interestID}, &view);
    view.setModel(model);
    view.resize(view.sizeHint());
    view.show();
    // The focus checks below hold only in an active window.
    view.activateWindow();
    (void)QTest::qWaitForWindowActive(&view);
    EXPECT_TRUE(view.addButton()->isEnabled());
    EXPECT_FALSE(view.removeButton()->isEnabled()) << "nothing selected";
    for (int added = 0; added < 3; ++added)
        QTest::mouseClick(view.addButton(), Qt::LeftButton);
    ASSERT_EQ(configuration->fees().size(), 3);
    // Each Add makes its new row current, so after three clicks the current cell is in row 2, in
    // the category column.
    EXPECT_EQ(view.table()->currentIndex(), model->index(2, ORVLoanOtherItemsModel::CategoryColumn));
    EXPECT_TRUE(view.table()->hasFocus()) << apptest::keyboardWidgetName(QApplication::focusWidget()).toStdString();
    EXPECT_TRUE(view.removeButton()->isEnabled());
    // Amounts of 1, 2 and 3 tell the otherwise equal rows apart, so the lists below show which row
    // was taken.
    for (int row = 0; row < 3; ++row)
        ASSERT_TRUE(model->setData(model->index(row, ORVLoanOtherItemsModel::AmountColumn), QString::number(row + 1)));

    // The current cell is in the amount column, but the whole row is selected; Delete must remove
    // the row and not just empty the cell.
    view.table()->selectionModel()->setCurrentIndex(model->index(0, ORVLoanOtherItemsModel::AmountColumn),
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QTest::keyClick(view.table(), Qt::Key_Delete);
    // Of 1, 2 and 3 the first is gone. The fee of 2 has moved up to row 0, which stays selected,
    // so the click on Remove takes it next and leaves 3.
    ORVCAccountingLoanFeeList expected = {{QString(), orv::Decimal(qint64(2))}, {QString(), orv::Decimal(qint64(3))}};
    EXPECT_EQ(configuration->fees(), expected) << "Delete took the first row";
    // value(0) on an empty selection gives an invalid index whose row is -1, so a lost selection
    // fails the comparison instead of reading past the list.
    EXPECT_EQ(view.table()->selectionModel()->selectedRows().value(0).row(), 0) << "the row now in its place is selected";

    QTest::mouseClick(view.removeButton(), Qt::LeftButton);
    expected = {{QString(), orv::Decimal(qint64(3))}};
    EXPECT_EQ(configuration->fees(), expected) << "Remove took the selected row";
    // Clearing the selection leaves the current cell where it was, so the Backspace below shows
    // that removal goes by the selection and not by the current cell.
    view.table()->selectionModel()->clearSelection();
    EXPECT_FALSE(view.removeButton()->isEnabled());
    QTest::keyClick(view.table(), Qt::Key_Backspace);
    EXPECT_EQ(configuration->fees(), expected) << "nothing selected, nothing removed";
}

// The widgets of the assistant's current screen, found by the identifiers of their primitives.
struct LoanScreenWidgets {
    // The window is not owned and must outlive this object. Nothing is remembered between calls:
    // each lookup searches the window again, because the controls change with every screen.
    QWidget* window;
    // Hidden fields are passed over, since the window can still hold controls that are not on the
    // shown screen. The primitive is checked before its identifier is read. Null means that the
    // screen shows no such field.
    ORVMLayoutTextField* field(const char* identifier) const
    {
        for (auto* shown : window->findChildren<ORVMLayoutTextField*>())
            if (shown->isVisible() && shown->textFieldPrimitive && shown->textFieldPrimitive->identifier() == QLatin1String(identifier))
                return shown;
        return nullptr;
    }
    ORVMLayoutCheckboxWidget* checkbox(const char* identifier) const
    {
        for (auto* shown : window->findChildren<ORVMLayoutCheckboxWidget*>())
            if (shown->isVisible() && shown->checkbox() && shown->checkbox()->identifier() == QLatin1String(identifier))
                return shown;
        return nullptr;
    }
    // Found like the fields, by the identifier of the primitive and only while visible, so an
    // entry is never chosen in a menu the user cannot see.
    ORVMLayoutPopUpButton* popup(const char* identifier) const
    {
        for (auto* shown : window->findChildren<ORVMLayoutPopUpButton*>())
            if (shown->isVisible() && shown->popUpPrimitive && shown->popUpPrimitive->identifier() == QLatin1String(identifier))
                return shown;
        return nullptr;
    }
    // Replaces the field's text by typing, as the user does.
    bool type(const char* identifier, const QString& text) const
    {
        ORVMLayoutTextField* shown = field(identifier);
        if (!shown)
            return false;
        shown->setFocus();
        // Selecting everything lets one Backspace empty the field; without it the new text would
        // be added to the value already shown.
        shown->selectAll();
        QTest::keyClick(shown, Qt::Key_Backspace);
        QTest::keyClicks(shown, text);
        return true;
    }
    // Chooses the entry with the title, as a click in the open menu does.
    bool choose(const char* identifier, const QString& title) const
    {
        ORVMLayoutPopUpButton* shown = popup(identifier);
        // A missing menu is reported with every menu in the window, its visibility and its
        // entries, so the log tells a wrong identifier from a screen that is not laid out yet.
        if (!shown)
            for (auto* any : window->findChildren<ORVMLayoutPopUpButton*>())
                ADD_FAILURE() << "popup " << (any->popUpPrimitive ? any->popUpPrimitive->identifier().toStdString() : "?") << " visible "
                              << any->isVisible() << " items " << any->shownTitles.join(u',').toStdString();
        // -1 stands both for no menu and for a menu without this title; either way the answer is
        // false and nothing is chosen.
        const int index = shown ? shown->findText(title) : -1;
        if (shown && index < 0)
            ADD_FAILURE() << identifier << " offers " << shown->shownTitles.join(u',').toStdString();
        if (index < 0)
            return false;
        shown->setCurrentIndex(index);
        // QComboBox emits activated only for a choice by the user and not for setCurrentIndex, so
        // the signal is sent by hand.
        emit shown->activated(index);
        return true;
    }
    // A click toggles, so it ticks only a box that starts empty, as the balloon and variable-rate
    // boxes on the terms screen do. Boxes expected to be ticked already are checked and not
    // clicked.
    bool click(const char* identifier) const
    {
        ORVMLayoutCheckboxWidget* shown = checkbox(identifier);
        if (shown)
            shown->click();
        return shown != nullptr;
    }
};

// The shipped assistant in its window, its values typed, chosen and ticked on its screens as the
// user does; the store action writes them into the loan and its scheduled payment and commits.
TEST_F(LoanDetailsStepsTests, TheValuesTypedOnTheScreensAreStoredWithTheLoan)
{
    ASSERT_TRUE(configuration);
    orvRegisterLoanDetailsAssistant();
    orv::Error error;
    const auto loan = context->primaryAccountForId(loanID);
    const auto type = transactionTypeForBaseType(*context, ORVCAccountingBaseTypeWithdrawal);
    // Books a debt of 100,000 dated 400 days back, so the loan has a balance when the assistant
    // opens. It is committed at once, which keeps it out of the check for open changes at the end.
    ASSERT_TRUE(ORVCAccountingTransaction::insertNewTransactionType(type, loan, orv::Date::now().addingTimeInterval(-400 * 86400.0),
                                                                    orv::Decimal(-100000), context->managedObjectContext()));
    ASSERT_TRUE(context->commitChanges(&error)) << error.debugDescription().toStdString();

    const auto editor = std::make_shared<ORVCAccountingLoanConfigurationEditor>(loanID, context);
    // Turns a value into the text its field would show, 0.045 into "4.5%", so what is typed always
    // fits the field's formatter. The formatter is used unchecked, so this works for rate, amount
    // and count fields only. "loan-amount" is enough as a name because the start decides.
    const auto text = [&](const char* field, const QVariant& value) {
        return ORVLoanDetailsPresenter::fieldFormatter(*editor, QString::fromLatin1(field))->stringForObjectValue(value);
    };
    const orv::Decimal rate = orv::Decimal::fromString(u"0.045");
    const orv::Decimal payment = orv::Decimal(1200);
    const orv::Decimal extra = orv::Decimal(25);
    // Filled in on the second payment screen and compared after the loan is stored, so it has to
    // outlive the entries that capture it by reference.
    std::optional<orv::Date> secondDate;
    ORVAssistantSessionFactory factory;
    const auto running = factory.sessionForLoanConfiguration(orv::variantFromObject(editor), context);
    ASSERT_TRUE(running);
    ORVMAssistantWindowController assistant(running);
    std::optional<int> ended;
    assistant.beginSheetForWindow(nullptr, [&](int code) { ended = code; });
    const LoanScreenWidgets screen{assistant.window()};
    // What to enter, by screen. An ASSERT inside one of these functions leaves only that function,
    // so the loop below asks for fatal failures after each call. The choices on the terms screen
    // also set the route: Semi-monthly brings the second payment screen and the balloon box the
    // balloon screen.
    const std::map<QString, std::function<void()>> entries = {
        {QStringLiteral("terms"),
         [&] {
             ASSERT_TRUE(screen.choose("payment-frequency", QStringLiteral("Semi-monthly")));
             ASSERT_TRUE(screen.type("loan-rate", text("loan-rate", QVariant::fromValue(rate))));
             ASSERT_TRUE(screen.type("loan-amount-payment", text("loan-amount", QVariant::fromValue(payment))));
             ASSERT_TRUE(screen.click("loan-balloon"));
             ASSERT_TRUE(screen.click("loan-variable-rate"));
         }},
        {QStringLiteral("second-payment"),
         [&] {
             ORVMLayoutTextField* second = screen.field("loan-second-payment-date");
             ASSERT_TRUE(second && second->textFieldPrimitive->formatter());
             EXPECT_FALSE(screen.field("loan-first-payment-date")->text().isEmpty()) << "the next payment date shows";
             ASSERT_TRUE(editor->nextPaymentDate());
             // Fourteen days are added as seconds to the next payment date, so the typed date is
             // later than the first whatever day the test runs on.
             secondDate = editor->nextPaymentDate()->addingTimeInterval(14 * 86400.0);
             // The date is written with the field's own formatter, so it is typed in the form the
             // field can read.
             ASSERT_TRUE(screen.type("loan-second-payment-date",
                                     second->textFieldPrimitive->formatter()->stringForObjectValue(QVariant::fromValue(*secondDate))));
             // Asked while the screen is still open: the typed date must reach the editor before
             // Continue is pressed.
             ASSERT_TRUE(editor->secondPaymentDate()) << "the typed date is the second payment's";
         }},
        {QStringLiteral("balloon"),
         [&] {
             ASSERT_TRUE(screen.type("loan-count-payoff", QStringLiteral("60")));
             ASSERT_TRUE(screen.type("loan-amount-extra-principal", text("loan-amount", QVariant::fromValue(extra))));
         }},
        {QStringLiteral("payment"),
         [&] {
             ASSERT_TRUE(screen.choose("loan-payment-account", QStringLiteral("Checking")));
             // The box is expected to be ticked already; clicking it would turn the scheduled
             // payment off, and the checks on the recurring transaction would find none.
             ASSERT_TRUE(screen.checkbox("loan-schedule-payment") && screen.checkbox("loan-schedule-payment")->isChecked());
             ASSERT_TRUE(screen.type("loan-principal-payee", QStringLiteral("Big Bank")));
         }},
        {QStringLiteral("reminder"),
         [&] {
             ASSERT_TRUE(screen.checkbox("loan-schedule-reminder") && screen.checkbox("loan-schedule-reminder")->isChecked());
             ASSERT_TRUE(screen.type("loan-count-reminder-days", QStringLiteral("3")));
         }},
        {QStringLiteral("category"), [&] { ASSERT_TRUE(screen.choose("loan-interest-category", QStringLiteral("Interest"))); }},
    };
    QStringList shown;
    // Six screens are expected; the limit of ten keeps a screen that comes back again from running
    // forever.
    for (int step = 0; step < 10 && !ended; ++step) {
        ASSERT_TRUE(apptest::processEventsUntil([&] { return ended || assistant.currentAssistantStep(); }));
        if (ended)
            break;
        ORVMAssistantStep* current = assistant.currentAssistantStep();
        const QString identifier = current->screenIdentifier();
        shown << identifier;
        // The screen's controls are placed once its view is laid out.
        EXPECT_TRUE(apptest::processEventsUntil([&] {
            const QList<QWidget*> controls = assistant.window()->findChildren<QWidget*>();
            return !entries.contains(identifier) || std::any_of(controls.begin(), controls.end(), [](QWidget* control) {
                return control->isVisible() && (dynamic_cast<ORVMLayoutTextField*>(control) || qobject_cast<QComboBox*>(control));
            });
        })) << identifier.toStdString()
            << apptest::widgetTextDump(assistant.window()).toStdString();
        if (const auto entry = entries.find(identifier); entry != entries.end()) {
            SCOPED_TRACE(identifier.toStdString());
            entry->second();
            // An ASSERT that failed in the entry has only returned to this loop; going on would
            // press Continue on a half-filled screen and bury the first failure under later ones.
            if (::testing::Test::HasFatalFailure())
                return;
        }
        EXPECT_TRUE(apptest::waitForPostedEvents());
        apptest::renderWidget(assistant.window(), QStringLiteral("Settings/loan-details-") + identifier);
        QPushButton* next = nullptr;
        for (QPushButton* button : assistant.window()->findChildren<QPushButton*>())
            if (button->isVisible() && (button->text() == QStringLiteral("Continue") || button->text() == QStringLiteral("Done")))
                next = button;
        ASSERT_TRUE(next) << identifier.toStdString();
        next->click();
        ASSERT_TRUE(apptest::processEventsUntil([&] { return ended || assistant.currentAssistantStep() != current; }));
    }
    EXPECT_EQ(shown,
              (QStringList{QStringLiteral("terms"), QStringLiteral("second-payment"), QStringLiteral("balloon"), QStringLiteral("payment"),
                           QStringLiteral("reminder"), QStringLiteral("category")}));
    ASSERT_TRUE(ended);
    EXPECT_EQ(*ended, int(ORVMAssistantSessionEndCodeFinished));
    EXPECT_FALSE(context->hasChanges()) << "the store action committed";

    const auto info = loanContextExtension(*context)->findLoanAccountInfo(loanID, QString(), false);
    ASSERT_TRUE(info);
    // The stored rate is the fraction 0.045, although "4.5%" was typed, and the amounts are plain
    // decimals without their currency.
    EXPECT_EQ(info->interestRate(), rate);
    EXPECT_EQ(info->principalAndInterestAmount(), payment);
    EXPECT_EQ(info->extraPrincipalAmount(), extra);
    EXPECT_TRUE(info->balloonLoan());
    EXPECT_TRUE(info->variableRateLoan());
    EXPECT_EQ(info->numberOfPaymentsForPayoff(), 60);
    ASSERT_TRUE(info->paymentInterval());
    // Two payments in each of twelve months.
    EXPECT_EQ(numberOfPaymentPeriodsPerYear(*info->paymentInterval()), 24) << "semi-monthly";
    ASSERT_TRUE(secondDate && editor->secondPaymentDate());
    const orv::Calendar& calendar = context->contextCalendar();
    // Only the day of the month is compared, because a semi-monthly schedule repeats on a day, and
    // the month of the editor's date may differ from the typed one.
    EXPECT_EQ(calendar.components(orv::CalendarUnitDay, *editor->secondPaymentDate()).day,
              calendar.components(orv::CalendarUnitDay, *secondDate).day)
        << "paid on the typed second day of the month";
    // The paying account is kept here because the payments are scheduled.
    EXPECT_EQ(info->paymentAccountID(), checkingID);
    EXPECT_EQ(info->interestCategoryID(), interestID);
    const auto templates = templateContextExtension(*context);
    // The loan's details hold only the id of the scheduled payment, so the recurring transaction
    // is looked up from it. A missing one means that nothing was scheduled.
    const auto recurring = templates->recurringTransactionForId(info->paymentRecurringTransactionID());
    ASSERT_TRUE(recurring) << "the payments are scheduled";
    EXPECT_TRUE(recurring->includeInReminders());
    EXPECT_EQ(recurring->valueForKey(QStringLiteral("remindDaysInAdvance")).toLongLong(), 3);
    // The payee typed on the payment screen becomes the title of the template in force on the
    // schedule's reference date.
    const auto active = ORVCAccountingRecurringEvents(recurring).activeTransactionTemplateForDate(editor->schedule().referenceDate());
    ASSERT_TRUE(active);
    EXPECT_EQ(active->title(), QStringLiteral("Big Bank"));
}

// The shipped assistant in its window, moved on through its screens with their Continue buttons.
class LoanAssistantInWindow {
public:
    // Without a session the assistant stays null, and tests assert it before using the other
    // methods. The end callback holds a pointer to this object, so the object must stay where it
    // was built for as long as the assistant runs.
    LoanAssistantInWindow(const QString& loanID, const std::shared_ptr<ORVCAccountingContext>& context)
        : editor(std::make_shared<ORVCAccountingLoanConfigurationEditor>(loanID, context))
    {
        session = factory.sessionForLoanConfiguration(orv::variantFromObject(editor), context);
        if (!session)
            return;
        assistant = std::make_unique<ORVMAssistantWindowController>(session);
        assistant->beginSheetForWindow(nullptr, [this](int code) { ended = code; });
    }
    // Waits for a step or for the end. Null means that the assistant has ended, was never made, or
    // showed no step before the wait ran out.
    ORVMAssistantStep* current()
    {
        if (!assistant || !apptest::processEventsUntil([&] { return ended || assistant->currentAssistantStep(); }))
            return nullptr;
        return ended ? nullptr : assistant->currentAssistantStep();
    }
    // Continue or Done, as the user clicks it (with the mouse, the button takes the focus first);
    // false when the screen has neither or stays.
    bool pressNext(bool withMouse = false)
    {
        // The step is noted before the click, since a change of step is the only sign that the
        // screen moved on. The assistant must exist, as its window is searched without a check.
        ORVMAssistantStep* shown = current();
        QPushButton* next = nullptr;
        for (QPushButton* button : assistant->window()->findChildren<QPushButton*>())
            if (button->isVisible() && (button->text() == QStringLiteral("Continue") || button->text() == QStringLiteral("Done")))
                next = button;
        if (!shown || !next)
            return false;
        // A mouse press moves the focus to the button before the click is handled, which closes or
        // checks an open cell editor on the way. click() leaves the focus where it is, so the two
        // reach the button's action in different states.
        if (withMouse)
            QTest::mouseClick(next, Qt::LeftButton);
        else
            next->click();
        // False after a real click means the step did not change before the wait ran out; the test
        // of the refused amount relies on that answer.
        return apptest::processEventsUntil([&] { return ended || assistant->currentAssistantStep() != shown; });
    }
    bool moveOnTo(const QString& screen)
    {
        // Returns as soon as the wanted screen is current, without pressing its button, and leaves
        // the values on the screens passed as they are. A screen that is not on the route gives
        // false when the assistant ends or ten steps are used up.
        for (int step = 0; step < 10; ++step) {
            ORVMAssistantStep* shown = current();
            if (!shown)
                return false;
            if (shown->screenIdentifier() == screen)
                return true;
            if (!pressNext())
                return false;
        }
        return false;
    }
    // The category screen's table once it is shown.
    ORVLoanOtherItemsView* otherItems()
    {
        auto* category = dynamic_cast<ORVLoanCategoryStep*>(current());
        QTableView* table = nullptr;
        if (!category || !apptest::processEventsUntil([&] {
                // The step can be current before its table has been made and shown, so the table
                // is asked for again until it is visible.
                table = category->otherItemsTable();
                return table && table->isVisible();
            }))
            return nullptr;
        // The step knows the inner table; the view with its Add and Remove buttons is the table's
        // parent.
        return qobject_cast<ORVLoanOtherItemsView*>(table->parentWidget());
    }

    // Members are destroyed in reverse order, so the assistant goes before the session it was made
    // with, and the session before the editor and the factory.
    ORVAssistantSessionFactory factory;
    std::shared_ptr<ORVCAccountingLoanConfigurationEditor> editor;
    std::shared_ptr<ORVMAssistantSession> session;
    std::unique_ptr<ORVMAssistantWindowController> assistant;
    std::optional<int> ended;
};

// Alerts answered and recorded for the length of a test.
struct ScriptedAlerts {
    std::shared_ptr<apptest::ScriptedPresenter> presenter = std::make_shared<apptest::ScriptedPresenter>();
    // Installing the scripted presenter returns the one it replaces, so this member must stay
    // below the presenter it installs. The destructor puts the old one back, which keeps later
    // tests from reporting into this one's list.
    std::shared_ptr<ORVMSheetPresenter> previous = ORVMSheetPresenter::setShared(presenter);
    ~ScriptedAlerts() { ORVMSheetPresenter::setShared(previous); }
};

// Types into the table's current cell as the user does: the first key starts editing the cell,
// the rest go to its editor, Return takes it. In a menu cell one key chooses an entry.
bool typeInTable(QTableView* table, const QString& text)
{
    QTest::keyClicks(table, text.left(1));
    // After the first key the focus shows what happened: an editor inside the table, or the table
    // itself when the key was taken directly.
    QWidget* editor = QApplication::focusWidget();
    // A menu cell takes the entry the key chose at once.
    if (editor == table && text.size() == 1 && table->currentIndex().data(ORVLoanOtherItemsModel::ChoicesRole).isValid())
        return true;
    // No focus, focus still on the table, or focus on something outside it all mean that no cell
    // editor opened; the failure names the widget that had the focus.
    if (!editor || editor == table || !table->isAncestorOf(editor)) {
        ADD_FAILURE() << "typing opened no editor: " << apptest::keyboardWidgetName(editor).toStdString();
        return false;
    }
    // The first character is already in the editor, so only the rest is typed: for "4.50" the
    // table gets "4" and the editor ".50".
    QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    // True says that the editor closed and the table has the focus again, not that the value was
    // taken: refused text such as "abc" gives true as well.
    return apptest::processEventsUntil([&] { return QApplication::focusWidget() == table; });
}

// The category screen's table in the shipped assistant, by keyboard and mouse: two fees added
// (the first by keyboard alone), an amount changed, one removed with Delete; Done stores exactly
// the fee that is left. The amount column shows amounts in the loan's currency.
// On the terms screen each field takes the keys typed after a click into it, with the mouse as a
// person works: the rate, then the next payment date (whose calendar opens), then the rate again.
TEST_F(LoanDetailsStepsTests, EachTermsFieldTakesTheKeysTypedIntoIt)
{
    ASSERT_TRUE(configuration);
    orvRegisterLoanDetailsAssistant();
    const auto editor = std::make_shared<ORVCAccountingLoanConfigurationEditor>(loanID, context);
    ORVAssistantSessionFactory factory;
    const auto running = factory.sessionForLoanConfiguration(orv::variantFromObject(editor), context);
    ASSERT_TRUE(running);
    ORVMAssistantWindowController assistant(running);
    std::optional<int> ended;
    assistant.beginSheetForWindow(nullptr, [&](int code) { ended = code; });
    assistant.window()->show();
    assistant.window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(assistant.window()));
    const LoanScreenWidgets screen{assistant.window()};
    // Both fields must be on the screen before their pointers are fetched, since field() answers
    // null for a field that is not visible yet.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return screen.field("loan-rate") && screen.field("loan-next-payment-date"); }));
    ORVMLayoutTextField* rate = screen.field("loan-rate");
    ORVMLayoutTextField* date = screen.field("loan-next-payment-date");
    const QString dateBefore = date->text();
    // The keys go to the widget that really has the focus, not simply to the clicked field, so a
    // calendar or another field that took the focus would receive them and the test would notice.
    // The focused widget is returned for the same comparison.
    const auto typeAfterClick = [](ORVMLayoutTextField* into, const QString& text) {
        QTest::mouseClick(into, Qt::LeftButton, {}, into->rect().center());
        EXPECT_TRUE(apptest::waitForPostedEvents());
        // Selecting the text makes the new keys replace the old value, so the second visit to the
        // rate ends with "5" and not "4.55".
        into->selectAll();
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClicks(focus ? focus : into, text);
        EXPECT_TRUE(apptest::waitForPostedEvents());
        return focus;
    };
    EXPECT_EQ(typeAfterClick(rate, QStringLiteral("4.5")), rate);
    EXPECT_EQ(rate->text(), QStringLiteral("4.5"));
    // The other field is read after each entry, to show that no key went astray into it.
    EXPECT_EQ(date->text(), dateBefore);
    EXPECT_EQ(typeAfterClick(date, QStringLiteral("11/15/26")), date);
    EXPECT_EQ(date->text(), QStringLiteral("11/15/26"));
    // Once the field has been left its text may be formatted with a percent sign, so the sign and
    // spaces are dropped before comparing. This changes a copy, not the field.
    EXPECT_EQ(rate->text().remove(u'%').trimmed(), QStringLiteral("4.5"));
    EXPECT_EQ(typeAfterClick(rate, QStringLiteral("5")), rate);
    EXPECT_EQ(rate->text(), QStringLiteral("5"));
    EXPECT_EQ(date->text(), QStringLiteral("11/15/26"));
}

TEST_F(LoanDetailsStepsTests, TheFeesEditedInTheCategoryScreensTableAreStoredWithTheLoan)
{
    ASSERT_TRUE(configuration);
    orvRegisterLoanDetailsAssistant();
    // Made before the assistant, so it records alerts from the start, and destroyed after it, so
    // alerts raised while closing are caught too.
    ScriptedAlerts alerts;
    LoanAssistantInWindow run(loanID, context);
    ASSERT_TRUE(run.assistant);
    ASSERT_TRUE(run.moveOnTo(QStringLiteral("category")));
    ORVLoanOtherItemsView* view = run.otherItems();
    ASSERT_TRUE(view);
    QTableView* table = view->table();
    // The amount cell must hold the very formatter the presenter gives for this loan's currency;
    // the category cell has none, as its text comes from the menu.
    EXPECT_EQ(view->cellOfColumn(ORVLoanOtherItemsModel::AmountColumn)->formatter(),
              ORVLoanDetailsPresenter::currencyFormatter(*run.editor));
    EXPECT_FALSE(view->cellOfColumn(ORVLoanOtherItemsModel::CategoryColumn)->formatter());
    QWidget* window = run.assistant->window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    apptest::renderWidget(window, QStringLiteral("Settings/loan-details-category-empty"));

    // Tab goes from the interest category's menu into the table.
    const LoanScreenWidgets screen{window};
    ORVMLayoutPopUpButton* interest = screen.popup("loan-interest-category");
    ASSERT_TRUE(interest);
    interest->setFocus();
    QTest::keyClick(interest, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), table) << apptest::keyboardWidgetName(QApplication::focusWidget()).toStdString();

    // The first fee by keyboard: its category by typing the start of its name, then its amount.
    QTest::mouseClick(view->addButton(), Qt::LeftButton);
    // Add has put the focus into the table with the new row's category cell current, so typing can
    // start without another click.
    ASSERT_TRUE(table->hasFocus());
    // A single letter in a menu cell chooses the entry at once and opens no editor, so Right can
    // move on to the amount directly.
    ASSERT_TRUE(typeInTable(table, QStringLiteral("I")));
    QTest::keyClick(table, Qt::Key_Right);
    ASSERT_TRUE(typeInTable(table, QStringLiteral("4.50")));
    // "4.50" and 4.5 are the same decimal; only the value is compared, not the zeros typed.
    ORVCAccountingLoanFeeList expected = {{interestID, orv::Decimal::fromString(u"4.5")}};
    EXPECT_EQ(run.editor->fees(), expected);

    // The second with its menu, as a click in the open menu chooses.
    QTest::mouseClick(view->addButton(), Qt::LeftButton);
    QTest::keyClick(table, Qt::Key_F2);
    auto* menu = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_TRUE(menu) << apptest::keyboardWidgetName(QApplication::focusWidget()).toStdString();
    int checking = -1;
    // The title only has to contain the name, so a mark or a prefix around it in the menu does not
    // matter.
    for (int entry = 0; entry < menu->count(); ++entry)
        if (menu->itemText(entry).contains(QStringLiteral("Checking")))
            checking = entry;
    ASSERT_GT(checking, 0) << "the accounts are offered after the categories";
    menu->setCurrentIndex(checking);
    emit menu->activated(checking);
    // Tab takes the choice and goes on to the amount.
    QTest::keyClick(menu, Qt::Key_Tab);
    // Tab has closed the menu and opened the editor of the next cell, so the focus must now be on
    // a text field and not on the table.
    auto* amountField = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(amountField) << apptest::keyboardWidgetName(QApplication::focusWidget()).toStdString();
    QTest::keyClicks(amountField, QStringLiteral("20"));
    QTest::keyClick(amountField, Qt::Key_Return);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return QApplication::focusWidget() == table; }));
    expected << ORVCAccountingLoanFee{checkingID, orv::Decimal(qint64(20))};
    EXPECT_EQ(run.editor->fees(), expected);
    // The model gives the bare number; the currency's form is added by the cell when it paints, so
    // "$20.00" would be wrong here.
    EXPECT_EQ(table->model()->index(1, ORVLoanOtherItemsModel::AmountColumn).data().toString(), QStringLiteral("20"));
    EXPECT_EQ(table->visualRect(table->model()->index(1, ORVLoanOtherItemsModel::AmountColumn)).isEmpty(), false);

    // The first amount changed, in the currency's own style.
    QTest::keyClick(table, Qt::Key_Up);
    ASSERT_TRUE(typeInTable(table, QStringLiteral("$7.25")));
    expected[0].amount = orv::Decimal::fromString(u"7.25");
    EXPECT_EQ(run.editor->fees(), expected);
    ASSERT_TRUE(apptest::waitForPostedEvents());
    apptest::renderWidget(window, QStringLiteral("Settings/loan-details-category-fees"));
    apptest::expectTabRoundsWithin(window);
    // Nothing typed so far was refused, the amount with the currency sign included.
    EXPECT_TRUE(alerts.presenter->alerts.isEmpty()) << alerts.presenter->alerts.join(u'\n').toStdString();

    // Delete takes the selected row.
    table->setFocus();
    // The row is selected from its category cell, so Delete removes the whole fee of 7.25 and
    // leaves Checking with 20.
    table->selectionModel()->setCurrentIndex(table->model()->index(0, ORVLoanOtherItemsModel::CategoryColumn),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QTest::keyClick(table, Qt::Key_Delete);
    expected.removeFirst();
    EXPECT_EQ(run.editor->fees(), expected);

    ASSERT_TRUE(run.pressNext());
    // The step can be gone a moment before the end callback has run, so the end is waited for
    // separately.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return run.ended.has_value(); }));
    EXPECT_EQ(*run.ended, int(ORVMAssistantSessionEndCodeFinished));
    EXPECT_FALSE(context->hasChanges()) << "the store action committed";
    const auto info = loanContextExtension(*context)->findLoanAccountInfo(loanID, QString(), false);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->feeDetails(), expected) << "exactly the fee that is left";
}

// Text the amount cell cannot read is refused in a sheet on the assistant's window, in words
// that give an example in the loan's currency; the fee keeps its amount and the screen stays.
TEST_F(LoanDetailsStepsTests, AnAmountThatCannotBeReadIsRefusedInWordsAndChangesNothing)
{
    ASSERT_TRUE(configuration);
    orvRegisterLoanDetailsAssistant();
    ScriptedAlerts alerts;
    LoanAssistantInWindow run(loanID, context);
    ASSERT_TRUE(run.assistant);
    ASSERT_TRUE(run.moveOnTo(QStringLiteral("category")));
    ORVLoanOtherItemsView* view = run.otherItems();
    ASSERT_TRUE(view);
    QTableView* table = view->table();
    run.assistant->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(run.assistant->window()));
    QTest::mouseClick(view->addButton(), Qt::LeftButton);
    QTest::keyClick(table, Qt::Key_Right);
    ASSERT_TRUE(typeInTable(table, QStringLiteral("12")));
    // The category was skipped, so the fee is stored with an empty category id, and only its
    // amount can change below.
    const ORVCAccountingLoanFeeList before = {{QString(), orv::Decimal(qint64(12))}};
    ASSERT_EQ(run.editor->fees(), before);
    // "12 apples" starts with a readable number, so the whole text has to be an amount and not
    // just its beginning.
    for (const QString& typed : {QStringLiteral("abc"), QStringLiteral("12 apples")}) {
        SCOPED_TRACE(typed.toStdString());
        const qsizetype shownBefore = alerts.presenter->alerts.size();
        // Typing ends normally even for refused text: the editor closes and the cell shows its old
        // value again.
        ASSERT_TRUE(typeInTable(table, typed));
        ASSERT_EQ(alerts.presenter->alerts.size(), shownBefore + 1);
        EXPECT_EQ(alerts.presenter->alerts.last(), QStringLiteral("\"%1\" is not an amount.").arg(typed));
        EXPECT_EQ(run.editor->fees(), before);
        EXPECT_EQ(table->model()->index(0, ORVLoanOtherItemsModel::AmountColumn).data().toString(), QStringLiteral("12"));
    }
    EXPECT_EQ(run.current()->screenIdentifier(), QStringLiteral("category"));
    EXPECT_FALSE(run.ended);
    // The assistant is cancelled so that it ends while this test's objects still exist, and the
    // wait makes sure that the end callback has run.
    run.assistant->attemptCancel(nullptr);
    EXPECT_TRUE(apptest::processEventsUntil([&] { return run.ended.has_value(); }));
}

// Done pressed while an amount cell is still being edited takes the cell's text first, as leaving
// the cell does: text that is no amount is refused in words, the screen stays with the cell still
// being edited and nothing is stored; text that is an amount is stored with the loan. Done is
// clicked by its action (as the keyboard's default button sends it) or with the mouse, which
// takes the focus out of the cell before the button answers.
class LoanDoneWithAnOpenAmountCell : public LoanDetailsStepsTests {
protected:
    void pressDoneWhileEditing(bool withMouse);
};

// Runs the whole course once: a stored amount of 12, an unreadable text left open and refused,
// then its correction taken and stored. withMouse only chooses how Done is pressed, and both ways
// must give the same alerts, fees and focus.
void LoanDoneWithAnOpenAmountCell::pressDoneWhileEditing(bool withMouse)
{
    ASSERT_TRUE(configuration);
    orvRegisterLoanDetailsAssistant();
    ScriptedAlerts alerts;
    LoanAssistantInWindow run(loanID, context);
    ASSERT_TRUE(run.assistant);
    ASSERT_TRUE(run.moveOnTo(QStringLiteral("category")));
    ORVLoanOtherItemsView* view = run.otherItems();
    ASSERT_TRUE(view);
    QTableView* table = view->table();
    run.assistant->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(run.assistant->window()));
    QTest::mouseClick(view->addButton(), Qt::LeftButton);
    QTest::keyClick(table, Qt::Key_Right);
    ASSERT_TRUE(typeInTable(table, QStringLiteral("12")));
    const ORVCAccountingLoanFeeList before = {{QString(), orv::Decimal(qint64(12))}};
    ASSERT_EQ(run.editor->fees(), before);

    // The cell's editor is left open, as when the user clicks Done straight after typing.
    QTest::keyClicks(table, QStringLiteral("1"));
    auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(field && table->isAncestorOf(field)) << apptest::keyboardWidgetName(QApplication::focusWidget()).toStdString();
    // With the "1" that opened the editor the text is "12,3x". That first key replaced the cell's
    // old 12, so the digits seen in the alert are the typed ones.
    QTest::keyClicks(field, QStringLiteral("2,3x"));
    ASSERT_TRUE(view->isEditing());
    // pressNext waits its full time here, because the step must not change.
    EXPECT_FALSE(run.pressNext(withMouse)) << "the screen stays";
    // Exactly one alert: leaving the cell and pressing the button both ask for its text, but the
    // user is told once.
    ASSERT_EQ(alerts.presenter->alerts.size(), 1) << alerts.presenter->alerts.join(u'\n').toStdString();
    EXPECT_EQ(alerts.presenter->alerts.last(), QStringLiteral("\"12,3x\" is not an amount."));
    EXPECT_FALSE(run.ended);
    ORVMAssistantStep* shown = run.current();
    ASSERT_TRUE(shown) << "the assistant is still open";
    EXPECT_EQ(shown->screenIdentifier(), QStringLiteral("category"));
    // The fee keeps the 12 entered before, although the open cell shows other text.
    EXPECT_EQ(run.editor->fees(), before);
    ASSERT_TRUE(view->isEditing()) << "the cell is still being edited, so the user can correct it";
    EXPECT_FALSE(loanContextExtension(*context)->findLoanAccountInfo(loanID, QString(), false)) << "nothing stored";

    // Corrected in the open cell, Done takes it and stores it.
    field->setText(QStringLiteral("15.75"));
    ASSERT_TRUE(run.pressNext(withMouse));
    ASSERT_TRUE(apptest::processEventsUntil([&] { return run.ended.has_value(); }));
    EXPECT_EQ(*run.ended, int(ORVMAssistantSessionEndCodeFinished));
    // Still the one alert from before, so the corrected amount raised none.
    EXPECT_EQ(alerts.presenter->alerts.size(), 1);
    const auto info = loanContextExtension(*context)->findLoanAccountInfo(loanID, QString(), false);
    ASSERT_TRUE(info);
    // The stored fee has an empty category, as none was chosen; that does not keep it from being
    // stored.
    const ORVCAccountingLoanFeeList stored = {{QString(), orv::Decimal::fromString(u"15.75")}};
    EXPECT_EQ(info->feeDetails(), stored);
}

TEST_F(LoanDoneWithAnOpenAmountCell, ClickedByItsAction)
{
    pressDoneWhileEditing(false);
}

TEST_F(LoanDoneWithAnOpenAmountCell, ClickedWithTheMouse)
{
    pressDoneWhileEditing(true);
}

TEST_F(LoanDetailsStepsTests, TheStepsAndTestsAreRegisteredForTheAssistantsProcess)
{
    orvRegisterLoanDetailsAssistant();
    // The assistant's process names its steps by these strings, so renaming a class without its
    // registration would leave a screen that cannot be made.
    for (const char* name : {"ORVLoanTermsStep", "ORVLoanRecurringTransactionStep", "ORVLoanCategoryStep"})
        EXPECT_TRUE(ORVMAssistantStep::hasStepClass(QString::fromUtf8(name))) << name;
    // Each test action must belong to this assistant's feature; these are the questions that
    // choose the second payment, balloon and amortisation routes.
    for (const QString& action : {ORVSettingsActions::testPresentPaymentFrequency, ORVSettingsActions::testPresentBalloonLoan,
                                  ORVSettingsActions::testLoanIsAmortizable})
        EXPECT_EQ(ORVMAssistantActionStep::sharedStepActionFeature(action), QStringLiteral("the loan details assistant"))
            << action.toStdString();
}

} // namespace
