/*
 * Lets the user set paper direction, margins and preview zoom for the grid in gPrintGrid, and puts
 * them in force on OK. Load fills the controls from the grid's print settings, where margins are
 * twips, while the boxes show inches with two decimals. cmdOK_Click first has MarginsLeavePage
 * compare paper, margins and the list's needed size, all as whole hundredths of an inch. After
 * that check passes, the values go to the preview, the grid and the saved settings, and the dialog
 * closes. A refusal returns before anything is written.
 */
#include "grid/FrmSPPrint_PageSetup.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "grid/FrmSPPrint_HeaderFooter.h"
#include "grid/GridPrinter.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpreadPrint.h"
#include "platform/Messages.h"
#include "shell/modFrmCtrl.h"

namespace grid {

namespace {

// The position in this list is the zoom type itself: Load selects by giPrintZoomType and
// cmdOK_Click stores the chosen index. The order therefore has to match
// FrmSPPrint_Preview::SetZoomType, where for example 3 is 75 percent and 8 is the page height.
const char* const kZoomItems[14] = {"200%",       "150%",        "100%",       "75%",       "50%",
                                    "25%",        "10%",         "Page Width", "Page Height", "Whole Page",
                                    "Two Pages", "Three Pages", "Four Pages", "Six Pages"};

// A margin in twips as the box shows it: inches with two decimals; the box holds at most 9.99.
QString MarginText(double twips) {
    // An inch is 1440 twips, so 1080 becomes "0.75". The upper limit exists because the input mask
    // has one digit before the point; "10.00" would not fit it.
    const double inches = std::clamp(twips / 1440.0, 0.0, 9.99);
    return QString::number(inches, 'f', 2);
}

// The A4 paper's width and height in hundredths of an inch, to the two places the margin boxes
// take: 8.27 and 11.69 upright.
int PaperHundredths(bool landscape, bool width) {
    // The comparison swaps the sides when exactly one flag is set the other way: upright width
    // gives 827, landscape width takes the A4 height and gives 1169.
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Inch);
    return int(std::lround((width != landscape ? a4.width() : a4.height()) * 100));
}

QString Inches(int hundredths) { return QString::number(hundredths / 100.0, 'f', 2); }

}  // namespace

