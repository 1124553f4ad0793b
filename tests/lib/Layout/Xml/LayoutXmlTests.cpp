/*
 * Feeds layout XML to the builder and checks the tree it makes, the objects stored under ids, the
 * errors with their line numbers and the replay of recorded layouts. Input comes from a fixture
 * folder, from files written into a temporary folder, or from bytes passed in directly. After a
 * parse, the tests look objects up by id on the reader or in the hash it returned, and compare
 * them as text outlines or property by property. A result and an error are judged separately,
 * since a read that fails part way can still return what it had keyed.
 */
#include "Layout/Containers/ORVCLayoutStackPrimitive.h"
#include "Layout/Containers/ORVCLayoutSwitchPrimitive.h"
#include "Layout/Help/ORVCLayoutHelpManager.h"
#include "Layout/Primitives/ORVCLayoutSpacerPrimitive.h"
#include "Layout/Styles/ORVCLayoutXMLMutableStyle.h"
#include "Layout/Xml/ORVCLayoutXMLBuilder.h"
#include "Layout/Xml/ORVCLayoutXMLPrimitiveBuilder.h"
#include "lib/Layout/Support/LayoutTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// The environment variable replaces the whole fixtures folder; when it is unset or empty the
// folder in the source tree is used. In both cases the file is looked for in its layout subfolder.
QString layoutFixture(const QString& name)
{
    return QString::fromUtf8(qgetenv("ORV_TEST_FIXTURES").isEmpty() ? QByteArray(ORV_SOURCE_DIR "/tests/fixtures")
                                                                    : qgetenv("ORV_TEST_FIXTURES"))
        + QStringLiteral("/layout/") + name;
}

// A primitive element of the tests: a Box, registered the way other libraries add elements.
class TestBoxBuilder : public ORVCLayoutXMLPrimitiveBuilder {
public:
    // Neither the element name nor the attributes matter here, and each call makes a new box of 10
    // by 10, so elements never share one.
    QVariant makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes&) override
    {
        return orv::variantFromObject(LayoutTest::Box::make(QString(), QSizeF(10, 10)));
    }
};

// Adds a factory and not a finished builder. The call goes to the class rather than to a reader,
// so it has to come before the parse of a layout that uses the element.
void registerTestBox()
{
    ORVCLayoutXMLObjectBuilder::addBuilderForElement(
        QStringLiteral("test-box"), [] { return std::unique_ptr<ORVCLayoutXMLObjectBuilder>(std::make_unique<TestBoxBuilder>()); });
}

// Returns void because a fatal gtest assertion needs that. Such an assertion leaves just this
// helper, so after a failed open the calling test still runs on. The file is flushed and closed
// when QFile goes out of scope.
void writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    file.write(text);
}

} // namespace

