/*
 * Builds a file dialog for each request, shows it as a sheet and hands the chosen URL to the
 * caller's completion. The begin methods differ in how they dress the dialog and all end in
 * ORVDocumentPanelsPresent, which reads the answer and disposes of the dialog. An empty URL stands
 * for no choice, so callers must test it before going on. The error alert uses the same presenter
 * but needs no dialog.
 */
#include "Shell/Controllers/ORVDocumentPanels.h"

#include "Shell/Controllers/ORVDocumentFileDialog.h"
#include "Shell/Document/ORVDocument.h"
#include "Shell/Public/ORVApplicationEnvironment.h"

#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QPointer>

namespace {

// The completion must be callable: it is run without a test, and calling an empty std::function
// throws.
void ORVDocumentPanelsPresent(ORVMSheetPresenter& presenter, QWidget* window, ORVDocumentFileDialog* panel,
                              std::function<void(const QUrl&)> completion)
{
    // The dialog may be destroyed before the answer arrives, for instance together with its
    // window. The guard then reads null, and the completion still runs, with an empty URL.
    const QPointer<ORVDocumentFileDialog> guarded(panel);
    presenter.presentSheet(window, panel, [guarded, completion](int returnCode) {
        QUrl chosen;
        if (guarded && returnCode == NSModalResponseOK)
            chosen = guarded->chosenURL();
        // The URL has been copied out by now, so the dialog can be given up before the completion
        // runs.
        if (guarded)
            guarded->deleteLater();
        completion(chosen);
    });
}

} // namespace

void ORVDocumentPanels::beginSavePanel(const ORVApplicationEnvironment& environment, QWidget* window, const QString& suggestedName,
                                       std::function<void(const QUrl&)> completion)
{
    auto* panel = new ORVDocumentFileDialog(environment, ORVDocumentFileDialog::Kind::Save, window);
    panel->setTypedName(suggestedName);
    ORVDocumentPanelsPresent(environment.sheetPresenter(), window, panel, std::move(completion));
}

void ORVDocumentPanels::beginSavePanel(const ORVApplicationEnvironment& environment, QWidget* window, const QString& suggestedName,
                                       const QString& message, std::function<void(const QUrl&)> completion)
{
    auto* panel = new ORVDocumentFileDialog(environment, ORVDocumentFileDialog::Kind::Save, window);
    panel->setTypedName(suggestedName);
    panel->setMessage(message);
    ORVDocumentPanelsPresent(environment.sheetPresenter(), window, panel, std::move(completion));
}

void ORVDocumentPanels::beginOpenPanel(const ORVApplicationEnvironment& environment, QWidget* window,
                                       std::function<void(const QUrl&)> completion)
{
    ORVDocumentPanelsPresent(environment.sheetPresenter(), window,
                             new ORVDocumentFileDialog(environment, ORVDocumentFileDialog::Kind::Open, window), std::move(completion));
}

void ORVDocumentPanels::beginOpenPanel(const ORVApplicationEnvironment& environment, QWidget* window, const QString& message,
                                       std::function<void(const QUrl&)> completion)
{
    auto* panel = new ORVDocumentFileDialog(environment, ORVDocumentFileDialog::Kind::Open, window);
    panel->setMessage(message);
    ORVDocumentPanelsPresent(environment.sheetPresenter(), window, panel, std::move(completion));
}

// Title, accept title and folder are applied when they are not empty, so an empty one leaves the
// dialog's own setting in place. The object name, extensions and message are passed on as given.
void ORVDocumentPanels::beginOpenPanel(const ORVApplicationEnvironment& environment, QWidget* window, const PackagePanel& packages,
                                       std::function<void(const QUrl&)> completion)
{
    auto* panel = new ORVDocumentFileDialog(environment, ORVDocumentFileDialog::Kind::Open, window);
    panel->setObjectName(packages.objectName);
    panel->setPackageExtensions(packages.extensions, packages.filterName);
    if (!packages.title.isEmpty())
        panel->setWindowTitle(packages.title);
    if (!packages.acceptTitle.isEmpty())
        panel->setAcceptTitle(packages.acceptTitle);
    panel->setMessage(packages.message);
    if (!packages.folder.isEmpty())
        panel->setDirectory(packages.folder);
    ORVDocumentPanelsPresent(environment.sheetPresenter(), window, panel, std::move(completion));
}

void ORVDocumentPanels::presentError(const ORVApplicationEnvironment& environment, QWidget* window, const QString& message,
                                     const QString& informativeText, std::function<void()> dismissed)
{
    ORVMAlert alert = ORVMAlert::make(message);
    alert.style = ORVMAlert::Style::Critical;
    alert.informativeText = informativeText;
    // The answer code is dropped, as the alert has one outcome for the caller. The callback may be
    // left out, so it is tested before the call.
    environment.sheetPresenter().presentAlert(window, alert, [dismissed = std::move(dismissed)](int) {
        if (dismissed)
            dismissed();
    });
}
