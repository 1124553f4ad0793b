// The pieces of the OFX sign-in that need no server: the texts of the connection (the enrolment
// contacts, the address shown as a link only when it is a web address), the main text's four
// variants, the account kinds of the catalogue's source types and the names of duplicate accounts.
#include "OnlineBanking/Controllers/ORVAccountOFXLoginStep.h"
#include "OnlineBanking/Presenters/ORVAccountOFXSignIn.h"
#include "OnlineBanking/Presenters/ORVAccountSourceInfo.h"
#include "OnlineBanking/Views/ORVAccountOFXLoginView.h"

#include "BankServices/Catalogue/ORVCBankServicesConnectionData.h"
#include "BankServices/Catalogue/ORVCBankServicesSourceData.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

// A service answer's object of that class with those values.
template <typename Object>
std::shared_ptr<Object> signInObject(const QVariantMap& data)
{
    auto object = std::make_shared<Object>();
    object->setData(data);
    return object;
}

// Wraps connection values in a source with a fixed id. Keys that a test leaves out stay missing,
// which is how the tests below reach the texts' fallbacks.
ORVAccountSourceInfo ofxSource(const QVariantMap& connection, const QString& type = QStringLiteral("BANK"))
{
    return ORVAccountSourceInfo(signInObject<ORVCBankServicesSourceData>(
                                    QVariantMap{{QStringLiteral("sourceId"), QStringLiteral("9")}, {QStringLiteral("type"), type}}),
                                signInObject<ORVCBankServicesConnectionData>(connection));
}

TEST(OFXSignInTexts, TheMainTextNamesTheEnrolmentContactsAndLinksOnlyWebAddresses)
{
    // The part common to all variants. Each case adds only its own ending, so a change to this
    // wording is made in one place.
    const QString lead =
        QStringLiteral("Many financial institutions require you to enroll in a separate service in order to directly download "
                       "your transactions, and some charge a fee. If you are uncertain about your bank's services or need to "
                       "obtain your login details, ");
    struct Case {
        const char* what;
        QVariantMap connection;
        QString text;
        QString link;
    };
    // Where there is a link, the text stops at "website at " because the address is handed over
    // separately. An address with another scheme, such as "javascript:x", counts as no contact:
    // the text falls back to "please contact your bank." and carries the address behind it as mere
    // characters, with the link left empty.
    const Case cases[] = {
        {"phone and address",
         {{QStringLiteral("registrationPhone"), QStringLiteral("1-800-555-0100")},
          {QStringLiteral("registrationUrl"), QStringLiteral("https://enrol.example/ofx")}},
         lead + QStringLiteral("call 1-800-555-0100 or visit their website at "),
         QStringLiteral("https://enrol.example/ofx")},
        {"phone only", {{QStringLiteral("registrationPhone"), QStringLiteral("555-0100")}}, lead + QStringLiteral("call 555-0100."), {}},
        {"address only",
         {{QStringLiteral("registrationUrl"), QStringLiteral("http://enrol.example")}},
         lead + QStringLiteral("visit their website at "),
         QStringLiteral("http://enrol.example")},
        {"neither", {}, lead + QStringLiteral("please contact your bank."), {}},
        {"an address that is no web address is text",
         {{QStringLiteral("registrationUrl"), QStringLiteral("javascript:x")}},
         lead + QStringLiteral("please contact your bank. javascript:x"),
         {}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.what);
        const ORVAccountOFXSignIn::ConnectionTexts texts = ORVAccountOFXSignIn::connectionTexts(ofxSource(item.connection));
        // New for each case, so a link from the case before can't hide that this one set none. An
        // empty QUrl gives an empty string, which matches the cases without a link.
        QUrl link;
        EXPECT_EQ(ORVAccountOFXLoginStep::loginScreenMainText(texts, &link).toStdString(), item.text.toStdString());
        EXPECT_EQ(link.toString().toStdString(), item.link.toStdString());
    }
}

TEST(OFXSignInTexts, ServerTextsAreShownAsPlainText)
{
    ORVAccountOFXLoginView view;
    // Markup is put into the text and into the address, since both come from the server and both
    // end up in a label that shows rich text.
    view.setMainText(QStringLiteral("call <b>555</b> or visit "), QUrl(QStringLiteral("https://enrol.example/a?b=<i>")));
    // The server's markup is escaped; only the link is markup of the view's own.
    EXPECT_TRUE(view.mainText()->text().contains(QStringLiteral("&lt;b&gt;555&lt;/b&gt;")));
    // Exactly one: the view's own link is there and no second one got in.
    EXPECT_EQ(view.mainText()->text().count(QStringLiteral("<a href=")), 1);
    view.setErrorLine(QStringLiteral("<b>refused</b>"));
    EXPECT_EQ(view.errorLine()->textFormat(), Qt::PlainText);
    // isHidden, not isVisible: the view itself is never shown in this test, so isVisible would be
    // false in either case. isHidden tells whether the line was hidden on purpose.
    EXPECT_FALSE(view.errorLine()->isHidden());
    // An empty message takes the line away, so there is no separate call for clearing it.
    view.setErrorLine({});
    EXPECT_TRUE(view.errorLine()->isHidden());
}

