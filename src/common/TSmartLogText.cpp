/*
 * Implements the log rules as free functions. TimeStampPrefix builds the stamp that callers pass
 * to Merged, and Merged changes a copy of the lines and returns it. FileBytes joins the lines with
 * CR LF and encodes them as cp1250, and SaveToFile hands those bytes to CommonUtils to write.
 */
#include "common/TSmartLogText.h"

#include "common/CommonUtils.h"
#include "common/Cp1250.h"

using namespace Qt::StringLiterals;

namespace TSmartLogText {

QString TimeStampPrefix(const QDateTime& moment)
{
    return u'[' + moment.toString(u"hh:mm:ss"_s) + u"] "_s;
}

QStringList Merged(QStringList lines, const QString& text, TLogMergeType lmt, const QString& stamp)
{
    if (lines.isEmpty() || lmt == TLogMergeType::lmtAdd) {
        lines.append(lmt == TLogMergeType::lmtMerge ? text : stamp + text);
        return lines;
    }
    // With lines ["a"], Merge "b" gives ["ab"], and Replace "c" with stamp "[10:00:00] " gives
    // ["[10:00:00] c"].
    if (lmt == TLogMergeType::lmtMerge)
        lines.last() += text;
    else
        lines.last() = stamp + text;
    return lines;
}

QByteArray FileBytes(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + u"\r\n"_s;
    return Cp1250::encode(text);
}

void SaveToFile(const QStringList& lines, const QString& fileName)
{
    CommonUtils::SaveBytesToFile(fileName, FileBytes(lines));
}

} // namespace TSmartLogText
