/*
 * Plays a user account service over TLS, with XML bodies in both directions and accounts kept in
 * memory. A request is stripped of the service root, may be met by a scripted failure, and
 * otherwise goes to the handler for its path. Signing in or creating a user issues a token as a
 * cookie; info() and update() find the account again through that token. Accounts, tokens and
 * failures are shared between the test and the server's handler, under m_mutex. Handlers report
 * refusals by a code in the XML, while HTTP itself says 200.
 */
#include "support/FakeServiceAccountServer.h"

#include <QMutexLocker>
#include <QXmlStreamReader>

namespace orvtest {

namespace {

// Ends with a slash so that cutting it off leaves a bare path: "/account/users/info" becomes
// "users/info", the form answer() and failNext() work with.
const QString accountServiceRoot = QStringLiteral("/account/");

QByteArray accountServiceEscaped(const QString& text)
{
    // Keeps characters such as "&" and "<" in account data from breaking the XML answer; "A&B" is
    // sent as "A&amp;B".
    return text.toHtmlEscaped().toUtf8();
}

} // namespace

FakeServiceAccountServer::FakeServiceAccountServer()
{
    // Installed at construction, so the handler is in place before start() opens the port.
    m_server.setFallbackHandler([this](const FakeRequest& request) {
        if (!request.path.startsWith(accountServiceRoot))
            return FakeResponse::withStatus(404, "not the account service");
        return answer(request.path.mid(accountServiceRoot.size()), request);
    });
}

bool FakeServiceAccountServer::start()
{
    // Done before listening, so that clients in this test program accept the test certificate
    // without a call of the test's own.
    FakeHttpServer::trustTestAuthority();
    return m_server.startTls();
}

QUrl FakeServiceAccountServer::url() const
{
    return m_server.url(QStringLiteral("/account"));
}

void FakeServiceAccountServer::addAccount(const Account& account)
{
    QMutexLocker lock(&m_mutex);
    m_accounts.insert(account.login, account);
}

FakeServiceAccountServer::Account FakeServiceAccountServer::account(const QString& login) const
{
    QMutexLocker lock(&m_mutex);
    // Returns a copy, so changing it does not alter the stored account. An unknown login gives a
    // default account; hasAccount() tells the two apart.
    return m_accounts.value(login);
}

bool FakeServiceAccountServer::hasAccount(const QString& login) const
{
    QMutexLocker lock(&m_mutex);
    return m_accounts.contains(login);
}

void FakeServiceAccountServer::failNext(const QString& path, qint64 status, const QString& description)
{
    QMutexLocker lock(&m_mutex);
    // The path is given without the service root, as in "users/info", and the entry is used up by
    // the next request for it.
    m_failures.insert(path, {status, description});
}

QList<FakeRequest> FakeServiceAccountServer::requests(const QString& path) const
{
    QList<FakeRequest> found;
    // Compares the whole path, so asking for "users" does not also return "users/info".
    for (const FakeRequest& request : m_server.requests())
        if (request.path == accountServiceRoot + path)
            found << request;
    return found;
}

QString FakeServiceAccountServer::element(const QByteArray& body, const QString& name)
{
    // Finds the first element of that name at any depth and joins the text of its children. The
    // loop also ends at malformed XML. When nothing is found the result is a null string, which
    // update() reads as "not given".
    QXmlStreamReader reader(body);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == name)
            return reader.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    return {};
}

QString FakeServiceAccountServer::attribute(const QByteArray& body, const QString& name)
{
    // Looks at the first element alone, whatever its name; an attribute further down is not found.
    QXmlStreamReader reader(body);
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement)
            return reader.attributes().hasAttribute(name) ? reader.attributes().value(name).toString() : QString();
    return {};
}

QString FakeServiceAccountServer::tokenOf(const FakeRequest& request)
{
    const QByteArray cookies = request.header("Cookie");
    // From "a=1; orv_authenticity_token=token-3" this gives "token-3". Trimming is needed because
    // browsers and clients put a space after the semicolon. Without the cookie the result is a
    // null string, which the callers treat as not signed in.
    for (const QByteArray& cookie : cookies.split(';')) {
        const QByteArray trimmed = cookie.trimmed();
        if (trimmed.startsWith("orv_authenticity_token="))
            return QString::fromUtf8(trimmed.mid(int(qstrlen("orv_authenticity_token="))));
    }
    return {};
}

