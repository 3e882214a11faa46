// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/options.h"
#include "search/searchdialog.h"

#include "ui_replacedialog.h"

namespace vb {

// The replace dialog ("Заменить"): the find and replace texts, "Только слово целиком" and
// "С учетом регистра"; no direction. It holds the replace options from start-up to exit; each
// button stores its fields into them first.
class ReplaceDialog : public SearchDialog, private Ui::ReplaceDialog {
    Q_OBJECT
public:
    explicit ReplaceDialog(QWidget* parent = nullptr);

    const search::ReplaceOptions& options() const { return options_; }
    // Which of "Заменить" and "Заменить все" was pressed last.
    search::ReplaceAction action() const { return action_; }

Q_SIGNALS:
    // "Найти далее" was pressed.
    void findNext();
    // "Заменить" or "Заменить все" was pressed; action() says which.
    void replace();

protected:
    void showOptions() override;

private:
    void storeFields();

    search::ReplaceOptions options_;
    search::ReplaceAction action_ = search::ReplaceAction::One;
};

} // namespace vb
