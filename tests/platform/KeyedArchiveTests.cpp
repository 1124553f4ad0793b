/*
 * Archives values and small test classes, reads them back, and feeds the reader archives it must
 * refuse. The classes write their fields in encodeWithCoder under an archived class name, and an
 * unarchiver makes such objects through a function registered for that name. Broken input is built
 * by hand as property lists, where $top leads to an index in $objects and each record names its
 * class by another index. A failure stays with its unarchiver, so cases that expect one use a
 * fresh reader. Folder counts its live instances across the whole process, so each test has to
 * release the folders it makes.
 */
#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/KeyValueCoding.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include "support/TestPaths.h"

#include <QDateTime>
#include <QFile>
#include <QPoint>
#include <QUrl>
#include <QUuid>

#include <gtest/gtest.h>

using namespace orv;

namespace {

// A member reference of a source-list group, archived under its class name with two string keys.
class GroupItem : public KeyedCoding {
public:
    GroupItem(QString id, QString type) : itemID(std::move(id)), itemType(std::move(type)) {}
    QString itemID;
    QString itemType;

    // The archived name is independent of the C++ name and has to match the one registered in
    // unarchiverWithItems.
    QString archivedClassName() const override { return QStringLiteral("ORVCAccountingGroupItem"); }
    void encodeWithCoder(KeyedArchiver& coder) const override
    {
        coder.encodeObject(itemID, QStringLiteral("itemID"));
        coder.encodeObject(itemType, QStringLiteral("itemType"));
    }
    // One-step decoder: both fields are read first and the object is made last, so nothing can
    // refer to the item while it is being read. That suits a class whose fields are plain strings.
    static QVariant decode(KeyedUnarchiver& coder)
    {
        const QStringList text{QStringLiteral("NSString")};
        const QString id = coder.decodeObjectOfClasses(QStringLiteral("itemID"), text).toString();
        const QString type = coder.decodeObjectOfClasses(QStringLiteral("itemType"), text).toString();
        // Variants carry archivable objects as a CodingRef; itemOf casts it back to the concrete
        // type.
        return QVariant::fromValue(CodingRef(std::make_shared<GroupItem>(id, type)));
    }
};

// A rounding behaviour with scalar fields of both widths, and a subclass.
class Handler : public KeyedCoding {
public:
    qint64 roundingMode = 0;
    qint32 exactness = 1;
    QString archivedClassName() const override { return QStringLiteral("ORVFDecimalNumberHandler"); }
    // The widths differ on purpose: encodeInteger takes the 64-bit field and encodeInt32 the
    // 32-bit one. The key of the second is exactnessBehavior, not the field's name, and decode
    // must use the same key.
    void encodeWithCoder(KeyedArchiver& coder) const override
    {
        coder.encodeInteger(roundingMode, QStringLiteral("roundingMode"));
        coder.encodeInt32(exactness, QStringLiteral("exactnessBehavior"));
    }
    // Also registered for the mutable subclass's name, so a MutableHandler record comes back as a
    // plain Handler.
    static QVariant decode(KeyedUnarchiver& coder)
    {
        auto handler = std::make_shared<Handler>();
        handler->roundingMode = coder.decodeInteger(QStringLiteral("roundingMode"));
        handler->exactness = coder.decodeInt32(QStringLiteral("exactnessBehavior"));
        return QVariant::fromValue(CodingRef(handler));
    }
};

class MutableHandler : public Handler {
public:
    QString archivedClassName() const override { return QStringLiteral("ORVFMutableDecimalNumberHandler"); }
    // Lists the class itself first, then its bases up to NSObject. The list is written to
    // $classes, which is how a reader that asks for the base class can accept a subclass record.
    QStringList archivedClassHierarchy() const override
    {
        return {archivedClassName(), QStringLiteral("ORVFDecimalNumberHandler"), QStringLiteral("NSObject")};
    }
};

// A folder of a tree whose children refer back to it and to each other.
class Folder : public KeyedCoding {
public:
    // Counts up here and down in the destructor, so that a test can tell from the total whether a
    // decoded graph was fully released.
    explicit Folder(QString folderName) : name(std::move(folderName)) { ++alive; }
    ~Folder() override { --alive; }
    // Shared by all tests in the process: a folder leaked by one test would upset the counts
    // expected by the next.
    static inline int alive = 0;
    QString name;
    // The only owning links. Parent and sibling are weak, because an owning link back would form a
    // cycle of shared pointers and the folders would never be destroyed.
    std::vector<std::shared_ptr<Folder>> children;
    std::weak_ptr<Folder> parent;
    std::weak_ptr<Folder> sibling;

    QString archivedClassName() const override { return QStringLiteral("Folder"); }
    void encodeWithCoder(KeyedArchiver& coder) const override
    {
        QVariantList childList;
        for (const auto& child : children)
            childList.append(QVariant::fromValue(CodingRef(child)));
        coder.encodeObject(name, QStringLiteral("name"));
        coder.encodeObject(childList, QStringLiteral("children"));
        // Back references go through encodeWeakObject, since the parent is still being written
        // when its children are. A strong reference to an unfinished object makes the archiver
        // fail, as the Node test shows.
        coder.encodeWeakObject(reference(parent), QStringLiteral("parent"));
        coder.encodeWeakObject(reference(sibling), QStringLiteral("sibling"));
    }

