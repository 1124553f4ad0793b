// Reads arbitrary bytes as an OFX answer or file, 1.x SGML or 2.x XML, through the entry the OFX
// import and the bank connection use: the answer is standardised (header, encoding, open leaf
// elements closed) and the result read into a response; a 2.x answer whose XML does not read is
// read again through the 1.x conversion. The same bytes are read as a profile answer as well. A
// failed read always says why.

#include "BankServices/OFX/ORVCOFXServiceProfile.h"
#include "BankServices/OFX/ORVCOFXServiceResponse.h"
#include "BankServices/OFX/ORVCOFXStatement.h"

#include <QtGlobal>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Log lines of refused answers would only slow the run down.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const QByteArray data(reinterpret_cast<const char*>(bytes), qsizetype(size));

    orv::Error error;
    const std::optional<QByteArray> xml = ORVCOFXServiceResponse::standardizeOFXResponse(data, &error);
    if (!xml && error.isNull())
        abort();
    if (xml) {
        error = orv::Error();
        const ORVCOFXServiceResponseRef response = ORVCOFXServiceResponse::standardOFXParser().processXML(*xml, &error);
        if (!response && error.isNull())
            abort();
        // The one-call form reads whatever the two steps read, and a 2.x answer with open leaves
        // besides; what it refuses it explains.
        orv::Error again;
        const ORVCOFXServiceResponseRef once = ORVCOFXServiceResponse::standardOFXParser().processOFX(data, &again);
        if ((response && !once) || (!once && again.isNull()))
            abort();
        if (response) {
            // What the importer walks: every statement's transactions.
            qsizetype transactions = 0;
            for (const auto& statementResponse : response->statementTransactionResponses())
                if (const ORVCOFXStatementRef statement = statementResponse->statement())
                    transactions += statement->transactions().size();
            (void)transactions;
            (void)response->paymentSynchronizedResponses();
        }
    }

    orv::Error profileError;
    if (!ORVCOFXServiceProfile::profileFromResponseData(data, &profileError) && profileError.isNull())
        abort();
    return 0;
}
