/*
 * Checks that payment numbers are enciphered in whole Blowfish blocks of 8 bytes, that a shorter
 * tail is left alone, and that deciphering gives the text back. Expected bytes are computed apart
 * from the codec under the built-in key and compared with its output. The codec reads its key from
 * the standard user defaults, which the tests share, so a test that changes the key has to remove
 * it again before the next one runs.
 */
#include "Accounting/Import/ORVCAccountingPaymentNumberCodec.h"

#include "Foundation/Security/NSMutableData_ORVFEncryption.h"
#include "platform/UserDefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Blocks enciphered on their own under the key the stored data was always written with.
QByteArray paymentNumberCodecExpected(const QByteArray& plain)
{
    QByteArray expected = plain;
    encryptDataWithBlowfishKey(expected, QStringLiteral("ORV_w2hq9fxk3tm71p"));
    return expected;
}

// Sets the key of the standard defaults for the test's length.
class PaymentNumberKeyOverride {
public:
    explicit PaymentNumberKeyOverride(const QString& key)
    {
        orv::UserDefaults::standard().setObject(key, ORVCAccountingPaymentNumberCodec::KeyDefaultsKey);
    }
    // Removes the key rather than putting an earlier value back, so two overrides must not be
    // nested: the end of the inner one would drop the outer one's key too.
    ~PaymentNumberKeyOverride() { orv::UserDefaults::standard().removeObjectForKey(ORVCAccountingPaymentNumberCodec::KeyDefaultsKey); }
};

} // namespace

TEST(PaymentNumberCodec, WholeBlocksAreEncipheredAndTheTailStaysAsItIs)
{
    struct Case {
        const char* number;
        int encipheredBytes;
    };
    // 10 bytes hold one block and leave "90" readable, 7 bytes hold none, and 16 leave no tail.
    const Case cases[] = {{"1234567", 0}, {"1234567890", 8}, {"1234567890123456", 16}, {"", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const QByteArray plain(c.number);
        const auto stored = ORVCAccountingPaymentNumberCodec::encipheredNumber(QString::fromLatin1(c.number));
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->size(), plain.size());
        EXPECT_EQ(stored->mid(c.encipheredBytes), plain.mid(c.encipheredBytes));
        EXPECT_EQ(*stored, paymentNumberCodecExpected(plain));
        if (c.encipheredBytes > 0) {
            EXPECT_NE(stored->left(c.encipheredBytes), plain.left(c.encipheredBytes));
        }
        EXPECT_EQ(ORVCAccountingPaymentNumberCodec::decipheredNumber(stored), QString::fromLatin1(c.number));
    }
}

TEST(PaymentNumberCodec, NoneStaysNoneAndBytesThatAreNotUtf8ReadAsNone)
{
    EXPECT_FALSE(ORVCAccountingPaymentNumberCodec::encipheredNumber(std::nullopt).has_value());
    EXPECT_FALSE(ORVCAccountingPaymentNumberCodec::decipheredNumber(std::nullopt).has_value());
    // Bytes that decipher to something other than UTF-8: a lone continuation byte in the tail.
    QByteArray stored = paymentNumberCodecExpected(QByteArrayLiteral("12345678"));
    // The ninth byte lies past the only whole block, so it comes through deciphering unchanged and
    // spoils the UTF-8.
    stored.append(char(0x80));
    EXPECT_FALSE(ORVCAccountingPaymentNumberCodec::decipheredNumber(stored).has_value());
    // Non-ASCII text goes in and comes out as UTF-8.
    const QString text = QStringLiteral("Konto-\u00e4\u00f6\u00fc-12");
    // The text is 15 bytes in UTF-8, one block and a tail of 7.
    EXPECT_EQ(ORVCAccountingPaymentNumberCodec::decipheredNumber(ORVCAccountingPaymentNumberCodec::encipheredNumber(text)), text);
}

TEST(PaymentNumberCodec, TheKeyIsASettingWithTheBuiltInKeyAsDefault)
{
    QTemporaryDir folder;
    orv::UserDefaults defaults(folder.filePath(QStringLiteral("codec.defaults")));
    // Nothing is registered yet, so this is the fallback inside key() itself.
    EXPECT_EQ(ORVCAccountingPaymentNumberCodec::key(defaults), QStringLiteral("ORV_w2hq9fxk3tm71p"));
    ORVCAccountingPaymentNumberCodec::registerDefaults(defaults);
    EXPECT_EQ(defaults.stringForKey(ORVCAccountingPaymentNumberCodec::KeyDefaultsKey), QStringLiteral("ORV_w2hq9fxk3tm71p"));
    defaults.setObject(QStringLiteral("another key"), ORVCAccountingPaymentNumberCodec::KeyDefaultsKey);
    EXPECT_EQ(ORVCAccountingPaymentNumberCodec::key(defaults), QStringLiteral("another key"));

    const QString number = QStringLiteral("1234567890");
    const auto builtIn = ORVCAccountingPaymentNumberCodec::encipheredNumber(number);
    // Must outlive the deciphering below, which reads the same setting.
    PaymentNumberKeyOverride override(QStringLiteral("another key"));
    const auto other = ORVCAccountingPaymentNumberCodec::encipheredNumber(number);
    ASSERT_TRUE(builtIn && other);
    EXPECT_NE(*other, *builtIn);
    EXPECT_EQ(ORVCAccountingPaymentNumberCodec::decipheredNumber(other), number);
}