// Load comes last because it fills controls that the lines before it create.
FrmSPPrint_PageSetup::FrmSPPrint_PageSetup(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmSPPrint_PageSetup"));
    setWindowTitle(QStringLiteral("Setup"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* orient = new QGroupBox(QStringLiteral("출력 방향 - 페이지 맞춤시 적용안됨"), this);
    auto* ol = new QHBoxLayout(orient);
    optOrient[0] = new QRadioButton(QStringLiteral("세로"), orient);
    optOrient[1] = new QRadioButton(QStringLiteral("가로"), orient);
    optOrient[0]->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    optOrient[1]->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    ol->addWidget(optOrient[0]);
    ol->addWidget(optOrient[1]);

    auto* margins = new QGroupBox(QStringLiteral("여백 설정 (inch) - 페이지 맞춤시 적용안됨"), this);
    auto* ml = new QGridLayout(margins);
    const char* const labels[4] = {"Left:", "Right:", "Top:", "Bottom:"};
    for (int i = 0; i < 4; ++i) {
        txtMargin[i] = new QLineEdit(margins);
        // The mask makes both decimals optional and shows an empty place as "_", which MarginLeave
        // and MarginValue later read as zero.
        txtMargin[i]->setInputMask(QStringLiteral("0.00;_"));
        txtMargin[i]->setMaximumWidth(60);
        // Lets eventFilter see the box lose the focus, so that its empty places get filled.
        txtMargin[i]->installEventFilter(this);
        // Two boxes share a row, each after its label: i = 3 lands in row 1 with the label in
        // column 2 and the box in column 3.
        ml->addWidget(new QLabel(QString::fromLatin1(labels[i]), margins), i / 2, (i % 2) * 2);
        ml->addWidget(txtMargin[i], i / 2, (i % 2) * 2 + 1);
    }

    auto* hf = new QGroupBox(QStringLiteral("머릿말/꼬릿말 설정"), this);
    auto* hl = new QHBoxLayout(hf);
    cmdHeadFoot = new QPushButton(QStringLiteral("머릿말/꼬릿말 변경"), hf);
    hl->addWidget(cmdHeadFoot);
    connect(cmdHeadFoot, &QPushButton::clicked, this, &FrmSPPrint_PageSetup::cmdHeadFoot_Click);

    auto* zoom = new QGroupBox(QStringLiteral("미리보기 확대 설정"), this);
    auto* zl = new QHBoxLayout(zoom);
    zl->addWidget(new QLabel(QStringLiteral("Zoom:"), zoom));
    cboZoom = new QComboBox(zoom);
    cboZoom->setEditable(false);
    zl->addWidget(cboZoom, 1);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(cmdOK, &QPushButton::clicked, this, &FrmSPPrint_PageSetup::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto* main = new QVBoxLayout(this);
    // A fixed dialog: the size its contents need, which the user cannot change.
    main->setSizeConstraint(QLayout::SetFixedSize);
    main->addWidget(orient);
    main->addWidget(margins);
    main->addWidget(hf);
    main->addWidget(zoom);
    main->addLayout(buttons);
    Load();
}

void FrmSPPrint_PageSetup::Load() {
    // Without a grid the margin boxes and the zoom list stay empty.
    if (!gPrintGrid) return;
    const GridPrintSettings& s = PrintSettings(gPrintGrid);
    // Any scaling method other than 0 shuts the orientation and margin controls. MarginsLeavePage
    // takes the disabled first box as its sign to skip the checks.
    if (s.scalingMethod != 0) {
        for (QRadioButton* o : optOrient) o->setEnabled(false);
        for (QLineEdit* e : txtMargin) e->setEnabled(false);
    }
    txtMargin[0]->setText(MarginText(s.marginLeft));
    txtMargin[1]->setText(MarginText(s.marginRight));
    txtMargin[2]->setText(MarginText(s.marginTop));
    txtMargin[3]->setText(MarginText(s.marginBottom));
    optOrient[s.orientation == kPrintLandscape ? 1 : 0]->setChecked(true);
    for (const char* item : kZoomItems) cboZoom->addItem(QString::fromLatin1(item));
    // A stored zoom type outside the list shows the default view's entry.
    cboZoom->setCurrentIndex(giPrintZoomType >= 0 && giPrintZoomType <= 13 ? giPrintZoomType : 8);
}

bool FrmSPPrint_PageSetup::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusOut) {
        for (int i = 0; i < 4; ++i)
            if (o == txtMargin[i]) MarginLeave(i);
    }
    // The event is passed on, so the box still handles its own loss of focus.
    return QDialog::eventFilter(o, e);
}

void FrmSPPrint_PageSetup::MarginLeave(int index) {
    // displayText keeps the "_" of an empty place, whereas text() drops it. "1._5" therefore
    // becomes "1.05" and not "1.5".
    QString t = txtMargin[index]->displayText();
    t.replace(QLatin1Char('_'), QLatin1Char('0'));
    txtMargin[index]->setText(t);
}

double FrmSPPrint_PageSetup::MarginValue(int index) const {
    // Does the same filling as MarginLeave without touching the box, so the value is right even
    // while the box still has the focus. Text that is no number counts as 0.
    QString t = txtMargin[index]->displayText();
    t.replace(QLatin1Char('_'), QLatin1Char('0'));
    double v;
    return ParseNumber(t, &v) ? v : 0;
}

bool FrmSPPrint_PageSetup::MarginsLeavePage(bool* fit) {
    *fit = false;
    // Fitting to the page keeps the boxes shut: there is nothing the user could change.
    if (!txtMargin[0]->isEnabled()) return true;
    const bool landscape = optOrient[1]->isChecked();
    const QString paper = landscape ? QStringLiteral("A4 가로") : QStringLiteral("A4 세로");
    // Rounding is needed because 0.29 * 100 comes out slightly below 29 in floating point, and
    // plain truncation would give 28.
    auto hundredths = [this](int index) { return int(std::lround(MarginValue(index) * 100)); };
    struct Pair {
        int first;
        const char* firstName;
        const char* secondName;
        const char* side;
        bool width;
    };
    // What the list being printed needs on a page, in hundredths of an inch rounded up.
    QSizeF least;
    // With no grid this stays the default size of -1 by -1. The need then comes out as -1, so
    // margins are refused just when they use up the paper.
    if (gPrintGrid) least = GridPrinter(gPrintGrid).LeastPrintableSize();
    auto needs = [&least](bool width) {
        // 72 units make an inch: 145 becomes 201.39 and is rounded up to 202. The small deduction
        // stops an exact 200 with floating-point noise from turning into 201.
        return int(std::ceil((width ? least.width() : least.height()) / 72.0 * 100 - 1e-6));
    };
    // The first number is a box index and the partner is the next one: 0 and 1 are left and right,
    // 2 and 3 top and bottom.
    for (const Pair& p : {Pair{0, "왼쪽", "오른쪽", "너비", true}, Pair{2, "위쪽", "아래쪽", "높이", false}}) {
        const int sum = hundredths(p.first) + hundredths(p.first + 1);
        const int limit = PaperHundredths(landscape, p.width);
        const int need = needs(p.width);
        QString text;
        // Example: an upright page is 827 wide and the list needs 900, so even zero margins would
        // not do. When giPrintScaling is 0 the question is not asked and the case falls through to
        // the refusal below.
        if (p.width && sum < limit && need > limit && giPrintScaling != 0) {
            // No margins make room for the list across the paper: it can print smaller instead,
            // fitted to the page. Else the user stays here and may turn the paper.
            const QString ask = QStringLiteral("이 목록을 인쇄하려면 너비 %1 inch가 필요해 용지 너비(%2, %3 inch)보다 "
                                               "넓습니다.\r\n용지에 맞춰 줄여서 인쇄하시겠습니까? (페이지 맞춤)")
                                    .arg(Inches(need), paper, Inches(limit));
            if (platform::MsgYesNo(ask, QStringLiteral("여백 설정"), true) == platform::vbYes) {
                *fit = true;
                // A yes settles the width alone; the top and bottom margins are still checked and
                // can still refuse.
                continue;
            }
            optOrient[landscape ? 1 : 0]->setFocus(Qt::OtherFocusReason);
            return false;
        }
        // Equality is refused too, as it leaves no room at all: 4.20 and 4.07 on an upright page
        // make 827 of 827.
        if (sum >= limit) {
            text = QStringLiteral("%1 여백과 %2 여백의 합(%3 inch)이 용지 %4(%5, %6 inch)보다 작아야 "
                                  "합니다.\r\n두 여백의 합을 %6 inch보다 작게 입력하십시오.")
                       .arg(QString::fromUtf8(p.firstName), QString::fromUtf8(p.secondName), Inches(sum),
                            QString::fromUtf8(p.side), paper, Inches(limit));
        } else if (limit - sum < need) {
            // The page would print the list cut off at the margins, or a column a page.
            text = QStringLiteral("%1 여백과 %2 여백의 합(%3 inch)이 커서 용지 %4(%5, %6 inch)에 인쇄할 자리가 "
                                  "%7 inch만 남습니다.\r\n이 목록을 인쇄하려면 %8 inch가 필요합니다. 두 여백의 "
                                  "합을 %9 inch 이하로 입력하십시오.")
                       .arg(QString::fromUtf8(p.firstName), QString::fromUtf8(p.secondName), Inches(sum),
                            QString::fromUtf8(p.side), paper, Inches(limit), Inches(limit - sum), Inches(need),
                            Inches(std::max(0, limit - need)));
        } else {
            continue;
        }
        platform::MsgWarn(text, QStringLiteral("여백 설정"));
        txtMargin[p.first]->setFocus(Qt::OtherFocusReason);
        txtMargin[p.first]->selectAll();
        return false;
    }
    return true;
}

void FrmSPPrint_PageSetup::cmdOK_Click() {
    // Margins that leave no room to print are refused: the dialog stays open with what was typed,
    // and nothing is stored, the fitting the user took meanwhile neither.
    bool fit = false;
    if (!MarginsLeavePage(&fit)) return;
    if (fit) {
        // Option 7 is both saved and set on the grid, so the fitting applies to the current print
        // as well as to later ones.
        SavePrintSetting(kKeyCheckBox + QStringLiteral("7"), QStringLiteral("1"));
        if (gPrintGrid) SetPrintOption(gPrintGrid, 7, true);
    }
    const int zoom = cboZoom->currentIndex();
    // The zoom is applied even without a grid, but it is saved further down only when there is
    // one.
    ApplyPreviewZoom(zoom);
    giPrintZoomType = zoom;
    if (gPrintGrid) {
        GridPrintSettings& s = PrintSettings(gPrintGrid);
        // Back from inches to twips, 0.75 giving 1080. The grid receives the box's two-decimal
        // figure, so a finer margin loaded earlier is stored rounded.
        s.marginTop = MarginValue(2) * 1440;
        s.marginBottom = MarginValue(3) * 1440;
        s.marginLeft = MarginValue(0) * 1440;
        s.marginRight = MarginValue(1) * 1440;
        s.orientation = optOrient[0]->isChecked() ? kPrintPortrait : kPrintLandscape;
        // Fifteen significant digits without trailing zeros: 0.50 is saved as "0.5", with no
        // floating-point tail.
        auto shortest = [](double v) { return QString::number(v, 'g', 15); };
        SavePrintSetting(kKeyMarginTop, shortest(MarginValue(2)));
        SavePrintSetting(kKeyMarginBottom, shortest(MarginValue(3)));
        SavePrintSetting(kKeyMarginLeft, shortest(MarginValue(0)));
        SavePrintSetting(kKeyMarginRight, shortest(MarginValue(1)));
        SavePrintSetting(kKeyOrientation, QString::number(s.orientation));
        SavePrintSetting(kKeyZoomType, QString::number(zoom));
    }
    accept();
}

// The editor is made anew for each click and deleted once ShowModalForm returns, so its font state
// does not outlast one opening.
void FrmSPPrint_PageSetup::cmdHeadFoot_Click() {
    auto* dlg = new FrmSPPrint_HeaderFooter(this);
    shell::ShowModalForm(dlg, this);
    delete dlg;
}

}  // namespace grid
