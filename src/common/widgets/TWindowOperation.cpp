/*
 * Holds the program-wide guard and disables each given enabled control until destruction, then
 * enables those still alive.
 */
#include "common/widgets/TWindowOperation.h"

TWindowOperation::TWindowOperation(const QString& what, std::initializer_list<QWidget*> controls)
    : m_operation(what)
{
    for (QWidget* control : controls) {
        // Controls already disabled are not recorded, so the destructor leaves them disabled.
        if (control && control->isEnabled()) {
            control->setEnabled(false);
            m_disabled.append(control);
        }
    }
}

TWindowOperation::~TWindowOperation()
{
    for (const QPointer<QWidget>& control : m_disabled)
        if (control)
            control->setEnabled(true);
}
