/*
 * Checks payee addresses for completeness, builds payment information for the two ways of naming a
 * payee, and converts payment code texts to numbers. The conversions search fixed tables whose
 * order has to match the enums in the header. The frequency table is read in both directions, so
 * one edit changes parsing and writing alike.
 */
#include "BankServices/OFX/ORVCOFXPayment.h"

#include <array>

namespace {

// Text of blanks alone counts as not filled.
bool ofxPaymentFilled(const QString& text)
{
    return !text.trimmed().isEmpty();
}

// Index + 1 of the text in the table, letter case and surrounding blanks ignored; 0 otherwise.
template <std::size_t N>
qint32 ofxPaymentCodeIndex(const std::array<const char*, N>& table, const QString& text)
{
    const QString wanted = text.trimmed();
    if (wanted.isEmpty())
        return 0;
    for (std::size_t index = 0; index < N; ++index) {
        if (wanted.compare(QLatin1StringView(table[index]), Qt::CaseInsensitive) == 0)
            return qint32(index + 1);
    }
    return 0;
}

constexpr std::array<const char*, 5> ofxProcessingStatusCodes{"WILLPROCESSON", "PROCESSEDON", "NOFUNDSON", "FAILEDON", "CANCELEDON"};
// Position plus one is the ORVCOFXPaymentFrequency value: "monthly" is found at index 3 and gives
// 4.
constexpr std::array<const char*, 9> ofxFrequencyCodes{"WEEKLY",    "BIWEEKLY",  "TWICEMONTHLY", "MONTHLY", "FOURWEEKS",
                                                       "BIMONTHLY", "QUARTERLY", "SEMIANNUALLY", "ANNUALLY"};
constexpr std::array<const char*, 2> ofxPayeeIdScopes{"GLOBAL", "USER"};

} // namespace

bool ORVCOFXPayeeAddress::isComplete() const
{
    // The second and third street lines and the country are left out, so an address lacking them
    // still counts as complete.
    for (const QString* field : {&m_recipient, &m_street1, &m_city, &m_state, &m_postalCode, &m_phone}) {
        if (!ofxPaymentFilled(*field))
            return false;
    }
    return true;
}

ORVCOFXPaymentInfo::ORVCOFXPaymentInfo(const QString& payeeId, const QString& payeeListId) : m_payeeId(payeeId), m_payeeListId(payeeListId)
{
}

// The payee id stays null here, which marks the payee as named by address.
ORVCOFXPaymentInfo::ORVCOFXPaymentInfo(const ORVCOFXPayeeAddressRef& payeeAddress, const ORVCOFXBankAccountInfoRef& payeeBankAccount,
                                       const QString& payeeListId)
    : m_payeeListId(payeeListId), m_payeeAddress(payeeAddress), m_payeeBankAccount(payeeBankAccount)
{
}

qint32 ORVCOFXPaymentCodes::processingStatus(const QString& text)
{
    return ofxPaymentCodeIndex(ofxProcessingStatusCodes, text);
}

qint32 ORVCOFXPaymentCodes::paymentFrequency(const QString& text)
{
    return ofxPaymentCodeIndex(ofxFrequencyCodes, text);
}

QString ORVCOFXPaymentCodes::paymentFrequencyText(qint32 frequency)
{
    // Must come before the subtraction, as 0 would become a huge unsigned index; 9 reads index 8,
    // ANNUALLY.
    if (frequency < 1 || frequency > qint32(ofxFrequencyCodes.size()))
        return {};
    return QString::fromLatin1(ofxFrequencyCodes[std::size_t(frequency - 1)]);
}

qint32 ORVCOFXPaymentCodes::payeeIdScope(const QString& text)
{
    return ofxPaymentCodeIndex(ofxPayeeIdScopes, text);
}
