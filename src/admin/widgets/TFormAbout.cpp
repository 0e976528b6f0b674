/*
 * Builds the about dialog by hand and drives the update checker from its links. The labels made by
 * link have this dialog as their event filter, and eventFilter turns a left-button release or
 * Space/Enter into the matching handler. Each update handler guards against re-entry with begin
 * and end and makes a fresh TUpdateChecker. setUpChecker points it at
 * UpdateFolderAddress(ServerFolder) and at this window's progress and change-list callbacks, and
 * then PrepareChecker may adjust it.
 */
#include "admin/widgets/TFormAbout.h"

#include "admin/TUpdateChecker.h"
#include "admin/TUpdateSettings.h"
#include "admin/TVersionText.h"
#include "admin/widgets/AdminPictures.h"
#include "admin/widgets/TFormChanges.h"
#include "admin/widgets/TFormLicenses.h"
#include "common/CommonUtils.h"
#include "common/Errors.h"
#include "common/MessageDialogs.h"
#include "common/widgets/ShellLook.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

const QString kCheckFailed = u"Wystąpił błąd podczas sprawdzania aktualizacji."_s;
const QString kCurrent = u"Na komputerze zainstalowana jest\r\naktualna wersja programu."_s;

} // namespace

TFormAbout::TFormAbout(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(u"FormAbout"_s);
    setWindowTitle(u"O programie..."_s);
    setWindowFlags(kFixedDialogFlags);
    setFont(TahomaFont(11));
    setFixedSize(378, 379);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(11, 11, 11, 0);
    auto* top = new QHBoxLayout;
    top->addWidget(AdminPicture(this, u"imgLogo"_s, u"B"_s), 0, Qt::AlignTop);
    auto* panel = new QVBoxLayout;
    auto* nameRow = new QHBoxLayout;
    lProgram = new QLabel(u"Brenvik S"_s, this);
    lProgram->setObjectName(u"lProgram"_s);
    lProgram->setFont(ConsoleFont(u"Consolas"_s, 21));
    nameRow->addWidget(lProgram);
    // This is a placeholder that showEvent replaces with kProgramVersion. Both update handlers
    // send this label's text as the local version.
    lversion = new QLabel(u"v0.00"_s, this);
    lversion->setObjectName(u"lversion"_s);
    QFont versionFont = TahomaFont(16);
    versionFont.setItalic(true);
    lversion->setFont(versionFont);
    nameRow->addWidget(lversion, 0, Qt::AlignBottom);
    nameRow->addStretch();
    panel->addLayout(nameRow);
    lContact = link(u"lContact"_s, u"kontakt z autorami"_s);
    // The tool tip doubles as the link's target, since eventFilter hands it to
    // CommonUtils::OpenHintTarget.
    lContact->setToolTip(u"mailto:kontakt@brenvik.example"_s);
    panel->addWidget(lContact);
    panel->addStretch();
    top->addLayout(panel, 1);
    layout->addLayout(top);
    layout->addSpacing(16);
    lCheckUpdate = link(u"lCheckUpdate"_s, u"Sprawdź aktualizację"_s);
    lUpdate = link(u"lUpdate"_s, u"Sprawdź, pobierz i uruchom aktualizację"_s);
    layout->addWidget(lCheckUpdate);
    layout->addWidget(lUpdate);
    layout->addSpacing(10);
    lLicenses = link(u"lLicenses"_s, u"Licencje"_s);
    lLicenses->setToolTip(u"Licencje programu i bibliotek, z których korzysta"_s);
    layout->addWidget(lLicenses);
    layout->addStretch();
    bOK = new QPushButton(u"OK"_s, this);
    bOK->setObjectName(u"bOK"_s);
    bOK->setFixedSize(356, 40);
    bOK->setDefault(true);
    layout->addWidget(bOK, 0, Qt::AlignHCenter);
    connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(u"ProgressBar"_s);
    ProgressBar->setFixedHeight(16);
    ProgressBar->setTextVisible(false);
    // Kept in the layout while hidden, so the window does not jump when it shows.
    QSizePolicy keep = ProgressBar->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    ProgressBar->setSizePolicy(keep);
    ProgressBar->hide();
    layout->addWidget(ProgressBar);
}

QLabel* TFormAbout::link(const QString& name, const QString& text)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    label->setStyleSheet(u"color: blue;"_s);
    label->setCursor(Qt::PointingHandCursor);
    label->setFocusPolicy(Qt::StrongFocus);
    // Without this filter the labels would ignore clicks and keys. StrongFocus lets Tab reach
    // them, so the key branch can fire.
    label->installEventFilter(this);
    return label;
}

void TFormAbout::showEvent(QShowEvent* event)
{
    // Every show sets ServerFolder again, so setUpChecker reads this value. PrepareChecker runs
    // after setUpChecker and can still change the checker's RemoteFolder.
    ServerFolder = u"brenviks"_s;
    lProgram->setText(u"Brenvik S"_s);
    lversion->setText(QString::fromUtf16(kProgramVersion));
    QDialog::showEvent(event);
}