    // Registers the class in two steps: the first function makes an empty folder, the second fills
    // it. The folder therefore exists before its children are read, and a child's weak read of its
    // parent can be answered with it.
    static void registerWith(KeyedUnarchiver& unarchiver)
    {
        unarchiver.registerClass(
            QStringLiteral("Folder"), [] { return QVariant::fromValue(CodingRef(std::make_shared<Folder>(QString()))); },
            [](KeyedUnarchiver& coder, const QVariant& object) {
                // The static cast holds because the maker registered alongside makes nothing but
                // Folders.
                const auto folder = std::static_pointer_cast<Folder>(object.value<CodingRef>());
                const QStringList folders{QStringLiteral("Folder")};
                folder->name = coder.decodeObjectOfClasses(QStringLiteral("name"), {QStringLiteral("NSString")}).toString();
                // The allowed classes cover the elements as well as the list, so both names are
                // needed; with NSArray alone the child folders would be refused.
                const QVariantList childList =
                    coder.decodeObjectOfClasses(QStringLiteral("children"), {QStringLiteral("NSArray"), QStringLiteral("Folder")}).toList();
                for (const QVariant& child : childList)
                    folder->children.push_back(std::static_pointer_cast<Folder>(child.value<CodingRef>()));
                folder->parent =
                    std::static_pointer_cast<Folder>(coder.decodeWeakObjectOfClasses(QStringLiteral("parent"), folders).value<CodingRef>());
                // A weak pointer does not keep its target alive. While the first child is being
                // read, its sibling is not yet in the parent's children, so the result relies on
                // the unarchiver holding the objects it has made until the parent's list takes
                // them.
                folder->sibling = std::static_pointer_cast<Folder>(
                    coder.decodeWeakObjectOfClasses(QStringLiteral("sibling"), folders).value<CodingRef>());
                // Failed reads do not throw but are remembered by the coder, so one check after
                // the last field covers them all.
                return !coder.hasFailed();
            });
    }

private:
    // Turns an unset or expired link into an invalid variant, so a folder without a parent or
    // sibling can be archived like any other.
    static QVariant reference(const std::weak_ptr<Folder>& folder)
    {
        const auto strong = folder.lock();
        return strong ? QVariant::fromValue(CodingRef(strong)) : QVariant();
    }
};

// A node that may refer to itself.
class Node : public KeyedCoding {
public:
    // An owning link on purpose: a node pointing at itself is the strong cycle the archiver has to
    // refuse.
    std::shared_ptr<Node> next;
    QString archivedClassName() const override { return QStringLiteral("Node"); }
    void encodeWithCoder(KeyedArchiver& coder) const override
    {
        coder.encodeObject(next ? QVariant::fromValue(CodingRef(next)) : QVariant(), QStringLiteral("next"));
    }
};

// A key-value coding object that archives too.
class Tagged : public KeyValueCoding, public KeyedCoding {
public:
    QString archivedClassName() const override { return QStringLiteral("Tagged"); }
    void encodeWithCoder(KeyedArchiver& coder) const override { coder.encodeBool(true, QStringLiteral("tagged")); }
};

// Gives null both for a variant that holds no object and for an object of another class, so
// callers can test the result before they use it.
std::shared_ptr<GroupItem> itemOf(const QVariant& value)
{
    return std::dynamic_pointer_cast<GroupItem>(value.value<CodingRef>());
}

// Gives each caller a reader of its own, with no failure left over from another. Both handler
// names lead to the same decoder.
KeyedUnarchiver unarchiverWithItems()
{
    KeyedUnarchiver unarchiver;
    unarchiver.registerClass(QStringLiteral("ORVCAccountingGroupItem"), &GroupItem::decode);
    unarchiver.registerClass(QStringLiteral("ORVFDecimalNumberHandler"), &Handler::decode);
    unarchiver.registerClass(QStringLiteral("ORVFMutableDecimalNumberHandler"), &Handler::decode);
    return unarchiver;
}

// Wraps an index into $objects in the type that marks it as a reference; a bare integer in the
// same place is not taken for one, as the "element not a reference" case shows.
QVariant uidValue(quint64 value)
{
    return QVariant::fromValue(PropertyListUid{value});
}

} // namespace

// Runs each TEST_P below once per property list format.
class KeyedArchiveFormats : public ::testing::TestWithParam<PropertyListFormat> {};

