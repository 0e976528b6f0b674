/*
 * The panel builds its widgets in code, keeps the FTP settings in line edits, and runs uploads,
 * downloads, deletions and a connection test through TFtpTransfer on the interface thread. Each
 * operation first builds a transfer from the current fields with Transfer(), then claims the panel
 * with Enter() and frees it with a scope guard, so a thrown error also clears m_busy. Status texts
 * go through SetStatus, which processes pending events; that is how a click on stop reaches
 * m_aborted, which OnProgress hands back to the transfer. Settings are saved to and loaded from
 * the "ftpsend" section of an INI file, with the password optionally scrambled.
 */
#include "admin/widgets/TFrameSendFTP.h"

#include "common/CommonUtils.h"
#include "common/Cp1250.h"
#include "common/MessageDialogs.h"
#include "common/TIniFile.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace CommonUtils;

namespace {
// The INI section that WriteToINI and ReadFromINI share.
const QString Section = u"ftpsend"_s;
}

TFrameSendFTP::TFrameSendFTP(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"FrameSendFTP"_s);
    resize(320, 216);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    auto* statusPanel = new QFrame(this);
    statusPanel->setObjectName(u"pStatus"_s);
    statusPanel->setFixedHeight(41);
    auto* statusLayout = new QGridLayout(statusPanel);
    statusLayout->setContentsMargins(4, 2, 4, 0);
    statusLayout->setVerticalSpacing(2);
    statusLayout->addWidget(new QLabel(u"Status:"_s, statusPanel), 0, 0);
    lStatus = new QLabel(u"..."_s, statusPanel);
    lStatus->setObjectName(u"lStatus"_s);
    statusLayout->addWidget(lStatus, 0, 1);
    bStop = new QPushButton(u"■"_s, statusPanel);
    bStop->setObjectName(u"bStop"_s);
    bStop->setFixedSize(32, 25);
    bStop->setToolTip(u"Zatrzymaj przesyłanie"_s);
    statusLayout->addWidget(bStop, 0, 2);
    ProgressBar = new QProgressBar(statusPanel);
    ProgressBar->setObjectName(u"ProgressBar"_s);
    ProgressBar->setTextVisible(false);
    ProgressBar->setFixedHeight(10);
    ProgressBar->setValue(0);
    statusLayout->addWidget(ProgressBar, 1, 0, 1, 3);
    statusLayout->setColumnStretch(1, 1);
    layout->addWidget(statusPanel);

    auto* settings = new QFrame(this);
    settings->setObjectName(u"pSettings"_s);
    settings->setFrameShape(QFrame::StyledPanel);
    settings->setFrameShadow(QFrame::Sunken);
    auto* grid = new QGridLayout(settings);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(3);
    grid->addWidget(new QLabel(u"Ustawienia FTP:"_s, settings), 0, 0, 1, 3);
    // The server row (at == 1) spans one column because the port field takes column 2 of that row;
    // the other rows span two columns.
    const auto row = [&](int at, const QString& label, QLineEdit*& edit, const QString& name) {
        auto* caption = new QLabel(label, settings);
        edit = new QLineEdit(settings);
        edit->setObjectName(name);
        caption->setBuddy(edit);
        grid->addWidget(caption, at, 0);
        grid->addWidget(edit, at, 1, 1, at == 1 ? 1 : 2);
    };
    row(1, u"Serwer:"_s, eHost, u"eHost"_s);
    ePort = new QLineEdit(u"21"_s, settings);
    ePort->setObjectName(u"ePort"_s);
    ePort->setAlignment(Qt::AlignRight);
    ePort->setFixedWidth(49);
    grid->addWidget(ePort, 1, 2);
    row(2, u"Użytkownik:"_s, eUser, u"eUser"_s);
    row(3, u"Hasło:"_s, ePass, u"ePass"_s);
    row(4, u"Katalog:"_s, eDir, u"eDir"_s);
    cbEncryptPassInINI = new QCheckBox(u"przechowuj hasło zaszyfrowane"_s, settings);
    cbEncryptPassInINI->setObjectName(u"cbEncryptPassInINI"_s);
    grid->addWidget(cbEncryptPassInINI, 5, 0, 1, 2);
    bCheck = new QPushButton(u"sprawdź"_s, settings);
    bCheck->setObjectName(u"bCheck"_s);
    bCheck->setFixedWidth(75);
    grid->addWidget(bCheck, 5, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(6, 1);
    layout->addWidget(settings, 1);

    // Stop only raises a flag; a running upload or download sees it at its next progress callback,
    // when OnProgress returns false.
    connect(bStop, &QPushButton::clicked, this, [this] { m_aborted = true; });
    // A slot cannot pass exceptions on, so a failed test is shown here as an error dialog.
    connect(bCheck, &QPushButton::clicked, this, [this] {
        try {
            CheckConnection();
        } catch (const TError& e) {
            ShowError(e.message(), e.footer());
        }
    });
}

