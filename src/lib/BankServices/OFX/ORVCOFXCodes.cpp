/*
 * Translates enumerated OFX texts and element names into numbers. The lookups share one helper
 * that counts list entries from 1, so the order of a list is its numbering, and inserting or
 * moving an entry renumbers those after it. The unique id lookup adds a number for unlisted texts,
 * and one function turns a bank account type back into its text.
 */
#include "BankServices/OFX/ORVCOFXCodes.h"

#include <QStringView>

#include <initializer_list>

namespace {

// The 1-based position of the trimmed text in the table, letter case ignored; 0 when absent.
qint32 ofxCodePosition(const QString& text, std::initializer_list<const char*> table)
{
    // A view, not a copy; it stays valid because the caller's text outlives the loop.
    const QStringView trimmed = QStringView(text).trimmed();
    if (trimmed.isEmpty())
        return 0;
    qint32 position = 1;
    for (const char* entry : table) {
        if (trimmed.compare(QLatin1StringView(entry), Qt::CaseInsensitive) == 0)
            return position;
        ++position;
    }
    return 0;
}

} // namespace

namespace ORVCOFXCodes {

qint32 bankTransactionType(const QString& text)
{
    // The order must match ORVCOFXBankTransactionType: "atm" stands eighth and yields 8.
    return ofxCodePosition(text,
                           {"CREDIT", "DEBIT", "INT", "DIV", "FEE", "SRVCHG", "DEP", "ATM", "POS", "XFER", "CHECK", "PAYMENT", "CASH",
                            "DIRECTDEP", "DIRECTDEBIT", "REPEATPMT", "OTHER"});
}

qint32 correctingAction(const QString& text)
{
    return ofxCodePosition(text, {"REPLACE", "DELETE"});
}

qint32 investmentTransactionType(const QString& elementName)
{
    return ofxCodePosition(elementName, {"BUYDEBT", "BUYMF",          "BUYOPT",    "BUYOTHER",   "BUYSTOCK", "SELLDEBT",   "SELLMF",
                                         "SELLOPT", "SELLOTHER",      "SELLSTOCK", "CLOSUREOPT", "INCOME",   "INVEXPENSE", "JRNLFUND",
                                         "JRNLSEC", "MARGININTEREST", "REINVEST",  "RETOFCAP",   "SPLIT",    "TRANSFER"});
}

qint32 buyType(const QString& text)
{
    return ofxCodePosition(text, {"BUY", "BUYTOCOVER"});
}

qint32 sellType(const QString& text)
{
    return ofxCodePosition(text, {"SELL", "SELLSHORT"});
}

qint32 optionBuyType(const QString& text)
{
    return ofxCodePosition(text, {"BUYTOOPEN", "BUYTOCLOSE"});
}

qint32 optionSellType(const QString& text)
{
    return ofxCodePosition(text, {"SELLTOOPEN", "SELLTOCLOSE"});
}

qint32 incomeType(const QString& text)
{
    return ofxCodePosition(text, {"CGLONG", "CGSHORT", "DIV", "INTEREST", "MISC"});
}

qint32 sellReason(const QString& text)
{
    return ofxCodePosition(text, {"CALL", "SELL", "MATURITY"});
}

qint32 optionActionType(const QString& text)
{
    return ofxCodePosition(text, {"EXERCISE", "ASSIGN", "EXPIRE"});
}

qint32 serviceStatus(const QString& text)
{
    return ofxCodePosition(text, {"ACTIVE", "PEND", "AVAIL"});
}

qint32 uniqueIdType(const QString& text)
{
    // Blank text has to be caught here, since the line below would turn its 0 into 2.
    if (QStringView(text).trimmed().isEmpty())
        return 0;
    return ofxCodePosition(text, {"CUSIP"}) == 1 ? 1 : 2;
}

qint32 securityType(const QString& elementName)
{
    return ofxCodePosition(elementName, {"STOCKINFO", "MFINFO", "OPTINFO", "DEBTINFO", "OTHERINFO"});
}

qint32 positionType(const QString& elementName)
{
    // Same order as securityType, because both use the numbers of ORVCOFXSecurityType: POSDEBT and
    // DEBTINFO both give 4.
    return ofxCodePosition(elementName, {"POSSTOCK", "POSMF", "POSOPT", "POSDEBT", "POSOTHER"});
}

qint32 bankAccountType(const QString& text)
{
    return ofxCodePosition(text, {"CHECKING", "SAVINGS", "MONEYMRKT", "CREDITLINE"});
}

QString bankAccountTypeString(qint32 type)
{
    // Repeats the list of bankAccountType in the same order; the two must change together to stay
    // inverses.
    static const char* const texts[] = {"CHECKING", "SAVINGS", "MONEYMRKT", "CREDITLINE"};
    // Bounds the index below: type 3 reads texts[2], MONEYMRKT, while 0 and 5 give a null string.
    if (type < 1 || type > 4)
        return {};
    return QString::fromLatin1(texts[type - 1]);
}

} // namespace ORVCOFXCodes