TEST_P(KeyedArchiveFormats, ValuesAndObjectsRoundTrip)
{
    // One object placed twice under "items", to check that sharing survives and does not turn into
    // two equal copies.
    const auto shared = std::make_shared<GroupItem>(QStringLiteral("A-1"), QStringLiteral("ORVCAccountingAccount"));
    const QVariant sharedRef = QVariant::fromValue(CodingRef(shared));
    // The values sit at edges: the largest 64-bit integer, which a double could not hold exactly;
    // data starting with a zero byte, hence the explicit length of 2; a list with an invalid
    // variant and an empty list inside; a 38-digit decimal and a not-a-number.
    const QVariantMap values{
        {QStringLiteral("text"), QStringLiteral("Caf\u00e9 \U0001F4B6")},
        {QStringLiteral("empty"), QString()},
        {QStringLiteral("integer"), qint64(-42)},
        {QStringLiteral("big"), std::numeric_limits<qint64>::max()},
        {QStringLiteral("real"), 0.25},
        {QStringLiteral("flag"), true},
        {QStringLiteral("data"), QByteArray("\x00\xff", 2)},
        {QStringLiteral("list"), QVariantList{qint64(1), QStringLiteral("two"), QVariant(), QVariantList()}},
        {QStringLiteral("map"), QVariantMap{{QStringLiteral("inner"), QVariantMap()}}},
        {QStringLiteral("date"), QDateTime::fromString(QStringLiteral("1999-12-31T23:59:59.250Z"), Qt::ISODateWithMs)},
        {QStringLiteral("decimals"),
         QVariantList{QVariant::fromValue(Decimal::fromString(u"123.45")), QVariant::fromValue(Decimal::fromString(u"-0.001")),
                      QVariant::fromValue(Decimal::fromString(u"99999999999999999999999999999999999999")), QVariant::fromValue(Decimal()),
                      QVariant::fromValue(Decimal::notANumber())}},
        {QStringLiteral("exactDate"), QVariant::fromValue(Date(-0.75))},
        {QStringLiteral("url"), QUrl(QStringLiteral("https://example.com/a%20b?x=1"))},
        {QStringLiteral("uuid"), QUuid(QStringLiteral("{0E1C5B4A-92D3-4F6B-8C1E-7A2D3F4B5C6D}"))},
        {QStringLiteral("items"), QVariantList{sharedRef, sharedRef}},
    };

    Error error;
    const QByteArray bytes = KeyedArchiver::archivedData(values, GetParam(), &error);
    ASSERT_FALSE(bytes.isEmpty()) << error.debugDescription().toStdString();

    KeyedUnarchiver unarchiver = unarchiverWithItems();
    // The empty class list sets no limit of its own, but custom classes still have to be
    // registered.
    const QVariantMap back = unarchiver.decodeRootObject(bytes, {}, &error).toMap();
    ASSERT_FALSE(back.isEmpty()) << error.debugDescription().toStdString();

    // Three keys are left out of the plain comparison. The items come back as new objects whose
    // pointers differ from the originals, and the two dates are compared as QDateTime below.
    QVariantMap plain = values;
    plain.remove(QStringLiteral("items"));
    plain.remove(QStringLiteral("date"));
    plain.remove(QStringLiteral("exactDate"));
    for (auto it = plain.cbegin(); it != plain.cend(); ++it)
        EXPECT_EQ(back.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(back.value(QStringLiteral("date")).toDateTime(), values.value(QStringLiteral("date")).toDateTime());
    // Date counts seconds from the start of 2001 in UTC, so -0.75 is three quarters of a second
    // before midnight: 23:59:59.250 on the last day of 2000.
    EXPECT_EQ(back.value(QStringLiteral("exactDate")).toDateTime(),
              QDateTime::fromString(QStringLiteral("2000-12-31T23:59:59.250Z"), Qt::ISODateWithMs));

    const QVariantList items = back.value(QStringLiteral("items")).toList();
    // Has to stop the test on failure, because the next lines index into the list.
    ASSERT_EQ(items.size(), 2);
    ASSERT_TRUE(itemOf(items[0]));
    EXPECT_EQ(itemOf(items[0])->itemID, QStringLiteral("A-1"));
    EXPECT_EQ(itemOf(items[0])->itemType, QStringLiteral("ORVCAccountingAccount"));
    EXPECT_EQ(itemOf(items[0]), itemOf(items[1])); // one object archived once stays one object
}

// The lambda gives the runs readable names, Xml and Binary, in place of numeric suffixes.
INSTANTIATE_TEST_SUITE_P(XmlAndBinary, KeyedArchiveFormats, ::testing::Values(PropertyListFormat::Xml, PropertyListFormat::Binary),
                         [](const auto& info) { return std::string(info.param == PropertyListFormat::Xml ? "Xml" : "Binary"); });

TEST(KeyedArchive, WritesThePlatformStructure)
{
    auto handler = std::make_shared<MutableHandler>();
    // Differs from the default of 0, so the 3 found later must have come through the archive.
    handler->roundingMode = 3;
    KeyedArchiver archiver;
    archiver.encodeObject(QVariant::fromValue(CodingRef(handler)), QStringLiteral("root"));
    // The same string twice: the set is expected to come back further down as a list with a single
    // "a".
    archiver.encodeObject(QVariant::fromValue(KeyedArchiveSet{{QStringLiteral("a"), QStringLiteral("a")}}), QStringLiteral("set"));
    // Takes the property list as it is in memory, without turning it into bytes, so the records
    // can be inspected directly.
    const QVariantMap archive = archiver.archivePropertyList().toMap();

    EXPECT_EQ(archive.value(QStringLiteral("$archiver")).toString(), QStringLiteral("NSKeyedArchiver"));
    EXPECT_EQ(archive.value(QStringLiteral("$version")).toLongLong(), 100000);
    const QVariantList objects = archive.value(QStringLiteral("$objects")).toList();
    ASSERT_GE(objects.size(), 3);
    EXPECT_EQ(objects[0].toString(), QStringLiteral("$null"));
    const QVariant rootRef = archive.value(QStringLiteral("$top")).toMap().value(QStringLiteral("root"));
    // Checked before the value is used as an index. A variant of another type could convert to a
    // default reference with index 0, which is the $null entry, and the later checks would then
    // fail for a misleading reason.
    ASSERT_EQ(rootRef.metaType(), QMetaType::fromType<PropertyListUid>());
    const QVariantMap record = objects.at(qsizetype(rootRef.value<PropertyListUid>().value)).toMap();
    EXPECT_EQ(record.value(QStringLiteral("roundingMode")).toLongLong(), 3); // scalars sit in the record
    EXPECT_EQ(record.value(QStringLiteral("exactnessBehavior")).toLongLong(), 1);
    // Second hop of the chain: $top gives the index of the record, and the record's $class gives
    // the index of the class record.
    const QVariantMap classRecord = objects.at(qsizetype(record.value(QStringLiteral("$class")).value<PropertyListUid>().value)).toMap();
    EXPECT_EQ(classRecord.value(QStringLiteral("$classname")).toString(), QStringLiteral("ORVFMutableDecimalNumberHandler"));
    EXPECT_EQ(classRecord.value(QStringLiteral("$classes")).toStringList(),
              (QStringList{QStringLiteral("ORVFMutableDecimalNumberHandler"), QStringLiteral("ORVFDecimalNumberHandler"),
                           QStringLiteral("NSObject")}));

    // A reader that knows only the base class accepts the subclass record when asked for the base.
    KeyedUnarchiver unarchiver;
    // Registration goes by the name in the record, which is the subclass. The read below allows
    // only the base name, and passes because $classes lists the base too.
    unarchiver.registerClass(QStringLiteral("ORVFMutableDecimalNumberHandler"), &Handler::decode);
    ASSERT_TRUE(unarchiver.loadPropertyList(archive));
    const auto back = std::dynamic_pointer_cast<Handler>(
        unarchiver.decodeObjectOfClasses(QStringLiteral("root"), {QStringLiteral("ORVFDecimalNumberHandler")}).value<CodingRef>());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->roundingMode, 3);
    EXPECT_EQ(back->exactness, 1);
    EXPECT_EQ(unarchiver.decodeObject(QStringLiteral("set")), QVariant(QVariantList{QStringLiteral("a")}));
    EXPECT_FALSE(unarchiver.hasFailed());
}

