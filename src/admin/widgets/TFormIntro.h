#pragma once

#include <QDialog>
#include <QPointer>

class QPushButton;
class TFormInsertRandom;
class TFormSettings;

/// The welcome of the very first start, with the way to the basic settings
/// and to the sample data. Both open above it; it stays open beneath them.
class TFormIntro : public QDialog
{
    Q_OBJECT

public:
    /// The two windows are not owned; a missing one leaves its button disabled.
    TFormIntro(TFormSettings* settings, TFormInsertRandom* insertRandom, QWidget* parent = nullptr);

    /// Shows the window modally; returns 1.
    int Run();

private:
    QPointer<TFormSettings> m_settings;
    QPointer<TFormInsertRandom> m_insertRandom;
    QPushButton* bSettings = nullptr;
    QPushButton* bInsertRandom = nullptr;
    QPushButton* bClose = nullptr;
};
