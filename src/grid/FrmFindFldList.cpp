#include "grid/FrmFindFldList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHash>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "grid/modDBMS_comn.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "platform/StoreWrites.h"

namespace grid {
namespace {

const QString kSection = QStringLiteral("Config");

QString Setting(const QString& key) { return platform::GetSetting(platform::gsAppTitle, kSection, key); }

QString KeyOf(const QString& parent, int i) { return parent + QLatin1Char('_') + QString::number(i); }

// A word of five or more characters for a telephone column (a field naming "hpno" or "telno").
bool TelephoneWord(QStringView field, const QString& sFindWd) {
    return sFindWd.size() >= 5 && (field.contains(QLatin1String("hpno"), Qt::CaseInsensitive) ||
                                   field.contains(QLatin1String("telno"), Qt::CaseInsensitive));
}

// The condition of one ticked field. A telephone column's word is hyphenated first, when the
// hyphenated form still has five or more characters.
QString FieldCondition(const QString& field, const QString& op, const QString& sFindWd, bool bSpacing) {
    QString word = sFindWd;
    if (TelephoneWord(field, sFindWd)) {
        const QString hyphenated = HyphenTelNoHook(sFindWd);
        if (hyphenated.size() >= 5) word = hyphenated;
    }
    return GetFindCondSQL(field, word, op, bSpacing);
}

// The conditions of the ticked fields for one word, joined by OR. The word's operator part (its
// escaping and quoting) is made once for each operator and used for every field that has it; a
// telephone field's word and an operator code that is none of the four go through FieldCondition
// field by field.
class Conditions {
  public:
    Conditions(const QString& word, bool spacing) : word_(word), spacing_(spacing) {}

    void Add(const QString& field, const QString& op) {
        if (!result_.isEmpty()) result_ += QLatin1String(" OR ");
        const int k = TelephoneWord(field, word_) ? -1 : Known(QStringView(op).left(3).trimmed());
        if (k < 0) {
            result_ += FieldCondition(field, op, word_, spacing_);
            return;
        }
        if (parts_[k].isNull()) {
            QString w = word_;
            w.remove(QStringLiteral("\r\n"));
            parts_[k] = GetFindOpSQL(Codes()[k], w);
        }
        AppendFieldCondSQL(result_, field, parts_[k], spacing_);
    }

    QString Result() { return std::move(result_); }

  private:
    static const QString* Codes() {
        static const QString codes[4] = {kFindContains, kFindStarts, kFindEnds, kFindEquals};
        return codes;
    }
    static int Known(QStringView code) {
        for (int k = 0; k < 4; ++k)
            if (code == Codes()[k]) return k;
        return -1;
    }

    const QString& word_;
    const bool spacing_;
    QString parts_[4];  // null until made; a made part is never null
    QString result_;
};

// The stored ticks and operators of an owner's fields ("" where nothing is stored), as StoredSQL
// reads them: kept per owner and number of fields until the program writes the settings again
// (the chooser writes them as the user ticks a field or picks an operator) or the store is
// another file. A search without a window asks for them at every order line.
struct StoredChoices {
    QStringList ticks;
    QStringList ops;
};
struct KeptChoices {
    QString store;
    std::uint64_t writes = 0;
    QHash<QString, StoredChoices> byOwner;  // by application, owner name and number of fields
};

const StoredChoices& Choices(const QString& parent, int count) {
    static KeptChoices kept;
    const QString store = platform::DataFolder();
    const std::uint64_t writes = platform::SettingsWriteCount();
    if (kept.writes != writes || kept.store != store) {
        kept.byOwner.clear();
        kept.store = store;
        kept.writes = writes;
    }
    const QString owner = platform::gsAppTitle + QLatin1Char('/') + parent + QLatin1Char('/') + QString::number(count);
    auto it = kept.byOwner.constFind(owner);
    if (it != kept.byOwner.constEnd()) return *it;
    StoredChoices c;
    const platform::SettingsReadBatch batch;
    for (int i = 0; i < count; ++i) {
        const QString key = KeyOf(parent, i);
        c.ticks << Setting(key);
        c.ops << Setting(key + QStringLiteral("_OP"));
    }
    return *kept.byOwner.insert(owner, c);
}

}  // namespace

FrmFindFldList::FrmFindFldList(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("FrmFindFldList"));
    setWindowTitle(QStringLiteral("검색범위 선택"));
    for (int i = 0; i < 3; ++i) {
        lists_[i] = new QListWidget(this);
        lists_[i]->setObjectName(QStringLiteral("lstFindFld"));
        lists_[i]->setProperty("Index", i);
        if (i > 0) lists_[i]->hide();
    }
    all_ = new QCheckBox(QStringLiteral("전체(&A)"), this);
    all_->setObjectName(QStringLiteral("chkAll"));
    op_ = new QComboBox(this);
    op_->setObjectName(QStringLiteral("cmbFindOP"));
    op_->setToolTip(QStringLiteral("검색연산(Ctrl+F3)"));
    close_ = new QPushButton(QStringLiteral("닫기 &C"), this);
    close_->setObjectName(QStringLiteral("btnClose"));
    close_->setAutoDefault(false);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(all_);
    bottom->addStretch();
    bottom->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(op_);
    layout->addWidget(lists_[0]);
    layout->addLayout(bottom);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // What loading does: empty lists, no owner yet, the operators with the first one selected.
    parent_.clear();
    busy_ = true;
    InitFindOPCombo(op_, 0);
    busy_ = false;

