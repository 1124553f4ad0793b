// The setup assistant finishing what a new document's accounts lack, run for real on a new
// document of the harness: the account setup (a fixture that leaves the accounts a test puts in)
// is followed by the address of each property in the program's collect-address assistant, the
// property that secures each mortgage or home-equity line in a fixture select-existing assistant,
// and the screen about a US home's estimated value.
#include "app/DocumentSetup/DocumentSetupAssistantTestBook.h"

#include "OnlineBanking/Controllers/ORVAccountSetupSteps.h"
#include "OnlineBanking/Views/ORVAccountSetupFormViews.h"

#include "Accounting/Core/Model/Groups/ORVCAccountingGroup.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"
#include "app/Support/AppTestStoreRefusal.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using documentsetuptest::SetupAssistantTests;

namespace {

// Must be the same text as the screen title in the fixture below, since the tests recognise that
// screen by its title.
const QString followUpFixtureSelectTitle = QStringLiteral("Fixture Property Choice");

// A select-existing assistant of the test's own beside the copied ones: one screen that ends
// through "Choose" (end "finished"); a test puts the chosen accounts in its data first.
bool followUpUseFixtureSelectExisting(const QTemporaryDir& folder)
{
    // Truncate replaces a file of the same name. Success needs every byte accepted, so a partial
    // write counts as a failure.
    const auto write = [&](const QString& name, const QByteArray& text) {
        QFile file(folder.filePath(name));
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
    };
    // The two files fit together by their names: the step's "screen" property picks the screen
    // with id "one", and the button's response "choose" is the value of the transition that ends
    // with "finished". Tests call this before the setup starts, so the files are in place when the
    // assistant looks for them.
    return write(QStringLiteral("account-select-existing.states"),
                 "<?xml version=\"1.0\"?><process rootstep=\"select\"><step id=\"select\" firststep=\"one\"><step id=\"one\">"
                 "<representedobject><property key=\"screen\" string=\"one\"/></representedobject>"
                 "<transition value=\"choose\" end=\"finished\"/></step></step></process>\n")
        && write(QStringLiteral("account-select-existing.screens"),
                 "<?xml version=\"1.0\"?><layout><screen id=\"one\" title=\"Fixture Property Choice\">"
                 "<navbutton response=\"choose\" defaultButton=\"YES\">Choose</navbutton></screen></layout>\n");
}

// Drives the assistant through its buttons and fields, and checks both the session's data, which
// lists what is still to be asked, and the document's store. Accounts are known by id in both, so
// the fixture keeps their names and the expectations can be written with names.
class AccountFollowUpRunTests : public SetupAssistantTests {
protected:
    // A fresh start up to the fixture account setup; the accounts a test inserts then are what
    // that assistant set up.
    bool reachAccountSetup()
    {
        if (!open() || !waitFor<ORVDocumentInitialSourceStep>() || !choose(QStringLiteral("createNewDocumentButton"))
            || !waitFor<ORVDocumentCategorySelectionStep>())
            return false;
        // The answer to the file panel has to be queued before the click that follows, because
        // nobody is there to answer it while the test runs.
        shell.presenter->panelAnswers.push_back(shell.packageURL(QStringLiteral("Follow-ups")));
        return choose(QStringLiteral("homeCategoriesButton")) && waitForTitle(QStringLiteral("Fixture Account Setup"));
    }
    // Looked up from the session at each call instead of being kept. The session must exist, so
    // this is for use after reachAccountSetup().
    std::shared_ptr<ORVCAccountingContext> setupContext() const { return orvSessionAccountingContext(*session()); }

