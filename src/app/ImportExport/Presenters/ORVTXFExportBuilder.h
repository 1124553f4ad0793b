#pragma once
// Writes one TXF document for accounts of one currency: the header; for every category with a tax
// code (depth first) its detail records and its total from the budget report over the accounts;
// then per investment account the realised gains of each lot sale in the range, long-term (shares
// bought more than a year before the sale) before short-term. The TXF writer owns the record
// layout. Call on the accounting context's queue.
#include "Foundation/Export/ORVFTXFDataWriter.h"
#include "platform/Date.h"
#include "platform/Error.h"

#include <QList>

#include <memory>
#include <optional>

class ORVCAccountingAccountBase;
class ORVCAccountingContext;
class ORVFProgressItem;

class ORVTXFExportBuilder {
public:
    using AccountRef = std::shared_ptr<ORVCAccountingAccountBase>;

    // The range is the start (included) to the end (excluded), as a tax year from 1 January to
    // the next 1 January.
    ORVTXFExportBuilder(std::shared_ptr<ORVCAccountingContext> context, QList<AccountRef> accounts, QList<AccountRef> categories,
                        std::optional<orv::Date> startDate, std::optional<orv::Date> endDate);

    void setProgressItem(std::shared_ptr<ORVFProgressItem> item) { m_progressItem = std::move(item); }
    // The header's application name and moment (the program's name and now unless set).
    void setApplicationName(const QString& name) { m_applicationName = name; }
    void setExportDate(const orv::Date& date) { m_exportDate = date; }

    [[nodiscard]] bool process(ORVFTXFDataWriter& writer, orv::Error* error = nullptr);

private:
    [[nodiscard]] bool writeTaxCategories(ORVFTXFDataWriter& writer, orv::Error* error);
    [[nodiscard]] bool writeCapitalGains(const AccountRef& account, ORVFTXFDataWriter& writer, orv::Error* error);
    void advanceProgress() const;

    std::shared_ptr<ORVCAccountingContext> m_context;
    QList<AccountRef> m_accounts;
    QList<AccountRef> m_categories;
    std::optional<orv::Date> m_startDate;
    std::optional<orv::Date> m_endDate;
    std::shared_ptr<ORVFProgressItem> m_progressItem;
    QString m_applicationName;
    std::optional<orv::Date> m_exportDate;
};
