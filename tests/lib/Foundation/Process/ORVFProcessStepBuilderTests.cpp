/*
 * Feeds process descriptions in XML, from fixture files or inline strings, to the step builder and
 * checks the resulting step tree, the errors and the log lines. The fixture gives the builder a
 * registry as its delegate, whose makers return plain QObjects that record what they were asked to
 * make, so tests can read a step's type and params back from its represented object. Two tests
 * also run a built tree through ORVFProcess to show that transitions lead where the XML says.
 * Structural mistakes fall into two groups: some stop the read with an error, others are only
 * logged while parsing goes on.
 */
#include "Foundation/Process/ORVFProcess.h"
#include "Foundation/Process/ORVFProcessStepBuilder.h"
#include "Foundation/Process/ORVFProcessStepMakerRegistry.h"
#include "platform/Decimal.h"
#include "support/LogCapture.h"
#include "support/TestPaths.h"

#include <QXmlStreamAttributes>

#include <gtest/gtest.h>

namespace {

// Every step object the registry makes: its type, its params and the step's full identifier
// at the moment it was made.
std::shared_ptr<QObject> makeRecordedStep(const QString& type, const ORVFProcessStepRef& step, const QVariantMap& params)
{
    // A bare QObject is enough, because setProperty keeps undeclared names as dynamic properties.
    // typeOf and paramsOf look them up by the same strings.
    auto object = std::make_shared<QObject>();
    object->setProperty("type", type);
    object->setProperty("params", params);
    object->setProperty("madeAs", step->fullIdentifier());
    return object;
}

// Registers three known types and a default maker. The default serves steps that give no type. It
// does not catch unknown type names, which are errors.
std::shared_ptr<ORVFProcessStepMakerRegistry> makeRegistry()
{
    auto registry = std::make_shared<ORVFProcessStepMakerRegistry>();
    for (const char* type : {"sessionStep", "screenStep", "actionStep"}) {
        const QString name = QString::fromLatin1(type);
        // The maker captures its name by value because it is called long after this loop variable
        // is gone.
        registry->registerStepMaker(
            name, [name](const ORVFProcessStepRef& step, const QVariantMap& params) { return makeRecordedStep(name, step, params); });
    }
    registry->setDefaultStepMaker(
        [](const ORVFProcessStepRef& step, const QVariantMap& params) { return makeRecordedStep(QStringLiteral("plain"), step, params); });
    return registry;
}

// Gives an empty string both for a null step and for a step without an object, so a failed lookup
// shows up as a mismatch rather than a crash.
QString typeOf(const ORVFProcessStepRef& step)
{
    return step && step->representedObject() ? step->representedObject()->property("type").toString() : QString();
}

QString pathOf(const ORVFProcessStepRef& step)
{
    return step ? step->fullIdentifier() : QStringLiteral("nil");
}

// Unlike typeOf, this needs a step that has a represented object, so it suits only steps built
// with the registry as delegate.
QVariantMap paramsOf(const ORVFProcessStepRef& step)
{
    return step->representedObject()->property("params").toMap();
}

// GoogleTest constructs this fixture anew for each test, so no builder state passes from one test
// to another.
class ORVFProcessStepBuilderTest : public ::testing::Test {
protected:
    ORVFProcessStepBuilder builder;
    std::shared_ptr<ORVFProcessStepMakerRegistry> registry = makeRegistry();

    // The delegate must be set before reading, since it supplies the represented objects while the
    // tree is being built.
    void SetUp() override { builder.setDelegate(registry); }

    ORVFProcessStepRef readFixture(const char* name, orv::Error* error = nullptr)
    {
        return builder.readStepFromURL(
            QUrl::fromLocalFile(orvtest::fixturePath(QStringLiteral("process/%1").arg(QString::fromLatin1(name)))), error);
    }
    ORVFProcessStepRef read(const char* xml, orv::Error* error = nullptr) { return builder.readStepFromData(QByteArray(xml), error); }
};

} // namespace

