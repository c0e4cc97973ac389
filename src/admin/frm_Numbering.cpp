#include "admin/frm_Numbering.h"

#include <algorithm>

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

#include "admin/DocumentNumbers.h"
#include "admin/NumberingFormats.h"
#include "core/DataRoutines.h"
#include "core/InputRoutines.h"
#include "core/ScreenLook.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TrapErrors.h"
#include "platform/ui/Twips.h"

namespace admin {

using platform::ui::TrapErrors;

namespace {

const QString kModeAdd = QStringLiteral("Add");
const QString kModeEdit = QStringLiteral("Edit");
constexpr int kMaxNumberSize = 6;

QLabel* MakeStar(QWidget* parent)
{
    auto* star = new QLabel(QStringLiteral("*"), parent);
    star->setObjectName(QStringLiteral("lbl_Star"));
    star->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    return star;
}

platform::ui::CommandButton* MakeButton(QWidget* parent, const QString& caption, const QString& name)
{
    auto* button = new platform::ui::CommandButton(caption, parent);
    button->setObjectName(name);
    button->setMinimumWidth(80);
    return button;
}

// A whole number as the fields show it.
QString WholeText(double number)
{
    return FormatDocumentNumber(QString(), number, 0, QString());
}

} // namespace

frm_Numbering::frm_Numbering(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frm_Numbering"));
    setWindowTitle(QStringLiteral("Numbering"));
    setModal(true);

    txt_Name = core::MakeField(this, QStringLiteral("txt_Name"));
    txt_StartingNumber = core::MakeField(this, QStringLiteral("txt_StartingNumber"), {.maxLength = 6});
    txt_NumberSize = core::MakeField(this, QStringLiteral("txt_NumberSize"), {.maxLength = 1});
    txt_NumberSize->setFixedWidth(40);
    upd_NumberSize = new QSpinBox(this);
    upd_NumberSize->setObjectName(QStringLiteral("upd_NumberSize"));
    upd_NumberSize->setRange(0, kMaxNumberSize);
    upd_NumberSize->setSingleStep(1);
    upd_NumberSize->setToolTip(QStringLiteral("Number Size"));
    // Only the arrows show: the size field beside it shows the value.
    if (auto* spinText = upd_NumberSize->findChild<QLineEdit*>())
        spinText->hide();
    upd_NumberSize->setFixedSize(20, txt_NumberSize->sizeHint().height());
    txt_Prefix = core::MakeField(this, QStringLiteral("txt_Prefix"), {.maxLength = 5});
    txt_Suffix = core::MakeField(this, QStringLiteral("txt_Suffix"), {.maxLength = 5});
    txt_Sample = core::MakeField(this, QStringLiteral("txt_Sample"));
    txt_Sample->setReadOnly(true);
    txt_Sample->setFocusPolicy(Qt::NoFocus);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(8);
    int row = 0;
    auto addRow = [&](const QString& caption, QWidget* field, bool required, QWidget* beside = nullptr) {
        fields->addWidget(new QLabel(caption, this), row, 0);
        if (required)
            fields->addWidget(MakeStar(this), row, 1);
        if (beside) {
            auto* pair = new QHBoxLayout;
            pair->setSpacing(2);
            pair->addWidget(field);
            pair->addWidget(beside);
            pair->addStretch();
            fields->addLayout(pair, row, 2);
        } else {
            fields->addWidget(field, row, 2);
        }
        ++row;
    };
    addRow(QStringLiteral("Name"), txt_Name, true);
    addRow(QStringLiteral("Starting Number"), txt_StartingNumber, true);
    addRow(QStringLiteral("Number Size"), txt_NumberSize, false, upd_NumberSize);
    addRow(QStringLiteral("Prefix"), txt_Prefix, false);
    addRow(QStringLiteral("Suffix"), txt_Suffix, false);
    addRow(QStringLiteral("Sample"), txt_Sample, false);
    fields->setColumnStretch(2, 1);

    cmd_Add = MakeButton(this, QStringLiteral("Add"), QStringLiteral("cmd_Add"));
    cmd_Modify = MakeButton(this, QStringLiteral("Edit"), QStringLiteral("cmd_Modify"));
    cmd_Save = MakeButton(this, QStringLiteral("Save"), QStringLiteral("cmd_Save"));
    cmd_Delete = MakeButton(this, QStringLiteral("Delete"), QStringLiteral("cmd_Delete"));
    cmd_Modify->setEnabled(false);
    cmd_Save->setEnabled(false);
    cmd_Delete->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmd_Add);
    buttons->addWidget(cmd_Modify);
    buttons->addWidget(cmd_Save);
    buttons->addWidget(cmd_Delete);

