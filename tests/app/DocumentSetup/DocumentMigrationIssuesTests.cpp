// The upgrade's issues as the issues screen lists them and the saved list writes them.
#include "DocumentSetup/Migration/ORVDocumentMigrationIssues.h"

#include <gtest/gtest.h>

namespace {

ORVCAccountingMigrationIssue documentMigrationIssuesTestsIssue(qint64 type, const QString& message)
{
    ORVCAccountingMigrationIssue issue;
    issue.setIssueType(type);
    issue.setMessage(message);
    return issue;
}

TEST(DocumentMigrationIssuesTests, TheMostSevereComeFirstAndOneKindKeepsItsOrder)
{
    const QList<ORVCAccountingMigrationIssue> issues{
        documentMigrationIssuesTestsIssue(1, QStringLiteral("note a")), documentMigrationIssuesTestsIssue(3, QStringLiteral("broken")),
        documentMigrationIssuesTestsIssue(2, QStringLiteral("odd")), documentMigrationIssuesTestsIssue(1, QStringLiteral("note b"))};
    QStringList messages;
    for (const ORVCAccountingMigrationIssue& issue : orderedMigrationIssues(issues))
        messages.append(issue.message());
    EXPECT_EQ(messages, (QStringList{"broken", "odd", "note a", "note b"}));
}

TEST(DocumentMigrationIssuesTests, EachKindHasItsImageAndWord)
{
    struct Case {
        qint64 type;
        const char* image;
        const char* word;
    };
    const QList<Case> cases{{0, "", "none"},
                            {1, "assistant-checkmark-small", "info"},
                            {2, "assistant-warning-small", "warning"},
                            {3, "assistant-warning-small", "error"},
                            {7, "", "none"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const auto issue = documentMigrationIssuesTestsIssue(c.type, QStringLiteral("m"));
        EXPECT_EQ(issueTypeImage(issue), QString::fromUtf8(c.image));
        EXPECT_EQ(issueTypeStringValue(issue), QString::fromUtf8(c.word));
    }
}

TEST(DocumentMigrationIssuesTests, TheSavedListNamesTheDocumentAndWritesEachIssueWithItsKind)
{
    const QUrl source = QUrl::fromLocalFile(QStringLiteral("/home/ann/Family Finances.tallora6"));
    EXPECT_EQ(migrationIssuesProposedFileName(source), QStringLiteral("Family Finances migration results"));
    const QList<ORVCAccountingMigrationIssue> issues{documentMigrationIssuesTestsIssue(0, QStringLiteral("plain")),
                                                     documentMigrationIssuesTestsIssue(3, QStringLiteral("lost a split"))};
    EXPECT_EQ(migrationIssuesText(source, issues),
              QStringLiteral("*** Migration Results - /home/ann/Family Finances.tallora6 ***\n\n"
                             "lost a split [error]\n\n"
                             "plain [none]\n\n"));
}

} // namespace
