// The typed-name rule's reading of sources and resources (its breaches are planted in the module
// rules' fixture tree, AppIncludeCheckTests).
#include "app/ModuleRules/AppActionNameCheck.h"

#include "support/TestPaths.h"

#include <QHash>
#include <gtest/gtest.h>

using namespace apptest;

// The sample packs the scanner's awkward cases into five lines: an include path, a comment across
// lines, a quote as a character, a digit separator, a raw string and a prefixed one.
TEST(AppActionNameCheckTests, LiteralsAreReadWithTheirLineAndTheCodeBeforeThem)
{
    const QString source = QStringLiteral("#include \"Shell/ORVShellActions.h\"\n"
                                          "/* \"inComment\"\n   still \"inComment\" */ addAction(QStringLiteral(\"first:\"), handler);\n"
                                          "const char c = '\"'; int n = 1'000; auto url = \"https://example.invalid\"; // \"gone\"\n"
                                          "static const QRegularExpression raw(R\"re(\"(\\w+)\")re\"); send(u\"wide\");\n");
    const QList<AppSourceLiteral> literals = readAppSourceLiterals(source);
    // The include path, both "inComment" texts, the '"' character and the trailing "gone" must
    // give nothing, which leaves four.
    ASSERT_EQ(literals.size(), 4);
    EXPECT_EQ(literals.at(0).text, QStringLiteral("first:"));
    EXPECT_EQ(literals.at(0).line, 3) << "the lines of the comment before it count";
    EXPECT_EQ(literals.at(0).before, QStringLiteral("addAction(QStringLiteral("));
    EXPECT_EQ(literals.at(1).text, QStringLiteral("https://example.invalid"));
    EXPECT_EQ(literals.at(1).line, 4);
    // The character literal appears as its placeholder, while 1'000 stays as written.
    EXPECT_EQ(literals.at(1).before, QStringLiteral("const char c = ' '; int n = 1'000; auto url ="));
    // The text contains )" itself, so a reader that ignored the "re" delimiter would stop too
    // soon.
    EXPECT_EQ(literals.at(2).text, QStringLiteral("\"(\\w+)\"")) << "a raw string runs to its delimiter";
    // The u prefix counts as code before the literal, not as part of its text.
    EXPECT_EQ(literals.at(3).text, QStringLiteral("wide"));
    EXPECT_EQ(literals.at(3).line, 5);
}

TEST(AppActionNameCheckTests, NamesComeFromTheActionsHeadersAndTheResources)
{
    const QString root = orvtest::fixturePath(QStringLiteral("app-module-rules"));
    const QHash<QString, QString> names = readAppActionNames(root);
    // saveDocument belongs to the Shell header because "Shell" sorts before "SourceList".
    EXPECT_EQ(names,
              (QHash<QString, QString>{{QStringLiteral("saveDocument"), QStringLiteral("Shell/ORVShellActions.h")},
                                       {QStringLiteral("showSourceListRow:"), QStringLiteral("SourceList/ORVSourceListActions.h")}}));
    const QHash<QString, QString> resources = readAppResourceActionNames(root);
    EXPECT_EQ(resources, (QHash<QString, QString>{{QStringLiteral("showReportRow:"), QStringLiteral("Reports/Layouts/ORVReport.layout")}}));
    // A name written again in another Actions header is a second home; a reference to the first is not.
    const auto twice = checkAppActionNameHomes(root);
    ASSERT_EQ(twice.size(), 1);
    EXPECT_EQ(twice.first().file, QStringLiteral("SourceList/ORVSourceListActions.h"));
    EXPECT_EQ(twice.first().line, 10);
    EXPECT_EQ(twice.first().rule, AppIncludeRule::actionNameTwice);
    const auto breaches = checkAppActionNameLiterals(root);
    // One name written twice among the headers, plus three literals in a single controller.
    ASSERT_EQ(breaches.size(), 4);
    // The check for second homes runs first, so its breach leads the list and mid(1) below leaves
    // just the literal breaches.
    EXPECT_EQ(breaches.first(), twice.first());
    for (const AppIncludeViolation& breach : breaches.mid(1)) {
        EXPECT_EQ(breach.file, QStringLiteral("Reports/Controllers/ORVReportMenuController.cpp"));
        EXPECT_EQ(breach.rule, AppIncludeRule::actionNameLiteral);
    }
}
