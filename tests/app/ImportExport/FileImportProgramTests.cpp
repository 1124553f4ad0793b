// The built program, headless on a copy of the fixture package with the snapshot switch and a file for
// the window's import command: it pictures the import assistant waiting for the destination, imports,
// pictures the last screen, and pictures the register of the account the file went into. The
// pictures are kept for review.
#include "app/Support/AppTestProgramRun.h"

#include "Shell/Public/ORVApplication.h"
#include "support/TestPaths.h"

#include "app/ImportExport/FileImportAssistantTestBook.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The program inherits the test's environment: the import switch is set for one run only.
class FileImportProgramSwitch {
public:
    explicit FileImportProgramSwitch(const QString& file) { qputenv(ORVWindowSnapshotImportEnvironmentVariable, QFile::encodeName(file)); }
    ~FileImportProgramSwitch() { qunsetenv(ORVWindowSnapshotImportEnvironmentVariable); }
    FileImportProgramSwitch(const FileImportProgramSwitch&) = delete;
    FileImportProgramSwitch& operator=(const FileImportProgramSwitch&) = delete;
};

TEST(FileImportProgram, TheWindowsImportCommandPicturesTheDestinationStepTheLastScreenThenTheRegister)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString package = folder.filePath(QStringLiteral("Family Budget.tallora"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"),
                                {QStringLiteral("-R"), orvtest::fixturePath(QStringLiteral("app/Family Budget.tallora")), package}),
              0);
    apptest::ProgramSnapshot run;
    {
        const FileImportProgramSwitch importing(fileimporttest::ofxSample("checking.ofx"));
        run = apptest::runProgramSnapshot(folder.path(), QStringLiteral("import"), {package});
    }
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // The assistant waits at the destination step with the document's checking account chosen.
    EXPECT_TRUE(run.text.contains(QStringLiteral("label: Choose the Destination Account\n"))) << run.text.toStdString();
    EXPECT_TRUE(run.text.contains(QStringLiteral("pop-up: Everyday Checking\n"))) << run.text.toStdString();
    EXPECT_TRUE(run.text.contains(QStringLiteral("button: Import"))) << run.text.toStdString();
    ASSERT_FALSE(run.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/ImportExport"), QStringLiteral("program-import-destination")));

    // The last screen says what the import did: the count line, and the bank's balance against the
    // account's, both in dollars.
    apptest::ProgramSnapshot finishedRun;
    finishedRun.prefix = run.prefix + QStringLiteral("-finished");
    QFile finishedDump(finishedRun.prefix + QStringLiteral(".txt"));
    ASSERT_TRUE(finishedDump.open(QIODevice::ReadOnly)) << "the last screen was not pictured";
    finishedRun.text = QString::fromUtf8(finishedDump.readAll());
    finishedRun.picture = QImage(finishedRun.prefix + QStringLiteral(".png"));
    ASSERT_FALSE(finishedRun.picture.isNull());
    EXPECT_TRUE(finishedRun.text.contains(QStringLiteral("Import Finished"))) << finishedRun.text.toStdString();
    EXPECT_TRUE(finishedRun.text.contains(
        QStringLiteral("label: 3 transactions added, 0 matched to ones already in the register, 0 skipped as duplicates.\n")))
        << finishedRun.text.toStdString();
    EXPECT_TRUE(finishedRun.text.contains(QStringLiteral("label: The bank\u2019s statement gives \u201CEveryday Checking\u201D a "
                                                         "balance of $100.99 on May 25, 2013, but the account shows -$59.50 on that "
                                                         "date.\n")))
        << finishedRun.text.toStdString();
    EXPECT_TRUE(apptest::keepProgramSnapshot(finishedRun, QStringLiteral("app/ImportExport"), QStringLiteral("program-import-finished")));

    // Then the register of that account shows the statement's rows and their running balance.
    apptest::ProgramSnapshot registerRun;
    registerRun.prefix = run.prefix + QStringLiteral("-register");
    QFile dump(registerRun.prefix + QStringLiteral(".txt"));
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly)) << "the register was not pictured";
    registerRun.text = QString::fromUtf8(dump.readAll());
    registerRun.picture = QImage(registerRun.prefix + QStringLiteral(".png"));
    ASSERT_FALSE(registerRun.picture.isNull());
    const QString& text = registerRun.text;
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("row: +Everyday Checking, -\\$59\\.50 \\[selected\\]"))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("| RETURNED CHECK FEE, CHECK # 319 | Uncategorized | $25.00 | -$59.50")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("| AUTOMATIC WITHDRAWAL, ELECTRIC BILL | Uncategorized | $34.51 | -$34.50")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("| DIVIDEND EARNED FOR PERIOD OF 03 | Uncategorized | $0.01 | $0.01"))) << text.toStdString();
    EXPECT_TRUE(apptest::keepProgramSnapshot(registerRun, QStringLiteral("app/ImportExport"), QStringLiteral("program-import-register")));
}

