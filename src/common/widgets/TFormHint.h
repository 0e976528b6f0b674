#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;
class QTextEdit;

/// A modal window "Podpowiedzi" that shows a text or a text file, with "OK"
/// and "Skopiuj do schowka". Whether "Nie pokazuj więcej tego komunikatu" was
/// ticked is for the caller to read after Run and remember itself.
class TFormHint : public QDialog
{
    Q_OBJECT

public:
    explicit TFormHint(QWidget* parent = nullptr);

    /// Shows contents (rich text when it looks like HTML) modally; true when closed.
    bool Run(const QString& contents);
    /// Shows a file's text (HTML as rich text, anything else as plain cp1250 or
    /// UTF-8 text) modally; true when closed. Throws TError when the file cannot
    /// be read.
    bool RunFile(const QString& fileName);

    /// Loads the text without showing the window (Run and RunFile use it).
    void SetContents(const QString& contents);
    void LoadFile(const QString& fileName);
    QString Text() const;
    bool DontShowAgain() const;

    void bCopyToClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QTextEdit* re = nullptr;
    QCheckBox* cbDontShowAgain = nullptr;
    QPushButton* bCopyTo = nullptr;
    QPushButton* bOK = nullptr;
    bool m_centred = false;
};
