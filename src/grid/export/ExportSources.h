#pragma once

#include "grid/export/TExportTable.h"

#include <QStringList>

class TDataSet;
class TResultSet;

/// A table over a dataset: one column per named field, in the order given
/// (an empty list takes the dataset's visible fields), with the field's
/// caption, kind, display format, width and alignment. The rows are the
/// dataset's filtered rows in its current order, streamed page by page by
/// ForEachRow at export time. The dataset is borrowed: it must outlive the
/// table. A name the dataset does not have throws TError.
TExportTable FromDataSet(const TDataSet& dataSet, const QStringList& fields);

/// A table over a fetched result (the report browser's procedure results):
/// one column per result column with the server's name, a kind from its value
/// type and a width from its display length (at most 50). The table keeps a
/// shared copy of the rows, so the result may go away.
TExportTable FromResultSet(const TResultSet& result, const QString& title = {});