TEST(KeyedArchive, HandMadeArchiveReads)
{
    QFile file(orvtest::fixturePath(QStringLiteral("plist/group-items.archive.plist")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    KeyedUnarchiver unarchiver = unarchiverWithItems();
    Error error;
    // The list covers the dictionary and what it holds, but not NSString, although the items
    // contain strings. GroupItem::decode asks for those with a class list of its own.
    const QVariantMap root =
        unarchiver
            .decodeRootObject(file.readAll(),
                              {QStringLiteral("NSDictionary"), QStringLiteral("NSArray"), QStringLiteral("ORVCAccountingGroupItem"),
                               QStringLiteral("NSDecimalNumber"), QStringLiteral("NSDate"), QStringLiteral("NSUUID")},
                              &error)
            .toMap();
    ASSERT_FALSE(root.isEmpty()) << error.debugDescription().toStdString();
    const QVariantList items = root.value(QStringLiteral("items")).toList();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(itemOf(items[0])->itemID, QStringLiteral("6F1B2C3D-0000-4000-8000-000000000001"));
    EXPECT_EQ(itemOf(items[1])->itemID, QStringLiteral("6F1B2C3D-0000-4000-8000-000000000002"));
    EXPECT_EQ(itemOf(items[1])->itemType, QStringLiteral("ORVCAccountingAccount"));
    EXPECT_EQ(root.value(QStringLiteral("amount")).value<Decimal>(), Decimal::fromString(u"123.45"));
    EXPECT_EQ(root.value(QStringLiteral("created")).toDateTime(),
              QDateTime::fromString(QStringLiteral("2001-01-02T00:00:00Z"), Qt::ISODate));
    EXPECT_EQ(root.value(QStringLiteral("id")).toUuid(), QUuid(QStringLiteral("{0E1C5B4A-92D3-4F6B-8C1E-7A2D3F4B5C6D}")));
}

TEST(KeyedArchive, UnregisteredClassesAreRefused)
{
    QFile file(orvtest::fixturePath(QStringLiteral("plist/unknown-class.archive.plist")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    KeyedUnarchiver unarchiver = unarchiverWithItems();
    Error error;
    // No class list is given, so the refusal comes from the missing registration alone. The error
    // names the class, which tells a maintainer which registration is lacking.
    EXPECT_FALSE(unarchiver.decodeRootObject(bytes, {}, &error).isValid());
    EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSCoderReadCorruptError));
    EXPECT_TRUE(error.localizedDescription().contains(QLatin1String("SomeToolThatRunsCommands")));
    EXPECT_TRUE(unarchiver.hasFailed());
    EXPECT_FALSE(unarchiver.decodeObject(QStringLiteral("root")).isValid()); // stays failed

    // Registering the class is what lets it in.
    KeyedUnarchiver permissive;
    // A decoder may answer any variant, not just an object: here the root becomes the string found
    // under "command". The string is compared as text and nothing is run.
    permissive.registerClass(QStringLiteral("SomeToolThatRunsCommands"), [](KeyedUnarchiver& coder) {
        return coder.decodeObjectOfClasses(QStringLiteral("command"), {QStringLiteral("NSString")});
    });
    EXPECT_EQ(permissive.decodeRootObject(bytes, {}, &error).toString(), QStringLiteral("rm -rf ~"));
}

TEST(KeyedArchive, UnexpectedClassesAndKindsAreRefused)
{
    KeyedArchiver archiver;
    // One archive serves all the cases below. The wide integer is 2 to the 40th, 1099511627776,
    // far above the 32-bit maximum of 2147483647.
    archiver.encodeObject(QVariantList{QVariant::fromValue(CodingRef(std::make_shared<Handler>()))}, QStringLiteral("list"));
    archiver.encodeObject(QStringLiteral("text"), QStringLiteral("text"));
    archiver.encodeDouble(1.5, QStringLiteral("real"));
    archiver.encodeInteger(qint64(1) << 40, QStringLiteral("wide"));
    const QVariant archive = archiver.archivePropertyList();

    // Each entry makes a single mismatched read, so a failure can be traced to it by name.
    const struct {
        const char* name;
        std::function<void(KeyedUnarchiver&)> read;
    } cases[] = {
        {"element of another class",
         [](KeyedUnarchiver& u) {
             // Handler is registered in this reader, so what refuses the element is the class list
             // and not a missing registration.
             u.decodeObjectOfClasses(QStringLiteral("list"), {QStringLiteral("NSArray"), QStringLiteral("ORVCAccountingGroupItem")});
         }},
        {"string where a number is expected",
         [](KeyedUnarchiver& u) { u.decodeObjectOfClasses(QStringLiteral("text"), {QStringLiteral("NSNumber")}); }},
        {"object read as integer", [](KeyedUnarchiver& u) { u.decodeInteger(QStringLiteral("text")); }},
        {"real read as integer", [](KeyedUnarchiver& u) { u.decodeInteger(QStringLiteral("real")); }},
        {"real read as boolean", [](KeyedUnarchiver& u) { u.decodeBool(QStringLiteral("real")); }},
        {"wide integer read as 32 bits", [](KeyedUnarchiver& u) { u.decodeInt32(QStringLiteral("wide")); }},
        {"scalar read as object", [](KeyedUnarchiver& u) { u.decodeObject(QStringLiteral("real")); }},
    };
    for (const auto& item : cases) {
        // A new reader per case: since failures stick, a shared one would let every later case
        // pass without testing anything.
        KeyedUnarchiver unarchiver = unarchiverWithItems();
        ASSERT_TRUE(unarchiver.loadPropertyList(archive));
        item.read(unarchiver);
        EXPECT_TRUE(unarchiver.hasFailed()) << item.name;
        EXPECT_TRUE(unarchiver.error().is(NSCocoaErrorDomain, NSCoderReadCorruptError)) << item.name;
    }

    KeyedUnarchiver unarchiver = unarchiverWithItems();
    ASSERT_TRUE(unarchiver.loadPropertyList(archive));
    // One reader is enough here, as none of these reads may fail. A missing key is not an error:
    // it gives 0 or an invalid variant, and containsValueForKey is what tells it from a stored
    // zero.
    EXPECT_EQ(unarchiver.decodeDouble(QStringLiteral("real")), 1.5);
    EXPECT_EQ(unarchiver.decodeInteger(QStringLiteral("missing")), 0);
    EXPECT_FALSE(unarchiver.decodeObject(QStringLiteral("missing")).isValid());
    EXPECT_FALSE(unarchiver.containsValueForKey(QStringLiteral("missing")));
    EXPECT_FALSE(unarchiver.hasFailed());
}

TEST(KeyedArchive, DamagedArchivesFailWithoutCrashing)
{
    const QVariant classRecord = QVariantMap{{QStringLiteral("$classname"), QStringLiteral("NSArray")},
                                             {QStringLiteral("$classes"), QStringList{QStringLiteral("NSArray")}}};
    // Builds the outer archive with the root fixed at index 1. Callers therefore put $null at 0,
    // the root record at 1 and, where there is one, the class record at 2.
    const auto archive = [](const QVariantList& objects) {
        return QVariantMap{{QStringLiteral("$archiver"), QStringLiteral("NSKeyedArchiver")},
                           {QStringLiteral("$version"), qint64(100000)},
                           {QStringLiteral("$top"), QVariantMap{{QStringLiteral("root"), uidValue(1)}}},
                           {QStringLiteral("$objects"), objects}};
    };
    // Makes a list record from references to its elements and the index of its class record.
    const auto arrayOf = [](const QVariantList& references, quint64 classIndex) {
        return QVariantMap{{QStringLiteral("NS.objects"), references}, {QStringLiteral("$class"), uidValue(classIndex)}};
    };
    // Each case breaks one thing. In the first, the list points to index 9 while only 0 to 2
    // exist; in the second, the list at index 1 has itself as its element.
    const struct {
        const char* name;
        QVariant archive;
    } cases[] = {
        {"reference outside", archive({QStringLiteral("$null"), arrayOf({uidValue(9)}, 2), classRecord})},
        {"list containing itself", archive({QStringLiteral("$null"), arrayOf({uidValue(1)}, 2), classRecord})},
        {"class record missing", archive({QStringLiteral("$null"), arrayOf({}, 7)})},
        {"class reference is the null", archive({QStringLiteral("$null"), arrayOf({}, 0)})},
        {"class record is a string", archive({QStringLiteral("$null"), arrayOf({}, 2), QStringLiteral("NSArray")})},
        {"elements not a list",
         archive({QStringLiteral("$null"), QVariantMap{{QStringLiteral("NS.objects"), qint64(3)}, {QStringLiteral("$class"), uidValue(2)}},
                  classRecord})},
        {"element not a reference", archive({QStringLiteral("$null"), arrayOf({qint64(5)}, 2), classRecord})},
    };
    for (const auto& item : cases) {
        KeyedUnarchiver unarchiver;
        Error error;
        // Loading succeeds because the outer structure is valid; the damage is found only when the
        // root is decoded.
        ASSERT_TRUE(unarchiver.loadPropertyList(item.archive, &error)) << item.name;
        EXPECT_FALSE(unarchiver.decodeObject(QStringLiteral("root")).isValid()) << item.name;
        EXPECT_TRUE(unarchiver.hasFailed()) << item.name;
    }

    // Deep nesting stops at a limit instead of exhausting the stack.
    QVariantList deep{QStringLiteral("$null")};
    // A chain of lists: record 1 holds record 2, and so on until record 5000 holds 5001, the empty
    // list appended after the loop. The class record they share lands at 5002. All the references
    // are valid, so depth is the only ground for refusal.
    for (quint64 i = 1; i <= 5000; ++i)
        deep.append(arrayOf({uidValue(i + 1)}, 5002));
    deep.append(arrayOf({}, 5002));
    deep.append(classRecord);
    KeyedUnarchiver unarchiver;
    ASSERT_TRUE(unarchiver.loadPropertyList(archive(deep)));
    EXPECT_FALSE(unarchiver.decodeObject(QStringLiteral("root")).isValid());
    EXPECT_TRUE(unarchiver.error().localizedDescription().contains(QLatin1String("deeply")));

    // Unlike the cases above, these are refused while loading. The last has all four expected keys
    // and differs by the archiver's name.
    const struct {
        const char* name;
        QByteArray bytes;
    } notArchives[] = {
        {"garbage", QByteArray("nonsense")},
        {"plain list", PropertyList::toData(QVariantList{1}, PropertyListFormat::Binary)},
        {"wrong archiver",
         PropertyList::toData(QVariantMap{{QStringLiteral("$archiver"), QStringLiteral("Other")},
                                          {QStringLiteral("$version"), 100000},
                                          {QStringLiteral("$top"), QVariantMap()},
                                          {QStringLiteral("$objects"), QVariantList()}},
                              PropertyListFormat::Xml)},
    };
    for (const auto& item : notArchives) {
        Error error;
        KeyedUnarchiver reader;
        EXPECT_FALSE(reader.loadData(item.bytes, &error)) << item.name;
        EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSCoderReadCorruptError)) << item.name;
    }
    // Reading before anything was loaded counts as a failure, unlike a missing key in a loaded
    // archive.
    KeyedUnarchiver unloaded;
    EXPECT_FALSE(unloaded.decodeObject(QStringLiteral("root")).isValid());
    EXPECT_TRUE(unloaded.hasFailed());
}

