/*
 * Adds keyboard accelerators to menu texts and binds F10 to open a menu bar. assign works on one
 * level of actions: it first collects the letters already marked with an ampersand, then gives
 * each remaining entry a free letter through WithAccelerator. It then recurses into each submenu,
 * which gets its own set of used letters.
 */
#include "common/widgets/MenuKeys.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QWidgetAction>

using namespace Qt::StringLiterals;

namespace {

bool typable(QChar c)
{
    // Only ASCII letters and digits, so an accented letter is never picked.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

/// The entries that take an accelerator: chosen by the user, not separators or
/// captions drawn by a widget.
void assign(const QList<QAction*>& actions)
{
    QSet<QChar> used;
    for (const QAction* a : actions) {
        const QString text = a->text();
        const qsizetype amp = text.indexOf(u'&');
        // An ampersand at the very end has no letter after it and reserves nothing.
        if (amp >= 0 && amp + 1 < text.size())
            used.insert(text.at(amp + 1).toLower());
    }
    for (QAction* a : actions) {
        if (a->isSeparator() || qobject_cast<QWidgetAction*>(a) || a->text().isEmpty())
            continue;
        a->setText(WithAccelerator(a->text(), used));
        if (QMenu* sub = a->menu())
            AddMenuAccelerators(sub);
    }
}

} // namespace

QString WithAccelerator(const QString& caption, QSet<QChar>& used)
{
    if (caption.contains(u'&'))
        return caption;
    const auto take = [&](qsizetype i) {
        used.insert(caption.at(i).toLower());
        return caption.left(i) + u'&' + caption.mid(i);
    };
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // Trace: with z already used, "Zapisz jako" skips the Z, takes the word start j, and
        // becomes "Zapisz &jako".
        const bool wordStart = i == 0 || !caption.at(i - 1).isLetterOrNumber();
        if (wordStart && typable(caption.at(i)) && !used.contains(caption.at(i).toLower()))
            return take(i);
    }
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (typable(caption.at(i)) && !used.contains(caption.at(i).toLower()))
            return take(i);
    }
    return caption;
}

void AddMenuAccelerators(QMenuBar* bar)
{
    assign(bar->actions());
}

void AddMenuAccelerators(QMenu* menu)
{
    assign(menu->actions());
}

void AddMenuKeys(QMenuBar* bar, QWidget* window)
{
    AddMenuAccelerators(bar);
    auto* key = new QShortcut(QKeySequence(Qt::Key_F10), window);
    // The shortcut fires only while the focus is in window or one of its children.
    key->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(key, &QShortcut::activated, bar, [bar] {
        for (QAction* a : bar->actions()) {
            // Hidden and disabled entries are skipped, and so are entries with no menu.
            if (a->isVisible() && a->isEnabled() && a->menu()) {
                bar->setActiveAction(a);
                return;
            }
        }
    });
}
