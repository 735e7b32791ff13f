#include "select/FrmLensOrd.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <algorithm>

#include "controls/YQText.h"
#include "db/Action.h"
#include "db/cMySQL.h"
#include "db/modMySQL_Func.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "platform/CommandGate.h"
#include "platform/Messages.h"
#include "platform/Twips.h"
#include "select/LensOrdData.h"
#include "select/StoredValues.h"
#include "shell/modFrmCtrl.h"

namespace selection {

namespace {

QRect Twips(int left, int top, int width, int height) {
    return QRect(platform::TwipsToPixelsX(left), platform::TwipsToPixelsY(top), platform::TwipsToPixelsX(width),
                 platform::TwipsToPixelsY(height));
}

const QString kSemicolon = QStringLiteral("특수문자(;)는 입력할수 없습니다.");

}  // namespace

FrmLensOrd::FrmLensOrd(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmLensOrd"));
    setWindowTitle(QStringLiteral("렌즈 주문"));
    setWindowFlags((windowFlags() | Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) &
                   ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));
    setFixedSize(Twips(0, 0, 7620, 1965).size());

    spList = new grid::SpreadGrid(this);
    spList->setObjectName(QStringLiteral("spList"));
    spList->setGeometry(Twips(45, 45, 7530, 1380));
    spList->setMaxCols(8);
    spList->setMaxRows(4);
    const char* heads[] = {"도수", "sph", "cyl", "axis", "add", "prism", "Rx", "prs"};
    for (int c = 1; c <= 8; ++c) {
        spList->Model()->SetText(c, 0, QString::fromUtf8(heads[c - 1]));
        spList->SetColWidth(c, c == 1 ? 6 : 8);
    }

