/*
 * Runs the numbering formats window: an entry area for one format's name, starting number, size,
 * prefix and suffix with a live sample, four buttons, and a grid of the stored formats. mode_ and
 * id_ record whether the entry is a new format (Add, id 0) or the stored format picked from the
 * grid (Edit). ResetNumberingForm returns to Add with empty fields and re-reads the grid; every
 * successful save, edit or delete ends there. formats_ keeps the rows behind the grid so a click
 * maps a row back to its format. Text changes refresh the sample and the buttons, and the size
 * field, its spinner and the Up/Down keys keep one another in step, capped at 6.
 */
#include "admin/frm_Numbering.h"

#include <algorithm>

#include <QApplication>
#include <QGridLayout>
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
#include "core/FigureColumns.h"
#include "core/InputRoutines.h"
#include "core/ScreenLook.h"
#include "platform/db/Db.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TrapErrors.h"
#include "platform/ui/Twips.h"

namespace admin {

using platform::ui::TrapErrors;

namespace {

// Largest size a format may have; the size field, the spinner and the key steps all stop here.
constexpr int kMaxNumberSize = 6;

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
    // Uses the document-number formatter with no prefix, suffix or size, so the fields show a
    // stored number the way the sample shows its digits.
    return FormatDocumentNumber(QString(), number, 0, QString());
}

} // namespace

