/*
 * Turns the action text of an investment record into its number by the word's place in one fixed
 * list, whose order must therefore match the enum.
 */
#include "BankServices/QIF/ORVCQIFInvestmentTransaction.h"

const QStringList& ORVCQIFInvestmentTransaction::actionStrings()
{
    static const QStringList strings =
        QStringLiteral(
            "Buy Sell ShtSell CvrShrt Grant Vest Exercise Expire Div IntInc CGLong CGMid CGShort MargInt RtnCap Split ShrsIn ShrsOut "
            "ReinvSh ReinvLg ReinvDiv ReinvInt MiscInc MiscExp XIn XOut BuyX SellX DivX IntIncX CGLongX CGMidX CGShortX MargIntX "
            "RtnCapX MiscIncX MiscExpX")
            .split(u' ');
    return strings;
}

qint32 ORVCQIFInvestmentTransaction::actionForString(const QString& text)
{
    const QString wanted = text.trimmed();
    const QStringList& strings = actionStrings();
    // List positions start at 0 and actions at 1: "Split" stands at index 15 and gives 16.
    for (qsizetype index = 0; index < strings.size(); ++index)
        if (strings.at(index).compare(wanted, Qt::CaseInsensitive) == 0)
            return qint32(index + 1);
    return ORVCQIFInvestmentActionNone;
}
