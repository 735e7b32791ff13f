/*
 * Builds a dialog that shows one read-only notice and, for certain accounts, fetches its attached
 * file by FTP and opens it. The constructor creates the widgets and then calls Load, which decides
 * once whether attachments apply, reads the FTP settings and lays out the lower part of the window
 * to match. No code here fills in title, text, time or file name; the header's accessors expose
 * those widgets for that. A click on the download button reads the file name back from its label,
 * so the label is the real input of the download.
 */
#include "services/FrmNotice.h"

#include <QFileInfo>

#include "db/Options.h"
#include "db/SessionState.h"
#include "platform/Config.h"
#include "platform/Messages.h"
#include "platform/NumberFormat.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "services/FtpClient.h"
#include "shell/Base64.h"
#include "shell/modFrmCtrl.h"

namespace services {

namespace {

QRect Tw(int left, int top, int width, int height) {
    return QRect(platform::TwipsToPixelsX(left), platform::TwipsToPixelsY(top),
                 platform::TwipsToPixelsX(width), platform::TwipsToPixelsY(height));
}

}  // namespace

FrmNotice::FrmNotice(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmNotice"));
    setWindowTitle(QStringLiteral("공지사항"));
    setWindowFlags((windowFlags() & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint)) |
                   Qt::MSWindowsFixedSizeDialogHint);
    // This makes 6810 by 4700 twips. A field at left 120 with width 6570 ends at 6690, which
    // leaves the same margin of 120 on the right.
    setFixedSize(platform::TwipsToPixelsX(6930 - 120), platform::TwipsToPixelsY(5100 - 400));

    txtTitle_ = new QLineEdit(this);
    txtTitle_->setObjectName(QStringLiteral("txtTitle"));
    txtTitle_->setReadOnly(true);
    txtTitle_->setGeometry(Tw(120, 120, 6570, 330));
    QFont bold = txtTitle_->font();
    bold.setBold(true);
    txtTitle_->setFont(bold);

    txtMemo_ = new QPlainTextEdit(this);
    txtMemo_->setObjectName(QStringLiteral("txtMemo"));
    txtMemo_->setReadOnly(true);
    txtMemo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    Label1_ = new QLabel(QStringLiteral("공지일시:"), this);
    Label1_->setObjectName(QStringLiteral("Label1"));
    lblTime_ = new QLabel(this);
    lblTime_->setObjectName(QStringLiteral("lblTime"));
    Label2_ = new QLabel(QStringLiteral("첨부파일:"), this);
    Label2_->setObjectName(QStringLiteral("Label2"));
    lblAddFileName_ = new QLabel(this);
    lblAddFileName_->setObjectName(QStringLiteral("lblAddFileName"));
    btnAddFileOpen_ = new QPushButton(QStringLiteral("파일다운로드"), this);
    btnAddFileOpen_->setObjectName(QStringLiteral("btnAddFileOpen"));
    ProgressBar1_ = new QProgressBar(this);
    ProgressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1_->setTextVisible(false);
    ProgressBar1_->hide();
    btnClose_ = new QPushButton(QStringLiteral("닫기 &C"), this);
    btnClose_->setObjectName(QStringLiteral("btnClose"));

    connect(btnAddFileOpen_, &QPushButton::clicked, this, &FrmNotice::OnDownloadClick);
    connect(btnClose_, &QPushButton::clicked, this, &QDialog::close);
    // Must come last, because Load places and hides the widgets created above.
    Load();
}