TFtpSettings TFrameSendFTP::Settings() const
{
    return {eHost->text(), ePort->text(), eUser->text(), ePass->text(), eDir->text()};
}

void TFrameSendFTP::SetStatus(const QString& text)
{
    lStatus->setText(text);
    // Processing events repaints the label and delivers clicks, including a second click that
    // starts another operation; Enter() turns that case into an error.
    QCoreApplication::processEvents();
}

TFtpTransfer TFrameSendFTP::Transfer()
{
    ProgressBar->setValue(0);
    const TFtpSettings settings = Settings();
    // Called only for its check; the value is discarded and TFtpTransfer receives the settings as
    // typed.
    settings.Port(); // a bad port fails before anything else
    TFtpTransfer transfer(settings);
    transfer.SetConnectTimeout(m_connectTimeout);
    // With m_stallSeconds at 0, the transfer keeps its own limits; a total limit is applied only
    // together with a stall limit.
    if (m_stallSeconds > 0)
        transfer.SetTimeLimits(m_stallSeconds, m_totalSeconds);
    return transfer;
}

void TFrameSendFTP::SetTimeLimits(int stallSeconds, int totalSeconds)
{
    m_stallSeconds = stallSeconds;
    m_totalSeconds = totalSeconds;
}

void TFrameSendFTP::Enter()
{
    // The window's events go on while a transfer waits for the server: a
    // second click must not start another transfer inside the first.
    if (m_busy)
        throw TError(u"Poprzednie przesyłanie pliku jeszcze trwa."_s);
    m_busy = true;
}

bool TFrameSendFTP::OnProgress(bool upload, qint64 done, qint64 total)
{
    if (!m_started) {
        // Work begin: the stop button and the expected size.
        m_started = true;
        bStop->show();
        // QProgressBar takes an int, so the total is clamped to 1..INT_MAX; an unknown or zero
        // total gives 1, because a maximum of 0 would turn the bar into a busy indicator.
        ProgressBar->setMaximum(int(qMin<qint64>(qMax<qint64>(total, 1), INT_MAX)));
    }
    if (upload) {
        // Only uploads move the bar; a download reports its byte count in the status text alone.
        if (total > 0)
            ProgressBar->setMaximum(int(qMin<qint64>(total, INT_MAX)));
        ProgressBar->setValue(int(qMin<qint64>(done, INT_MAX)));
        SetStatus(u"Wysyłam dane "_s + TFtpTransfer::FormatCount(done));
    } else {
        SetStatus(u"Pobieram dane "_s + TFtpTransfer::FormatCount(done));
    }
    // A false return asks the transfer to stop.
    return !m_aborted;
}

TFrameSendFTP::TOutcome TFrameSendFTP::Run(bool upload, const TTransferFN& transfer)
{
    // Transfer() runs before Enter(), so a bad port throws without marking the panel busy.
    TFtpTransfer ftp = Transfer();
    Enter();
    const auto leave = qScopeGuard([this] { m_busy = false; });
    // Reset before the status shows: a stop pressed while connecting counts.
    m_aborted = false;
    m_started = false;
    SetStatus(u"Łączenie"_s);
    // The handler captures by reference; this is sound because `ftp` lives until Run returns.
    ftp.SetStageHandler([&](TFtpTransfer::TStage stage) {
        if (stage == TFtpTransfer::TStage::ChangingFolder)
            SetStatus(u"Zmiana katalogu"_s);
        else
            SetStatus(upload ? u"Wysyłanie pliku"_s : u"Pobieranie pliku"_s);
    });
    TFtpTransfer::TResult result {};
    try {
        result = transfer(ftp, [&](qint64 done, qint64 total) { return OnProgress(upload, done, total); });
    } catch (const TFtpConnectError& e) {
        ShowDialogKind(e.message(), DialogKind::Error);
        return TOutcome::NotConnected;
    } catch (...) {
        bStop->hide();
        ProgressBar->setValue(0);
        throw;
    }
    bStop->hide();
    ProgressBar->setValue(0);
    // A transfer that completed counts as aborted too if stop was pressed during its last step.
    const bool aborted = result == TFtpTransfer::TResult::Aborted || m_aborted;
    if (upload)
        SetStatus(aborted ? u"Wysyłanie przerwane"_s : u"Wysyłanie zakończone"_s);
    else
        SetStatus(aborted ? u"Pobieranie przerwane"_s : u"Pobieranie zakończone"_s);
    return aborted ? TOutcome::Aborted : TOutcome::Done;
}

