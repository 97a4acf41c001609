#pragma once

#include "common/ShowError.h"

namespace skelder {

/** Message boxes as modal QMessageBox windows. */
class QtMessageBox : public MessageBoxPresenter
{
public:
    int Show(const QString& text, int style, const QString& title) override;
    int ShowWithDetails(const QString& text, const QString& informative, int style,
                        const QString& title) override;
};

/** Installs QtMessageBox when a widget application with a display is running. */
void UseQtMessageBoxIfPossible();

} // namespace skelder
