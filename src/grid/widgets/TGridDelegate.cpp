#include "grid/widgets/TGridDelegate.h"

#include "common/TClock.h"
#include "common/widgets/ShellLook.h"
#include "grid/TDataSetModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTime>

using namespace Qt::StringLiterals;

namespace {

const char* const kInitialValue = "gridInitialValue";
const char* const kEditorKind = "gridFieldKind";
const char* const kFilled = "gridEditorFilled";

/// Turns every typed letter into its capital (State and CMod codes).
class TUpperCaseValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

QLineEdit* lineEditor(QWidget* parent, const QString& name, QValidator* validator = nullptr)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setFrame(false);
    if (validator) {
        validator->setParent(edit);
        edit->setValidator(validator);
    }
    return edit;
}

QString timeText(const QVariant& value)
{
    if (value.typeId() == QMetaType::QTime)
        return value.toTime().toString(u"HH:mm:ss"_s);
    return value.toString();
}

} // namespace

TGridDelegate::TGridDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{ }

QColor TGridDelegate::InactiveTextColor()
{
    return QColor(192, 192, 192);
}

QWidget* TGridDelegate::createEditor(
    QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const TDataSetModel*>(index.model());
    const TFieldDef* def = model ? model->fieldDefAt(index.column()) : nullptr;
    if (!def)
        return QStyledItemDelegate::createEditor(parent, option, index);
    QWidget* editor = nullptr;
    if (def->role == TFieldRole::Lookup) {
        auto* combo = new QComboBox(parent);
        combo->setObjectName(u"lookupEditor"_s);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        if (model->dataSet()) {
            for (const auto& [key, text] : model->dataSet()->LookupList(def->name))
                combo->addItem(text, key);
        }
        combo->completer()->setCaseSensitivity(Qt::CaseInsensitive);
        combo->completer()->setFilterMode(Qt::MatchContains);
        combo->completer()->setCompletionMode(QCompleter::PopupCompletion);
        editor = combo;
    } else {
        switch (def->kind) {
        case TFieldKind::Date: {
            auto* date = new QDateEdit(parent);
            date->setObjectName(u"dateEditor"_s);
            date->setDisplayFormat(u"yyyy-MM-dd"_s);
            date->setCalendarPopup(true);
            date->setFrame(false);
            editor = date;
            break;
        }
        case TFieldKind::Time: {
            QLineEdit* time = lineEditor(parent, u"timeEditor"_s);
            time->setInputMask(u"00:00:00;_"_s);
            editor = time;
            break;
        }
        case TFieldKind::Int64:
        case TFieldKind::Integer:
            editor = lineEditor(
                parent, u"integerEditor"_s, new QRegularExpressionValidator(QRegularExpression(u"-?[0-9]{0,18}"_s)));
            break;
        case TFieldKind::Float:
            editor = lineEditor(parent, u"floatEditor"_s,
                new QRegularExpressionValidator(QRegularExpression(u"-?[0-9]{0,15}([.,][0-9]{0,6})?"_s)));
            break;
        case TFieldKind::FixedChar: {
            QLineEdit* letter = lineEditor(parent, u"letterEditor"_s, new TUpperCaseValidator);
            letter->setMaxLength(def->size > 0 ? def->size : 1);
            editor = letter;
            break;
        }
        case TFieldKind::Boolean:
            return nullptr; // the check box of the cell itself
        case TFieldKind::Text:
            editor = lineEditor(parent, u"textEditor"_s);
            break;
        }
    }
    editor->setProperty(kEditorKind, int(def->kind));
    editor->setAutoFillBackground(true);
    return editor;
}

void TGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // The row is repainted while the editor is open (its state changes, a value
    // is refused): the editor keeps what the user typed, and where the caret is.
    if (editor->property(kFilled).toBool())
        return;
    editor->setProperty(kFilled, true);
    const QVariant value = index.data(Qt::EditRole);
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        combo->setCurrentIndex(combo->findText(value.toString()));
        combo->setEditText(value.toString());
    } else if (auto* date = qobject_cast<QDateEdit*>(editor)) {
        date->setDate(value.toDate().isValid() ? value.toDate() : TClock::today());
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        if (TFieldKind(editor->property(kEditorKind).toInt()) == TFieldKind::Time)
            line->setText(timeText(value));
        else if (value.typeId() == QMetaType::Double)
            line->setText(QString::number(value.toDouble(), 'g', 15));
        else
            line->setText(value.toString());
    } else {
        QStyledItemDelegate::setEditorData(editor, index);
    }
    editor->setProperty(kInitialValue, EditorValue(editor));
}

