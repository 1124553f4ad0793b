// The architecture's module table says what the build says: every module declared in
// src/app/CMakeLists.txt has its row, with the same needs, and the table names no other module.
#include "app/ModuleRules/AppModuleTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace apptest;

namespace {

// Answers the path even when the file could not be written; the reader then finds no rows and the
// caller's size check fails. The path is good only while the caller's QTemporaryDir lives, as its
// destructor deletes the folder.
QString appModuleTableTestsWrite(const QTemporaryDir& folder, const QString& name, const QString& text)
{
    QString path = folder.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Text))
        file.write(text.toUtf8());
    return path;
}

} // namespace

// The text surrounds the wanted table with two that must not count: one before it with another
// header, which also has a Shell row, and a line with pipes after the blank line that ends the
// table.
TEST(AppModuleTableTests, TheTableIsReadWithItsNeeds)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = appModuleTableTestsWrite(folder, QStringLiteral("architecture.md"),
                                                  QStringLiteral("# Title\n"
                                                                 "| Other | table |\n|---|---|\n| Shell | 1 |\n\n"
                                                                 "| Module | Subsystem | May include (NEEDS) |\n"
                                                                 "|---|---:|---|\n"
                                                                 "| `Shell` | 16 | – |\n"
                                                                 "| `Reports` | 19 | `Shell`, `SourceList` |\n"
                                                                 "| Budgets | 25 | Shell Reports |\n"
                                                                 "\n| `Ignored` | after the table | Shell |\n"));
    const auto rows = readAppModuleTable(path);
    // Neither the header nor the ruler under it is a row, and `Ignored` comes after the blank
    // line, so three remain. The at() calls below rely on this count.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0).name, QStringLiteral("Shell"));
    // The dash in the needs cell stands for none and must not be read as a module's name.
    EXPECT_TRUE(rows.at(0).needs.isEmpty());
    EXPECT_EQ(rows.at(1).name, QStringLiteral("Reports"));
    // The subsystem stays text as written; it is not turned into a number.
    EXPECT_EQ(rows.at(1).subsystem, QStringLiteral("19"));
    // Backticks and the comma are both gone: the cell "`Shell`, `SourceList`" gives two plain
    // names. The next row separates its needs by a space only and has no backticks.
    EXPECT_EQ(rows.at(1).needs, (QStringList{QStringLiteral("Shell"), QStringLiteral("SourceList")}));
    EXPECT_EQ(rows.at(2).needs, (QStringList{QStringLiteral("Shell"), QStringLiteral("Reports")}));
    EXPECT_EQ(rows.at(2).line, 10);
}

// Compares two hand-made lists, without files, once agreeing and once with one example of each
// kind of difference. The line numbers are made up and only serve to show up in the messages.
TEST(AppModuleTableTests, EachDifferenceIsNamed)
{
    const QList<AppModuleDeclaration> declarations{
        {QStringLiteral("Shell"), {}, 1},
        {QStringLiteral("SourceList"), {QStringLiteral("Shell")}, 2},
        {QStringLiteral("Reports"), {QStringLiteral("Shell"), QStringLiteral("SourceList")}, 3},
    };
    // Agreeing needs in another order are no difference.
    const QList<AppModuleTableRow> agreeing{
        {QStringLiteral("Shell"), QStringLiteral("16"), {}, 10},
        {QStringLiteral("SourceList"), QStringLiteral("17"), {QStringLiteral("Shell")}, 11},
        {QStringLiteral("Reports"), QStringLiteral("19"), {QStringLiteral("SourceList"), QStringLiteral("Shell")}, 12},
    };
    // Reports lists SourceList before Shell in the table and after it in the declarations; this
    // must give no sentence.
    EXPECT_EQ(appModuleTableDifferences(agreeing, declarations), QStringList());

    // Against the declarations, this table repeats Shell, leaves out SourceList, lacks a need of
    // Reports and adds Budgets. The second Shell row has the same empty needs as the declaration,
    // so it counts only as a repetition.
    const QList<AppModuleTableRow> differing{
        {QStringLiteral("Shell"), QStringLiteral("16"), {}, 10},
        {QStringLiteral("Reports"), QStringLiteral("19"), {QStringLiteral("Shell")}, 12},
        {QStringLiteral("Budgets"), QStringLiteral("25"), {QStringLiteral("Shell")}, 13},
        {QStringLiteral("Shell"), QStringLiteral("16"), {}, 14},
    };
    // The whole list is compared, so both wording and order are fixed: repetitions first, then
    // differences in the order of the declarations, then rows without a declaration. The needs in
    // a message are sorted, hence "Shell SourceList".
    EXPECT_EQ(appModuleTableDifferences(differing, declarations),
              (QStringList{
                  QStringLiteral("Shell stands twice in the table (line 14)"),
                  QStringLiteral("SourceList is declared (CMakeLists.txt line 2) but not in the table"),
                  QStringLiteral("Reports needs Shell SourceList in CMakeLists.txt (line 3) but Shell in the table (line 12)"),
                  QStringLiteral("Budgets is in the table (line 13) but not declared in CMakeLists.txt"),
              }));
}

// Holds the real document to the real build file, so a change of a module or of its needs must be
// made in both.
TEST(AppModuleTableTests, TheArchitectureTableMatchesTheDeclarations)
{
    // Both folders come from macros that must expand to string literals, so the test does not
    // depend on its working directory.
    const QString architecture = QDir(QStringLiteral(ORV_SOURCE_DIR)).filePath(QStringLiteral("docs/architecture.md"));
    const QString declarationsFile = QDir(QStringLiteral(TALLORA_APP_SOURCES)).filePath(QStringLiteral("CMakeLists.txt"));
    const auto table = readAppModuleTable(architecture);
    const auto declarations = readAppModuleDeclarations(declarationsFile);
    // Two empty lists have no differences. Without this check and the next, a renamed table
    // heading together with unread declarations would pass.
    ASSERT_FALSE(table.isEmpty()) << "no module table (a Markdown table headed \"| Module |\") in " << architecture.toStdString();
    ASSERT_FALSE(declarations.isEmpty()) << "no module declarations in " << declarationsFile.toStdString();
    const QStringList differences = appModuleTableDifferences(table, declarations);
    EXPECT_TRUE(differences.isEmpty()) << "docs/architecture.md and src/app/CMakeLists.txt differ:\n"
                                       << differences.join(QLatin1Char('\n')).toStdString();
}