    connect(lists_[0], &QListWidget::itemChanged, this, &FrmFindFldList::OnItemChanged);
    connect(lists_[0], &QListWidget::itemClicked, this, [this] {
        if (isVisible()) ShowCurrentOp();
    });
    connect(lists_[0], &QListWidget::currentRowChanged, this, [this] {
        if (isVisible()) ShowCurrentOp();
    });
    connect(all_, &QCheckBox::clicked, this, [this](bool on) {
        if (!isVisible()) return;
        for (int i = 0; i < lists_[0]->count(); ++i) lists_[0]->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    });
    connect(op_, &QComboBox::activated, this, &FrmFindFldList::OnOpChosen);
    connect(close_, &QPushButton::clicked, this, &QWidget::hide);
}

QString FrmFindFldList::Key(int i) const { return KeyOf(parent_, i); }

bool FrmFindFldList::Ticked(int i) const {
    const QListWidgetItem* item = lists_[0]->item(i);
    return item && item->checkState() == Qt::Checked;
}

QString FrmFindFldList::OpCode(int i) const {
    const QListWidgetItem* item = lists_[2]->item(i);
    return item ? item->text() : QString();
}

void FrmFindFldList::AddFItem(const QString& caption, const QString& FieldName, const QString& opsql) {
    auto* item = new QListWidgetItem(caption);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    lists_[0]->addItem(item);
    lists_[1]->addItem(FieldName);
    lists_[2]->addItem(opsql);
}

void FrmFindFldList::SelDefFItem(short Index) {
    QListWidgetItem* item = lists_[0]->item(Index);
    if (item && Setting(Key(Index)).isEmpty()) item->setCheckState(Qt::Checked);
}

void FrmFindFldList::ReadSetting() {
    const int n = lists_[0]->count();
    bool every = n > 0;
    for (int i = 0; i < n; ++i) {
        if (Setting(Key(i)) == QLatin1String("1")) lists_[0]->item(i)->setCheckState(Qt::Checked);
        const QString op = Setting(Key(i) + QStringLiteral("_OP"));
        if (!op.isEmpty()) lists_[2]->item(i)->setText(op);
        if (!Ticked(i)) every = false;
    }
    all_->setChecked(every);
}

short FrmFindFldList::SelCount() const {
    short n = 0;
    for (int i = 0; i < lists_[0]->count(); ++i)
        if (Ticked(i)) ++n;
    return n;
}

QString FrmFindFldList::GetSQL(const QString& sFindWd, bool bSpacing) const {
    Conditions result(sFindWd, bSpacing);
    for (int i = 0; i < lists_[0]->count(); ++i)
        if (Ticked(i)) result.Add(lists_[1]->item(i)->text(), OpCode(i));
    return result.Result();
}

QString FrmFindFldList::StoredSQL(const QString& parentName, const std::vector<FieldDef>& fields, int defaultTicked,
                                  const QString& sFindWd, bool bSpacing) {
    const StoredChoices& stored = Choices(parentName, int(fields.size()));
    Conditions result(sFindWd, bSpacing);
    for (int i = 0; i < int(fields.size()); ++i) {
        const QString& tick = stored.ticks[i];
        if (!(tick == QLatin1String("1") || (i < defaultTicked && tick.isEmpty()))) continue;
        const QString& op = stored.ops[i].isEmpty() ? fields[size_t(i)].op : stored.ops[i];
        result.Add(fields[size_t(i)].column, op);
    }
    return result.Result();
}

void FrmFindFldList::ShowCurrentOp() {
    const int i = lists_[0]->currentRow();
    if (i < 0) return;
    const QString code = OpCode(i);
    busy_ = true;
    for (int k = 0; k < op_->count(); ++k)
        if (op_->itemText(k).left(3).trimmed() == code) {
            op_->setCurrentIndex(k);
            break;
        }
    busy_ = false;
}

void FrmFindFldList::OnItemChanged(QListWidgetItem* item) {
    if (!isVisible() || !item) return;
    const int i = lists_[0]->row(item);
    platform::SaveSetting(platform::gsAppTitle, kSection, Key(i),
                          item->checkState() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0"));
}

void FrmFindFldList::OnOpChosen(int index) {
    if (busy_ || !isVisible() || index < 0) return;
    // With no field current the choice has nothing to apply to.
    const int i = lists_[0]->currentRow();
    if (i < 0) return;
    const QString code = op_->itemText(index).left(3).trimmed();
    lists_[2]->item(i)->setText(code);
    platform::SaveSetting(platform::gsAppTitle, kSection, Key(i) + QStringLiteral("_OP"), code);
}

void FrmFindFldList::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ShowCurrentOp();
}

bool FrmFindFldList::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) ShowCurrentOp();
    return QDialog::event(e);
}

}  // namespace grid
