// The issues step of an upgrade, in the real setup assistant on a new document of the harness: the
// document controller runs a migration of the test's own that reports the issues and the error a
// case gives. The step lists the issues most severe first with their images, shows a failure in
// words, offers the buttons that fit, saves the list as a text file (a failed write in an alert),
// opens the heading's link in the program's help and goes on ("continue") or ends the setup
// ("done", the never-saved document closed).
#include "app/DocumentSetup/DocumentSetupAssistantTestBook.h"

#include "DocumentSetup/Controllers/ORVDocumentMigrationIssuesStep.h"
#include "DocumentSetup/Presenters/ORVDocumentMigrationIssueRows.h"
#include "Shell/Public/ORVHelp.h"

#include "Accounting/Core/DataStore/ORVCAccountingMigrationIssue.h"
#include "MacOSSupport/Assets/ORVMAssets.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableWidget>

using documentsetuptest::SetupAssistantTests;

namespace {

ORVCAccountingMigrationIssue issuesStepTestsIssue(qint64 type, const QString& message)
{
    ORVCAccountingMigrationIssue issue;
    issue.setIssueType(type);
    issue.setMessage(message);
    return issue;
}

// An upgrade that has run once it is queued: the document it was made for (none after a failure),
// the issues and the error of the case.
class IssuesStepTestsRun final : public ORVDocumentMigrationRun {
public:
    IssuesStepTestsRun(ORVDocument* destination, QList<ORVCAccountingMigrationIssue> warnings, orv::Error error)
        : m_destination(destination), m_warnings(std::move(warnings)), m_error(std::move(error))
    {
    }
    bool migratableSourceRequiresPasscode() const override { return false; }
    bool validPasscode(const QString&) const override { return true; }
    void setPasscode(const QString&) override {}
    void setProgress(const ORVFProgressItemRef&) override {}
    ORVDocument* migratedDocument() const override { return m_error.isNull() ? m_destination.data() : nullptr; }
    QList<ORVCAccountingMigrationIssue> migrationWarnings() const override { return m_warnings; }
    QVariantMap migrationInfo() const override { return {}; }
    orv::Error migrationError() const override { return m_error; }

protected:
    void main() override {}

private:
    QPointer<ORVDocument> m_destination;
    const QList<ORVCAccountingMigrationIssue> m_warnings;
    const orv::Error m_error;
};

class IssuesStepTestsMigrator final : public ORVDocumentMigrationProvider {
public:
    QList<ORVCAccountingMigrationIssue> warnings;
    orv::Error error;

    QStringList migratableTypes() const override { return documentsetuptest::FakeMigrator().migratableTypes(); }
    ORVDocumentMigrationRunRef makeOperation(const QUrl&, const QString&, ORVDocument* destination) override
    {
        return std::make_shared<IssuesStepTestsRun>(destination, warnings, error);
    }
    ORVDocumentMigrationRunRef makeOperation(const QUrl&, const QString&, const QUrl&, const QString&) override { return nullptr; }
};

class MigrationIssuesStepTests : public SetupAssistantTests {
protected:
    // Upgrades "Family Finances.tallora6" of the test's home with the migrator's outcome, up to
    // the issues step.
    bool openAtIssues()
    {
        shell.environment.setDocumentMigrationProvider(migrator);
        shell.controller().setDocumentMigrationProvider(migrator);
        ORVDocumentSetupModule::registerModule(shell.environment);
        older = home.filePath(QStringLiteral("Family Finances.tallora6"));
        if (!QDir().mkpath(older))
            return false;
        auto configuration = std::make_shared<ORVDocumentConfiguration>();
        configuration->sourceOrigin = ORVDocumentSourceOrigin::previousVersion;
        configuration->sourceURLs = {QUrl::fromLocalFile(older)};
        return open(configuration) && waitFor<ORVDocumentMigrationIssuesStep>();
    }
    ORVDocumentMigrationIssuesStep* step() const { return current<ORVDocumentMigrationIssuesStep>(); }
    QStringList listedMessages() const
    {
        QStringList messages;
        QTableWidget* table = step() ? step()->issuesView()->table() : nullptr;
        for (int row = 0; table && row < table->rowCount(); ++row)
            messages << table->item(row, 1)->text();
        return messages;
    }
    bool shown(const QString& button) const
    {
        QPushButton* found = navigationButton(button);
        return found && found->isVisibleTo(assistant->window());
    }
    // The heading's link as its label holds it.
    QString headingLink() const
    {
        const QString heading = step() ? step()->issuesView()->headingLabel()->text() : QString();
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("href=\"([^\"]+)\"")).match(heading);
        return match.hasMatch() ? match.captured(1) : QString();
    }

    std::shared_ptr<IssuesStepTestsMigrator> migrator = std::make_shared<IssuesStepTestsMigrator>();
    QString older;
};

