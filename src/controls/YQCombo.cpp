#include "controls/YQCombo.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <cmath>

#include "controls/TextFormat.h"
#include "platform/AppError.h"
#include "platform/Twips.h"

namespace controls {

namespace {
const QString kSource = QStringLiteral("YQCombo");
}

YQCombo::YQCombo(QWidget* parent) : ControlBase(parent), cmbMain_(new QComboBox(this)) {
    cmbMain_->setObjectName(QStringLiteral("cmbMain"));
    cmbMain_->setEditable(false);
    cmbMain_->setInsertPolicy(QComboBox::NoInsert);
    HookInner(cmbMain_);
    // The open list takes the keyboard; its keys pass the same rules (KeyDown, AutoTab).
    listView_ = cmbMain_->view();
    listObject_ = listView_.data();
    HookKeys(listView_);
    connect(cmbMain_, &QComboBox::currentIndexChanged, this,
            [this](int i) { SelectionChanged(i); });
    resize(platform::TwipsToPixelsX(1515), platform::TwipsToPixelsY(315));
    FitHeight();
}

void YQCombo::SelectionChanged(int index) {
    codeIndex_ = index;
    codeText_ = index >= 0 ? codes_.value(index) : QString();
    emit Click();
}

void YQCombo::CheckIndex(int index, long error) const {
    if (index < 0 || index >= cmbMain_->count())
        throw platform::AppError(error, kSource,
                                 error == 380 ? QStringLiteral("Invalid property value")
                                              : QStringLiteral("Invalid property array index"));
}

void YQCombo::setListIndex(int index) {
    if (index != -1) CheckIndex(index, 380);
    if (index == cmbMain_->currentIndex())
        SelectionChanged(index);  // the same item again still counts as a selection
    else
        cmbMain_->setCurrentIndex(index);
}

QString YQCombo::Text() const {
    return cmbMain_->currentIndex() >= 0 ? cmbMain_->currentText() : QString();
}

void YQCombo::setText(const QString& v) {
    const int i = cmbMain_->findText(v, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0) setListIndex(i);
}

void YQCombo::setText2(const QString& v) {
    codeText_ = v;
    codeIndex_ = int(codes_.indexOf(v));
}

QString YQCombo::List(int index) const {
    CheckIndex(index, 381);
    return cmbMain_->itemText(index);
}

void YQCombo::setList(int index, const QString& text) {
    CheckIndex(index, 381);
    cmbMain_->setItemText(index, text);
}

QString YQCombo::List2(int index) const {
    CheckIndex(index, 381);
    return codes_.at(index);
}

void YQCombo::setList2(int index, const QString& code) {
    CheckIndex(index, 381);
    codes_[index] = code;
    if (index == codeIndex_) codeText_ = code;
}

int YQCombo::ItemData(int index) const {
    if (index == -2) index = cmbMain_->currentIndex();
    CheckIndex(index, 381);
    return cmbMain_->itemData(index).toInt();
}

void YQCombo::setItemData(int index, int value) {
    CheckIndex(index, 381);
    cmbMain_->setItemData(index, value);
}

void YQCombo::AddItem(const QString& Item, int Index, const QString& Item2) {
    if (Index < -1 || Index > cmbMain_->count())
        throw platform::AppError(5, kSource, QStringLiteral("Invalid procedure call or argument"));
    // The item number: a code that reads as a number within 32 bits, rounded to a whole number.
    int number = 0;
    NumberParts p;
    if (ReadsAsNumber(Item2, &p)) {
        const QString whole = FormatNumberText(Item2, false, 0);
        bool ok = false;
        const qlonglong v = whole.toLongLong(&ok);
        if (ok && std::llabs(v) <= 2147483647LL) number = int(v);
    }

    const int before = cmbMain_->currentIndex();
    {
        QSignalBlocker block(cmbMain_);
        const int at = Index < 0 ? cmbMain_->count() : Index;
        cmbMain_->insertItem(at, Item, number);
        codes_.insert(at, Item2);
        newIndex_ = at;
        // Adding never selects: the first item of an empty list would otherwise become current.
        if (before < 0) cmbMain_->setCurrentIndex(-1);
    }
    codeIndex_ = cmbMain_->currentIndex();
    codeText_ = codeIndex_ >= 0 ? codes_.value(codeIndex_) : QString();
}

void YQCombo::Clear() {
    {
        QSignalBlocker block(cmbMain_);
        cmbMain_->clear();
    }
    codes_.clear();
    codeIndex_ = -1;
    codeText_.clear();
    newIndex_ = -1;
}

void YQCombo::SetListSize(long TwipWidth, long TwipHeight) {
    try {
        const long tppX = std::lround(platform::TwipsPerPixelX());
        const long tppY = std::lround(platform::TwipsPerPixelY());
        if (tppX <= 0 || tppY <= 0)
            throw platform::AppError(11, kSource, QStringLiteral("Division by zero"));
        const long heightPx = TwipHeight / tppY;
        const long widthPx = TwipWidth / tppX;
        // The height covers the combo and its dropped list: it sets how many items the list shows.
        const int rowHeight =
            std::max(1, cmbMain_->count() > 0 ? cmbMain_->view()->sizeHintForRow(0)
                                              : cmbMain_->fontMetrics().height() + 2);
        const long listPx = heightPx - cmbMain_->height();
        cmbMain_->setMaxVisibleItems(int(std::max(1L, listPx / rowHeight)));
        cmbMain_->view()->setMinimumWidth(int(std::max(0L, widthPx)));
    } catch (const platform::AppError& e) {
        platform::ErrBox(e, QStringLiteral("SetListSize of User Control YQCombo"));
    }
}

int YQCombo::DroppedWidth() const {
    return cmbMain_->view()->minimumWidth();
}

int YQCombo::FindItemData(int nItem) const {
    for (int i = 0; i < cmbMain_->count(); ++i)
        if (cmbMain_->itemData(i).toInt() == nItem) return i;
    return -1;
}

int YQCombo::FindCODE(const QString& code, bool bMoveListidx) {
    const int i = int(codes_.indexOf(code));
    if (i >= 0 && bMoveListidx) setListIndex(i);
    return i;
}

void YQCombo::OnKeyDown(int& KeyCode, int Shift) {
    RaiseKeyDown(KeyCode, Shift);
    if (!AutoTab()) return;
    const bool next = KeyCode == vbKeyReturn || KeyCode == vbKeyRight;
    if (!next && KeyCode != vbKeyLeft) return;
    KeyCode = 0;
    CloseList();
    PostTab(!next);
}

bool YQCombo::KeyToWidget(QWidget* w, QKeyEvent* e) {
    // Enter that goes on to the open list: the list's own Enter, after the window's handlers.
    if (w != listObject_ || (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)) return false;
    CloseList();
    return true;
}

bool YQCombo::eventFilter(QObject* watched, QEvent* e) {
    // The open list takes Enter already when the toolkit asks which widget wants the key, before
    // the key press; it is kept for the key press, so that KeyDown and AutoTab come first.
    if (watched == listObject_ && e->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            e->accept();
            return true;
        }
    }
    return ControlBase::eventFilter(watched, e);
}

