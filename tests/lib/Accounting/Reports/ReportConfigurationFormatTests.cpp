/*
 * Checks how a configuration factory turns report configurations and plain values into
 * property-list forms and back, and what it drops or refuses on the way. Configurations and
 * decimals take the form of a map with ".type" and ".data", and the type name selects how the data
 * is read. The round-trip tests encode a value, pass the form through binary bytes, decode it and
 * compare; others hand the reader forms built by hand. Two small configuration classes supply the
 * material, one registered with each fixture's own factory and one left unregistered. The last
 * tests cover copies of report definitions and the factory shared by the whole process.
 */
#include "Accounting/Reports/Configuration/ORVCAccountingReportConfigurationFactory.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportConfigurationReadWriter.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/PropertyList.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QPoint>
#include <QThread>

#include <mutex>
#include <set>

namespace {

using ReadWriter = ORVCAccountingReportConfigurationReadWriter;

// A configuration of the tests: a name, a level (written as a 64-bit integer) and a nested one.
class NestingConfiguration : public ORVCAccountingReportConfiguration {
public:
    // This name is written under ".type" and must match the registered one, or a written form
    // finds no class when it is read.
    static QString classConfigurationType() { return QStringLiteral("TestNestingConfiguration"); }
    QString configurationType() const override { return classConfigurationType(); }

    static std::shared_ptr<NestingConfiguration> initWithReportConfigurationReader(ORVCAccountingReportConfigurationReader& reader)
    {
        auto configuration = std::make_shared<NestingConfiguration>();
        configuration->name = reader.decodeObjectForKey(QStringLiteral("name")).toString();
        configuration->level = reader.decodeIntegerForKey(QStringLiteral("level"));
        // Asks for the base class, so a nested configuration of another registered type would be
        // accepted too. A value that does not decode to a configuration leaves this null.
        configuration->inner =
            orvcReportConfigurationFromValue<ORVCAccountingReportConfiguration>(reader.decodeObjectForKey(QStringLiteral("inner")));
        // Kept apart from the pointer, because a null inner alone does not tell whether the frame
        // had the key.
        configuration->hadInner = reader.containsValueForKey(QStringLiteral("inner"));
        return configuration;
    }
    // The keys must be the ones the reader asks for. A null inner leaves no key behind, which is
    // why the innermost configuration of a chain reads back with hadInner false.
    void encodeDataWithReportConfigurationWriter(ORVCAccountingReportConfigurationWriter& writer) const override
    {
        writer.encodeObjectForKey(name, QStringLiteral("name"));
        writer.encodeIntegerForKey(level, QStringLiteral("level"));
        writer.encodeObjectForKey(orvcReportConfigurationValue(inner), QStringLiteral("inner"));
    }
    // Copies the nested configuration as well, so changing a copy at any depth leaves its source
    // alone. hadInner is not carried over, as it describes a reading and not the content.
    ORVCAccountingReportConfigurationRef copyConfiguration() const override
    {
        return nesting(name, level, orvcCopyReportConfiguration(inner));
    }
    static std::shared_ptr<NestingConfiguration> nesting(const QString& name, qint64 level, ORVCAccountingReportConfigurationRef inner)
    {
        auto configuration = std::make_shared<NestingConfiguration>();
        configuration->name = name;
        configuration->level = level;
        configuration->inner = std::move(inner);
        return configuration;
    }

