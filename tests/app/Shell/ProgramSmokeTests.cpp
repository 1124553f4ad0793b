// The built program, started headless on a fixture package with the snapshot switch: it shows its window,
// writes a picture and a text dump of it and quits. Both are kept for review.
#include "WindowFrameTestSupport.h"
#include "app/Support/AppTestProgramRun.h"

#include "Shell/Public/ORVApplication.h"
#include "Shell/Public/ORVDocumentWindowLayout.h"
#include "support/TestPaths.h"

#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// A document named on the command line that cannot be opened is no snapshot: the program exits
// with an error code and says why on standard error, and pictures no untitled window instead.
TEST(ProgramSmokeTests, ADocumentThatFailsMakesTheSnapshotSwitchFail)
{
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Hollow.tallora"));
    ASSERT_TRUE(QDir().mkpath(package));
    const apptest::ProgramSnapshot run = apptest::runProgramSnapshot(folder.path(), QStringLiteral("snapshot"), {package});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.exitCode, -1) << "the program did not quit";
    EXPECT_TRUE(
        run.standardError.contains(QStringLiteral("“Hollow.tallora” is not a Tallora document or is damaged: its data is missing.")))
        << run.standardError.toStdString();
    EXPECT_FALSE(QFile::exists(run.prefix + QStringLiteral(".png"))) << "no fallback window was pictured";
    EXPECT_TRUE(QDir(package).isEmpty()) << "nothing was written into the package";
}

TEST(ProgramSmokeTests, ASnapshotThatCannotBeWrittenFailsWithTheReason)
{
    QTemporaryDir folder;
    const apptest::ProgramSnapshot run = apptest::runProgramSnapshot(folder.path(), QStringLiteral("missing/snapshot"), {});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.standardError.contains(QStringLiteral("the window snapshot could not be written"))) << run.standardError.toStdString();
    EXPECT_TRUE(run.standardError.contains(run.prefix + QStringLiteral(".png"))) << run.standardError.toStdString();
}

TEST(ProgramSmokeTests, ProgramShowsThePackageHeadlessAndQuits)
{
    // A package as an earlier build of the program saved it, copied so the fixture stays as it is.
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Family Budget.tallora"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"),
                                {QStringLiteral("-R"), orvtest::fixturePath(QStringLiteral("app/Family Budget.tallora")), package}),
              0);
    // The program writes into the test's own folder (runs side by side never share files); the
    // pair is copied to the build's test-artefact folder for review afterwards.
    const apptest::ProgramSnapshot run = apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-first-window"), {package});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QString& text = run.text;
    EXPECT_TRUE(text.contains(QStringLiteral("title: Family Budget"))) << text.toStdString();
    // The sidebar's rows, indented by depth, with their values.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("row: +Everyday Checking")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("row: +Rainy Day Savings")))) << text.toStdString();
    // The toolbar: Add, Update, the status line (a saved document names when it was opened), Pay, Post.
    EXPECT_TRUE(text.contains(
        QRegularExpression(QStringLiteral("button: Add\nbutton: Update\n(.*\n)*label: Last opened: .*\n(.*\n)*button: Pay\nbutton: Post"))))
        << text.toStdString();
    // The application's commands in the menu, with their keys.
    EXPECT_TRUE(
        text.contains(QRegularExpression(QStringLiteral("menu File: .*Preferences… \\(Ctrl\\+,\\), Tallora ID…, Quit \\(Ctrl\\+Q\\)"))))
        << text.toStdString();

    // The first page (the summary, taller than the window at the program's default size) starts at
    // its top, and its bar reaches exactly the page's end.
    const QRegularExpressionMatch scroll =
        QRegularExpression(QStringLiteral("page scroll: (\\d+) of (\\d+), (\\d+) tall in (\\d+)\n")).match(text);
    ASSERT_TRUE(scroll.hasMatch()) << text.toStdString();
    EXPECT_EQ(scroll.captured(1).toInt(), 0) << "the first page starts at its top";
    EXPECT_GT(scroll.captured(3).toInt(), scroll.captured(4).toInt()) << "a bar only for a page taller than its window";
    EXPECT_EQ(scroll.captured(2).toInt(), scroll.captured(3).toInt() - scroll.captured(4).toInt());
    EXPECT_EQ(text.count(QStringLiteral("page scroll: ")), 1) << "no other page of the window scrolls: " << text.toStdString();

    const QImage& picture = run.picture;
    ASSERT_FALSE(picture.isNull());
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height() && colours.size() < 3; y += 3) {
        for (int x = 0; x < picture.width() && colours.size() < 3; x += 3)
            colours.insert(picture.pixel(x, y));
    }
    EXPECT_GE(colours.size(), 3) << "the window's picture is blank";

    // The window's layout was checked at its size, its minimum and 1440 × 900, and given its size
    // back before the picture: the faults file is there (empty: no fault) with the pictures at the
    // other sizes.
    EXPECT_EQ(picture.size(), QSize(960, 640)) << "the default size on a 1440 × 900 screen";
    QFile faults(run.prefix + QStringLiteral(".faults.txt"));
    ASSERT_TRUE(faults.open(QIODevice::ReadOnly));
    EXPECT_EQ(faults.readAll(), QByteArray());
    const QSize minimum = ORVDocumentWindowMinimumSize;
    EXPECT_EQ(QImage(run.prefix + QStringLiteral(".at-%1x%2.png").arg(minimum.width()).arg(minimum.height())).size(), minimum);
    EXPECT_EQ(QImage(run.prefix + QStringLiteral(".at-1440x900.png")).size(), QSize(1440, 900));

    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QString(), QStringLiteral("tallora-first-window")));
}