TEST_F(ORVFProcessStepBuilderTest, BuildsNestedGroupsWithTypedParams)
{
    orv::Error error;
    const ORVFProcessStepRef root = readFixture("account-setup.states", &error);
    ASSERT_NE(root, nullptr) << error.debugDescription().toStdString();
    EXPECT_EQ(root->identifier(), QStringLiteral("main"));
    EXPECT_EQ(typeOf(root), QStringLiteral("sessionStep"));

    const ORVFProcessStepRef choose = root->childStepWithIdentifier(QStringLiteral("choose"));
    // A path starts below the step it is asked of, so "main" is left out here although
    // fullIdentifier includes it.
    const ORVFProcessStepRef details = root->childStepWithIdentifierPath(QStringLiteral("choose.details"));
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(typeOf(choose), QStringLiteral("plain")) << "a step without a type goes to the default maker";
    EXPECT_EQ(details->fullIdentifier(), QStringLiteral("main.choose.details"));
    EXPECT_EQ(details->representedObject()->property("madeAs").toString(), QStringLiteral("details"))
        << "objects are made before the step joins its parent";

    // Each param keeps the type named by its attribute: decimals arrive as Decimal, integers as
    // qlonglong and reals as double.
    const QVariantMap params = paramsOf(details);
    EXPECT_EQ(params.value(QStringLiteral("back")), QVariant(QStringLiteral("checkpoint")));
    EXPECT_EQ(params.value(QStringLiteral("suppressBackButton")), QVariant(true));
    EXPECT_EQ(params.value(QStringLiteral("openingBalance")).value<orv::Decimal>(), orv::Decimal::fromString(u"125.5"));
    EXPECT_EQ(params.value(QStringLiteral("maximumLength")), QVariant(qlonglong(64)));
    EXPECT_EQ(params.value(QStringLiteral("ratio")), QVariant(0.25));
    EXPECT_EQ(params.value(QStringLiteral("flag")), QVariant(qlonglong(1))) << "a digit under bool is a number";

    // A transition either names a sibling or leaves the group with a response. "previous" does the
    // first and "next" the second, and the checks below confirm that a response exists only for
    // the one that leaves.
    EXPECT_EQ(details->siblingIdentiferForTransition(QStringLiteral("previous")),
              ORVFProcessTransitionTarget::sibling(QStringLiteral("kind")));
    EXPECT_TRUE(details->siblingIdentiferForTransition(QStringLiteral("next"))->leavesGroup());
    EXPECT_EQ(details->responseForTransition(QStringLiteral("next")), QStringLiteral("chosen"));
    EXPECT_FALSE(details->responseForTransition(QStringLiteral("previous")).has_value()) << "a transition to a sibling records no response";
}

// Groups are never the current step: running descends through main and choose to the innermost
// first step, kind.
TEST_F(ORVFProcessStepBuilderTest, BuiltProcessRunsFromTheInnermostFirstStepToItsEnd)
{
    ORVFProcess process(readFixture("account-setup.states"));
    ASSERT_NE(process.rootStep(), nullptr);
    EXPECT_EQ(pathOf(process.run()), QStringLiteral("main.choose.kind"));
    EXPECT_EQ(pathOf(process.advanceWithTransition(QStringLiteral("next"))), QStringLiteral("main.choose.details"));
    // "next" on details leaves the choose group, so the process moves on one level up, to choose's
    // sibling confirm.
    EXPECT_EQ(pathOf(process.advanceWithTransition(QStringLiteral("next"))), QStringLiteral("main.confirm"));
    EXPECT_EQ(typeOf(process.currentStep()), QStringLiteral("actionStep"));
    // "done" leaves the root group as well. With nothing further up, the null result means that
    // the process has ended.
    EXPECT_EQ(process.advanceWithTransition(QStringLiteral("done")), nullptr);
}

// Two references named verify, in different groups, start from one top-level step and then differ
// by what each reference adds.
TEST_F(ORVFProcessStepBuilderTest, StepReferencesCopyTheReferencedStepAndOverrideIt)
{
    const ORVFProcessStepRef root = readFixture("bank-connect.states");
    ASSERT_NE(root, nullptr);
    const ORVFProcessStepRef verify = root->childStepWithIdentifierPath(QStringLiteral("signing.verify"));
    const ORVFProcessStepRef refreshing = root->childStepWithIdentifierPath(QStringLiteral("accounts.verify"));
    ASSERT_NE(verify, nullptr);
    ASSERT_NE(refreshing, nullptr);
    EXPECT_NE(verify, refreshing) << "each reference builds its own copy";

    // The reference's own transition wins; the referenced step's others remain.
    EXPECT_EQ(verify->siblingIdentiferForTransition(QStringLiteral("failed")),
              ORVFProcessTransitionTarget::sibling(QStringLiteral("signin")));
    EXPECT_EQ(verify->responseForTransition(QStringLiteral("ok")), QStringLiteral("verified"));

    // An empty type keeps the referenced step's object; a type asks for a new one.
    EXPECT_EQ(typeOf(verify), QStringLiteral("screenStep"));
    EXPECT_EQ(paramsOf(verify).value(QStringLiteral("screen")), QVariant(QStringLiteral("Verify")));
    // This reference gives its own type, so the registry makes a new object with the action param,
    // and the other copy's screen object is untouched.
    EXPECT_EQ(typeOf(refreshing), QStringLiteral("actionStep"));
    EXPECT_EQ(paramsOf(refreshing).value(QStringLiteral("action")), QVariant(QStringLiteral("refreshAccounts:")));

    ORVFProcess process(root);
    process.run();
    EXPECT_EQ(pathOf(process.advanceWithTransition(QStringLiteral("next"))), QStringLiteral("connect.signing.verify"));
    // Follows the transition supplied by the reference, which shows that the override works in a
    // running process and not just in the lookup above.
    EXPECT_EQ(pathOf(process.advanceWithTransition(QStringLiteral("failed"))), QStringLiteral("connect.signing.signin"));
    // Moves off signin again, so that the "ok" that follows can take the process out of signing
    // and into accounts.
    process.advanceWithTransition(QStringLiteral("next"));
    EXPECT_EQ(pathOf(process.advanceWithTransition(QStringLiteral("ok"))), QStringLiteral("connect.accounts.verify"));
}

