#include "ORVDocumentPanels.h"

#include "ORVDocument.h"
#include "ORVDocumentFileDialog.h"

#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QPointer>

namespace {

void ORVDocumentPanelsPresent(QWidget* window, ORVDocumentFileDialog* panel, std::function<void(const QUrl&)> completion)
{
    const QPointer<ORVDocumentFileDialog> guarded(panel);
    ORVMSheetPresenter::shared().presentSheet(window, panel, [guarded, completion](int returnCode) {
        QUrl chosen;
        if (guarded && returnCode == NSModalResponseOK)
            chosen = guarded->chosenURL();
        if (guarded)
            guarded->deleteLater();
        completion(chosen);
    });
}

} // namespace

void ORVDocumentPanels::beginSavePanel(QWidget* window, const QString& suggestedName, std::function<void(const QUrl&)> completion)
{
    auto* panel = new ORVDocumentFileDialog(ORVDocumentFileDialog::Kind::Save, window);
    panel->setTypedName(suggestedName);
    ORVDocumentPanelsPresent(window, panel, std::move(completion));
}

void ORVDocumentPanels::beginOpenPanel(QWidget* window, std::function<void(const QUrl&)> completion)
{
    ORVDocumentPanelsPresent(window, new ORVDocumentFileDialog(ORVDocumentFileDialog::Kind::Open, window), std::move(completion));
}

void ORVDocumentPanels::presentError(QWidget* window, const QString& message, const QString& informativeText,
                                      std::function<void()> dismissed)
{
    ORVMAlert alert = ORVMAlert::make(message);
    alert.style = ORVMAlert::Style::Critical;
    alert.informativeText = informativeText;
    ORVMSheetPresenter::shared().presentAlert(window, alert, [dismissed = std::move(dismissed)](int) {
        if (dismissed)
            dismissed();
    });
}
