// The document's report settings kept in its store attributes: the overview's settings made on
// first read, account settings only on request, the archive's round trip with entries this program
// does not read, settings kept through saving, closing and reopening the document, independent
// reads, and the strict reading that refuses anything but the settings classes.
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVPersistedReportSettings.h"

#include "app/Support/AppTestSampleDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "platform/KeyedArchiver.h"
#include "support/LogCapture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

namespace PersistedSettingsUIState = ORVAccountingContextUIState;

// A settings object of a class the document's settings never hold.
class PersistedReportSettingsForeign : public ORVFSerializableObject {
public:
    // The name lies outside the settings classes, so an archive holding this object has to be
    // refused. The refusal test also looks for this exact text in the log, so a change here must
    // be made there too.
    QString className() const override { return QStringLiteral("ORVForeignSettings"); }
};

// Wraps the object in the reference type under which settings entries hold objects. The tests take
// entries out again with value<orv::CodingRef>(), which needs the variant to hold exactly that
// type.
QVariant persistedReportSettingsTestsRef(const std::shared_ptr<orv::KeyedCoding>& object)
{
    return QVariant::fromValue(orv::CodingRef(object));
}

// Gives the rule as a shared object, ready to be put into a raw data() map. The typed setters,
// such as setTagsRecurrenceRule, take the rule itself instead.
std::shared_ptr<ORVFDateRecurrenceRule> persistedReportSettingsTestsRule(orv::CalendarUnit unit, qint64 interval)
{
    return std::make_shared<ORVFDateRecurrenceRule>(unit, interval);
}

// Only a fragment of the message. The tests look for it with contains, so whatever else the line
// says may vary.
const QString persistedReportSettingsTestsLogLine = QStringLiteral("report settings could not be read");

// A new document and its main context.
class PersistedReportSettingsTests : public ::testing::Test {
protected:
    // A fatal failure in here makes GoogleTest skip the test body, so the tests can use the
    // context without checking it again. TearDown still runs and closes the document.
    void SetUp() override
    {
        orv::Error error;
        ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error)) << error.localizedDescription().toStdString();
        context = document.accountingContext();
        ASSERT_TRUE(context);
    }
    void TearDown() override { document.close(); }

    // Returns only after the block has run, which is why the blocks may capture locals by
    // reference and hand results back through them. An ASSERT inside a block leaves that block
    // alone; the calling test carries on.
    void perform(const std::function<void()>& block) { context->performBlockAndWait(block); }
    // Stores the value as the document's settings attribute and commits it.
    void store(const QVariant& value)
    {
        // Adding the attribute and committing it happen in one block, so the next read starts from
        // the committed value. The value goes in raw, without the settings' own writing, which
        // lets a test plant content that writing would never produce.
        perform([&] {
            context->addStoreAttributes({{ORVPersistedReportSettingsDataKey, value}});
            ASSERT_TRUE(context->commitStoreAttributes());
        });
    }
    // The settings object is assigned inside the block and outlives it. The flag's pointer is
    // passed on as given, null when the caller does not care whether the stored value was
    // readable.
    std::shared_ptr<ORVPersistedReportSettings> read(bool* unreadable = nullptr)
    {
        std::shared_ptr<ORVPersistedReportSettings> settings;
        perform([&] { settings = PersistedSettingsUIState::persistedReportSettings(*context, unreadable); });
        return settings;
    }
    // Goes through the program's own writing, unlike store(). Setting only places the archived
    // settings among the attributes; the commit after it is a step of its own, and each reports
    // its own failure.
    void write(const ORVPersistedReportSettings& settings)
    {
        perform([&] {
            orv::Error error;
            ASSERT_TRUE(PersistedSettingsUIState::setPersistedReportSettings(*context, settings, &error))
                << error.debugDescription().toStdString();
            ASSERT_TRUE(context->commitStoreAttributes(&error)) << error.debugDescription().toStdString();
        });
    }
    // Answers the attribute as it lies in the store, not decoded. An invalid variant means there
    // is no attribute at all, which differs from settings that were stored empty.
    QVariant stored()
    {
        QVariant value;
        perform([&] { value = context->fetchStoreAttributes().value(ORVPersistedReportSettingsDataKey); });
        return value;
    }

    // Declared before the context, so the context pointer is released first when the fixture is
    // destroyed.
    ORVDocument document;
    std::shared_ptr<ORVCAccountingContext> context;
};

