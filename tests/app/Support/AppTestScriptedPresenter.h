#pragma once
// A sheet presenter that answers alerts and file panels from queues and records what it was asked
// and shown, so that tests drive sheets without a person.
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QFileDialog>
#include <QStringList>
#include <QUrl>

#include <deque>

namespace apptest {

class ScriptedPresenter final : public ORVMSheetPresenter {
public:
    std::deque<int> alertAnswers; // empty: the third button (Cancel)
    std::deque<QUrl> panelAnswers; // an empty URL, or none left, cancels the panel
    QStringList alerts; // message texts of the alerts that asked
    QStringList errors; // critical alerts: message and informative text

    void presentAlert(QWidget*, const ORVMAlert& alert, ORVMSheetCompletion completion) override
    {
        if (alert.style == ORVMAlert::Style::Critical) {
            errors << alert.messageText + QStringLiteral(" ") + alert.informativeText;
            if (completion)
                completion(NSAlertFirstButtonReturn);
            return;
        }
        alerts << alert.messageText;
        const int answer = alertAnswers.empty() ? NSAlertThirdButtonReturn : alertAnswers.front();
        if (!alertAnswers.empty())
            alertAnswers.pop_front();
        if (completion)
            completion(answer);
    }

    void presentSheet(QWidget*, QDialog* sheet, ORVMSheetCompletion completion) override
    {
        const QUrl answer = panelAnswers.empty() ? QUrl() : panelAnswers.front();
        if (!panelAnswers.empty())
            panelAnswers.pop_front();
        auto* panel = qobject_cast<QFileDialog*>(sheet);
        if (!panel || answer.isEmpty()) {
            completion(NSModalResponseCancel);
            return;
        }
        panel->selectFile(answer.toLocalFile());
        completion(NSModalResponseOK);
    }
};

} // namespace apptest