    // An account in the assistant's context, committed; its id.
    QString account(quint64 accountClass, const QString& name, bool hidden = false)
    {
        const auto context = setupContext();
        const auto usd = context->currencyForCurrencyCode(QStringLiteral("USD"), true);
        const auto made = context->insertNewPrimaryAccountOfClass(ORVCAccountClass(accountClass), name, usd, true, {});
        // The commit matters because stored() reads through another context. Any failure gives an
        // empty id, and the name is noted only after the account is committed.
        if (!made || (hidden && !made->setHidden(true)) || !context->commitChanges())
            return {};
        names.insert(made->uniqueId(), name);
        return made->uniqueId();
    }
    bool address(const QString& propertyID, const QString& countryCode)
    {
        const auto context = setupContext();
        // With true a record is made when the property has none; stored() passes false, so that
        // looking does not add one.
        const auto record = importContextExtension(*context)->findRealEstateAddressForAccountID(propertyID, true);
        if (!record)
            return false;
        record->setStreet(QStringLiteral("4 Harbour Road"));
        record->setCountryCode(countryCode);
        return context->commitChanges();
    }
    QStringList namesOf(const QStringList& ids) const
    {
        QStringList found;
        // An id without a known name is listed as it is, so an unexpected account shows up in a
        // failed comparison.
        for (const QString& id : ids)
            found << names.value(id, id);
        return found;
    }
    // A missing key and an empty list both give an empty result here; tests that care about the
    // difference ask the data with contains().
    QStringList listed(const QString& key) const { return namesOf(session()->data().value(key).toStringList()); }
    QString addressTitle(const char* property) const
    {
        return QStringLiteral("Address for \u201c%1\u201d").arg(QString::fromUtf8(property));
    }
    // Types the address into the program's collect-address screen; `take` takes it.
    bool enterAddress(const QString& street, const QString& city, const QString& countryCode, bool take = true)
    {
        // Returns false when another step is on screen or its form has not been built yet.
        auto* step = current<ORVAccountCollectAddressStep>();
        if (!step || !step->form())
            return false;
        // Real key events are sent rather than setting the text, so the form reacts as it does to
        // a user.
        QTest::keyClicks(step->form()->streetField(), street);
        QTest::keyClicks(step->form()->cityField(), city);
        // The popup's entries are taken to be in the same order as countries(). A code that is not
        // listed leaves the selection alone, and the comparison below then returns false unless
        // that country was already chosen.
        for (int index = 0; index < step->countries().size(); ++index)
            if (step->countries().at(index).code == countryCode)
                step->form()->countryPopup()->setCurrentIndex(index);
        return step->countryCode() == countryCode && (!take || click(QStringLiteral("Continue")));
    }
    ORVMAssistantSessionPtr nested() const
    {
        // The session on top of the stack, which is the nested assistant while one runs. Without
        // one it is the setup's own session, as the stack then still holds that one.
        return assistant && !assistant->sessionStack().isEmpty() ? assistant->sessionStack().last() : nullptr;
    }

    // What the document's store holds of an account's follow-ups, read in a fresh context.
    struct Stored {
        QString countryCode; // of its address; "-" without one
        QString securedBy; // the property of its collateral
        // How many groups contain the account; it stays 0 if the account is not found.
        int groups = 0;
    };
    Stored stored(const QString& accountID) const
    {
        // The dash tells an account without an address record from one whose record has an empty
        // country code.
        Stored found{QStringLiteral("-"), {}, 0};
        const auto reader = document->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false);
        reader->performBlockAndWait([&] {
            if (const auto record = importContextExtension(*reader)->findRealEstateAddressForAccountID(accountID, false))
                found.countryCode = record->countryCode();
            // The link is looked up from the loan's side and leads to the property. The name is
            // empty when there is no link or when the property was not made through account().
            if (const auto collateral = loanContextExtension(*reader)->findLoanCollateralForLiabilityAccountID(accountID))
                found.securedBy = names.value(collateral->assetAccountID());
            if (const auto account = reader->primaryAccountForId(accountID))
                found.groups = int(orvcGroupContextExtension(*reader)->groupsContainingObject(*account).size());
        });
        return found;
    }

    // From account id to name, filled by account() alone.
    QHash<QString, QString> names;
};

