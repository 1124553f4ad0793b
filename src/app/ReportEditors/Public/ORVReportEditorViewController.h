#pragma once
// The contract of a report editor with the report frame. An editor is made with a report
// definition and edits its own copy of it (name and configuration), so nothing the page shows
// changes before a commit. The frame gives it an accounting context and becomes its delegate; the
// editor tells the delegate when its changes were committed (the frame then takes `configuration`
// and the name of `reportDefinition`) or cancelled. The per-report editors derive from this class.
#include "Shell/Public/ORVViewController.h"

#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"


#include <memory>

class ORVCAccountingContext;
class ORVReportEditorViewController;

class ORVReportEditorControllerDelegate {
public:
    virtual ~ORVReportEditorControllerDelegate();
    virtual void reportEditorDidCommitChanges(ORVReportEditorViewController* editor) = 0;
    virtual void reportEditorDidCancelChanges(ORVReportEditorViewController* editor) = 0;
};

class ORVReportEditorViewController : public ORVViewController {
    Q_OBJECT
public:
    // Works on a copy of the definition (and of its configuration); a null definition gives an
    // editor of nothing.
    explicit ORVReportEditorViewController(const ORVCAccountingReportDefinitionRef& definition, QObject* parent = nullptr);
    ~ORVReportEditorViewController() override;

    // The edited copy of the definition, and its configuration.
    const ORVCAccountingReportDefinitionRef& reportDefinition() const { return m_reportDefinition; }
    ORVCAccountingReportConfigurationRef configuration() const;

    const std::shared_ptr<ORVCAccountingContext>& accountingContext() const { return m_accountingContext; }
    void setAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context) { m_accountingContext = context; }

    // Not owned.
    ORVReportEditorControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(ORVReportEditorControllerDelegate* delegate) { m_delegate = delegate; }

    // Hides the choice of a comparison period (the interval spending report's editor).
    bool suppressDateComparisonOption() const { return m_suppressDateComparisonOption; }
    void setSuppressDateComparisonOption(bool suppress) { m_suppressDateComparisonOption = suppress; }

protected:
    // What a subclass calls when its confirming button committed, and when the user cancelled.
    void tellDelegateDidCommitChanges();
    void tellDelegateDidCancelChanges();

private:
    ORVCAccountingReportDefinitionRef m_reportDefinition;
    std::shared_ptr<ORVCAccountingContext> m_accountingContext;
    ORVReportEditorControllerDelegate* m_delegate = nullptr;
    bool m_suppressDateComparisonOption = false;
};
