/*
 * Both directions take their key from key(), which reads the standard user defaults on each call,
 * so an enciphered number reads back only while the default holds the key it was written with.
 */
#include "Accounting/Import/ORVCAccountingPaymentNumberCodec.h"

#include "Foundation/Security/NSMutableData_ORVFEncryption.h"
#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"
#include "platform/UserDefaults.h"

namespace {

// The key every stored number so far was enciphered with.
const QString paymentNumberCodecBuiltInKey = QStringLiteral("ORV_w2hq9fxk3tm71p");

} // namespace

const QString ORVCAccountingPaymentNumberCodec::KeyDefaultsKey = QStringLiteral("ORVCAccountingPaymentNumberKey");

void ORVCAccountingPaymentNumberCodec::registerDefaults(orv::UserDefaults& defaults)
{
    defaults.registerDefaults({{KeyDefaultsKey, paymentNumberCodecBuiltInKey}});
}

QString ORVCAccountingPaymentNumberCodec::key(const orv::UserDefaults& defaults)
{
    const QString key = defaults.stringForKey(KeyDefaultsKey);
    // Covers defaults where registerDefaults has not run, and a value set to the empty string.
    return key.isEmpty() ? paymentNumberCodecBuiltInKey : key;
}

QString ORVCAccountingPaymentNumberCodec::key()
{
    return key(orv::UserDefaults::standard());
}

std::optional<QByteArray> ORVCAccountingPaymentNumberCodec::encipheredNumber(const std::optional<QString>& number)
{
    if (!number)
        return std::nullopt;
    QByteArray data = number->toUtf8();
    // Works in place on the UTF-8 copy. A thirteen-digit number gets its first eight bytes
    // enciphered and keeps its last five.
    encryptDataWithBlowfishKey(data, key());
    return data;
}

std::optional<QString> ORVCAccountingPaymentNumberCodec::decipheredNumber(const std::optional<QByteArray>& data)
{
    if (!data)
        return std::nullopt;
    // Deciphering also works in place, so the caller's bytes are copied first.
    QByteArray plain = *data;
    decyrptDataWithBlowfishKey(plain, key());
    return orvfStringWithData(plain, ORVFUTF8StringEncoding);
}