    auto* lblBigo = new QLabel(QStringLiteral("비고:"), this);
    lblBigo->setGeometry(Twips(45, 1515, 500, 315));
    txtBigo = new controls::YQText(this);
    txtBigo->setObjectName(QStringLiteral("txtBigo"));
    txtBigo->setGeometry(Twips(560, 1515, 4400, 315));
    btnSave = new QPushButton(QStringLiteral("저장 F2  "), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setGeometry(Twips(5100, 1470, 1200, 405));
    btnClose = new QPushButton(QStringLiteral("닫기 &C   "), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setGeometry(Twips(6375, 1470, 1200, 405));
    for (QPushButton* b : {btnSave, btnClose}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    // A click or key of the dialog finds a cell the user is typing into ended first, its text in
    // the grid, as leaving the cell ends it.
    platform::GuardCommands(this, {[this] { return EndOpenEdit(); }, {spList->viewport()}});
    connect(btnSave, &QPushButton::clicked, this, &FrmLensOrd::btnSave_Click);
    connect(btnClose, &QPushButton::clicked, this, &FrmLensOrd::close);
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    f2->setContext(Qt::WindowShortcut);
    connect(f2, &QShortcut::activated, this, [this] {
        if (btnSave->isEnabled()) btnSave_Click();
    });
    connect(spList, &grid::SpreadGrid::EditMode, this, [this](int col, int row, int mode, bool changeMade) {
        if (mode == 0) CellEdited(col, row, changeMade);
    });
    // A ";" would split the field in two when the text is read back.
    connect(spList, &grid::SpreadGrid::KeyPress, this, [](int& key) {
        if (key == ';') key = 0;
    });
    connect(spList, &grid::SpreadGrid::Advance, this, [this](bool next) {
        if (next) txtBigo->setFocus(Qt::TabFocusReason);
    });
    connect(txtBigo, &controls::ControlBase::Change, this, [this] {
        if (isVisible()) changed_ = true;
    });
    connect(txtBigo, &controls::ControlBase::GotFocus, this, [] { shell::SelectAllText(); });

    // ---- load ----
    shell::ApplyFormStyle(this, true);
    m_sData.clear();
    changed_ = false;
    grid::CommonSpreadDesign(spList, false, false, false, false, false);
    // Captions: R and L in column 1, m/m, curve and inside in row 3; the value cells take text of
    // at most 60 characters; the rest of row 4 is not used.
    spList->Model()->SetText(1, 1, QStringLiteral("R"));
    spList->Model()->SetText(1, 2, QStringLiteral("L"));
    spList->Model()->SetText(6, 3, QStringLiteral("m/m"));
    spList->Model()->SetText(7, 3, QStringLiteral("curve"));
    spList->Model()->SetText(8, 3, QStringLiteral("inside"));
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 8; ++c) {
            const bool value = (r <= 2 && c >= 2) || (r == 4 && c >= 6);
            grid::SheetModel* m = spList->Model();
            m->SetAttr(c, r, grid::Attr::Lock, !value);
            if (value)
                m->SetAttr(c, r, grid::Attr::TypeMaxEditLen, 60);
            else
                m->SetAttr(c, r, grid::Attr::BackColor, grid::GetLockBackColor());
            if (!value) m->SetAttr(c, r, grid::Attr::TypeHAlign, 2);
        }
    spList->SetActiveCell(2, 1);
    // Tab goes from value cell to value cell; after the last one the memo takes the focus.
    spList->setProcessTab(true);

    // The grid shows every cell without scroll bars: it takes the room its headings, rows and
    // columns need where that is more than its design size, and the memo, the buttons and the
    // dialog grow with it.
    const int frame = 2 * spList->frameWidth();
    int needW = frame + (spList->verticalHeader()->isHidden() ? 0 : spList->verticalHeader()->sizeHint().width());
    for (int c = 0; c < spList->model()->columnCount(); ++c) needW += spList->columnWidth(c);
    int needH = frame + (spList->horizontalHeader()->isHidden() ? 0 : spList->horizontalHeader()->sizeHint().height());
    for (int r = 0; r < spList->model()->rowCount(); ++r) needH += spList->rowHeight(r);
    const QPoint grow(std::max(0, needW - spList->width()), std::max(0, needH - spList->height()));
    spList->resize(spList->size() + QSize(grow.x(), grow.y()));
    lblBigo->move(lblBigo->pos() + QPoint(0, grow.y()));
    txtBigo->move(txtBigo->pos() + QPoint(0, grow.y()));
    btnSave->move(btnSave->pos() + grow);
    btnClose->move(btnClose->pos() + grow);
    setFixedSize(size() + QSize(grow.x(), grow.y()));
}

void FrmLensOrd::DispData(const QString& sData, bool bAllowEdit) {
    if (!sData.isEmpty()) {
        const QStringList f = sData.split(QLatin1Char(';'));
        txtBigo->setText(f.value(0));
        for (int i = 1; i < kLensFieldCount && i < f.size(); ++i) {
            const LensCell cell = LensFieldCell(i);
            spList->Model()->SetText(cell.col, cell.row, f[i]);
        }
    }
    if (!bAllowEdit) {
        spList->setEnabled(false);
        txtBigo->setEnabled(false);
        btnSave->setEnabled(false);
    }
    changed_ = false;
}

void FrmLensOrd::CellEdited(int col, int row, bool changeMade) {
    if (!changeMade) return;
    changed_ = true;
    grid::SheetModel* m = spList->Model();
    if (row == 1 && col >= 2 && col <= 8 && m->Text(col, 2).isEmpty()) m->SetText(col, 2, m->Text(col, 1));
}

bool FrmLensOrd::EndOpenEdit() {
    if (spList->IsEditing()) {
        spList->EndEdit();
        spList->FlushEvents();
    }
    return true;
}

void FrmLensOrd::btnSave_Click() {
    EndOpenEdit();
    if (txtBigo->Text().contains(QLatin1Char(';'))) {
        platform::MsgInfo(kSemicolon);
        txtBigo->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The order window stores the text in the line's remark: characters the database cannot hold
    // are named here, before anything is handed back.
    if (RefuseUnstorableText(QStringLiteral("비고"), txtBigo->Text())) {
        txtBigo->setFocus(Qt::OtherFocusReason);
        return;
    }
    QStringList fields{txtBigo->Text()};
    for (int i = 1; i < kLensFieldCount; ++i) {
        const LensCell cell = LensFieldCell(i);
        grid::SheetModel* m = spList->Model();
        const QString v = m->Text(cell.col, cell.row);
        // The cell's name: its row's caption and its column's heading, or the caption above it.
        const QString name = cell.row == 4 ? m->Text(cell.col, 3)
                                           : m->Text(1, cell.row) + QLatin1Char(' ') + m->Text(cell.col, 0);
        const bool semicolon = v.contains(QLatin1Char(';'));  // pasted in
        if (semicolon) platform::MsgInfo(kSemicolon);
        if (semicolon || RefuseUnstorableText(name, v)) {
            spList->SetActiveCell(cell.col, cell.row);
            spList->setFocus(Qt::OtherFocusReason);
            return;
        }
        fields << v;
    }
    const QString text = JoinLensOrdData(fields);
    if (LensOrdDataBlank(text)) {
        platform::MsgInfo(QStringLiteral("입력된 데이터가 없습니다."));
        m_sData.clear();
        return;
    }
    // The order window stores the text in the line's remark column and refuses what the column
    // cannot hold: that is said here, while the dialog still holds everything typed.
    if (maxChars_ < 0) {
        // A read that failed tells no limit: the dialog says it could not read, keeps everything
        // typed and hands nothing back; the next save reads again.
        db::StatementOutcome failed;
        const int chars = LensOrdDataMaxChars(&failed);
        if (chars < 0) {
            db::TellReadFailure(failed);
            return;
        }
        maxChars_ = chars;
    }
    if (LensOrdDataTooLong(text, maxChars_)) {
        platform::MsgInfo(LensOrdDataTooLongText(maxChars_, int(text.size())));
        txtBigo->setFocus(Qt::OtherFocusReason);
        return;
    }
    changed_ = false;
    m_sData = text;
    accept();
}

bool FrmLensOrd::ConfirmClose() {
    // A value typed into a cell and not left is an unsaved edit too (the title bar's close and the
    // program's end come by no command).
    EndOpenEdit();
    if (!changed_) return true;
    if (platform::MsgYesNo(QStringLiteral("입력한 내용이 저장되지 않았습니다.\r\n그래도, 종료하시겠습니까?")) != platform::vbYes)
        return false;
    changed_ = false;
    return true;
}

void FrmLensOrd::reject() {
    if (ConfirmClose()) QDialog::reject();
}

void FrmLensOrd::closeEvent(QCloseEvent* e) {
    if (!ConfirmClose()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

}  // namespace selection
