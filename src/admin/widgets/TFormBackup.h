#pragma once

#include <QWidget>

class TDM;
class TFrameMyBackup;

/// "Archiwizacja": the backup panel in a window of its own, made once at
/// start-up and shown without blocking the others. For administrators (the
/// menu entry); restoring also needs the write right.
class TFormBackup : public QWidget
{
    Q_OBJECT
public:
    explicit TFormBackup(TDM& dm, QWidget* parent = nullptr);

    TFrameMyBackup* Frame() const { return m_frame; }

private:
    TFrameMyBackup* m_frame = nullptr;
};