TEST(KeyedArchive, StrongReferencesBackToAnUnfinishedObjectAreRefused)
{
    // Writing: a strong reference back to an object being archived would read back as a cycle
    // of shared pointers.
    auto node = std::make_shared<Node>();
    // The node now owns itself and would never be freed; the reset further down breaks the cycle
    // and has to stay.
    node->next = node;
    Error error;
    EXPECT_TRUE(KeyedArchiver::archivedData(QVariant::fromValue(CodingRef(node)), PropertyListFormat::Binary, &error).isEmpty());
    EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSCoderInvalidValueError));
    EXPECT_TRUE(error.localizedDescription().contains(QLatin1String("encodeWeakObject")));
    node->next.reset();

    // Reading another writer's archive where a folder holds itself among its children: the
    // strong read refuses it, and nothing made on the way is left behind.
    class SelfContainingFolder : public KeyedCoding {
    public:
        // Uses Folder's archived name, so that the reader set up by Folder::registerWith takes the
        // record for one of its own.
        QString archivedClassName() const override { return QStringLiteral("Folder"); }
        void encodeWithCoder(KeyedArchiver& coder) const override
        {
            coder.encodeObject(QStringLiteral("loop"), QStringLiteral("name"));
            // Written weakly because the archiver would refuse a strong reference to the
            // unfinished object. Folder reads this key strongly, and that mismatch is what the
            // test is after.
            coder.encodeWeakObject(QVariantList{QVariant::fromValue(self.lock())}, QStringLiteral("children"));
        }
        // Weak so that the object does not own itself. It is set from outside, since no shared
        // pointer to the object exists yet inside its constructor.
        std::weak_ptr<KeyedCoding> self;
    };
    const auto loop = std::make_shared<SelfContainingFolder>();
    loop->self = loop;
    const QByteArray bytes = KeyedArchiver::archivedData(QVariant::fromValue(CodingRef(loop)), PropertyListFormat::Binary, &error);
    ASSERT_FALSE(bytes.isEmpty()) << error.localizedDescription().toStdString();
    {
        // The scope destroys the unarchiver, along with any objects it still holds, before the
        // live count is checked.
        KeyedUnarchiver unarchiver;
        Folder::registerWith(unarchiver);
        EXPECT_FALSE(unarchiver.decodeRootObject(bytes, {}, &error).isValid());
        EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSCoderReadCorruptError));
        EXPECT_TRUE(error.localizedDescription().contains(QLatin1String("contains itself")));
    }
    EXPECT_EQ(Folder::alive, 0);

    // The same list record read weakly, then strongly: the strong read does not take the list
    // the weak read made, which holds the unfinished folder.
    const auto uidOf = [](quint64 index) { return QVariant::fromValue(PropertyListUid{index}); };
    // Index 1 is the folder, 2 the list, 3 and 4 the class records. Both keys of the folder point
    // to the list at 2, whose only element is the folder itself.
    const QVariantMap sharedList{
        {QStringLiteral("$archiver"), QStringLiteral("NSKeyedArchiver")},
        {QStringLiteral("$version"), 100000},
        {QStringLiteral("$top"), QVariantMap{{QStringLiteral("root"), uidOf(1)}}},
        {QStringLiteral("$objects"),
         QVariantList{QStringLiteral("$null"),
                      QVariantMap{{QStringLiteral("$class"), uidOf(3)},
                                  {QStringLiteral("weakChildren"), uidOf(2)},
                                  {QStringLiteral("children"), uidOf(2)}},
                      QVariantMap{{QStringLiteral("$class"), uidOf(4)}, {QStringLiteral("NS.objects"), QVariantList{uidOf(1)}}},
                      QVariantMap{{QStringLiteral("$classname"), QStringLiteral("Folder")},
                                  {QStringLiteral("$classes"), QStringList{QStringLiteral("Folder")}}},
                      QVariantMap{{QStringLiteral("$classname"), QStringLiteral("NSArray")},
                                  {QStringLiteral("$classes"), QStringList{QStringLiteral("NSArray")}}}}}};
    {
        KeyedUnarchiver unarchiver;
        unarchiver.registerClass(
            QStringLiteral("Folder"), [] { return QVariant::fromValue(CodingRef(std::make_shared<Folder>(QString()))); },
            [](KeyedUnarchiver& coder, const QVariant& object) {
                const QStringList classes{QStringLiteral("NSArray"), QStringLiteral("Folder")};
                const auto folder = std::static_pointer_cast<Folder>(object.value<CodingRef>());
                // The weak read has to come first, as it makes a list holding the unfinished
                // folder. If the strong read below were handed that list, the folder would end up
                // owning itself and the live count would stay at 1.
                for (const QVariant& child : coder.decodeWeakObjectOfClasses(QStringLiteral("weakChildren"), classes).toList())
                    folder->sibling = std::static_pointer_cast<Folder>(child.value<CodingRef>());
                for (const QVariant& child : coder.decodeObjectOfClasses(QStringLiteral("children"), classes).toList())
                    folder->children.push_back(std::static_pointer_cast<Folder>(child.value<CodingRef>()));
                return !coder.hasFailed();
            });
        ASSERT_TRUE(unarchiver.loadData(PropertyList::toData(sharedList, PropertyListFormat::Binary)));
        EXPECT_FALSE(unarchiver.decodeObject(QStringLiteral("root")).isValid());
        EXPECT_TRUE(unarchiver.error().localizedDescription().contains(QLatin1String("contains itself")));
    }
    EXPECT_EQ(Folder::alive, 0);

    // A one-step decoder has no object to answer before it is whole, not even to a weak read.
    KeyedUnarchiver oneStep;
    // Here the object would exist only once the function returns, so the weak read meets the root
    // again with nothing to hand out. That failure decides the outcome, and the true returned
    // afterwards does not count as a result.
    oneStep.registerClass(QStringLiteral("Folder"), [](KeyedUnarchiver& coder) {
        coder.decodeWeakObjectOfClasses(QStringLiteral("children"), {QStringLiteral("NSArray"), QStringLiteral("Folder")});
        return QVariant(true);
    });
    EXPECT_FALSE(oneStep.decodeRootObject(bytes, {}, &error).isValid());
    EXPECT_TRUE(error.localizedDescription().contains(QLatin1String("contains itself")));
}

