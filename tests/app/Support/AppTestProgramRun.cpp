#include "app/Support/AppTestProgramRun.h"

#include "app/Support/AppTestLayoutFaults.h"

#include "Shell/Public/ORVApplication.h"
#include "Shell/Public/ORVDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <cstdio>

namespace apptest {

QUrl writeProgramPackage(const QString& folder, const QString& fileName,
                         const std::function<bool(ORVCAccountingContext& context, orv::Error* error)>& fill, orv::Error* error,
                         const std::function<bool(ORVDocument& document)>& prepare)
{
    orv::Error failure;
    ORVDocument document;
    if (!document.initWithType(ORVDocumentTypeName, &failure)) {
        orv::setError(error, failure);
        return {};
    }
    const auto context = document.accountingContext();
    bool made = false;
    context->performBlockAndWait([&] { made = fill(*context, &failure) && context->commitChanges(&failure); });
    const QUrl url = QUrl::fromLocalFile(QDir(folder).filePath(fileName));
    if (made && prepare && !prepare(document)) {
        orv::setError(error,
                      orv::Error(orv::NSCocoaErrorDomain, 0,
                                 {{orv::NSLocalizedDescriptionKey, QStringLiteral("The package could not be prepared.")}}));
        return {};
    }
    if (!made || !document.writeSafelyToURL(url, ORVDocumentTypeName, ORVDocument::SaveOperation::SaveAs, &failure)) {
        orv::setError(error, failure);
        return {};
    }
    document.close();
    return url;
}

namespace {

// The screen the program runs on, described for the offscreen platform in `folder`.
QString programRunScreensFile(const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("screens.json"));
    QFile screens(path);
    if (screens.open(QIODevice::WriteOnly | QIODevice::Truncate))
        screens.write(R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": 1440, "height": 900, )"
                      R"("logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    return path;
}

// The files of the layout check a run named `name` writes in `folder` (its faults, "faults.txt", or
// its pictures at the checked sizes, "at-*.png"), for its own picture and those it writes besides
// ("-menu", "-finished", "-register", "-command", "-1", …).
QStringList programRunCheckFiles(const QString& folder, const QString& name, const QString& kind = QStringLiteral("faults.txt"))
{
    const QString kindPattern = QRegularExpression::escape(kind).replace(QStringLiteral("\\*"), QStringLiteral("\\d+x\\d+"));
    const QRegularExpression written(
        QStringLiteral("^%1(-(menu|finished|register|command|\\d+))*\\.%2$").arg(QRegularExpression::escape(name), kindPattern));
    QStringList files;
    for (const QString& file : QDir(folder).entryList({name + QStringLiteral("*.") + kind}, QDir::Files))
        if (written.match(file).hasMatch())
            files << QDir(folder).filePath(file);
    return files;
}

// Fails the running test for each picture of the run whose layout has faults, unless the picture
// is on the list of known faults ("<test suite>.<test>/<picture>").
void programRunCheckLayoutFaults(const QString& folder, const QString& name)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString testName =
        test ? QStringLiteral("%1.%2").arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name())) : QString();
    for (const QString& path : programRunCheckFiles(folder, name)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QStringList faults = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QString picture = QFileInfo(path).fileName().chopped(int(qstrlen(".faults.txt")));
        const QString known = testName + QLatin1Char('/') + picture;
        if (!faults.isEmpty() && !layoutFaultsAreKnown(known))
            ADD_FAILURE() << "the program's picture " << qPrintable(known) << " has layout faults:\n"
                          << qPrintable(faults.join(QLatin1Char('\n')));
    }
}

} // namespace

QString programDefaultsFilePath(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("config/Tallora.defaults"));
}

ProgramSnapshot runProgramSnapshot(const QString& folder, const QString& name, const QStringList& arguments, const QString& selectRow)
{
    ProgramSnapshot snapshot;
    snapshot.prefix = QDir(folder).filePath(name);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // On a desktop's 1440 × 900 screen, as the tests' own pictures are made: the layout check looks
    // at each window at that size too, and the window's page is never wider than its screen.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + programRunScreensFile(folder));
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), QDir(folder).filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(folder).filePath(QStringLiteral("config")));
    environment.insert(QString::fromLatin1(ORVWindowSnapshotEnvironmentVariable), snapshot.prefix);
    environment.insert(QString::fromLatin1(ORVWindowSnapshotLayoutCheckEnvironmentVariable), QStringLiteral("1"));
    // What the check of an earlier run of the same name left is not this run's.
    for (const QString& stale : programRunCheckFiles(folder, name) + programRunCheckFiles(folder, name, QStringLiteral("at-*.png")))
        QFile::remove(stale);
    if (!selectRow.isEmpty())
        environment.insert(QString::fromLatin1(ORVWindowSnapshotSelectEnvironmentVariable), selectRow);
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(TALLORA_PROGRAM), arguments);
    if (!program.waitForStarted() || !program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished();
        snapshot.standardError = QString::fromUtf8(program.readAllStandardError());
        return snapshot;
    }
    snapshot.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -2;
    snapshot.standardError = QString::fromUtf8(program.readAllStandardError());
    QFile dump(snapshot.prefix + QStringLiteral(".txt"));
    if (dump.open(QIODevice::ReadOnly))
        snapshot.text = QString::fromUtf8(dump.readAll());
    snapshot.picture = QImage(snapshot.prefix + QStringLiteral(".png"));
    programRunCheckLayoutFaults(folder, name);
    return snapshot;
}

namespace {

// Copied beside the target and renamed over it: another run of the suite writing the same picture
// at the same time never finds the target half made or in its way.
bool programRunKeepFile(const QString& sourcePath, const QString& target)
{
    QTemporaryFile staged(target + QStringLiteral(".XXXXXX"));
    QFile source(sourcePath);
    const bool copied =
        staged.open() && source.open(QIODevice::ReadOnly) && staged.write(source.readAll()) == source.size() && staged.flush();
    const bool renamed = copied && ::rename(QFile::encodeName(staged.fileName()).constData(), QFile::encodeName(target).constData()) == 0;
    staged.setAutoRemove(!renamed);
    return renamed;
}

} // namespace

bool keepProgramSnapshot(const ProgramSnapshot& snapshot, const QString& subfolder, const QString& name)
{
    const QString artefacts = QDir(QStringLiteral(TALLORA_TEST_ARTEFACTS)).filePath(subfolder);
    if (!QDir().mkpath(artefacts))
        return false;
    bool kept = true;
    for (const char* suffix : {".png", ".txt"})
        kept = programRunKeepFile(snapshot.prefix + QLatin1String(suffix), QDir(artefacts).filePath(name + QLatin1String(suffix))) && kept;
    // The layout faults beside the picture, as the pictures the tests make keep theirs.
    const QString faults = snapshot.prefix + QStringLiteral(".faults.txt");
    const QString faultsTarget = QDir(artefacts).filePath(name + QStringLiteral(".faults.txt"));
    if (QFileInfo(faults).size() > 0)
        kept = programRunKeepFile(faults, faultsTarget) && kept;
    else
        QFile::remove(faultsTarget);
    // And the pictures of the window at the other sizes the check looked at.
    const QFileInfo picture(snapshot.prefix);
    for (const QString& sized : picture.dir().entryList({picture.fileName() + QStringLiteral(".at-*.png")}, QDir::Files))
        kept = programRunKeepFile(picture.dir().filePath(sized), QDir(artefacts).filePath(name + sized.mid(picture.fileName().size())))
            && kept;
    return kept;
}

} // namespace apptest