// Import, then the Edit menu's Undo on the window: the register is pictured after the import with
// the statement's rows, then after Undo Import without them, the account and its rows before kept.
TEST(FileImportProgram, UndoRightAfterAnImportTakesOutTheImportAndKeepsTheAccount)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString package = folder.filePath(QStringLiteral("Family Budget.tallora"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"),
                                {QStringLiteral("-R"), orvtest::fixturePath(QStringLiteral("app/Family Budget.tallora")), package}),
              0);
    // A QIF file of the user's own (the QIF import pauses the windows' change notices while it runs).
    const QString statement = folder.filePath(QStringLiteral("statement.qif"));
    {
        QFile file(statement);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("!Type:Bank\nD2013-05-20\nT-25.00\nPRETURNED CHECK FEE, CHECK # 319\n^\n"
                   "D2013-05-21\nT0.01\nPDIVIDEND EARNED FOR PERIOD OF 03\n^\n");
    }
    apptest::ProgramSnapshot run;
    {
        const FileImportProgramSwitch importing(statement);
        qputenv(ORVWindowSnapshotCommandEnvironmentVariable, "undo:");
        run = apptest::runProgramSnapshot(folder.path(), QStringLiteral("import-undo"), {package});
        qunsetenv(ORVWindowSnapshotCommandEnvironmentVariable);
    }
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const auto readRun = [&](const QString& suffix) {
        apptest::ProgramSnapshot shown;
        shown.prefix = run.prefix + suffix;
        QFile dump(shown.prefix + QStringLiteral(".txt"));
        EXPECT_TRUE(dump.open(QIODevice::ReadOnly)) << suffix.toStdString() << " was not pictured";
        shown.text = QString::fromUtf8(dump.readAll());
        shown.picture = QImage(shown.prefix + QStringLiteral(".png"));
        return shown;
    };
    const apptest::ProgramSnapshot imported = readRun(QStringLiteral("-register"));
    EXPECT_TRUE(imported.text.contains(QStringLiteral("RETURNED CHECK FEE, CHECK # 319"))) << imported.text.toStdString();
    EXPECT_TRUE(apptest::keepProgramSnapshot(imported, QStringLiteral("app/ImportExport"), QStringLiteral("program-import-undo-before")));

    const apptest::ProgramSnapshot undone = readRun(QStringLiteral("-command"));
    ASSERT_FALSE(undone.picture.isNull());
    EXPECT_FALSE(undone.text.contains(QStringLiteral("RETURNED CHECK FEE, CHECK # 319"))) << undone.text.toStdString();
    EXPECT_FALSE(undone.text.contains(QStringLiteral("DIVIDEND EARNED FOR PERIOD OF 03"))) << undone.text.toStdString();
    EXPECT_FALSE(undone.text.contains(QStringLiteral("This account no longer exists"))) << undone.text.toStdString();
    EXPECT_TRUE(undone.text.contains(QStringLiteral("Everyday Checking"))) << undone.text.toStdString();
    EXPECT_TRUE(apptest::keepProgramSnapshot(undone, QStringLiteral("app/ImportExport"), QStringLiteral("program-import-undo-after")));
}

// A statement in a currency no account of the document keeps goes into a new account of its
// currency, named after the bank account: the destination step offers it, the import makes it and
// its register shows the statement's rows.
TEST(FileImportProgram, AStatementInAnotherCurrencyGoesIntoANewAccount)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString package = folder.filePath(QStringLiteral("Family Budget.tallora"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"),
                                {QStringLiteral("-R"), orvtest::fixturePath(QStringLiteral("app/Family Budget.tallora")), package}),
              0);
    QFile sample(fileimporttest::ofxSample("checking.ofx"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const QString statement = folder.filePath(QStringLiteral("reais.ofx"));
    {
        QFile file(statement);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(sample.readAll().replace("<CURDEF>USD", "<CURDEF>BRL"));
    }
    apptest::ProgramSnapshot run;
    {
        const FileImportProgramSwitch importing(statement);
        run = apptest::runProgramSnapshot(folder.path(), QStringLiteral("import-new-account"), {package});
    }
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_TRUE(run.text.contains(QStringLiteral("pop-up: New Account \u201CChecking (87~7)\u201D (BRL)\n"))) << run.text.toStdString();
    ASSERT_FALSE(run.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QStringLiteral("app/ImportExport"), QStringLiteral("program-import-new-account")));

    apptest::ProgramSnapshot registerRun;
    registerRun.prefix = run.prefix + QStringLiteral("-register");
    QFile dump(registerRun.prefix + QStringLiteral(".txt"));
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly)) << "the register was not pictured";
    registerRun.text = QString::fromUtf8(dump.readAll());
    registerRun.picture = QImage(registerRun.prefix + QStringLiteral(".png"));
    ASSERT_FALSE(registerRun.picture.isNull());
    EXPECT_TRUE(registerRun.text.contains(QRegularExpression(QStringLiteral("row: +Checking \\(87~7\\).*\\[selected\\]"))))
        << registerRun.text.toStdString();
    EXPECT_TRUE(registerRun.text.contains(QStringLiteral("RETURNED CHECK FEE, CHECK # 319"))) << registerRun.text.toStdString();
    EXPECT_TRUE(apptest::keepProgramSnapshot(registerRun, QStringLiteral("app/ImportExport"),
                                             QStringLiteral("program-import-new-account-register")));
}

} // namespace