TEST(KeyedArchive, CyclesBetweenObjectsReadBackAsTheSameGraph)
{
    // A parent owning two children; each child points back to the parent and to its sibling
    // (a <-> b), and the parent refers to itself, all weakly as the objects own each other.
    const auto parent = std::make_shared<Folder>(QStringLiteral("Household"));
    const auto a = std::make_shared<Folder>(QStringLiteral("Checking"));
    const auto b = std::make_shared<Folder>(QStringLiteral("Savings"));
    parent->children = {a, b};
    parent->parent = parent;
    a->parent = b->parent = parent;
    a->sibling = b;
    b->sibling = a;

    for (const PropertyListFormat format : {PropertyListFormat::Binary, PropertyListFormat::Xml}) {
        Error error;
        const QByteArray bytes = KeyedArchiver::archivedData(QVariant::fromValue(CodingRef(parent)), format, &error);
        ASSERT_FALSE(bytes.isEmpty()) << error.localizedDescription().toStdString();

        // Declared outside the block below, so they can be checked after the reader and the
        // decoded root are gone.
        std::weak_ptr<Folder> decodedParent;
        std::weak_ptr<Folder> decodedChild;
        {
            KeyedUnarchiver unarchiver;
            Folder::registerWith(unarchiver);
            // Naming Folder alone is enough for the root; the list of children is allowed by the
            // field reader's own class list.
            const auto root = std::dynamic_pointer_cast<Folder>(
                unarchiver.decodeRootObject(bytes, {QStringLiteral("Folder")}, &error).value<CodingRef>());
            ASSERT_TRUE(root) << error.localizedDescription().toStdString();
            EXPECT_EQ(root->name, QStringLiteral("Household"));
            // The root is its own parent, so this link was read while the root itself was still
            // unfinished.
            EXPECT_EQ(root->parent.lock(), root);
            ASSERT_EQ(root->children.size(), 2u);
            const auto& first = root->children[0];
            const auto& second = root->children[1];
            EXPECT_EQ(first->name, QStringLiteral("Checking"));
            EXPECT_EQ(second->name, QStringLiteral("Savings"));
            EXPECT_EQ(first->parent.lock(), root);
            EXPECT_EQ(second->parent.lock(), root);
            // The links between siblings run both ways, so whichever child is read first refers to
            // one that is not read yet. Comparing pointers shows that both sides end up at the
            // same two objects.
            EXPECT_EQ(first->sibling.lock(), second);
            EXPECT_EQ(second->sibling.lock(), first);
            EXPECT_TRUE(first->children.empty());
            decodedParent = root;
            decodedChild = first;
        }
        // Nothing keeps the decoded graph alive once its owners are gone.
        EXPECT_TRUE(decodedParent.expired());
        EXPECT_TRUE(decodedChild.expired());
        // Checked in each pass: a decoded graph that was kept alive would add its own three
        // folders and make this 6.
        EXPECT_EQ(Folder::alive, 3); // the archived graph
    }
}