    grd_Numbering = new platform::ui::FlexGrid(this);
    grd_Numbering->setObjectName(QStringLiteral("grd_Numbering"));
    // Wide enough for the list's columns beside a vertical scroll bar.
    const int listWidth = platform::ui::TwipsToPixels(5900) + style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                          2 * grd_Numbering->frameWidth() + 2;
    grd_Numbering->setMinimumSize(listWidth, 200);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(12);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->addWidget(grd_Numbering);

    connect(cmd_Add, &QPushButton::clicked, this, &frm_Numbering::cmd_Add_Click);
    connect(cmd_Save, &QPushButton::clicked, this, &frm_Numbering::cmd_Save_Click);
    connect(cmd_Modify, &QPushButton::clicked, this, &frm_Numbering::cmd_Modify_Click);
    connect(cmd_Delete, &QPushButton::clicked, this, &frm_Numbering::cmd_Delete_Click);
    connect(grd_Numbering, &platform::ui::FlexGrid::clicked, this, &frm_Numbering::grd_Numbering_Click);
    connect(txt_Name, &QLineEdit::textChanged, this, &frm_Numbering::txt_Name_Change);
    connect(txt_StartingNumber, &QLineEdit::textChanged, this, &frm_Numbering::txt_StartingNumber_Change);
    connect(txt_NumberSize, &QLineEdit::textChanged, this, &frm_Numbering::txt_NumberSize_Change);
    connect(txt_Prefix, &QLineEdit::textChanged, this, &frm_Numbering::txt_Prefix_Change);
    connect(txt_Suffix, &QLineEdit::textChanged, this, &frm_Numbering::txt_Suffix_Change);
    connect(upd_NumberSize, &QSpinBox::valueChanged, this, &frm_Numbering::upd_NumberSize_Change);

    core::InstallKeyFilter(txt_StartingNumber, 1);
    for (QLineEdit* field : {txt_Name, txt_Prefix, txt_StartingNumber, txt_Suffix})
        core::InstallSelectOnFocus(field);
    txt_NumberSize->installEventFilter(this);

    setTabOrder(txt_Name, txt_StartingNumber);
    setTabOrder(txt_StartingNumber, txt_NumberSize);
    setTabOrder(txt_NumberSize, upd_NumberSize);
    setTabOrder(upd_NumberSize, txt_Prefix);
    setTabOrder(txt_Prefix, txt_Suffix);
    setTabOrder(txt_Suffix, cmd_Add);
    setTabOrder(cmd_Add, cmd_Modify);
    setTabOrder(cmd_Modify, cmd_Save);
    setTabOrder(cmd_Save, cmd_Delete);
    setTabOrder(cmd_Delete, grd_Numbering);

    TrapErrors([this] { ResetNumberingForm(); });
}

void frm_Numbering::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    core::PlaceForm(this, true, nullptr, true);
}

void frm_Numbering::ResetNumberingForm()
{
    mode_ = kModeAdd;
    id_ = 0;
    txt_Name->clear();
    txt_StartingNumber->clear();
    txt_NumberSize->setText(QStringLiteral("0"));
    txt_Prefix->clear();
    txt_Suffix->clear();
    txt_Sample->clear();
    FillNumberingGrid();
}

