/*
 * Remote is newer only when it sorts after local, so equal versions give false.
 */
#include "admin/TVersionText.h"

bool IsNewerVersion(const QString& local, const QString& remote)
{
    return QString::compare(local.trimmed(), remote.trimmed(), Qt::CaseSensitive) < 0;
}
