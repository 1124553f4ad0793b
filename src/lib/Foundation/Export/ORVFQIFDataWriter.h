#pragma once
// Writes QIF text, the line-oriented export of accounts, categories, bank and investment
// transactions with splits, securities and prices. A record is a run of lines, each a one-letter
// field code and its value, closed by "^"; header lines starting with "!" announce the kind of
// the records that follow. Lines end with a single line feed.
//
// The writer knows each record's shape and field order; the caller decides which records to
// write and in which order (accounts, categories, per account its transactions, securities,
// prices). Every operation builds its whole record and writes it in one piece. Absent optional
// values leave their line out; an empty text still gives its line. A value never splits its
// line: line breaks inside it are written as spaces.

#include "Foundation/Export/ORVFRecordStreamWriter.h"
#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"
#include "Foundation/ORVFoundationExport.h"
#include "platform/Date.h"
#include "platform/format/DateFormatter.h"
#include "platform/format/NumberFormatter.h"

#include <QStringList>

#include <optional>

enum ORVFQIFAccountType : qint32 {
    ORVFQIFAccountTypeBank = 0,
    ORVFQIFAccountTypeCash = 1,
    ORVFQIFAccountTypeCreditCard = 2,
    ORVFQIFAccountTypeInvestment = 3,
    ORVFQIFAccountTypeMutualFund = 4,
    ORVFQIFAccountTypeRetirement = 5,
    ORVFQIFAccountTypeOtherAsset = 6,
    ORVFQIFAccountTypeOtherLiability = 7,
};

// Codes 1 to 36 in the order of their texts ("Buy" ... "StkSplit"); any other code is "Cash".
enum ORVFQIFInvestmentAction : qint32 {
    ORVFQIFInvestmentActionBuy = 1,
    ORVFQIFInvestmentActionBuyX = 2,
    ORVFQIFInvestmentActionSell = 3,
    ORVFQIFInvestmentActionSellX = 4,
    ORVFQIFInvestmentActionBuyToCover = 5,
    ORVFQIFInvestmentActionBuyToCoverX = 6,
    ORVFQIFInvestmentActionSellShort = 7,
    ORVFQIFInvestmentActionSellShortX = 8,
    ORVFQIFInvestmentActionCGLong = 9,
    ORVFQIFInvestmentActionCGLongX = 10,
    ORVFQIFInvestmentActionCGMid = 11,
    ORVFQIFInvestmentActionCGMidX = 12,
    ORVFQIFInvestmentActionCGShort = 13,
    ORVFQIFInvestmentActionCGShortX = 14,
    ORVFQIFInvestmentActionDiv = 15,
    ORVFQIFInvestmentActionDivX = 16,
    ORVFQIFInvestmentActionIntInc = 17,
    ORVFQIFInvestmentActionIntIncX = 18,
    ORVFQIFInvestmentActionMargInt = 19,
    ORVFQIFInvestmentActionMargIntX = 20,
    ORVFQIFInvestmentActionRtnCap = 21,
    ORVFQIFInvestmentActionRtnCapX = 22,
    ORVFQIFInvestmentActionReinvDiv = 23,
    ORVFQIFInvestmentActionReinvInt = 24,
    ORVFQIFInvestmentActionReinvLg = 25,
    ORVFQIFInvestmentActionReinvMd = 26,
    ORVFQIFInvestmentActionReinvSh = 27,
    ORVFQIFInvestmentActionShrsIn = 28,
    ORVFQIFInvestmentActionXIn = 29,
    ORVFQIFInvestmentActionShrsOut = 30,
    ORVFQIFInvestmentActionXOut = 31,
    ORVFQIFInvestmentActionMiscExp = 32,
    ORVFQIFInvestmentActionMiscExpX = 33,
    ORVFQIFInvestmentActionMiscInc = 34,
    ORVFQIFInvestmentActionMiscIncX = 35,
    ORVFQIFInvestmentActionStkSplit = 36,
};

enum ORVFQIFSecurityType : qint32 {
    ORVFQIFSecurityTypeStock = 0,
    ORVFQIFSecurityTypeBond = 1,
    ORVFQIFSecurityTypeMutualFund = 2,
    ORVFQIFSecurityTypeCD = 3,
};

enum ORVFQIFSecurityRiskType : qint32 {
    ORVFQIFSecurityRiskTypeGrowth = 0,
};

// 1 cleared ("Cc"), 2 reconciled ("CR"), anything else no cleared line.
enum ORVFQIFClearedState : qint32 {
    ORVFQIFClearedStateNone = 0,
    ORVFQIFClearedStateCleared = 1,
    ORVFQIFClearedStateReconciled = 2,
};