TEST(ProgramSmokeTests, ALockedPackageShowsThePasscodePrompt)
{
    QTemporaryDir folder;
    const QUrl package = apptest::makeLockedPackage(folder.path(), QStringLiteral("Locked Budget"), {QStringLiteral("Hidden Savings")},
                                                    QStringLiteral("secret"));
    ASSERT_FALSE(package.isEmpty());
    const apptest::ProgramSnapshot run =
        apptest::runProgramSnapshot(folder.path(), QStringLiteral("tallora-locked-window"), {package.toLocalFile()});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QString& text = run.text;
    EXPECT_TRUE(text.contains(QStringLiteral("title: Locked Budget"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("label: This document is password protected."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("label: Enter the password to open it."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("field: Password"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("button: Open"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Hidden Savings"))) << "nothing of the locked document shows";

    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QString(), QStringLiteral("tallora-locked-window")));
}

namespace {

// The saved window state across two runs of the program on a copy of the fixture with its own
// settings: the first run resizes the window and hides the sidebar, the second shows them restored
// (a size within the program's 1440 × 900 offscreen screen, which a restored frame is kept in, and
// above the window's minimum).
TEST(ProgramSmokeTests, TheWindowComesBackAsTheLastRunLeftIt)
{
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Family Budget.tallora"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"),
                                {QStringLiteral("-R"), orvtest::fixturePath(QStringLiteral("app/Family Budget.tallora")), package}),
              0);
    const apptest::ProgramSnapshot plain = apptest::runProgramSnapshot(folder.path(), QStringLiteral("plain"), {package});
    ASSERT_EQ(plain.exitCode, 0) << plain.standardError.toStdString();
    ASSERT_FALSE(plain.text.contains(QStringLiteral("button: SIDEBAR"))) << "the sidebar shows at first";
    ASSERT_NE(plain.picture.size(), QSize(1000, 560));
    qputenv(ORVWindowSnapshotArrangeEnvironmentVariable, "1000x560,hide-sidebar");
    const apptest::ProgramSnapshot first = apptest::runProgramSnapshot(folder.path(), QStringLiteral("arranged"), {package});
    qunsetenv(ORVWindowSnapshotArrangeEnvironmentVariable);
    ASSERT_EQ(first.exitCode, 0) << first.standardError.toStdString();
    EXPECT_FALSE(first.standardError.contains(QStringLiteral("no sidebar"))) << first.standardError.toStdString();
    EXPECT_EQ(first.picture.size(), QSize(1000, 560));
    // With the sidebar hidden, the pane offers its button to bring it back.
    EXPECT_TRUE(first.text.contains(QStringLiteral("button: SIDEBAR"))) << first.text.toStdString();

    const apptest::ProgramSnapshot second = apptest::runProgramSnapshot(folder.path(), QStringLiteral("restored"), {package});
    ASSERT_EQ(second.exitCode, 0) << second.standardError.toStdString();
    EXPECT_EQ(second.picture.size(), QSize(1000, 560));
    EXPECT_TRUE(second.text.contains(QStringLiteral("button: SIDEBAR"))) << second.text.toStdString();
    EXPECT_TRUE(apptest::keepProgramSnapshot(first, QString(), QStringLiteral("tallora-window-arranged")));
    EXPECT_TRUE(apptest::keepProgramSnapshot(second, QString(), QStringLiteral("tallora-window-restored")));
}

} // namespace

namespace {

// Every file of the package with its bytes' digest.
QMap<QString, QByteArray> programSmokePackageDigest(const QString& path)
{
    QMap<QString, QByteArray> digests;
    QDirIterator files(path, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        QFile reading(file);
        if (reading.open(QIODevice::ReadOnly))
            digests.insert(QDir(path).relativeFilePath(file),
                           QCryptographicHash::hash(reading.readAll(), QCryptographicHash::Sha256).toHex());
    }
    return digests;
}

// The program run with the snapshot command set for the run only.
apptest::ProgramSnapshot programSmokeRunWithCommand(const QString& folder, const QString& name, const QString& package,
                                                    const QString& command, const QString& selectRow = {})
{
    qputenv(ORVWindowSnapshotCommandEnvironmentVariable, command.toUtf8());
    apptest::ProgramSnapshot run = apptest::runProgramSnapshot(folder, name, {package}, selectRow);
    qunsetenv(ORVWindowSnapshotCommandEnvironmentVariable);
    return run;
}

} // namespace

TEST(ProgramSmokeTests, TheEditMenuIsShownWithItsCommandsAndTheOpenedPackageIsLeftAsItWas)
{
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Family Budget.tallora"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"),
                                {QStringLiteral("-R"), orvtest::fixturePath(QStringLiteral("app/Family Budget.tallora")), package}),
              0);
    const QMap<QString, QByteArray> before = programSmokePackageDigest(package);
    const apptest::ProgramSnapshot run =
        programSmokeRunWithCommand(folder.path(), QStringLiteral("tallora-edit-menu"), package, QStringLiteral("menu:Edit"));
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_TRUE(run.text.contains(QStringLiteral("title: Family Budget\n"))) << "no \"*\" in the title: " << run.text.toStdString();
    EXPECT_TRUE(run.text.contains(
        QRegularExpression(QStringLiteral("menu Edit: Undo \\(Ctrl\\+Z\\), Redo \\(Ctrl\\+Shift\\+Z\\), Cut \\(Ctrl\\+X\\), "
                                          "Copy \\(Ctrl\\+C\\), Paste \\(Ctrl\\+V\\), Delete \\(Del\\), Select All \\(Ctrl\\+A\\)"))))
        << run.text.toStdString();
    EXPECT_TRUE(run.text.contains(QRegularExpression(QStringLiteral("menu Transaction: New Transaction \\(Ctrl\\+T\\)"))))
        << run.text.toStdString();
    QFile menuDump(run.prefix + QStringLiteral("-menu.txt"));
    ASSERT_TRUE(menuDump.open(QIODevice::ReadOnly)) << "the Edit menu is pictured";
    EXPECT_FALSE(QImage(run.prefix + QStringLiteral("-menu.png")).isNull());
    apptest::ProgramSnapshot menu = run;
    menu.prefix = run.prefix + QStringLiteral("-menu");
    EXPECT_TRUE(apptest::keepProgramSnapshot(menu, QString(), QStringLiteral("tallora-edit-menu")));
    EXPECT_EQ(programSmokePackageDigest(package), before) << "opening the document wrote nothing into it";
}