TEST(OFXSignInTexts, FieldLabelsAndAccountInformationSupportComeFromTheConnection)
{
    const ORVAccountOFXSignIn::ConnectionTexts texts =
        ORVAccountOFXSignIn::connectionTexts(ofxSource({{QStringLiteral("usernameLabel"), QStringLiteral("Member Number")},
                                                        {QStringLiteral("passwordLabel"), QStringLiteral("PIN")},
                                                        {QStringLiteral("supportsAccountInfoMessage"), QStringLiteral("NO")}}));
    EXPECT_EQ(texts.usernameLabel.toStdString(), "Member Number");
    EXPECT_EQ(texts.passwordLabel.toStdString(), "PIN");
    EXPECT_TRUE(texts.accountInfoUnsupported);
    // With no value given, the bank is taken to support the message; it takes an explicit "NO" to
    // turn that off.
    EXPECT_FALSE(ORVAccountOFXSignIn::connectionTexts(ofxSource({})).accountInfoUnsupported);
}

TEST(OFXSignInAccounts, SourceTypesGiveTheirAccountKinds)
{
    using namespace ORVAccountOFXSignIn;
    // Loans and mortgages share one kind. An unknown type and an empty one both give NoAccountKind
    // instead of falling back to a bank account.
    const std::pair<const char*, AccountKind> cases[] = {
        {"BANK", BankAccountKind}, {"CREDITCARD", CreditCardAccountKind}, {"INVESTMENT", InvestmentAccountKind},
        {"LOAN", LoanAccountKind}, {"MORTGAGE", LoanAccountKind},         {"OTHER", NoAccountKind},
        {"", NoAccountKind},
    };
    for (const auto& [type, kind] : cases)
        EXPECT_EQ(accountKindForSourceType(QString::fromUtf8(type)), kind) << type;
}

TEST(OFXSignInAccounts, DuplicatesAreToldApartByTheirNumberElseTheirBalance)
{
    // A default-constructed QLocale is a copy of the current default, kept to be put back at the
    // end.
    const QLocale previous;
    // The expected amounts, such as "$1,234.56", hold only with this locale's currency sign and
    // separators.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case {
        const char* number;
        std::optional<orv::Decimal> balance;
        const char* currency;
        const char* suffix;
    };
    // The last four characters are used if they are digits and not all zeros: "990042" gives
    // "0042", zeros in front kept. "120000" ends in "0000", "12x123" in "x123", and "123" is too
    // short, so these fall back to the balance. Without a currency the balance is a plain number,
    // "1,234.5". With neither a usable number nor a balance the suffix is empty.
    const Case cases[] = {
        {"12341234", std::nullopt, "USD", "1234"},
        {"990042", std::nullopt, "USD", "0042"},
        {"120000", orv::Decimal::fromString(QStringLiteral("1234.56")), "USD", "$1,234.56"},
        {"12x123", orv::Decimal::fromString(QStringLiteral("1234.56")), "USD", "$1,234.56"},
        {"123", orv::Decimal::fromString(QStringLiteral("1234.56")), "USD", "$1,234.56"},
        {"123", orv::Decimal::fromString(QStringLiteral("1234.5")), "", "1,234.5"},
        {"0000", std::nullopt, "USD", ""},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.number);
        EXPECT_EQ(ORVAccountOFXSignIn::duplicateSuffix(QString::fromUtf8(item.number), item.balance, QString::fromUtf8(item.currency))
                      .toStdString(),
                  item.suffix);
    }
    // The default locale holds for the whole process, so later tests would see it. The loop uses
    // EXPECT, which doesn't leave the test on a failure, so this line is still reached.
    QLocale::setDefault(previous);
}

TEST(OFXSignInForm, EditorsAreSizedForTheirCharacters)
{
    ORVAccountOFXLoginView view;
    QLineEdit* field = view.addTextRow(QStringLiteral("Member Number"), 15, true, QStringLiteral("field"));
    // At least the width of 15 characters in the field's own font; the editor may be wider, for
    // instance for its frame.
    EXPECT_GE(field->width(), ORVAccountOFXLoginView::widthForCharacters(field->font(), 15));
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    EXPECT_EQ(view.field(QStringLiteral("field")), field);
    // Asserted, because the next line reads the first label.
    ASSERT_EQ(view.rowLabels().size(), 1);
    EXPECT_TRUE(view.rowLabels()[0]->alignment().testFlag(Qt::AlignRight));
    view.clearForm();
    // The list is empty at once, without the event loop having run in between.
    EXPECT_TRUE(view.rowLabels().isEmpty());
}

} // namespace