TEST(LayoutXml, AFixtureUsingEveryElementBuildsTheExpectedTree)
{
    ORVCLayoutXMLBuilder reader;
    orv::Error error;
    const auto keyed = reader.parseContentsOfFile(layoutFixture(QStringLiteral("screen.layout")), &error);
    ASSERT_TRUE(keyed) << qPrintable(error.localizedDescription());
    // Checked as well as the result, because a result alone does not prove a clean read: objects
    // keyed before an error are returned too.
    EXPECT_EQ(error.code(), 0) << qPrintable(error.localizedDescription());
    const ORVCLayoutPrimitivePtr main = reader.primitiveForKey(QStringLiteral("main"));
    ASSERT_TRUE(main);
    // Indentation, order and flags are all part of the comparison, so a change to the fixture or
    // to the outline's format has to be carried over here exactly.
    const QString expected = QStringLiteral(R"(ORVCLayoutStackPrimitive #main inset(l4 t8 r12 b16) greedy float-header alternating
  header:
    ORVCLayoutSpacerPrimitive #main-header size 100x20
  footer:
    ORVCLayoutSpacerPrimitive size 100x10
  separator:
    ORVCLayoutSpacerPrimitive size 1x1
  ORVCLayoutSpanPrimitive #summary h2 maxlines 2
    ORVCLayoutSpacerPrimitive v5 size 40x10
    ORVCLayoutSpacerPrimitive #gap inset(l7 t0 r0 b0) size 10x4
  ORVCLayoutRowPrimitive #line group register pad 2/3 min 20 cell[0+2] cell[2+1] cell[3+1] sep@2w2
    ORVCLayoutSpacerPrimitive size 30x12
    ORVCLayoutSpacerPrimitive size 10x12
    ORVCLayoutSpacerPrimitive size 5x5
  ORVCLayoutDynamicRowPrimitive #toolbar
    ORVCLayoutSpacerPrimitive h1 size 50x10
    ORVCLayoutSpacerPrimitive h3 size 20x10
  ORVCLayoutSwitchPrimitive #choice behaviour 0 largest bound(value)
    ORVCLayoutSpacerPrimitive #first-choice size 10x10
    ORVCLayoutSpacerPrimitive #second-choice size 20x20
  ORVCLayoutSwitchPrimitive #optional behaviour 1 bound(value)
    ORVCLayoutSpacerPrimitive size 0x0
    ORVCLayoutStackPrimitive #shown-when-set
      ORVCLayoutSpacerPrimitive size 8x8
      ORVCLayoutSpacerPrimitive size 8x8
  ORVCLayoutSwitchPrimitive #negated behaviour 1
    ORVCLayoutStackPrimitive #shown-when-clear
      ORVCLayoutSpacerPrimitive size 8x8
      ORVCLayoutSpacerPrimitive size 8x8
    ORVCLayoutSpacerPrimitive size 0x0
  ORVCLayoutStackMapPrimitive #items bound(arrangedObjects)
    template:
      ORVCLayoutSpacerPrimitive size 10x5
  ORVCLayoutSpanMapPrimitive #chips bound(arrangedObjects)
    template:
      ORVCLayoutSpacerPrimitive size 12x6
  ORVCLayoutStackPrimitive #texts
    ORVCLayoutSpacerPrimitive size 1x1
    ORVCLayoutPageBreakPrimitive size 0x0)");
    EXPECT_EQ(LayoutTest::outline(*main), expected);

    // Keyed objects: imported ones, the child of an unknown element (attached to nothing), styles.
    EXPECT_TRUE(reader.primitiveForKey(QStringLiteral("inside-unknown")));
    EXPECT_FALSE(reader.keyedObjects().contains(QStringLiteral("mystery")));
    // The outline above shows this id inside the span with a left inset of 7, while the keyed
    // object still has 5. The place that refers to it therefore has a primitive of its own, and
    // its overrides do not reach back to the original.
    EXPECT_EQ(reader.primitiveForKey(QStringLiteral("gap"))->insetMetrics().leftOffset, 5) << "the referenced primitive is unchanged";
    const auto group = reader.valueForKey(QStringLiteral("register")).value<ORVCLayoutColumnGroupPtr>();
    ASSERT_TRUE(group);
    EXPECT_EQ(group->columnPadding(), 10) << "no spacing: 10";
    EXPECT_EQ(group->columns()[4]->type(), ORVCLayoutColumn::Fixed) << "an unknown type is fixed";
    EXPECT_EQ(group->columns()[2]->maxWidth(), 120);
    // A keyed value is a QVariant around an object, so it is unwrapped and then cast; the cast
    // gives null for an object of another type, which the next assertion catches.
    const auto title = std::dynamic_pointer_cast<ORVCLayoutXMLStyle>(orv::objectFromVariant(reader.valueForKey(QStringLiteral("title"))));
    ASSERT_TRUE(title);
    EXPECT_FALSE(title->isMutable());
    EXPECT_EQ(title->fontSize().toDouble(), 18) << "its own property over the included sizes";
    EXPECT_EQ(title->fontFamily().toString(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(title->fillColor(), QColor(255, 128, 0, 128)) << "an eight-digit colour keeps its alpha";
    // Compared with a tolerance because a stored alpha is rounded: in eight bits, half becomes 128
    // / 255, about 0.502.
    EXPECT_NEAR(title->strokeColor()->alphaF(), 0.5, 0.01);
    EXPECT_EQ(title->fontWeightNumber().toInt(), 600);
    EXPECT_EQ(main->style()->fontSize().toDouble(), 12) << "the element's style is applied";

    // Properties set through <property>.
    const auto texts = std::static_pointer_cast<ORVCLayoutContainerPrimitive>(reader.primitiveForKey(QStringLiteral("texts")));
    // The element has no id of its own, so it is reached through its keyed parent as the first
    // child.
    const ORVCLayoutPrimitivePtr styled = texts->primitives()[0];
    EXPECT_EQ(styled->valueForKey(QStringLiteral("cornerRadius")).toDouble(), 3.5);
    EXPECT_EQ(styled->valueForKey(QStringLiteral("hoverFillColor")).value<QColor>(), QColor(150, 150, 150));
    EXPECT_EQ(styled->valueForKey(QStringLiteral("shadowOffset")).toSizeF(), QSizeF(0, -2));
    EXPECT_TRUE(styled->style()->showsOnHover()) << "bool=\"yes\" is the boolean YES";

    // Help: a primitive with help-id and an id keeps its id and finds the item.
    const ORVCLayoutHelpItemPtr help = reader.helpManager().helpItemForPrimitiveID(QStringLiteral("summary"));
    ASSERT_TRUE(help);
    EXPECT_EQ(help->contentID(), QStringLiteral("help.amount"));
    EXPECT_EQ(help->anchorPosition(), ORVCLayoutHelpItem::BottomRight);
    EXPECT_EQ(help->anchorOffset(), QPointF(4, -2));
    // The angle is held in radians: 3 * pi / 2 is 270 degrees, about 4.712, and is compared within
    // a small tolerance because it is a rounded product.
    EXPECT_NEAR(help->rotation(), 3 * M_PI / 2, 1e-9);
    EXPECT_FALSE(reader.keyedObjects().contains(QStringLiteral("amount-help"))) << "help items are not keyed";

    // And it lays out.
    auto host = LayoutTest::RecordingHost::make();
    // The tree so far has been checked only as data. A layout in a host 400 wide shows that it
    // also works as a whole, the row starting at x 4 to match the left inset of the main stack.
    host->setRootPrimitive(main);
    host->layoutRootInSize(QSizeF(400, 2000));
    EXPECT_EQ(main->frame().width, 400) << "greedy width";
    EXPECT_GT(main->frame().height, 100);
    EXPECT_EQ(reader.primitiveForKey(QStringLiteral("line"))->frame().x, 4);
}

TEST(LayoutXml, MalformedLayoutsGiveAnErrorNamingTheLine)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString root = folder.path();
    writeFile(root + QStringLiteral("/broken.layout"), "<layout>\n<stack id=\"a\">\n</layout>\n");
    writeFile(root + QStringLiteral("/number.layout"), "<layout>\n<stack id=\"ok\"/>\n<span maxlines=\"2,5\"/>\n</layout>\n");
    writeFile(root + QStringLiteral("/cycle-a.layout"), "<layout>\n<import url=\"cycle-b.layout\"/>\n</layout>\n");
    writeFile(root + QStringLiteral("/cycle-b.layout"), "<layout>\n\n<import url=\"cycle-a.layout\"/>\n</layout>\n");
    // Builds a chain in which deep0 imports deep1 and so on up to deep10, ten imports in a row
    // with no cycle, so that the limit on depth is the one thing that can stop it.
    for (int i = 0; i < 10; ++i)
        writeFile(root + QStringLiteral("/deep%1.layout").arg(i),
                  QStringLiteral("<layout>\n<import url=\"deep%1.layout\"/>\n</layout>\n").arg(i + 1).toUtf8());
    writeFile(root + QStringLiteral("/deep10.layout"), "<layout/>\n");
    writeFile(root + QStringLiteral("/dtd.layout"), "<?xml version=\"1.0\"?>\n<!DOCTYPE layout [<!ENTITY a \"aaaa\">]>\n<layout/>\n");
    // One broken file with the code, the line and a piece of the message it must give.
    struct MalformedCase {
        const char* file;
        qint64 code;
        int line;
        const char* says;
    };
    const MalformedCase cases[] = {
        {"broken.layout", ORVCLayoutXMLMalformedError, 3, ""},           {"number.layout", ORVCLayoutXMLMalformedError, 3, "not a number"},
        {"cycle-a.layout", ORVCLayoutXMLImportError, 2, "cycle"},        {"deep0.layout", ORVCLayoutXMLImportError, 2, "deeper"},
        {"dtd.layout", ORVCLayoutXMLMalformedError, 2, "Document type"},
    };
    for (const MalformedCase& c : cases) {
        // A new reader and error for each file, so nothing keyed or reported by one case can reach
        // the next.
        ORVCLayoutXMLBuilder reader;
        orv::Error error;
        const auto keyed = reader.parseContentsOfFile(root + QLatin1Char('/') + QLatin1String(c.file), &error);
        EXPECT_EQ(error.code(), c.code) << c.file << ": " << qPrintable(error.localizedDescription());
        // The line is given twice, as a number in the user info for code and in the message for
        // people, and the two must agree.
        EXPECT_EQ(error.userInfo().value(QStringLiteral("line")).toInt(), c.line) << c.file;
        EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("line %1").arg(c.line)))
            << qPrintable(error.localizedDescription());
        EXPECT_TRUE(error.localizedDescription().contains(QLatin1String(c.says))) << qPrintable(error.localizedDescription());
    }
    ORVCLayoutXMLBuilder reader;
    orv::Error error;
    EXPECT_FALSE(reader.parseData("<layout><panel", QStringLiteral("cut.layout"), &error))
        << "a failed read with nothing keyed has no result";
    EXPECT_EQ(error.code(), ORVCLayoutXMLMalformedError);
    const auto partial = reader.parseContentsOfFile(root + QStringLiteral("/number.layout"), &error);
    ASSERT_TRUE(partial);
    EXPECT_TRUE(partial->contains(QStringLiteral("ok"))) << "what was keyed before the error stays";
}