FakeResponse FakeServiceAccountServer::status(qint64 code, const QString& description, const QByteArray& more) const
{
    // The description is escaped here, but the extra XML is inserted as it stands, so callers must
    // escape the values they put in it.
    const QByteArray text = description.isEmpty() ? QByteArray(code == 0 ? "Done" : "Failed") : accountServiceEscaped(description);
    return FakeResponse::withStatus(200,
                                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<result><status><code>" + QByteArray::number(code)
                                        + "</code><description>" + text + "</description></status>" + more + "</result>\n");
}

QString FakeServiceAccountServer::issueToken(const QString& login)
{
    // The caller must hold m_mutex, since this changes the counter and the token map without
    // locking. The counter makes each token different, and earlier tokens of the same login are
    // kept.
    const QString token = QStringLiteral("token-%1").arg(++m_issued);
    m_tokens.insert(token, login);
    return token;
}

FakeResponse FakeServiceAccountServer::answer(const QString& path, const FakeRequest& request)
{
    {
        // The block releases the lock before a handler is called: the handlers take it themselves,
        // and a second lock on the same thread would never return.
        QMutexLocker lock(&m_mutex);
        if (m_failures.contains(path)) {
            // Taking the entry out makes the failure happen once; a repeated request reaches its
            // handler. This comes before the routing, so it works for any path.
            const QPair<qint64, QString> failure = m_failures.take(path);
            return status(failure.first, failure.second);
        }
    }
    if (path == u"sessions")
        return signIn(request);
    if (path == u"users")
        return create(request);
    if (path == u"users/info")
        return info(request);
    if (path == u"users/update")
        return update(request);
    if (path == u"sendlostpassword")
        return lostPassword(request);
    if (path == u"sendemailconfirmation")
        return confirmation(request);
    return FakeResponse::withStatus(404, "no such service");
}

FakeResponse FakeServiceAccountServer::signIn(const FakeRequest& request)
{
    const QString login = attribute(request.body, QStringLiteral("login"));
    const QString password = attribute(request.body, QStringLiteral("password"));
    QMutexLocker lock(&m_mutex);
    // The service sets its token cookie on every answer; only an accepted sign-in's token is any good.
    const auto found = m_accounts.constFind(login);
    // An unknown login and a wrong password get the same answer. The password is tested before the
    // confirmation, so an unconfirmed account with a wrong password gets code 2, not 1. The
    // cookie's "refused" is not in the token map, so using it later ends in code 4.
    if (found == m_accounts.constEnd() || found->password != password)
        return status(2, QStringLiteral("Invalid login and password combination."))
            .cookie("orv_authenticity_token", "refused", "Path=/; Secure");
    if (!found->confirmed)
        return status(1, QStringLiteral("The user is locked out; they need to verify their email."))
            .cookie("orv_authenticity_token", "waiting", "Path=/; Secure");
    const QString token = issueToken(login);
    // The expiry is reported to the client; info() and update() look tokens up without regard to
    // it.
    return status(0, {}, "<expiration_date>" + m_expiry.toUtf8() + "</expiration_date>")
        .cookie("orv_authenticity_token", token.toUtf8(), "Path=/; Secure");
}

FakeResponse FakeServiceAccountServer::create(const FakeRequest& request)
{
    Account account;
    account.login = element(request.body, QStringLiteral("login"));
    account.password = element(request.body, QStringLiteral("password"));
    account.email = element(request.body, QStringLiteral("default-email-address"));
    account.firstName = element(request.body, QStringLiteral("first-name"));
    account.lastName = element(request.body, QStringLiteral("last-name"));
    account.challengeQuestion = element(request.body, QStringLiteral("challenge-question"));
    account.challengeAnswer = element(request.body, QStringLiteral("challenge-answer"));
    // Just the exact text "true" subscribes; a missing element or "1" does not.
    account.subscribed = element(request.body, QStringLiteral("subscribe")) == u"true";
    account.appID = element(request.body, QStringLiteral("app-id"));
    QMutexLocker lock(&m_mutex);
    // Tested under the same lock as the insertion, so two requests cannot both take one login. An
    // empty login is refused with the same message as a taken one.
    if (account.login.isEmpty() || m_accounts.contains(account.login))
        return status(6, QStringLiteral("Validation error."),
                      "<errors><field name=\"login\" message=\"Login has already been taken\"/></errors>");
    m_accounts.insert(account.login, account);
    // The new user is signed in at once: this token works for info() and update() without a call
    // to signIn().
    return status(0).cookie("orv_authenticity_token", issueToken(account.login).toUtf8(), "Path=/; Secure");
}

