// Displayable items: conformance, identity, archives, the pasteboard, web items and the requests
// that walk the action chain.
#include "SourceList/Public/ORVDisplayableItem.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVWebItem.h"

#include "MacOSSupport/Controllers/ORVMViewController.h"
#include "MacOSSupport/Controllers/ORVMWindowController.h"
#include "platform/Error.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedCoding.h"
#include "platform/PropertyList.h"
#include "support/LogCapture.h"

#include <QDateTime>
#include <QMainWindow>
#include <QMimeData>
#include <QPointF>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// The base type; tests append a component such as ".liability" to get a subtype of it.
const QString DisplayableItemTestsAccount = QStringLiteral("com.orvworks.tallora.displayable.account");

// A type conforms to a parent when it equals the parent or goes on from it with a dot.
// "displayable.accounts" starts with the text "displayable.account", but the next character is
// "s", so it does not conform. Components in between cannot be skipped either:
// "budget.envelope.summary" conforms to "budget" but not to "budget.summary".
TEST(DisplayableItemTests, TypesConformByWholeComponents)
{
    struct Case {
        const char* type;
        const char* parent;
        // The relation runs one way: a subtype conforms to its parent, the parent does not conform
        // to the subtype. A missing type on either side gives false.
        bool conforms;
    };
    const Case cases[] = {
        {"com.orvworks.tallora.displayable.account.asset.real-estate", "com.orvworks.tallora.displayable.account.asset", true},
        {"com.orvworks.tallora.displayable.account.asset.real-estate", "com.orvworks.tallora.displayable.account", true},
        {"com.orvworks.tallora.displayable.account", "com.orvworks.tallora.displayable.account", true},
        {"com.orvworks.tallora.displayable.accounts", "com.orvworks.tallora.displayable.account", false},
        {"com.orvworks.tallora.displayable.accountx.asset", "com.orvworks.tallora.displayable.account", false},
        {"com.orvworks.tallora.displayable.budget.envelope.summary", "com.orvworks.tallora.displayable.budget.summary", false},
        {"com.orvworks.tallora.displayable.budget.envelope.summary", "com.orvworks.tallora.displayable.budget", true},
        {"com.orvworks.tallora.displayable.account", "com.orvworks.tallora.displayable.account.asset", false},
        {nullptr, "com.orvworks.tallora.displayable.account", false},
        {"com.orvworks.tallora.displayable.account", nullptr, false},
    };
    for (const Case& item : cases) {
        // A nullptr in the table becomes a null QString, the form in which a missing type reaches
        // the function.
        const QString type = item.type ? QString::fromUtf8(item.type) : QString();
        const QString parent = item.parent ? QString::fromUtf8(item.parent) : QString();
        EXPECT_EQ(ORVDisplayableItem::displayableItemTypeConformsToType(type, parent), item.conforms)
            << (item.type ? item.type : "(none)") << " / " << (item.parent ? item.parent : "(none)");
    }
    EXPECT_TRUE(ORVDisplayableItem(DisplayableItemTestsAccount + QStringLiteral(".liability"), QStringLiteral("a"))
                    .conformsToType(DisplayableItemTestsAccount));
    EXPECT_FALSE(ORVDisplayableItem(DisplayableItemTestsAccount, QStringLiteral("a")).conformsToType(QString()));
}

// Type and identifier together make the identity. Properties stay out of both equality and hash,
// so changing them does not misplace an item already in a set.
TEST(DisplayableItemTests, EqualityAndHashIgnoreProperties)
{
    const ORVDisplayableItem first(DisplayableItemTestsAccount, QStringLiteral("A-1"), QVariantMap{{QStringLiteral("mode"), 1}});
    const ORVDisplayableItem second(DisplayableItemTestsAccount, QStringLiteral("A-1"), QVariantMap{{QStringLiteral("mode"), 2}});
    const ORVDisplayableItem otherType(QStringLiteral("com.orvworks.tallora.displayable.report"), QStringLiteral("A-1"));
    EXPECT_EQ(first, second);
    EXPECT_EQ(qHash(first), qHash(second));
    EXPECT_NE(first, otherType);
    // Equality needs a real identity on both sides. Without one, two items built alike still
    // differ, so unidentified items are not merged by accident.
    EXPECT_NE(ORVDisplayableItem(), ORVDisplayableItem()) << "a null item equals no other item";
    const ORVDisplayableItem noIdentifier(DisplayableItemTestsAccount, QString());
    EXPECT_EQ(noIdentifier, noIdentifier) << "but itself";
    EXPECT_NE(noIdentifier, ORVDisplayableItem(DisplayableItemTestsAccount, QString()));
    // The first two items are equal and collapse into one entry, leaving that one and the report:
    // 2. This works only while equal items also hash alike.
    QSet<ORVDisplayableItem> set{first, second, otherType};
    EXPECT_EQ(set.size(), 2);
}