TEST(KeyedArchive, TwoStepClassesReportWhatTheyCannotMakeOrRead)
{
    const QByteArray bytes = KeyedArchiver::archivedData(QVariant::fromValue(CodingRef(std::make_shared<Folder>(QStringLiteral("x")))));
    // In both cases the functions record no error on the coder themselves. The unarchiver has to
    // turn an invalid object, or a false from the field reader, into a read error of its own.
    const struct {
        const char* name;
        KeyedUnarchiver::Maker make;
        KeyedUnarchiver::FieldReader readFields;
    } cases[] = {
        {"nothing made", [] { return QVariant(); }, [](KeyedUnarchiver&, const QVariant&) { return true; }},
        {"fields refused", [] { return QVariant::fromValue(CodingRef(std::make_shared<Folder>(QString()))); },
         [](KeyedUnarchiver&, const QVariant&) { return false; }},
    };
    for (const auto& item : cases) {
        KeyedUnarchiver unarchiver;
        unarchiver.registerClass(QStringLiteral("Folder"), item.make, item.readFields);
        Error error;
        EXPECT_FALSE(unarchiver.decodeRootObject(bytes, {}, &error).isValid()) << item.name;
        EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSCoderReadCorruptError)) << item.name;
    }
}

TEST(KeyedArchive, ArchivesHoldingAZeroCharacterAreRefusedNotFatal)
{
    // Another writer's archive with U+0000 inside a UTF-16 string, as a value and as a key.
    const QVariantMap root{{QStringLiteral("memo"), QStringLiteral("AB\u00e9")}, {QStringLiteral("k\u00e9y"), 1}};
    const QByteArray bytes = KeyedArchiver::archivedData(root, PropertyListFormat::Binary);
    for (const QByteArray& text : {QByteArray("\x00\x41\x00\x42\x00\xe9", 6), QByteArray("\x00\x6b\x00\xe9\x00\x79", 6)}) {
        // Without a match the replacement would change nothing, and the refusal below would be
        // tested on an intact archive.
        ASSERT_TRUE(bytes.contains(text));
        QByteArray damaged = bytes;
        damaged.replace(text, QByteArray(text.left(2) + QByteArray(2, '\0') + text.mid(4)));
        KeyedUnarchiver unarchiver;
        Error error;
        EXPECT_FALSE(unarchiver.decodeRootObject(damaged, {}, &error).isValid());
        EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSCoderReadCorruptError));
        // The undamaged bytes still read back as the same map, which ties the refusal to the
        // inserted zero.
        KeyedUnarchiver intact;
        EXPECT_EQ(intact.decodeRootObject(bytes), QVariant(root));
    }
}

