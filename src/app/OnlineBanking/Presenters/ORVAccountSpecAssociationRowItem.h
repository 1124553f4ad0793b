#pragma once
// One row of the association list: an account found at the institution that may be the existing
// account being connected. A row of an account still to be made can be picked; one already
// paired with an account of the document is locked. Its second line tells "Locked", the name of
// the account it is paired with, or nothing. The icon and the type pop-up are the selection
// row's.
#include "OnlineBanking/Presenters/ORVAccountSelectionRowItem.h"

#include <QList>
#include <QString>

class ORVAccountSpecAssociationRowItem : public ORVAccountSelectionRowItem {
    Q_OBJECT
public:
    // Selectable exactly when the bank's account is still to be paired (transient).
    explicit ORVAccountSpecAssociationRowItem(ORVCAccountingImportAccountSpecRef spec, QObject* parent = nullptr);

    const QString& subTitle() const { return m_subTitle; }
    void setSubTitle(const QString& subTitle);
    // The spec's account identifier.
    QString pairedAccountID() const;

private:
    QString m_subTitle;
};

// The rows of the import accounts, sorted by account name.
QList<ORVAccountSpecAssociationRowItem*> orvMakeAssociationRows(const QList<ORVCAccountingImportAccountSpecRef>& specs, QObject* parent);

// Of the proposed rows, the one that may be picked: the last, in ascending order, whose account
// is still to be made; -1 when none is.
int orvAssociationRowToPick(const QList<ORVAccountSpecAssociationRowItem*>& rows, const QList<int>& proposed);

// The pairing after the row `picked` (-1 for none) was chosen for the account `accountID` named
// `accountName`: every other selectable row paired with it loses the pairing; the picked row takes
// it unless a locked row already carries it.
void orvPairAssociationRows(const QList<ORVAccountSpecAssociationRowItem*>& rows, int picked, const QString& accountID,
                            const QString& accountName);

// The picked row's spec when it is paired with `accountID`; none otherwise.
ORVCAccountingImportAccountSpecRef orvAssociatedSpec(const QList<ORVAccountSpecAssociationRowItem*>& rows, int picked,
                                                     const QString& accountID);
