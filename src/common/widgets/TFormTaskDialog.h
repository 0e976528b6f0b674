#pragma once

#include "common/MessageDialogs.h"

#include <QDialog>

/// The task-dialog presentation: the kind's icon, a bold main instruction, the
/// content below it and the standard buttons. It opens over its parent window.
class TFormTaskDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TFormTaskDialog(const TDialogRequest& request, QWidget* parent = nullptr);

    /// Escape and the close box answer Close, which every caller takes as declined.
    void reject() override;
};