TEST(DisplayableItemTests, PropertiesStartEmptyCanBeClearedAndCopiesAreTheirOwn)
{
    // Passing nullopt to the constructor gives an empty map, while passing it to setProperties
    // further down leaves no map at all. Callers have to tell "empty" from "cleared".
    ORVDisplayableItem item(DisplayableItemTestsAccount, QStringLiteral("A-1"), std::nullopt);
    EXPECT_EQ(item.properties(), std::optional<QVariantMap>(QVariantMap()));
    // Plain copying shares the record, so the properties set through one handle on the next line
    // are seen through the other. Use copy() where later changes must not spread.
    ORVDisplayableItem shared = item; // the same record
    item.setProperties(QVariantMap{{QStringLiteral("k"), QStringLiteral("v")}});
    EXPECT_EQ(shared.property(QStringLiteral("k")), QVariant(QStringLiteral("v")));
    // Taken before the properties are cleared, so the last check can show that clearing the
    // original leaves this copy's map in place.
    ORVDisplayableItem copied = item.copy();
    EXPECT_EQ(copied, item);
    EXPECT_EQ(copied.properties(), item.properties());
    item.setProperties(std::nullopt);
    EXPECT_FALSE(item.properties().has_value());
    EXPECT_TRUE(copied.properties().has_value()) << "a copy has a record of its own";
}

