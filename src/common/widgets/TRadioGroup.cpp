#include "common/widgets/TRadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

using namespace Qt::StringLiterals;

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent)
    : QGroupBox(caption, parent)
    , m_group(new QButtonGroup(this))
{
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(2);
    const int rows = (int(items.size()) + columns - 1) / qMax(1, columns);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items.at(i), this);
        button->setObjectName(u"item%1"_s.arg(i));
        m_group->addButton(button, i);
        // Items fill the columns from top to bottom, as a radio group lays them out.
        layout->addWidget(button, i % qMax(1, rows), i / qMax(1, rows));
        m_items.append(button);
    }
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked && id != m_index) {
            m_index = id;
            emit changed();
        }
    });
}

void TRadioGroup::setItemIndex(int index)
{
    if (index < 0 || index >= m_items.size())
        index = -1;
    if (index == m_index)
        return;
    if (index >= 0) {
        m_items.at(index)->setChecked(true); // emits changed() through idToggled
        return;
    }
    // An exclusive group cannot uncheck its last item; lift that for a moment.
    m_group->setExclusive(false);
    m_items.at(m_index)->setChecked(false);
    m_group->setExclusive(true);
    m_index = -1;
    emit changed();
}
