#include "controls/yqlimit.h"

#include <QHash>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "controls/TextFormat.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/StoreWrites.h"
#include "platform/Twips.h"

namespace controls {

namespace {

const QString kSectionCheck = QStringLiteral("RecentCheckVal");
const QString kSectionLimit = QStringLiteral("RecentLimitVal1");  // the count box is htLimit(1)

QString IniPath() {
    return platform::DataPath(QStringLiteral("LimitRec.INI"));
}

QRect TwipRect(int left, int top, int width, int height) {
    return QRect(platform::TwipsToPixelsX(left), platform::TwipsToPixelsY(top),
                 platform::TwipsToPixelsX(width), platform::TwipsToPixelsY(height));
}

constexpr double kLargestStoredCount = 1e15;

QString PlainNumber(double v) {
    return QString::number(v, 'g', 15);
}

// The remembered state of a window's box: the check box value and the count.
struct Remembered {
    int check = 0;
    double count = 50;
};
Remembered ReadRemembered(const QString& key) {
    Remembered r;
    const platform::IniDocument ini = platform::IniDocument::Read(IniPath());
    const QString check = ini.Value(kSectionCheck, key, QStringLiteral("0")).trimmed();
    r.check = ValueAtStart(check) == 1.0 ? 1 : 0;

    const QString limit = ini.Value(kSectionLimit, key, QStringLiteral("50")).trimmed();
    double n = ValueAtStart(limit);
    if (!(n >= 10)) n = 10;
    // A number too large to be written back as a plain count (beyond 15 digits, or beyond the
    // range of a number) would come out as "1e+20" or "inf", which the statement reads as 1 or 0:
    // such a file value counts as no value.
    if (!(n < kLargestStoredCount)) n = 50;
    r.count = n;
    return r;
}

// The remembered states StoredSQL has read, for the file and the count of the program's INI writes
// they were read at: a search without a window asks at every order line, while the state changes
// only when the user changes a box (which writes the file).
struct KeptStates {
    QString file;
    std::uint64_t writes = 0;
    QHash<QString, Remembered> byForm;
};

QString LimitClause(const QString& countText) {
    return QStringLiteral(" LIMIT 0, ") + LimitCount(countText);
}

}  // namespace

QString LimitCount(const QString& text) {
    // A count with decimals or below 0 would make the statement fail or fetch nothing useful:
    // it goes in as a whole number of at least 0.
    const double v = ValueAtStart(text);
    const double whole = std::trunc(v);
    if (!(whole > 0)) return QStringLiteral("0");
    return QString::number(qlonglong(std::min(whole, 9.2e18)));
}

UpDownBuddy::UpDownBuddy(QLineEdit* buddy, QWidget* parent)
    : QWidget(parent), buddy_(buddy), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    up_->setFocusPolicy(Qt::NoFocus);
    down_->setFocusPolicy(Qt::NoFocus);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(up_);
    lay->addWidget(down_);
    connect(up_, &QToolButton::clicked, this, [this] { Up(); });
    connect(down_, &QToolButton::clicked, this, [this] { Down(); });
}

void UpDownBuddy::Step(int direction) {
    // The spinner starts from the number in the box when there is one, else from where it was.
    NumberParts p;
    if (ReadsAsNumber(buddy_->text(), &p)) {
        const double typed = std::trunc(ValueAtStart(buddy_->text().remove(u',')));
        value_ = int(std::clamp(typed, double(Min), double(Max)));
    }
    value_ = std::clamp(value_ + direction * Increment, Min, Max);
    buddy_->setText(QString::number(value_));
}

yqlimit::yqlimit(QWidget* parent)
    : QWidget(parent),
      chk_(new QCheckBox(QStringLiteral("검색제한(Top):"), this)),
      count_(new QLineEdit(this)) {
    chk_->setObjectName(QStringLiteral("chkRecLimit"));
    count_->setObjectName(QStringLiteral("htLimit"));
    count_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    count_->setToolTip(QStringLiteral("가져올 자료수"));
    count_->setText(QStringLiteral("50"));
    spin_ = new UpDownBuddy(count_, this);
    spin_->setObjectName(QStringLiteral("udLimit"));

    chk_->setGeometry(TwipRect(75, 89, 1635, 195));
    resize(TwipRect(0, 0, 2925, 345).size());

    connect(chk_, &QCheckBox::stateChanged, this, [this] {
        emit CheckClick();
        if (!loaded_ || chk_->isHidden()) return;
        platform::WriteIniString(IniPath(), kSectionCheck, FormName(),
                                 QString::number(CheckLimit()));
    });
    connect(count_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!loaded_ || count_->isHidden()) return;
        platform::WriteIniString(IniPath(), kSectionLimit, FormName(), text);
    });
    count_->installEventFilter(this);
}

void yqlimit::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const int spinLeft = std::max(1710 + 300, int(platform::PixelsToTwipsX(width()) + 0.5) - 300);
    spin_->setGeometry(TwipRect(spinLeft, 15, 240, 300));
    count_->setGeometry(TwipRect(1710, 22, std::min(930, spinLeft + 15 - 1710), 300));
}

QString yqlimit::GetSQL() const {
    // A search window runs its first query while it is still hidden: the remembered state of the
    // window has to be in effect by then, not only once the box is shown.
    const_cast<yqlimit*>(this)->LoadRecent();
    if (CheckLimit() != 1) return QString();
    return LimitClause(count_->text());
}

QString yqlimit::FormName() const {
    const QWidget* w = window();
    if (!w->objectName().isEmpty()) return w->objectName();
    QString name = QString::fromLatin1(w->metaObject()->className());
    const int colon = int(name.lastIndexOf(u':'));
    return colon >= 0 ? name.mid(colon + 1) : name;
}

void yqlimit::LoadRecent() {
    if (loaded_) return;
    loaded_ = true;
    const Remembered r = ReadRemembered(FormName());
    if (r.check != CheckLimit()) setCheckLimit(r.check);
    if (r.count != ValueAtStart(count_->text())) count_->setText(PlainNumber(r.count));
}

QString yqlimit::StoredSQL(const QString& formName) {
    static KeptStates kept;
    const QString file = IniPath();
    const std::uint64_t writes = platform::IniWriteCount();
    if (kept.writes != writes || kept.file != file) {
        kept.byForm.clear();
        kept.file = file;
        kept.writes = writes;
    }
    auto it = kept.byForm.constFind(formName);
    if (it == kept.byForm.constEnd()) it = kept.byForm.insert(formName, ReadRemembered(formName));
    const Remembered& r = *it;
    return r.check == 1 ? LimitClause(PlainNumber(r.count)) : QString();
}

void yqlimit::showEvent(QShowEvent* e) {
    LoadRecent();
    QWidget::showEvent(e);
}

bool yqlimit::eventFilter(QObject* watched, QEvent* e) {
    if (watched == count_ && e->type() == QEvent::FocusIn)
        QTimer::singleShot(0, count_, [c = count_] { c->selectAll(); });
    return QWidget::eventFilter(watched, e);
}

}  // namespace controls