void YQCombo::CloseList() {
    QAbstractItemView* view = listView_;
    if (!view || !view->isVisible()) return;
    // The item highlighted in the open list is the choice, as when the list takes Enter itself.
    const QModelIndex current = view->currentIndex();
    if (current.isValid() && (current.flags() & Qt::ItemIsEnabled) &&
        current.row() != cmbMain_->currentIndex())
        cmbMain_->setCurrentIndex(current.row());
    // Closing gives the focus back to the combo, where the posted Tab then starts.
    cmbMain_->hidePopup();
}

void YQCombo::OnEnter(Qt::FocusReason reason) {
    if (FocusEffect()) ApplyBackground(FocusEffectParam());
    if (autoShowItem_) cmbMain_->showPopup();
    ControlBase::OnEnter(reason);
}

void YQCombo::OnLeave(Qt::FocusReason) {
    if (RaiseValidate()) return;  // the window keeps the focus in the combo
    if (FocusEffect()) ApplyBackground(vbWhite);
    emit LostFocus();
}

void YQCombo::setBackColor(int v) {
    backColor_ = v;
    ApplyBackground(v);
}

void YQCombo::setForeColor(int v) {
    foreColor_ = v;
    QPalette p = cmbMain_->palette();
    const QColor c = VbColor(v, palette());
    p.setColor(QPalette::Text, c);
    p.setColor(QPalette::ButtonText, c);
    p.setColor(QPalette::WindowText, c);
    cmbMain_->setPalette(p);
}

void YQCombo::ApplyBackground(int colour) {
    QPalette p = cmbMain_->palette();
    const QColor c = VbColor(colour, palette());
    p.setColor(QPalette::Base, c);
    p.setColor(QPalette::Button, c);
    p.setColor(QPalette::Window, c);
    cmbMain_->setPalette(p);
}

void YQCombo::FitHeight() {
    const int h = cmbMain_->sizeHint().height();
    setFixedHeight(h);
    cmbMain_->setGeometry(0, 0, width(), h);
}

void YQCombo::resizeEvent(QResizeEvent* e) {
    ControlBase::resizeEvent(e);
    cmbMain_->setGeometry(0, 0, width(), cmbMain_->sizeHint().height());
}

void YQCombo::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange) FitHeight();
    ControlBase::changeEvent(e);
}

}  // namespace controls
