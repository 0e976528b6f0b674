/*
 * Builds the two-tab backup panel and runs backups and restores through TBackupFiles. "Wykonaj"
 * holds the buttons, the encryption option, the last copy and the progress bar; "Opcje" holds the
 * local/remote choice and the FTP frame. Button clicks go through a wrapper that shows TError and
 * drops TAbort without a message. BackupClicked and RestoreClicked first check the password and
 * the connection; a restore also runs the write check and asks about other sessions. They then
 * branch on rbBackupLocal, to a file dialog or to FTP through a temporary file. During each
 * database call a TWindowOperation is given both buttons, a TLongStatements is held, and TBarScope
 * shows the bar that Progress feeds. The last file and date live in the "backup" settings section.
 */
#include "admin/widgets/TFrameMyBackup.h"

#include "admin/TBackupFiles.h"
#include "admin/widgets/TElidedLabel.h"
#include "admin/widgets/TFrameSendFTP.h"
#include "common/CommonUtils.h"
#include "common/Errors.h"
#include "common/FileDialogs.h"
#include "common/MessageDialogs.h"
#include "common/TIniFile.h"
#include "common/TNumberFormat.h"
#include "common/widgets/TWindowOperation.h"
#include "database/TLongStatements.h"
#include "database/TMyConnection.h"
#include "database/TSession.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryFile>
#include <QVBoxLayout>

#include <optional>

using namespace Qt::StringLiterals;
using namespace CommonUtils;

namespace {

// WriteToINI also writes the mode keys here, and hands the same settings file to the FTP frame.
const QString Section = u"backup"_s;

// Shows the bar while it lives and hides it again, also on an error.
class TBarScope
{
public:
    // Resets the bar to 0 before showing it, so an earlier run's percentage never appears. The
    // destructor also runs when an exception unwinds.
    explicit TBarScope(QProgressBar* bar)
        : m_bar(bar)
    {
        m_bar->setValue(0);
        m_bar->show();
    }
    ~TBarScope() { m_bar->hide(); }

private:
    QProgressBar* m_bar;
};

} // namespace