TEST(KeyedArchive, TheArchiverRefusesNestingTheUnarchiverWouldRefuse)
{
    // Wraps the string in the given number of lists: nested(2) is a list holding a list holding
    // "leaf".
    const auto nested = [](int lists) {
        QVariant value = QStringLiteral("leaf");
        for (int i = 0; i < lists; ++i)
            value = QVariantList{value};
        return value;
    };
    Error error;
    // The limit itself is still allowed, on both sides: the archiver writes it and the unarchiver
    // reads it back.
    const QByteArray deepest = KeyedArchiver::archivedData(nested(kKeyedArchiveMaximumNesting), PropertyListFormat::Binary, &error);
    ASSERT_FALSE(deepest.isEmpty()) << error.localizedDescription().toStdString();
    KeyedUnarchiver unarchiver;
    EXPECT_EQ(unarchiver.decodeRootObject(deepest, {}, &error), nested(kKeyedArchiveMaximumNesting));

    // One level too many pins the exact boundary, while 20000 shows that very deep input is
    // refused with an error as well and does not overrun the stack.
    for (const int lists : {kKeyedArchiveMaximumNesting + 1, 20000}) {
        EXPECT_TRUE(KeyedArchiver::archivedData(nested(lists), PropertyListFormat::Binary, &error).isEmpty());
        EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSCoderInvalidValueError));
        EXPECT_TRUE(error.localizedDescription().contains(QLatin1String("deeper"))) << error.localizedDescription().toStdString();
    }
}

TEST(KeyedArchive, ValuesWithoutAnArchivedFormFailTheArchive)
{
    Error error;
    // QPoint has no archived form. The whole archive fails instead of leaving the entry out, and
    // the message contains the key, "where", so that the value can be found.
    EXPECT_TRUE(
        KeyedArchiver::archivedData(QVariantMap{{QStringLiteral("where"), QPoint(1, 2)}}, PropertyListFormat::Xml, &error).isEmpty());
    EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSCoderInvalidValueError));
    EXPECT_TRUE(error.localizedDescription().contains(QLatin1String("where")));

    // Supports key-value coding but not KeyedCoding, so it has no encodeWithCoder to write it.
    const auto plainObject = std::make_shared<KeyValueCoding>();
    EXPECT_TRUE(KeyedArchiver::archivedData(variantFromObject(plainObject), PropertyListFormat::Xml, &error).isEmpty());

    // An observable object that archives itself is written through its coding side.
    const QByteArray bytes = KeyedArchiver::archivedData(variantFromObject(std::make_shared<Tagged>()), PropertyListFormat::Xml, &error);
    // XML is used so that the class name can be searched for as plain text in the bytes.
    EXPECT_TRUE(bytes.contains("<string>Tagged</string>"));
}