// Follows three properties through the whole setup. Class 2 is the property here, and the checking
// account is there to show that other classes are not asked for an address.
TEST_F(AccountFollowUpRunTests, EachPropertyIsAskedItsAddressAndAUSHomeLeadsToItsEstimate)
{
    ASSERT_TRUE(reachAccountSetup());
    account(1001, QStringLiteral("Checking"));
    const QString lake = account(2, QStringLiteral("Lake House"));
    const QString main = account(2, QStringLiteral("Main Street"));
    const QString hut = account(2, QStringLiteral("Beach Hut"), true);
    ASSERT_TRUE(click(QStringLiteral("Finish")));

    // The one sorted last is asked first; a hidden property is asked about too.
    ASSERT_TRUE(waitForTitle(addressTitle("Main Street"))) << title().toStdString();
    // The list is sorted by name and worked off from its end. The property being asked about stays
    // listed until its address is taken, so all three are still there.
    EXPECT_EQ(listed(QStringLiteral("accountIDsMissingAddresses")),
              (QStringList{QStringLiteral("Beach Hut"), QStringLiteral("Lake House"), QStringLiteral("Main Street")}));
    EXPECT_TRUE(nested()->data().value(QStringLiteral("likelyMoreScreens")).toBool());
    EXPECT_NE(orvSessionAccountingContext(*nested()), setupContext()) << "the nested assistant works in a child context";
    // The address is not taken yet, so that the filled-in screen can be rendered before Continue
    // leaves it.
    ASSERT_TRUE(enterAddress(QStringLiteral("12 Main Street"), QStringLiteral("Springfield"), QStringLiteral("US"), false));
    render(QStringLiteral("collect-address-main-street"));
    ASSERT_TRUE(click(QStringLiteral("Continue")));

    ASSERT_TRUE(waitForTitle(addressTitle("Lake House"))) << title().toStdString();
    EXPECT_EQ(listed(QStringLiteral("accountIDsMissingAddresses")),
              (QStringList{QStringLiteral("Beach Hut"), QStringLiteral("Lake House")}));
    ASSERT_TRUE(enterAddress(QStringLiteral("1 Shore Lane"), QStringLiteral("Kelowna"), QStringLiteral("CA")));
    ASSERT_TRUE(waitForTitle(addressTitle("Beach Hut"))) << title().toStdString();
    ASSERT_TRUE(enterAddress(QStringLiteral("Dune 3"), QStringLiteral("Sylt"), QStringLiteral("DE")));

    // Without the select-existing assistant no loan is asked about; on to the classes and reports.
    ASSERT_TRUE(passAccountClasses()) << title().toStdString();
    // Once the last property is done the key itself is removed, not left with an empty list.
    EXPECT_FALSE(session()->data().contains(QStringLiteral("accountIDsMissingAddresses"))) << "every property was asked once";
    ASSERT_TRUE(waitForTitle(QStringLiteral("Your Home\u2019s Value"))) << title().toStdString();
    auto* value = current<ORVDocumentPropertyValueStep>();
    ASSERT_TRUE(value && value->messageView());
    // Of the three addresses only the one in Main Street is in the US, so it is the one the screen
    // names, although the hidden hut and the lake house were asked about as well.
    EXPECT_TRUE(value->messageView()->messageField()->text().startsWith(
        QStringLiteral("\u201cMain Street\u201d has an address in the United States")))
        << value->messageView()->messageField()->text().toStdString();
    render(QStringLiteral("property-value"));
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ASSERT_TRUE(waitFor<ORVDocumentSetupCompleteStep>()) << title().toStdString();
    ASSERT_TRUE(click(QStringLiteral("Done")));
    ASSERT_TRUE(waitForEnd());

    // Read after the assistant has ended, this shows that what was entered in the nested child
    // contexts arrived in the store.
    EXPECT_EQ(stored(main).countryCode, QStringLiteral("US"));
    EXPECT_EQ(stored(lake).countryCode, QStringLiteral("CA"));
    EXPECT_EQ(stored(hut).countryCode, QStringLiteral("DE"));
}

TEST_F(AccountFollowUpRunTests, BackInTheAddressAssistantKeepsThePropertyListedAndGoesBack)
{
    ASSERT_TRUE(reachAccountSetup());
    account(2, QStringLiteral("Lake House"));
    const QString main = account(2, QStringLiteral("Main Street"));
    ASSERT_TRUE(click(QStringLiteral("Finish")));
    ASSERT_TRUE(waitForTitle(addressTitle("Main Street"))) << title().toStdString();
    assistant->attemptBack(nullptr);
    // Waits for the address screen to go away rather than for a certain title, so the test does
    // not fix which screen Back leads to.
    ASSERT_TRUE(apptest::processEventsUntil([this] { return title() != addressTitle("Main Street"); }));
    EXPECT_EQ(assistant->sessionStack().size(), 1) << "the address assistant is gone";
    // Main Street is still listed because its address was not taken, so it can be asked about
    // again.
    EXPECT_EQ(listed(QStringLiteral("accountIDsMissingAddresses")),
              (QStringList{QStringLiteral("Lake House"), QStringLiteral("Main Street")}));
    EXPECT_EQ(stored(main).countryCode, QStringLiteral("-"));
}