TEST(LayoutXml, KeyedObjectRulesAndImportsStayInsideTheLayouts)
{
    QTemporaryDir folder;
    // The layouts sit one level below the temporary folder, so a file next to that folder is real
    // and readable but can be reached only by climbing out with "..".
    const QString root = folder.path() + QStringLiteral("/layouts");
    ASSERT_TRUE(QDir().mkpath(root));
    writeFile(folder.path() + QStringLiteral("/outside.layout"), "<layout><spacer id=\"secret\"/></layout>");
    writeFile(root + QStringLiteral("/shared.layout"),
              "<layout><spacer id=\"early\" size=\"1:1\"/><spacer id=\"late\" size=\"2:2\"/></layout>");
    // The order of the elements is the point: one id is defined before the import and one after
    // it, so both directions of a clash with the shared file are covered in a single read.
    writeFile(root + QStringLiteral("/main.layout"),
              "<layout><spacer id=\"early\" size=\"9:9\"/><import url=\"shared.layout\"/><import url=\"../outside.layout\"/>"
              "<import url=\"missing.layout\"/><spacer id=\"late\" size=\"7:7\"/><spacer id=\"twice\" size=\"1:1\"/>"
              "<spacer id=\"twice\" size=\"3:3\"/><spacer id=\"gone\"/><stack id=\"gone\"><property key=\"x\"/></stack>"
              "<property id=\"late2\"/></layout>");
    writeFile(root + QStringLiteral("/empty.layout"), "<layout><stack><spacer/></stack></layout>");
    ORVCLayoutXMLBuilder reader;
    orv::Error error;
    const auto keyed = reader.parseContentsOfFile(root + QStringLiteral("/main.layout"), &error);
    // The import that climbs out and the one whose file does not exist do not cost the caller the
    // result.
    ASSERT_TRUE(keyed) << qPrintable(error.localizedDescription());
    // For ids that were keyed as spacers: the cast is not checked and the pointer is used straight
    // away.
    const auto sizeOf = [&](const QString& id) {
        return std::static_pointer_cast<ORVCLayoutSpacerPrimitive>(reader.primitiveForKey(id))->size();
    };
    EXPECT_EQ(sizeOf(QStringLiteral("early")), QSizeF(9, 9)) << "an id defined before the import keeps its object";
    EXPECT_EQ(sizeOf(QStringLiteral("late")), QSizeF(7, 7)) << "a later definition replaces the imported one";
    // Within one file the later element with the same id wins, so 3:3 replaces 1:1.
    EXPECT_EQ(sizeOf(QStringLiteral("twice")), QSizeF(3, 3));
    EXPECT_FALSE(keyed->contains(QStringLiteral("secret"))) << "imports read only the application's layouts";
    EXPECT_TRUE(keyed->contains(QStringLiteral("gone")));
    ORVCLayoutXMLBuilder emptyReader;
    // The file is well formed and holds elements, but a result is made of keyed objects, and none
    // of these has an id.
    EXPECT_FALSE(emptyReader.parseContentsOfFile(root + QStringLiteral("/empty.layout"), &error)) << "no ids: no result";
}

