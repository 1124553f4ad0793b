#pragma once
// One transaction built from a row of an imported CSV or tab-separated file.

#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QString>

#include <optional>

class ORVCTabularDataTransaction {
public:
    std::optional<orv::Decimal> amount() const { return m_amount; }
    void setAmount(std::optional<orv::Decimal> amount) { m_amount = amount; }
    std::optional<orv::Date> date() const { return m_date; }
    void setDate(std::optional<orv::Date> date) { m_date = date; }
    QString payee() const { return m_payee; }
    void setPayee(const QString& payee) { m_payee = payee; }
    QString memo() const { return m_memo; }
    void setMemo(const QString& memo) { m_memo = memo; }
    QString categoryName() const { return m_categoryName; }
    void setCategoryName(const QString& name) { m_categoryName = name; }
    QString number() const { return m_number; }
    void setNumber(const QString& number) { m_number = number; }
    QString sourceId() const { return m_sourceId; }
    void setSourceId(const QString& sourceId) { m_sourceId = sourceId; }
    // Where the row stands in the file (1 for the first row) and what its date and amount cells
    // held, so that a row whose date or amount does not read can be named: the date cell's text,
    // the text of its first amount cell that is not empty and does not read (null when none), and
    // whether any amount cell read as a number.
    qsizetype rowNumber() const { return m_rowNumber; }
    void setRowNumber(qsizetype number) { m_rowNumber = number; }
    QString dateText() const { return m_dateText; }
    void setDateText(const QString& text) { m_dateText = text; }
    QString unreadableAmountText() const { return m_unreadableAmountText; }
    void setUnreadableAmountText(const QString& text) { m_unreadableAmountText = text; }
    bool hasReadableAmount() const { return m_hasReadableAmount; }
    void setHasReadableAmount(bool readable) { m_hasReadableAmount = readable; }

private:
    std::optional<orv::Decimal> m_amount;
    std::optional<orv::Date> m_date;
    QString m_payee;
    QString m_memo;
    QString m_categoryName;
    QString m_number;
    QString m_sourceId;
    qsizetype m_rowNumber = 0;
    QString m_dateText;
    QString m_unreadableAmountText;
    bool m_hasReadableAmount = false;
};
