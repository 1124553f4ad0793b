// The loan details assistant's steps over a document with a mortgage, a checking and a hidden
// savings account and the category Interest: the terms screen's frequencies as it opens and after
// each menu choice, the process's tests, and the accounts the payment and category screens offer.
#include "Settings/Controllers/ORVLoanDetailsSteps.h"
#include "Settings/ORVSettingsActions.h"
#include "Settings/Presenters/ORVLoanDetailsPresenter.h"
#include "Settings/Public/ORVLoanDetailsAssistant.h"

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

#include "app/Support/AppTestEvents.h"

#include <QDialog>
#include <QPushButton>

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class LoanDetailsStepsTests : public ::testing::Test {
protected:
    ORVDocument document;
    std::shared_ptr<ORVCAccountingContext> context;
    QString loanID, checkingID, savingsID, interestID;
    std::shared_ptr<ORVMAssistantSession> session = ORVMAssistantSession::create(QUrl(), QUrl());
    std::shared_ptr<ORVCAccountingLoanConfigurationEditor> configuration;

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
        EXPECT_TRUE(savings->setHidden(true, &error));
        savingsID = savings->uniqueId();
        const auto interest =
            context->insertNewCategoryWithFullName(QStringLiteral("Interest"), nullptr, false, true, true, QString(), &error);
        EXPECT_TRUE(interest) << error.debugDescription().toStdString();
        interestID = interest ? interest->uniqueId() : QString();
        EXPECT_TRUE(context->commitChanges(&error)) << error.debugDescription().toStdString();
        configuration = std::make_shared<ORVCAccountingLoanConfigurationEditor>(loanID, context);
        orvSetSessionAccountingContext(*session, context);
        orvSetLoanConfiguration(session->data(), configuration);
    }
    ~LoanDetailsStepsTests() override
    {
        session.reset();
        configuration.reset();
        context.reset();
        document.close();
    }
    template <typename Step>
    std::shared_ptr<Step> step()
    {
        auto made = std::make_shared<Step>(QVariantMap());
        made->setSession(session);
        return made;
    }
    bool advanced() const { return orvUseAdvancedConfiguration(session->data()); }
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
    ASSERT_EQ(titles.size(), 9);
    EXPECT_EQ(titles.at(7), QStringLiteral("-"));
    EXPECT_EQ(titles.at(8), QStringLiteral("Advanced"));
    EXPECT_EQ(titles.mid(0, 7), ORVCAccountingLoanConfigurationEditor::frequencyMenuTitles());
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
        orvSetUseAdvancedConfiguration(session->data(), c.advancedBefore);
        const auto opened = step<ORVLoanTermsStep>();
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
        configuration->setPaymentFrequency(-1);
        configuration->setCompoundingFrequency(-1);
        orvSetUseAdvancedConfiguration(session->data(), false);
        const auto terms = step<ORVLoanTermsStep>();
        terms->normaliseTerms();
        ASSERT_EQ(terms->selectedFrequencyIndex(), 3) << c.what;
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
        configuration->editSchedule([&](ORVCAccountingLoanSchedule& schedule) {
            schedule.setBalloonLoan(c.balloon);
            schedule.setInterestOnlyLoan(c.interestOnly);
        });
        EXPECT_EQ(ORVLoanDetailsPresenter::balloonLoanTransition(*configuration), QString::fromUtf8(c.answer))
            << c.balloon << c.interestOnly;
        EXPECT_EQ(ORVLoanDetailsPresenter::amortizableTransition(*configuration),
                  configuration->schedule().isLoanScheduleAmortizable() ? QStringLiteral("yes") : QStringLiteral("no"));
    }
}

TEST_F(LoanDetailsStepsTests, ThePaymentAccountsAndCategoriesNeverIncludeTheLoan)
{
    ASSERT_TRUE(configuration);
    const QStringList payers = idsOf(step<ORVLoanRecurringTransactionStep>()->paymentAccounts());
    EXPECT_EQ(payers, QStringList{checkingID}) << "the visible accounts without the loan";
    const auto categoryStep = step<ORVLoanCategoryStep>();
    const QStringList offered = idsOf(categoryStep->categories());
    EXPECT_FALSE(offered.contains(loanID));
    EXPECT_FALSE(offered.contains(savingsID)) << "hidden";
    EXPECT_TRUE(offered.contains(interestID));
    EXPECT_TRUE(offered.contains(checkingID));
    ASSERT_FALSE(offered.isEmpty());
    EXPECT_TRUE(offered.indexOf(interestID) < offered.indexOf(checkingID)) << "the categories first";
    // Worked out once: an account made since is not offered by the same step.
    orv::Error error;
    const auto later = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassChecking, nullptr, QStringLiteral("Later"), false,
                                                                          context->currencyForCurrencyCode(QStringLiteral("USD"), false),
                                                                          QString(), context->managedObjectContext(), &error);
    ASSERT_TRUE(later);
    EXPECT_FALSE(idsOf(categoryStep->categories()).contains(later->uniqueId()));
    EXPECT_TRUE(idsOf(step<ORVLoanCategoryStep>()->categories()).contains(later->uniqueId()));
}