void frm_Numbering::FillNumberingGrid()
{
    core::FillGridFromQuery(grd_Numbering,
                            QStringLiteral("select numbering_id,numbering_name as Name,numbering_prefix as Prefix,"
                                           "numbering_start as Start,numbering_size as [Size],"
                                           "numbering_suffix as Suffix,'' as Sample from numbering "
                                           "order by numbering_name"),
                            QStringLiteral("No|Id|Name|Prefix|Start|Size|Suffix|Sample"),
                            QStringLiteral("400|0|800|800|800|800|800|1500"));
    if (grd_Numbering->cols() < 8)
        return;
    for (int row = grd_Numbering->fixedRows(); row < grd_Numbering->rows(); ++row) {
        if (core::LeadingNumber(grd_Numbering->textMatrix(row, 1)) <= 0)
            continue;
        grd_Numbering->setTextMatrix(row, 7,
                                     FormatDocumentNumber(grd_Numbering->textMatrix(row, 3).trimmed(),
                                                          core::LeadingNumber(grd_Numbering->textMatrix(row, 4)),
                                                          core::LeadingNumber(grd_Numbering->textMatrix(row, 5)),
                                                          grd_Numbering->textMatrix(row, 6).trimmed()));
    }
}

bool frm_Numbering::entryValid() const
{
    return core::LeadingNumber(txt_StartingNumber->text()) > 0 && !txt_Name->text().trimmed().isEmpty();
}

void frm_Numbering::UpdateNumberingButtons()
{
    const bool valid = entryValid();
    const bool editing = mode_ == kModeEdit;
    cmd_Modify->setEnabled(valid && editing);
    cmd_Save->setEnabled(valid && !editing);
    cmd_Delete->setEnabled(valid && editing);
}

void frm_Numbering::refreshSample()
{
    txt_Sample->setText(
        FormatDocumentNumber(txt_Prefix->text().trimmed(), core::LeadingNumber(txt_StartingNumber->text()),
                             core::LeadingNumber(txt_NumberSize->text()), txt_Suffix->text().trimmed()));
}

void frm_Numbering::txt_Name_Change()
{
    TrapErrors([this] { UpdateNumberingButtons(); });
}

void frm_Numbering::txt_StartingNumber_Change()
{
    TrapErrors([this] {
        refreshSample();
        UpdateNumberingButtons();
    });
}

void frm_Numbering::txt_Prefix_Change()
{
    TrapErrors([this] { refreshSample(); });
}

void frm_Numbering::txt_Suffix_Change()
{
    TrapErrors([this] { refreshSample(); });
}

void frm_Numbering::txt_NumberSize_Change()
{
    TrapErrors([this] {
        const double size = core::LeadingNumber(txt_NumberSize->text());
        if (size > kMaxNumberSize) {
            platform::ui::inform(QStringLiteral("Maximum number size is 6"));
            // Setting the text runs this handler again, which refreshes the sample.
            txt_NumberSize->setText(QString::number(kMaxNumberSize));
            return;
        }
        // The spinner steps on from the size shown, however it was entered.
        {
            const QSignalBlocker quiet(upd_NumberSize);
            upd_NumberSize->setValue(std::clamp(int(size), 0, kMaxNumberSize));
        }
        refreshSample();
    });
}

void frm_Numbering::upd_NumberSize_Change(int value)
{
    TrapErrors([this, value] { txt_NumberSize->setText(QString::number(value)); });
}

