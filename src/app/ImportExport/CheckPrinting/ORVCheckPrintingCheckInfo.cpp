/*
 * Gathers the texts for one printed check into a map, from a line item, its transaction and
 * account, and an address book. checkPrintingInfo walks the model once and hands plain strings to
 * the helpers, which build the padded amount, the MICR line and the three address blocks without
 * touching the model. A helper that cannot build its text returns none, and the key is then left
 * out of the map. The check number and the title are read once and used for two fields.
 */
#include "ImportExport/CheckPrinting/ORVCheckPrintingCheckInfo.h"

#include "ImportExport/CheckPrinting/ORVCheckPrintingAmountInWords.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingOrganization.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"

#include <QStringList>

#include <algorithm>

namespace {

bool checkInfoSameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool checkInfoHoldsLetter(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
}

QString checkInfoFormattedAmount(const orv::Decimal& amount, const std::shared_ptr<ORVCAccountingCurrencyInfo>& info, bool withSymbol)
{
    // Without currency info there is no formatter, so the decimal's own text serves, whether or
    // not a symbol was asked for.
    if (!info)
        return amount.toString();
    const std::shared_ptr<ORVFNumberFormatter> formatter = info->formatter();
    QString text = formatter->stringFromNumber(amount);
    // The formatter cannot be told to leave its symbol out (an empty symbol means the
    // locale's), so the symbol is taken out of the text with the blank that set it apart.
    if (!withSymbol && !formatter->currencySymbol().isEmpty())
        text.remove(formatter->currencySymbol());
    return text.trimmed();
}

} // namespace

QString ORVCheckPrintingCheckInfo::paddedAmount(const QString& amount)
{
    // "1,234.56" has eight characters and becomes "**1,234.56"; a text of ten or more is returned
    // as it came.
    QString padded = amount;
    while (padded.size() <= 9)
        padded.prepend(QLatin1Char('*'));
    return padded;
}

QString ORVCheckPrintingCheckInfo::paddedWords(const QString& words)
{
    // Null words count as length 0, so an amount that has no words comes out as fifty asterisks.
    QString padded = words;
    while (padded.size() <= 49)
        padded.append(QLatin1Char('*'));
    return padded;
}

std::optional<QString> ORVCheckPrintingCheckInfo::micrLine(const QString& routingNumber, const QString& accountNumber,
                                                           std::optional<qint64> checkNumber)
{
    if (routingNumber.isEmpty() || accountNumber.isEmpty() || checkInfoHoldsLetter(routingNumber) || checkInfoHoldsLetter(accountNumber))
        return std::nullopt;
    // A known check number is written without leading zeros: routing 123, account 45 and number 7
    // give "a123a 45c 7".
    const QString number = checkNumber ? QString::number(*checkNumber) : QStringLiteral("0000");
    return QStringLiteral("a%1a %2c %3").arg(routingNumber, accountNumber, number);
}

std::optional<QString> ORVCheckPrintingCheckInfo::payerBlock(const QString& payer, const ORVCheckPrintingAddressBook& book)
{
    if (!payer.isEmpty())
        return payer;
    const std::optional<ORVCheckPrintingAddressCard> me = book.me();
    if (!me)
        return std::nullopt;
    const std::optional<QVariantMap> address = me->chosenAddress();
    if (!address)
        return std::nullopt;
    return QStringLiteral("%1 %2\n%3").arg(me->firstName, me->lastName, ORVCheckPrintingAddressBook::payerAddressFromDictionary(*address));
}

std::optional<QString> ORVCheckPrintingCheckInfo::bankBlock(const QString& institutionName, const ORVCheckPrintingAddressBook& book)
{
    if (institutionName.isEmpty())
        return std::nullopt;
    // Several cards may bear the same organization; the last one the search returns is taken, as
    // in payeeCard.
    const auto matches =
        book.search([&](const ORVCheckPrintingAddressCard& card) { return checkInfoSameText(card.organization, institutionName); });
    if (matches.isEmpty())
        return institutionName;
    const ORVCheckPrintingAddressCard& card = matches.last();
    const std::optional<QVariantMap> address = card.chosenAddress();
    if (!address)
        return card.organization;
    return QStringLiteral("%1\n%2").arg(card.organization, ORVCheckPrintingAddressBook::payerAddressFromDictionary(*address));
}

