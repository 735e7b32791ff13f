#pragma once
// One notice of the wholesaler: title, text, time and, for the subscribers whose notices carry
// attachments, the attached file's name with a button that fetches it from the subscriber's FTP
// server into the attachment folder and opens it.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace services {

class FrmNotice : public QDialog {
    Q_OBJECT
  public:
    explicit FrmNotice(QWidget* parent = nullptr);

    QLineEdit* txtTitle() const { return txtTitle_; }
    QPlainTextEdit* txtMemo() const { return txtMemo_; }
    QLabel* lblTime() const { return lblTime_; }
    QLabel* lblAddFileName() const { return lblAddFileName_; }
    QPushButton* btnAddFileOpen() const { return btnAddFileOpen_; }
    QPushButton* btnClose() const { return btnClose_; }
    QProgressBar* ProgressBar1() const { return ProgressBar1_; }
    bool AttachmentsOn() const { return attachOn_; }
    QString RemoteFolder() const { return remoteFolder_; }

    // The folder the attachments are kept in (created when missing).
    static QString GetAttachDir();
    // True when the subscriber account's notices carry attachments (config.ini [subscribers]
    // dovra_accounts).
    static bool AttachmentsFor(const QString& dbUser);

  private:
    void Load();
    void OnDownloadClick();
    void DownloadAttachment(const QString& fileName);

    QLineEdit* txtTitle_;
    QPlainTextEdit* txtMemo_;
    QLabel *Label1_, *lblTime_, *Label2_, *lblAddFileName_;
    QPushButton *btnAddFileOpen_, *btnClose_;
    QProgressBar* ProgressBar1_;

    bool attachOn_ = false;
    QString ftpIp_, ftpUser_, ftpPwd_, remoteFolder_;
    int ftpPort_ = 21;
};

}  // namespace services
