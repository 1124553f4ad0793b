/*
 * Turns accounting values into QIF lines and hands the finished text to the inherited stream
 * writer. The plain bank, split and investment operations fix some arguments and end in a writeRaw
 * method, which alone decides field order. Dates and most amounts pass through formatters kept as
 * members and made on first use, while account balances, limits and tax rates bypass them. The
 * class's own members hold nothing but formatters, so the caller must pair begin and end calls,
 * close each transaction with endTransaction, and check every returned bool before going on.
 */
#include "Foundation/Export/ORVFQIFDataWriter.h"

#include <array>

namespace {
// Indexed by action code minus one, so the order must match ORVFQIFInvestmentAction exactly: code
// 1 is "Buy" at index 0 and code 36 is "StkSplit" at index 35. Inserting or moving a text without
// renumbering the enum would silently write wrong actions.
const std::array<const char*, 36> investmentActionTexts = {
    "Buy",     "BuyX",     "Sell",    "SellX",   "BuyToCover", "BuyToCoverX", "SellShort", "SellShortX", "CGLong",
    "CGLongX", "CGMid",    "CGMidX",  "CGShort", "CGShortX",   "Div",         "DivX",      "IntInc",     "IntIncX",
    "MargInt", "MargIntX", "RtnCap",  "RtnCapX", "ReinvDiv",   "ReinvInt",    "ReinvLg",   "ReinvMd",    "ReinvSh",
    "ShrsIn",  "XIn",      "ShrsOut", "XOut",    "MiscExp",    "MiscExpX",    "MiscInc",   "MiscIncX",   "StkSplit",
};

// Appends one field line: the code, the value on one line, a line feed.
void appendLine(QString& record, QLatin1StringView code, const QString& value)
{
    // The code is added as it stands and may be longer than one letter:
    // beginTransactionListAccountName passes "!Type:".
    record += code;
    // Flattening happens here, so callers can pass raw user text. A line break left in the value
    // would start a new line, and a reader would take its first letter for a field code.
    record += ORVFRecordStreamWriter::singleLineValue(value);
    record += QLatin1Char('\n');
}

// Tests presence, not content: a present but empty payee still gives a bare "P" line. Account and
// category descriptions don't go through here, because they drop empty text as well.
void appendOptionalLine(QString& record, QLatin1StringView code, const std::optional<QString>& value)
{
    if (value)
        appendLine(record, code, *value);
}

// The letter C is the field code and the second letter its value. Other states add nothing, so a
// record without this line means neither cleared nor reconciled.
void appendClearedLine(QString& record, qint32 cleared)
{
    if (cleared == ORVFQIFClearedStateCleared)
        record += QLatin1String("Cc\n");
    else if (cleared == ORVFQIFClearedStateReconciled)
        record += QLatin1String("CR\n");
}

} // namespace

ORVFQIFDataWriter::ORVFQIFDataWriter() = default;

ORVFQIFDataWriter::~ORVFQIFDataWriter() = default;

// Builds a fresh formatter on each call, so a caller can take one, adjust it and pass it to
// setDateFormatter.
orv::DateFormatter ORVFQIFDataWriter::makeDefaultDateFormatter(const QString& localeId, const QString& timeZoneId)
{
    orv::DateFormatter formatter;
    formatter.setCalendarIdentifier(QStringLiteral("gregorian"));
    formatter.setLocaleId(localeId);
    // An empty id is not passed on, so the formatter keeps the time zone it started with.
    if (!timeZoneId.isEmpty())
        formatter.setTimeZoneId(timeZoneId);
    formatter.setDateStyle(orv::DateFormatter::Style::Short);
    formatter.setTimeStyle(orv::DateFormatter::Style::None);
    return formatter;
}

