#pragma once
// The step that lists import accounts (accounts found at an institution or in a file) as rows to
// tick, each with an account-type pop-up and, with the parameter "hasCurrencySelection", a currency
// pop-up; its rows sit in the screen's placeholder "account-specs". Import accounts of accounts to create
// start ticked; import accounts paired with an account of the document start disabled. With the session's
// "allowedAccountClasses" set, only rows of those classes can be ticked and a line names the
// allowed types. The forward button (response "next") is enabled while a row is ticked. Leaving the
// step stores the ticked import accounts, which keep the type and currency chosen.
//
// The import accounts are kept in the session under two overridable keys ("importAccountSpecs" and
// "selectedImportAccountSpecs" here), so other assistants reuse the step on their own keys. The step
// itself handles only rows; the import accounts behind them are read and written through
// ORVImportAccountSessionLists.h.

#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

#include <QPointer>
#include <QSet>

#include <optional>

class ORVAccountSelectionRowItem;
class ORVAccountSpecSelectionView;

class ORVAccountSpecSelectionStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    static inline const QString placeholderIdentifier = QStringLiteral("account-specs");
    static inline const QString importAccountSpecsKey = QStringLiteral("importAccountSpecs");
    static inline const QString selectedImportAccountSpecsKey = QStringLiteral("selectedImportAccountSpecs");
    static inline const QString allowedAccountClassesKey = QStringLiteral("allowedAccountClasses");

    explicit ORVAccountSpecSelectionStep(const QVariantMap& params);
    ~ORVAccountSpecSelectionStep() override;
    QString className() const override { return QStringLiteral("ORVAccountSpecSelectionStep"); }

    // The session keys of the import accounts listed and of those ticked.
    virtual QString accountSpecsKey() const { return importAccountSpecsKey; }
    virtual QString selectedAccountSpecsKey() const { return selectedImportAccountSpecsKey; }

    bool hasCurrencySelection() const { return m_hasCurrencySelection; }
    // The session's allowed classes; empty: no restriction.
    QSet<quint64> allowedAccountClasses() const;

    // The rows, built from the import accounts on first use.
    const QList<std::shared_ptr<ORVAccountSelectionRowItem>>& allAccounts();
    // Whether a row is ticked.
    bool hasSelectedAccount();
    // The explanation shown while classes are restricted; empty otherwise.
    QString restrictionExplanation() const;

    void verifySelectableAccounts();
    void updateButtons();
    // A row's type pop-up chose a class.
    void performSelectAccountType(const std::shared_ptr<ORVAccountSelectionRowItem>& row, quint64 accountClass);
    // A row's tick box changed; with `allRows` every selectable row follows it.
    void performToggleSelectedAccount(const std::shared_ptr<ORVAccountSelectionRowItem>& row, bool on, bool allRows);
    // Whether the forward button may be used now.
    bool canContinue();

    ORVAccountSpecSelectionView* selectionView();
    // The rows in the order the table shows them (by account name).
    QList<std::shared_ptr<ORVAccountSelectionRowItem>> displayedRows();
    void reloadView();

    void advanceIntoStepWithData(const QVariant& data) override;
    void updateScreen() override;
    void didLoadScreen() override;
    void willLeaveStep() override;
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;

private:
    bool m_hasCurrencySelection = false;
    std::optional<QList<std::shared_ptr<ORVAccountSelectionRowItem>>> m_allAccounts;
    QPointer<ORVAccountSpecSelectionView> m_view;
    bool m_viewPlaced = false;
};
