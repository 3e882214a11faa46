// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "meter/session.h"

#include <QTimer>
#include <QWidget>

#include <vector>

#include "ui_tformmeter.h"

namespace vb {
class PaneEdit;
}

// "Анализ рерайта": how unique the right pane is against the left one, the right pane's
// fragments that still match (choosing one selects it there; the toggle highlights them all),
// and the word figures of both panes. While it is shown it measures again a short moment after
// the panes stop changing, from the event loop, never inside the handling of a key.
class TFormMeter : public QWidget, private Ui::TFormMeter {
    Q_OBJECT
public:
    // The pause after the last change of a pane before the measure runs.
    static constexpr int kPauseMs = 400;

    explicit TFormMeter(QWidget* parent = nullptr);
    // The main window's panes: the source on the left, the rewrite on the right.
    void setPanes(vb::PaneEdit* source, vb::PaneEdit* rewrite);

    // Handlers, named after the control and the event they serve.
    void PaneChange();
    void TimerMeasureTimeout();
    void SpinShingleChange();
    void ListFragmentsChoose();
    void CheckHighlightClick();

    // How many times it has measured (each time it showed a new result).
    int measurements() const { return measurements_; }

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void measureNow();
    void showFigures(const vb::meter::Session::Result& r);
    void showHighlight();

    vb::PaneEdit* source_ = nullptr;
    vb::PaneEdit* rewrite_ = nullptr;
    QTimer timer_;
    vb::meter::Session session_;
    // The matching fragments of the right pane as measured, and the changes of that pane since
    // (a fragment is found again by following them): a cursor a fragment would be kept up to
    // date by the document at every keystroke.
    std::vector<vb::meter::Fragment> fragments_;
    std::vector<vb::meter::TextChange> changes_;
    int measurements_ = 0;
};