// The order of the checks matters: overviewSettings() adds an entry when it finds none, so
// everything about untouched settings has to be checked before it is called.
TEST_F(PersistedReportSettingsTests, ADocumentWithoutSettingsMakesTheOverviewsOnFirstReadAndNoAccountsUnasked)
{
    EXPECT_FALSE(stored().isValid());
    // Starts as true, so the false expected below proves that reading set the flag rather than
    // left it alone.
    bool unreadable = true;
    const auto settings = read(&unreadable);
    ASSERT_TRUE(settings);
    EXPECT_FALSE(unreadable);
    EXPECT_TRUE(settings->data().isEmpty());

    // With create false, an unknown ID gives null and not an empty object.
    EXPECT_FALSE(settings->accountSettingsForAccountID(QStringLiteral("A1"), false));
    EXPECT_TRUE(settings->data().isEmpty()) << "asking without create adds nothing";

    const auto overview = settings->overviewSettings();
    ASSERT_TRUE(overview);
    EXPECT_TRUE(overview->data().isEmpty());
    EXPECT_EQ(settings->data().keys(), QStringList{ORVPersistedReportOverviewSettingsKey}) << "stored in the settings on first read";
    // Compares pointers: the entry is the very object that was answered. A change made through the
    // answered object is therefore a change of the settings, with no need to set it again.
    EXPECT_EQ(settings->data().value(ORVPersistedReportOverviewSettingsKey).value<orv::CodingRef>(), overview);
    EXPECT_EQ(settings->overviewSettings(), overview) << "the next read answers the stored object";
    // The new overview entry lives only in the settings object in memory. It would reach the
    // document only through setPersistedReportSettings.
    EXPECT_FALSE(stored().isValid()) << "reading writes nothing into the document";
}

TEST_F(PersistedReportSettingsTests, TheOverviewsSettingsAreTheStoredEntryOrNewOnesInItsPlace)
{
    // Holds one value, so that an empty data() later tells a newly made object from this one.
    const auto kept = std::make_shared<ORVOverviewSummarySettings>();
    kept->data().insert(QStringLiteral("selectedBudgetID"), QStringLiteral("B1"));
    struct Case {
        const char* name;
        QVariant entry; // invalid: no entry
        bool answersEntry;
    };
    // The first three rows must lead to new settings: nothing there, a value that is no object,
    // and an object of the wrong settings class. Only the last row holds what the overview may
    // answer.
    const Case cases[] = {
        {"no entry", QVariant(), false},
        {"a string", QStringLiteral("overview"), false},
        {"an account's settings", persistedReportSettingsTestsRef(std::make_shared<ORVAccountAspectSettings>()), false},
        {"overview settings", persistedReportSettingsTestsRef(kept), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each row, because overviewSettings() replaces an unusable entry and would
        // otherwise spoil the next row.
        ORVPersistedReportSettings settings;
        if (c.entry.isValid())
            settings.data().insert(ORVPersistedReportOverviewSettingsKey, c.entry);
        const auto overview = settings.overviewSettings();
        ASSERT_TRUE(overview);
        EXPECT_EQ(overview == kept, c.answersEntry);
        // Holds in every row: whatever was answered is now the entry. For the string row, the text
        // "overview" has given way to the new object.
        EXPECT_EQ(settings.data().value(ORVPersistedReportOverviewSettingsKey).value<orv::CodingRef>(), overview);
        EXPECT_EQ(overview->data().isEmpty(), !c.answersEntry);
    }

    // Set settings are the ones answered and archived; none removes the entry.
    ORVPersistedReportSettings settings;
    settings.setOverviewSettings(kept);
    EXPECT_EQ(settings.overviewSettings(), kept);
    // Decoding makes new objects, so from here on the content is compared and not the pointer.
    const auto read = ORVPersistedReportSettings::fromArchivedData(settings.archivedData());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->overviewSettings()->data().value(QStringLiteral("selectedBudgetID")).toString(), QStringLiteral("B1"));
    settings.setOverviewSettings(nullptr);
    EXPECT_FALSE(settings.data().contains(ORVPersistedReportOverviewSettingsKey));
    // The test still holds kept, so its address cannot be reused; a different pointer really means
    // a newly made object.
    EXPECT_NE(settings.overviewSettings(), kept);
}

