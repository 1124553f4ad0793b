#pragma once
// The association step's rows as the step sees them, without the model: built from the session's
// "importAccountSpecs" for the account being connected ("selectedPrimaryAccountID"), the pick and
// its pairing, the type chosen per row, and the pick handed on as "selectedImportAccountSpecs".
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class ORVAccountSpecAssociationRowItem;
class ORVCAccountingImportAccountSpec;
class ORVMAssistantSession;

class ORVAccountSpecAssociationList {
public:
    struct Row {
        QIcon icon;
        QString name;
        QString subTitle;
        QStringList types;
        int typeIndex = 0;
        bool selectable = false;
    };

    ORVAccountSpecAssociationList();
    ~ORVAccountSpecAssociationList();
    ORVAccountSpecAssociationList(const ORVAccountSpecAssociationList&) = delete;
    ORVAccountSpecAssociationList& operator=(const ORVAccountSpecAssociationList&) = delete;

    void load(const ORVMAssistantSession& session);
    void clear();
    bool loaded() const { return m_loaded; }

    const QList<ORVAccountSpecAssociationRowItem*>& items() const { return m_rows; }
    int count() const { return int(m_rows.size()); }
    Row row(int index) const;

    // Of the proposed rows, the one that may be picked; -1 for none.
    int rowToPick(const QList<int>& proposed) const;
    // Picks the row (-1 for none) and moves the pairing.
    void pick(int index);
    int picked() const { return m_picked; }
    // The picked row's spec while it is paired with the account being connected.
    std::shared_ptr<ORVCAccountingImportAccountSpec> associatedSpec() const;
    void chooseType(int index, int typeIndex);
    // "selectedImportAccountSpecs": the associated spec alone, or removed.
    void writeSelection(ORVMAssistantSession& session) const;

private:
    QList<ORVAccountSpecAssociationRowItem*> m_rows;
    QString m_accountID;
    QString m_accountName;
    int m_picked = -1;
    bool m_loaded = false;
};
