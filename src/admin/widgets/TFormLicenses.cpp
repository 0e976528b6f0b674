/*
 * Shows a table of the program's components with their licence names and, below it, the full text
 * for the selected row. m_entries comes from ProgramLicenses, and the text is read from Folder
 * through LicenseText whenever a row becomes current or the window is shown. The folder button
 * first checks that Folder exists and then opens it through the system shell.
 */
#include "admin/widgets/TFormLicenses.h"

#include "common/CommonUtils.h"
#include "common/MessageDialogs.h"
#include "common/widgets/ShellLook.h"

#include <QBoxLayout>
#include <QDir>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace Qt::StringLiterals;

TFormLicenses::TFormLicenses(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(u"FormLicenses"_s);
    setWindowTitle(u"Licencje"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(TahomaFont(11));
    resize(680, 520);

    // m_entries is a default member initializer, so it is filled before the constructor body runs
    // and its size is already known for the row count.
    tvLicenses = new QTableWidget(int(m_entries.size()), 2, this);
    tvLicenses->setObjectName(u"tvLicenses"_s);
    tvLicenses->setHorizontalHeaderLabels({u"Składnik"_s, u"Licencja"_s});
    tvLicenses->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvLicenses->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvLicenses->setSelectionMode(QAbstractItemView::SingleSelection);
    tvLicenses->verticalHeader()->hide();
    tvLicenses->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    tvLicenses->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    for (int row = 0; row < m_entries.size(); ++row) {
        tvLicenses->setItem(row, 0, new QTableWidgetItem(m_entries.at(row).component));
        tvLicenses->setItem(row, 1, new QTableWidgetItem(m_entries.at(row).license));
    }
    // The height fits the header, every row at the default row height and both frame edges. For
    // example, 4 entries at 30 px with a 25 px header and a 1 px frame give 25 + 120 + 2 = 147 px,
    // so all rows show without scrolling.
    tvLicenses->setFixedHeight(tvLicenses->horizontalHeader()->sizeHint().height()
        + int(m_entries.size()) * tvLicenses->verticalHeader()->defaultSectionSize() + 2 * tvLicenses->frameWidth());
    // Only the new row of currentCellChanged is used; the column and the previous cell are
    // ignored.
    connect(tvLicenses, &QTableWidget::currentCellChanged, this, [this](int row) { ShowEntry(row); });

    mText = new QPlainTextEdit(this);
    mText->setObjectName(u"mText"_s);
    mText->setReadOnly(true);
    mText->setFont(ConsoleFont(u"DejaVu Sans Mono"_s, 12));
    // With wrapping off, each licence keeps its own line breaks, and long lines scroll sideways.
    mText->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto* openFolder = new QPushButton(u"Otwórz folder"_s, this);
    openFolder->setObjectName(u"bOpenFolder"_s);
    connect(openFolder, &QPushButton::clicked, this, &TFormLicenses::bOpenFolderClick);
    auto* close = new QPushButton(u"Zamknij"_s, this);
    close->setObjectName(u"bClose"_s);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(openFolder);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tvLicenses);
    layout->addWidget(mText, 1);
    layout->addLayout(buttons);
}

// The current text is re-read on every showing. On the first showing no row is current, so
// setCurrentCell(0, 0) selects row 0 and its currentCellChanged signal loads that row. On later
// showings the current cell does not change, so ShowEntry is called directly.
void TFormLicenses::showEvent(QShowEvent* event)
{
    // Texts are read when shown: a folder named by a test after construction counts.
    if (tvLicenses->currentRow() < 0)
        tvLicenses->setCurrentCell(0, 0);
    else
        ShowEntry(tvLicenses->currentRow());
    QDialog::showEvent(event);
}

void TFormLicenses::ShowEntry(int row)
{
    // This rejects the -1 that currentCellChanged passes when the table loses its current cell,
    // and any row outside the list.
    if (row < 0 || row >= m_entries.size())
        return;
    // The text is read anew on each call, so a Folder changed after construction takes effect at
    // the next row change or showing.
    mText->setPlainText(LicenseText(m_entries.at(row), Folder));
}

void TFormLicenses::bOpenFolderClick()
{
    // The existence check comes first, so a missing folder gets its own warning instead of the
    // message about a missing folder viewer.
    if (!QDir(Folder).exists()) {
        ShowWarning(u"Nie znaleziono folderu licencji „%1”."_s.arg(QDir::toNativeSeparators(Folder)));
        return;
    }
    // A zero result from OpenWithShell is taken as failure and reported as having no program to
    // browse folders.
    if (CommonUtils::OpenWithShell(Folder) == 0)
        ShowWarning(u"Nie można otworzyć folderu „%1”."_s.arg(QDir::toNativeSeparators(Folder)),
            u"W systemie nie ma programu do przeglądania folderów."_s);
}