// The document was saved and its accounts committed before the address screen came up. Cancelling
// therefore ends the assistant but leaves the document open, with its file and the property in the
// store.
TEST_F(AccountFollowUpRunTests, CancellingTheAddressAssistantEndsTheSetupAndKeepsTheSavedDocument)
{
    ASSERT_TRUE(reachAccountSetup());
    const QString main = account(2, QStringLiteral("Main Street"));
    ASSERT_TRUE(click(QStringLiteral("Finish")));
    ASSERT_TRUE(waitForTitle(addressTitle("Main Street"))) << title().toStdString();
    assistant->attemptCancel(nullptr);
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(shell.controller().documents().contains(document)) << "a saved document is not closed";
    EXPECT_FALSE(document->fileURL().isEmpty());
    EXPECT_TRUE(documentsetuptest::storedDocument(*document).accounts.contains(QStringLiteral("Main Street")));
    EXPECT_EQ(stored(main).countryCode, QStringLiteral("-")) << "no address was entered";
}

TEST_F(AccountFollowUpRunTests, WithoutPropertiesTheAddressesAreSkippedAndNoEstimateIsOffered)
{
    ASSERT_TRUE(reachAccountSetup());
    account(1001, QStringLiteral("Checking"));
    const QString abroad = account(2, QStringLiteral("Chalet"));
    // The one property already has its address, so it is not missing one and no address screen
    // appears. As the address is not in the US, the setup goes from the account classes straight
    // to its last step without the screen about the home's value.
    ASSERT_TRUE(address(abroad, QStringLiteral("CH")));
    ASSERT_TRUE(click(QStringLiteral("Finish")));
    ASSERT_TRUE(passAccountClasses()) << title().toStdString();
    ASSERT_TRUE(waitFor<ORVDocumentSetupCompleteStep>()) << title().toStdString();
}

// Mixes loans that need a property with accounts that do not: 4001 is a mortgage and 5003 a
// home-equity line, while 4000 is a plain loan and 5001 a card. Just the first two kinds are asked
// about, and only while they have no collateral.
TEST_F(AccountFollowUpRunTests, EachUnsecuredLoanIsAskedItsPropertyOnceAndLinkedToTheChoice)
{
    ASSERT_TRUE(followUpUseFixtureSelectExisting(assistants));
    ASSERT_TRUE(reachAccountSetup());
    const QString main = account(2, QStringLiteral("Main Street"));
    // With an address outside the US in place, neither the address screens nor the estimate come
    // between the accounts and the loans.
    ASSERT_TRUE(address(main, QStringLiteral("GB")));
    const QString mortgage = account(4001, QStringLiteral("Home Loan"));
    const QString line = account(5003, QStringLiteral("Equity Line"));
    const QString car = account(4000, QStringLiteral("Car Loan"));
    account(5001, QStringLiteral("Visa"));
    const QString old = account(4001, QStringLiteral("Old Mortgage"));
    {
        const auto context = setupContext();
        // The liability is passed first and the property second. This mortgage is secured before
        // the setup goes on, so it must not appear in the list.
        ASSERT_TRUE(loanContextExtension(*context)->findOrInsertLoanCollateral(old, main, false));
        const auto family = orvcGroupContextExtension(*context)->insertNewGroupWithID(QStringLiteral("G-FAMILY"), QStringLiteral("Family"));
        // The mortgage is put in a group on purpose: the later count of 0 then shows that linking
        // took it out, not that it was never in one.
        ASSERT_TRUE(family && family->insertGroupableObject(context->primaryAccountForId(mortgage), 0));
        ASSERT_TRUE(context->commitChanges());
    }
    ASSERT_TRUE(click(QStringLiteral("Finish")));

    // The mortgage sorted last first; a secured mortgage, a plain loan and a card are never asked.
    ASSERT_TRUE(waitForTitle(followUpFixtureSelectTitle)) << title().toStdString();
    // Sorted by name and asked from the end, as with the addresses, so "Home Loan" comes before
    // "Equity Line".
    EXPECT_EQ(listed(QStringLiteral("unlinkedLoanAccountIDs")), (QStringList{QStringLiteral("Equity Line"), QStringLiteral("Home Loan")}));
    EXPECT_EQ(nested()->data().value(QStringLiteral("currentAccountIDToAssociate")).toString(), mortgage);
    // Properties are the only accounts offered for the choice.
    EXPECT_EQ(nested()->data().value(QStringLiteral("allowedAccountClasses")).toList(), QVariantList{QVariant::fromValue(quint64(2))});
    EXPECT_TRUE(nested()->data().value(QStringLiteral("selectedAccountIDs")).toStringList().isEmpty()) << "nothing preselected";
    // Unlike the address assistant, this one works directly in the setup's context and not in a
    // child of it.
    EXPECT_EQ(orvSessionAccountingContext(*nested()), setupContext());
    // The fixture screen has no account list, so the test puts the choice in the session's data,
    // where the setup reads it when the assistant finishes.
    nested()->data().insert(QStringLiteral("selectedAccountIDs"), QStringList{main});
    ASSERT_TRUE(click(QStringLiteral("Choose")));

    // Both loans are asked on a screen with the same title, so the title alone could still be that
    // of the first one. The list getting shorter shows that the first loan has been dealt with.
    ASSERT_TRUE(apptest::processEventsUntil([this] { return listed(QStringLiteral("unlinkedLoanAccountIDs")).size() == 1; }));
    ASSERT_TRUE(waitForTitle(followUpFixtureSelectTitle)) << title().toStdString();
    // Read from the store while the setup is still running, so the link does not wait for the
    // assistant's end.
    EXPECT_EQ(stored(mortgage).securedBy, QStringLiteral("Main Street")) << "linked and stored at once";
    EXPECT_EQ(stored(mortgage).groups, 0) << "the secured mortgage is in no group of the user";
    // Finished without a choice: the line is not linked and not asked about again.
    ASSERT_TRUE(click(QStringLiteral("Choose")));
    ASSERT_TRUE(waitFor<ORVDocumentChangeAccountClassesStep>()) << title().toStdString();
    // The loan finished without a choice has left the list too, and with the list empty its key is
    // gone.
    EXPECT_FALSE(session()->data().contains(QStringLiteral("unlinkedLoanAccountIDs")));
    EXPECT_TRUE(stored(line).securedBy.isEmpty());
    EXPECT_TRUE(stored(car).securedBy.isEmpty());
    // Skipping a loan is an ordinary answer, so no alert may have come up on the way.
    EXPECT_TRUE(shell.presenter->alerts.isEmpty()) << shell.presenter->alerts.join(u'\n').toStdString();
}