// 0 and 2 expense ("E"), 1 income ("I"), anything else no type line.
enum ORVFQIFCategoryType : qint32 {
    ORVFQIFCategoryTypeExpenseDefault = 0,
    ORVFQIFCategoryTypeIncome = 1,
    ORVFQIFCategoryTypeExpense = 2,
};

class ORV_FOUNDATION_EXPORT ORVFQIFDataWriter : public ORVFRecordStreamWriter {
public:
    using Text = std::optional<QString>;

    ORVFQIFDataWriter();
    ~ORVFQIFDataWriter() override;

    // Defaults made on first use unless the caller set its own: the date formatter shows the
    // Gregorian short date style without time in the locale and time zone (empty: the user's);
    // the amount formatters show the locale's decimal style with at least 2 fraction digits and
    // every further digit the value has, so no price or quantity loses precision.
    static orv::DateFormatter makeDefaultDateFormatter(const QString& localeId = {}, const QString& timeZoneId = {});
    static orv::NumberFormatter makeDefaultAmountFormatter(const QString& localeId = {});

    orv::DateFormatter& dateFormatter();
    void setDateFormatter(const orv::DateFormatter& formatter) { m_dateFormatter = formatter; }
    orv::NumberFormatter& amountFormatter();
    void setAmountFormatter(const orv::NumberFormatter& formatter) { m_amountFormatter = formatter; }
    // Kept for callers that set it; no record uses it.
    orv::NumberFormatter& securityAmountFormatter();
    void setSecurityAmountFormatter(const orv::NumberFormatter& formatter) { m_securityAmountFormatter = formatter; }

    static QString stringForAccountType(qint32 accountType);
    static QString stringForInvestmentAction(qint32 action);
    static QString securityTypeNameFromType(qint32 securityType);
    static QString securityRiskNameFromRiskType(qint32 riskType);

    // "!<name>:<value>"
    [[nodiscard]] bool writeExportHeaderName(const QString& name, const QString& value, orv::Error* error = nullptr);
    // Writes nothing and leaves the stream open.
    [[nodiscard]] bool endWriting(orv::Error* error = nullptr);

    [[nodiscard]] bool beginAccountList(orv::Error* error = nullptr);
    [[nodiscard]] bool endAccountList(orv::Error* error = nullptr);
    // Balance, credit limit and sales-tax rate are written as plain numerals ("1234.5").
    [[nodiscard]] bool writeAccountName(const QString& name, qint32 accountType, const Text& description, const ORVFAmount& balance,
                                        const ORVFAmount& creditLimit, const ORVFAmount& salesTaxRate, orv::Error* error = nullptr);

    [[nodiscard]] bool beginCategoryList(orv::Error* error = nullptr);
    [[nodiscard]] bool endCategoryList(orv::Error* error = nullptr);
    [[nodiscard]] bool writeCategoryName(const QString& name, qint32 categoryType, const Text& description, bool taxible,
                                         const Text& taxCode, orv::Error* error = nullptr);

    // The account header; mutual-fund and retirement accounts get the "Invst" type header.
    [[nodiscard]] bool beginTransactionListAccountName(const QString& accountName, qint32 accountType, orv::Error* error = nullptr);
    [[nodiscard]] bool endTransactionList(orv::Error* error = nullptr);

    // Bank transactions. No "^" is written: split items may follow, then endTransaction.
    // An absent amount is written as zero. The address is not part of the record.
    [[nodiscard]] bool writeRawNonInvestmentTransactionAmount(const ORVFAmount& amount, const orv::Date& date, qint32 cleared,
                                                              const Text& refNum, const Text& payee, const Text& memo, const Text& address,
                                                              const Text& account, const Text& category, const QStringList& tags,
                                                              orv::Error* error = nullptr);
    [[nodiscard]] bool writeNonInvestmentTransactionAmount(const ORVFAmount& amount, const orv::Date& date, qint32 cleared,
                                                           const Text& refNum, const Text& payee, const Text& memo, const Text& address,
                                                           const Text& category, const QStringList& tags, orv::Error* error = nullptr);
    [[nodiscard]] bool writeNonInvestmentTransferAmount(const ORVFAmount& amount, const orv::Date& date, qint32 cleared, const Text& refNum,
                                                        const Text& payee, const Text& memo, const Text& address, const Text& account,
                                                        const QStringList& tags, orv::Error* error = nullptr);
    [[nodiscard]] bool writeNonInvestmentSplitTransactionAmount(const ORVFAmount& amount, const orv::Date& date, qint32 cleared,
                                                                const Text& refNum, const Text& payee, const Text& memo,
                                                                const Text& address, orv::Error* error = nullptr);