TEST(LayoutXml, NumbersReadTheSameUnderEveryLocale)
{
    // A default QLocale is a copy of the current default, kept so that it can be put back.
    const QLocale previous;
    // German writes the decimal sign as a comma, so a reader that followed the default locale
    // would not take "2.5" as two and a half.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ORVCLayoutXMLBuilder reader;
    orv::Error error;
    const auto keyed =
        reader.parseData("<layout><span id=\"s\" maxlines=\"3\"><spacer id=\"p\" size=\"2.5:1.25\" inset=\"1.5:0:0:0\"/></span>"
                         "<style id=\"st\"><property key=\"fontSize\" int=\"2.5\"/></style></layout>",
                         QStringLiteral("inline.layout"), &error);
    // The default locale belongs to the whole process, and a failed ASSERT leaves the test at
    // once. It is therefore restored before the first check, or later tests could run under the
    // German one.
    QLocale::setDefault(previous);
    ASSERT_TRUE(keyed) << qPrintable(error.localizedDescription());
    EXPECT_EQ(std::static_pointer_cast<ORVCLayoutSpacerPrimitive>(reader.primitiveForKey(QStringLiteral("p")))->size(), QSizeF(2.5, 1.25));
    EXPECT_EQ(reader.primitiveForKey(QStringLiteral("p"))->insetMetrics().leftOffset, 1.5);
    const auto style = std::dynamic_pointer_cast<ORVCLayoutXMLStyle>(orv::objectFromVariant(reader.valueForKey(QStringLiteral("st"))));
    EXPECT_EQ(style->fontSize().toDouble(), 2.5) << "an int keeps its fraction";
}

