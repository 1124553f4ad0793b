#pragma once
// Writes one QIF document for accounts of one currency: the account list, the whole category
// list, each account's transactions in the date range (both ends included) and the security list.
// The QIF writer owns the text of every record; the builder decides which records are written, in
// which order and with which values, and which side of a double-entry transaction each exported
// account's record describes.
//
// With sensitive data obscured, payees and memos become fixed texts and account names become
// neutral names (the account class's name and three characters), unique within the export; a
// category taken from another line item, having no neutral name, is then left out.
//
// Call on the accounting context's queue: the builder reads managed objects.
#include "Foundation/Export/ORVFQIFDataWriter.h"
#include "platform/Date.h"
#include "platform/Error.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ORVCAccountingAccountBase;
class ORVCAccountingLineItem;
class ORVCAccountingSecurity;
class ORVCAccountingTransaction;
class ORVFProgressItem;

class ORVQIFExportBuilder {
public:
    using AccountRef = std::shared_ptr<ORVCAccountingAccountBase>;
    using LineItemRef = std::shared_ptr<ORVCAccountingLineItem>;
    using SecurityRef = std::shared_ptr<ORVCAccountingSecurity>;

    ORVQIFExportBuilder(QList<AccountRef> accounts, QList<AccountRef> categories, QList<SecurityRef> securities,
                        std::optional<orv::Date> startDate, std::optional<orv::Date> endDate);

    bool obscureSensitiveData() const { return m_obscureSensitiveData; }
    void setObscureSensitiveData(bool obscure) { m_obscureSensitiveData = obscure; }
    void setProgressItem(std::shared_ptr<ORVFProgressItem> item) { m_progressItem = std::move(item); }
    // Where the three characters of neutral names come from (a fresh unique id unless set).
    void setUniqueIdSource(std::function<QString()> source) { m_uniqueIdSource = std::move(source); }

    // The whole document; false with the first failed writer call's error, later steps not run.
    [[nodiscard]] bool process(ORVFQIFDataWriter& writer, orv::Error* error = nullptr);
    [[nodiscard]] bool writeAccountList(const QList<AccountRef>& accounts, ORVFQIFDataWriter& writer, orv::Error* error = nullptr);
    [[nodiscard]] bool writeCategoryList(const QList<AccountRef>& categories, ORVFQIFDataWriter& writer, orv::Error* error = nullptr);
    // One transaction record of the line item's account, closed by its end line.
    [[nodiscard]] bool writeLineItem(const LineItemRef& lineItem, ORVFQIFDataWriter& writer, orv::Error* error = nullptr);

    // Account unique id → neutral name, filled when process begins (also when not obscuring).
    const QHash<QString, QString>& obscuredAccountNameMap() const { return m_obscuredAccountNameMap; }

    static qint32 qifTypeForAccount(const ORVCAccountingAccountBase& account);
    // The investment classes (subtype 3) hold security transactions.
    static bool accountIsQIFInvestmentType(const ORVCAccountingAccountBase& account);
    static qint32 qifSecurityTypeForSecurity(const ORVCAccountingSecurity& security);
    static qint32 qifSecurityRiskTypeForSecurity(const ORVCAccountingSecurity& security);

    // The line item whose account a transaction's records name as the other side: the main line
    // item, or for one in an investment account, the first balance-sheet line item outside
    // investment accounts that pays out (else the last such, else the main line item).
    static LineItemRef mainQIFLineItem(const ORVCAccountingTransaction& transaction);
    static bool isMainQIFLineItem(const LineItemRef& lineItem, const ORVCAccountingTransaction& transaction);
    static qint32 qifInvestmentActionForLineItem(const ORVCAccountingLineItem& lineItem);

private:
    void makeNeutralNames();
    QString exportedName(const ORVCAccountingAccountBase& account) const;
    // The name of another line item's account as a record names it: its full name, or when
    // obscuring, its neutral name (none outside the export).
    std::optional<QString> otherSideName(const ORVCAccountingAccountBase& account) const;
    // The name a transfer gives the main line item's account: its name, or when obscuring, its
    // neutral name (none outside the export).
    std::optional<QString> transferName(const ORVCAccountingAccountBase& account) const;
    std::optional<QString> payee(const ORVCAccountingTransaction& transaction) const;
    std::optional<QString> memo(const QString& text) const;
    [[nodiscard]] bool writeInvestmentLineItem(const LineItemRef& lineItem, const ORVCAccountingTransaction& transaction,
                                               ORVFQIFDataWriter& writer, orv::Error* error);
    [[nodiscard]] bool writeBankLineItem(const LineItemRef& lineItem, const ORVCAccountingTransaction& transaction,
                                         ORVFQIFDataWriter& writer, orv::Error* error);
    [[nodiscard]] bool writeAccountTransactions(const AccountRef& account, ORVFQIFDataWriter& writer, orv::Error* error);
    [[nodiscard]] bool writeSecurityList(ORVFQIFDataWriter& writer, orv::Error* error);
    void setProgressMessage(const QString& message) const;
    void setProgressValue(double value) const;

    QList<AccountRef> m_accounts;
    QList<AccountRef> m_categories;
    QList<SecurityRef> m_securities;
    std::optional<orv::Date> m_startDate;
    std::optional<orv::Date> m_endDate;
    bool m_obscureSensitiveData = false;
    std::shared_ptr<ORVFProgressItem> m_progressItem;
    std::function<QString()> m_uniqueIdSource;
    QHash<QString, QString> m_obscuredAccountNameMap;
};
