#include "common/widgets/TFormStatesINI.h"

#include "common/ObjectTag.h"
#include "common/TIniFile.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace {

constexpr qsizetype kMaxNameLength = 255;
constexpr const char* kFirstSize = "brenvikFirstSize";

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

void SetFirstSize(QWidget* form, const QSize& size)
{
    form->setProperty(kFirstSize, size);
}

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

QMargins TFormStatesINI::frameAllowance() const
{
    if (m_frame)
        return *m_frame;
    // The frame is known only once a window is shown; before that keep room
    // for a title bar, so that it never ends above the screen's edge.
    return QMargins(0, QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight), 0, 0);
}

QRect TFormStatesINI::keptOnScreen(QRect rect) const
{
    const QList<QRect> areas = screenAreas();
    // The screen the window's title bar was on (top-left corner or top middle);
    // else the one holding most of it.
    QRect area;
    for (const QRect& a : areas) {
        if (a.contains(rect.topLeft()) || a.contains(QPoint(rect.left() + rect.width() / 2, rect.top()))) {
            area = a;
            break;
        }
    }
    if (area.isNull()) {
        qint64 most = 0;
        for (const QRect& a : areas) {
            const QRect common = a.intersected(rect);
            if (!common.isEmpty() && qint64(common.width()) * common.height() > most) {
                most = qint64(common.width()) * common.height();
                area = a;
            }
        }
    }
    if (area.isNull()) {
        // Off every screen: fold the position back by whole screen sizes (a
        // window stored on a screen that is gone reappears at the same place
        // on this one).
        area = areas.constFirst();
        int top = rect.top();
        while (top > area.y() + area.height())
            top -= area.height();
        int left = rect.left();
        while (left > area.x() + area.width())
            left -= area.width();
        rect.moveTo(left, top);
    }

    // Wholly on that screen, frame included, and no larger than it.
    const QRect room = area.marginsRemoved(frameAllowance());
    rect.setWidth(std::min(rect.width(), room.width()));
    rect.setHeight(std::min(rect.height(), room.height()));
    rect.moveLeft(std::clamp(rect.left(), room.left(), room.left() + room.width() - rect.width()));
    rect.moveTop(std::clamp(rect.top(), room.top(), room.top() + room.height() - rect.height()));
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
            const QRect area = screenAreas().constFirst();
            QSize first = size;
            if (IsResizable(form)) {
                const QSize wanted = form->property(kFirstSize).toSize();
                if (wanted.isValid())
                    first = wanted.expandedTo(form->minimumSize()).boundedTo(form->maximumSize());
                first = first.boundedTo(area.marginsRemoved(frameAllowance()).size());
                form->resize(first);
            }
            // Centred on the primary screen with its frame.
            QRect rect(QPoint(), first);
            rect.moveCenter(area.center());
            form->setGeometry(keptOnScreen(rect));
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