std::optional<ORVCheckPrintingAddressCard> ORVCheckPrintingCheckInfo::payeeCard(const QString& title,
                                                                                const ORVCheckPrintingAddressBook& book)
{
    if (title.isEmpty())
        return std::nullopt;
    // SkipEmptyParts drops doubled and outer blanks, so a title of blanks alone has no words and
    // finds no card. "Mary Ann Smith" splits into the first name "Mary Ann" and the last name
    // "Smith".
    const QStringList words = title.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return std::nullopt;
    const QString lastName = words.last();
    const QString firstName = words.size() < 2 ? QString() : words.mid(0, words.size() - 1).join(QLatin1Char(' '));

    // A one-word title leaves the first name empty, and then the last name alone decides.
    QList<ORVCheckPrintingAddressCard> matches = book.search([&](const ORVCheckPrintingAddressCard& card) {
        return (firstName.isEmpty() || checkInfoSameText(card.firstName, firstName)) && checkInfoSameText(card.lastName, lastName);
    });
    if (matches.isEmpty()) {
        // Compares the whole title with one name field at a time, which finds a payee known by a
        // first name alone or a card that keeps a full name in a single field.
        matches = book.search([&](const ORVCheckPrintingAddressCard& card) {
            return checkInfoSameText(card.firstName, title) || checkInfoSameText(card.lastName, title);
        });
    }
    if (matches.isEmpty()) {
        matches =
            book.search([&](const ORVCheckPrintingAddressCard& card) { return card.organization.startsWith(title, Qt::CaseInsensitive); });
    }
    // A first name with a blank in it means a title of three words or more. "Mary Ann Smith" can
    // then find the card with first name "Mary" and last name "Ann Smith".
    if (matches.isEmpty() && firstName.contains(QLatin1Char(' '))) {
        const QString firstWord = words.first();
        matches = book.search([&](const ORVCheckPrintingAddressCard& card) {
            return checkInfoSameText(card.firstName, firstWord) && card.lastName.contains(lastName, Qt::CaseInsensitive);
        });
    }
    if (matches.isEmpty())
        return std::nullopt;
    return matches.last();
}

std::optional<QString> ORVCheckPrintingCheckInfo::payeeBlock(const QString& title, const ORVCheckPrintingAddressBook& book)
{
    if (title.isEmpty())
        return std::nullopt;
    const std::optional<ORVCheckPrintingAddressCard> card = payeeCard(title, book);
    const std::optional<QVariantMap> address = card ? card->chosenAddress() : std::nullopt;
    if (!address)
        return title;
    return QStringLiteral("%1\n%2").arg(title, ORVCheckPrintingAddressBook::payerAddressFromDictionary(*address));
}

QVariantMap ORVCheckPrintingCheckInfo::checkPrintingInfo(const ORVCAccountingLineItem& lineItem, const QString& payer,
                                                         const ORVCheckPrintingAddressBook& book)
{
    namespace K = ORVCheckPrintingCheckInfoKeys;
    QVariantMap info;
    // From the first missing link on, the rest of this chain is null and is tested before use. A
    // line item without a transaction still gets its amount, words and splits.
    const auto transaction = lineItem.transaction();
    const auto currency = transaction ? transaction->currency() : nullptr;
    const auto currencyInfo = currency ? currency->currencyInfo() : nullptr;
    // Null leaves the key out, while an empty text that is not null is stored, so a reader can
    // tell an absent field from a blank one.
    const auto setText = [&info](const QString& key, const std::optional<QString>& text) {
        if (text && !text->isNull())
            info.insert(key, *text);
    };

    const QString title = transaction ? transaction->title() : QString();
    setText(K::payee, title);
    // The sign is dropped once, before both uses, so the figures and the words describe the same
    // positive amount.
    const orv::Decimal amount = lineItem.accountAmount().absolute();
    info.insert(K::amount, paddedAmount(checkInfoFormattedAmount(amount, currencyInfo, false)));
    if (transaction)
        setText(K::memo, transaction->note());
    info.insert(K::amountAsText, paddedWords(ORVCheckPrintingAmountInWords::writtenStringFromValue(amount)));
    if (transaction && transaction->date())
        info.insert(K::date,
                    ORVFDateFormatter::localizedStringFromDate(*transaction->date(), orv::DateFormatter::Style::Short,
                                                               orv::DateFormatter::Style::None));
    const std::optional<qint64> checkNumber = transaction ? transaction->checkNumber() : std::nullopt;
    if (checkNumber)
        info.insert(K::checkNumber, QString::number(*checkNumber));

    // Bank numbers and institution are read from a primary account. For another kind of account
    // the cast gives null, and the MICR and bank keys stay absent.
    const auto account = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(lineItem.account());
    if (account) {
        setText(K::micr, micrLine(account->bankRoutingNumber(), account->bankAccountNumber(), checkNumber));
        const auto organization = account->organization();
        setText(K::bankNameAndAddress, bankBlock(organization ? organization->name() : QString(), book));
    }

    QVariantList splits;
    for (const auto& sibling : lineItem.orderedSiblingLineItems()) {
        // The siblings can include the line item itself. It is told apart by its address, so
        // another line with the same amount and account is still listed.
        if (sibling.get() == &lineItem)
            continue;
        const auto other = sibling->account();
        QVariantMap split;
        split.insert(K::categoryName, other ? other->fullName() : QString());
        // Unlike the check's own amount, a split keeps its sign and currency symbol and gets no
        // asterisks.
        split.insert(K::amount, checkInfoFormattedAmount(sibling->transactionAmount().value_or(orv::Decimal()), currencyInfo, true));
        splits.append(split);
    }
    info.insert(K::categorySplits, splits);
    setText(K::nameAndAddress, payerBlock(payer, book));
    setText(K::payeeAddress, payeeBlock(title, book));
    return info;
}