TEST_F(LoanDetailsStepsTests, TheStoreActionWritesTheLoanAndCommits)
{
    ASSERT_TRUE(configuration);
    configuration->setPaymentAccountID(checkingID);
    configuration->setInterestCategoryID(interestID);
    configuration->setPaymentFrequency(4);
    orv::Error error;
    ASSERT_TRUE(ORVLoanDetailsPresenter::storeLoan(*context, *configuration, &error)) << error.debugDescription().toStdString();
    EXPECT_FALSE(context->hasChanges()) << "committed";
    const auto info = loanContextExtension(*context)->findLoanAccountInfo(loanID, QString(), false);
    ASSERT_TRUE(info);
    // (A loan without scheduled payments keeps no paying account: the rebuild forgets it.)
    EXPECT_EQ(info->interestCategoryID(), interestID);
    EXPECT_EQ(info->paymentInterval(), configuration->schedule().paymentInterval());
}

TEST_F(LoanDetailsStepsTests, TheStoreActionRefusesInWordsWhenTheLoansAccountIsGone)
{
    ASSERT_TRUE(configuration);
    orv::Error error;
    // Deleted meanwhile (by a sync, for one).
    context->managedObjectContext()->deleteObject(context->primaryAccountForId(loanID));
    ASSERT_TRUE(context->commitChanges(&error)) << error.debugDescription().toStdString();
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
    orvSetAssistantResourceFolder(empty.path());
    bool ended = false;
    orv::Error error;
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
        const auto editor = std::make_shared<ORVCAccountingLoanConfigurationEditor>(loanID, context);
        editor->editSchedule([&](ORVCAccountingLoanSchedule& schedule) { schedule.setInterestOnlyLoan(run.interestOnly); });
        ORVAssistantSessionFactory factory;
        const auto running = factory.sessionForLoanConfiguration(orv::variantFromObject(editor), context);
        ASSERT_TRUE(running);
        ORVMAssistantWindowController assistant(running);
        std::optional<int> ended;
        assistant.beginSheetForWindow(nullptr, [&](int code) { ended = code; });
        QStringList shown;
        for (int screen = 0; screen < 10 && !ended; ++screen) {
            ASSERT_TRUE(apptest::processEventsUntil([&] { return ended || assistant.currentAssistantStep(); }));
            if (ended)
                break;
            ORVMAssistantStep* step = assistant.currentAssistantStep();
            shown << step->screenIdentifier();
            if (auto* terms = dynamic_cast<ORVLoanTermsStep*>(step))
                terms->setSelectedFrequencyIndex(run.frequency);
            QCoreApplication::processEvents();
            QPushButton* next = nullptr;
            for (QPushButton* button : assistant.window()->findChildren<QPushButton*>())
                if (button->isVisible() && (button->text() == QStringLiteral("Continue") || button->text() == QStringLiteral("Done")))
                    next = button;
            ASSERT_TRUE(next) << step->screenIdentifier().toStdString();
            next->click();
            ASSERT_TRUE(apptest::processEventsUntil([&] { return ended || assistant.currentAssistantStep() != step; }));
        }
        EXPECT_EQ(shown, run.screens);
        ASSERT_TRUE(ended);
        EXPECT_EQ(*ended, int(ORVMAssistantSessionEndCodeFinished));
        EXPECT_FALSE(context->hasChanges()) << "the store action committed";
        const auto info = loanContextExtension(*context)->findLoanAccountInfo(loanID, QString(), false);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->interestOnlyLoan(), run.interestOnly);
    }
}

TEST_F(LoanDetailsStepsTests, TheStepsAndTestsAreRegisteredForTheAssistantsProcess)
{
    orvRegisterLoanDetailsAssistant();
    for (const char* name : {"ORVLoanTermsStep", "ORVLoanRecurringTransactionStep", "ORVLoanCategoryStep"})
        EXPECT_TRUE(ORVMAssistantStep::hasStepClass(QString::fromUtf8(name))) << name;
    for (const QString& action : {ORVSettingsActions::testPresentPaymentFrequency, ORVSettingsActions::testPresentBalloonLoan,
                                  ORVSettingsActions::testLoanIsAmortizable})
        EXPECT_EQ(ORVMAssistantActionStep::sharedStepActionFeature(action), QStringLiteral("the loan details assistant"))
            << action.toStdString();
}

} // namespace
