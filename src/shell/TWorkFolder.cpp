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
    return Default(QFileInfo(QCoreApplication::applicationDirPath()).isWritable());
}

QString Default(bool programFolderWritable)
{
    if (programFolderWritable)
        return QDir::currentPath();
    const QString own = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (own.isEmpty() || !QDir().mkpath(own))
        return QDir::currentPath();
    return own;
}

QString Take(QStringList& arguments)
{
    QString named;
    bool given = false;
    for (qsizetype i = 0; i < arguments.size();) {
        const QString& argument = arguments.at(i);
        if (argument == u"--data"_s) {
            if (i + 1 >= arguments.size() || arguments.at(i + 1).isEmpty())
                throw TError(u"Po opcji --data proszę podać folder danych."_s);
            named = arguments.at(i + 1);
            arguments.remove(i, 2);
            given = true;
        } else if (argument.startsWith(u"--data="_s)) {
            named = argument.mid(7);
            if (named.isEmpty())
                throw TError(u"Po opcji --data proszę podać folder danych."_s);
            arguments.removeAt(i);
            given = true;
        } else {
            ++i;
        }
    }
    if (!given)
        return Default();
    const QFileInfo folder(QDir::current().absoluteFilePath(named));
    const QString path = QDir::cleanPath(folder.absoluteFilePath());
    return QFileInfo(path).fileName() == u"data"_s ? QFileInfo(path).path() : path;
}

} // namespace TWorkFolder