TEST(LayoutXml, StyledAndPlainTextAndRegisteredElements)
{
    // The registration comes first because both the registry checks and the fixture read below
    // depend on it.
    registerTestBox();
    // The registry answers what it holds: the library's own elements and those added to it.
    EXPECT_TRUE(ORVCLayoutXMLObjectBuilder::hasBuilderForElement(QStringLiteral("test-box")));
    EXPECT_TRUE(ORVCLayoutXMLObjectBuilder::hasBuilderForElement(QStringLiteral("stack")));
    // A near miss in spelling has to answer false, which shows that the query does not simply
    // accept whatever name it is given.
    EXPECT_FALSE(ORVCLayoutXMLObjectBuilder::hasBuilderForElement(QStringLiteral("test-bx")));
    ORVCLayoutXMLBuilder reader;
    orv::Error error;
    ASSERT_TRUE(reader.parseContentsOfFile(layoutFixture(QStringLiteral("styled-text.layout")), &error))
        << qPrintable(error.localizedDescription());
    const auto box = std::dynamic_pointer_cast<LayoutTest::Box>(reader.primitiveForKey(QStringLiteral("styled")));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), QStringLiteral("Total due:\nnow"));
    const auto runs = box->caption.value<ORVCLayoutAttributedText>();
    QStringList texts;
    for (const auto& run : runs)
        texts.append(run.text);
    // The runs put together give exactly the plain text, so splitting it by style has neither lost
    // nor doubled a character, the line break included.
    EXPECT_EQ(texts.join(QString()), QStringLiteral("Total due:\nnow"));
    // At least three, because the text after the second run may be split further; the next checks
    // index just the first two.
    ASSERT_GE(runs.size(), 3);
    EXPECT_EQ(runs[0].text, QStringLiteral("Total "));
    EXPECT_EQ(runs[1].text, QStringLiteral("due"));
    // Both fonts must be there before the checks below read through them.
    ASSERT_TRUE(runs[1].font && runs[0].font);
    EXPECT_EQ(runs[1].font->weight(), QFont::Bold);
    EXPECT_NE(runs[0].font->weight(), QFont::Bold);
    EXPECT_EQ(runs[0].font->pointSizeF(), 11) << "the property's style";
    EXPECT_EQ(runs[1].font->pointSizeF(), 11) << "the run inherits the text attributes";
}

