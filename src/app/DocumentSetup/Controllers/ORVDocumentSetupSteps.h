#pragma once
// The setup assistant's screen steps: where the new document's data comes from (a fresh start, a
// cloud-sync document or imported data; an upgrade or another program), the suggestion to upgrade
// an older document found on this computer, the kind of import files, the choice of the files,
// the category list with the currency and the fiscal year's start, and the last screen. Each works
// on the session's configuration and "importSource"; the model is read through the session
// presenter. Main thread only.
#include "DocumentSetup/Presenters/ORVDocumentSetupSessionPresenter.h"
#include "DocumentSetup/Views/ORVDocumentSetupViews.h"

#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QUrl>

// The base: the session's configuration and the way on.
class ORVDocumentSetupStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    explicit ORVDocumentSetupStep(const QVariantMap& params) : ORVMAssistantStep(params) {}

    // Runs `work` on the session when the step has one.
    template <typename Work>
    void withSession(Work work) const
    {
        if (const auto owner = session())
            work(*owner);
    }
    // Advances the session's process.
    void takeTransition(const QString& transition);
    // Leaves the step at once without showing its screen; Back passes it on the way back too.
    void passAtOnce(const QString& transition);
    // Shows the step as usual (it did not pass this time).
    void showAsUsual(const QVariant& data);
    void backIntoStepWithData(const QVariant& data) override;

private:
    bool m_passedAtOnce = false;
};

class ORVDocumentInitialSourceStep : public ORVDocumentSetupStep {
    Q_OBJECT
public:
    explicit ORVDocumentInitialSourceStep(const QVariantMap& params);
    QString className() const override { return QStringLiteral("ORVDocumentInitialSourceStep"); }
    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    void didLoadScreen() override;

    void createNewDocument();
    void createNewDocumentFromCloudSync();
    void createNewDocumentFromImport();
    ORVDocumentSetupChoiceView* choiceView() const { return m_view; }

private:
    QPointer<ORVDocumentSetupChoiceView> m_view;
};

class ORVDocumentOpenExistingOptionsStep : public ORVDocumentSetupStep {
    Q_OBJECT
public:
    explicit ORVDocumentOpenExistingOptionsStep(const QVariantMap& params);
    QString className() const override { return QStringLiteral("ORVDocumentOpenExistingOptionsStep"); }
    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    void didLoadScreen() override;

    void openExistingDocument();
    void importFromOtherSoftware();
    ORVDocumentSetupChoiceView* choiceView() const { return m_view; }

private:
    QPointer<ORVDocumentSetupChoiceView> m_view;
};

class ORVDocumentSuggestMigrateFromPreviousVersionStep : public ORVDocumentSetupStep {
    Q_OBJECT
public:
    explicit ORVDocumentSuggestMigrateFromPreviousVersionStep(const QVariantMap& params);
    QString className() const override { return QStringLiteral("ORVDocumentSuggestMigrateFromPreviousVersionStep"); }
    void openExistingDocument();
};

class ORVDocumentChooseImportSoftwareStep : public ORVDocumentSetupStep {
    Q_OBJECT
public:
    // The kinds of import file and their values of "importSource".
    static constexpr quint64 bankFile = 2;
    static constexpr quint64 otherProgramFiles = 3;
    static constexpr quint64 severalStatementFiles = 5;

    explicit ORVDocumentChooseImportSoftwareStep(const QVariantMap& params) : ORVDocumentSetupStep(params) {}
    QString className() const override { return QStringLiteral("ORVDocumentChooseImportSoftwareStep"); }
    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    void didLoadScreen() override;
    // Files the program was asked to open are chosen already: the kind of files only steers the
    // open panel, so the step passes at once.
    void advanceIntoStepWithData(const QVariant& data) override;

    // The session's "importSource".
    quint64 sourceFileOption() const;
    void setSourceFileOption(quint64 option);
    ORVDocumentImportSoftwareView* importSoftwareView() const { return m_view; }

private:
    QPointer<ORVDocumentImportSoftwareView> m_view;
};

class ORVDocumentChooseFileStep : public ORVDocumentSetupStep {
    Q_OBJECT
public:
    explicit ORVDocumentChooseFileStep(const QVariantMap& params);
    QString className() const override { return QStringLiteral("ORVDocumentChooseFileStep"); }
    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    void advanceIntoStepWithData(const QVariant& data) override;