// The minimum pads short values and the maximum keeps long ones whole: with a decimal point, 5
// becomes "5.00" and 1.23456 stays "1.23456".
orv::NumberFormatter ORVFQIFDataWriter::makeDefaultAmountFormatter(const QString& localeId)
{
    orv::NumberFormatter formatter;
    formatter.setNumberStyle(orv::NumberFormatter::Style::Decimal);
    formatter.setLocaleId(localeId);
    formatter.setMinimumFractionDigits(2);
    // Every digit an amount has: a decimal holds at most this many fraction digits.
    formatter.setMaximumFractionDigits(-orv::Decimal::MinExponent);
    return formatter;
}

// Returns the stored formatter itself, so a change made through the reference affects all dates
// written afterwards. Records already written keep their old format.
orv::DateFormatter& ORVFQIFDataWriter::dateFormatter()
{
    if (!m_dateFormatter)
        m_dateFormatter = makeDefaultDateFormatter();
    return *m_dateFormatter;
}

// Shared by bank, split, investment and price amounts, so one change here shows in all of them.
// Since it is made with the default locale, a caller that needs another must set its own.
orv::NumberFormatter& ORVFQIFDataWriter::amountFormatter()
{
    if (!m_amountFormatter)
        m_amountFormatter = makeDefaultAmountFormatter();
    return *m_amountFormatter;
}

orv::NumberFormatter& ORVFQIFDataWriter::securityAmountFormatter()
{
    if (!m_securityAmountFormatter)
        m_securityAmountFormatter = makeDefaultAmountFormatter();
    return *m_securityAmountFormatter;
}

// Not const, because the first call may have to create the formatter. The result may contain
// grouping separators, which is fine on a line that holds a single value.
QString ORVFQIFDataWriter::formattedAmount(const orv::Decimal& amount)
{
    return amountFormatter().stringFromNumber(amount);
}

QString ORVFQIFDataWriter::formattedDate(const orv::Date& date)
{
    return dateFormatter().stringFromDate(date);
}

// Formats first and looks for a comma afterwards, so a text without one keeps the caller's format
// unchanged. With commas for grouping, 1234.5 first gives "1,234.50" and then "1234.50"; with a
// decimal comma, 12.5 first gives "12,50" and then "12.50".
QString ORVFQIFDataWriter::priceFieldText(const orv::Decimal& price)
{
    const QString text = formattedAmount(price);
    if (!text.contains(QLatin1Char(',')))
        return text;
    // The price line separates its fields with commas: a grouping or decimal comma would split
    // the price in two, so the price goes without grouping and with a decimal point there.
    orv::NumberFormatter plain = amountFormatter();
    // Set on the local formatter, since the amount lines of other records still use the member
    // with its grouping.
    plain.setUsesGroupingSeparator(false);
    // Only a separator with a comma is replaced; when the comma came from grouping alone, the
    // decimal separator stays as the caller set it.
    if (plain.decimalSeparator().contains(QLatin1Char(',')))
        plain.setDecimalSeparator(QStringLiteral("."));
    return plain.stringFromNumber(price);
}

// Bank has no case of its own: code 0 and every unknown code fall to the default. The same texts
// serve the account's T line and the "!Type:" header, so a change here alters both.
QString ORVFQIFDataWriter::stringForAccountType(qint32 accountType)
{
    switch (accountType) {
    case ORVFQIFAccountTypeCash:
        return QStringLiteral("Cash");
    case ORVFQIFAccountTypeCreditCard:
        return QStringLiteral("CCard");
    case ORVFQIFAccountTypeInvestment:
        return QStringLiteral("Invst");
    case ORVFQIFAccountTypeMutualFund:
        return QStringLiteral("MutualFund");
    case ORVFQIFAccountTypeRetirement:
        return QStringLiteral("401k/403B");
    case ORVFQIFAccountTypeOtherAsset:
        return QStringLiteral("Oth A");
    case ORVFQIFAccountTypeOtherLiability:
        return QStringLiteral("Oth L");
    default:
        return QStringLiteral("Bank");
    }
}

