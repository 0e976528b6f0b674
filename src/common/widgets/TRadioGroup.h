#pragma once

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

/// A framed group of radio items of which one or none is selected. Every
/// change of the selection, by the user or by setItemIndex, emits changed()
/// once, the way the windows' change handlers expect.
class TRadioGroup : public QGroupBox
{
    Q_OBJECT

public:
    TRadioGroup(const QString& caption, const QStringList& items, int columns = 1, QWidget* parent = nullptr);

    /// The selected item, -1 when none.
    int ItemIndex() const { return m_index; }
    /// Selects item index; -1 (or any index outside the items) selects none.
    void setItemIndex(int index);
    QRadioButton* item(int index) const { return m_items.value(index); }
    int Count() const { return int(m_items.size()); }

signals:
    void changed();

private:
    QButtonGroup* m_group;
    QList<QRadioButton*> m_items;
    int m_index = -1;
};
