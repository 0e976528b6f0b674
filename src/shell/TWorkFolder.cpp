/*
 * Finds the folder that holds "data", either from the --data option or from where the program may
 * write.
 */
#include "shell/TWorkFolder.h"

#include "common/Errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace TWorkFolder {

QString Default()
{
    // When the program folder is writable, the current folder is used, not the program folder
    // itself.
    if (QFileInfo(QCoreApplication::applicationDirPath()).isWritable())
        return QDir::currentPath();
    const QString own = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // When the per-user location is unknown or cannot be made, the current folder is used instead.
    if (own.isEmpty() || !QDir().mkpath(own))
        return QDir::currentPath();
    return own;
}

QString Take(QStringList& arguments)
{
    QString named;
    bool given = false;
    // i advances only past other arguments. After a removal the same index is read again, so every
    // --data is removed and the last one wins.
    for (qsizetype i = 0; i < arguments.size();) {
        const QString& argument = arguments.at(i);
        const bool separate = argument == u"--data"_s;
        if (!separate && !argument.startsWith(u"--data="_s)) {
            ++i;
            continue;
        }
        // A separate --data with no following argument gives empty text from value(), as does
        // "--data=", and both throw.
        named = separate ? arguments.value(i + 1) : argument.mid(7);
        if (named.isEmpty())
            throw TError(u"Po opcji --data proszę podać folder danych."_s);
        arguments.remove(i, separate ? 2 : 1);
        given = true;
    }
    if (!given)
        return Default();
    const QFileInfo folder(QDir::current().absoluteFilePath(named));
    const QString path = QDir::cleanPath(folder.absoluteFilePath());
    // cleanPath drops a trailing slash, so "--data x/data/" also names x.
    return QFileInfo(path).fileName() == u"data"_s ? QFileInfo(path).path() : path;
}

} // namespace TWorkFolder
