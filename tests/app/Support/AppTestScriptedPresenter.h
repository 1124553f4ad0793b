#pragma once
// A sheet presenter that answers alerts and file panels from queues and records what it was asked
// and shown, so that tests drive sheets without a person. Tests may derive from it to look at what
// is asked before it is answered.
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QStringList>
#include <QUrl>

#include <deque>
#include <memory>

namespace apptest {

class ScriptedPresenter : public ORVMSheetPresenter {
public:
    std::deque<int> alertAnswers; // empty: the third button (Cancel)
    std::deque<QUrl> panelAnswers; // an empty URL, or none left, cancels the panel
    QStringList alerts; // message texts of the alerts that asked
    QStringList errors; // critical alerts: message and informative text
    // When set, sheets are shown by it (the widgets a person sees, for pictures) instead of being
    // answered from the queues; alerts are still recorded.
    std::shared_ptr<ORVMSheetPresenter> showWith;

    void presentAlert(QWidget* window, const ORVMAlert& alert, ORVMSheetCompletion completion) override
    {
        const bool critical = alert.style == ORVMAlert::Style::Critical;
        if (critical)
            errors << alert.messageText + QStringLiteral(" ") + alert.informativeText;
        else
            alerts << alert.messageText;
        if (showWith) {
            showWith->presentAlert(window, alert, std::move(completion));
            return;
        }
        int answer = NSAlertFirstButtonReturn; // a critical alert's OK
        if (!critical) {
            answer = alertAnswers.empty() ? NSAlertThirdButtonReturn : alertAnswers.front();
            if (!alertAnswers.empty())
                alertAnswers.pop_front();
        }
        if (completion)
            completion(answer);
    }

    // A file panel of the program's own (a class derived from QFileDialog) gets the answer typed in
    // as a user would (its folder, then the name in its name field) and taken with its button, so
    // that the panel's own checks run; a panel that does not finish then is cancelled. A plain
    // QFileDialog has the file selected and is answered OK.
    void presentSheet(QWidget* window, QDialog* sheet, ORVMSheetCompletion completion) override
    {
        if (showWith) {
            showWith->presentSheet(window, sheet, std::move(completion));
            return;
        }
        const QUrl answer = panelAnswers.empty() ? QUrl() : panelAnswers.front();
        if (!panelAnswers.empty())
            panelAnswers.pop_front();
        auto* panel = qobject_cast<QFileDialog*>(sheet);
        if (!panel || answer.isEmpty()) {
            completion(NSModalResponseCancel);
            return;
        }
        auto* nameField = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (panel->metaObject() == &QFileDialog::staticMetaObject || !nameField) {
            panel->selectFile(answer.toLocalFile());
            completion(NSModalResponseOK);
            return;
        }
        const QFileInfo chosen(answer.toLocalFile());
        panel->setDirectory(chosen.absolutePath());
        nameField->setText(chosen.fileName());
        QObject::connect(
            panel, &QDialog::finished, panel,
            [completion](int result) { completion(result == QDialog::Accepted ? NSModalResponseOK : NSModalResponseCancel); },
            Qt::SingleShotConnection);
        static_cast<QDialog*>(panel)->accept(); // the panel's own accept, as its button calls it
        if (panel->isVisible() || panel->result() != QDialog::Accepted)
            panel->reject();
    }
};

} // namespace apptest