QString ORVFQIFDataWriter::stringForInvestmentAction(qint32 action)
{
    // The range is checked before the subtraction, which keeps the index within 0 to 35. Codes 0
    // and 37 both end up as "Cash".
    if (action < 1 || action > qint32(investmentActionTexts.size()))
        return QStringLiteral("Cash");
    return QLatin1String(investmentActionTexts[size_t(action - 1)]);
}

// An unknown type gives a null string, not a fallback name as the account types do. The security
// record then still has its T line, with nothing after the code.
QString ORVFQIFDataWriter::securityTypeNameFromType(qint32 securityType)
{
    switch (securityType) {
    case ORVFQIFSecurityTypeStock:
        return QStringLiteral("Stock");
    case ORVFQIFSecurityTypeBond:
        return QStringLiteral("Bond");
    case ORVFQIFSecurityTypeMutualFund:
        return QStringLiteral("Mutual Fund");
    case ORVFQIFSecurityTypeCD:
        return QStringLiteral("CD");
    default:
        return QString();
    }
}

// Growth is the one risk with a name; any other code leaves the record's G line bare.
QString ORVFQIFDataWriter::securityRiskNameFromRiskType(qint32 riskType)
{
    return riskType == ORVFQIFSecurityRiskTypeGrowth ? QStringLiteral("Growth") : QString();
}

// Name and value are flattened separately, so neither can break the header: "Type" and "Cat" give
// "!Type:Cat" and a line feed.
QString ORVFQIFDataWriter::headerLine(const QString& name, const QString& value)
{
    return QLatin1Char('!') + singleLineValue(name) + QLatin1Char(':') + singleLineValue(value) + QLatin1Char('\n');
}

bool ORVFQIFDataWriter::writeExportHeaderName(const QString& name, const QString& value, orv::Error* error)
{
    return writeStringToStream(headerLine(name, value), error);
}

// Succeeds without touching the error object, so it says nothing about whether earlier writes
// worked.
bool ORVFQIFDataWriter::endWriting(orv::Error*)
{
    return true;
}

// Two header lines in one write: "!Option:AutoSwitch" and then "!Account", after which the account
// records follow directly.
bool ORVFQIFDataWriter::beginAccountList(orv::Error* error)
{
    return writeStringToStream(headerLine(QStringLiteral("Option"), QStringLiteral("AutoSwitch")) + QLatin1String("!Account\n"), error);
}

// Writes "!Clear:AutoSwitch", the counterpart of the option that beginAccountList switched on, so
// the two calls belong together even when the list is empty.
bool ORVFQIFDataWriter::endAccountList(orv::Error* error)
{
    return writeExportHeaderName(QStringLiteral("Clear"), QStringLiteral("AutoSwitch"), error);
}

// Name and type are always present; the other fields appear only when given. A credit card "Card"
// with a limit of 500 and a balance of -20 gives the lines "NCard", "TCCard", "L500" and "B-20",
// then the end mark. The amounts use toString, so the caller's amount formatter has no effect on
// them.
bool ORVFQIFDataWriter::writeAccountName(const QString& name, qint32 accountType, const Text& description, const ORVFAmount& balance,
                                         const ORVFAmount& creditLimit, const ORVFAmount& salesTaxRate, orv::Error* error)
{
    QString record;
    appendLine(record, QLatin1String("N"), name);
    appendLine(record, QLatin1String("T"), stringForAccountType(accountType));
    if (salesTaxRate)
        appendLine(record, QLatin1String("R"), salesTaxRate->toString());
    // Here an empty description counts as absent, unlike the optional texts of a transaction.
    if (description && !description->isEmpty())
        appendLine(record, QLatin1String("D"), *description);
    if (creditLimit)
        appendLine(record, QLatin1String("L"), creditLimit->toString());
    if (balance)
        appendLine(record, QLatin1String("B"), balance->toString());
    record += ORVFRecordStreamWriter::EndOfRecord;
    return writeStringToStream(record, error);
}

