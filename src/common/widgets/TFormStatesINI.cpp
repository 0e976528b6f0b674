#include "common/widgets/TFormStatesINI.h"

#include "common/ObjectTag.h"
#include "common/TIniFile.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

constexpr qsizetype kMaxNameLength = 255;

const QString kLeft = QStringLiteral("Left");
const QString kTop = QStringLiteral("Top");
const QString kWidth = QStringLiteral("Width");
const QString kHeight = QStringLiteral("Height");
const QString kState = QStringLiteral("State");

enum : int
{
    StateNormal = 0,
    StateMinimised = 1,
    StateMaximised = 2
};

bool isPersistable(const QWidget* w)
{
    if (!w->isWindow() || w->objectName().isEmpty() || ObjectTag(w) == kTagLeaveAlone)
        return false;
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool;
}

int stateCode(Qt::WindowStates states)
{
    if (states & Qt::WindowMinimized)
        return StateMinimised;
    if (states & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return StateMaximised;
    return StateNormal;
}

Qt::WindowStates windowStates(int code)
{
    switch (code) {
    case StateMinimised:
        return Qt::WindowMinimized;
    case StateMaximised:
        return Qt::WindowMaximized;
    default:
        return Qt::WindowNoState;
    }
}

// The size the window will open with: a window never sized by hand takes its
// layout's size on first show, so take it now to place the window right.
QSize designedSize(QWidget* w)
{
    w->ensurePolished();
    if (QLayout* layout = w->layout())
        layout->activate();
    if (!w->testAttribute(Qt::WA_Resized))
        w->adjustSize();
    return w->size();
}

} // namespace

void TFormStatesINI::AutoFormNames()
{
    QStringList names;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!isPersistable(w))
            continue;
        const QString name = w->objectName().left(kMaxNameLength);
        if (!names.contains(name))
            names.append(name);
    }
    std::sort(names.begin(), names.end(),
        [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    FormNames = names;
}

void TFormStatesINI::AssignFormNames(const QStringList& names)
{
    FormNames.clear();
    for (const QString& name : names)
        FormNames.append(name.left(kMaxNameLength));
}

QWidget* TFormStatesINI::FindForm(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name && isPersistable(w))
            return w;
    }
    return nullptr;
}

bool TFormStatesINI::IsResizable(const QWidget* form)
{
    if (form->windowFlags() & Qt::MSWindowsFixedSizeDialogHint)
        return false;
    if (form->layout() && form->layout()->sizeConstraint() == QLayout::SetFixedSize)
        return false;
    return form->minimumSize() != form->maximumSize();
}

QString TFormStatesINI::FileNameFor(const QString& fileName)
{
    if (fileName.isEmpty())
        return TIniFile::ProgramIniFileName(QCoreApplication::applicationFilePath());
    if (fileName.startsWith(u'\\')) {
        QString relative = fileName.mid(1);
        relative.replace(u'\\', u'/');
        return QDir(QCoreApplication::applicationDirPath()).filePath(relative);
    }
    return fileName;
}

QList<QRect> TFormStatesINI::screenAreas() const
{
    if (!m_screenAreas.isEmpty())
        return m_screenAreas;
    QList<QRect> areas;
    if (QScreen* primary = QGuiApplication::primaryScreen())
        areas.append(primary->availableGeometry());
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen != QGuiApplication::primaryScreen())
            areas.append(screen->availableGeometry());
    }
    if (areas.isEmpty())
        areas.append(QRect(0, 0, 1024, 768));
    return areas;
}

QRect TFormStatesINI::keptOnScreen(QRect rect) const
{
    const QList<QRect> areas = screenAreas();
    // A window whose top-left corner or top middle lies on any screen stays
    // where it was (its title bar can be reached there); the size only shrinks
    // to that screen.
    QRect area;
    for (const QRect& a : areas) {
        if (a.contains(rect.topLeft()) || a.contains(QPoint(rect.left() + rect.width() / 2, rect.top()))) {
            area = a;
            break;
        }
    }
    const bool lost = area.isNull();
    if (lost)
        area = areas.constFirst();

    if (area.height() < rect.height())
        rect.setHeight(area.height());
    if (area.width() < rect.width())
        rect.setWidth(area.width());
    if (!lost)
        return rect;

    // Off every screen: fold the position back by whole screen sizes (a window
    // stored on a screen that is gone reappears at the same place on this one),
    // and what still lies before the screen's edge moves to that edge.
    int top = rect.top();
    while (top > area.y() + area.height())
        top -= area.height();
    int left = rect.left();
    while (left > area.x() + area.width())
        left -= area.width();
    top = std::max(top, area.y());
    left = std::max(left, area.x());
    rect.moveTo(left, top);
    return rect;
}

void TFormStatesINI::ensureNames()
{
    if (FormNames.isEmpty())
        AutoFormNames();
}

void TFormStatesINI::Read(const QString& fileName)
{
    ensureNames();
    TIniFile ini(FileNameFor(fileName));
    // Six values per window: read the file once, not once per value.
    ini.BeginUpdate();
    for (const QString& name : std::as_const(FormNames)) {
        QWidget* form = FindForm(name);
        if (!form)
            continue;
        if (form->windowState() != Qt::WindowNoState)
            form->setWindowState(Qt::WindowNoState);
        const QSize size = designedSize(form);

        if (!ini.SectionExists(name)) {
            // Centre the frame: move() places the frame, and a window shown
            // before already knows how thick its frame is.
            const QSize frame = size + form->frameGeometry().size() - form->geometry().size();
            const QRect area = screenAreas().constFirst();
            form->move(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2);
            continue;
        }

        const QRect current(form->geometry().topLeft(), size);
        QRect rect(ini.ReadInteger(name, kLeft, current.left()), ini.ReadInteger(name, kTop, current.top()),
            current.width(), current.height());
        if (IsResizable(form)) {
            rect.setWidth(ini.ReadInteger(name, kWidth, current.width()));
            rect.setHeight(ini.ReadInteger(name, kHeight, current.height()));
        }
        form->setGeometry(keptOnScreen(rect));
        const Qt::WindowStates states = windowStates(ini.ReadInteger(name, kState, StateNormal));
        if (states != Qt::WindowNoState)
            form->setWindowState(states);
    }
    ini.EndUpdate();
}

void TFormStatesINI::Write(const QString& fileName)
{
    ensureNames();
    TIniFile ini(FileNameFor(fileName));
    // Five values per window: write the file once, not once per value.
    ini.BeginUpdate();
    for (const QString& name : std::as_const(FormNames)) {
        QWidget* form = FindForm(name);
        if (!form)
            continue;
        // Closing a window destroys its native window, so "has one" also means
        // "was shown at some time"; explicit show/hide marks that.
        const bool hadNativeWindow = (form->testAttribute(Qt::WA_WState_Created) && form->windowHandle())
            || form->testAttribute(Qt::WA_WState_ExplicitShowHide);
        form->hide();
        const int state = stateCode(form->windowState());
        if (state == StateNormal && form->pos() == QPoint(0, 0))
            continue;
        if (!hadNativeWindow)
            continue;
        const QRect normal = form->normalGeometry().isValid() ? form->normalGeometry() : form->geometry();
        ini.WriteInteger(name, kLeft, normal.left());
        ini.WriteInteger(name, kTop, normal.top());
        ini.WriteInteger(name, kWidth, normal.width());
        ini.WriteInteger(name, kHeight, normal.height());
        ini.WriteInteger(name, kState, state);
    }
    ini.EndUpdate();
}
