#include "grid/widgets/TGridDelegate.h"

#include "common/widgets/ShellLook.h"
#include "common/widgets/TTypedDateEdit.h"
#include "grid/TDataSetModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTime>

using namespace Qt::StringLiterals;

namespace {

const char* const kInitialValue = "gridInitialValue";
const char* const kEditorKind = "gridFieldKind";
const char* const kFilled = "gridEditorFilled";
const char* const kPopupOf = "gridPopupOf"; // on a lookup's completion list: its editor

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

int digitCount(qlonglong value)
{
    return int(QString::number(value).remove(u'-').size());
}

/// Digits up to the widest value the column holds; a minus sign when it holds
/// negatives (or none at all: a typed minus is then refused with the range).
QValidator* wholeNumberValidator(const TFieldDef& def)
{
    const int digits = std::max(digitCount(def.minimum), digitCount(def.maximum));
    return new QRegularExpressionValidator(QRegularExpression(u"-?[0-9]{0,%1}"_s.arg(digits)));
}

/// A decimal number as the cells show it: with a comma, and no exponent.
QString decimalText(double value)
{
    QString text = QString::number(value, 'g', 15);
    if (text.contains(u'e'))
        text = QString::number(value, 'f', 6).remove(QRegularExpression(u"\\.?0+$"_s));
    return text.replace(u'.', u',');
}

/// The lookup entry meant by a typed text: the entry itself (in any letter
/// case), else the only entry beginning with it; the text as typed when it
/// names none or several, so that the dataset refuses it.
QString lookupEntry(const QComboBox* combo, const QString& typed)
{
    QString found;
    int beginning = 0;
    for (int i = 0; i < combo->count(); ++i) {
        const QString entry = combo->itemText(i);
        if (entry.compare(typed, Qt::CaseInsensitive) == 0)
            return entry;
        if (entry.startsWith(typed, Qt::CaseInsensitive) && beginning++ == 0)
            found = entry;
    }
    return beginning == 1 ? found : typed;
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
        // Tab and Enter while the completion list is open leave the cell as they do without it.
        QAbstractItemView* popup = combo->completer()->popup();
        popup->setProperty(kPopupOf, QVariant::fromValue<QObject*>(combo));
        popup->installEventFilter(const_cast<TGridDelegate*>(this));
        editor = combo;
    } else {
        switch (def->kind) {
        case TFieldKind::Date: {
            auto* date = new TTypedDateEdit(parent);
            date->setObjectName(u"dateEditor"_s);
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
            editor = lineEditor(parent, u"integerEditor"_s, wholeNumberValidator(*def));
            break;
        case TFieldKind::Float:
            // As many decimals as the cell may show: the text shown can always be edited.
            editor = lineEditor(parent, u"floatEditor"_s,
                new QRegularExpressionValidator(QRegularExpression(u"-?[0-9]{0,15}([.,][0-9]{0,15})?"_s)));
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
        // As in the other text editors, a name typed over the shown one replaces it.
        combo->lineEdit()->selectAll();
    } else if (auto* date = qobject_cast<TTypedDateEdit*>(editor)) {
        date->setDate(value.toDate());
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        if (TFieldKind(editor->property(kEditorKind).toInt()) == TFieldKind::Time)
            line->setText(timeText(value));
        else if (value.typeId() == QMetaType::Double)
            line->setText(decimalText(value.toDouble()));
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
        return text.isEmpty() ? QVariant() : QVariant(lookupEntry(combo, text));
    }
    if (auto* date = qobject_cast<TTypedDateEdit*>(editor)) {
        // A text that is no date goes on as typed: the dataset refuses it and says why.
        QDate typed;
        if (!date->typedDate(typed))
            return date->text();
        return typed.isValid() ? QVariant(typed) : QVariant();
    }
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
    case TFieldKind::Integer: {
        if (text.isEmpty() || text == u"-"_s)
            return {};
        // Beyond 64 bits the text goes on as typed, for the dataset to refuse with the column's range.
        bool ok = false;
        const qlonglong whole = text.toLongLong(&ok);
        return ok ? QVariant(whole) : QVariant(text);
    }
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

void TGridDelegate::updateEditorGeometry(
    QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
    if (!qobject_cast<TTypedDateEdit*>(editor))
        return;
    // A narrow column must not cut the date the user checks: the editor
    // reaches over the next cell while it is open.
    const int button = editor->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, editor) + 12;
    const int wanted = editor->fontMetrics().horizontalAdvance(u"0000-00-00"_s) + button + 12;
    if (editor->width() < wanted)
        editor->resize(wanted, editor->height());
}

bool TGridDelegate::eventFilter(QObject* object, QEvent* event)
{
    if (auto* combo = qobject_cast<QWidget*>(object->property(kPopupOf).value<QObject*>())) {
        // The completion list has the keys while it is open: a key that leaves
        // the cell closes it (the text shows the entry moved to, if any) and
        // goes to the editor as if the list had not been there.
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Tab && key != Qt::Key_Backtab && key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        static_cast<QWidget*>(object)->hide();
        QCoreApplication::sendEvent(combo, event);
        return true;
    }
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