TEST_F(MigrationIssuesStepTests, IssuesAreListedMostSevereFirstWithTheirImagesAndTheSetupGoesOn)
{
    migrator->warnings = {
        issuesStepTestsIssue(1, QStringLiteral("The budget \u201cHousehold\u201d now starts in April.")),
        issuesStepTestsIssue(3, QStringLiteral("A split of \u201cCorner Market\u201d had no category and was left out.")),
        issuesStepTestsIssue(0, QStringLiteral("Two empty folders were not copied.")),
        issuesStepTestsIssue(2, QStringLiteral("The transaction \u201cJanuary pay\u201d had no date and was dated today."))};
    ASSERT_TRUE(openAtIssues()) << title().toStdString();
    EXPECT_EQ(title(), QStringLiteral("Upgrade Results"));
    EXPECT_EQ(listedMessages(),
              (QStringList{migrator->warnings[1].message(), migrator->warnings[3].message(), migrator->warnings[0].message(),
                           migrator->warnings[2].message()}));
    // Errors and warnings carry the warning sign, information the check mark, a note without a kind nothing.
    QTableWidget* table = step()->issuesView()->table();
    const QList<QString> images{QStringLiteral("assistant-warning-small"), QStringLiteral("assistant-warning-small"),
                                QStringLiteral("assistant-checkmark-small"), QString()};
    for (int row = 0; row < images.size(); ++row) {
        SCOPED_TRACE(row);
        const QIcon icon = table->item(row, 0)->icon();
        if (images[row].isEmpty()) {
            EXPECT_TRUE(icon.isNull());
            continue;
        }
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.cacheKey(), ORVMAssets::imageNamed(images[row]).cacheKey());
        EXPECT_FALSE(icon.pixmap(16, 16).isNull()) << "the drawing is in the resources";
    }
    EXPECT_FALSE(step()->issuesView()->errorLabel()->isVisibleTo(assistant->window()));
    const QLabel* heading = step()->issuesView()->headingLabel();
    EXPECT_EQ(heading->textFormat(), Qt::RichText);
    EXPECT_FALSE(heading->openExternalLinks());
    EXPECT_TRUE(heading->text().startsWith(QStringLiteral("Tallora detected the following issues with your document. <a href=")));
    EXPECT_TRUE(heading->text().endsWith(QStringLiteral(">Click here</a> to see the details of how these issues may affect you.")));
    EXPECT_TRUE(shown(QStringLiteral("Continue")));
    EXPECT_TRUE(shown(QStringLiteral("Save List…")));
    EXPECT_FALSE(shown(QStringLiteral("Done"))) << "the setup goes on";
    EXPECT_TRUE(step()->suppressBackButton()) << "the upgrade is not run again over the upgraded document";
    render(QStringLiteral("migration-issues"));
    // The upgraded document brought no credentials and no categories: on to the categories.
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ASSERT_TRUE(waitFor<ORVDocumentCategorySelectionStep>()) << title().toStdString();
    EXPECT_TRUE(shell.controller().documents().contains(document));
}

TEST_F(MigrationIssuesStepTests, AFailedUpgradeShowsOnlyItsErrorAndItsResponseEndsTheSetupClosingTheDocument)
{
    migrator->error = orv::Error::make(QStringLiteral("test"), 259, QStringLiteral("The older document could not be read."),
                                       QStringLiteral("Check that the file is a Tallora document of an earlier version."));
    migrator->warnings = {issuesStepTestsIssue(2, QStringLiteral("Reported before the failure."))};
    ASSERT_TRUE(openAtIssues()) << title().toStdString();
    QLabel* error = step()->issuesView()->errorLabel();
    EXPECT_TRUE(error->isVisibleTo(assistant->window()));
    EXPECT_EQ(error->text(),
              QStringLiteral("The older document could not be read.\n"
                             "Check that the file is a Tallora document of an earlier version."));
    EXPECT_FALSE(shown(QStringLiteral("Continue")));
    EXPECT_FALSE(shown(QStringLiteral("Save List…")));
    EXPECT_TRUE(shown(QStringLiteral("Done")));
    render(QStringLiteral("migration-issues-failed"));
    // The step's own response, as its Continue button would send it.
    step()->advanceWithResponse();
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(apptest::processEventsUntil([this] { return !shell.controller().documents().contains(document); }))
        << "the never-saved document the upgrade failed into is closed";
}