    QString name;
    qint64 level = 0;
    ORVCAccountingReportConfigurationRef inner;
    bool hadInner = false;
};

// A configuration no factory knows.
class UnregisteredConfiguration : public ORVCAccountingReportConfiguration {
public:
    QString configurationType() const override { return QStringLiteral("UnregisteredConfiguration"); }
    void encodeDataWithReportConfigurationWriter(ORVCAccountingReportConfigurationWriter& writer) const override
    {
        // One key is enough to show that the content is still written for a type that is not
        // registered.
        writer.encodeBoolForKey(true, QStringLiteral("flag"));
    }
};

std::shared_ptr<NestingConfiguration> nesting(const QString& name, qint64 level, ORVCAccountingReportConfigurationRef inner = nullptr)
{
    return NestingConfiguration::nesting(name, level, std::move(inner));
}

// The log lines written while the block runs.
QStringList capturedLog(const std::function<void()>& block)
{
    // A Qt message handler is a plain function pointer, so the lambda below cannot capture
    // anything and reaches the list through this static pointer.
    static QStringList* lines = nullptr;
    static std::mutex mutex;
    // The handler and the pointer are shared by the whole process, so two captures must not
    // overlap. A capture started inside the block would wait on this lock forever.
    const std::lock_guard lock(mutex);
    QStringList captured;
    lines = &captured;
    // While this handler is installed, messages are collected here and not passed on to the
    // previous one.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) { lines->append(message); });
    block();
    // The previous handler returns before the pointer is cleared; in the other order a message
    // arriving in between would go through a null pointer.
    qInstallMessageHandler(previous);
    lines = nullptr;
    return captured;
}

class ReportConfigurationFormat : public ::testing::Test {
protected:
    // GoogleTest builds the fixture anew for each test, so types that one test registers here are
    // unknown to the next.
    ReportConfigurationFormat() { factory.registerReportConfigurationClass<NestingConfiguration>(); }

    // Through binary property-list bytes, as documents and sync store the form.
    static QVariant throughBinaryData(const QVariant& form)
    {
        orv::Error error;
        const QByteArray data = orv::PropertyList::toData(form, orv::PropertyListFormat::Binary, &error);
        // The check reports a failed write with its error but does not stop the test, so the read
        // below still runs, on empty data.
        EXPECT_FALSE(data.isEmpty()) << error.debugDescription().toStdString();
        return orv::PropertyList::fromData(data);
    }

