#pragma once

#include "database/dataset/TDataSet.h"

#include <QFlags>
#include <QHash>
#include <QWidget>

class QToolButton;

/// The buttons of the record navigator, in the order they are shown.
enum class TNavButton : unsigned
{
    First = 0x001,
    Prior = 0x002,
    Next = 0x004,
    Last = 0x008,
    Append = 0x010,
    Delete = 0x020,
    Edit = 0x040,
    Post = 0x080,
    Cancel = 0x100,
    Refresh = 0x200,
    Filter = 0x400,
};
Q_DECLARE_FLAGS(TNavButtons, TNavButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(TNavButtons)

/// Every button of the navigator.
constexpr TNavButtons kAllNavButtons = TNavButtons(0x7FF);
/// Only moving between rows (read-only selection grids).
constexpr TNavButtons kMoveNavButtons = TNavButtons(0x00F);

/// A row of small buttons under a grid that move, add, delete, edit, save,
/// cancel, refresh and filter; it only reports clicks and shows which buttons
/// make sense for the dataset's state.
class TRecordNavigator : public QWidget
{
    Q_OBJECT

public:
    explicit TRecordNavigator(QWidget* parent = nullptr);

    void setVisibleButtons(TNavButtons buttons);
    TNavButtons visibleButtons() const { return m_visible; }
    QToolButton* button(TNavButton which) const;

    /// Enables the buttons that can act on a dataset in this situation.
    void updateState(const TDataSet* dataSet);

    /// "Pierwszy", "Poprzedni", …
    static QString Hint(TNavButton which);

signals:
    void clicked(TNavButton which);

private:
    QHash<unsigned, QToolButton*> m_buttons;
    TNavButtons m_visible = kAllNavButtons;
};
