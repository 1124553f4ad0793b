#include "Shell/Controllers/ORVDocumentPanels.h"

#include "Shell/Document/ORVDocument.h"

#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QFileDialog>
#include <QPointer>

namespace {

void ORVDocumentPanelsPresent(ORVMSheetPresenter& presenter, QWidget* window, QFileDialog* panel,
                              std::function<void(const QUrl&)> completion)
{
    const QPointer<QFileDialog> guarded(panel);
    presenter.presentSheet(window, panel, [guarded, completion](int returnCode) {
        QUrl chosen;
        if (guarded && returnCode == NSModalResponseOK && !guarded->selectedFiles().isEmpty())
            chosen = QUrl::fromLocalFile(guarded->selectedFiles().first());
        if (guarded)
            guarded->deleteLater();
        completion(chosen);
    });
}

} // namespace

void ORVDocumentPanels::beginSavePanel(ORVMSheetPresenter& presenter, QWidget* window, const QString& suggestedName,
                                       std::function<void(const QUrl&)> completion)
{
    auto* panel = new QFileDialog(window);
    panel->setOption(QFileDialog::DontUseNativeDialog);
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setFileMode(QFileDialog::AnyFile);
    panel->setNameFilter(QFileDialog::tr("Tallora documents (*.%1)").arg(ORVDocumentPackageExtension));
    panel->setDefaultSuffix(ORVDocumentPackageExtension);
    panel->selectFile(suggestedName);
    ORVDocumentPanelsPresent(presenter, window, panel, [completion](const QUrl& chosen) {
        if (chosen.isEmpty() || chosen.toLocalFile().endsWith(QStringLiteral(".") + ORVDocumentPackageExtension)) {
            completion(chosen);
            return;
        }
        completion(QUrl::fromLocalFile(chosen.toLocalFile() + QStringLiteral(".") + ORVDocumentPackageExtension));
    });
}

void ORVDocumentPanels::beginOpenPanel(ORVMSheetPresenter& presenter, QWidget* window, std::function<void(const QUrl&)> completion)
{
    // Packages are folders: the panel lists folders, and entering one of the document type chooses
    // it instead of opening it as a folder.
    auto* panel = new QFileDialog(window);
    panel->setOption(QFileDialog::DontUseNativeDialog);
    panel->setFileMode(QFileDialog::Directory);
    const QString suffix = QStringLiteral(".") + ORVDocumentPackageExtension;
    QObject::connect(panel, &QFileDialog::directoryEntered, panel, [panel, suffix](const QString& path) {
        if (path.endsWith(suffix)) {
            panel->selectFile(path);
            static_cast<QDialog*>(panel)->accept();
        }
    });
    ORVDocumentPanelsPresent(presenter, window, panel, std::move(completion));
}

void ORVDocumentPanels::presentError(ORVMSheetPresenter& presenter, QWidget* window, const QString& message, const QString& informativeText)
{
    ORVMAlert alert = ORVMAlert::make(message);
    alert.style = ORVMAlert::Style::Critical;
    alert.informativeText = informativeText;
    presenter.presentAlert(window, alert, {});
}