// "Home Loan" sorts after "Equity Line" and is asked first, although it is inserted second; it is
// the one whose link is refused.
TEST_F(AccountFollowUpRunTests, ALinkThatCannotBeStoredIsShownAndTheNextLoanIsAsked)
{
    ASSERT_TRUE(followUpUseFixtureSelectExisting(assistants));
    ASSERT_TRUE(reachAccountSetup());
    const QString main = account(2, QStringLiteral("Main Street"));
    ASSERT_TRUE(address(main, QStringLiteral("GB")));
    account(5003, QStringLiteral("Equity Line"));
    account(4001, QStringLiteral("Home Loan"));
    ASSERT_TRUE(click(QStringLiteral("Finish")));
    ASSERT_TRUE(waitForTitle(followUpFixtureSelectTitle)) << title().toStdString();
    {
        // Saving is refused within this block. The wait for the alert is inside it as well, so the
        // refusal is still in force when the setup tries to store the link.
        apptest::StoreRefusal refusal(*document, QStringLiteral("The disk is full."));
        ASSERT_TRUE(refusal.planted());
        nested()->data().insert(QStringLiteral("selectedAccountIDs"), QStringList{main});
        ASSERT_TRUE(click(QStringLiteral("Choose")));
        ASSERT_TRUE(apptest::processEventsUntil([this] { return !shell.presenter->alerts.isEmpty(); }));
    }
    // The store's own reason has to reach the user in the alert, not just a general message.
    EXPECT_TRUE(shell.presenter->alerts.last().contains(QStringLiteral("The disk is full.")))
        << shell.presenter->alerts.last().toStdString();
    ASSERT_TRUE(waitForTitle(followUpFixtureSelectTitle)) << title().toStdString();
    // The failed loan has left the list and is not asked again; the setup goes on to the remaining
    // one, which is then finished without a choice.
    EXPECT_EQ(listed(QStringLiteral("unlinkedLoanAccountIDs")), QStringList{QStringLiteral("Equity Line")}) << "the loop goes on";
    ASSERT_TRUE(click(QStringLiteral("Choose")));
    ASSERT_TRUE(waitFor<ORVDocumentChangeAccountClassesStep>()) << title().toStdString();
}

} // namespace