TFrameMyBackup::TFrameMyBackup(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"FrameMyBackup"_s);
    resize(328, 276);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(u"PageControl"_s);
    layout->addWidget(PageControl);

    // "Wykonaj"
    auto* run = new QWidget(PageControl);
    run->setObjectName(u"tsRun"_s);
    auto* grid = new QGridLayout(run);
    grid->addWidget(new QLabel(u"Archiwizacja bazy danych"_s, run), 0, 0, 1, 2);
    bBackup = new QPushButton(u"Utwórz kopię"_s, run);
    bBackup->setObjectName(u"bBackup"_s);
    bRestore = new QPushButton(u"Przywróć z kopii"_s, run);
    bRestore->setObjectName(u"bRestore"_s);
    for (QPushButton* button : {bBackup, bRestore})
        button->setFixedSize(137, 64);
    grid->addWidget(bBackup, 1, 0);
    grid->addWidget(bRestore, 1, 1);
    cbEncrypt = new QCheckBox(u"Użyj szyfrowania i hasła"_s, run);
    cbEncrypt->setObjectName(u"cbEncrypt"_s);
    ePassword = new QLineEdit(run);
    ePassword->setObjectName(u"ePassword"_s);
    grid->addWidget(cbEncrypt, 2, 0);
    grid->addWidget(ePassword, 2, 1);

    auto* last = new QFrame(run);
    last->setObjectName(u"pLast"_s);
    last->setFrameShape(QFrame::StyledPanel);
    last->setFrameShadow(QFrame::Sunken);
    auto* lastGrid = new QGridLayout(last);
    lastGrid->addWidget(new QLabel(u"Wykonana / przywrócona kopia:"_s, last), 0, 0);
    // These are placeholder texts. StartFolder and the folder link treat "..." as no file.
    lLastDateTime = new QLabel(u"0000-00-00 00:00"_s, last);
    lLastDateTime->setObjectName(u"lLastDateTime"_s);
    lastGrid->addWidget(lLastDateTime, 0, 1);
    lLastBackupFileName = new TElidedLabel(u"..."_s, last);
    lLastBackupFileName->setObjectName(u"lLastBackupFileName"_s);
    lOpenContainingFolder = new QLabel(u"[otwórz folder zawierający]"_s, last);
    lOpenContainingFolder->setObjectName(u"lOpenContainingFolder"_s);
    // Both labels act as links: eventFilter handles their left-button release.
    for (QLabel* label : {lLastBackupFileName, lOpenContainingFolder}) {
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
    }
    lLastBackupFileName->setMinimumWidth(10);
    lastGrid->addWidget(lLastBackupFileName, 1, 0, 1, 2);
    lastGrid->addWidget(lOpenContainingFolder, 2, 0, 1, 2);
    grid->addWidget(last, 3, 0, 1, 2);
    grid->setRowStretch(4, 1);
    ProgressBar = new QProgressBar(run);
    ProgressBar->setObjectName(u"ProgressBar"_s);
    ProgressBar->setRange(0, 100);
    // Stays hidden until a TBarScope shows it.
    ProgressBar->hide();
    grid->addWidget(ProgressBar, 5, 0, 1, 2);
    PageControl->addTab(run, u"Wykonaj"_s);

    // "Opcje"
    auto* options = new QWidget(PageControl);
    options->setObjectName(u"tsOptions"_s);
    auto* optionsLayout = new QVBoxLayout(options);
    rbBackupLocal = new QRadioButton(u"pracuj lokalnie"_s, options);
    rbBackupLocal->setObjectName(u"rbBackupLocal"_s);
    rbBackupLocal->setChecked(true);
    rbBackupRemote = new QRadioButton(u"pracuj zdalnie (przez FTP)"_s, options);
    rbBackupRemote->setObjectName(u"rbBackupRemote"_s);
    optionsLayout->addWidget(rbBackupLocal);
    optionsLayout->addWidget(rbBackupRemote);
    m_ftp = new TFrameSendFTP(options);
    // Masks the FTP frame's password field, which is found by its object name.
    m_ftp->findChild<QLineEdit*>(u"ePass"_s)->setEchoMode(QLineEdit::Password);
    optionsLayout->addWidget(m_ftp, 1);
    PageControl->addTab(options, u"Opcje"_s);

    // Wraps a member handler for a click. TAbort ends the action without a message, and TError is
    // shown with its footer.
    const auto edge = [this](void (TFrameMyBackup::*handler)()) {
        return [this, handler] {
            try {
                (this->*handler)();
            } catch (const TAbort&) {
            } catch (const TError& e) {
                ShowError(e.message(), e.footer());
            }
        };
    };
    connect(bBackup, &QPushButton::clicked, this, edge(&TFrameMyBackup::BackupClicked));
    connect(bRestore, &QPushButton::clicked, this, edge(&TFrameMyBackup::RestoreClicked));
}