// The layout is installed before buildEntry and buildList, which fetch it through layout() to add
// their parts; the first reset then fills the grid.
frm_Numbering::frm_Numbering(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frm_Numbering"));
    setWindowTitle(QStringLiteral("Numbering"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(12);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    buildEntry();
    buildList();
    connectHandlers();
    TrapErrors([this] { ResetNumberingForm(); });
}

void frm_Numbering::buildEntry()
{
    const core::FieldLook text{.selectOnFocus = true};
    txt_Name = core::MakeField(this, QStringLiteral("txt_Name"), text);
    // Digits only, up to six of them.
    txt_StartingNumber = core::MakeField(this, QStringLiteral("txt_StartingNumber"),
                                         {.keys = core::KeyFilter::Digits, .maxLength = 6, .selectOnFocus = true});
    // The size field takes one character; the spinner and the Up/Down keys are the other ways to
    // change it.
    txt_NumberSize = core::MakeField(this, QStringLiteral("txt_NumberSize"), {.maxLength = 1});
    txt_NumberSize->setFixedWidth(40);
    upd_NumberSize = new QSpinBox(this);
    upd_NumberSize->setObjectName(QStringLiteral("upd_NumberSize"));
    upd_NumberSize->setRange(0, kMaxNumberSize);
    upd_NumberSize->setSingleStep(1);
    upd_NumberSize->setToolTip(QStringLiteral("Number Size"));
    // The arrows are worked with the mouse (the keys step the size box itself): Tab passes them by.
    upd_NumberSize->setFocusPolicy(Qt::NoFocus);
    // Only the arrows show: the size field beside it shows the value.
    if (auto* spinText = upd_NumberSize->findChild<QLineEdit*>())
        spinText->hide();
    // Matches the size field's height so the arrows sit flush beside it.
    upd_NumberSize->setFixedSize(20, txt_NumberSize->sizeHint().height());
    txt_Prefix = core::MakeField(this, QStringLiteral("txt_Prefix"), {.maxLength = 5, .selectOnFocus = true});
    txt_Suffix = core::MakeField(this, QStringLiteral("txt_Suffix"), {.maxLength = 5, .selectOnFocus = true});
    txt_Sample = core::MakeField(this, QStringLiteral("txt_Sample"));
    txt_Sample->setReadOnly(true);
    txt_Sample->setFocusPolicy(Qt::NoFocus);

    // Caption, the red star of a required entry, and the field.
    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(8);
    int row = 0;
    // Each call fills one grid row and moves row on. Required rows get the star in column 1, and a
    // beside widget is packed with the field in column 2.
    const auto addRow = [&](const QString& caption, QWidget* field, core::Entry entry, QWidget* beside = nullptr) {
        fields->addWidget(new QLabel(caption, this), row, 0);
        if (entry == core::Entry::Required)
            fields->addWidget(core::RequiredStar(this), row, 1);
        fields->addWidget(beside ? core::Beside(this, {field, beside}) : field, row, 2);
        ++row;
    };
    addRow(QStringLiteral("Name"), txt_Name, core::Entry::Required);
    addRow(QStringLiteral("Starting Number"), txt_StartingNumber, core::Entry::Required);
    addRow(QStringLiteral("Number Size"), txt_NumberSize, core::Entry::Optional, upd_NumberSize);
    addRow(QStringLiteral("Prefix"), txt_Prefix, core::Entry::Optional);
    addRow(QStringLiteral("Suffix"), txt_Suffix, core::Entry::Optional);
    addRow(QStringLiteral("Sample"), txt_Sample, core::Entry::Optional);
    fields->setColumnStretch(2, 1);

    cmd_Add = MakeButton(this, QStringLiteral("Add"), QStringLiteral("cmd_Add"));
    cmd_Modify = MakeButton(this, QStringLiteral("Edit"), QStringLiteral("cmd_Modify"));
    cmd_Save = MakeButton(this, QStringLiteral("Save"), QStringLiteral("cmd_Save"));
    cmd_Delete = MakeButton(this, QStringLiteral("Delete"), QStringLiteral("cmd_Delete"));
    // Edit, Save and Delete start disabled; UpdateNumberingButtons enables them once the entry is
    // valid.
    cmd_Modify->setEnabled(false);
    cmd_Save->setEnabled(false);
    cmd_Delete->setEnabled(false);

    // The constructor installed a QVBoxLayout, so this cast holds.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    layout->addLayout(fields);
    layout->addLayout(core::ButtonRow({cmd_Add, cmd_Modify, cmd_Save, cmd_Delete}, core::RowAlign::Right, -1));
}

void frm_Numbering::buildList()
{
    grd_Numbering = new platform::ui::FlexGrid(this);
    grd_Numbering->setObjectName(QStringLiteral("grd_Numbering"));
    // Wide enough for the list's columns beside a vertical scroll bar.
    const int listWidth = platform::ui::TwipsToPixels(5900) + style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                          2 * grd_Numbering->frameWidth() + 2;
    grd_Numbering->setMinimumSize(listWidth, 200);
    layout()->addWidget(grd_Numbering);
}

void frm_Numbering::connectHandlers()
{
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
    // Lets eventFilter turn Up and Down in the size field into steps of one.
    txt_NumberSize->installEventFilter(this);

    setTabOrder(txt_Name, txt_StartingNumber);
    setTabOrder(txt_StartingNumber, txt_NumberSize);
    setTabOrder(txt_NumberSize, txt_Prefix);
    setTabOrder(txt_Prefix, txt_Suffix);
    setTabOrder(txt_Suffix, cmd_Add);
    setTabOrder(cmd_Add, cmd_Modify);
    setTabOrder(cmd_Modify, cmd_Save);
    setTabOrder(cmd_Save, cmd_Delete);
    setTabOrder(cmd_Delete, grd_Numbering);
}

void frm_Numbering::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    core::PlaceForm(this, true, nullptr, true);
}

void frm_Numbering::ResetNumberingForm()
{
    // Back to a new entry: mode Add with id 0 means Save, not Edit, acts next.
    mode_ = core::EntryMode::Add;
    id_ = 0;
    txt_Name->clear();
    txt_StartingNumber->clear();
    // Size starts at 0, which is also the spinner's lowest value.
    txt_NumberSize->setText(QStringLiteral("0"));
    txt_Prefix->clear();
    txt_Suffix->clear();
    txt_Sample->clear();
    // The grid is re-read on every reset, so it shows what the last save, edit or delete stored.
    FillNumberingGrid();
}

void frm_Numbering::FillNumberingGrid()
{
    // A failed read leaves the list as it was.
    TrapErrors([this] {
        // Read into a local and moved into formats_ only after the grid shows it, so a failed read
        // leaves the grid and formats_ matching each other.
        std::vector<NumberingFormatRow> formats = ReadNumberingFormats();
        core::ShowListRows(grd_Numbering, kNumberingListTitles, kNumberingListWidths, NumberingListValues(formats),
                           kNumberingListEmptyTitles);
        formats_ = std::move(formats);
        // Names and samples show whole; the list widens to show every column.
        core::FitFigureColumn(grd_Numbering, core::Number(NumberingColumn::Name));
        core::FitFigureColumn(grd_Numbering, core::Number(NumberingColumn::Sample));
        // The list never shrinks below the width buildList gave it.
        grd_Numbering->setMinimumWidth(std::max(grd_Numbering->minimumWidth(), core::WidthForColumns(grd_Numbering)));
    });
}

bool frm_Numbering::entryValid() const
{
    // A format needs a name with more than blanks and a starting number above 0.
    return core::LeadingNumber(txt_StartingNumber->text()) > 0 && !txt_Name->text().trimmed().isEmpty();
}

void frm_Numbering::UpdateNumberingButtons()
{
    // Save is enabled only in Add mode, and Edit and Delete only in Edit mode; an invalid entry
    // disables all three.
    const bool valid = entryValid();
    const bool editing = mode_ == core::EntryMode::Edit;
    cmd_Modify->setEnabled(valid && editing);
    cmd_Save->setEnabled(valid && !editing);
    cmd_Delete->setEnabled(valid && editing);
}

void frm_Numbering::refreshSample()
{
    // Prefix and suffix lose their surrounding blanks here, as EntryOf trims them for storing, so
    // the sample matches what is saved.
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
        // The sample is refreshed before the buttons, and both follow every change of the starting
        // number.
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
        // An entry above 6, for example 9, brings a message, and the field is set back to 6.
        if (size > kMaxNumberSize) {
            platform::ui::inform(QStringLiteral("Maximum number size is 6"));
            // Setting the text runs this handler again, which refreshes the sample.
            txt_NumberSize->setText(QString::number(kMaxNumberSize));
            return;
        }
        // The spinner steps on from the size shown, however it was entered.
        {
            // Blocking the spinner keeps upd_NumberSize_Change from writing the value back into
            // the field while this handler runs.
            const QSignalBlocker quiet(upd_NumberSize);
            // int() drops any fraction, then clamp keeps the value inside the spinner's range of 0
            // to 6.
            upd_NumberSize->setValue(std::clamp(int(size), 0, kMaxNumberSize));
        }
        refreshSample();
    });
}

