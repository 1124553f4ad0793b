#pragma once
// The loan's other items (the fees charged with every payment) as an item model for the category
// screen's table: a row per fee of the configuration editor, the column "category" (the
// category or account the fee is booked to, chosen from a menu whose first entry is "None") and
// the column "amount". Columns are known by their identifiers (`IdentifierRole` of the
// horizontal header), so a view gives a column its cell by what it holds, not by its place.
//
// Every change goes through the editor (`addFee`, `removeFeeAtIndex`, `setFeeValueForKey`); a
// value the editor refuses changes nothing and is announced with its error in words. Changes the
// editor hears from elsewhere reload the rows. Main thread.
#include "platform/Error.h"
#include "platform/KeyValueObserving.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <memory>

class ORVCAccountingLoanConfigurationEditor;

class ORVLoanOtherItemsModel : public QAbstractTableModel, public orv::KeyValueObserver {
    Q_OBJECT
public:
    enum Column {
        CategoryColumn = 0,
        AmountColumn = 1,
    };
    // The column's identifier ("category", "amount"), a header role.
    static constexpr int IdentifierRole = Qt::UserRole + 1;
    // The category column's menu titles (a cell role); its edit value is the chosen entry.
    static constexpr int ChoicesRole = Qt::UserRole + 2;
    // The amount as the editor keeps it (an `orv::Decimal`, invalid when none), a cell role.
    static constexpr int AmountValueRole = Qt::UserRole + 3;

    static const QString categoryIdentifier;
    static const QString amountIdentifier;

    // `categoryTitles` and `categoryIDs` are the menu, entry by entry ("None" and the empty id
    // first); a fee booked to an id outside it shows as "None".
    ORVLoanOtherItemsModel(std::shared_ptr<ORVCAccountingLoanConfigurationEditor> configuration, QStringList categoryTitles,
                           QStringList categoryIDs, QObject* parent = nullptr);
    ~ORVLoanOtherItemsModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The category column takes a menu entry; the amount column an amount (a decimal, or text the
    // editor reads, nothing or blank text clearing it). False, with `refused`, when the editor
    // refuses the value.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // A new fee without category or amount at the end; answers its row.
    int addItem();
    // Removes the rows (in any order, repeats and rows outside the list passed over).
    void removeItems(QList<int> rows);

    void observeValueForKeyPath(const QString& keyPath, orv::KeyValueCoding* object, const orv::KeyValueChange& change,
                                void* context) override;

signals:
    // The editor refused a value; nothing changed.
    void refused(const orv::Error& error);

private:
    int menuIndexOfCategory(const QString& categoryID) const;

    std::shared_ptr<ORVCAccountingLoanConfigurationEditor> m_configuration;
    QStringList m_categoryTitles;
    QStringList m_categoryIDs;
    // Set while this model changes the fees itself, which announces the change row by row.
    bool m_changing = false;
    // Between the notices before and after a change made elsewhere.
    bool m_resetting = false;
};