TEST_F(MigrationIssuesStepTests, TheSavedListProposesTheDocumentsNameAndWritesEveryIssueInUTF8)
{
    migrator->warnings = {issuesStepTestsIssue(0, QStringLiteral("Plain note")),
                          issuesStepTestsIssue(3, QStringLiteral("Lost the split of \u201cCaf\u00e9 Lumi\u00e8re\u201d")),
                          issuesStepTestsIssue(2, QStringLiteral("Dated today"))};
    ASSERT_TRUE(openAtIssues()) << title().toStdString();
    // The panel as shown: the proposed name and the one type it allows.
    shell.presenter->showWith = std::make_shared<ORVMWidgetSheetPresenter>();
    ASSERT_TRUE(click(QStringLiteral("Save List…")));
    auto* panel = assistant->window()->findChild<QFileDialog*>(QStringLiteral("migrationIssuesSavePanel"));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(panel->nameFilters(), QStringList{QStringLiteral("Text files (*.txt)")});
    auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), QStringLiteral("Family Finances migration results.txt"));
    panel->setDirectory(home.path());
    panel->resize(720, 460);
    apptest::renderWidget(panel, QStringLiteral("DocumentSetup/setup-migration-issues-save-panel"));
    // A name typed without the extension gets it.
    name->setText(QStringLiteral("Upgrade notes"));
    static_cast<QDialog*>(panel)->accept(); // as its Save button does
    const QString saved = home.filePath(QStringLiteral("Upgrade notes.txt"));
    ASSERT_TRUE(apptest::processEventsUntil([&] { return QFileInfo::exists(saved); }));
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              QStringLiteral("*** Migration Results - %1 ***\n\n"
                             "Lost the split of \u201cCaf\u00e9 Lumi\u00e8re\u201d [error]\n\n"
                             "Dated today [warning]\n\n"
                             "Plain note [none]\n\n")
                  .arg(older));
    EXPECT_TRUE(shell.presenter->errors.isEmpty());
    EXPECT_TRUE(step()) << "saving leaves the step where it is";
}

TEST_F(MigrationIssuesStepTests, AFailedWriteOfTheListIsShownInAnAlertInWords)
{
    migrator->warnings = {issuesStepTestsIssue(2, QStringLiteral("Dated today"))};
    ASSERT_TRUE(openAtIssues()) << title().toStdString();
    // A folder stands where the file would go: the write fails whoever runs the test.
    const QString taken = home.filePath(QStringLiteral("Taken.txt"));
    ASSERT_TRUE(QDir().mkpath(taken));
    shell.presenter->panelAnswers.push_back(QUrl::fromLocalFile(taken));
    ASSERT_TRUE(click(QStringLiteral("Save List…")));
    ASSERT_EQ(shell.presenter->errors.size(), 1);
    EXPECT_TRUE(
        shell.presenter->errors.first().startsWith(QStringLiteral("The list of issues could not be saved as \u201cTaken.txt\u201d.")))
        << shell.presenter->errors.first().toStdString();
    EXPECT_GT(shell.presenter->errors.first().size(),
              QStringLiteral("The list of issues could not be saved as \u201cTaken.txt\u201d. ").size())
        << "the writer's reason follows";
    EXPECT_TRUE(QFileInfo(taken).isDir());
    EXPECT_TRUE(step());
}

TEST_F(MigrationIssuesStepTests, TheHeadingsLinkOpensTheHelpPageInTheProgramNeverTheDesktop)
{
    migrator->warnings = {issuesStepTestsIssue(1, QStringLiteral("A note"))};
    ASSERT_TRUE(openAtIssues()) << title().toStdString();
    QStringList anchors;
    QList<QUrl> handedOn;
    shell.delegate.setHelpAnchorOpener([&](const QString& anchor) { anchors << anchor; });
    shell.delegate.setURLOpener([&](const QUrl& url) {
        handedOn << url;
        return true;
    });
    const QString link = headingLink();
    EXPECT_EQ(QUrl(link).scheme(), QStringLiteral("tallora"));
    EXPECT_EQ(QUrl(link).path(), QStringLiteral("/support/articles/tallora-6/upgrade-messages"));
    emit step()->issuesView()->headingLabel()->linkActivated(link);
    EXPECT_EQ(anchors, QStringList{QStringLiteral("upgrade-messages")});
    // A link that names no plain anchor opens nothing.
    emit step()->issuesView()->headingLabel()->linkActivated(QStringLiteral("https://example.com/upgrade-messages"));
    EXPECT_EQ(anchors.size(), 1);
    EXPECT_TRUE(handedOn.isEmpty());
}

TEST(MigrationIssuesHelpTests, TheUpgradeMessagesPageIsInTheHelpAndExplainsEveryKind)
{
    apptest::AppHarness shell;
    QTemporaryDir cache;
    ASSERT_TRUE(cache.isValid());
    QList<QUrl> opened;
    shell.delegate.setHelpCacheFolder(cache.path());
    shell.delegate.setURLOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    ASSERT_TRUE(shell.delegate.openBundledHelpAnchor(QStringLiteral("upgrade-messages")));
    ASSERT_EQ(opened.size(), 1);
    ASSERT_TRUE(opened.first().isLocalFile());
    QFile page(opened.first().toLocalFile());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(page.readAll());
    for (const char* kind : {"<dt>error</dt>", "<dt>warning</dt>", "<dt>info</dt>", "<dt>none</dt>"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(kind))) << kind;
}

} // namespace
