#pragma once

#include <QWidget>

class QLabel;

namespace core {

// The about box: the program's title and maker, with the maker's web address
// as a link. Esc closes it.
class frmAbout : public QWidget {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    QLabel* lbl_tarnwick_title = nullptr;
    QLabel* lbl_www = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void lbl_www_Click();
};

// Shows the about box, modeless (the one already open is brought to the front).
frmAbout* ShowAboutBox();

} // namespace core
