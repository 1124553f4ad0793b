#pragma once
// What the account settings page knows of the model: the document engine's main-queue context,
// the rows (every primary account, hidden ones included, by full name ignoring case and accents,
// narrowed by the account's own name), each with its icon and its balance (all balances in one
// read at the distant future), and the hidden flag's toggle with its checked commit. Main thread.
// A refresh hands out again the rows of the last one that nothing changed (see refresh).

#include "Shell/Public/ORVDocumentAccess.h"

#include "platform/Decimal.h"
#include "platform/KeyValueCoding.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class ORVCAccountingContext;
class ORVCAccountingCurrency;
class ORVCAccountingPrimaryAccount;
class ORVFNumberFormatter;
namespace orv {
class Error;
}

class ORVPrimaryAccountSettingsViewInfo : public orv::KeyValueCoding {
public:
    ORVPrimaryAccountSettingsViewInfo(std::shared_ptr<ORVCAccountingPrimaryAccount> account, bool active, QImage image,
                                      orv::Decimal balance, QString balanceText);
    QString className() const override { return QStringLiteral("ORVPrimaryAccountSettingsViewInfo"); }
    const std::shared_ptr<ORVCAccountingPrimaryAccount>& account() const { return m_account; }
    bool active() const { return m_active; }
    const QImage& image() const { return m_image; }
    const orv::Decimal& balance() const { return m_balance; }
    QString accountID() const;
    QString name() const;
    QString fullName() const;
    // "account", "name", "fullName", "active", "image", "balance" and
    // "balanceText", as the layout binds them.
    QVariant valueForKey(const QString& key) const override;
    // The row's control writes "active" as it is clicked: taken and not kept, since the row
    // follows the stored flag, which the page's action flips.
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;
    bool operator==(const ORVPrimaryAccountSettingsViewInfo& other) const { return accountID() == other.accountID(); }

private:
    std::shared_ptr<ORVCAccountingPrimaryAccount> m_account;
    bool m_active = true;
    QImage m_image;
    orv::Decimal m_balance;
    QString m_balanceText;
};
using ORVPrimaryAccountSettingsViewInfoRef = std::shared_ptr<ORVPrimaryAccountSettingsViewInfo>;

class ORVPrimaryAccountSettingsPresenter {
public:
    using ContextRef = std::shared_ptr<ORVCAccountingContext>;
    // The picture of an account class (the page tints the class icon).
    using IconMaker = std::function<QImage(quint64 accountClass)>;

    const ContextRef& mainContext() const { return m_mainContext; }
    // The document's main context the page reads and edits, and the document whose write bracket
    // saves it.
    void setMainContext(const ContextRef& context, ORVDocument* document = nullptr);
    void setIconMaker(IconMaker maker) { m_iconMaker = std::move(maker); }

    // False with the error when the balances cannot be read (the rows are then empty). A row of
    // the last refresh whose account, hidden flag, balance, icon and currency formatter are all
    // unchanged is listed again as it is, its balance text not formatted again: the page reads
    // every row after each click, which changes one of them.
    bool refresh(const QString& searchString, orv::Error* error = nullptr);
    const QList<ORVPrimaryAccountSettingsViewInfoRef>& rows() const { return m_rows; }
    // Flips the row's account's hidden flag and commits; on failure discards the context's pending
    // changes and passes the error on.
    bool toggleHiddenFlag(qsizetype row, orv::Error* error);

private:
    using AccountRef = std::shared_ptr<ORVCAccountingPrimaryAccount>;
    // A currency of the rows with the formatter of its balances. Held from one refresh to the
    // next: the currency stays registered with its formatter while it is unchanged (a change
    // gives it a new one), and the formatter's address names no other formatter meanwhile.
    struct HeldCurrency {
        std::shared_ptr<ORVCAccountingCurrency> currency;
        std::shared_ptr<ORVFNumberFormatter> formatter;
    };
    using HeldCurrencies = QHash<const ORVCAccountingCurrency*, HeldCurrency>;
    // What a refresh makes its rows of, with the last refresh's rows it may list again.
    struct RowMaking;

    // Every primary account in the page's order, narrowed by the search string.
    QList<AccountRef> listedAccounts(const QString& searchString) const;
    // The row of the listed account: the last refresh's own when nothing it shows changed.
    ORVPrimaryAccountSettingsViewInfoRef rowOfAccount(RowMaking& making, qsizetype index, const orv::Decimal& balance);
    // The formatter of the account's currency's balances (none: the number's own text).
    const ORVFNumberFormatter* formatterOfAccount(RowMaking& making, const ORVCAccountingPrimaryAccount& account) const;
    QImage iconOfClass(RowMaking& making, quint64 accountClass) const;

    ContextRef m_mainContext;
    ORVDocumentAccess m_access{nullptr};
    IconMaker m_iconMaker;
    QList<ORVPrimaryAccountSettingsViewInfoRef> m_rows;
    // Of the last refresh: the formatter of each row's balance text (in the rows' order), the
    // rows' currencies and the icon of each class.
    QList<const ORVFNumberFormatter*> m_rowFormatters;
    HeldCurrencies m_currencies;
    QHash<quint64, QImage> m_icons;
};