bool ORVFQIFDataWriter::beginCategoryList(orv::Error* error)
{
    return writeExportHeaderName(QStringLiteral("Type"), QStringLiteral("Cat"), error);
}

// Each category closes its own record, so the list needs no end mark.
bool ORVFQIFDataWriter::endCategoryList(orv::Error*)
{
    return true;
}

// The taxable mark and the tax code are independent: a tax code is written even when taxible is
// false, and "T" may stand without an "R" line.
bool ORVFQIFDataWriter::writeCategoryName(const QString& name, qint32 categoryType, const Text& description, bool taxible,
                                          const Text& taxCode, orv::Error* error)
{
    QString record;
    appendLine(record, QLatin1String("N"), name);
    if (categoryType == ORVFQIFCategoryTypeExpenseDefault || categoryType == ORVFQIFCategoryTypeExpense)
        record += QLatin1String("E\n");
    else if (categoryType == ORVFQIFCategoryTypeIncome)
        record += QLatin1String("I\n");
    if (description && !description->isEmpty())
        appendLine(record, QLatin1String("D"), *description);
    if (taxible)
        record += QLatin1String("T\n");
    appendOptionalLine(record, QLatin1String("R"), taxCode);
    record += ORVFRecordStreamWriter::EndOfRecord;
    return writeStringToStream(record, error);
}

// Writes a complete account record and then the type header for its transactions. The record keeps
// the real type while the header may differ: a mutual fund account gives "TMutualFund" but
// "!Type:Invst", whereas a cash account gives "TCash" and "!Type:Cash".
bool ORVFQIFDataWriter::beginTransactionListAccountName(const QString& accountName, qint32 accountType, orv::Error* error)
{
    const bool investmentList = accountType == ORVFQIFAccountTypeMutualFund || accountType == ORVFQIFAccountTypeRetirement;
    QString record = QStringLiteral("!Account\n");
    appendLine(record, QLatin1String("N"), accountName);
    appendLine(record, QLatin1String("T"), stringForAccountType(accountType));
    record += ORVFRecordStreamWriter::EndOfRecord;
    appendLine(record, QLatin1String("!Type:"), stringForAccountType(investmentList ? qint32(ORVFQIFAccountTypeInvestment) : accountType));
    return writeStringToStream(record, error);
}

bool ORVFQIFDataWriter::endTransactionList(orv::Error*)
{
    return true;
}

// Builds the value shared by the L line of a transaction and the S line of a split item. Category
// "Food/Drink" with tags "trip:2020" and "home" gives "Food-Drink/trip-2020:home"; an account
// "Savings" gives "[Savings]".
QString ORVFQIFDataWriter::categoryLineValue(const Text& account, const Text& category, const QStringList& tags)
{
    std::optional<QString> categoryPart;
    // The account wins when both are given, and the category is then ignored. The brackets mark a
    // transfer to an account.
    if (account)
        categoryPart = QLatin1Char('[') + *account + QLatin1Char(']');
    else if (category)
        categoryPart = QString(*category).replace(QLatin1Char('/'), QLatin1Char('-'));
    std::optional<QString> tagPart;
    if (!tags.isEmpty()) {
        QStringList cleaned;
        cleaned.reserve(tags.size());
        for (const QString& tag : tags)
            cleaned.append(QString(tag).replace(QLatin1Char(':'), QLatin1Char('-')));
        // The slash is written even without a category or account, so tags alone give a value such
        // as "/home:trip".
        tagPart = QLatin1Char('/') + cleaned.join(QLatin1Char(':'));
    }
    if (!categoryPart && !tagPart)
        return QString(); // null: no line
    return categoryPart.value_or(QLatin1String("")) + tagPart.value_or(QLatin1String(""));
}