bool TFormAbout::eventFilter(QObject* watched, QEvent* event)
{
    // The links answer a left click, and Space or Enter once they have the focus.
    bool activated
        = event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    // A key press is judged on its own and replaces the mouse test; all other events leave
    // activated as the mouse test set it.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        activated = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    }
    if (activated) {
        if (watched == lCheckUpdate)
            lCheckUpdateClick();
        else if (watched == lUpdate)
            lUpdateClick();
        else if (watched == lContact)
            CommonUtils::OpenHintTarget(lContact->toolTip());
        else if (watched == lLicenses)
            lLicensesClick();
        else
            return QDialog::eventFilter(watched, event);
        // Handled events stop here, so the label does not also process them.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormAbout::lLicensesClick()
{
    // The licences window is made on first use and reused afterwards; raise and activateWindow
    // bring an existing one to the front.
    if (!m_licenses)
        m_licenses = new TFormLicenses(this);
    m_licenses->show();
    m_licenses->raise();
    m_licenses->activateWindow();
}

void TFormAbout::FeedbackCont(qint64 i, qint64 cnt)
{
    ProgressBar->setVisible(i > 0);
    // The bar counts in kilobytes: installers may outgrow an int of bytes.
    ProgressBar->setMaximum(int(qMax<qint64>(cnt, i) / 1024 + 1));
    ProgressBar->setValue(int(i / 1024));
    // repaint draws the bar at once instead of waiting for a queued update.
    if (i > 0)
        ProgressBar->repaint();
}

void TFormAbout::setUpChecker(TUpdateChecker& checker)
{
    checker.RemoteFolder = UpdateFolderAddress(ServerFolder);
    // Both callbacks capture this, so the checker must not outlive the dialog; each handler keeps
    // its checker on its own stack.
    checker.FeedbackCont = [this](qint64 i, qint64 cnt) { FeedbackCont(i, cnt); };
    checker.ShowChangesWindow = [this](const QString& text) { ShowChangesWindow(text, this); };
}

bool TFormAbout::begin()
{
    // The window's events go on while a request waits for the server: a
    // second click must not start another check inside the first.
    if (m_busy)
        return false;
    m_busy = true;
    lCheckUpdate->setEnabled(false);
    lUpdate->setEnabled(false);
    return true;
}

void TFormAbout::end()
{
    m_busy = false;
    lCheckUpdate->setEnabled(true);
    lUpdate->setEnabled(true);
}

void TFormAbout::lCheckUpdateClick()
{
    if (!begin())
        return;
    // The guard re-enables the links on every exit, including an early return or an exception.
    const auto done = qScopeGuard([this] { end(); });
    TUpdateChecker checker;
    setUpChecker(checker);
    // With SilentMode set there are no error dialogs, so a failed request shows up only as
    // urUndefined and the message below.
    checker.SilentMode = true;
    if (PrepareChecker)
        PrepareChecker(checker);
    switch (checker.Check(lversion->text())) {
    case TUpdateResult::urUndefined:
        ShowPlainMessage(kCheckFailed);
        break;
    case TUpdateResult::urWasCurrent:
        ShowPlainMessage(kCurrent);
        break;
    case TUpdateResult::urWasOld:
        ShowPlainMessage(u"Znaleziono nowszą wersję programu."_s);
        break;
    }
}

void TFormAbout::lUpdateClick()
{
    if (!begin())
        return;
    const auto done = qScopeGuard([this] { end(); });
    TUpdateChecker checker;
    setUpChecker(checker);
    // With aaCloseAndRun, a newer version makes Run download and start the installer. SilentMode
    // false lets failed requests show their dialogs.
    checker.ActionAfter = TActionAfter::aaCloseAndRun;
    checker.FileName = UpdateInstallerName();
    checker.SilentMode = false;
    if (PrepareChecker)
        PrepareChecker(checker);
    TUpdateResult result = TUpdateResult::urUndefined;
    // A failed or refused download throws TError: the bar is hidden, the error is shown, and the
    // result messages are skipped.
    try {
        result = checker.Run(lversion->text());
    } catch (const TError& e) {
        ProgressBar->hide();
        ShowError(e.message(), e.footer());
        return;
    }
    ProgressBar->hide();
    switch (result) {
    case TUpdateResult::urUndefined:
        ShowPlainMessage(kCheckFailed);
        break;
    case TUpdateResult::urWasCurrent:
        ShowPlainMessage(kCurrent);
        break;
    case TUpdateResult::urWasOld:
        ShowPlainMessage(u"Znaleziono nowszą wersję programu.Nastąpi automatyczna aktualizacja."_s);
        break;
    }
}