    // Split items: category and tags (S), memo (E), then the amount with its sign reversed ($).
    [[nodiscard]] bool writeRawNonInvestmentSplitItemAmount(const ORVFAmount& amount, const Text& memo, const Text& account,
                                                            const Text& category, const QStringList& tags, orv::Error* error = nullptr);
    [[nodiscard]] bool writeNonInvestmentSplitItemAmount(const ORVFAmount& amount, const Text& memo, const Text& category,
                                                         const QStringList& tags, orv::Error* error = nullptr);
    [[nodiscard]] bool writeNonInvestmentSplitTransferItemAmount(const ORVFAmount& amount, const Text& memo, const Text& account,
                                                                 const QStringList& tags, orv::Error* error = nullptr);

    // Investment transactions; no "^" is written.
    [[nodiscard]] bool writeRawInvestmentTransactionType(qint32 action, const Text& security, const orv::Date& date,
                                                         const ORVFAmount& price, const ORVFAmount& qField, const ORVFAmount& commission,
                                                         const ORVFAmount& transactionAmount, qint32 cleared, const Text& payee,
                                                         const Text& memo, const Text& lField, const ORVFAmount& lFieldAmount,
                                                         orv::Error* error = nullptr);
    // The category is not written: a QIF investment record's L line names a transfer account.
    [[nodiscard]] bool writeInvestmentTransactionType(qint32 action, const Text& security, const orv::Date& date, const ORVFAmount& price,
                                                      const ORVFAmount& quantity, const ORVFAmount& commission,
                                                      const ORVFAmount& transactionAmount, qint32 cleared, const Text& payee,
                                                      const Text& memo, const Text& category, orv::Error* error = nullptr);
    [[nodiscard]] bool writeInvestmentTransferType(qint32 action, const Text& security, const orv::Date& date, const ORVFAmount& price,
                                                   const ORVFAmount& quantity, const ORVFAmount& commission,
                                                   const ORVFAmount& transactionAmount, qint32 cleared, const Text& payee, const Text& memo,
                                                   const QString& account, const ORVFAmount& transferAmount, orv::Error* error = nullptr);
    [[nodiscard]] bool writeInvestmentSplitSecurity(const Text& security, const orv::Date& date, const ORVFAmount& ratio, qint32 cleared,
                                                    const Text& memo, orv::Error* error = nullptr);
    // "^"
    [[nodiscard]] bool endTransaction(orv::Error* error = nullptr);

    [[nodiscard]] bool beginSecurityList(orv::Error* error = nullptr);
    // One more "^" after the last security.
    [[nodiscard]] bool endSecurityList(orv::Error* error = nullptr);
    [[nodiscard]] bool writeRawSecurityName(const Text& name, const Text& symbol, qint32 securityType, qint32 riskType,
                                            orv::Error* error = nullptr);
    [[nodiscard]] bool writeSecurityName(const Text& name, const Text& symbol, qint32 securityType, qint32 riskType,
                                         orv::Error* error = nullptr);

    [[nodiscard]] bool beginSecurityPriceList(orv::Error* error = nullptr);
    [[nodiscard]] bool beginSecurityPrices(orv::Error* error = nullptr);
    // "\"<symbol>\",<price>,\"<date>\"": the price through the amount formatter, but never with a
    // comma in it (no grouping, a decimal point), since commas separate the line's fields.
    [[nodiscard]] bool writeRawSecurityPriceSymbol(const Text& symbol, const orv::Decimal& price, const orv::Date& date,
                                                   orv::Error* error = nullptr);
    [[nodiscard]] bool writeSecurityPriceSymbol(const Text& symbol, const orv::Decimal& price, const orv::Date& date,
                                                orv::Error* error = nullptr);
    [[nodiscard]] bool endSecurityPrices(orv::Error* error = nullptr);
    [[nodiscard]] bool endSecurityPriceList(orv::Error* error = nullptr);

private:
    QString formattedAmount(const orv::Decimal& amount);
    QString formattedDate(const orv::Date& date);
    QString priceFieldText(const orv::Decimal& price);
    static QString headerLine(const QString& name, const QString& value);
    static QString categoryLineValue(const Text& account, const Text& category, const QStringList& tags);

    std::optional<orv::DateFormatter> m_dateFormatter;
    std::optional<orv::NumberFormatter> m_amountFormatter;
    std::optional<orv::NumberFormatter> m_securityAmountFormatter;
};