// Sends settings through the archive twice. The second trip starts from the decoded object, so an
// entry dropped or altered while decoding would show up as missing at the end.
TEST_F(PersistedReportSettingsTests, EntriesTravelThroughTheArchiveAndUnknownKeysStayAsTheyWere)
{
    ORVPersistedReportSettings settings;
    auto account = settings.accountSettingsForAccountID(QStringLiteral("A1"), true);
    ASSERT_TRUE(account);
    EXPECT_EQ(settings.accountSettingsForAccountID(QStringLiteral("A1"), false), account) << "create adds it under the ID";
    // The overview and the accounts share one map, with account IDs as keys. The overview's own
    // key is therefore refused even with create true, or an account's settings could take the
    // overview's place.
    EXPECT_FALSE(settings.accountSettingsForAccountID(ORVPersistedReportOverviewSettingsKey, true)) << "the overview's key is no account";
    account->setTagsRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitWeekOfYear, 2));
    account->setExcludedSpendingDestinationAccountIDs({QStringLiteral("C1"), QStringLiteral("C2")});
    // A key without a typed accessor in these tests, put straight into the map. It must still be
    // there after both trips.
    account->data().insert(QStringLiteral("laterKey"), QStringLiteral("kept"));

    const auto overview = settings.overviewSettings();
    overview->data().insert(QStringLiteral("selectedBudgetID"), QStringLiteral("B7"));
    // Together with the string above and the rule below, this gives the overview one entry each of
    // text, bytes and object, so the archive is tried with all three kinds.
    overview->data().insert(QStringLiteral("netWorthSourceAccountConfiguration"), QByteArray("\x01\x02", 2));
    overview->data().insert(QStringLiteral("remindersRecurrenceRule"),
                            persistedReportSettingsTestsRef(persistedReportSettingsTestsRule(orv::CalendarUnitYear, 1)));

    const auto read = ORVPersistedReportSettings::fromArchivedData(settings.archivedData());
    ASSERT_TRUE(read);
    // Compares by content, since decoding has built separate objects. It comes before any call on
    // read that could add an entry.
    EXPECT_TRUE(orvPersistedSettingsEqual(*read, settings));
    const auto readAccount = read->accountSettingsForAccountID(QStringLiteral("A1"), false);
    ASSERT_TRUE(readAccount);
    EXPECT_EQ(readAccount->tagsRecurrenceRule(), ORVFDateRecurrenceRule(orv::CalendarUnitWeekOfYear, 2));
    // A rule that was never set is answered as none, not as some default rule.
    EXPECT_FALSE(readAccount->spendingRecurrenceRule());
    EXPECT_EQ(readAccount->excludedSpendingDestinationAccountIDs(), (QStringList{QStringLiteral("C1"), QStringLiteral("C2")}));

    // Written again after a change of the account's settings: the rest is as it was.
    readAccount->setSpendingRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitQuarter, 1));
    // The difference lies two levels down, in a rule inside the account's settings: read now has a
    // spending rule of one quarter, settings has none. The comparison has to descend into the
    // entries to notice.
    EXPECT_FALSE(orvPersistedSettingsEqual(*read, settings)) << "a changed rule inside makes the settings differ";
    const auto again = ORVPersistedReportSettings::fromArchivedData(read->archivedData());
    ASSERT_TRUE(again);
    const auto keptOverview = again->overviewSettings();
    // overviewSettings() would quietly make an empty object if the entry had been lost. Comparing
    // with the filled original rules that out.
    EXPECT_TRUE(orvPersistedSettingsEqual(*keptOverview, *overview));
    EXPECT_NE(keptOverview, overview);
    const auto keptAccount = again->accountSettingsForAccountID(QStringLiteral("A1"), false);
    ASSERT_TRUE(keptAccount);
    EXPECT_EQ(keptAccount->spendingRecurrenceRule(), ORVFDateRecurrenceRule(orv::CalendarUnitQuarter, 1));
    EXPECT_EQ(keptAccount->data().value(QStringLiteral("laterKey")).toString(), QStringLiteral("kept"));
}

