#pragma once
// The issues of an upgrade, reached through "issues" once the older document was upgraded (or
// failed to be): the issues most severe first under a heading that links to the help page on
// upgrade messages, the failure in words when the upgrade failed, and a button that saves the
// list as a text file. It goes on with "continue", or after a failed upgrade ends the setup with
// "done" (its Continue button hidden). Main thread only; it reads the session through the
// presenter and keeps nothing of its own.
#include "DocumentSetup/Controllers/ORVDocumentSetupSteps.h"
#include "DocumentSetup/Views/ORVDocumentMigrationIssuesView.h"

#include <QPointer>
#include <QString>

class ORVDocumentMigrationIssuesStep : public ORVDocumentSetupStep {
    Q_OBJECT
public:
    explicit ORVDocumentMigrationIssuesStep(const QVariantMap& params);
    QString className() const override { return QStringLiteral("ORVDocumentMigrationIssuesStep"); }
    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    void didLoadScreen() override;
    // The Continue button hidden after a failed upgrade (else titled "Continue" and shown), the
    // save button shown only for issues of an upgrade that did not fail, the screen's Done button
    // (its response "done") only after a failed upgrade.
    void updateScreen() override;

    // "done" after a failed upgrade, else "continue".
    void advanceWithResponse();
    // The save panel as a sheet on the assistant's window, proposing "<document> migration
    // results.txt"; on OK the list is written, and a failed write is shown in an alert.
    void saveMigrationIssues();
    // The heading's link, opened in the program's help.
    void openLink(const QString& link);
    ORVDocumentMigrationIssuesView* issuesView() const { return m_view; }

private:
    void writeMigrationIssues(const QString& path);

    QPointer<ORVDocumentMigrationIssuesView> m_view;
};
