/*
 * Builds a strip of tool buttons, one per entry of kLooks in that order, each re-emitting its
 * click as clicked(TNavButton). The buttons are kept in m_buttons under their enum value, which is
 * how setVisibleButtons and updateState reach them later. Visibility and enabling are separate:
 * setVisibleButtons only shows or hides buttons, while updateState enables or disables every
 * button from the dataset's state each time it is called, including hidden ones.
 */
#include "grid/widgets/TRecordNavigator.h"

#include <QHBoxLayout>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

struct ButtonLook
{
    TNavButton which;
    const char* name;
    const char16_t* glyph;
};

// The table order is the layout order, left to right. Each enumerator appears once; a repeated one
// would replace the earlier button in m_buttons.
constexpr ButtonLook kLooks[] = {
    {TNavButton::First, "navFirst", u"|◄"},
    {TNavButton::Prior, "navPrior", u"◄"},
    {TNavButton::Next, "navNext", u"►"},
    {TNavButton::Last, "navLast", u"►|"},
    {TNavButton::Append, "navAppend", u"+"},
    {TNavButton::Delete, "navDelete", u"−"},
    {TNavButton::Edit, "navEdit", u"▲"},
    {TNavButton::Post, "navPost", u"✓"},
    {TNavButton::Cancel, "navCancel", u"✗"},
    {TNavButton::Refresh, "navRefresh", u"↻"},
    {TNavButton::Filter, "navFilter", u"▼"},
};

} // namespace

TRecordNavigator::TRecordNavigator(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"navigator"_s);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (const ButtonLook& look : kLooks) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(look.name));
        button->setText(QString::fromUtf16(look.glyph));
        button->setToolTip(Hint(look.which));
        button->setAutoRaise(true);
        // A click leaves the keyboard focus where it was, for example in the grid above.
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(24, 22);
        const TNavButton which = look.which;
        // The enum value is captured by value, so each button reports its own kind.
        connect(button, &QToolButton::clicked, this, [this, which] { emit clicked(which); });
        layout->addWidget(button);
        m_buttons.insert(unsigned(look.which), button);
    }
    // The stretch keeps the fixed-size buttons packed at the left edge when the strip is wider.
    layout->addStretch(1);
}

QString TRecordNavigator::Hint(TNavButton which)
{
    switch (which) {
    case TNavButton::First:
        return u"Pierwszy"_s;
    case TNavButton::Prior:
        return u"Poprzedni"_s;
    case TNavButton::Next:
        return u"Następny"_s;
    case TNavButton::Last:
        return u"Ostatni"_s;
    case TNavButton::Append:
        return u"Dodaj"_s;
    case TNavButton::Delete:
        return u"Usuń"_s;
    case TNavButton::Edit:
        return u"Edytuj"_s;
    case TNavButton::Post:
        return u"Zapisz"_s;
    case TNavButton::Cancel:
        return u"Anuluj"_s;
    case TNavButton::Refresh:
        return u"Odśwież"_s;
    case TNavButton::Filter:
        return u"Filtr"_s;
    }
    // Reached only for a value outside the enumerators, which gets an empty hint.
    return {};
}

void TRecordNavigator::setVisibleButtons(TNavButtons buttons)
{
    m_visible = buttons;
    // Buttons whose flag is clear are hidden but still take part in updateState.
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it)
        it.value()->setVisible(buttons.testFlag(TNavButton(it.key())));
}

QToolButton* TRecordNavigator::button(TNavButton which) const
{
    // Null for a value that has no entry in kLooks.
    return m_buttons.value(unsigned(which));
}

void TRecordNavigator::updateState(const TDataSet* dataSet)
{
    // With no dataset, or an inactive one, every flag below falls back to "inactive". The
    // short-circuits keep the code from dereferencing a null dataSet.
    const bool active = dataSet && dataSet->Active();
    const TDataSetState state = active ? dataSet->State() : TDataSetState::Inactive;
    const bool editing = state == TDataSetState::Edit || state == TDataSetState::Insert;
    const bool empty = !active || dataSet->IsEmpty();
    const bool writable = active && !dataSet->ReadOnly();
    const qsizetype row = active ? dataSet->RecNo() : -1;
    const bool atStart = empty || row <= 0;
    // Next and Last stay enabled on the last row read while more can be fetched. For example, with
    // RecordCount 10 and RecNo 9, atEnd is true only when CanFetchMore is false.
    const bool atEnd = empty || (row >= dataSet->RecordCount() - 1 && !dataSet->CanFetchMore());
    button(TNavButton::First)->setEnabled(!atStart);
    button(TNavButton::Prior)->setEnabled(!atStart);
    button(TNavButton::Next)->setEnabled(!atEnd);
    button(TNavButton::Last)->setEnabled(!atEnd);
    button(TNavButton::Append)->setEnabled(writable);
    button(TNavButton::Delete)->setEnabled(writable && !empty);
    button(TNavButton::Edit)->setEnabled(writable && !empty && !editing);
    button(TNavButton::Post)->setEnabled(editing);
    button(TNavButton::Cancel)->setEnabled(editing);
    button(TNavButton::Refresh)->setEnabled(active);
    button(TNavButton::Filter)->setEnabled(active);
}