// The amount goes out with the sign it came with, unlike the one of a split item. Since the record
// stays open, anything written before endTransaction becomes part of it.
bool ORVFQIFDataWriter::writeRawNonInvestmentTransactionAmount(const ORVFAmount& amount, const orv::Date& date, qint32 cleared,
                                                               const Text& refNum, const Text& payee, const Text& memo, const Text&,
                                                               const Text& account, const Text& category, const QStringList& tags,
                                                               orv::Error* error)
{
    QString record;
    appendLine(record, QLatin1String("D"), formattedDate(date));
    appendLine(record, QLatin1String("T"), formattedAmount(amount.value_or(orv::Decimal::zero())));
    appendClearedLine(record, cleared);
    appendOptionalLine(record, QLatin1String("N"), refNum);
    appendOptionalLine(record, QLatin1String("P"), payee);
    appendOptionalLine(record, QLatin1String("M"), memo);
    const QString categoryLine = categoryLineValue(account, category, tags);
    // Tests for null, not for empty, because null is how categoryLineValue reports that account,
    // category and tags are all missing.
    if (!categoryLine.isNull())
        appendLine(record, QLatin1String("L"), categoryLine);
    return writeStringToStream(record, error);
}

// Passes no account, so the L line can hold a category and tags but never a transfer.
bool ORVFQIFDataWriter::writeNonInvestmentTransactionAmount(const ORVFAmount& amount, const orv::Date& date, qint32 cleared,
                                                            const Text& refNum, const Text& payee, const Text& memo, const Text& address,
                                                            const Text& category, const QStringList& tags, orv::Error* error)
{
    return writeRawNonInvestmentTransactionAmount(amount, date, cleared, refNum, payee, memo, address, std::nullopt, category, tags, error);
}

// Passes no category, so the L line names the other account in brackets.
bool ORVFQIFDataWriter::writeNonInvestmentTransferAmount(const ORVFAmount& amount, const orv::Date& date, qint32 cleared,
                                                         const Text& refNum, const Text& payee, const Text& memo, const Text& address,
                                                         const Text& account, const QStringList& tags, orv::Error* error)
{
    return writeRawNonInvestmentTransactionAmount(amount, date, cleared, refNum, payee, memo, address, account, std::nullopt, tags, error);
}

// With neither account, category nor tags there is no L line; the split items written next bring
// their own on S lines.
bool ORVFQIFDataWriter::writeNonInvestmentSplitTransactionAmount(const ORVFAmount& amount, const orv::Date& date, qint32 cleared,
                                                                 const Text& refNum, const Text& payee, const Text& memo,
                                                                 const Text& address, orv::Error* error)
{
    return writeRawNonInvestmentTransactionAmount(amount, date, cleared, refNum, payee, memo, address, std::nullopt, std::nullopt, {},
                                                  error);
}

// The sign is turned only here, not on the transaction's T line. For a total of -50 the caller
// passes items of 30 and 20, which come out as "$-30.00" and "$-20.00" with a decimal point and so
// add up to the total.
bool ORVFQIFDataWriter::writeRawNonInvestmentSplitItemAmount(const ORVFAmount& amount, const Text& memo, const Text& account,
                                                             const Text& category, const QStringList& tags, orv::Error* error)
{
    // Readers open a split at its S line and give an E line to the split that is open, so the
    // memo follows the category line.
    QString record;
    const QString categoryLine = categoryLineValue(account, category, tags);
    if (!categoryLine.isNull())
        appendLine(record, QLatin1String("S"), categoryLine);
    appendOptionalLine(record, QLatin1String("E"), memo);
    const ORVFAmount reversed = orvfDecimalNumberByNegatingNumber(amount);
    // The amount line is always written, as zero if there is no value, so each item ends with its
    // amount.
    appendLine(record, QLatin1String("$"), formattedAmount(reversed.value_or(orv::Decimal::zero())));
    return writeStringToStream(record, error);
}

bool ORVFQIFDataWriter::writeNonInvestmentSplitItemAmount(const ORVFAmount& amount, const Text& memo, const Text& category,
                                                          const QStringList& tags, orv::Error* error)
{
    return writeRawNonInvestmentSplitItemAmount(amount, memo, std::nullopt, category, tags, error);
}