    bool isUpgradingFromPriorVersion() const;
    bool allowsMultipleSelection() const;
    // The type identifiers the panel accepts; empty: any file.
    QStringList importableUTIs() const;
    // The panel's message for the origin and the number of files.
    QString panelMessage() const;
    // The open panel as a sheet on the assistant's window, starting in the Documents folder; for
    // an upgrade the document panel, listing the older documents' packages as documents.
    void chooseFile();
    // A choice of files: stored as the configuration's source and "continue"; none does nothing.
    void importFiles(const QList<QUrl>& files);
    ORVDocumentSetupMessageView* messageView() const { return m_view; }

private:
    void chooseOlderDocument();

    QPointer<ORVDocumentSetupMessageView> m_view;
};

class ORVDocumentCategorySelectionStep : public ORVDocumentSetupStep {
    Q_OBJECT
public:
    explicit ORVDocumentCategorySelectionStep(const QVariantMap& params);
    QString className() const override { return QStringLiteral("ORVDocumentCategorySelectionStep"); }
    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    void didLoadScreen() override;
    void advanceIntoStepWithData(const QVariant& data) override;

    void selectHomeCategories();
    void selectBusinessCategories();
    ORVDocumentCategorySelectionView* categoryView() const { return m_view; }

private:
    void showFiscalYearStart();

    QPointer<ORVDocumentCategorySelectionView> m_view;
};

class ORVDocumentChangeAccountClassesStep : public ORVDocumentSetupStep {
    Q_OBJECT
public:
    explicit ORVDocumentChangeAccountClassesStep(const QVariantMap& params);
    QString className() const override { return QStringLiteral("ORVDocumentChangeAccountClassesStep"); }
    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    // The rows are made anew from the session's context every time the screen loads.
    void didLoadScreen() override;

    // Applies the changed rows and commits; "continue", or the error shown and the step stays.
    void processChangedAccountClasses();
    // The row's chosen class (as the row's pop-up sets it).
    void setAccountClass(int row, quint64 accountClass);
    const QList<ORVDocumentSetupSessionPresenter::AccountClassRow>& rows() const { return m_rows; }
    ORVDocumentAccountClassesView* accountClassesView() const { return m_view; }

private:
    QList<ORVDocumentSetupSessionPresenter::AccountClassRow> m_rows;
    QPointer<ORVDocumentAccountClassesView> m_view;
};

// The offer of the standard reports. The box is on every time the step is entered going forward;
// going back to it keeps the user's last choice.
class ORVDocumentCreateReportsStep : public ORVDocumentSetupStep {
    Q_OBJECT
public:
    explicit ORVDocumentCreateReportsStep(const QVariantMap& params);
    QString className() const override { return QStringLiteral("ORVDocumentCreateReportsStep"); }
    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    void didLoadScreen() override;
    void advanceIntoStepWithData(const QVariant& data) override;

    bool createDefaultReports() const { return m_createDefaultReports; }
    void setCreateDefaultReports(bool create);
    // The text under the box, which follows it.
    QString ramificationsDescription() const;
    // Box off: "continue". Box on: the reports are made on the session's input queue under
    // "Creating reports...", then "continue"; a failure is shown on the assistant's window first
    // (the user can make reports later).
    void continueOn();
    // Whether the reports' operation is running.
    bool isCreatingReports() const { return m_creating; }
    ORVDocumentCreateReportsView* createReportsView() const { return m_view; }

private:
    void finishCreatingReports(const std::shared_ptr<orv::Operation>& operation);

    bool m_createDefaultReports = true;
    bool m_creating = false;
    QPointer<ORVDocumentCreateReportsView> m_view;
};

// After the check for a US home: where the value of that property is estimated, naming it.
class ORVDocumentPropertyValueStep : public ORVDocumentSetupStep {
    Q_OBJECT
public:
    explicit ORVDocumentPropertyValueStep(const QVariantMap& params) : ORVDocumentSetupStep(params) {}
    QString className() const override { return QStringLiteral("ORVDocumentPropertyValueStep"); }
    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    // The screen's text for the property's name.
    static QString messageForProperty(const QString& name);
    ORVDocumentSetupMessageView* messageView() const { return m_view; }

private:
    QPointer<ORVDocumentSetupMessageView> m_view;
};

class ORVDocumentSetupCompleteStep : public ORVDocumentSetupStep {
    Q_OBJECT
public:
    explicit ORVDocumentSetupCompleteStep(const QVariantMap& params) : ORVDocumentSetupStep(params) {}
    QString className() const override { return QStringLiteral("ORVDocumentSetupCompleteStep"); }
    // The "accounts" button only for a document without active accounts, and while the
    // account-setup assistant is there.
    void updateScreen() override;
    // The steps after the save (the account kinds, the standard reports) change the document
    // again; the screen says it is saved, so those changes are saved in place as it comes.
    void advanceIntoStepWithData(const QVariant& data) override;

private:
    void saveChangesSinceTheSave();
};