// True for both Done and Aborted, so the caller tells a stop apart only through AbortedFlag().
bool TFrameSendFTP::Send(const QString& remoteName, QIODevice& content)
{
    return Run(true, [&](TFtpTransfer& ftp, const TFtpTransfer::TProgressFN& progress) {
        return ftp.Upload(remoteName, content, progress);
    }) != TOutcome::NotConnected;
}

// Unlike Send, a stopped download also returns false.
bool TFrameSendFTP::Get(const QString& remoteName, const QString& localPath)
{
    return Run(false, [&](TFtpTransfer& ftp, const TFtpTransfer::TProgressFN& progress) {
        return ftp.Download(remoteName, localPath, progress);
    }) == TOutcome::Done;
}

// No progress callback is passed, so stop cannot cut a deletion short; m_aborted only changes the
// final status text.
bool TFrameSendFTP::Del(const QString& remoteName)
{
    TFtpTransfer transfer = Transfer();
    Enter();
    const auto leave = qScopeGuard([this] { m_busy = false; });
    SetStatus(u"Łączenie"_s);
    m_aborted = false;
    transfer.SetStageHandler([this](TFtpTransfer::TStage stage) {
        SetStatus(stage == TFtpTransfer::TStage::ChangingFolder ? u"Zmiana katalogu"_s : u"Usuwanie pliku"_s);
    });
    try {
        transfer.Delete(remoteName);
    } catch (const TFtpConnectError& e) {
        ShowDialogKind(e.message(), DialogKind::Error);
        return false;
    }
    SetStatus(m_aborted ? u"Operacja przerwana"_s : u"Operacja zakończona"_s);
    return true;
}

// Errors other than the panel-busy one come from Transfer() or Check() and reach the bCheck slot,
// which shows them.
void TFrameSendFTP::CheckConnection()
{
    SetStatus(u"Łączenie"_s);
    TFtpTransfer transfer = Transfer();
    Enter();
    const auto leave = qScopeGuard([this] { m_busy = false; });
    transfer.Check();
    ShowPlainMessage(u"Połączenie udane."_s);
    // The status is cleared only on success; after a throw it still reads "Łączenie".
    SetStatus(QString());
}

void TFrameSendFTP::SetAllowChangeSettings(bool allow)
{
    m_allowChangeSettings = allow;
    // The folder field and the scramble checkbox remain editable either way.
    for (QLineEdit* edit : {eHost, eUser, ePort, ePass})
        edit->setEnabled(allow);
}

void TFrameSendFTP::WriteToINI(TIniFile& ini) const
{
    ini.BeginUpdate();
    ini.WriteString(Section, u"host"_s, eHost->text());
    ini.WriteString(Section, u"port"_s, ePort->text());
    ini.WriteString(Section, u"user"_s, eUser->text());
    QString pass = ePass->text();
    if (cbEncryptPassInINI->isChecked()) {
        // Scrambled as the password's cp1250 bytes, so Polish letters survive;
        // the plain text never reaches the file, not even for a moment.
        const QString scrambled = ScrambleText(QString::fromLatin1(Cp1250::encode(pass)), ScrambleKey);
        // Each scrambled byte becomes two hex digits, so the stored value holds only 0-9 and A-F
        // and never raw control bytes.
        pass = BytesToHexStr(scrambled.toLatin1());
    }
    ini.WriteString(Section, u"pass"_s, pass);
    ini.WriteString(Section, u"dir"_s, eDir->text());
    // The "code" flag tells ReadFromINI whether "pass" holds hex of scrambled bytes or the plain
    // password.
    ini.WriteBool(Section, u"code"_s, cbEncryptPassInINI->isChecked());
    ini.EndUpdate();
}

void TFrameSendFTP::ReadFromINI(const TIniFile& ini)
{
    // Each key defaults to the field's current text, so a missing key leaves that field as it was,
    // for example the port at "21".
    eHost->setText(ini.ReadString(Section, u"host"_s, eHost->text()));
    ePort->setText(ini.ReadString(Section, u"port"_s, ePort->text()));
    eUser->setText(ini.ReadString(Section, u"user"_s, eUser->text()));
    ePass->setText(ini.ReadString(Section, u"pass"_s, ePass->text()));
    eDir->setText(ini.ReadString(Section, u"dir"_s, eDir->text()));
    cbEncryptPassInINI->setChecked(ini.ReadBool(Section, u"code"_s, cbEncryptPassInINI->isChecked()));
    // Reverses WriteToINI step by step: hex to bytes, bytes to Latin-1 characters, unscramble with
    // the same key, then decode as cp1250; a value that is not hex throws from HexStrToBytes.
    if (cbEncryptPassInINI->isChecked()) {
        const QString scrambled = QString::fromLatin1(HexStrToBytes(ePass->text()));
        ePass->setText(Cp1250::decode(UnscrambleText(scrambled, ScrambleKey).toLatin1()));
    }
}
