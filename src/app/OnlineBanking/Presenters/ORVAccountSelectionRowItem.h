#pragma once
// One row of the import-account selection: an account found at the institution or in a file (its
// import account), whether it is ticked and may be ticked, and its currency. Choosing a currency
// writes its code into the import account, choosing a type its class; both change it in place.

#include "Accounting/Import/ORVCAccountingImportAccountSpec.h"

#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class ORVCAccountingCurrencyInfo;
using ORVAccountSelectionCurrencyRef = std::shared_ptr<ORVCAccountingCurrencyInfo>;

class ORVAccountSelectionRowItem : public QObject {
    Q_OBJECT
public:
    struct AccountTypeItem {
        quint64 accountClass = 0;
        QString title;
    };

    explicit ORVAccountSelectionRowItem(ORVCAccountingImportAccountSpecRef spec, QObject* parent = nullptr);
    ~ORVAccountSelectionRowItem() override;

    const ORVCAccountingImportAccountSpecRef& accountSpec() const { return m_accountSpec; }
    const ORVAccountSelectionCurrencyRef& currencyInfo() const { return m_currencyInfo; }
    // A different currency also becomes the import account's currency code.
    void setCurrencyInfo(const ORVAccountSelectionCurrencyRef& currency);
    bool selected() const { return m_selected; }
    void setSelected(bool selected);
    bool selectable() const { return m_selectable; }
    void setSelectable(bool selectable);
    // The type pop-up's choice, written into the import account.
    void setAccountClass(quint64 accountClass);
    // The account page's icon of the import account's class (it follows the type chosen).
    QIcon accountImage() const;

    // The currencies offered, in the order of the common currencies.
    static const QList<ORVAccountSelectionCurrencyRef>& currencies();
    // The classes of the import account's type (no investment upgrade) that have a displayable name, in order.
    QList<AccountTypeItem> menuForAccountTypes() const;

signals:
    void changed();

private:
    ORVCAccountingImportAccountSpecRef m_accountSpec;
    ORVAccountSelectionCurrencyRef m_currencyInfo;
    bool m_selected = false;
    bool m_selectable = false;
};