// The setting is a comma-separated list. Case and spaces around an entry do not matter, so "a1,
// B2" matches the user "b2". An empty user name matches nothing.
bool FrmNotice::AttachmentsFor(const QString& dbUser) {
    const QStringList ids =
        platform::ConfigValue(QStringLiteral("subscribers"), QStringLiteral("dovra_accounts"))
            .split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& id : ids)
        if (!dbUser.isEmpty() && id.trimmed().compare(dbUser.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString FrmNotice::GetAttachDir() {
    return platform::DataSubfolder(QStringLiteral("주문공지사항첨부파일"));
}

void FrmNotice::Load() {
    shell::ApplyFormStyle(this);
    attachOn_ = AttachmentsFor(db::gsDBUser);
    // The time and the close button stand on the bottom row; the attachment line (when shown)
    // above it; the text box takes the room above them, so that its scroll bar ends inside the
    // window.
    const int memoTop = platform::TwipsToPixelsY(510);
    // The rows are measured upwards from the window's lower edge. In twips, a height of 4700 puts
    // the bottom row at 4280 and the attachment row at 3770. The text box starts at 510 and ends
    // at 3680 with attachments or at 4190 without them.
    const int bottom = height() - platform::TwipsToPixelsY(420);
    const int rowTop = bottom - platform::TwipsToPixelsY(510);
    const int memoBottom = (attachOn_ ? rowTop : bottom) - platform::TwipsToPixelsY(90);
    txtMemo_->setGeometry(QRect(platform::TwipsToPixelsX(120), memoTop, platform::TwipsToPixelsX(6570),
                                memoBottom - memoTop));
    if (attachOn_) {
        ftpIp_ = db::GetOption(db::opt::FtpIp);
        // The id and the password are stored encoded and have to be decoded before the login;
        // address and port are used as stored.
        ftpUser_ = shell::DecodeStr(db::GetOption(db::opt::FtpId));
        ftpPwd_ = shell::DecodeStr(db::GetOption(db::opt::FtpPwd));
        ftpPort_ = int(platform::Val(db::GetOption(db::opt::FtpPort)));
        // Each member has its own folder on the server: member "A1" reads from "image/A1".
        remoteFolder_ = QStringLiteral("image/") + db::gsMembID;
        // Here dy is relative to the attachment row. The button's -30 centres its height of 360 on
        // the labels' 300, and the progress bar at 345 fits between this row and the bottom row
        // 510 below.
        const auto tw = [rowTop](int left, int dy, int width, int h) {
            return QRect(platform::TwipsToPixelsX(left), rowTop + platform::TwipsToPixelsY(dy),
                         platform::TwipsToPixelsX(width), platform::TwipsToPixelsY(h));
        };
        Label2_->setGeometry(tw(120, 0, 900, 300));
        lblAddFileName_->setGeometry(tw(1020, 0, 3300, 300));
        btnAddFileOpen_->setGeometry(tw(4380, -30, 1350, 360));
        ProgressBar1_->setGeometry(tw(120, 345, 5610, 90));
    }
    // The progress bar is not switched here: it stays hidden from the constructor on and shows
    // only while a download runs.
    Label2_->setVisible(attachOn_);
    lblAddFileName_->setVisible(attachOn_);
    btnAddFileOpen_->setVisible(attachOn_);
    Label1_->setGeometry(QRect(platform::TwipsToPixelsX(120), bottom, platform::TwipsToPixelsX(900),
                               platform::TwipsToPixelsY(300)));
    lblTime_->setGeometry(QRect(platform::TwipsToPixelsX(1020), bottom, platform::TwipsToPixelsX(3300),
                                platform::TwipsToPixelsY(300)));
    btnClose_->setGeometry(QRect(platform::TwipsToPixelsX(5340), bottom - platform::TwipsToPixelsY(30),
                                 platform::TwipsToPixelsX(1350), platform::TwipsToPixelsY(360)));
}

void FrmNotice::OnDownloadClick() {
    const QString name = lblAddFileName_->text();
    if (name.isEmpty()) return;
    // The transfer runs inside this call, so the bar can be hidden as soon as it returns.
    ProgressBar1_->show();
    DownloadAttachment(name);
    ProgressBar1_->hide();
}

void FrmNotice::DownloadAttachment(const QString& fileName) {
    // The name comes from the notice: it must name a file inside the attachment folder.
    if (!IsPlainFileName(fileName)) {
        // A refused name ends here, before a path is built from it or a connection is opened.
        platform::MsgBox(QStringLiteral("파일명을 알수 없습니다."));
        return;
    }
    platform::WaitCursor wait;
    if (FTP_Open(ftpIp_, ftpUser_, ftpPwd_, ftpPort_, 0)) {
        const QString localDir = GetAttachDir();
        const QString localPath = localDir + QLatin1Char('/') + fileName;
        const QString remotePath = remoteFolder_ + QLatin1Char('/') + fileName;
        bool upToDate = false;
        const QFileInfo local(localPath);
        if (local.isFile()) {
            // The server's entry is text separated by semicolons, with the size in the second
            // field. For "a.pdf;2048" and a local file of 2048 bytes the transfer is skipped.
            const QStringList entry = FTP_FindFile(remotePath, 0).split(QLatin1Char(';'));
            if (entry.size() > 1) {
                const qint64 size = entry.at(1).toLongLong();
                // A size of 0, which unreadable text also gives, never counts as up to date, so
                // the file is then fetched again.
                upToDate = size != 0 && size == local.size();
            }
        }
        // The local copy is opened if it is current or was fetched successfully; a failed transfer
        // opens nothing.
        if (upToDate || FTP_DownLoad(remotePath, localDir, fileName, ProgressBar1_, 0))
            platform::Processes().ShellOpen(localPath);
    }
    // Stands outside the condition, so it runs after a failed open as well.
    FTP_Close();
}

}  // namespace services
