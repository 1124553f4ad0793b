#pragma once
// The page of an account fed by statement files from the bank (placeholder
// "account-web-connect"): the file comes dropped on the drop area, chosen in the open panel, or
// downloaded from the bank's web site in a browser sheet over the assistant. Whichever way, only
// a QIF, OFX (QFX) or CSV file whose first bytes agree and that the import can read is taken; its
// URL goes to "webConnectSourceFileURL" and the step goes on with "success", the file import
// following. A downloaded file is taken as a private copy of the step's own (the browser removes
// its file when it has handed it over), removed when the setup session ends; a refused download
// is told and the browser stays open.
#include "OnlineBanking/Controllers/ORVAccountSetupSteps.h"
#include "OnlineBanking/Views/ORVAccountWebConnectFileView.h"
#include "Shell/Public/ORVWebBrowserViewController.h"
#include "Shell/Public/ORVWebBrowserWindowController.h"

#include "MacOSSupport/Controls/ORVMLayoutFileDropImageView.h"

#include <QList>
#include <QPointer>
#include <QSize>
#include <QUrl>

#include <memory>

class ORVWebConnectStatementCopies;
class QFileDialog;

class ORVAccountWebConnectFileSelectionStep : public ORVAccountSetupFormStep<ORVAccountWebConnectFileView>,
                                              public ORVMLayoutFileDropImageViewDelegate,
                                              public ORVWebsiteViewControllerDelegate {
    Q_OBJECT
public:
    static inline const QString placeholderIdentifier = QStringLiteral("account-web-connect");
    // The browser sheet's size.
    static inline const QSize browserSize = QSize(800, 700);

    explicit ORVAccountWebConnectFileSelectionStep(const QVariantMap& params);
    ~ORVAccountWebConnectFileSelectionStep() override;
    QString className() const override { return QStringLiteral("ORVAccountWebConnectFileSelectionStep"); }

    void didLoadScreen() override;

    // QIF, OFX and CSV, in that order.
    static QStringList importableUTIs();
    // The open panel's filters: the three kinds together, then one a kind.
    static QStringList importableNameFilters();
    // The site of the session's account configuration.
    QUrl websiteURL() const;

    // The first URL becomes "webConnectSourceFileURL" and the process goes on with "success".
    void importFiles(const QList<QUrl>& urls);
    // The browser sheet on the bank's site; nothing without a site.
    void showBrowser();
    // The open panel as a sheet on the assistant: one file of the three kinds.
    void chooseFile();

    // ---- The drop area ----
    // Any file is offered to the step, which looks at it itself (the desktop's types name no OFX).
    std::optional<QStringList> contentTypesAcceptedByFileDropImageView(ORVMLayoutFileDropImageView*) override;
    std::optional<bool> fileDropImageViewCanAcceptFiles(ORVMLayoutFileDropImageView*, const QList<QUrl>& files) override;
    std::optional<bool> fileDropImageViewAcceptDraggedFiles(ORVMLayoutFileDropImageView*, const QList<QUrl>& files) override;

    // ---- The browser ----
    void websiteViewControllerDidDownloadFile(ORVWebBrowserViewController* controller, const QUrl& file) override;
    ORVWebBrowserWindowController* browserWindowController() const { return m_browserWindowController; }

    ORVAccountWebConnectFileView* form() { return m_placedForm.view(); }
    // Where the private folder of the downloaded copies is made (the cache folder by default); set
    // before the first download.
    void setCopiesParentFolder(const QString& folder) { m_copiesParentFolder = folder; }
    // The private folder of the downloaded copies; empty before the first download.
    QString copiesFolder() const;

private:
    ORVWebConnectStatementCopies& copies();
    void endBrowserSheet();

    QPointer<ORVWebBrowserWindowController> m_browserWindowController;
    std::shared_ptr<ORVWebConnectStatementCopies> m_copies;
    QString m_copiesParentFolder;
};
