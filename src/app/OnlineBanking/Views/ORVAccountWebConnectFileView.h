#pragma once
// The page of a statement file from the bank: a framed drop area ("fileWellBackground") holding the
// drop view ("fileWell") with its caption ("fileWellLabel") on top, and under it the address of
// the bank's web site, where the file can be downloaded in the browser sheet.
#include <QUrl>
#include <QWidget>

class ORVMLayoutFileDropImageView;
class QFrame;
class QLabel;

class ORVAccountWebConnectFileView : public QWidget {
    Q_OBJECT
public:
    explicit ORVAccountWebConnectFileView(QWidget* parent = nullptr);

    ORVMLayoutFileDropImageView* fileWell() const { return m_fileWell; }
    QFrame* fileWellBackground() const { return m_fileWellBackground; }
    QLabel* fileWellLabel() const { return m_fileWellLabel; }
    QLabel* websiteLabel() const { return m_websiteLabel; }

    // An empty URL says that no site is known.
    void setWebsiteURL(const QUrl& url);

private:
    QFrame* m_fileWellBackground;
    ORVMLayoutFileDropImageView* m_fileWell;
    QLabel* m_fileWellLabel;
    QLabel* m_websiteLabel;
};
