// The file export controller with a fake delegate: formats, sections, the saved text, cancelling
// and a failed write, answered through the scripted sheet presenter.
#include "ImportExport/Public/ORVFileExportController.h"
#include "ImportExport/Public/ORVFileExportSectionNames.h"
#include "ImportExport/Views/ORVExportSavePanel.h"

#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"

#include "Foundation/Export/ORVFTabularDataWriter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Sections per type; each section writes one row "<type>,<section>,a; b".
class FileExportTestsDelegate : public ORVFileExportControllerDelegate, public ORVFileExportSectionNames {
public:
    // Order matters: the tab-delimited test expects the pop-up entries in the order of this list,
    // with the first type selected at the start.
    QList<qint64> types;
    // Keyed by the raw type value, which the tests write as 0 for comma separated and 1 for tab
    // delimited. A type without an entry gets an empty list.
    QHash<qint64, QStringList> sections;

    QList<qint64> fileExportControllerSupportedExportTypes(QObject*) const override { return types; }
    QVariantList fileExportControllerSectionIDsForType(QObject*, qint64 exportType) const override
    {
        QVariantList identifiers;
        for (const QString& section : sections.value(exportType))
            identifiers.append(section);
        return identifiers;
    }
    void fileExportControllerWriteSection(QObject*, const QVariant& sectionID, qint64 exportType,
                                          ORVFTabularDataWriter& writer) const override
    {
        writer.writeColumnValue(QString::number(exportType));
        writer.writeColumnValue(sectionID.toString());
        // The same cell shows how each format quotes: the comma-separated tests expect it in
        // quotation marks, the tab-delimited test expects it bare.
        writer.writeColumnValue(QStringLiteral("a; b"));
        writer.writeNewRow();
    }
    QString fileExportControllerNameForSectionID(QObject*, const QVariant& sectionID) const override
    {
        // Gives the section's check box its text, so the identifier "tabbed" is expected as
        // "Section tabbed".
        return QStringLiteral("Section %1").arg(sectionID.toString());
    }
};

// Looks at (and may change) the panel before answering it as the scripted presenter does.
class FileExportTestsPresenter : public apptest::ScriptedPresenter {
public:
    // Optional. It runs while the panel is still open and unanswered, so ticks and type changes
    // made here take effect in the export that follows.
    std::function<void(QFileDialog&)> beforeAnswer;
    void presentSheet(QWidget* window, QDialog* sheet, ORVMSheetCompletion completion) override
    {
        // Sheets other than file dialogs skip the hook and go straight to the scripted answer.
        if (auto* panel = qobject_cast<QFileDialog*>(sheet); panel && beforeAnswer)
            beforeAnswer(*panel);
        apptest::ScriptedPresenter::presentSheet(window, sheet, std::move(completion));
    }
};

class FileExportControllerTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        presenter = std::make_shared<FileExportTestsPresenter>();
        // The presenter is shared beyond this fixture, so the one it replaces is kept for TearDown
        // to put back.
        previous = ORVMSheetPresenter::setShared(presenter);
        window.resize(700, 500);
    }
    // Also undoes a presenter that a test installed itself, as the failed-write test does, because
    // "previous" dates from before SetUp.
    void TearDown() override { ORVMSheetPresenter::setShared(previous); }

    // Counts the completion calls instead of noting that one came, so a test can tell a single
    // call from none or a repeated one.
    struct Outcome {
        int calls = 0;
        std::optional<orv::Error> error;
    };

    // Runs one export answered with the path (empty: cancelled).
    Outcome runExport(const QString& path, const std::function<void(ORVFileExportController&)>& beforeAnswer = {})
    {
        Outcome outcome;
        // The answer must be queued before the export begins, since the presenter takes it while
        // the sheet is being presented. An empty path becomes an empty URL, which stands for
        // cancelling.
        presenter->panelAnswers.push_back(path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path));
        auto controller = ORVFileExportController::make(&delegate);
        // The hook borrows the controller; the owning pointer stays in this function and lives
        // until the export call has returned.
        ORVFileExportController* raw = controller.get();
        if (beforeAnswer)
            presenter->beforeAnswer = [raw, beforeAnswer](QFileDialog&) { beforeAnswer(*raw); };
        // The completion writes to a local of this function, and the outcome is read right after
        // this call. That works because the presenter answers during the call, without an event
        // loop in the test.
        controller->beginExportWithSavePanelForWindow(&window, QStringLiteral("Report"),
                                                      [&outcome](ORVFileExportController&, const std::optional<orv::Error>& error) {
                                                          ++outcome.calls;
                                                          outcome.error = error;
                                                      });
        return outcome;
    }

    static QString contents(const QString& path)
    {
        QFile file(path);
        // The marker keeps a missing file apart from an empty one, which would otherwise both read
        // as an empty string.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<no file>");
    }

    QTemporaryDir folder;
    QWidget window;
    FileExportTestsDelegate delegate;
    std::shared_ptr<FileExportTestsPresenter> presenter;
    std::shared_ptr<ORVMSheetPresenter> previous;
};

