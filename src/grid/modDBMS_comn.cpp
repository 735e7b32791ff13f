#include "grid/modDBMS_comn.h"

#include <QComboBox>
#include <QStringList>

#include "controls/YQCombo.h"
#include "db/modMySQL_Func.h"
#include "platform/Messages.h"
#include "shell/ModWinApi.h"

namespace grid {
namespace {

TelNoHyphenator& Hyphenator() {
    static TelNoHyphenator f;
    return f;
}

const QStringList& OpEntries() {
    static const QStringList entries{QStringLiteral("*s*: 검색어를 포함"), QStringLiteral("s* : 검색어로 시작"),
                                     QStringLiteral("*s : 검색어로 끝남"), QStringLiteral("=  : 검색어와 일치")};
    return entries;
}

}  // namespace

void SetHyphenTelNo(TelNoHyphenator f) { Hyphenator() = std::move(f); }

QString HyphenTelNoHook(const QString& word) { return Hyphenator() ? Hyphenator()(word) : word; }

QString GetFindOpSQL(const QString& code, const QString& word) {
    const bool like = code == kFindContains || code == kFindStarts || code == kFindEnds;
    QString safe;
    if (like) {
        safe = db::SQLLikeStr(word);
    } else if (code == kFindEquals) {
        safe = db::SQLStr(word);
    } else {
        platform::MsgBox(QStringLiteral("fixme"));
    }
    if (code == kFindContains) return QStringLiteral(" LIKE '%") + safe + QStringLiteral("%'");
    if (code == kFindStarts) return QStringLiteral(" LIKE '") + safe + QStringLiteral("%'");
    if (code == kFindEnds) return QStringLiteral(" LIKE '%") + safe + QStringLiteral("'");
    if (code == kFindEquals) return QStringLiteral(" = '") + safe + QStringLiteral("'");
    platform::MsgBox(QStringLiteral("fixme"));
    return QString();
}

QString GetFindCondSQL(const QString& field, const QString& word, const QString& op, bool spacing) {
    QString w = word;
    w.remove(QStringLiteral("\r\n"));
    const QString code = op.left(3).trimmed();
    const QString part = GetFindOpSQL(code, w);
    const QString noBlanks = QStringLiteral(", ' ', '') ");
    if (field.contains(QLatin1Char(','))) {
        const QStringList cols = field.split(QLatin1Char(','));
        QString s = spacing ? QStringLiteral("( REPLACE(") + cols[0] + noBlanks + part : QStringLiteral("(") + cols[0] + part;
        for (qsizetype i = 1; i < cols.size(); ++i) {
            if (spacing) {
                s += QStringLiteral(" OR REPLACE(") + cols[i] + noBlanks + part;
            } else {
                s += QStringLiteral(" OR ") + cols[i] + part;
            }
        }
        return s + QStringLiteral(")");
    }
    if (spacing) return QStringLiteral(" REPLACE(") + field + noBlanks + part;
    return field + part;
}

void InitFindOPCombo(QWidget* combo, int index) {
    const QStringList& entries = OpEntries();
    if (auto* yq = qobject_cast<controls::YQCombo*>(combo)) {
        yq->Clear();
        for (const QString& e : entries) yq->AddItem(e);
        if (index >= 0 && index < entries.size()) yq->setListIndex(index);
        yq->SetListSize(2500, 2000);
    } else if (auto* cb = qobject_cast<QComboBox*>(combo)) {
        cb->clear();
        cb->addItems(entries);
        if (index >= 0 && index < entries.size()) cb->setCurrentIndex(index);
        shell::CmbSetSize(cb, 2500, 2000);
    }
}

}  // namespace grid