bool TFrameMyBackup::eventFilter(QObject* watched, QEvent* event)
{
    // The file label opens its tooltip rather than its text, because SetLastFile keeps the tooltip
    // equal to the full path.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == lLastBackupFileName) {
            OpenHintTarget(lLastBackupFileName->toolTip());
            return true;
        }
        if (watched == lOpenContainingFolder) {
            const QString folder = QFileInfo(lLastBackupFileName->text()).path();
            // While the label shows the placeholder or nothing, the click is consumed and nothing
            // opens.
            if (lLastBackupFileName->text() != u"..."_s && !lLastBackupFileName->text().isEmpty())
                OpenWithShell(folder);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

TBackupKey TFrameMyBackup::Key() const
{
    return {cbEncrypt->isChecked(), ePassword->text()};
}

// Each filter has the form "description|pattern" and follows the encryption checkbox. Restore
// looks for the same kind of file that backup would write.
QString TFrameMyBackup::Filter() const
{
    return cbEncrypt->isChecked() ? u"Zaszyfrowane pliki SQL (*.sqe)|*.sqe"_s : u"Pliki SQL|*.sql"_s;
}

QString TFrameMyBackup::StartFolder() const
{
    // The layout text "..." has no folder part.
    const QString last = lLastBackupFileName->text();
    // A path with a separator yields its folder: "/home/k/baza.sql" gives "/home/k". A bare
    // "baza.sql", "..." or empty text falls back to the documents folder.
    if (!last.isEmpty() && last != u"..."_s && (last.contains(u'/') || last.contains(u'\\')))
        return QFileInfo(last).path();
    return MyDocumentsPath();
}

TBackupProgressFN TFrameMyBackup::Progress()
{
    // processEvents after each step lets the window repaint the bar during the long TBackupFiles
    // call.
    return [this](int percent) {
        ProgressBar->setValue(percent);
        QCoreApplication::processEvents();
    };
}

void TFrameMyBackup::SetLastFile(const QString& path)
{
    lLastBackupFileName->setText(path);
    lLastBackupFileName->setToolTip(path);
}

QString TFrameMyBackup::SizeText(qint64 bytes)
{
    // Whole megabytes said "0 MB" of every small database's copy.
    if (bytes < 1024 * 1024)
        return u"Rozmiar: %1 KB."_s.arg(TNumberFormat::Format(qMax<qint64>(1, (bytes + 1023) / 1024), u"# ##0"_s));
    return u"Rozmiar: %1 MB."_s.arg(TNumberFormat::Format(double(bytes) / 1024 / 1024, u"# ##0.#"_s));
}

void TFrameMyBackup::RememberLastBackup(const QString& path)
{
    SetLastFile(path);
    lLastDateTime->setText(QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh:mm"_s));
    // Without a settings file the copy is still shown, but only on the labels.
    if (m_iniFileName.isEmpty())
        return;
    try {
        TIniFile ini(m_iniFileName);
        ini.BeginUpdate();
        ini.WriteString(Section, u"lastfile"_s, lLastBackupFileName->text());
        ini.WriteString(Section, u"lastdate"_s, lLastDateTime->text());
        ini.EndUpdate();
    } catch (const TError&) {
        // A settings file that cannot be written loses only this reminder; the copy is made.
    }
}

void TFrameMyBackup::ReadLastBackup()
{
    if (m_iniFileName.isEmpty())
        return;
    const TIniFile ini(m_iniFileName);
    const QString file = ini.ReadString(Section, u"lastfile"_s);
    // A missing "lastfile" entry keeps the layout texts. "lastdate" falls back to the date already
    // on the label.
    if (file.isEmpty())
        return;
    SetLastFile(file);
    lLastDateTime->setText(ini.ReadString(Section, u"lastdate"_s, lLastDateTime->text()));
}

void TFrameMyBackup::BackupClicked()
{
    // Encryption without a password is refused before the connection is touched.
    if (cbEncrypt->isChecked() && ePassword->text().isEmpty()) {
        ShowWarning(u"Proszę wpisać hasło."_s);
        ePassword->setFocus();
        return;
    }
    if (!m_connection)
        throw TError(u"Brak połączenia z bazą danych."_s);
    // The database name is fetched once and kept in m_fileName as the base for later backups.
    if (m_fileName.isEmpty())
        m_fileName = m_connection->execute(u"SELECT DATABASE()"_s).first().value(0, 0).toString();
    if (rbBackupLocal->isChecked())
        BackupLocal();
    else
        BackupRemote();
}

void TFrameMyBackup::BackupLocal()
{
    const QString extension = cbEncrypt->isChecked() ? u"sqe"_s : u"sql"_s;
    TFileDialogRequest request;
    request.mode = TFileDialogMode::Save;
    request.filter = Filter();
    request.folder = StartFolder();
    // Suggests a name like "firma_<today as yyyy_MM_dd>.sqe" when encrypting, or ".sql" otherwise.
    request.fileName = m_fileName + u"_"_s + QDate::currentDate().toString(u"yyyy_MM_dd"_s) + u"."_s + extension;
    request.defaultSuffix = extension;
    const TFileDialogAnswer answer = ExecuteFileDialog(request);
    if (!answer.accepted || answer.fileName.isEmpty())
        return;
    QString path = answer.fileName;
    // The suffix is added only when the user typed a name without one.
    if (QFileInfo(path).suffix().isEmpty())
        path += u"."_s + extension;

    qint64 size = 0;
    {
        const TWindowOperation operation(u"wykonywanie kopii bazy"_s, {bBackup, bRestore});
        const TLongStatements longStatements;
        TBarScope bar(ProgressBar);
        size = TBackupFiles::Backup(*m_connection, path, Key(), Progress());
    }
    RememberLastBackup(path);
    // The size returned by Backup appears as the question's second text.
    if (AskYesNo(u"Wykonano lokalną kopię bazy.\r\nCzy otworzyć plik kopii?"_s, SizeText(size)))
        OpenWithShell(path);
}

void TFrameMyBackup::BackupRemote()
{
    // Switches to the "Opcje" tab, where the FTP frame is.
    PageControl->setCurrentIndex(1);
    // The upload lets events run too; the message boxes below wait for the user
    // and come after the operation.
    std::optional<TWindowOperation> operation;
    // The operation is optional so that reset can end it before the message boxes.
    operation.emplace(u"wykonywanie kopii bazy"_s, std::initializer_list<QWidget*> {bBackup, bRestore});
    // The script goes to a temporary file first: the transfer reads it from
    // there, so no backup sits in memory whole.
    QTemporaryFile script;
    if (!script.open())
        throw TError(u"Nie można utworzyć pliku tymczasowego kopii."_s, script.errorString());
    const QString scriptPath = script.fileName();
    // Closing frees the file for Backup to write. The QTemporaryFile object still removes the file
    // when it goes out of scope.
    script.close();
    {
        const TLongStatements longStatements;
        TBarScope bar(ProgressBar);
        TBackupFiles::Backup(*m_connection, scriptPath, Key(), Progress());
    }
    QFile content(scriptPath);
    if (!content.open(QIODevice::ReadOnly))
        throw TError(u"Wystąpił błąd podczas odczytu pliku."_s, content.errorString());
    // Send reads the backup from the open file, not from memory.
    const bool sent = m_ftp->Send(RemoteName(), content);
    operation.reset();
    if (!sent) {
        ShowWarning(u"Wystąpił błąd podczas wysyłania pliku."_s);
        return;
    }
    // A stopped upload is no backup: the server keeps its previous file.
    if (m_ftp->AbortedFlag()) {
        ShowWarning(u"Wysyłanie przerwane. Plik kopii na serwerze pozostał bez zmian."_s);
        return;
    }
    ShowInfo(u"Zakończono wysyłanie pliku."_s);
}

void TFrameMyBackup::RestoreClicked()
{
    // The checks run in order: confirmation, password, write check (its TError is shown by the
    // wrapper), then connection. Any failure stops the restore before the database is touched.
    if (!AskYesNo(u"Aktualne dane zostaną usunięte. Czy kontynuować?"_s))
        return;
    if (cbEncrypt->isChecked() && ePassword->text().isEmpty()) {
        ShowInfo(u"Proszę wpisać hasło."_s);
        ePassword->setFocus();
        return;
    }
    if (m_writeCheck)
        m_writeCheck();
    if (!m_connection)
        throw TError(u"Brak połączenia z bazą danych."_s);
    // Others working meanwhile would write into the data being replaced.
    QStringList others;
    // Each session that is not this program's is listed as "login (host, od dd.MM.yyyy HH:mm)".
    for (const TSession::TInfo& s : TSession::Alive(*m_connection)) {
        if (!s.mine)
            others.append(u"%1 (%2, od %3)"_s.arg(s.login, s.host, s.started.toString(u"dd.MM.yyyy HH:mm"_s)));
    }
    if (!others.isEmpty()
        && !AskYesNo(u"Z bazą pracują teraz inni operatorzy: %1."_s.arg(others.join(u", "_s)),
            u"Proszę poprosić ich o zakończenie pracy przed odtworzeniem bazy. Czy mimo to odtworzyć ją teraz?"_s))
        return;
    if (rbBackupLocal->isChecked())
        RestoreLocal();
    else
        RestoreRemote();
}

void TFrameMyBackup::RestoreLocal()
{
    TFileDialogRequest request;
    request.mode = TFileDialogMode::Open;
    request.filter = Filter();
    request.folder = StartFolder();
    const TFileDialogAnswer answer = ExecuteFileDialog(request);
    if (!answer.accepted || answer.fileName.isEmpty())
        return;
    QString path = answer.fileName;
    // The suffix is added only when the named file does not exist and has none. A file that still
    // does not exist ends the restore silently.
    if (!QFileInfo::exists(path) && QFileInfo(path).suffix().isEmpty())
        path += cbEncrypt->isChecked() ? u".sqe"_s : u".sql"_s;
    if (!QFileInfo::exists(path))
        return;
    // An empty file is refused before anything is restored.
    if (QFileInfo(path).size() == 0) {
        ShowWarning(u"Wystąpił błąd podczas odczytu pliku."_s);
        return;
    }
    {
        // The block ends the operation before the last file is remembered and the message appears.
        const TWindowOperation operation(u"odtwarzanie bazy z kopii"_s, {bBackup, bRestore});
        RestoreFile(path);
    }
    RememberLastBackup(path);
    ShowInfo(u"Odtworzono bazę z pliku. Zaleca się ponowne uruchomienie programu."_s);
}

void TFrameMyBackup::RestoreRemote()
{
    // The download goes into a temporary file that lives until the end of the block, so
    // RestoreFile reads it before it is removed. A remote restore does not remember a last file.
    PageControl->setCurrentIndex(1);
    {
        // The message boxes below wait for the user: the operation ends before them.
        std::optional<TWindowOperation> operation;
        operation.emplace(u"odtwarzanie bazy z kopii"_s, std::initializer_list<QWidget*> {bBackup, bRestore});
        QTemporaryFile download;
        if (!download.open())
            throw TError(u"Nie można utworzyć pliku tymczasowego kopii."_s, download.errorString());
        const QString path = download.fileName();
        download.close();
        // A failed or empty download leaves the database untouched. The operation ends before the
        // warning.
        if (!m_ftp->Get(RemoteName(), path) || QFileInfo(path).size() == 0) {
            operation.reset();
            ShowWarning(u"Wystąpił błąd podczas pobierania pliku."_s);
            return;
        }
        RestoreFile(path);
    }
    ShowInfo(u"Odtworzono bazę z pliku. Zaleca się ponowne uruchomienie programu."_s);
}

// Shared by local and remote restores. The bar and long statements last only for the Restore call.
void TFrameMyBackup::RestoreFile(const QString& path)
{
    const TLongStatements longStatements;
    TBarScope bar(ProgressBar);
    TBackupFiles::Restore(*m_connection, path, Key(), Progress());
}

// Writes the two mode flags and the FTP frame's settings inside one update, together with the last
// file and date.
void TFrameMyBackup::WriteToINI(TIniFile& ini) const
{
    ini.BeginUpdate();
    ini.WriteString(Section, u"lastfile"_s, lLastBackupFileName->text());
    ini.WriteString(Section, u"lastdate"_s, lLastDateTime->text());
    ini.WriteBool(Section, u"modelocal"_s, rbBackupLocal->isChecked());
    ini.WriteBool(Section, u"moderemote"_s, rbBackupRemote->isChecked());
    m_ftp->WriteToINI(ini);
    ini.EndUpdate();
}

void TFrameMyBackup::ReadFromINI(const TIniFile& ini)
{
    // A missing entry gives an empty label. The folder link then does nothing, and StartFolder
    // uses the documents folder.
    SetLastFile(ini.ReadString(Section, u"lastfile"_s));
    lLastDateTime->setText(ini.ReadString(Section, u"lastdate"_s, lLastDateTime->text()));
    m_ftp->ReadFromINI(ini);
}
