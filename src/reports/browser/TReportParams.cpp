/*
 * Reads a procedure's parameter list into named, typed parameters and builds the CALL statement
 * with one named placeholder per parameter. Parse splits the text at commas that are outside
 * brackets, and ParseItem reads each item's direction word, name and type. Reduce maps the type to
 * the kind of control. The remaining functions turn a stored LastVal text into the first value of
 * a control, and a value back into that text.
 */
#include "reports/browser/TReportParams.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace TReportParams {

TReportParamType Reduce(const QString& typeText)
{
    // "INTEGER" and "INT(11)" both begin with INT. "DATETIME" is not exactly DATE, so it is Other.
    const QString type = typeText.trimmed().toUpper();
    if (type.startsWith(u"VARCHAR"_s))
        return TReportParamType::Varchar;
    if (type.startsWith(u"INT"_s))
        return TReportParamType::Int;
    if (type.startsWith(u"BOOL"_s))
        return TReportParamType::Bool;
    if (type == u"DATE"_s)
        return TReportParamType::Date;
    return TReportParamType::Other;
}

namespace {

TReportParam ParseItem(QString item)
{
    TReportParam param;
    // A direction word comes first when the list was written with one.
    const QString firstWord = item.section(u' ', 0, 0).toUpper();
    const bool output = firstWord == u"OUT"_s || firstWord == u"INOUT"_s;
    if (firstWord == u"IN"_s || output)
        item = item.mid(firstWord.size()).trimmed();

    const qsizetype blank = item.indexOf(u' ');
    param.name = (blank < 0 ? item : item.left(blank)).trimmed();
    // Everything after the first blank is the type: "d1 DECIMAL(10,2)" gives the type
    // "DECIMAL(10,2)", which reduces to Other and gets a problem text.
    param.typeText = blank < 0 ? QString() : item.mid(blank + 1).trimmed().left(32).toUpper();
    param.type = Reduce(param.typeText);
    // An OUT or INOUT parameter is Other whatever its declared type.
    if (output) {
        param.type = TReportParamType::Other;
        param.problem = u"parametr wyjściowy (%1) nie przyjmuje wartości"_s.arg(firstWord);
    } else if (param.typeText.isEmpty()) {
        param.problem = u"brak typu parametru"_s;
    } else if (param.type == TReportParamType::Other) {
        param.problem = u"nieobsługiwany typ %1"_s.arg(param.typeText);
    }
    return param;
}

} // namespace

QList<TReportParam> Parse(const QString& params)
{
    QList<TReportParam> result;
    const QString text = params.trimmed();
    if (text.isEmpty())
        return result;
    // A comma inside brackets belongs to the type ("DECIMAL(10,2)").
    QStringList items;
    int depth = 0;
    QString current;
    for (const QChar c : text) {
        if (c == u',' && depth == 0) {
            items.append(current);
            current.clear();
            continue;
        }
        // A ")" without a matching "(" never makes the depth negative. "a INT, b DECIMAL(10,2)"
        // gives two items.
        depth += c == u'(' ? 1 : (c == u')' && depth > 0 ? -1 : 0);
        current += c;
    }
    items.append(current);
    for (const QString& item : std::as_const(items)) {
        // simplified folds inner blanks to one, so "d1   DATE" still splits at its single blank.
        // Items left empty by ",," or a trailing comma are dropped.
        const QString trimmed = item.simplified();
        if (!trimmed.isEmpty())
            result.append(ParseItem(trimmed));
    }
    return result;
}

QString CallStatement(const QString& procedure, const QList<TReportParam>& params)
{
    QStringList placeholders;
    for (const TReportParam& param : params)
        placeholders.append(u':' + param.name);
    return u"CALL %1(%2)"_s.arg(procedure, placeholders.join(u','));
}

QDate DateFrom(const QString& lastVal, QDate today)
{
    const QDate date = QDate::fromString(lastVal.trimmed(), u"yyyy-MM-dd"_s);
    return date.isValid() ? date : today;
}

bool BoolFrom(const QString& lastVal)
{
    // Any text but "0", the empty text included, gives a checked box.
    return lastVal.trimmed() != u"0"_s;
}

qlonglong IntFrom(const QString& lastVal, qlonglong fallback)
{
    bool ok = false;
    const qlonglong value = lastVal.trimmed().toLongLong(&ok);
    return ok ? value : fallback;
}

QString DateText(QDate date)
{
    return date.toString(u"yyyy-MM-dd"_s);
}

QString BoolText(bool checked)
{
    // True is stored as "-1"; BoolFrom reads any text but "0" as checked.
    return checked ? u"-1"_s : u"0"_s;
}

} // namespace TReportParams
