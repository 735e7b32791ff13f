#include "select/StoredValues.h"

#include "controls/TextFormat.h"
#include "controls/YQText.h"
#include "db/Action.h"
#include "db/Recordset.h"
#include "db/modMySQL_Func.h"
#include "platform/AppError.h"
#include "platform/Cp949.h"
#include "platform/Messages.h"

namespace selection {

bool RefuseUnstorableText(const QString& label, const QString& text) {
    const QStringList chars = platform::UnmappableCharacters(text);
    if (chars.isEmpty()) return false;
    platform::MsgInfo(QStringLiteral("[") + label + QStringLiteral("]에 저장할 수 없는 문자가 있습니다: ") +
                      chars.join(QLatin1Char(' ')) + QStringLiteral("\r\n\r\n") +
                      QStringLiteral("이 문자를 지우거나 다른 문자로 바꾸어 입력해 주십시오."));
    return true;
}

namespace {

// The character classes of a column type as the server writes it: ASCII only.
bool IsBlank(QChar c) {
    return c == QLatin1Char(' ') || (c >= QLatin1Char('\t') && c <= QLatin1Char('\r'));
}
bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
bool IsWordChar(QChar c) {
    return IsDigit(c) || c == QLatin1Char('_') ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

}  // namespace

ColumnSize ColumnSizeOfType(const QString& type) {
    // "name(n)" or "name(n,m)" at the start of the type, blanks allowed around each part; what
    // follows (" unsigned") does not matter. Read by hand, without a pattern matcher, which would
    // cost the dialog more memory than the reading itself.
    ColumnSize s;
    qsizetype at = 0;
    const qsizetype end = type.size();
    const auto blanks = [&] {
        while (at < end && IsBlank(type.at(at))) ++at;
    };
    // A run of digits at `at`, or -1 when there is none.
    const auto number = [&] {
        const qsizetype from = at;
        while (at < end && IsDigit(type.at(at))) ++at;
        return at > from ? QStringView(type).mid(from, at - from).toInt() : -1;
    };
    blanks();
    const qsizetype nameFrom = at;
    while (at < end && IsWordChar(type.at(at))) ++at;
    if (at == nameFrom) return s;
    const QString kind = type.mid(nameFrom, at - nameFrom).toLower();
    blanks();
    if (at >= end || type.at(at) != QLatin1Char('(')) return s;
    ++at;
    blanks();
    const int first = number();
    if (first < 0) return s;
    blanks();
    int second = 0;
    if (at < end && type.at(at) == QLatin1Char(',')) {
        ++at;
        blanks();
        second = number();
        if (second < 0) return s;
        blanks();
    }
    if (at >= end || type.at(at) != QLatin1Char(')')) return s;
    if (kind == QLatin1String("char") || kind == QLatin1String("varchar")) {
        s.chars = first;
    } else if (kind == QLatin1String("decimal") || kind == QLatin1String("numeric")) {
        s.precision = first;
        s.scale = second;
    }
    return s;
}

std::optional<QHash<QString, ColumnSize>> ReadColumnSizes(const QString& table, bool quiet,
                                                          db::StatementOutcome* outcome) {
    QHash<QString, ColumnSize> sizes;
    db::RecordsetPtr rs;
    try {
        const db::StatementOutcome o = db::Read(rs, QStringLiteral("SHOW COLUMNS FROM ") + table, quiet);
        if (outcome) *outcome = o;
        if (!o.ok() || !rs) {
            db::CloseRS(rs);
            return std::nullopt;
        }
        for (; !rs->EOF_(); rs->MoveNext())
            sizes.insert(rs->Fields(0).Value().toLower(), ColumnSizeOfType(rs->Fields(1).Value()));
    } catch (const platform::AppError&) {
        // No session connection: nothing is known.
        db::CloseRS(rs);
        return std::nullopt;
    }
    db::CloseRS(rs);
    return sizes;
}

std::optional<QHash<QString, ColumnSize>> ReadColumnSizesForSave(const QString& table) {
    // A unit of its own, also when the dialog was opened from inside another action (a cell
    // edit): its box is shown while the dialog is open.
    db::Action action(db::Action::Unit::Own);
    std::optional<QHash<QString, ColumnSize>> sizes = ReadColumnSizes(table, false);
    if (!sizes && !action.Failed()) action.MarkNotStored();
    action.Finish();
    return sizes;
}

bool CutToLimits(const QList<controls::YQText*>& boxes) {
    for (controls::YQText* box : boxes) {
        const int limit = box->MaxChars();
        const QString text = box->Text();
        if (limit <= 0 || text.size() <= limit) continue;
        int caret = int(text.size());
        box->setText(controls::CutToChars(text, limit, &caret));
        platform::MsgInfo(controls::CutNotice(limit));
        if (box->isVisible()) box->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}

}  // namespace selection
