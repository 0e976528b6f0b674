#pragma once

#include "admin/TBackupRestore.h"

#include <QString>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TFrameSendFTP;
class TIniFile;
class TMyConnection;

/// The backup panel: backs the connection's database up into a local ".sql"
/// or encrypted ".sqe" file or to an FTP server as "backup.dat", and restores
/// it from there (TBackupDump, TBackupRestore, TFrameSendFTP). A failed restore
/// leaves the database as it was.
class TFrameMyBackup : public QWidget
{
    Q_OBJECT
public:
    explicit TFrameMyBackup(QWidget* parent = nullptr);

    /// The connection backed up and restored; set by the host before use.
    void SetConnection(TMyConnection* connection) { m_connection = connection; }
    TMyConnection* Connection() const { return m_connection; }
    /// Base of the suggested file name; the database's name when empty.
    void SetFileName(const QString& fileName) { m_fileName = fileName; }
    const QString& FileName() const { return m_fileName; }
    /// Called before a restore; throws TError when the operator may not write.
    void SetWriteCheck(std::function<void()> check) { m_writeCheck = std::move(check); }

    /// The settings file where the last copy made or restored here is remembered.
    void SetIniFileName(const QString& fileName) { m_iniFileName = fileName; }
    /// Shows the last copy remembered there (the layout texts when none).
    void ReadLastBackup();
    /// "Rozmiar: 17 KB." below a megabyte, "Rozmiar: 2,5 MB." above.
    static QString SizeText(qint64 bytes);
    void WriteToINI(TIniFile& ini) const;
    void ReadFromINI(const TIniFile& ini);

    TFrameSendFTP* FrameSendFTP() const { return m_ftp; }

    /// The remote file of an FTP backup.
    static QString RemoteName() { return QStringLiteral("backup.dat"); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BackupClicked();
    void RestoreClicked();
    void BackupLocal();
    void BackupRemote();
    void RestoreLocal();
    void RestoreRemote();
    void RestoreFile(const QString& path);
    TBackupKey Key() const;
    QString Filter() const;
    QString StartFolder() const;
    TBackupProgressFN Progress();
    void SetLastFile(const QString& path);
    /// Shows the copy just made or restored, with the time, and remembers it.
    void RememberLastBackup(const QString& path);

    TMyConnection* m_connection = nullptr;
    QString m_fileName;
    QString m_iniFileName;
    std::function<void()> m_writeCheck;

    QTabWidget* PageControl = nullptr;
    QPushButton* bBackup = nullptr;
    QPushButton* bRestore = nullptr;
    QCheckBox* cbEncrypt = nullptr;
    QLineEdit* ePassword = nullptr;
    QLabel* lLastDateTime = nullptr;
    QLabel* lLastBackupFileName = nullptr;
    QLabel* lOpenContainingFolder = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QRadioButton* rbBackupLocal = nullptr;
    QRadioButton* rbBackupRemote = nullptr;
    TFrameSendFTP* m_ftp = nullptr;
};