    ORVCAccountingReportConfigurationFactory factory;
};

TEST_F(ReportConfigurationFormat, ValuesEncodeDecodeAndEncodeAgainToTheSameForm)
{
    // Binary property lists store dates as seconds from the start of 2001 in a double. This one
    // lies 366 days and 0.75 seconds earlier, so it tests a negative number with a fraction.
    const orv::Date before2001 = orv::Date::fromQDateTime(QDateTime::fromString(QStringLiteral("1999-12-31T23:59:59.250Z"), Qt::ISODate));
    struct Case {
        const char* what;
        QVariant value;
        QVariant form; // the expected encoded form; invalid: the value itself
    };
    // Property lists have no decimal kind, so a decimal travels as text beside its type name. That
    // keeps all 38 digits of the long case, which a double would round.
    const auto decimalForm = [](const char* text) {
        return QVariant(
            QVariantMap{{QStringLiteral(".type"), QStringLiteral("NSDecimalNumber")}, {QStringLiteral(".data"), QString::fromUtf8(text)}});
    };
    // An empty form means that the value is written as it stands. Decimals are written without an
    // exponent, so 1E-20 becomes a 1 in the twentieth decimal place. The byte array is given its
    // length because it starts with a zero byte, which would otherwise end it.
    const std::vector<Case> cases{
        {"decimal -1234.5", QVariant::fromValue(orv::Decimal::fromString(u"-1234.5")), decimalForm("-1234.5")},
        {"decimal 0", QVariant::fromValue(orv::Decimal()), decimalForm("0")},
        {"decimal of 38 digits", QVariant::fromValue(orv::Decimal::fromString(u"12345678901234567890123456789012345678")),
         decimalForm("12345678901234567890123456789012345678")},
        {"decimal 1E-20", QVariant::fromValue(orv::Decimal::fromString(u"1E-20")), decimalForm("0.00000000000000000001")},
        {"true", QVariant(true), {}},
        {"false", QVariant(false), {}},
        {"integer 1", QVariant(qint64(1)), {}},
        {"integer 0", QVariant(qint64(0)), {}},
        {"integer -1", QVariant(qint64(-1)), {}},
        {"32-bit maximum", QVariant(qint64(std::numeric_limits<qint32>::max())), {}},
        {"32-bit minimum", QVariant(qint64(std::numeric_limits<qint32>::min())), {}},
        {"64-bit maximum", QVariant(std::numeric_limits<qint64>::max()), {}},
        {"64-bit minimum", QVariant(std::numeric_limits<qint64>::min()), {}},
        {"real", QVariant(2.5), {}},
        {"string", QVariant(QStringLiteral("Café")), {}},
        {"data", QVariant(QByteArray("\x00\x01\xff", 3)), {}},
        {"date before 2001 with a fraction of a second", QVariant::fromValue(before2001), {}},
        {"nested arrays and dictionaries",
         QVariantList{QVariantList{qint64(1), QVariantMap{{QStringLiteral("a"), QVariantList{QStringLiteral("b")}}}},
                      QVariantMap{{QStringLiteral("amount"), QVariant::fromValue(orv::Decimal::fromString(u"3.25"))}}},
         QVariantList{QVariantList{qint64(1), QVariantMap{{QStringLiteral("a"), QVariantList{QStringLiteral("b")}}}},
                      QVariantMap{{QStringLiteral("amount"), decimalForm("3.25")}}}},
    };
    for (const Case& c : cases) {
        const QVariant form = factory.propertyListDataForRootObject(c.value);
        const QVariant expectedForm = c.form.isValid() ? c.form : c.value;
        EXPECT_EQ(form, expectedForm) << c.what;
        const QVariant decoded = factory.rootObjectForPropertyListData(throughBinaryData(form));
        // Encoding the decoded value again must give the same form, which shows that nothing was
        // lost in the bytes, also for decimals inside lists and maps.
        EXPECT_EQ(factory.propertyListDataForRootObject(decoded), form) << c.what;
        // The type is compared as well, because QVariant compares numbers of different types by
        // value: true and 1 would count as equal.
        EXPECT_EQ(decoded.metaType(), c.value.metaType()) << c.what << ": booleans, integers and the rest keep their kind";
    }
    // Booleans and integers stay apart through the bytes.
    EXPECT_EQ(throughBinaryData(QVariant(true)).metaType(), QMetaType::fromType<bool>());
    EXPECT_EQ(throughBinaryData(QVariant(qint64(1))).metaType(), QMetaType::fromType<qint64>());
    // The loop compares dates by their forms; here the decoded date itself must equal the starting
    // one, down to the quarter second.
    const QVariant date = factory.rootObjectForPropertyListData(throughBinaryData(QVariant::fromValue(before2001)));
    EXPECT_EQ(date.value<orv::Date>(), before2001);
}

TEST_F(ReportConfigurationFormat, ValuesWithoutAFormAreLeftOut)
{
    // A dictionary with a key that is not a string cannot be expressed in a QVariantMap, whose keys
    // are always strings; values of other kinds have no form and are left out the same way.
    EXPECT_FALSE(factory.propertyListDataForRootObject(QVariant(QPoint(1, 2))).isValid());
    EXPECT_FALSE(factory.propertyListDataForRootObject(QVariant()).isValid());
    // Inside a container only the value without a form is lost, together with its key; the
    // container itself stays.
    const QVariant form =
        factory.propertyListDataForRootObject(QVariantMap{{QStringLiteral("point"), QPoint(1, 2)}, {QStringLiteral("kept"), qint64(3)}});
    EXPECT_EQ(form, QVariant(QVariantMap{{QStringLiteral("kept"), qint64(3)}}));
    // A list closes the gap: "kept" moves from index 1 to index 0, so positions are not preserved.
    const QVariant list = factory.propertyListDataForRootObject(QVariantList{QPoint(1, 2), QStringLiteral("kept")});
    EXPECT_EQ(list, QVariant(QVariantList{QStringLiteral("kept")}));
}

TEST_F(ReportConfigurationFormat, TypedDictionariesAreReadInTheirOrder)
{
    // Both keys are looked for before the map is treated as plain, so a plain map of the user's
    // that happens to hold them cannot be told from a typed one.
    const QVariantMap plainLookingDecimal{{QStringLiteral(".type"), QStringLiteral("NSDecimalNumber")},
                                          {QStringLiteral(".data"), QStringLiteral("7.5")}};
    EXPECT_EQ(factory.rootObjectForPropertyListData(plainLookingDecimal).value<orv::Decimal>(), orv::Decimal::fromString(u"7.5"))
        << "a plain dictionary holding both keys reads as typed";

    const QVariantMap unknownType{{QStringLiteral(".type"), QStringLiteral("NoSuchConfiguration")},
                                  {QStringLiteral(".data"), QVariantMap()}};
    const QVariantMap holder{{QStringLiteral("unknown"), unknownType}, {QStringLiteral("kept"), QStringLiteral("yes")}};
    EXPECT_EQ(factory.rootObjectForPropertyListData(holder), QVariant(QVariantMap{{QStringLiteral("kept"), QStringLiteral("yes")}}))
        << "an unknown type drops that key only";

    // A frame holding an unknown type: the configuration reads nil there, its other keys intact.
    const QVariantMap frame{
        {QStringLiteral("name"), QStringLiteral("outer")}, {QStringLiteral("level"), qint64(4)}, {QStringLiteral("inner"), unknownType}};
    // The unknown type sits one level down, inside the data of a known one. Only the inner pointer
    // is affected; the name and the level 4 are read as usual.
    const auto configuration = orvcReportConfigurationFromValue<NestingConfiguration>(factory.rootObjectForPropertyListData(
        QVariantMap{{QStringLiteral(".type"), NestingConfiguration::classConfigurationType()}, {QStringLiteral(".data"), frame}}));
    ASSERT_TRUE(configuration);
    EXPECT_EQ(configuration->name, QStringLiteral("outer"));
    EXPECT_EQ(configuration->level, 4);
    EXPECT_FALSE(configuration->inner);

    const QVariantMap onlyType{{QStringLiteral(".type"), QStringLiteral("NSDecimalNumber")}};
    EXPECT_EQ(factory.rootObjectForPropertyListData(onlyType), QVariant(onlyType)) << "one of the two keys is a plain dictionary";
}

TEST_F(ReportConfigurationFormat, MalformedInputDecodesToNothing)
{
    const QString typeKey = QStringLiteral(".type");
    const QString dataKey = QStringLiteral(".data");
    struct Case {
        const char* what;
        QVariant propertyList;
    };
    // Here the bad value is the root, so nothing is left to keep and the whole result is invalid.
    // Decimal text must be a number to its end: "12abc" does not read as 12. The integer 12 is
    // refused too, since the data of a decimal has to be text.
    const std::vector<Case> cases{
        {"decimal text that is no number", QVariantMap{{typeKey, QStringLiteral("NSDecimalNumber")}, {dataKey, QStringLiteral("12abc")}}},
        {"decimal that is not text", QVariantMap{{typeKey, QStringLiteral("NSDecimalNumber")}, {dataKey, qint64(12)}}},
        {"configuration values that are not a dictionary",
         QVariantMap{{typeKey, NestingConfiguration::classConfigurationType()}, {dataKey, QVariantList{qint64(1)}}}},
        {"configuration type that is not text", QVariantMap{{typeKey, qint64(3)}, {dataKey, QVariantMap()}}},
        {"unregistered type", QVariantMap{{typeKey, QStringLiteral("NoSuchConfiguration")}, {dataKey, QVariantMap()}}},
        {"a value of no property-list kind", QVariant(QPoint(3, 4))},
    };
    for (const Case& c : cases) {
        orv::Error error;
        EXPECT_FALSE(factory.rootObjectForPropertyListData(c.propertyList, &error).isValid()) << c.what;
    }
}

TEST_F(ReportConfigurationFormat, NestingBeyondTheLimitDecodesToNothing)
{
    // Builds from the inside out: level 0 is the innermost and depth - 1 the outermost, so a depth
    // of 32 gives levels 0 to 31. A depth of 0 gives null.
    const auto chain = [](int depth) {
        ORVCAccountingReportConfigurationRef configuration;
        for (int level = 0; level < depth; ++level)
            configuration = nesting(QStringLiteral("level"), level, configuration);
        return configuration;
    };
    const QVariant allowed = factory.propertyListForConfiguration(chain(ReadWriter::MaximumConfigurationDepth));
    EXPECT_TRUE(factory.configurationForPropertyList(allowed)) << "32 configurations deep still read";

    // One configuration more, 33, makes the whole reading fail with an error; the result is not
    // cut off at the limit.
    const QVariant tooDeep = factory.propertyListForConfiguration(chain(ReadWriter::MaximumConfigurationDepth + 1));
    orv::Error error;
    EXPECT_FALSE(factory.configurationForPropertyList(tooDeep, &error));
    EXPECT_FALSE(error.isNull());

    // These lists hold no configuration at all, so a limit that counted configurations alone would
    // not stop them. Plain containers must be bounded as well.
    QVariant deepList = QStringLiteral("bottom");
    for (int level = 0; level < 10000; ++level)
        deepList = QVariantList{deepList};
    EXPECT_FALSE(factory.rootObjectForPropertyListData(deepList).isValid()) << "deep plain nesting cannot exhaust the stack";
}

TEST_F(ReportConfigurationFormat, NestedFramesKeepEachLevelsKeysApart)
{
    // All three levels use the same key names, so a frame that leaked into another would show up
    // as a wrong name or level.
    const auto root = nesting(QStringLiteral("report"), 1, nesting(QStringLiteral("accounts"), 2, nesting(QStringLiteral("rule"), 3)));
    const QVariant form = factory.propertyListForConfiguration(root);
    const QVariantMap outerFrame = form.toMap().value(QStringLiteral(".data")).toMap();
    // QVariantMap sorts its keys, so the order here is alphabetical and not the order of writing.
    EXPECT_EQ(outerFrame.keys(), (QStringList{QStringLiteral("inner"), QStringLiteral("level"), QStringLiteral("name")}));
    // The nested frames write 2 and 3 under this same key. Finding 1 shows that the outer frame
    // was restored, or never touched, while they were written.
    EXPECT_EQ(outerFrame.value(QStringLiteral("level")), QVariant(qint64(1)));

    // The factory returns the base type, so each level is cast before its fields can be read; a
    // null from the cast ends the test at the assertion after it.
    const auto decoded = std::dynamic_pointer_cast<NestingConfiguration>(factory.configurationForPropertyList(throughBinaryData(form)));
    ASSERT_TRUE(decoded);
    const auto middle = std::dynamic_pointer_cast<NestingConfiguration>(decoded->inner);
    ASSERT_TRUE(middle);
    const auto innermost = std::dynamic_pointer_cast<NestingConfiguration>(middle->inner);
    ASSERT_TRUE(innermost);
    EXPECT_EQ((std::vector<QString>{decoded->name, middle->name, innermost->name}),
              (std::vector<QString>{QStringLiteral("report"), QStringLiteral("accounts"), QStringLiteral("rule")}));
    EXPECT_EQ((std::vector<qint64>{decoded->level, middle->level, innermost->level}), (std::vector<qint64>{1, 2, 3}));
    EXPECT_TRUE(decoded->hadInner && middle->hadInner);
    EXPECT_FALSE(innermost->hadInner) << "the innermost frame does not see its holders' keys";
}

TEST_F(ReportConfigurationFormat, ScalarsAreWrittenInTheirForms)
{
    class Scalars : public ORVCAccountingReportConfiguration {
    public:
        // Borrows a name the fixture has registered, so that writing does not run into the check
        // for unregistered types.
        QString configurationType() const override { return NestingConfiguration::classConfigurationType(); }
        void encodeDataWithReportConfigurationWriter(ORVCAccountingReportConfigurationWriter& writer) const override
        {
            writer.encodeBoolForKey(true, QStringLiteral("bool"));
            writer.encodeIntForKey(-7, QStringLiteral("int"));
            writer.encodeFloatForKey(1.5f, QStringLiteral("float"));
            writer.encodeDoubleForKey(2.25, QStringLiteral("double"));
            writer.encodeIntegerForKey(std::numeric_limits<qint64>::min(), QStringLiteral("integer"));
            // The writer can be asked about the current frame while it is being filled; the key
            // must have been written by then to be found.
            contained = writer.containsValueForKey(QStringLiteral("integer")) && !writer.containsValueForKey(QStringLiteral("absent"));
        }
        // Mutable because encoding is a const method, and this is how it hands its finding to the
        // test.
        mutable bool contained = false;
    };
    Scalars scalars;
    ReadWriter writer(factory);
    const QVariantMap frame = writer.encodeReportConfiguration(scalars).toMap().value(QStringLiteral(".data")).toMap();
    EXPECT_TRUE(scalars.contained);
    // The frame is looked at in memory, before any bytes, so the narrow kinds are still visible:
    // an int stays 32 bits wide and a float stays a float.
    EXPECT_EQ(frame.value(QStringLiteral("bool")).metaType(), QMetaType::fromType<bool>());
    EXPECT_EQ(frame.value(QStringLiteral("int")).metaType(), QMetaType::fromType<qint32>());
    EXPECT_EQ(frame.value(QStringLiteral("float")).metaType(), QMetaType::fromType<float>());
    EXPECT_EQ(frame.value(QStringLiteral("double")).metaType(), QMetaType::fromType<double>());
    EXPECT_EQ(frame.value(QStringLiteral("integer")).toLongLong(), std::numeric_limits<qint64>::min());

    // Reading converts the frame's numbers; absent keys and values of other kinds read as 0.
    ReadWriter reader(factory);
    QVariantMap stored = frame;
    // The text looks like a number on purpose. QVariant itself would convert it to 12, but the
    // reader must give 0 and still report the key as present.
    stored.insert(QStringLiteral("text"), QStringLiteral("12"));
    // The expectations below sit in a callback and would pass unnoticed if it never ran, so the
    // count proves that it ran exactly once.
    int checked = 0;
    factory.registerReportConfigurationClass(
        [&checked](ORVCAccountingReportConfigurationReader& r) -> ORVCAccountingReportConfigurationRef {
            EXPECT_TRUE(r.decodeBoolForKey(QStringLiteral("bool")));
            EXPECT_EQ(r.decodeIntForKey(QStringLiteral("int")), -7);
            EXPECT_EQ(r.decodeFloatForKey(QStringLiteral("float")), 1.5f);
            EXPECT_EQ(r.decodeDoubleForKey(QStringLiteral("double")), 2.25);
            EXPECT_EQ(r.decodeIntegerForKey(QStringLiteral("integer")), std::numeric_limits<qint64>::min());
            // The stored real is 2.25, so reading it as an integer gives 2.
            EXPECT_EQ(r.decodeIntegerForKey(QStringLiteral("double")), 2) << "a real is taken by its integer part";
            EXPECT_FALSE(r.decodeBoolForKey(QStringLiteral("absent")));
            EXPECT_EQ(r.decodeIntegerForKey(QStringLiteral("text")), 0);
            EXPECT_TRUE(r.containsValueForKey(QStringLiteral("text")));
            ++checked;
            // The content does not matter here, but the result must not be null, as the decoded
            // value is then checked to be valid.
            return std::make_shared<NestingConfiguration>();
        },
        QStringLiteral("ScalarReader"));
    EXPECT_TRUE(
        reader.decodeObject(QVariantMap{{QStringLiteral(".type"), QStringLiteral("ScalarReader")}, {QStringLiteral(".data"), stored}})
            .isValid());
    EXPECT_EQ(checked, 1);
    // The frame exists just while a configuration is being read, so it must be gone once decoding
    // returns.
    EXPECT_FALSE(reader.currentFrame()) << "no frame outside a configuration";
}

TEST_F(ReportConfigurationFormat, AnUnregisteredTypeEncodesWithTheSoftCheck)
{
    QVariant form;
    // The check is soft: it logs one line and encoding goes on, so the form is complete in spite
    // of the message.
    const QStringList log = capturedLog(
        [&] { form = factory.propertyListDataForRootObject(orvcReportConfigurationValue(std::make_shared<UnregisteredConfiguration>())); });
    EXPECT_EQ(form.toMap().value(QStringLiteral(".type")), QVariant(QStringLiteral("UnregisteredConfiguration")));
    EXPECT_EQ(form.toMap().value(QStringLiteral(".data")), QVariant(QVariantMap{{QStringLiteral("flag"), true}}));
    ASSERT_EQ(log.size(), 1);
    // Only the start and the end of the line are compared, which leaves the text between them free
    // to change.
    EXPECT_TRUE(log.first().startsWith(QStringLiteral("Condition Failed: ")));
    EXPECT_TRUE(log.first().endsWith(
        QStringLiteral("encodeReportConfiguration: is encoding configuration UnregisteredConfiguration that is not registered")))
        << log.first().toStdString();
    // Reading is stricter than writing: with no class registered for the name, the form cannot be
    // turned back.
    EXPECT_FALSE(factory.rootObjectForPropertyListData(form).isValid());
}

TEST_F(ReportConfigurationFormat, DefinitionsWriteTheirKeysAndDuplicateWithoutAnID)
{
    ORVCAccountingReportDefinition definition(QStringLiteral("Spending"), QStringLiteral("CategorySpendingReport"),
                                              nesting(QStringLiteral("c"), 5));
    const QVariant form = ORVCAccountingReportConfigurationFactory::sharedFactory().propertyListDataForRootObject(
        orvcReportConfigurationValue(definition.copy()));
    EXPECT_EQ(form.toMap().value(QStringLiteral(".type")), QVariant(QStringLiteral("ReportDescription")));
    // No key is written for a missing id, rather than an empty value. The names come sorted from
    // the map.
    EXPECT_EQ(form.toMap().value(QStringLiteral(".data")).toMap().keys(),
              (QStringList{QStringLiteral("configuration"), QStringLiteral("reportName"), QStringLiteral("reportType")}))
        << "a definition without id writes three keys";

    definition.setReportUniqueID(QStringLiteral("ID-1"));
    // A duplicate is a new report, so it loses the id, while copy() below keeps "ID-1". Both get a
    // configuration of their own.
    const auto duplicate = definition.duplicateReportDefinition();
    EXPECT_TRUE(duplicate->reportUniqueID().isNull());
    EXPECT_EQ(duplicate->reportName(), definition.reportName());
    EXPECT_EQ(duplicate->reportType(), definition.reportType());
    // These are pointers, so the comparison is about identity: equal content in a second object
    // passes.
    EXPECT_NE(duplicate->configuration(), definition.configuration()) << "the configuration is copied";

    const auto copy = definition.copy();
    EXPECT_EQ(copy->reportUniqueID(), QStringLiteral("ID-1"));
    const auto stored = std::dynamic_pointer_cast<NestingConfiguration>(copy->configuration());
    ASSERT_TRUE(stored);
    EXPECT_NE(stored, std::dynamic_pointer_cast<NestingConfiguration>(definition.configuration()));
    // With a shared configuration the definition would now read 99; it must still read 5.
    stored->level = 99;
    EXPECT_EQ(std::dynamic_pointer_cast<NestingConfiguration>(definition.configuration())->level, 5) << "copies are independent";
}

TEST(ReportConfigurationFactory, TheSharedFactoryIsMadeOnceAlsoUnderConcurrentFirstUse)
{
    // The threads collect addresses in a set, so one shared object leaves one entry however many
    // threads ask for it.
    std::set<const ORVCAccountingReportConfigurationFactory*> seen;
    std::mutex mutex;
    QList<QThread*> threads;
    for (int index = 0; index < 8; ++index)
        threads.append(QThread::create([&] {
            // The factory is fetched before the lock is taken, so that the calls can overlap.
            // Inside the lock they would run one after another and test nothing about concurrency.
            const auto* factory = &ORVCAccountingReportConfigurationFactory::sharedFactory();
            const std::lock_guard lock(mutex);
            seen.insert(factory);
        }));
    // All threads are started before the first is waited for; waiting in this loop would run them
    // in turn.
    for (QThread* thread : threads)
        thread->start();
    for (QThread* thread : threads) {
        // Qt aborts when a running QThread is deleted, so each is waited for first. The wait also
        // keeps the set and the mutex, captured by reference, alive long enough.
        thread->wait();
        delete thread;
    }
    // No lock is needed for this reading, as every thread has ended by now.
    EXPECT_EQ(seen.size(), 1u);
}

} // namespace