// A type with no registered maker fails the whole read, even though the registry has a default
// maker.
TEST_F(ORVFProcessStepBuilderTest, UnknownStepTypesAreErrorsNamingTheType)
{
    orv::Error error;
    EXPECT_EQ(read(R"(<process rootstep="r"><step id="r" firststep="a">
                        <step id="a"><representedobject type="wizardOfOz"/></step></step></process>)",
                   &error),
              nullptr);
    EXPECT_TRUE(error.is(ORVFProcessStepBuilderErrorDomain, ORVFProcessStepBuilderUnknownStepTypeError));
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("wizardOfOz")));
    // The type is also stored under its own key, so callers need not pick it out of the message.
    EXPECT_EQ(error.userInfo().value(QStringLiteral("ORVFProcessStepType")), QVariant(QStringLiteral("wizardOfOz")));
}

// The domain column separates text that is not acceptable XML from well-formed XML that describes
// no valid process.
TEST_F(ORVFProcessStepBuilderTest, MalformedAndUnsupportedDocumentsFail)
{
    // Document type declarations are refused outright, whether they declare entities inline or
    // point to an external file. The step without id sits on the second line so that the reported
    // line number can be checked. In the indirect cycle, r leads to a, a to b, and b back to a, so
    // the message names a, the step that would contain itself.
    const struct {
        const char* name;
        const char* xml;
        const char* domain;
        const char* fragment;
    } cases[] = {
        {"unclosed element", R"(<process rootstep="r"><step id="r"></process>)", "NSXMLParserErrorDomain", "line 1"},
        {"empty document", "", "NSXMLParserErrorDomain", "well-formed"},
        {"entity declarations", R"(<?xml version="1.0"?><!DOCTYPE process [<!ENTITY a "aaaa">]>
                                   <process rootstep="r"><step id="r"/></process>)",
         "NSXMLParserErrorDomain", "Document type"},
        {"external entity", R"(<!DOCTYPE process SYSTEM "file:///etc/passwd"><process rootstep="r"/>)", "NSXMLParserErrorDomain",
         "Document type"},
        {"step without id", "<process rootstep=\"r\">\n<step/></process>", "ORVFProcessStepBuilderErrorDomain", "no id attribute (line 2)"},
        {"transition without value", R"(<process rootstep="r"><step id="r"><transition stepid="x"/></step></process>)",
         "ORVFProcessStepBuilderErrorDomain", "no value"},
        {"transition without target", R"(<process rootstep="r"><step id="r"><transition value="go"/></step></process>)",
         "ORVFProcessStepBuilderErrorDomain", "\u201cgo\u201d has neither"},
        {"property without key", R"(<process rootstep="r"><step id="r"><property string="x"/></step></process>)",
         "ORVFProcessStepBuilderErrorDomain", "no key"},
        {"dangling reference", R"(<process rootstep="r"><step id="r" firststep="x"><stepref id="x"/></step></process>)",
         "ORVFProcessStepBuilderErrorDomain", "\u201cx\u201d names no top-level step"},
        {"reference cycle", R"(<process rootstep="r"><step id="r" firststep="r"><stepref id="r"/></step></process>)",
         "ORVFProcessStepBuilderErrorDomain", "refers to a step that contains it"},
        {"indirect reference cycle",
         R"(<process rootstep="r"><step id="r" firststep="a"><stepref id="a"/></step>
            <step id="a" firststep="b"><stepref id="b"/></step><step id="b" firststep="a"><stepref id="a"/></step></process>)",
         "ORVFProcessStepBuilderErrorDomain", "\u201ca\u201d refers"},
    };
    for (const auto& testCase : cases) {
        // A builder keeps the step data it has read, so each case gets a new one to stop an
        // earlier document from affecting the next.
        ORVFProcessStepBuilder fresh;
        fresh.setDelegate(registry);
        orv::Error error;
        EXPECT_EQ(fresh.readStepFromData(QByteArray(testCase.xml), &error), nullptr) << testCase.name;
        EXPECT_EQ(error.domain(), QString::fromLatin1(testCase.domain)) << testCase.name;
        // The fragments contain curly quotes, which need UTF-8 decoding. Latin-1, used for the
        // domain, would garble them.
        EXPECT_TRUE(error.localizedDescription().contains(QString::fromUtf8(testCase.fragment)))
            << testCase.name << ": " << error.localizedDescription().toStdString();
    }
}