// Uses no fixture, because the test needs two documents one after the other on the same package,
// the first closed before the second reads.
TEST(PersistedReportSettingsDocumentTests, WrittenSettingsComeBackEqualAfterClosingAndReopeningTheDocument)
{
    // The folder is removed when this object is destroyed, so it is declared ahead of both
    // documents and outlasts them.
    QTemporaryDir folder;
    const QUrl url = apptest::makePackage(folder.path(), QStringLiteral("Settings"), {QStringLiteral("Cash")});
    ASSERT_FALSE(url.isEmpty());
    orv::Error error;
    // Lives outside the first document's scope, so what was written can be compared with what the
    // reopened document reads.
    std::shared_ptr<ORVPersistedReportSettings> written;
    {
        ORVDocument document;
        ASSERT_TRUE(document.readFromURL(url, ORVDocumentTypeName, &error)) << error.localizedDescription().toStdString();
        const auto context = document.accountingContext();
        context->performBlockAndWait([&] {
            written = PersistedSettingsUIState::persistedReportSettings(*context);
            const auto overview = written->overviewSettings();
            overview->data().insert(QStringLiteral("selectedBudgetID"), QStringLiteral("B1"));
            overview->data().insert(QStringLiteral("spendingRecurrenceRule"),
                                    persistedReportSettingsTestsRef(persistedReportSettingsTestsRule(orv::CalendarUnitQuarter, 1)));
            const auto account = written->accountSettingsForAccountID(QStringLiteral("A1"), true);
            account->setRemindersRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitYear, 1));
            account->setExcludedSpendingDestinationAccountIDs({QStringLiteral("C9")});
            // Three steps bring a change to disk, in this order: the settings are put into the
            // attributes, the attributes are committed, and the document is saved below. Until the
            // first of them, the edits above exist only in the written object.
            ASSERT_TRUE(PersistedSettingsUIState::setPersistedReportSettings(*context, *written, &error));
            ASSERT_TRUE(context->commitStoreAttributes(&error)) << error.debugDescription().toStdString();
        });
        ASSERT_TRUE(document.writeSafelyToURL(url, ORVDocumentTypeName, ORVDocument::SaveOperation::Save, &error))
            << error.localizedDescription().toStdString();
        document.close();
    }
    ORVDocument reopened;
    ASSERT_TRUE(reopened.readFromURL(url, ORVDocumentTypeName, &error)) << error.localizedDescription().toStdString();
    const auto context = reopened.accountingContext();
    context->performBlockAndWait([&] {
        bool unreadable = true;
        const auto read = PersistedSettingsUIState::persistedReportSettings(*context, &unreadable);
        ASSERT_TRUE(read);
        EXPECT_FALSE(unreadable);
        // Compared first, while read is untouched: the overviewSettings() call on the next line
        // would add an entry if none had been stored.
        EXPECT_TRUE(orvPersistedSettingsEqual(*read, *written));
        EXPECT_EQ(read->overviewSettings()->data().value(QStringLiteral("selectedBudgetID")).toString(), QStringLiteral("B1"));
        // Asks with create false, so settings lost on the way give null here instead of a new
        // empty object.
        const auto account = read->accountSettingsForAccountID(QStringLiteral("A1"), false);
        ASSERT_TRUE(account);
        EXPECT_EQ(account->remindersRecurrenceRule(), ORVFDateRecurrenceRule(orv::CalendarUnitYear, 1));
        EXPECT_EQ(account->excludedSpendingDestinationAccountIDs(), QStringList{QStringLiteral("C9")});
    });
    reopened.close();
}

