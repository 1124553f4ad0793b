#pragma once
// The stored form of bank account and routing numbers (of bank-service account information and of
// bill-payment accounts): the number's UTF-8 bytes with every whole 8-byte block enciphered by
// Blowfish under the payment-number key, the tail of fewer than eight bytes left as it is. The
// stored data has the length of the text, so a number shorter than eight bytes is stored as it is.
//
// This keeps a number out of plain sight in the document; it is not protection: the key is the same
// for every document, and documents and sync peers read the stored layout, so it cannot change.
// The key is the user default "ORVCAccountingPaymentNumberKey", registered with the key the stored
// data was always written with. Neither key nor numbers are ever logged.

#include "Accounting/ORVAccountingExport.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace orv {
class UserDefaults;
}

class ORV_ACCOUNTING_TESTS_EXPORT ORVCAccountingPaymentNumberCodec {
public:
    static const QString KeyDefaultsKey;

    // Registers the built-in key as the default of KeyDefaultsKey.
    static void registerDefaults(orv::UserDefaults& defaults);
    // The key: the user default when set and not empty, else the built-in one.
    static QString key(const orv::UserDefaults& defaults);
    static QString key();

    // The stored bytes of a number; nothing for none.
    static std::optional<QByteArray> encipheredNumber(const std::optional<QString>& number);
    // The number of stored bytes; none for none, and for bytes that are not UTF-8 once deciphered.
    static std::optional<QString> decipheredNumber(const std::optional<QByteArray>& data);
};