// Properties that a property list cannot hold are reported, whichever way the check takes: the
// report follows the property list's own rule for plain and for unusual values alike.
TEST(DisplayableItemTests, PropertiesAPropertyListCannotHoldAreReported)
{
    // U+D800 is the first half of a surrogate pair, and the "b" after it is not a second half, so
    // the text is not valid UTF-16. In the pair below, U+D83D is followed by U+DE00 and the two
    // form one character.
    const QString unpaired = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b");
    const QString withNul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    const QString pair = QStringLiteral("x") + QChar(0xD83D) + QChar(0xDE00);
    const struct {
        const char* name;
        QVariantMap properties;
        // Whether a complaint is expected in the log. The item is still built and the setter still
        // returns in these cases; the log is where the report shows.
        bool reported;
    } cases[] = {
        {"plain values", {{"mode", 1}, {"name", QStringLiteral("Checking")}, {"on", true}, {"rate", 1.5}, {"big", qint64(1) << 40}}, false},
        {"nested lists and maps", {{"ids", QStringList{"a", "b"}}, {"list", QVariantList{1, QVariantMap{{"k", QByteArray("v")}}}}}, false},
        {"a surrogate pair", {{"text", pair}}, false},
        {"a date", {{"when", QDateTime(QDate(2026, 1, 2), QTime(3, 4), Qt::UTC)}}, false},
        {"an unpaired surrogate", {{"text", unpaired}}, true},
        {"U+0000 in a text", {{"text", withNul}}, true},
        {"U+0000 in a key", {{withNul, 1}}, true},
        {"U+0000 deep in a list", {{"list", QVariantList{QVariantList{withNul}}}}, true},
        {"a value of another kind", {{"point", QPointF(1, 2)}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Checks the table itself first. If the property list's rule changes, this line fails and
        // points at the table rather than at the item.
        EXPECT_EQ(!orv::PropertyList::isValidPropertyList(c.properties), c.reported) << "the table follows the property list's rule";
        orvtest::LogCapture log;
        // The constructor and the setter are separate ways in, and each has to make the check.
        const ORVDisplayableItem item(DisplayableItemTestsAccount, QStringLiteral("A"), c.properties);
        EXPECT_EQ(log.contains(QStringLiteral("Properties must be valid property list objects")), c.reported);
        ORVDisplayableItem other(DisplayableItemTestsAccount, QStringLiteral("B"));
        // Started only after the second item is built, so whatever this capture holds comes from
        // setProperties.
        orvtest::LogCapture setLog;
        other.setProperties(c.properties);
        EXPECT_EQ(setLog.contains(QStringLiteral("Properties must be valid property list objects")), c.reported);
    }
}

TEST(DisplayableItemTests, AnArchiveReadsBackWholeAndAForeignClassIsRefused)
{
    // One value of each kind that has to survive the archive: text, number, flag, date, bytes,
    // list and nested map. The comparison after reading back covers the whole map, so a value lost
    // or changed on the way fails the test.
    const QVariantMap properties{
        {QStringLiteral("text"), QStringLiteral("Summary")},
        {QStringLiteral("number"), qint64(42)},
        {QStringLiteral("flag"), true},
        {QStringLiteral("when"), QDateTime::fromMSecsSinceEpoch(1700000000000LL, Qt::UTC)},
        {QStringLiteral("bytes"), QByteArray("\x01\x02", 2)},
        {QStringLiteral("list"), QVariantList{QStringLiteral("a"), qint64(1)}},
        {QStringLiteral("nested"), QVariantMap{{QStringLiteral("inner"), QStringLiteral("x")}}},
    };
    const ORVDisplayableItem item(DisplayableItemTestsAccount, QStringLiteral("A-1"), properties);
    orv::Error error;
    const std::optional<ORVDisplayableItem> back = ORVDisplayableItem::fromArchivedData(item.archivedData(), &error);
    ASSERT_TRUE(back) << error.localizedDescription().toStdString();
    EXPECT_EQ(back->type(), item.type());
    EXPECT_EQ(back->identifier(), item.identifier());
    EXPECT_EQ(back->properties(), item.properties());

    // An archive whose properties hold an object of another class.
    class Foreign final : public orv::KeyedCoding {
    public:
        QString archivedClassName() const override { return QStringLiteral("ORVSomethingElse"); }
        void encodeWithCoder(orv::KeyedArchiver& coder) const override { coder.encodeObject(QStringLiteral("x"), QStringLiteral("x")); }
    };
    class ItemWithForeignProperty final : public orv::KeyedCoding {
    public:
        // The outer object claims the expected class name and uses the same keys as a genuine
        // item, so reading gets as far as the properties. The foreign object inside them is then
        // the only thing left to refuse.
        QString archivedClassName() const override { return QStringLiteral("ORVDisplayableItem"); }
        void encodeWithCoder(orv::KeyedArchiver& coder) const override
        {
            coder.encodeObject(DisplayableItemTestsAccount, QStringLiteral("type"));
            coder.encodeObject(QStringLiteral("A-1"), QStringLiteral("identifier"));
            const orv::CodingRef foreign = std::make_shared<Foreign>();
            // The foreign object sits inside a map, so checking only the class of the outermost
            // object would let it through.
            coder.encodeObject(QVariantMap{{QStringLiteral("evil"), QVariant::fromValue(foreign)}}, QStringLiteral("properties"));
        }
    };
    const orv::CodingRef forged = std::make_shared<ItemWithForeignProperty>();
    const QByteArray bytes = orv::KeyedArchiver::archivedData(QVariant::fromValue(forged));
    // Without this, an archiver that produced nothing would make the refusal below pass for the
    // wrong reason.
    ASSERT_FALSE(bytes.isEmpty());
    // A fresh error object, so that a non-null value can only come from the refusal being tested.
    orv::Error refusal;
    EXPECT_FALSE(ORVDisplayableItem::fromArchivedData(bytes, &refusal));
    EXPECT_FALSE(refusal.isNull());
    // The error pointer is optional; data that is no archive gives an empty result here too.
    EXPECT_FALSE(ORVDisplayableItem::fromArchivedData(QByteArray("not an archive")));
}

TEST(DisplayableItemTests, ThePasteboardOffersOneTypeAndTheDescriptionAsText)
{
    const ORVDisplayableItem item(DisplayableItemTestsAccount, QStringLiteral("A-1"),
                                  QVariantMap{{QStringLiteral("k"), QStringLiteral("v")}});
    EXPECT_EQ(ORVDisplayableItem::writableTypesForPasteboard(), QStringList{QStringLiteral("com.orvworks.tallora.displayable-item")});
    EXPECT_EQ(ORVDisplayableItem::readableTypesForPasteboard(), QStringList{QStringLiteral("com.orvworks.tallora.displayable-item")});
    // The caller owns the object that makeMimeData returns.
    std::unique_ptr<QMimeData> data(item.makeMimeData());
    // The text is a description for people, for pasting into a plain text field. Its wording
    // carries no item data that is read back.
    EXPECT_TRUE(data->text().startsWith(QStringLiteral("<ORVDisplayableItem"))) << data->text().toStdString();
    EXPECT_TRUE(data->text().contains(QStringLiteral("identifier=A-1")));
    const std::optional<ORVDisplayableItem> back = ORVDisplayableItem::fromMimeData(data.get());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, item);
    // Carries the same text but not the item's own type. Reading goes by that type and does not
    // parse the description.
    QMimeData plain;
    plain.setText(data->text());
    EXPECT_FALSE(ORVDisplayableItem::fromMimeData(&plain)) << "text alone makes no item";
}

TEST(DisplayableItemTests, WebItemsWithAndWithoutHomeSiteAndOnlyForWebURLs)
{
    // The scheme and host are lower-cased and the dot segments resolved: /a/./b/../login becomes
    // /a/b/../login and then /a/login. The home site's /x/../ shrinks to / in the same way.
    const std::optional<ORVDisplayableItem> withHome = ORVWebItem::makeDisplayableItemForURL(
        QUrl(QStringLiteral("HTTPS://Bank.Example/a/./b/../login")), QUrl(QStringLiteral("https://bank.example/x/../")));
    ASSERT_TRUE(withHome);
    EXPECT_EQ(withHome->type(), QStringLiteral("ORVURLRequest"));
    EXPECT_EQ(withHome->identifier(), QStringLiteral("https://bank.example/a/login"));
    EXPECT_EQ(withHome->property(ORVWebItemURLKey), QVariant(QStringLiteral("https://bank.example/a/login")));
    EXPECT_EQ(ORVWebItem::homeSiteURL(*withHome), QUrl(QStringLiteral("https://bank.example/")));

    // Without a home site the stored URL keeps its /a/../b, while the identifier is standardised
    // to /b. The equality check further down depends on that difference.
    const QUrl given(QStringLiteral("http://bank.example/a/../b"));
    const std::optional<ORVDisplayableItem> without = ORVWebItem::makeDisplayableItemForURL(given);
    ASSERT_TRUE(without);
    EXPECT_EQ(without->property(ORVWebItemURLKey), QVariant(given.toString(QUrl::FullyEncoded))) << "kept as given";
    // The key is absent rather than present with an empty value, and homeSiteURL answers with an
    // empty URL.
    EXPECT_FALSE(without->properties()->contains(ORVWebItemHomeSiteURLKey));
    EXPECT_TRUE(ORVWebItem::homeSiteURL(*without).isEmpty());
    EXPECT_EQ(*without,
              *ORVWebItem::makeDisplayableItemForURL(QUrl(QStringLiteral("http://bank.example/b")),
                                                     QUrl(QStringLiteral("http://elsewhere.example/"))))
        << "the same standardised URL is the same item whatever the home site";

    // An item with no stored URL still works, because its identifier is itself a URL.
    const ORVDisplayableItem bare(QStringLiteral("ORVURLRequest"), QStringLiteral("https://bank.example/"), QVariantMap());
    EXPECT_EQ(ORVWebItem::URL(bare), QUrl(QStringLiteral("https://bank.example/"))) << "read from the identifier";

    // Only http and https make an item here. "bank.example/login" has no scheme, so it is refused
    // as well, and so is the empty string.
    for (const char* refused : {"javascript:alert(1)", "file:///etc/passwd", "ftp://bank.example/", "bank.example/login", ""})
        EXPECT_FALSE(ORVWebItem::makeDisplayableItemForURL(QUrl(QString::fromUtf8(refused)))) << refused;
    // A bad home site does not cost the caller the item: the page's own URL is good, so the item
    // is made and only the home site is dropped.
    const auto scriptHome =
        ORVWebItem::makeDisplayableItemForURL(QUrl(QStringLiteral("https://bank.example/")), QUrl(QStringLiteral("javascript:alert(1)")));
    ASSERT_TRUE(scriptHome);
    EXPECT_TRUE(ORVWebItem::homeSiteURL(*scriptHome).isEmpty()) << "a home site that is no web URL is left out";
}

// A controller that answers some of the requests.
class AnsweringController : public ORVMViewController, public ORVDisplayableItemResponder {
public:
    // Requests in the order they arrived, including those passed on, so a test can see who was
    // asked and not only who answered.
    QStringList heard;
    // Three answers are possible: true and false both end the walk, while nullopt hands the
    // request to the next responder up the chain.
    std::optional<bool> childWindowAnswer;
    std::optional<bool> navigateForwardToDisplayableItem(const ORVDisplayableItem& item) override
    {
        heard << QStringLiteral("navigate ") + item.identifier();
        return true;
    }
    std::optional<bool> openChildWindowForDisplayableItem(const ORVDisplayableItem& item) override
    {
        heard << QStringLiteral("child ") + item.identifier();
        return childWindowAnswer;
    }
    std::optional<bool> removePresenterFromContainer(QObject* container) override
    {
        // The container is known by its object name, so a test must set one to recognise the
        // entry.
        heard << QStringLiteral("remove ") + container->objectName();
        return true;
    }
};

TEST(DisplayableItemTests, RequestsWalkTheChainToTheFirstThatAnswers)
{
    ORVMWindowController window;
    auto* outer = new AnsweringController;
    // The chain runs from the asking controller through inner to outer. The asking one is no
    // responder, so inner is the first that can answer.
    auto* inner = new AnsweringController;
    auto* asking = new ORVMViewController;
    outer->addChildViewController(inner);
    inner->addChildViewController(asking);
    window.setContentViewController(outer);
    (void)window.window();
    // The views are nested in the same order as their controllers, and this is done before the
    // chain is taken from the asking controller.
    inner->view()->setParent(outer->view());
    asking->view()->setParent(inner->view());
    const ORVDisplayableItem item(DisplayableItemTestsAccount, QStringLiteral("A-1"));
    const auto chain = ORVDisplayableItemRequests::chainFrom(asking);

    ORVDisplayableItemRequests::navigateForwardToDisplayableItem(chain, item);
    // Inner answers true, so the walk stops there and outer never hears of the request.
    EXPECT_EQ(inner->heard, QStringList{QStringLiteral("navigate A-1")});
    EXPECT_TRUE(outer->heard.isEmpty());

    // Inner passes, so outer's answer decides: first false, then true. That false is a real
    // answer, though to the caller it looks the same as nobody answering.
    inner->childWindowAnswer = std::nullopt; // passes up
    outer->childWindowAnswer = false;
    EXPECT_FALSE(ORVDisplayableItemRequests::openChildWindowForDisplayableItem(chain, item));
    outer->childWindowAnswer = true;
    EXPECT_TRUE(ORVDisplayableItemRequests::openChildWindowForDisplayableItem(chain, item));
    // Outer heard the two child window requests and nothing else; the navigation had already ended
    // at inner.
    EXPECT_EQ(outer->heard, (QStringList{QStringLiteral("child A-1"), QStringLiteral("child A-1")}));

    QObject container;
    container.setObjectName(QStringLiteral("pane"));
    EXPECT_TRUE(ORVDisplayableItemRequests::removePresenterFromContainer(chain, &container));
    // Neither controller overrides this request, so the walk runs off the end.
    EXPECT_FALSE(ORVDisplayableItemRequests::openWorkspaceForDisplayableItem(chain, item, ORVDisplayableItem()))
        << "nobody answers: false at the end of the chain";
    // The completion belongs to whoever presents the item. When nobody does it is never called, so
    // a caller must not leave needed cleanup to it alone.
    bool completed = false;
    ORVDisplayableItemRequests::presentDisplayableItemModally(chain, item, nullptr, [&](qint64) { completed = true; });
    EXPECT_FALSE(completed) << "nobody presented it";
}

} // namespace