// Each read decodes the stored attribute anew, so two readers share nothing. Whoever changes
// settings must write them back, and a write stores the whole object, not just the changed part.
TEST_F(PersistedReportSettingsTests, TwoReadsGiveIndependentObjectsAndAChangeIsLostUnlessWritten)
{
    ORVPersistedReportSettings initial;
    initial.accountSettingsForAccountID(QStringLiteral("A1"), true)
        ->setTagsRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1));
    // Called for its effect only: it places an empty overview entry in the settings, so both reads
    // below find a stored one.
    initial.overviewSettings();
    write(initial);

    const auto first = read();
    const auto second = read();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_TRUE(orvPersistedSettingsEqual(*first, *second));
    // Independence has to reach the nested objects too. Two separate outer objects sharing one
    // overview would still pass a change from one to the other.
    EXPECT_NE(first->overviewSettings(), second->overviewSettings());
    const auto firstAccount = first->accountSettingsForAccountID(QStringLiteral("A1"), false);
    const auto secondAccount = second->accountSettingsForAccountID(QStringLiteral("A1"), false);
    ASSERT_TRUE(firstAccount && secondAccount);
    EXPECT_NE(firstAccount, secondAccount);

    // From here the first object says every year and B2, while the second object and the store
    // keep every month and no budget.
    firstAccount->setTagsRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitYear, 1));
    first->overviewSettings()->data().insert(QStringLiteral("selectedBudgetID"), QStringLiteral("B2"));
    EXPECT_EQ(secondAccount->tagsRecurrenceRule(), ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1));
    EXPECT_TRUE(second->overviewSettings()->data().isEmpty());
    // A fresh read shows the store itself, untouched by the edits made to the first object.
    EXPECT_EQ(read()->accountSettingsForAccountID(QStringLiteral("A1"), false)->tagsRecurrenceRule(),
              ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1))
        << "not written: lost";

    // The same edits, now written: the next read answers the yearly rule and B2.
    write(*first);
    const auto third = read();
    EXPECT_EQ(third->accountSettingsForAccountID(QStringLiteral("A1"), false)->tagsRecurrenceRule(),
              ORVFDateRecurrenceRule(orv::CalendarUnitYear, 1));
    EXPECT_EQ(third->overviewSettings()->data().value(QStringLiteral("selectedBudgetID")).toString(), QStringLiteral("B2"));
}