TEST_F(ORVFProcessStepBuilderTest, UnreadableFilesGiveTheReadError)
{
    orv::Error error;
    EXPECT_EQ(readFixture("no-such-process.states", &error), nullptr);
    // A file that cannot be read reports the Cocoa file error, not a parser error for an empty
    // document.
    EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, orv::NSFileNoSuchFileError));
}

// A null result does not imply an error: a rootstep that matches no step is reported by null
// alone, so callers must check the step itself.
TEST_F(ORVFProcessStepBuilderTest, ARootStepNamingNothingGivesNullWithoutError)
{
    orv::Error error;
    EXPECT_EQ(read(R"(<process rootstep="elsewhere"><step id="r"/></process>)", &error), nullptr);
    EXPECT_TRUE(error.isNull());
    // The parsed top-level step is still available from the builder, which shows that the document
    // was read and only the root lookup came up empty.
    EXPECT_EQ(builder.rootStepDatas().size(), 1);
}

// Each misplaced element logs a failed condition, and the read still returns a tree.
TEST_F(ORVFProcessStepBuilderTest, MisplacedElementsAreLoggedAndParsingGoesOn)
{
    orvtest::LogCapture log;
    orv::Error error;
    // Step a has no firststep, so it is not a group, and that is why the step inside it is logged.
    // The second process element repeats the root attribute and triggers the last message.
    const ORVFProcessStepRef root = read(R"(<process rootstep="r">
        <transition value="stray" stepid="r"/>
        <stepref id="r"><transition value="ignored" stepid="r"/></stepref>
        <step id="r" firststep="a">
          <step id="a"><step id="inner"/></step>
        </step>
        <process rootstep="r"/>
      </process>)",
                                         &error);
    ASSERT_NE(root, nullptr) << error.debugDescription().toStdString();
    // These strings must match the builder's log text exactly, spelling included, so a change of
    // wording has to be made on both sides.
    const QStringList expected = {
        QStringLiteral("Condition Failed: self.currentStepData != nil We should only get a <transition> element inside a "
                       "<step> or <stepref> tag."),
        QStringLiteral("Condition Failed: self.currentStepData != nil The <stepref> element should never be at the root"),
        QStringLiteral("Condition Failed: self.currentStepData == nil || self.currentStepData.group The <step> element "
                       "should only occure in a step group or at the root"),
        QStringLiteral("Condition Failed: rootStepId == nil We should only ever have on <process> element and it should "
                       "have the rootstep attribute"),
    };
    for (const QString& line : expected)
        EXPECT_TRUE(log.contains(line)) << line.toStdString();
    EXPECT_NE(root->childStepWithIdentifierPath(QStringLiteral("a.inner")), nullptr) << "a misplaced step still becomes a child";
    // Neither the transition at the root nor the one inside the rootless reference may attach
    // itself to r, although both name r as their target.
    EXPECT_TRUE(root->possibleTransitions().isEmpty()) << "stray transitions reach no step";
}

TEST_F(ORVFProcessStepBuilderTest, AReferenceInsideAPlainStepIsLoggedAndStillBuilt)
{
    orvtest::LogCapture log;
    // The step plain has no firststep, so it is not a group. The step shared comes after the
    // reference to it, so references can be resolved only once later top-level steps have been
    // read.
    const ORVFProcessStepRef root = read(R"(<process rootstep="r">
        <step id="r" firststep="plain"><step id="plain"><stepref id="shared"/></step></step>
        <step id="shared"><representedobject type="screenStep"/></step>
      </process>)");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(log.contains(
        QStringLiteral("Condition Failed: self.currentStepData.group The <stepref> element should only occure in a step group")));
    EXPECT_EQ(typeOf(root->childStepWithIdentifierPath(QStringLiteral("plain.shared"))), QStringLiteral("screenStep"));
}

