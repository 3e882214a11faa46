// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/options.h"
#include "search/searchdialog.h"

#include "ui_finddialog.h"

namespace vb {

// The find dialog ("Найти"): the find text, "Только слово целиком", "С учетом регистра" and the
// direction. It holds the find options from start-up to exit; "Найти далее" stores its fields
// into them and asks for a find step.
class FindDialog : public SearchDialog, private Ui::FindDialog {
    Q_OBJECT
public:
    explicit FindDialog(QWidget* parent = nullptr);

    const search::FindOptions& options() const { return options_; }
    // Stores options from elsewhere (the replace dialog's) and shows them.
    void setOptions(const search::FindOptions& options);

Q_SIGNALS:
    // "Найти далее" was pressed; options() hold the dialog's text and choices.
    void findNext();

protected:
    void showOptions() override;

private:
    search::FindOptions options_;
};

} // namespace vb