TEST(ProgramSmokeTests, TheAccountPageOpensANewRowFromItsCommand)
{
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Family Budget.tallora"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"),
                                {QStringLiteral("-R"), orvtest::fixturePath(QStringLiteral("app/Family Budget.tallora")), package}),
              0);
    const apptest::ProgramSnapshot run = programSmokeRunWithCommand(folder.path(), QStringLiteral("tallora-new-transaction"), package,
                                                                    QStringLiteral("newTransaction:"), QStringLiteral("Everyday Checking"));
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_TRUE(run.text.contains(QStringLiteral("button: +\n"))) << "the register bar's + button: " << run.text.toStdString();
    EXPECT_TRUE(run.text.contains(QStringLiteral("button: Save"))) << "the editor is open: " << run.text.toStdString();
    EXPECT_FALSE(run.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QString(), QStringLiteral("tallora-new-transaction")));
}

// File > Print from the sidebar, as a person without a printer prints: the print panel over the
// window, Return on it, and the account page is written to a PDF where the panel proposed it (the
// run's home). The PDF carries the register's rows.
TEST(ProgramSmokeTests, PrintFromTheSidebarWritesTheAccountPageToAPDF)
{
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Family Budget.tallora"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"),
                                {QStringLiteral("-R"), orvtest::fixturePath(QStringLiteral("app/Family Budget.tallora")), package}),
              0);
    const QString home = folder.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    const QByteArray previousHome = qgetenv("HOME");
    qputenv("HOME", home.toUtf8());
    const QStringList commands{QStringLiteral("focus:QTreeView"), QStringLiteral("printDocument"), QStringLiteral("wait:sheet"),
                               QStringLiteral("key:Return")};
    const apptest::ProgramSnapshot run = programSmokeRunWithCommand(folder.path(), QStringLiteral("tallora-print"), package,
                                                                    commands.join(QLatin1Char('\n')), QStringLiteral("Everyday Checking"));
    qputenv("HOME", previousHome);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    for (const char* unknown : {"nobody took", "could not be pressed", "takes the focus", "Printing failed"})
        EXPECT_FALSE(run.standardError.contains(QString::fromUtf8(unknown))) << run.standardError.toStdString();
    QStringList printed;
    for (QDirIterator found(folder.path(), {QStringLiteral("*.pdf")}, QDir::Files, QDirIterator::Subdirectories); found.hasNext();)
        printed << found.next();
    ASSERT_EQ(printed.size(), 1) << "one PDF written; standard error: " << run.standardError.toStdString();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), printed.first(), QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000)) << "pdftotext is missing; install the packages of scripts/install-deps.sh";
    const QString pages = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(pages.contains(QStringLiteral("Everyday Checking"))) << pages.toStdString();
    EXPECT_FALSE(run.picture.isNull());
    EXPECT_TRUE(apptest::keepProgramSnapshot(run, QString(), QStringLiteral("tallora-print")));
}