TEST_F(FileExportControllerTests, CommaSeparatedOnlyHasNoPopUpAndWritesItsOneSection)
{
    delegate.types = {ORVFileExportTypeCommaSeparated};
    delegate.sections[0] = {QStringLiteral("rows")};
    // The checks inside the lambda are silently skipped if the hook never runs; this flag turns
    // that into a failure.
    bool looked = false;
    const QString path = folder.filePath(QStringLiteral("one.csv"));
    const Outcome outcome = runExport(path, [&](ORVFileExportController& controller) {
        looked = true;
        EXPECT_EQ(controller.exportTypePopUp(), nullptr);
        EXPECT_EQ(controller.sectionTitleField(), nullptr);
        // A failed ASSERT leaves only the lambda, not the test, but that is enough to keep first()
        // from being called on an empty list.
        ASSERT_EQ(controller.sectionViews().size(), 1);
        // A single section leaves nothing to choose, so its check box exists but is hidden.
        // isHidden() asks about the widget itself and doesn't depend on the panel being on screen.
        EXPECT_TRUE(controller.sectionViews().first()->isHidden());
        EXPECT_EQ(controller.savePanel()->allowedExtension(), QStringLiteral("csv"));
        EXPECT_EQ(controller.savePanel()->nameFilters(), QStringList{QStringLiteral("CSV text (*.csv)")});
    });
    EXPECT_TRUE(looked);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.error);
    // The delegate's one row: type 0, section "rows", then the quoted cell and a line feed.
    EXPECT_EQ(contents(path), QStringLiteral("0,rows,\"a; b\"\n"));
}

TEST_F(FileExportControllerTests, SwitchingToTabDelimitedRebuildsTheSectionsForItsType)
{
    delegate.types = {ORVFileExportTypeCommaSeparated, ORVFileExportTypeTabDelimited};
    delegate.sections[0] = {QStringLiteral("summary"), QStringLiteral("details")};
    // Three sections against two for the other type, so a list left over from before the switch
    // shows in the count as well as in the names.
    delegate.sections[1] = {QStringLiteral("tabbed"), QStringLiteral("more"), QStringLiteral("last")};
    const QString path = folder.filePath(QStringLiteral("tabbed"));
    const Outcome outcome = runExport(path, [&](ORVFileExportController& controller) {
        ASSERT_TRUE(controller.exportTypePopUp());
        EXPECT_EQ(controller.exportTypePopUp()->count(), 2);
        EXPECT_EQ(controller.exportTypePopUp()->itemText(0), QStringLiteral("CSV"));
        EXPECT_EQ(controller.exportTypePopUp()->itemText(1), QStringLiteral("Tab Delimited"));
        EXPECT_EQ(controller.selectedExportType(), 0);
        EXPECT_EQ(controller.selectedSectionIDs(), (QVariantList{QStringLiteral("summary"), QStringLiteral("details")}));
        apptest::renderWidget(controller.savePanel(), QStringLiteral("ImportExport/save-panel-two-sections"));
        // The checks below follow without processing events, so the rebuild has to be complete
        // when this call returns.
        controller.exportTypePopUp()->setCurrentIndex(1);
        EXPECT_EQ(controller.selectedExportType(), 1);
        EXPECT_EQ(controller.savePanel()->allowedExtension(), QStringLiteral("txt"));
        ASSERT_TRUE(controller.sectionTitleField());
        EXPECT_EQ(controller.sectionTitleField()->text(), QStringLiteral("Include in export:"));
        ASSERT_EQ(controller.sectionViews().size(), 3);
        EXPECT_EQ(controller.sectionViews().at(0)->text(), QStringLiteral("Section tabbed"));
        EXPECT_FALSE(controller.sectionViews().at(0)->isHidden());
        apptest::renderWidget(controller.savePanel(), QStringLiteral("ImportExport/save-panel-tab-delimited"));
    });
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.error);
    // No extension typed: the allowed one is appended.
    EXPECT_EQ(contents(path + QStringLiteral(".txt")), QStringLiteral("1\ttabbed\ta; b\n1\tmore\ta; b\n1\tlast\ta; b\n"));
}

