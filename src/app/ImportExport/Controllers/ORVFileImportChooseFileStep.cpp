/*
 * Gets the list of files to import into the session and sends the process on with "continue".
 * Files can already be in the session when the step is entered, or come from a panel that the
 * screen's action opens. Panel choices go through importFiles, which stores them before advancing.
 */
#include "ImportExport/Controllers/ORVFileImportChooseFileStep.h"

#include "ImportExport/ORVImportExportActions.h"
#include "ImportExport/Presenters/ORVFileImportSessionPresenter.h"

#include "Foundation/FileManager/ORVFFileTypes.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QPointer>

namespace {

// "ofx" → "*.[oO][fF][xX]": the panel's patterns match case-sensitively on this system.
QString ORVFileImportChooseFilePattern(const QString& extension)
{
    // Letters become a two-case set and other characters stay as they are: "qif" gives
    // "*.[qQ][iI][fF]", which also matches "Qif".
    QString pattern = QStringLiteral("*.");
    for (const QChar character : extension) {
        if (character.isLetter())
            pattern += QStringLiteral("[%1%2]").arg(character.toLower(), character.toUpper());
        else
            pattern += character;
    }
    return pattern;
}

} // namespace

ORVFileImportChooseFileStep::ORVFileImportChooseFileStep(const QVariantMap& params) : ORVMAssistantStep(params)
{
    addAction(ORVImportExportActions::chooseFile, [this](QObject*) { chooseFile(); });
}

// With files already in the session the base class is not called, so its normal entry is skipped.
// Without a process there is nothing to advance, and the step is entered as usual.
void ORVFileImportChooseFileStep::advanceIntoStepWithData(const QVariant& data)
{
    const auto session = this->session();
    if (session && !ORVFileImportSessionPresenter(*session).sourceFileURLs().isEmpty()) {
        if (ORVFProcess* process = session->process()) {
            process->advanceWithTransition(QStringLiteral("continue"));
            return;
        }
    }
    ORVMAssistantStep::advanceIntoStepWithData(data);
}

QStringList ORVFileImportChooseFileStep::importableUTIs()
{
    return {kORVFUTTypeQIF, kORVFUTTypeQMTF, kORVFUTTypeOFX, kORVFUTTypeCSV};
}

QString ORVFileImportChooseFileStep::importableNameFilter()
{
    QStringList patterns;
    for (const char* extension : {"qif", "qmtf", "ofx", "qfx", "csv"})
        patterns << ORVFileImportChooseFilePattern(QString::fromLatin1(extension));
    return QCoreApplication::translate("Localizable", "Bank Files (%1)").arg(patterns.join(QLatin1Char(' ')));
}

QFileDialog* ORVFileImportChooseFileStep::makeOpenPanel(QWidget* parent)
{
    auto* panel = new QFileDialog(parent, QCoreApplication::translate("Localizable", "Choose Files to Import"));
    panel->setObjectName(QStringLiteral("fileImportOpenPanel"));
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    panel->setFileMode(QFileDialog::ExistingFiles);
    panel->setNameFilter(importableNameFilter());
    panel->setLabelText(QFileDialog::Accept, QCoreApplication::translate("Localizable", "Import"));
    return panel;
}

void ORVFileImportChooseFileStep::chooseFile()
{
    ORVMAssistantWindowController* controller = windowController();
    QWidget* window = controller ? controller->window() : nullptr;
    QFileDialog* panel = makeOpenPanel(window);
    // The panel can be destroyed before the response arrives; the guarded pointer then reads null
    // and the list stays empty.
    const QPointer<QFileDialog> sheet(panel);
    // Holds the step alive until the sheet answers, as the callback outlives this call.
    const auto keep = sharedStep();
    ORVMSheetPresenter::shared().presentSheet(window, panel, [keep, sheet](int response) {
        QList<QUrl> urls;
        if (response == NSModalResponseOK && sheet)
            urls = sheet->selectedUrls();
        // The URLs are read first. Deletion waits for the event loop because the panel may still
        // be running code when this callback is called. Cancel also passes here, so the panel goes
        // either way.
        if (sheet)
            sheet->deleteLater();
        if (auto* step = qobject_cast<ORVFileImportChooseFileStep*>(keep.get()); step && !urls.isEmpty())
            step->importFiles(urls);
    });
}

void ORVFileImportChooseFileStep::importFiles(const QList<QUrl>& urls)
{
    const auto session = this->session();
    if (urls.isEmpty() || !session)
        return;
    // Stored before the advance, since the step entered next may read the list at once.
    ORVFileImportSessionPresenter(*session).setSourceFileURLs(urls);
    if (ORVFProcess* process = session->process())
        process->advanceWithTransition(QStringLiteral("continue"));
}