void frm_Numbering::upd_NumberSize_Change(int value)
{
    // Writing the text runs txt_NumberSize_Change, which refreshes the sample; that handler blocks
    // the spinner, so the two do not call each other in a loop.
    TrapErrors([this, value] { txt_NumberSize->setText(QString::number(value)); });
}

bool frm_Numbering::eventFilter(QObject* watched, QEvent* event)
{
    // Up and Down in the size field step by one. Up stops at 6 and Down stops at 1, so from 1 Down
    // does nothing, while the spinner can still reach 0.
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
            // Both keys are consumed even at a bound, so the field itself never receives them.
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
        // Only an enabled button is clicked, so Enter cannot run an action its button has switched
        // off.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button && button->isEnabled())
            button->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frm_Numbering::grd_Numbering_Click()
{
    TrapErrors([this] {
        // Clicks on the title row are ignored.
        const int row = grd_Numbering->row();
        if (row < grd_Numbering->fixedRows())
            return;
        // The empty row of an empty list is no format to edit.
        const size_t index = size_t(row - grd_Numbering->fixedRows());
        // A row past formats_, such as the placeholder row of an empty list, gives an empty format
        // with id 0, which puts the form in Add mode.
        const NumberingFormatRow format = index < formats_.size() ? formats_[index] : NumberingFormatRow{};
        id_ = format.id;
        mode_ = id_ > 0 ? core::EntryMode::Edit : core::EntryMode::Add;
        txt_Name->setText(format.name.trimmed());
        // Setting the texts runs their change handlers; the explicit refresh and button update
        // below then see every field filled.
        txt_StartingNumber->setText(WholeText(format.start));
        txt_NumberSize->setText(WholeText(format.size));
        txt_Prefix->setText(format.prefix.trimmed());
        txt_Suffix->setText(format.suffix.trimmed());
        refreshSample();
        UpdateNumberingButtons();
    });
}

void frm_Numbering::cmd_Add_Click()
{
    TrapErrors([this] { ResetNumberingForm(); });
}

namespace {

// Builds what is stored from the fields: texts trimmed, numbers read by LeadingNumber as
// entryValid reads them.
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

void frm_Numbering::refuseTakenName()
{
    platform::ui::inform(QStringLiteral("This name already exists"));
    txt_Name->setFocus();
}

void frm_Numbering::cmd_Save_Click()
{
    TrapErrors([this] {
        // Save acts only on a new, valid entry; in Edit mode it does nothing.
        if (mode_ != core::EntryMode::Add || !entryValid())
            return;
        // The name is tested inside the write: another administrator may be saving it at once.
        if (AddNumberingFormat(EntryOf(*this)) == 0)
            return refuseTakenName();
        // Success resets the form, which re-reads the grid so the new format appears.
        platform::ui::inform(QStringLiteral("Stored successfully"));
        ResetNumberingForm();
    });
}

void frm_Numbering::cmd_Modify_Click()
{
    TrapErrors([this] {
        // Edit needs a picked format (id above 0) and a valid entry.
        if (mode_ != core::EntryMode::Edit || id_ <= 0 || !entryValid())
            return;
        // A format that is gone raises RecordGone out of this lambda, skipping both the message
        // and the reset.
        if (!ChangeNumberingFormat(id_, EntryOf(*this)))
            return refuseTakenName();
        platform::ui::inform(QStringLiteral("Edited successfully"));
        ResetNumberingForm();
    });
}

void frm_Numbering::cmd_Delete_Click()
{
    TrapErrors([this] {
        if (mode_ != core::EntryMode::Edit || id_ <= 0)
            return;
        // One refusal serves both the test before asking and the delete's own test.
        const auto refuse = [this] {
            platform::ui::inform(QStringLiteral("This numbering format already assinged. Cannot delete"));
            txt_Name->setFocus();
        };
        // Tested before asking, so a format in use is refused without a question.
        if (NumberingFormatInUse(id_))
            return refuse();
        if (!platform::ui::question(QStringLiteral("Are you sure to delete?")))
            return;
        // The delete tests again: another user may have chosen the format meanwhile.
        if (!DeleteNumberingFormat(id_))
            return refuse();
        // The form resets, leaving Edit mode, since id_ no longer names a stored format.
        platform::ui::inform(QStringLiteral("Deleted successfullY"));
        ResetNumberingForm();
    });
}

void ShowNumberingFormats(QWidget* parent)
{
    // Deleted on close, since the window is created on the heap and exec returns once it closes.
    auto* window = new frm_Numbering(parent ? parent : QApplication::activeWindow());
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->exec();
}

} // namespace admin
