#pragma once
// The check info of a line item that pays by check: the texts the fields of a printed check show,
// read from the transaction (payee, amount, memo, date, check number), its account (bank numbers,
// institution), the transaction's other line items (the stub's category splits) and an address
// book (the payer's, the bank's and the payee's blocks). Reading it changes nothing in the model;
// call it on the context's queue.
#include "ImportExport/CheckPrinting/ORVCheckPrintingAddressBook.h"

#include <QString>
#include <QVariantMap>

#include <optional>

class ORVCAccountingLineItem;

// Keys of a check info dictionary and of its split dictionaries. A key without a value is absent.
namespace ORVCheckPrintingCheckInfoKeys {
inline const QString payee = QStringLiteral("payee");
inline const QString amount = QStringLiteral("amount");
inline const QString memo = QStringLiteral("memo");
inline const QString amountAsText = QStringLiteral("amountAsText");
inline const QString date = QStringLiteral("date");
inline const QString checkNumber = QStringLiteral("checkNumber");
inline const QString micr = QStringLiteral("micr");
inline const QString categorySplits = QStringLiteral("categorySplits");
inline const QString nameAndAddress = QStringLiteral("nameAndAddress");
inline const QString bankNameAndAddress = QStringLiteral("bankNameAndAddress");
inline const QString payeeAddress = QStringLiteral("payeeAddress");
// In a split dictionary, beside "amount".
inline const QString categoryName = QStringLiteral("categoryName");
} // namespace ORVCheckPrintingCheckInfoKeys

struct ORVCheckPrintingCheckInfo {
    // The check info of the line item; `payer` (may be empty) is the payer block stored for the
    // account, else the book's own card gives it.
    static QVariantMap checkPrintingInfo(const ORVCAccountingLineItem& lineItem, const QString& payer,
                                         const ORVCheckPrintingAddressBook& book = ORVCheckPrintingAddressBook::systemBook());

    // Asterisks in front while the text is shorter than 10 characters.
    static QString paddedAmount(const QString& amount);
    // Asterisks appended while the text is shorter than 50 characters.
    static QString paddedWords(const QString& words);
    // "a<routing>a <account>c <number or 0000>" (a: transit symbol, c: on-us symbol in the MICR
    // font); none unless both bank numbers are there and hold no letters: a MICR font prints
    // letters as symbols, so such a line would route the check elsewhere.
    static std::optional<QString> micrLine(const QString& routingNumber, const QString& accountNumber, std::optional<qint64> checkNumber);
    // The payer block: the text given when it has a length, else the own card's name and address.
    static std::optional<QString> payerBlock(const QString& payer, const ORVCheckPrintingAddressBook& book);
    // "<organization>\n<address>" from the last card of the institution's name (case ignored); the
    // name alone when no card has it, the card's organization alone when the card has no address.
    static std::optional<QString> bankBlock(const QString& institutionName, const ORVCheckPrintingAddressBook& book);
    // The payee's card: first and last name, either name, organization prefix, first word and a
    // last name containing the last word, in that order; the last match of the last search made.
    static std::optional<ORVCheckPrintingAddressCard> payeeCard(const QString& title, const ORVCheckPrintingAddressBook& book);
    // "<title>\n<address>"; the title alone when no card or no address is found.
    static std::optional<QString> payeeBlock(const QString& title, const ORVCheckPrintingAddressBook& book);
};
