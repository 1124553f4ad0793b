#include "app/Support/AppTestProgramRun.h"

#include "Shell/Public/ORVApplication.h"
#include "Shell/Public/ORVDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryFile>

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
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), QDir(folder).filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(folder).filePath(QStringLiteral("config")));
    environment.insert(QString::fromLatin1(ORVWindowSnapshotEnvironmentVariable), snapshot.prefix);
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
    return snapshot;
}

bool keepProgramSnapshot(const ProgramSnapshot& snapshot, const QString& subfolder, const QString& name)
{
    const QString artefacts = QDir(QStringLiteral(TALLORA_TEST_ARTEFACTS)).filePath(subfolder);
    if (!QDir().mkpath(artefacts))
        return false;
    bool kept = true;
    for (const char* suffix : {".png", ".txt"}) {
        // Copied beside the target and renamed over it: another run of the suite writing the same
        // picture at the same time never finds the target half made or in its way.
        const QString target = QDir(artefacts).filePath(name + QLatin1String(suffix));
        QTemporaryFile staged(target + QStringLiteral(".XXXXXX"));
        QFile source(snapshot.prefix + QLatin1String(suffix));
        const bool copied =
            staged.open() && source.open(QIODevice::ReadOnly) && staged.write(source.readAll()) == source.size() && staged.flush();
        const bool renamed =
            copied && ::rename(QFile::encodeName(staged.fileName()).constData(), QFile::encodeName(target).constData()) == 0;
        staged.setAutoRemove(!renamed);
        kept = renamed && kept;
    }
    return kept;
}

} // namespace apptest
