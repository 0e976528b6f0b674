/*
 * Builds one input control per report parameter on a panel laid out by fixed coordinates, fills
 * each one from its stored last value, and reads the controls back. Build must run before the
 * readers. MissingValueLabel and CheckTypedDates validate the input, Values gives typed values for
 * the run, and LastValues gives the text forms to store; all of them go in parameter order. An
 * event filter on every control turns a bare Enter into runRequested, and Clear deletes the
 * controls and their captions.
 */
#include "reports/widgets/TReportParamPanel.h"

#include "common/MessageDialogs.h"
#include "common/widgets/TTypedDateEdit.h"
#include "reports/browser/TReportCatalog.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Below the report title, which the window shows above the controls.
constexpr int kTop = 8;
// Row i sits kTop + kStep × i pixels down, so the third parameter (i = 2) is at 64 and its caption
// two pixels lower.
constexpr int kStep = 28;
// Controls start at x 112; captions run from x 16 to 20 pixels before that.
constexpr int kLeft = 112;
constexpr int kWidth = 128;
// Check boxes and lookup lists get this wider width, because they show text inside the control.
constexpr int kListWidth = 284;

} // namespace

TReportParamPanel::TReportParamPanel(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"pnlParams"_s);
}

void TReportParamPanel::Clear()
{
    for (TItem& item : m_items) {
        delete item.edit;
        delete item.caption;
    }
    m_items.clear();
    // Resetting the minimum height lets the layout shrink the emptied panel.
    setMinimumHeight(0);
}

