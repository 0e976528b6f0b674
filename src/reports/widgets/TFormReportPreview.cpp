/*
 * Shows a copied TReportDocument one page at a time. showPage renders the current page through
 * TReportRenderer at a resolution taken from the screen's DPI and the zoom, then updates the page
 * label, the zoom box and which paging actions are enabled. The actions are made once, with their
 * shortcuts, as actions of the window, and the toolbar takes them in fixed slices. SetPage and
 * SetZoom clamp their argument and call showPage, and printing is left to the callback given at
 * construction.
 */
#include "reports/widgets/TFormReportPreview.h"

#include "reports/engine/TReportRenderer.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The zoom box offers these steps, and the zoom buttons move between neighbouring entries.
const QList<int> kZooms {25, 50, 75, 100, 125, 150, 200, 300};

} // namespace

TFormReportPreview::TFormReportPreview(
    const TReportDocument& doc, std::function<void(const TReportDocument&, QWidget*)> print, QWidget* parent)
    : QDialog(parent)
    , m_doc(doc)
    , m_print(std::move(print))
{
    setObjectName(u"FormReportPreview"_s);
    setWindowTitle(u"Podgląd"_s);
    resize(824, 600);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QToolBar(this);
    bar->setObjectName(u"tbPreview"_s);
    layout->addWidget(bar);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(u"sbPage"_s);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_image = new QLabel(m_scroll);
    m_image->setObjectName(u"lPage"_s);
    m_scroll->setWidget(m_image);
    layout->addWidget(m_scroll, 1);

    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(u"lPageNo"_s);
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(u"cbZoom"_s);
    for (const int z : kZooms)
        m_zoomBox->addItem(u"%1 %"_s.arg(z), z);
    m_zoomBox->setFocusPolicy(Qt::ClickFocus);
    // activated fires only on the user's choice and not on setCurrentIndex, so SetZoom and
    // showPage can set the box without calling back into SetZoom.
    connect(m_zoomBox, &QComboBox::activated, this, [this](int index) { SetZoom(m_zoomBox->itemData(index).toInt()); });

    buildActions();
    // The slices follow the order of the add calls in buildActions: 0 to 3 paging, 4 and 5 zoom, 6
    // onward print and close. Reordering those calls changes the bar.
    bar->addActions(actions().mid(0, 4));
    bar->addWidget(m_pageLabel);
    bar->addSeparator();
    bar->addActions(actions().mid(4, 2));
    bar->addWidget(m_zoomBox);
    bar->addSeparator();
    bar->addActions(actions().mid(6));
    // The first page is rendered before the dialog is shown.
    showPage();
}

void TFormReportPreview::buildActions()
{
    const auto add = [this](const QString& name, const QString& text, const QList<QKeySequence>& keys,
                         std::function<void()> slot) {
        auto* a = new QAction(text, this);
        a->setObjectName(name);
        a->setShortcuts(keys);
        // The hint shows only the first shortcut, so every action needs at least one key.
        a->setToolTip(u"%1 (%2)"_s.arg(text, keys.first().toString(QKeySequence::NativeText)));
        connect(a, &QAction::triggered, this, std::move(slot));
        addAction(a);
    };
    add(u"aFirstPage"_s, u"Pierwsza strona"_s, {Qt::Key_Home}, [this] { SetPage(0); });
    // Prior and Next rely on SetPage clamping at the first and last pages.
    add(u"aPriorPage"_s, u"Poprzednia strona"_s, {Qt::Key_PageUp}, [this] { SetPage(m_page - 1); });
    add(u"aNextPage"_s, u"Następna strona"_s, {Qt::Key_PageDown}, [this] { SetPage(m_page + 1); });
    add(u"aLastPage"_s, u"Ostatnia strona"_s, {Qt::Key_End}, [this] { SetPage(int(m_doc.pages.size()) - 1); });
    add(u"aZoomOut"_s, u"Pomniejsz"_s, {QKeySequence::ZoomOut, Qt::Key_Minus}, [this] {
        const qsizetype i = kZooms.indexOf(m_zoom);
        SetZoom(kZooms.value(qMax<qsizetype>(0, i - 1), m_zoom));
    });
    add(u"aZoomIn"_s, u"Powiększ"_s, {QKeySequence::ZoomIn, Qt::Key_Plus}, [this] {
        const qsizetype i = kZooms.indexOf(m_zoom);
        SetZoom(kZooms.value(qMin<qsizetype>(kZooms.size() - 1, i + 1), m_zoom));
    });
    add(u"aPrint"_s, u"Drukuj"_s, {QKeySequence::Print}, [this] {
        if (m_print)
            m_print(m_doc, this);
    });
    add(u"aClose"_s, u"Zamknij"_s, {Qt::Key_Escape}, [this] { accept(); });
    // On the bar the moves and zooms are signs (their names stay in the hints),
    // so that a narrow window still shows every button, "Zamknij" included.
    const QList<std::pair<const char*, QString>> signs {{"aFirstPage", u"|◄"_s}, {"aPriorPage", u"◄"_s},
        {"aNextPage", u"►"_s}, {"aLastPage", u"►|"_s}, {"aZoomOut", u"−"_s}, {"aZoomIn", u"+"_s}};
    for (const auto& [name, sign] : signs)
        findChild<QAction*>(QString::fromLatin1(name))->setIconText(sign);
}

void TFormReportPreview::Run()
{
    exec();
}

void TFormReportPreview::SetPage(int page)
{
    const int last = int(m_doc.pages.size()) - 1;
    // With no pages, last is -1 and qMax makes the bound 0, so the page stays 0.
    m_page = qBound(0, page, qMax(0, last));
    showPage();
}

void TFormReportPreview::SetZoom(int percent)
{
    m_zoom = qBound(10, percent, 400);
    const int index = m_zoomBox->findData(m_zoom);
    if (index >= 0)
        m_zoomBox->setCurrentIndex(index);
    showPage();
}

void TFormReportPreview::showPage()
{
    const int count = int(m_doc.pages.size());
    // An empty document reads "Strona 0 z 2" with 0 for both numbers, that is " Strona 0 z 0 ".
    m_pageLabel->setText(u" Strona %1 z %2 "_s.arg(count == 0 ? 0 : m_page + 1).arg(count));
    const int index = m_zoomBox->findData(m_zoom);
    if (index >= 0)
        m_zoomBox->setCurrentIndex(index);
    if (count == 0) {
        m_image->clear();
        return;
    }
    // 100 % is the paper's real size on this screen.
    const double screenDpi = screen() ? screen()->logicalDotsPerInch() : 96.0;
    // Example: at 96 dpi and 150 %, the page is rendered at 144 dpi.
    const QImage page = TReportRenderer::RenderPage(m_doc, m_page, screenDpi * m_zoom / 100.0);
    m_image->setPixmap(QPixmap::fromImage(page));
    m_image->resize(page.size());
    // Actions are found by name; print and close are never disabled. An empty document returns
    // above, so the paging actions keep their previous state.
    for (QAction* a : actions()) {
        if (a->objectName() == u"aFirstPage"_s || a->objectName() == u"aPriorPage"_s)
            a->setEnabled(m_page > 0);
        if (a->objectName() == u"aNextPage"_s || a->objectName() == u"aLastPage"_s)
            a->setEnabled(m_page < count - 1);
    }
}