// The focus command goes where the user works: into the sheet open over the window when it has a
// widget of the class (the window's own is behind the sheet and takes no keys), else the window's.
TEST(ProgramSmokeTests, TheFocusCommandPrefersTheOpenSheetOverTheWindow)
{
    QMainWindow window;
    auto* content = new QWidget;
    auto* windowLayout = new QVBoxLayout(content);
    auto* behind = new QLineEdit;
    auto* notes = new QPlainTextEdit;
    windowLayout->addWidget(behind);
    windowLayout->addWidget(notes);
    window.setCentralWidget(content);
    window.show();
    const QByteArray lineEdit("QLineEdit");
    EXPECT_EQ(ORVApplication::snapshotFocusTarget(&window, lineEdit), behind) << "no sheet: the window's";

    auto* sheet = new QDialog(&window, Qt::Sheet);
    sheet->setWindowModality(Qt::WindowModal);
    auto* sheetLayout = new QVBoxLayout(sheet);
    auto* hiddenInSheet = new QLineEdit;
    auto* inSheet = new QLineEdit;
    sheetLayout->addWidget(hiddenInSheet);
    sheetLayout->addWidget(inSheet);
    hiddenInSheet->hide();
    sheet->open();
    ASSERT_TRUE(sheet->isVisible());
    EXPECT_EQ(ORVApplication::snapshotFocusTarget(&window, lineEdit), inSheet) << "the sheet's first visible one";
    EXPECT_EQ(ORVApplication::snapshotFocusTarget(&window, "QPlainTextEdit"), notes) << "none in the sheet: the window's";
    EXPECT_EQ(ORVApplication::snapshotFocusTarget(&window, "QTreeView"), nullptr);

    // A sheet over the sheet is the one worked in.
    auto* inner = new QDialog(sheet, Qt::Sheet);
    inner->setWindowModality(Qt::WindowModal);
    auto* inInner = new QLineEdit(inner);
    inner->open();
    EXPECT_EQ(ORVApplication::snapshotFocusTarget(&window, lineEdit), inInner);
    inner->reject();
    EXPECT_EQ(ORVApplication::snapshotFocusTarget(&window, lineEdit), inSheet);

    sheet->reject();
    EXPECT_EQ(ORVApplication::snapshotFocusTarget(&window, lineEdit), behind) << "the sheet closed: the window's again";
}
