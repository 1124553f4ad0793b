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

// "ofx" → "*.ofx *.OFX": the panel's patterns match case-sensitively on this system, and a
// filter shows its patterns, which should read as a person writes them.
QString ORVFileImportChooseFilePatterns(const QStringList& extensions)
{
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns << QStringLiteral("*.") + extension.toLower() << QStringLiteral("*.") + extension.toUpper();
    return patterns.join(QLatin1Char(' '));
}

} // namespace

ORVFileImportChooseFileStep::ORVFileImportChooseFileStep(const QVariantMap& params) : ORVMAssistantStep(params)
{
    addAction(ORVImportExportActions::chooseFile, [this](QObject*) { chooseFile(); });
}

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

QStringList ORVFileImportChooseFileStep::importableNameFilters()
{
    const auto text = [](const char* source) { return QCoreApplication::translate("Localizable", source); };
    const QStringList all{QStringLiteral("qif"), QStringLiteral("qmtf"), QStringLiteral("ofx"), QStringLiteral("qfx"),
                          QStringLiteral("csv")};
    return {text("Bank Files (%1)").arg(ORVFileImportChooseFilePatterns(all)),
            text("QIF files (%1)").arg(ORVFileImportChooseFilePatterns({QStringLiteral("qif")})),
            text("QMTF files (%1)").arg(ORVFileImportChooseFilePatterns({QStringLiteral("qmtf")})),
            text("OFX files (%1)").arg(ORVFileImportChooseFilePatterns({QStringLiteral("ofx"), QStringLiteral("qfx")})),
            text("CSV files (%1)").arg(ORVFileImportChooseFilePatterns({QStringLiteral("csv")}))};
}

QFileDialog* ORVFileImportChooseFileStep::makeOpenPanel(QWidget* parent)
{
    auto* panel = new QFileDialog(parent, QCoreApplication::translate("Localizable", "Choose Files to Import"));
    panel->setObjectName(QStringLiteral("fileImportOpenPanel"));
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    panel->setFileMode(QFileDialog::ExistingFiles);
    panel->setNameFilters(importableNameFilters());
    panel->setLabelText(QFileDialog::Accept, QCoreApplication::translate("Localizable", "Import"));
    return panel;
}

void ORVFileImportChooseFileStep::chooseFile()
{
    ORVMAssistantWindowController* controller = windowController();
    QWidget* window = controller ? controller->window() : nullptr;
    QFileDialog* panel = makeOpenPanel(window);
    const QPointer<QFileDialog> sheet(panel);
    const auto keep = sharedStep();
    ORVMSheetPresenter::shared().presentSheet(window, panel, [keep, sheet](int response) {
        QList<QUrl> urls;
        if (response == NSModalResponseOK && sheet)
            urls = sheet->selectedUrls();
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
    ORVFileImportSessionPresenter(*session).setSourceFileURLs(urls);
    if (ORVFProcess* process = session->process())
        process->advanceWithTransition(QStringLiteral("continue"));
}