bool ORVFQIFDataWriter::writeNonInvestmentSplitTransferItemAmount(const ORVFAmount& amount, const Text& memo, const Text& account,
                                                                  const QStringList& tags, orv::Error* error)
{
    return writeRawNonInvestmentSplitItemAmount(amount, memo, account, std::nullopt, tags, error);
}

// Serves trades, transfers and stock splits, which differ only in the fields they leave absent.
// Date and action are always written.
bool ORVFQIFDataWriter::writeRawInvestmentTransactionType(qint32 action, const Text& security, const orv::Date& date,
                                                          const ORVFAmount& price, const ORVFAmount& qField, const ORVFAmount& commission,
                                                          const ORVFAmount& transactionAmount, qint32 cleared, const Text& payee,
                                                          const Text& memo, const Text& lField, const ORVFAmount& lFieldAmount,
                                                          orv::Error* error)
{
    QString record;
    // An absent amount leaves its line out, whereas a bank transaction writes zero for it; a
    // missing price thus stays distinct from a price of 0.
    const auto appendAmountLine = [&](QLatin1StringView code, const ORVFAmount& value) {
        if (value)
            appendLine(record, code, formattedAmount(*value));
    };
    appendLine(record, QLatin1String("D"), formattedDate(date));
    appendLine(record, QLatin1String("N"), stringForInvestmentAction(action));
    appendOptionalLine(record, QLatin1String("Y"), security);
    // The price has a line to itself here, so it may keep its grouping and decimal comma, unlike
    // in the price list.
    appendAmountLine(QLatin1String("I"), price);
    appendAmountLine(QLatin1String("Q"), qField);
    appendAmountLine(QLatin1String("T"), transactionAmount);
    appendAmountLine(QLatin1String("O"), commission);
    appendClearedLine(record, cleared);
    appendOptionalLine(record, QLatin1String("P"), payee);
    appendOptionalLine(record, QLatin1String("M"), memo);
    appendOptionalLine(record, QLatin1String("L"), lField);
    appendAmountLine(QLatin1String("$"), lFieldAmount);
    return writeStringToStream(record, error);
}

// Leaves both the L field and its amount absent, so neither an "L" nor a "$" line appears.
bool ORVFQIFDataWriter::writeInvestmentTransactionType(qint32 action, const Text& security, const orv::Date& date, const ORVFAmount& price,
                                                       const ORVFAmount& quantity, const ORVFAmount& commission,
                                                       const ORVFAmount& transactionAmount, qint32 cleared, const Text& payee,
                                                       const Text& memo, const Text&, orv::Error* error)
{
    return writeRawInvestmentTransactionType(action, security, date, price, quantity, commission, transactionAmount, cleared, payee, memo,
                                             std::nullopt, std::nullopt, error);
}

// The account is a plain string, so the L line is always written; the "$" line appears only if
// transferAmount has a value.
bool ORVFQIFDataWriter::writeInvestmentTransferType(qint32 action, const Text& security, const orv::Date& date, const ORVFAmount& price,
                                                    const ORVFAmount& quantity, const ORVFAmount& commission,
                                                    const ORVFAmount& transactionAmount, qint32 cleared, const Text& payee,
                                                    const Text& memo, const QString& account, const ORVFAmount& transferAmount,
                                                    orv::Error* error)
{
    return writeRawInvestmentTransactionType(action, security, date, price, quantity, commission, transactionAmount, cleared, payee, memo,
                                             QLatin1Char('[') + account + QLatin1Char(']'), transferAmount, error);
}

