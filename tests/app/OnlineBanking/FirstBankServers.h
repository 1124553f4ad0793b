#pragma once
// First Bank (site "s1" of the site-search catalogue) served by local servers: the catalogue's
// site and connection documents naming the fake OFX server, and that server listing a savings and
// a checking account, both able to pay bills.
#include "Finance/Catalogue/ORVSBankServicesController.h"
#include "platform/UserDefaults.h"

#include "support/FakeCatalogueServer.h"
#include "support/FakeOfxServer.h"

#include <gtest/gtest.h>

namespace orvtest {

inline constexpr const char* firstBankSavingsNumber = "000123456789";
inline constexpr const char* firstBankCheckingNumber = "000987654321";

// First Bank's two OFX connections, a bank account's and a card's, both at one server.
inline const QByteArray firstBankOFXSources =
    "<source><source-id>2001</source-id><type>BANK</type><connection-id>c-bank</connection-id></source>"
    "<source><source-id>2002</source-id><type>CREDITCARD</type><connection-id>c-card</connection-id></source>";

// The catalogue's documents of First Bank with the OFX sources given, on the catalogue server,
// whose connections lead to the bank's server; the defaults' site and connection lookups point at
// the catalogue server. Both servers are started here.
inline void serveFirstBank(FakeOfxServer& bank, FakeCatalogueServer& documents, orv::UserDefaults& defaults, const QByteArray& sources)
{
    ASSERT_TRUE(bank.start());
    ASSERT_TRUE(documents.start());
    documents.setSiteDocument(QStringLiteral("s1"),
                              "<site-info><site-id>s1</site-id><name>First Bank</name><providers>"
                              "<provider><type>OFX</type><sources>"
                                  + sources + "</sources></provider></providers></site-info>");
    // Both connections are one server whose profile says it lists accounts and takes payments by
    // address.
    for (const char* connection : {"c-bank", "c-card"})
        documents.setConnectionDocument(QString::fromLatin1(connection),
                                        "<connection-info><connection-id>" + QByteArray(connection) + "</connection-id><url>"
                                            + bank.url().toEncoded() + "</url><profile-url>" + bank.url().toEncoded()
                                            + "</profile-url><org>FAKEBANK</org><fid>1234</fid><version>102</version></connection-info>");
    defaults.setObject(documents.siteBase().toString(), ORVSBankServicesSiteInfoURLEndpointDefault);
    defaults.setObject(documents.connectionBase().toString(), ORVSBankServicesConnectionInfoURLEndpointDefault);
    bank.setAnswer(FakeOfxServer::RequestKind::AccountInformation,
                   "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\nCHARSET:1252\r\n"
                   "COMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n<OFX><SIGNONMSGSRSV1><SONRS>"
                   "<STATUS><CODE>0<SEVERITY>INFO</STATUS><DTSERVER>20240305120000<LANGUAGE>ENG</SONRS></SIGNONMSGSRSV1>"
                   "<SIGNUPMSGSRSV1><ACCTINFOTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS><ACCTINFORS>"
                   "<DTACCTUP>20240305120000"
                   "<ACCTINFO><DESC>Savings<BANKACCTINFO><BANKACCTFROM><BANKID>021000021<ACCTID>"
                       + QByteArray(firstBankSavingsNumber)
                       + "<ACCTTYPE>SAVINGS</BANKACCTFROM><SUPTXDL>Y<XFERSRC>N<XFERDEST>N<SVCSTATUS>ACTIVE</BANKACCTINFO></ACCTINFO>"
                         "<ACCTINFO><DESC>Checking<BANKACCTINFO><BANKACCTFROM><BANKID>021000021<ACCTID>"
                       + QByteArray(firstBankCheckingNumber)
                       + "<ACCTTYPE>CHECKING</BANKACCTFROM><SUPTXDL>Y<XFERSRC>N<XFERDEST>N<SVCSTATUS>ACTIVE</BANKACCTINFO></ACCTINFO>"
                         "</ACCTINFORS></ACCTINFOTRNRS></SIGNUPMSGSRSV1></OFX>\r\n");
}

} // namespace orvtest