// The application's own layouts are recorded at their first read and replayed afterwards: every
// read builds a tree of its own that is the tree a reader builds, a builder's error names the same
// line, changed bytes are read anew, and files outside the resources are always read.
TEST(LayoutXml, ResourceLayoutsReadAgainFromTheirRecordingBuildTheSameTree)
{
    const QByteArray text = "<layout>\n<stack id=\"main\" inset=\"4:8:12:16\">\n  <spacer id=\"first\" size=\"10:4\"/>\n"
                            "  <span id=\"words\" maxlines=\"2\">\n    <spacer size=\"3:3\"/>\n  </span>\n</stack>\n</layout>\n";
    // The leading ":/" marks a path in Qt's resources. No such resource has to exist, because the
    // bytes are passed in directly and the path just decides whether the read is recorded.
    const QString resource = QStringLiteral(":/LayoutXmlRecordingTests/main.layout");
    // Gives an empty outline when there is no result or no main primitive. A failed read then
    // cannot match the expected outline, which is first checked to contain the span.
    const auto outlineOf = [](const std::optional<QHash<QString, QVariant>>& keyed) {
        const auto root =
            keyed ? std::dynamic_pointer_cast<ORVCLayoutPrimitive>(orv::objectFromVariant(keyed->value(QStringLiteral("main")))) : nullptr;
        return root ? LayoutTest::outline(*root) : QString();
    };
    ORVCLayoutXMLBuilder live;
    // Read under an ordinary path, so this tree comes straight from the reader and serves as the
    // measure for the recorded ones.
    const auto read = live.parseData(text, QStringLiteral("main.layout"), nullptr);
    const QString expected = outlineOf(read);
    ASSERT_TRUE(expected.contains(QLatin1String("#words"))) << qPrintable(expected);
    EXPECT_FALSE(ORVCLayoutXMLBuilder::recordedLayoutEvents(text, QStringLiteral("main.layout")))
        << "a file of the user's is read every time";

    ORVCLayoutXMLBuilder first;
    ORVCLayoutXMLBuilder second;
    // This read makes the recording that is fetched on the next line, so the second reader has
    // something to replay.
    const auto firstRead = first.parseData(text, resource, nullptr);
    const auto recording = ORVCLayoutXMLBuilder::recordedLayoutEvents(text, resource);
    ASSERT_TRUE(recording);
    EXPECT_EQ(ORVCLayoutXMLBuilder::recordedLayoutEvents(text, resource), recording) << "recorded once";
    const auto secondRead = second.parseData(text, resource, nullptr);
    EXPECT_EQ(outlineOf(firstRead), expected);
    EXPECT_EQ(outlineOf(secondRead), expected);
    ASSERT_TRUE(firstRead && secondRead);
    EXPECT_EQ(secondRead->keys().size(), read->keys().size());
    // The recording holds what was read and not the objects built from it, so two trees with the
    // same outline still share no primitive under this id.
    EXPECT_NE(first.primitiveForKey(QStringLiteral("first")), second.primitiveForKey(QStringLiteral("first")))
        << "each read its own primitives";

    // New bytes under the same name are read, not the old recording.
    QByteArray changed = text;
    // The path stays the same and just one size changes, so a lookup by name alone would bring
    // back the old tree with 10x4.
    changed.replace("size=\"10:4\"", "size=\"70:4\"");
    ORVCLayoutXMLBuilder third;
    ASSERT_TRUE(third.parseData(changed, resource, nullptr));
    EXPECT_NE(ORVCLayoutXMLBuilder::recordedLayoutEvents(changed, resource), recording);
    EXPECT_TRUE(outlineOf(third.keyedObjects()).contains(QLatin1String("size 70x4"))) << qPrintable(outlineOf(third.keyedObjects()));

    // A builder's error at line 3, and a document the reader cannot read through, replayed or not.
    struct ErrorCase {
        QByteArray text;
        int line;
        // True where the XML itself is well formed and just the builder refuses a value: such a
        // document can be recorded and its error raised again on replay. The other two stop the
        // XML reader itself, so they leave no recording.
        bool recorded;
    };
    const ErrorCase errors[] = {
        {"<layout>\n<stack id=\"ok\"/>\n<span maxlines=\"2,5\"/>\n</layout>\n", 3, true},
        {"<layout>\n<stack id=\"a\">\n</layout>\n", 3, false},
        {"<?xml version=\"1.0\"?>\n<!DOCTYPE layout [<!ENTITY a \"aaaa\">]>\n<layout/>\n", 2, false},
    };
    for (const ErrorCase& c : errors) {
        const QString path = QStringLiteral(":/LayoutXmlRecordingTests/error%1.layout").arg(c.line);
        // The first pass reads the text, and the second replays it where a recording was made;
        // code and line have to be the same in both.
        for (int read = 0; read < 2; ++read) {
            ORVCLayoutXMLBuilder reader;
            orv::Error error;
            (void)reader.parseData(c.text, path, &error);
            EXPECT_EQ(error.code(), ORVCLayoutXMLMalformedError) << c.text.constData();
            EXPECT_EQ(error.userInfo().value(QStringLiteral("line")).toInt(), c.line) << c.text.constData() << " read " << read;
        }
        EXPECT_EQ(bool(ORVCLayoutXMLBuilder::recordedLayoutEvents(c.text, path)), c.recorded) << c.text.constData();
    }
}