// Reading is all or nothing: a single entry of a class not allowed at its place makes the whole
// attribute unreadable, and empty settings are answered. Writing must then stop, or those empty
// settings would replace what the user has stored.
TEST_F(PersistedReportSettingsTests, OnlyTheSettingsClassesAreReadAndAnythingElseIsRefusedWithALogLine)
{
    // Fills new settings and archives them in the regular way, so these rows differ from good data
    // only in what fill puts in.
    const auto archive = [](const std::function<void(ORVPersistedReportSettings&)>& fill) {
        auto settings = std::make_shared<ORVPersistedReportSettings>();
        fill(*settings);
        return QVariant(settings->archivedData());
    };
    // Archives any object as the root. The settings' own archivedData() always has settings as its
    // root and could not produce these rows.
    const auto archiveOf = [](const std::shared_ptr<orv::KeyedCoding>& root) {
        return QVariant(orv::KeyedArchiver::archivedData(persistedReportSettingsTestsRef(root), orv::PropertyListFormat::Binary));
    };
    const auto foreign = [] { return persistedReportSettingsTestsRef(std::make_shared<PersistedReportSettingsForeign>()); };
    const auto rule = [] { return persistedReportSettingsTestsRef(persistedReportSettingsTestsRule(orv::CalendarUnitMonth, 1)); };
    struct Case {
        const char* name;
        QVariant attribute;
        bool readable;
        // Rows that leave this out get false; for them the test does not ask for a class name in
        // the log.
        bool namesForeignClass = false; // the log line names the class refused
    };
    const Case cases[] = {
        {"the settings classes, rules inside them and values", archive([&](ORVPersistedReportSettings& s) {
             // A rule is allowed here because it lies inside a settings object. The same rule
             // directly in the outer map is refused in a later row.
             s.overviewSettings()->data().insert(QStringLiteral("tagsRecurrenceRule"), rule());
             auto account = s.accountSettingsForAccountID(QStringLiteral("A1"), true);
             // The rule sits in a list inside a map, so an allowed class must be accepted below
             // several levels of containers.
             account->data().insert(QStringLiteral("nested"), QVariantMap{{QStringLiteral("rules"), QVariantList{rule()}}});
             // Plain values need no settings object around them: text, a number and bytes may
             // stand directly in the outer map.
             s.data().insert(QStringLiteral("note"), QVariantList{QStringLiteral("text"), 7, QByteArray("b")});
         }),
         true},
        {"a foreign class as the root", archiveOf(std::make_shared<PersistedReportSettingsForeign>()), false, true},
        {"an account's settings as the root", archiveOf(std::make_shared<ORVAccountAspectSettings>()), false},
        {"a foreign class under an account's ID",
         archive([&](ORVPersistedReportSettings& s) { s.data().insert(QStringLiteral("A1"), foreign()); }), false, true},
        {"a foreign class inside the overview's settings",
         archive([&](ORVPersistedReportSettings& s) { s.overviewSettings()->data().insert(QStringLiteral("extra"), foreign()); }), false,
         true},
        {"a foreign class in a list of an account's settings", archive([&](ORVPersistedReportSettings& s) {
             // The key is a known one and would normally hold a list of IDs. A familiar key does
             // not excuse a foreign class within its list.
             s.accountSettingsForAccountID(QStringLiteral("A1"), true)
                 ->data()
                 .insert(QStringLiteral("excludedSpendingDestinationAccountIDs"), QVariantList{foreign()});
         }),
         false, true},
        {"a rule outside any settings object",
         archive([&](ORVPersistedReportSettings& s) { s.data().insert(QStringLiteral("rule"), rule()); }), false},
        {"settings inside settings", archive([&](ORVPersistedReportSettings& s) {
             // The class itself is allowed, but not at this place: an account's settings belong
             // directly in the outer map, not inside another account's settings.
             s.accountSettingsForAccountID(QStringLiteral("A1"), true)
                 ->data()
                 .insert(QStringLiteral("inner"), persistedReportSettingsTestsRef(std::make_shared<ORVAccountAspectSettings>()));
         }),
         false},
        {"bytes that are no archive", QByteArray("not an archive"), false},
        {"a string instead of data", QStringLiteral("settings"), false},
    };
    // All rows share one document; each store() replaces the attribute left by the row before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.attribute.isValid());
        // Guards the table itself. Empty bytes would mean that the row was never archived, and its
        // refusal would then say nothing about the classes.
        ASSERT_FALSE(c.attribute.metaType() == QMetaType::fromType<QByteArray>() && c.attribute.toByteArray().isEmpty())
            << "the case archived";
        store(c.attribute);
        // Begins after the value has been stored, so the lines it holds come from the reading that
        // follows.
        orvtest::LogCapture log;
        // Starts as the opposite of the expected answer, so a read that never sets the flag fails
        // in every row.
        bool unreadable = !c.readable;
        const auto settings = read(&unreadable);
        ASSERT_TRUE(settings);
        EXPECT_EQ(unreadable, !c.readable);
        // Checks both ways: a refused value must leave the line, and a readable one must not.
        EXPECT_EQ(log.contains(persistedReportSettingsTestsLogLine), !c.readable) << log.lines().join(QLatin1Char('\n')).toStdString();
        if (c.namesForeignClass) {
            EXPECT_TRUE(log.contains(QStringLiteral("ORVForeignSettings")));
        }
        if (c.readable) {
            EXPECT_FALSE(settings->data().isEmpty());
            continue;
        }
        EXPECT_TRUE(settings->data().isEmpty()) << "empty settings in place of what cannot be read";
        perform([&] {
            orv::Error error;
            EXPECT_FALSE(PersistedSettingsUIState::persistedReportSettingsForWriting(*context, &error));
            EXPECT_FALSE(error.isNull());
        });
        // Compares the raw attribute, so even a rewrite in another form would be noticed after
        // both reads.
        EXPECT_EQ(stored(), c.attribute) << "what is stored stays";
    }
}

} // namespace