TEST_F(ORVFProcessStepBuilderTest, AProcessWithoutRootStepIsLogged)
{
    orvtest::LogCapture log;
    // With no rootstep there is nothing to look up, so the result is null even though step r
    // itself is valid.
    EXPECT_EQ(read(R"(<process><step id="r"/></process>)"), nullptr);
    EXPECT_TRUE(
        log.contains(QStringLiteral("Condition Failed: rootStepId != nil The <process> element needs to have a rootstep attribute")));
}

// The delegate is optional. Without one, the types named in the fixture are not looked up, so they
// cause no unknown-type error.
TEST_F(ORVFProcessStepBuilderTest, StepsBuildWithoutADelegate)
{
    ORVFProcessStepBuilder plain;
    const ORVFProcessStepRef root =
        plain.readStepFromURL(QUrl::fromLocalFile(orvtest::fixturePath(QStringLiteral("process/account-setup.states"))));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->representedObject(), nullptr);
    // The hierarchy and first steps are intact, because they come from the XML and not from the
    // makers.
    EXPECT_EQ(root->initialStep()->fullIdentifier(), QStringLiteral("main.choose.kind"));
}

// Reading a value is a static function of the attributes, so this test needs neither a builder nor
// a registry.
TEST(ORVFProcessStepBuilderPropertyValues, TypedValuesFallBackToTheString)
{
    // The number's text decides its type, not the attribute name: int="1.5" gives a double and
    // real="1" a qlonglong. Under bool only words such as yes and No give a bool, so "1" is a
    // number. When the typed text cannot be read, the string attribute is used, and without one
    // the variant is invalid. A real wins over a decimal when both are present.
    const struct {
        QList<std::pair<const char*, const char*>> attributes;
        QVariant expected;
    } cases[] = {
        {{{"bool", "yes"}}, QVariant(true)},
        {{{"bool", "No"}}, QVariant(false)},
        {{{"bool", "1"}}, QVariant(qlonglong(1))},
        {{{"int", "-42"}}, QVariant(qlonglong(-42))},
        {{{"real", "2.5e3"}}, QVariant(2500.0)},
        {{{"int", "1.5"}}, QVariant(1.5)},
        {{{"decimal", "19.99"}}, QVariant::fromValue(orv::Decimal::fromString(u"19.99"))},
        {{{"string", "plain text"}}, QVariant(QStringLiteral("plain text"))},
        {{{"int", "twelve"}, {"string", "12"}}, QVariant(QStringLiteral("12"))},
        {{{"bool", "maybe"}, {"string", "unsure"}}, QVariant(QStringLiteral("unsure"))},
        {{{"real", "1"}, {"decimal", "2"}}, QVariant(qlonglong(1))},
        {{{"decimal", "1,5"}, {"string", "fallback"}}, QVariant(QStringLiteral("fallback"))},
        {{{"int", "x"}}, QVariant()},
        {{}, QVariant()},
    };
    for (const auto& testCase : cases) {
        QXmlStreamAttributes attributes;
        QString description;
        for (const auto& [name, value] : testCase.attributes) {
            attributes.append(QString::fromLatin1(name), QString::fromLatin1(value));
            description += QStringLiteral("%1=%2 ").arg(QString::fromLatin1(name), QString::fromLatin1(value));
        }
        const QVariant value = ORVFProcessStepBuilder::readPropertyValueFromAttributes(attributes);
        // QVariant equality converts between numeric types, so a qlonglong 1 would equal a double
        // 1.0. Comparing the metatypes first catches a value of the wrong type.
        EXPECT_EQ(value.metaType(), testCase.expected.metaType()) << description.toStdString();
        EXPECT_EQ(value, testCase.expected) << description.toStdString();
    }
}

// A property without a value acts as a deletion, not as an empty entry.
TEST_F(ORVFProcessStepBuilderTest, APropertyWithoutValueRemovesTheKey)
{
    // Order matters: screen is first set to "First", and the later property with the same key then
    // takes it out again.
    const ORVFProcessStepRef root = read(R"(<process rootstep="r"><step id="r">
        <property key="screen" string="First"/><property key="screen"/><property key="kept" int="3"/></step></process>)");
    ASSERT_NE(root, nullptr);
    // Comparing the whole map proves that the screen key is gone, where a lookup could not tell a
    // missing key from an invalid value.
    EXPECT_EQ(paramsOf(root), QVariantMap({{QStringLiteral("kept"), qlonglong(3)}}));
}
