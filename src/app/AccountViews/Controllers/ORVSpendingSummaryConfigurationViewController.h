#pragma once
// The content of a summary's spending popover: a checklist of the categories (the checked ones
// are left out of the spending list), a text counting them, a check-all toggle and the choice of
// the period. Every click changes `excludedAccountIDs` or `reccurenceRule` at once; the opener
// reads both back when the popover closes (there is no Save button).
#include "MacOSSupport/Controllers/ORVMViewController.h"

#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

// One row of the checklist.
struct ORVSpendingGraphAccountSummary {
    QString title; // the category's full name
    QString accountID; // its unique ID
    bool selected = false;
};

class ORVSpendingSummaryConfigurationViewController : public ORVMViewController {
    Q_OBJECT
public:
    // A category offered: its full name and unique ID, in the order the list shows them.
    struct Account {
        QString fullName;
        QString uniqueID;
    };

    ORVSpendingSummaryConfigurationViewController(const QList<Account>& accounts, const QSet<QString>& excludedAccountIDs,
                                                  const std::optional<ORVFDateRecurrenceRule>& reccurenceRule, QObject* parent = nullptr);
    ~ORVSpendingSummaryConfigurationViewController() override;

    const QList<Account>& accounts() const { return m_accounts; }
    const QSet<QString>& excludedAccountIDs() const { return m_excludedAccountIDs; }
    const std::optional<ORVFDateRecurrenceRule>& reccurenceRule() const { return m_reccurenceRule; }
    const QList<ORVSpendingGraphAccountSummary>& accountSummaries() const { return m_accountSummaries; }
    bool allSelected() const { return m_allSelected; }
    quint64 dateInterval() const { return m_dateInterval; }
    // "None selected" or "%1 selected".
    QString selectionText() const;

    // What the controls send: a row's check box, the check-all toggle and the period choice.
    void selectionChanged(qsizetype row, bool selected);
    void toggleAll();
    // An index outside the five choices leaves no period.
    void dateIntervalChanged(qint64 index);

    QListWidget* listWidget() const { return m_list; }
    QComboBox* intervalPopUp() const { return m_interval; }
    QPushButton* toggleAllButton() const { return m_toggleAll; }
    QLabel* selectionTextField() const { return m_selectionField; }

protected:
    QWidget* loadView() override;

private:
    void refreshSelectionField();
    void refreshChecks();
    void takeCheckedRows();

    QList<Account> m_accounts;
    QSet<QString> m_excludedAccountIDs;
    std::optional<ORVFDateRecurrenceRule> m_reccurenceRule;
    QList<ORVSpendingGraphAccountSummary> m_accountSummaries;
    bool m_allSelected = false;
    quint64 m_dateInterval = 0;
    bool m_updatingChecks = false;
    QListWidget* m_list = nullptr;
    QComboBox* m_interval = nullptr;
    QPushButton* m_toggleAll = nullptr;
    QLabel* m_selectionField = nullptr;
};