FakeResponse FakeServiceAccountServer::info(const FakeRequest& request)
{
    QMutexLocker lock(&m_mutex);
    const QString login = m_tokens.value(tokenOf(request));
    const auto found = m_accounts.constFind(login);
    // A missing or unknown token gives an empty login. It is tested on its own, so that an account
    // stored under an empty login is not matched.
    if (login.isEmpty() || found == m_accounts.constEnd())
        return status(4, QStringLiteral("Could not find a user for the authenticity token."));
    return status(0, {},
                  "<first_name>" + accountServiceEscaped(found->firstName) + "</first_name><last_name>"
                      + accountServiceEscaped(found->lastName) + "</last_name><default_email_address>" + accountServiceEscaped(found->email)
                      + "</default_email_address><challenge_question>" + accountServiceEscaped(found->challengeQuestion)
                      + "</challenge_question>");
}

FakeResponse FakeServiceAccountServer::update(const FakeRequest& request)
{
    QMutexLocker lock(&m_mutex);
    const QString login = m_tokens.value(tokenOf(request));
    const auto found = m_accounts.find(login);
    if (login.isEmpty() || found == m_accounts.end())
        return status(4, QStringLiteral("Could not find a user for the authenticity token."));
    // "password" is the current one and proves the right to change the account; the replacement
    // comes as "new-password".
    if (element(request.body, QStringLiteral("password")) != found->password)
        return status(5, QStringLiteral("The password is invalid."));
    // Works on a copy, because the login is also the map's key: the entry must be removed and
    // stored anew to move.
    Account changed = *found;
    const auto take = [&request](const char* name, QString* value) {
        const QString given = element(request.body, QString::fromLatin1(name));
        // An element left out of the request keeps the stored value.
        if (!given.isNull())
            *value = given;
    };
    take("login", &changed.login);
    take("first-name", &changed.firstName);
    take("last-name", &changed.lastName);
    take("default-email-address", &changed.email);
    take("new-password", &changed.password);
    take("challenge-question", &changed.challengeQuestion);
    take("challenge-answer", &changed.challengeAnswer);
    m_accounts.erase(found);
    m_accounts.insert(changed.login, changed);
    // Tokens point to logins, so they must follow a rename. If "old" becomes "new", a token for
    // "old" would otherwise find no account, and the signed-in client would get code 4.
    for (auto token = m_tokens.begin(); token != m_tokens.end(); ++token)
        if (token.value() == login)
            token.value() = changed.login;
    return status(0);
}

FakeResponse FakeServiceAccountServer::lostPassword(const FakeRequest& request)
{
    const QString email = element(request.body, QStringLiteral("email-address"));
    QMutexLocker lock(&m_mutex);
    // Accounts are keyed by login, so an email address needs a search through all of them. An
    // empty address is refused even if some account has none.
    for (const Account& account : std::as_const(m_accounts))
        if (!email.isEmpty() && account.email == email)
            return status(0);
    return status(9, QStringLiteral("The login and/or email are incorrect. The user was not found."));
}

FakeResponse FakeServiceAccountServer::confirmation(const FakeRequest& request)
{
    const QString login = element(request.body, QStringLiteral("login"));
    const QString email = element(request.body, QStringLiteral("email-address"));
    QMutexLocker lock(&m_mutex);
    const auto found = m_accounts.constFind(login);
    // Login and address must belong to the same account. The request is merely answered; the
    // account stays as it was.
    if (found == m_accounts.constEnd() || found->email != email)
        return status(9, QStringLiteral("The login and/or email are incorrect. The user was not found."));
    return status(0);
}

} // namespace orvtest