void TReportParamPanel::Build(const QList<TReportParam>& params, const TReportCatalog& catalog)
{
    // Rebuilding for another report deletes the previous controls first.
    Clear();
    const QDate today = QDate::currentDate();
    for (int i = 0; i < params.size(); ++i) {
        TItem item;
        item.param = params.at(i);
        // The description gives the caption (Name), an optional lookup (Lookup) and the stored
        // text (LastVal) for the parameter.
        item.desc = catalog.Describe(item.param.name);
        const QString& last = item.desc.LastVal;
        int width = kWidth;
        switch (item.param.type) {
        case TReportParamType::Date: {
            auto* edit = new TTypedDateEdit(this);
            edit->setDate(TReportParams::DateFrom(last, today));
            item.edit = edit;
            break;
        }
        case TReportParamType::Bool: {
            // The check box carries the caption itself, so no separate label is made for it
            // further down.
            auto* edit = new QCheckBox(item.desc.Name, this);
            edit->setChecked(TReportParams::BoolFrom(last));
            width = kListWidth;
            item.edit = edit;
            break;
        }
        case TReportParamType::Int:
            if (!item.desc.Lookup.trimmed().isEmpty()) {
                auto* edit = new QComboBox(this);
                for (const auto& [value, text] : catalog.LookupRows(item.desc.Lookup))
                    edit->addItem(text, value);
                bool ok = false;
                const qlonglong number = last.trimmed().toLongLong(&ok);
                // No item is selected unless the stored text parses as a number equal to an item's
                // data; with duplicate values the last match stays selected. An unselected list is
                // what MissingValueLabel reports.
                edit->setCurrentIndex(-1);
                if (ok)
                    for (int k = 0; k < edit->count(); ++k)
                        if (edit->itemData(k).toLongLong() == number)
                            edit->setCurrentIndex(k);
                width = kListWidth;
                item.edit = edit;
            } else {
                auto* edit = new QSpinBox(this);
                edit->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
                // A stored value that is no number starts at 0 instead of
                // stopping the window.
                edit->setValue(int(std::clamp<qlonglong>(
                    TReportParams::IntFrom(last), std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
                item.edit = edit;
            }
            break;
        case TReportParamType::Varchar:
        case TReportParamType::Other: {
            auto* edit = new QLineEdit(last, this);
            // A non-empty problem for the parameter is shown in the text field's tooltip.
            if (!item.param.problem.isEmpty())
                edit->setToolTip(u"Pole tekstowe zamiast właściwego: %1."_s.arg(item.param.problem));
            item.edit = edit;
            break;
        }
        }
        // Object names carry the parameter name, so each control can be found by it.
        item.edit->setObjectName(u"eParam_"_s + item.param.name);
        // The filter lets Enter in any control run the report.
        item.edit->installEventFilter(this);
        item.edit->setGeometry(kLeft, kTop + kStep * i, width, 22);
        item.edit->show();
        if (item.param.type != TReportParamType::Bool) {
            item.caption = new QLabel(item.desc.Name, this);
            item.caption->setObjectName(u"lParam_"_s + item.param.name);
            item.caption->setGeometry(16, kTop + 2 + kStep * i, kLeft - 20, 20);
            item.caption->setBuddy(item.edit);
            item.caption->show();
        }
        m_items.append(item);
    }
    // The height covers every row plus 8 pixels: three parameters need 8 + 84 + 8 = 100.
    setMinimumHeight(kTop + kStep * int(params.size()) + 8);
    // Tab walks the parameters top to bottom.
    for (int i = 1; i < m_items.size(); ++i)
        setTabOrder(m_items.at(i - 1).edit, m_items.at(i).edit);
}

QString TReportParamPanel::MissingValueLabel() const
{
    QString label;
    for (const TItem& item : m_items) {
        // Every control is checked and each empty date or unselected list overwrites the label, so
        // the name returned is the lowest such parameter; an empty string means nothing is
        // missing.
        if (auto* date = qobject_cast<TTypedDateEdit*>(item.edit); date && date->text().trimmed().isEmpty())
            label = item.desc.Name;
        else if (auto* list = qobject_cast<QComboBox*>(item.edit); list && list->currentIndex() < 0)
            label = item.desc.Name;
    }
    return label;
}

bool TReportParamPanel::CheckTypedDates()
{
    // Stops at the first unreadable date, so date fields below it are left as typed when false is
    // returned.
    for (const TItem& item : std::as_const(m_items)) {
        auto* edit = qobject_cast<TTypedDateEdit*>(item.edit);
        QDate date;
        QString reason;
        if (!edit)
            continue;
        if (edit->typedDate(date, &reason)) {
            edit->setDate(date); // shows the date taken in the form of the list
            continue;
        }
        ShowError(
            u"„%1” nie jest poprawną datą (parametr „%2”)."_s.arg(edit->text().trimmed(), item.desc.Name), reason);
        // Back in the field with the text selected: the next keys type the date again.
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        return false;
    }
    return true;
}

QList<QPair<QString, QVariant>> TReportParamPanel::Values() const
{
    QList<QPair<QString, QVariant>> values;
    for (const TItem& item : m_items) {
        QVariant value;
        // A list with no selection has invalid currentData, which toLongLong turns into 0.
        if (auto* date = qobject_cast<TTypedDateEdit*>(item.edit))
            value = date->date();
        else if (auto* check = qobject_cast<QCheckBox*>(item.edit))
            value = check->isChecked();
        else if (auto* list = qobject_cast<QComboBox*>(item.edit))
            value = list->currentData().toLongLong();
        else if (auto* spin = qobject_cast<QSpinBox*>(item.edit))
            value = qlonglong(spin->value());
        else if (auto* text = qobject_cast<QLineEdit*>(item.edit))
            value = text->text();
        // Each entry pairs the parameter name with a date, bool, 64-bit integer or string, in the
        // order the controls were built.
        values.append({item.param.name, value});
    }
    return values;
}

// Same walk as Values but in text form for storage; Build reads these forms back through DateFrom,
// BoolFrom, IntFrom and the lookup's number parsing.
QList<QPair<QString, QString>> TReportParamPanel::LastValues() const
{
    QList<QPair<QString, QString>> texts;
    for (const TItem& item : m_items) {
        QString text;
        if (auto* date = qobject_cast<TTypedDateEdit*>(item.edit))
            text = TReportParams::DateText(date->date());
        else if (auto* check = qobject_cast<QCheckBox*>(item.edit))
            text = TReportParams::BoolText(check->isChecked());
        else if (auto* list = qobject_cast<QComboBox*>(item.edit))
            text = QString::number(list->currentData().toLongLong());
        else if (auto* spin = qobject_cast<QSpinBox*>(item.edit))
            text = QString::number(spin->value());
        else if (auto* line = qobject_cast<QLineEdit*>(item.edit))
            text = line->text();
        texts.append({item.param.name, text});
    }
    return texts;
}

QStringList TReportParamPanel::Problems() const
{
    QStringList problems;
    for (const TItem& item : m_items)
        if (!item.param.problem.isEmpty())
            problems.append(u"%1: %2"_s.arg(item.param.name, item.param.problem));
    return problems;
}

QWidget* TReportParamPanel::Control(int i) const
{
    // An index outside the list gives nullptr.
    return i >= 0 && i < m_items.size() ? m_items.at(i).edit : nullptr;
}

bool TReportParamPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const auto* list = qobject_cast<QComboBox*>(watched);
        // Only a bare Return or keypad Enter counts; while a list's popup is open, the key goes on
        // to pick the item there.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier
            && !(list && list->view()->isVisible())) {
            emit runRequested();
            // Consuming the key keeps the control from also handling Enter itself.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
