/*
 * Makes the rows from the import specs, finds the one that may be picked and moves the pairing
 * among them. A pairing is the account identifier written into a spec, and the row's second line
 * is changed along with it. Locked rows are read but not altered by the pairing.
 */
#include "OnlineBanking/Presenters/ORVAccountSpecAssociationRowItem.h"

#include <QCoreApplication>

#include <algorithm>

ORVAccountSpecAssociationRowItem::ORVAccountSpecAssociationRowItem(ORVCAccountingImportAccountSpecRef spec, QObject* parent)
    : ORVAccountSelectionRowItem(std::move(spec), parent)
{
    // Asks accountSpec() because the parameter has already been moved into the base class.
    const bool transient = accountSpec() && accountSpec()->transientImportPairing();
    setSelectable(transient);
    if (!transient)
        m_subTitle = QCoreApplication::translate("Localizable", "Locked");
}

void ORVAccountSpecAssociationRowItem::setSubTitle(const QString& subTitle)
{
    if (subTitle == m_subTitle)
        return;
    m_subTitle = subTitle;
    emit changed();
}

QString ORVAccountSpecAssociationRowItem::pairedAccountID() const
{
    return accountSpec() ? accountSpec()->accountID() : QString();
}

QList<ORVAccountSpecAssociationRowItem*> orvMakeAssociationRows(const QList<ORVCAccountingImportAccountSpecRef>& specs, QObject* parent)
{
    QList<ORVAccountSpecAssociationRowItem*> rows;
    // Null specs get no row, which lets the sorting and picking below use accountSpec() without a
    // check.
    for (const auto& spec : specs)
        if (spec)
            rows.append(new ORVAccountSpecAssociationRowItem(spec, parent));
    // The stable sort keeps accounts of the same name in the order they were given.
    std::stable_sort(rows.begin(), rows.end(), [](const ORVAccountSpecAssociationRowItem* a, const ORVAccountSpecAssociationRowItem* b) {
        return a->accountSpec()->accountName().localeAwareCompare(b->accountSpec()->accountName()) < 0;
    });
    return rows;
}

int orvAssociationRowToPick(const QList<ORVAccountSpecAssociationRowItem*>& rows, const QList<int>& proposed)
{
    QList<int> ordered = proposed;
    std::sort(ordered.begin(), ordered.end());
    int chosen = -1;
    // Later matches overwrite earlier ones: for proposed rows 4, 1 and 2 with row 4 locked, the
    // result is 2.
    for (const int row : ordered)
        if (row >= 0 && row < rows.size() && rows.at(row)->accountSpec()->transientImportPairing())
            chosen = row;
    return chosen;
}

void orvPairAssociationRows(const QList<ORVAccountSpecAssociationRowItem*>& rows, int picked, const QString& accountID,
                            const QString& accountName)
{
    for (int row = 0; row < rows.size(); ++row) {
        ORVAccountSpecAssociationRowItem* item = rows.at(row);
        // Old pairings go first, so the account ends up on one selectable row at most. With picked
        // at -1 this loop is the whole effect.
        if (row != picked && item->selectable() && item->pairedAccountID() == accountID) {
            item->accountSpec()->setAccountID(QString());
            item->setSubTitle(QString());
        }
    }
    if (picked < 0 || picked >= rows.size() || !rows.at(picked)->selectable())
        return;
    ORVAccountSpecAssociationRowItem* item = rows.at(picked);
    // A locked row that already carries the account keeps it; the picked row is then left
    // unpaired, and orvAssociatedSpec gives nothing for it.
    const bool lockedElsewhere = std::any_of(rows.begin(), rows.end(), [&](const ORVAccountSpecAssociationRowItem* other) {
        return !other->selectable() && other->pairedAccountID() == accountID;
    });
    if (lockedElsewhere) {
        item->accountSpec()->setAccountID(QString());
        item->setSubTitle(QString());
        return;
    }
    item->accountSpec()->setAccountID(accountID);
    item->setSubTitle(accountName);
}

ORVCAccountingImportAccountSpecRef orvAssociatedSpec(const QList<ORVAccountSpecAssociationRowItem*>& rows, int picked,
                                                     const QString& accountID)
{
    // An empty account identifier would equal that of an unpaired spec, whose identifier is empty
    // too, so it is refused first.
    if (picked < 0 || picked >= rows.size() || accountID.isEmpty())
        return nullptr;
    const auto& spec = rows.at(picked)->accountSpec();
    return spec && spec->accountID() == accountID ? spec : nullptr;
}
