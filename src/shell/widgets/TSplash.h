#pragma once

#include "common/TLogFN.h"

#include <QWidget>

class QPlainTextEdit;

/// The small window that logs every step of start-up with a time stamp. It
/// shows itself whenever a line is logged, so Escape may hide it at any time;
/// F1 opens the program's INI file with the desktop's default application.
class TSplash : public QWidget
{
    Q_OBJECT

public:
    explicit TSplash(QWidget* parent = nullptr);

    void Title(const QString& text);
    /// An empty text hides the window and logs nothing. Otherwise the window
    /// is shown, text is added as a new line "[hh:mm:ss] text" (or, with
    /// cont, appended to the last line unstamped), and the window is painted
    /// at once.
    void Log(const QString& text, bool cont = false);
    void LogSimple(const QString& text) { Log(text, false); }
    /// LogSimple as the log callback the data module takes.
    TLogFN LogFN();

    /// The file F1 opens; the program's INI file unless set.
    void SetIniFileName(const QString& fileName) { m_iniFileName = fileName; }
    void OpenIniFile();

    QString Text() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool handleKey(QKeyEvent* event);

    QPlainTextEdit* Memo = nullptr;
    QString m_iniFileName;
    bool m_centred = false;
};
