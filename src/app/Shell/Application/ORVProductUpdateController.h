#pragma once
// The version check: fetches the small version document the maker publishes, reads this product's
// entry and compares its build with this build. The application delegate shows the answer.
//
// The document is fetched over https only (a version document of any other scheme is not asked
// for), one URL session per check, always reloaded, with a 60 s time-out. A failed fetch, an
// answer that is no JSON object and a document without this product's entry end the check without
// an answer. The download link is opened only when it is https and on the host of the version
// document; anything else the alert does not offer (it offers the product's page instead).
#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// The key of this product's entry in the version document.
inline const QString ORVProductUpdateProductKey = QStringLiteral("Tallora7");
// The user information of the update notification.
inline const QString ORVProductUpdateAvailableVersionKey = QStringLiteral("ORVProductUpdateAvailableVersionKey");
inline const QString ORVProductUpdateAvailableDownloadURLStringKey = QStringLiteral("ORVProductUpdateAvailableDownloadURLStringKey");
// The product's page on the maker's web site ("Learn More...").
inline const QString ORVProductUpdateProductPage = QStringLiteral("https://www.tallora.app/tallora/");

// What the version document says of this product against this build.
struct ORVProductUpdateAnswer {
    bool available = false;
    QString version; // the entry's "displayVersion"
    QUrl downloadURL; // the entry's "downloadURL", empty without one
};

// How a check ended: with an answer (newer or not), or without one because the version server
// could not be reached (no network, an error status, an address that is not https) or sent
// something that is no version document of this product.
enum class ORVProductUpdateCheckEnd {
    Answered,
    Unreachable,
    Unreadable
};

class ORVProductUpdateController {
public:
    // Called on the URL session's queue, only when the version document was fetched and holds
    // this product's entry.
    using Completion = std::function<void(bool available, const QString& version, const QUrl& downloadURL)>;
    using URLOpener = std::function<bool(const QUrl& url)>;

    // The shared controller: the address from the standard settings ("ORVProductVersionURLEndpoint"),
    // this build's number, the desktop's browser. Made once, thread-safely.
    static ORVProductUpdateController& sharedUpdateController();

    // `versionDocumentURL` is asked at every check; `localBuild` is this build's number.
    ORVProductUpdateController(std::function<QUrl()> versionDocumentURL, QString localBuild);

    // Fetches and compares. `completion` as above; `ended` (when given) runs once the check is over,
    // on the session's queue, whether or not there was an answer, and says how it ended.
    void checkForUpdate(Completion completion, std::function<void(ORVProductUpdateCheckEnd)> ended = {}) const;
    // Opens the download in the desktop's browser when the link is trusted (below); false (logged)
    // otherwise.
    bool downloadVersionAtURL(const QUrl& url) const;
    // An https link on the host of the version document.
    bool isTrustedDownloadURL(const QUrl& url) const;
    // Opens the product's page in the desktop's browser.
    bool openProductPage() const;

    // How links are opened (the desktop's browser; tests count instead).
    void setURLOpener(URLOpener opener) { m_urlOpener = std::move(opener); }
    QString localBuild() const { return m_localBuild; }

    // The answer of a version document against the local build; nothing when the data is no JSON
    // object or holds no entry with a display version for this product. Builds compare as
    // single-precision numbers of their leading numeric text (so "7.10" is lower than "7.9").
    static std::optional<ORVProductUpdateAnswer> answerForVersionDocument(const QByteArray& data, const QString& localBuild);
    // The number a text begins with ("1200", " 7.5beta" → 7.5); 0 when it begins with none.
    static float floatValue(const QString& text);
    // The whole number a text begins with ("8.0" → 8); 0 when it begins with none.
    static qint64 integerValue(const QString& text);
    // Letters, digits, spaces, ".", "_", "(", ")" and "-", at most 32: what a display version may be.
    static bool isPlainVersionText(const QString& text);
    // The file name the download link ends in, when it is a plain one (letters, digits, spaces,
    // ".", "_", "(", ")", "+", "-"); empty otherwise.
    static QString downloadFileName(const QUrl& url);

private:
    bool open(const QUrl& url) const;

    std::function<QUrl()> m_versionDocumentURL;
    QString m_localBuild;
    URLOpener m_urlOpener;
};
