/*
 * Shows a grid's columns as a checklist and writes the ticks back to the window's layout file.
 * SetParam has to run first: it picks the mode, remembers the window and grid, and fills the list,
 * with each item carrying its column number. cmdSave_Click writes one value per listed item under
 * the key KeyOf gives, and does nothing without a window and grid. changed_ records unsaved ticks
 * and makes reject ask before closing.
 */
#include "grid/FrmSprRPTCol.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "grid/SpreadGrid.h"
#include "grid/modFormIni.h"
#include "platform/AppError.h"
#include "platform/IniFile.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/Twips.h"

namespace grid {
namespace {

const QString kReportText = QStringLiteral("- 체크한 컬럼만 보고서에 나타납니다.");
const QString kHiddenText = QStringLiteral("- 체크된 컬럼은 그리드에서 숨겨집니다.");

}  // namespace

FrmSprRPTCol::FrmSprRPTCol(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("FrmSprRPTCol"));
    setWindowTitle(QStringLiteral("보고서용 컬럼설정"));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("List1"));
    label_ = new QLabel(kReportText, this);
    label_->setObjectName(QStringLiteral("Label1"));
    all_ = new QCheckBox(QStringLiteral("전체(&A)"), this);
    all_->setObjectName(QStringLiteral("chkAll"));
    save_ = new QPushButton(QStringLiteral("저장(&S)"), this);
    save_->setObjectName(QStringLiteral("cmdSave"));
    close_ = new QPushButton(QStringLiteral("닫기(&C)"), this);
    close_->setObjectName(QStringLiteral("cmdClose"));
    // Push buttons in a dialog are auto-default otherwise, and Enter in the list would press one
    // of them.
    save_->setAutoDefault(false);
    close_->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(all_);
    buttons->addStretch();
    buttons->addWidget(save_);
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(label_);
    layout->addLayout(buttons);
    setFixedSize(platform::TwipsToPixelsX(4200), platform::TwipsToPixelsY(5400));
    // Follows setFixedSize because rect() must already have the final size for the centring.
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());

    connect(list_, &QListWidget::itemChanged, this, [this] {
        // itemChanged also fires while SetParam builds the items, so only changes made after
        // filling, with the dialog on screen, count as the user's.
        if (!filling_ && isVisible()) changed_ = true;
    });
    connect(all_, &QCheckBox::clicked, this, [this](bool on) {
        for (int i = 0; i < list_->count(); ++i) list_->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        // Set outright: a click counts as a change even when no tick differed.
        changed_ = true;
    });
    connect(save_, &QPushButton::clicked, this, &FrmSprRPTCol::cmdSave_Click);
    connect(close_, &QPushButton::clicked, this, &FrmSprRPTCol::cmdClose_Click);
}

void FrmSprRPTCol::SetParam(QWidget* Frm, SpreadGrid* sp, bool bFiledHideYn) {
    frm_ = Frm;
    sp_ = sp;
    hiddenMode_ = bFiledHideYn;
    filling_ = true;
    list_->clear();
    if (hiddenMode_) {
        setWindowTitle(QStringLiteral("컬럼 [보기/숨김] 설정"));
        label_->setText(kHiddenText);
    } else {
        setWindowTitle(QStringLiteral("보고서용 컬럼설정"));
    }
    if (Frm && sp) {
        const QString path = FormIniPath(Frm->objectName());
        const bool exists = QFileInfo::exists(path);
        const platform::IniDocument doc = platform::IniDocument::Read(path);
        const QString base = sp->objectName();
        for (int c = 1; c <= sp->MaxCols(); ++c) {
            bool ticked;
            if (hiddenMode_) {
                // The grid's ColId takes no column, so the column is set on the grid first.
                sp->setCol(c);
                const QString id = sp->ColId();
                // A missing entry reads as "0" and the column is listed; a value starting with
                // anything else leaves it out.
                if (!doc.Value(base + QStringLiteral("_FILEDHIDE_INIT"), id, QStringLiteral("0")).startsWith(u'0'))
                    continue;
                ticked = doc.Value(base + QStringLiteral("_FILEDHIDE"), id, QStringLiteral("0")).startsWith(u'1');
            } else {
                if (sp->Model()->ColHidden(c)) continue;
                // Columns start ticked: without a file all are, and with one a column lacking an
                // entry reads as "1".
                ticked = !exists ||
                         doc.Value(base + QStringLiteral("_RPTCOL"), QString::number(c), QStringLiteral("1")).startsWith(u'1');
            }
            // Giving list_ as the parent inserts the item at once, so the calls below can already
            // emit itemChanged; filling_ keeps them from counting.
            auto* item = new QListWidgetItem(sp->Model()->Text(c, 0), list_);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            // List positions and column numbers part once a column is skipped: with column 3 left
            // out, the third item is column 4.
            item->setData(Qt::UserRole, c);
            item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        }
    }
    filling_ = false;
    changed_ = false;
}

QString FrmSprRPTCol::KeyOf(const QListWidgetItem* item) const {
    const int c = item->data(Qt::UserRole).toInt();
    if (!hiddenMode_) return QString::number(c);
    // sp_ is a QPointer and turns null if the grid is destroyed, which gives an empty key.
    return sp_ ? sp_->Model()->ColId(c) : QString();
}

void FrmSprRPTCol::cmdSave_Click() {
    if (!frm_ || !sp_) return;
    const QString where = QStringLiteral("cmdSave_Click of Form FrmSprRPTCol");
    const platform::AppError failed(75, QStringLiteral("FrmSprRPTCol"), QStringLiteral("Path/File access error"));
    // Checked before the first write, so a folder that is not available changes nothing.
    if (platform::DataSubfolder(QStringLiteral("FormIni")).isEmpty()) {
        platform::ErrBox(failed, where);
        return;
    }
    const QString path = FormIniPath(frm_->objectName());
    const QString section = sp_->objectName() + (hiddenMode_ ? QStringLiteral("_FILEDHIDE") : QStringLiteral("_RPTCOL"));
    for (int i = 0; i < list_->count(); ++i) {
        const QListWidgetItem* item = list_->item(i);
        // Unticked items are written too: in report mode a missing entry would read as ticked next
        // time.
        const QString value = item->checkState() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0");
        // A file that cannot be written is not reported as saved.
        if (!platform::WriteIniString(path, section, KeyOf(item), value)) {
            // Items before the failing one are already in the file. The dialog stays open with its
            // ticks, and saving again writes them all.
            platform::ErrBox(failed, where);
            return;
        }
    }
    if (hiddenMode_) {
        // Set in hidden-column mode only; report mode shows a message instead.
        m_bOK = true;
    } else {
        platform::MsgBox(QStringLiteral("저장을 완료하였습니다."), platform::vbOKOnly);
    }
    changed_ = false;
    frm_ = nullptr;
    sp_ = nullptr;
    QDialog::accept();
}

// Goes through the override below, so the button asks the same question as Esc.
void FrmSprRPTCol::cmdClose_Click() { reject(); }

bool FrmSprRPTCol::MayClose() {
    if (!changed_) return true;
    return platform::MsgYesNo(QStringLiteral("수정된 내용이 저장되지 않았습니다. 그래도, 닫으시겠습니까?")) == platform::vbYes;
}

void FrmSprRPTCol::reject() {
    // Returning without calling QDialog::reject keeps the dialog open, with its window and grid
    // still set for a later save.
    if (!MayClose()) return;
    frm_ = nullptr;
    sp_ = nullptr;
    QDialog::reject();
}

}  // namespace grid
