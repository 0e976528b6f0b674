/*
 * Hosts a TFrameMyBackup in a fixed-size dialog-style window and wires it to the data module's
 * connection, ini file, last backup and write check.
 */
#include "admin/widgets/TFormBackup.h"

#include "admin/widgets/TFrameMyBackup.h"
#include "common/widgets/ShellLook.h"
#include "database/TDM.h"
#include "database/TRights.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormBackup::TFormBackup(TDM& dm, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(u"FormBackup"_s);
    setWindowTitle(u"Archiwizacja"_s);
    setFont(TahomaFont(11));
    setFixedSize(330, 279);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 2);
    m_frame = new TFrameMyBackup(this);
    layout->addWidget(m_frame);
    m_frame->SetConnection(&dm.mc);
    m_frame->SetFileName(u"Brenvik S"_s);
    m_frame->SetIniFileName(dm.IniFileName);
    m_frame->ReadLastBackup();
    // The lambda keeps a reference to dm, which must outlive the window, and it reads LoggedUser
    // when the check runs.
    m_frame->SetWriteCheck([&dm] { TRights::RequireWrite(dm.LoggedUser); });
}