// The ratio travels in the quantity field: with default formatting and a decimal point, a ratio of
// 2 gives "NStkSplit" and "Q2.00". Price, commission and total stay out.
bool ORVFQIFDataWriter::writeInvestmentSplitSecurity(const Text& security, const orv::Date& date, const ORVFAmount& ratio, qint32 cleared,
                                                     const Text& memo, orv::Error* error)
{
    return writeRawInvestmentTransactionType(ORVFQIFInvestmentActionStkSplit, security, date, std::nullopt, ratio, std::nullopt,
                                             std::nullopt, cleared, std::nullopt, memo, std::nullopt, std::nullopt, error);
}

// Needed once per bank or investment transaction, after the last split item. Without it, the next
// transaction's lines would run on into the same record.
bool ORVFQIFDataWriter::endTransaction(orv::Error* error)
{
    return writeStringToStream(ORVFRecordStreamWriter::EndOfRecord, error);
}

bool ORVFQIFDataWriter::beginSecurityList(orv::Error* error)
{
    return writeStringToStream(QStringLiteral("!Type:Security\n"), error);
}

// Writes its mark even when no security was written, so call it once per list.
bool ORVFQIFDataWriter::endSecurityList(orv::Error* error)
{
    return writeStringToStream(ORVFRecordStreamWriter::EndOfRecord, error);
}

// All four lines are always written, with bare codes for missing values, unlike the optional
// fields of other records. "Fund A" without a symbol, of type 2 and risk 0, gives "NFund A", "S",
// "TMutual Fund" and "GGrowth".
bool ORVFQIFDataWriter::writeRawSecurityName(const Text& name, const Text& symbol, qint32 securityType, qint32 riskType, orv::Error* error)
{
    QString record;
    appendLine(record, QLatin1String("N"), name.value_or(QString()));
    appendLine(record, QLatin1String("S"), symbol.value_or(QString()));
    appendLine(record, QLatin1String("T"), securityTypeNameFromType(securityType));
    appendLine(record, QLatin1String("G"), securityRiskNameFromRiskType(riskType));
    record += ORVFRecordStreamWriter::EndOfRecord;
    return writeStringToStream(record, error);
}

bool ORVFQIFDataWriter::writeSecurityName(const Text& name, const Text& symbol, qint32 securityType, qint32 riskType, orv::Error* error)
{
    return writeRawSecurityName(name, symbol, securityType, riskType, error);
}

// Writes the header for the whole list; the price lines come between beginSecurityPrices and
// endSecurityPrices inside it.
bool ORVFQIFDataWriter::beginSecurityPriceList(orv::Error* error)
{
    return writeStringToStream(QStringLiteral("!Type:Prices\n"), error);
}

bool ORVFQIFDataWriter::beginSecurityPrices(orv::Error*)
{
    return true;
}

// Has no field codes and no end mark of its own. Symbol ABC at 1234.5 starts the line with "ABC"
// in quotes, then a comma, 1234.50 and another comma, before the quoted date; a missing symbol
// leaves an empty pair of quotes.
bool ORVFQIFDataWriter::writeRawSecurityPriceSymbol(const Text& symbol, const orv::Decimal& price, const orv::Date& date, orv::Error* error)
{
    const QString line = QLatin1Char('"') + singleLineValue(symbol.value_or(QString())) + QLatin1String("\",")
        + singleLineValue(priceFieldText(price)) + QLatin1String(",\"") + singleLineValue(formattedDate(date)) + QLatin1String("\"\n");
    return writeStringToStream(line, error);
}

bool ORVFQIFDataWriter::writeSecurityPriceSymbol(const Text& symbol, const orv::Decimal& price, const orv::Date& date, orv::Error* error)
{
    return writeRawSecurityPriceSymbol(symbol, price, date, error);
}

// Closes a run of price lines with one mark, since the single lines carry none.
bool ORVFQIFDataWriter::endSecurityPrices(orv::Error* error)
{
    return writeStringToStream(ORVFRecordStreamWriter::EndOfRecord, error);
}

// endSecurityPrices has already written the end mark, so nothing is left to write here.
bool ORVFQIFDataWriter::endSecurityPriceList(orv::Error*)
{
    return true;
}