bool frm_Numbering::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txt_NumberSize && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            TrapErrors([this, key] {
                const double size = core::LeadingNumber(txt_NumberSize->text());
                if (key == Qt::Key_Up && size < kMaxNumberSize)
                    txt_NumberSize->setText(WholeText(size + 1));
                else if (key == Qt::Key_Down && size > 1)
                    txt_NumberSize->setText(WholeText(size - 1));
            });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frm_Numbering::keyPressEvent(QKeyEvent* event)
{
    // Enter presses the focused button, as on the program's other windows;
    // elsewhere it does nothing (the dialog has no default button).
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button && button->isEnabled())
            button->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frm_Numbering::grd_Numbering_Click()
{
    TrapErrors([this] {
        const int row = grd_Numbering->row();
        if (row < grd_Numbering->fixedRows() || grd_Numbering->cols() < 8)
            return;
        id_ = int(core::LeadingNumber(grd_Numbering->textMatrix(row, 1)));
        // The empty row of an empty list is no format to edit.
        mode_ = id_ > 0 ? kModeEdit : kModeAdd;
        txt_Name->setText(grd_Numbering->textMatrix(row, 2).trimmed());
        txt_StartingNumber->setText(WholeText(core::LeadingNumber(grd_Numbering->textMatrix(row, 4))));
        txt_NumberSize->setText(WholeText(core::LeadingNumber(grd_Numbering->textMatrix(row, 5))));
        txt_Prefix->setText(grd_Numbering->textMatrix(row, 3).trimmed());
        txt_Suffix->setText(grd_Numbering->textMatrix(row, 6).trimmed());
        refreshSample();
        UpdateNumberingButtons();
    });
}

void frm_Numbering::cmd_Add_Click()
{
    TrapErrors([this] { ResetNumberingForm(); });
}

namespace {

NumberingEntry EntryOf(const frm_Numbering& window)
{
    NumberingEntry entry;
    entry.name = window.txt_Name->text().trimmed();
    entry.prefix = window.txt_Prefix->text().trimmed();
    entry.start = core::LeadingNumber(window.txt_StartingNumber->text());
    entry.size = core::LeadingNumber(window.txt_NumberSize->text());
    entry.suffix = window.txt_Suffix->text().trimmed();
    return entry;
}

} // namespace

void frm_Numbering::cmd_Save_Click()
{
    TrapErrors([this] {
        if (mode_ != kModeAdd || !entryValid())
            return;
        const NumberingEntry entry = EntryOf(*this);
        if (NumberingNameTaken(entry.name)) {
            platform::ui::inform(QStringLiteral("This name already exists"));
            txt_Name->setFocus();
            return;
        }
        AddNumberingFormat(entry);
        platform::ui::inform(QStringLiteral("Stored successfully"));
        ResetNumberingForm();
    });
}

void frm_Numbering::cmd_Modify_Click()
{
    TrapErrors([this] {
        if (mode_ != kModeEdit || id_ <= 0 || !entryValid())
            return;
        const NumberingEntry entry = EntryOf(*this);
        if (NumberingNameTaken(entry.name, id_)) {
            platform::ui::inform(QStringLiteral("This name already exists"));
            txt_Name->setFocus();
            return;
        }
        ChangeNumberingFormat(id_, entry);
        platform::ui::inform(QStringLiteral("Edited successfully"));
        ResetNumberingForm();
    });
}

void frm_Numbering::cmd_Delete_Click()
{
    TrapErrors([this] {
        if (mode_ != kModeEdit || id_ <= 0)
            return;
        if (NumberingFormatInUse(id_)) {
            platform::ui::inform(QStringLiteral("This numbering format already assinged. Cannot delete"));
            txt_Name->setFocus();
            return;
        }
        if (!platform::ui::question(QStringLiteral("Are you sure to delete?")))
            return;
        DeleteNumberingFormat(id_);
        platform::ui::inform(QStringLiteral("Deleted successfullY"));
        ResetNumberingForm();
    });
}

void ShowNumberingFormats(QWidget* parent)
{
    auto* window = new frm_Numbering(parent ? parent : QApplication::activeWindow());
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->exec();
}

} // namespace admin
