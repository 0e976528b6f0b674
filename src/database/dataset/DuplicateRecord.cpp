#include "database/dataset/DuplicateRecord.h"

#include "common/CommonUtils.h"
#include "database/dataset/TDataSet.h"
#include "database/dataset/TFieldValue.h"

namespace CommonUtils {

void DuplicateRecordExcept(TDataSet& dataSet, const QStringList& skip)
{
    const TFieldList& fields = dataSet.Fields();
    // Full-precision texts: a float shown "0.00" must not lose its further digits in the copy.
    QStringList texts;
    texts.reserve(fields.size());
    for (qsizetype i = 0; i < fields.size(); ++i)
        texts.append(TFieldValue::editText(fields.at(i), dataSet.Value(fields.at(i).name)));
    dataSet.Append();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const TFieldDef& field = fields.at(i);
        if (field.role != TFieldRole::Data || StrInList(skip, field.name))
            continue;
        dataSet.SetValue(field.name, texts.at(i));
    }
}

} // namespace CommonUtils
