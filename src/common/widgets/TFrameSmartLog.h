#pragma once

#include "common/TSmartLogText.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

class QAction;
class QPlainTextEdit;

/// A log panel in console colours that collects one line per step of a longer
/// job, with a "Log" menu to save the lines to a text file, copy them or clear
/// them. Hosts clear `m` directly when they start a new job.
class TFrameSmartLog : public QWidget
{
    Q_OBJECT

public:
    explicit TFrameSmartLog(QWidget* parent = nullptr);

    /// Stamps added and replacing lines with "[hh:mm:ss] " when set.
    bool AddTimeStamp = false;

    void Log(const QString& s, TLogMergeType lmt = TLogMergeType::lmtAdd);
    /// fmt filled with args the way the system formats everywhere ("%s", "%d", "%f").
    void Log(const QString& fmt, const QVariantList& args, TLogMergeType lmt = TLogMergeType::lmtAdd);

    /// The log's lines; none when the text is empty.
    QStringList Lines() const;
    QPlainTextEdit* Memo() const { return m; }

    /// Writes the lines to fileName, exactly as named, as cp1250 text with CR LF.
    /// Throws TError when the file cannot be written.
    void SaveToFile(const QString& fileName) const;

    void bSaveToFileClick();
    void bCopyToClipboardClick();
    void bClearClick();

private:
    QPlainTextEdit* m = nullptr;
};