TEST_F(FileExportControllerTests, OnlyTickedSectionsAreWrittenAndNoneTickedWritesAnEmptyFile)
{
    delegate.types = {ORVFileExportTypeCommaSeparated};
    delegate.sections[0] = {QStringLiteral("summary"), QStringLiteral("details")};
    const QString ticked = folder.filePath(QStringLiteral("ticked.csv"));
    runExport(ticked, [](ORVFileExportController& controller) {
        ASSERT_EQ(controller.sectionViews().size(), 2);
        // Unticks "summary", so only the "details" row may reach the file.
        controller.sectionViews().at(0)->setChecked(false);
    });
    EXPECT_EQ(contents(ticked), QStringLiteral("0,details,\"a; b\"\n"));

    // Each run makes a new controller, so the box unticked above has no bearing on this one.
    const QString none = folder.filePath(QStringLiteral("none.csv"));
    const Outcome outcome = runExport(none, [](ORVFileExportController& controller) {
        for (QCheckBox* box : controller.sectionViews())
            box->setChecked(false);
    });
    EXPECT_FALSE(outcome.error);
    EXPECT_TRUE(QFile::exists(none));
    EXPECT_EQ(contents(none), QString());
}

TEST_F(FileExportControllerTests, CancellingCallsTheCompletionOnceWithoutErrorOrFile)
{
    delegate.types = {ORVFileExportTypeCommaSeparated};
    delegate.sections[0] = {QStringLiteral("rows")};
    const Outcome outcome = runExport(QString());
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.error);
    // The temporary folder is new for each test, so a file found here could only come from the
    // cancelled export.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(FileExportControllerTests, AFailedWriteReachesTheCompletion)
{
    delegate.types = {ORVFileExportTypeCommaSeparated};
    delegate.sections[0] = {QStringLiteral("rows")};
    // A plain file where a folder should be: fails for every user, root included.
    const QString plainFile = folder.filePath(QStringLiteral("plain"));
    {
        // Opening for writing creates the file; the inner scope closes it before the export
        // starts.
        QFile file(plainFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    auto controller = ORVFileExportController::make(&delegate);
    int calls = 0;
    std::optional<orv::Error> error;
    // Answered by selecting the file directly (a panel that cannot reach the folder would refuse it).
    struct Direct : ORVMSheetPresenter {
        QString path;
        void presentAlert(QWidget*, const ORVMAlert&, ORVMSheetCompletion completion) override { completion(NSAlertFirstButtonReturn); }
        void presentSheet(QWidget*, QDialog* sheet, ORVMSheetCompletion completion) override
        {
            qobject_cast<QFileDialog*>(sheet)->selectFile(path);
            completion(NSModalResponseOK);
        }
    };
    auto direct = std::make_shared<Direct>();
    // The target's parent is the plain file "plain", so "plain/below.csv" can't be created.
    direct->path = plainFile + QStringLiteral("/below.csv");
    // Takes the place of the fixture's presenter until TearDown.
    ORVMSheetPresenter::setShared(direct);
    controller->beginExportWithSavePanelForWindow(&window, std::nullopt,
                                                  [&](ORVFileExportController&, const std::optional<orv::Error>& failed) {
                                                      ++calls;
                                                      error = failed;
                                                  });
    EXPECT_EQ(calls, 1);
    // Stops the test here when no error came, because the next line dereferences it.
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->localizedDescription().contains(QStringLiteral("below.csv"))) << error->localizedDescription().toStdString();
}

} // namespace