QVariant TGridDelegate::EditorValue(QWidget* editor)
{
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        const QString text = combo->currentText().trimmed();
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    if (auto* date = qobject_cast<QDateEdit*>(editor))
        return date->date();
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line)
        return {};
    const QString text = line->text();
    switch (TFieldKind(editor->property(kEditorKind).toInt())) {
    case TFieldKind::Time: {
        // "7:5:" from the mask means 07:05:00; out-of-range parts are the dataset's to refuse.
        const QStringList parts = text.split(u':');
        if (QString(text).remove(u':').trimmed().isEmpty())
            return {};
        QStringList padded;
        for (const QString& part : parts)
            padded << part.trimmed().rightJustified(2, u'0');
        while (padded.size() < 3)
            padded << u"00"_s;
        return padded.join(u':');
    }
    case TFieldKind::Int64:
    case TFieldKind::Integer:
        if (text.isEmpty() || text == u"-"_s)
            return {};
        return text.toLongLong();
    case TFieldKind::Float: {
        if (text.isEmpty() || text == u"-"_s)
            return {};
        QString dotted = text;
        dotted.replace(u',', u'.');
        if (dotted.endsWith(u'.'))
            dotted.chop(1);
        return dotted.toDouble();
    }
    case TFieldKind::Text:
    case TFieldKind::FixedChar:
    case TFieldKind::Date:
    case TFieldKind::Boolean:
        break;
    }
    return text.isEmpty() ? QVariant() : QVariant(text);
}

void TGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const QVariant value = EditorValue(editor);
    const QVariant initial = editor->property(kInitialValue);
    if (value == initial && value.isNull() == initial.isNull()) {
        m_lastCommitOk = true;
        return;
    }
    m_committing = true;
    m_lastCommitOk = model->setData(index, value, Qt::EditRole);
    m_committing = false;
    if (m_lastCommitOk)
        editor->setProperty(kInitialValue, value);
}

bool TGridDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* editor = qobject_cast<QWidget*>(object);
    if (!editor)
        return QStyledItemDelegate::eventFilter(object, event);
    if (event->type() == QEvent::FocusOut) {
        // A message box of a refused value, or the editor's own popup, takes
        // the focus for a moment: neither ends the edit.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (m_committing || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        // A click into the grid itself: the grid writes the value as the cursor
        // moves, and keeps the editor open when the value is refused.
        auto* view = qobject_cast<QAbstractItemView*>(
            editor->parentWidget() ? editor->parentWidget()->parentWidget() : nullptr);
        if (view && reason == Qt::MouseFocusReason && QApplication::focusWidget() == view)
            return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool leaves
            = key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter;
        auto* combo = qobject_cast<QComboBox*>(editor);
        const bool popupOpen
            = combo && combo->completer() && combo->completer()->popup() && combo->completer()->popup()->isVisible();
        if (leaves && !popupOpen) {
            m_lastCommitOk = true;
            emit commitData(editor);
            if (!m_lastCommitOk)
                return true; // stays open with the user's text
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

void TGridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.data(TDataSetModel::InactiveRole).toBool()) {
        option->font = TahomaFont(11);
        option->fontMetrics = QFontMetrics(option->font);
        for (const auto role : {QPalette::Text, QPalette::HighlightedText, QPalette::WindowText})
            option->palette.setColor(role, InactiveTextColor());
    }
    if (!background || (currentRow && currentRow() == index.row()))
        return;
    const QColor colour = background(index);
    if (!colour.isValid())
        return;
    option->backgroundBrush = colour;
    if (index.data(TDataSetModel::InactiveRole).toBool()) {
        // Silver vanishes on a coloured row: a grey that stands out from it.
        const QColor text = colour.lightness() > 128 ? QColor(80, 80, 80) : QColor(224, 224, 224);
        for (const auto role : {QPalette::Text, QPalette::HighlightedText, QPalette::WindowText})
            option->palette.setColor(role, text);
    }
}
