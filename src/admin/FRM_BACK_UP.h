#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QTimer;

namespace platform::ui {
class CommandButton;
}

// The backup window: packs the company database into a backup file. Opened
// from the menu the user chooses the file; shown by the main window's close
// with the exit confirmed, it writes the automatic backup beside the database
// one second after it opens and then closes the main window again.
namespace admin {

class clsHuffman;

class FRM_BACK_UP : public QWidget {
    Q_OBJECT

public:
    explicit FRM_BACK_UP(QWidget* parent = nullptr);
    ~FRM_BACK_UP() override;

    QLabel* lbl_select_path = nullptr;
    QLabel* lbl_BackupDescription = nullptr;
    QLineEdit* txt_Path = nullptr;
    platform::ui::CommandButton* cmb_Browse = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Label3 = nullptr;
    platform::ui::CommandButton* cmd_close = nullptr;
    platform::ui::CommandButton* but_gen_rpt = nullptr;
    QTimer* Timer1 = nullptr;
    QLabel* Image2 = nullptr;

    // True while the coder is writing the backup: the window refuses to close.
    bool working() const { return working_; }
    // Ticks of Timer1 since the window loaded.
    double tickCount() const { return tickCount_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void cmb_Browse_Click();
    void but_gen_rpt_Click();
    void cmd_close_Click();
    void Timer1_Timer();
    void Huffman_Progress(qint16 Procent);
    void Huffman_Waiting(qint32 seconds);
    void Form_Escape();

private:
    void buildEntry();
    void connectHandlers();
    void Form_Load();
    void setWorking(bool on);

    clsHuffman* Huffman = nullptr;
    double tickCount_ = 0;
    bool working_ = false;
};

} // namespace admin
