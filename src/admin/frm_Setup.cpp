#include "admin/frm_Setup.h"

#include <cmath>
#include <stdexcept>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiSubWindow>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include "admin/CompanyData.h"
#include "admin/NumberingFormats.h"
#include "core/AppState.h"
#include "core/DataRoutines.h"
#include "core/InputRoutines.h"
#include "core/ScreenControls.h"
#include "platform/db/Db.h"
#include "platform/db/Formats.h"
#include "platform/sys/Clock.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TrapErrors.h"
#include "platform/ui/UpDown.h"

namespace admin {

namespace {

using platform::ui::ComboBox;

std::function<void()>& NumberingFormatsWindow()
{
    static std::function<void()> show;
    return show;
}

constexpr int kPlacesUpDownTop = 100; // the up-down's top

const QString kIntervalQuestion =
    QStringLiteral("This change will affect the previous appointments. Do you want to continue?");
const QString kPlacesMessage = QStringLiteral("Maximum App. Employee should be greated than 0");

QLineEdit* MakeText(QWidget* parent, const QString& name, int maxLength)
{
    auto* text = new QLineEdit(parent);
    text->setObjectName(name);
    text->setMaxLength(maxLength);
    core::InstallSelectOnFocus(text);
    return text;
}

ComboBox* MakeCombo(QWidget* parent, const QString& name)
{
    auto* combo = new ComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(false);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return combo;
}

// A tab's rows: caption, field, and a red asterisk for a required one.
class FieldGrid {
public:
    FieldGrid(QWidget* tab, std::vector<QLabel*>& stars) : tab_(tab), stars_(stars), grid_(new QGridLayout(tab))
    {
        grid_->setContentsMargins(16, 16, 16, 16);
        grid_->setHorizontalSpacing(10);
        grid_->setVerticalSpacing(8);
        grid_->setColumnStretch(1, 1);
    }

    QLabel* add(const QString& caption, QWidget* field, bool required, const QString& labelName = QString())
    {
        return add(caption, wrap(field), required, labelName);
    }
    QLabel* add(const QString& caption, QLayout* field, bool required, const QString& labelName = QString())
    {
        auto* label = new QLabel(caption, tab_);
        if (!labelName.isEmpty())
            label->setObjectName(labelName);
        // A caption stands level with a one-line field and at the top of a list.
        const bool tall = field->sizeHint().height() > 3 * label->sizeHint().height();
        grid_->addWidget(label, row_, 0, Qt::AlignLeft | (tall ? Qt::AlignTop : Qt::AlignVCenter));
        grid_->addLayout(field, row_, 1);
        if (required) {
            auto* star = new QLabel(QStringLiteral("*"), tab_);
            star->setObjectName(QStringLiteral("lbl_Star"));
            star->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
            grid_->addWidget(star, row_, 2, Qt::AlignLeft | (tall ? Qt::AlignTop : Qt::AlignVCenter));
            stars_.push_back(star);
        }
        ++row_;
        return label;
    }
    void finish() { grid_->setRowStretch(row_, 1); }

private:
    static QLayout* wrap(QWidget* field)
    {
        auto* row = new QHBoxLayout;
        row->addWidget(field);
        return row;
    }

    QWidget* tab_;
    std::vector<QLabel*>& stars_;
    QGridLayout* grid_;
    int row_ = 0;
};

QString StoredSettingText(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

QTime StoredTime(const QString& value, const QString& what)
{
    const QTime time = platform::db::ParseTime(value);
    if (!time.isValid())
        throw std::runtime_error(QStringLiteral("The stored %1 \"%2\" is not a time").arg(what, value).toStdString());
    return time;
}

int StoredWhole(const QString& value, const QString& what)
{
    bool ok = false;
    const double number = value.trimmed().toDouble(&ok);
    if (!ok || std::abs(number) > 2147483647.0)
        throw std::runtime_error(QStringLiteral("The stored %1 \"%2\" is not a number").arg(what, value).toStdString());
    return static_cast<int>(std::lround(number));
}

// Chooses the item of a stored code; a value that is no code names no item and chooses none.
void SelectStoredCode(ComboBox* combo, const QString& value)
{
    bool ok = false;
    const int code = value.trimmed().toInt(&ok);
    if (ok)
        core::SelectComboItem(combo, code, QString());
    else
        combo->setListIndex(-1);
}

// The code of a list's chosen item; a list without a choice cannot be saved.
int ChosenCode(const ComboBox* combo, const QString& what)
{
    if (combo->currentIndex() < 0)
        throw std::runtime_error(QStringLiteral("No %1 is selected").arg(what).toStdString());
    return combo->itemCode(combo->currentIndex());
}

QString WeekdayName(int dayFromSunday)
{
    // Qt counts Monday as 1 and Sunday as 7.
    const int qtDay = dayFromSunday == 0 ? 7 : dayFromSunday;
    return QLocale(QLocale::English, QLocale::UnitedStates).dayName(qtDay, QLocale::LongFormat);
}

} // namespace

void SetNumberingFormatsWindow(std::function<void()> show)
{
    NumberingFormatsWindow() = std::move(show);
}

frm_Setup::frm_Setup(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frm_Setup"));
    setWindowTitle(QStringLiteral("Company Data"));

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));

    // "Company Data"
    auto* companyTab = new QWidget(SSTab1);
    FieldGrid company(companyTab, lbl_Star);
    txt_Name = MakeText(companyTab, QStringLiteral("txt_Name"), 50);
    txt_Phone = MakeText(companyTab, QStringLiteral("txt_Phone"), 50);
    txt_Fax = MakeText(companyTab, QStringLiteral("txt_Fax"), 50);
    txt_Address = MakeText(companyTab, QStringLiteral("txt_Address"), 200);
    txt_City = MakeText(companyTab, QStringLiteral("txt_City"), 50);
    txt_State = MakeText(companyTab, QStringLiteral("txt_State"), 50);
    cmb_Country = MakeCombo(companyTab, QStringLiteral("cmb_Country"));
    cmb_Country->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    txt_Zip = MakeText(companyTab, QStringLiteral("txt_Zip"), 50);
    txt_Email = MakeText(companyTab, QStringLiteral("txt_Email"), 50);
    txt_Name->setMinimumWidth(320);
    company.add(QStringLiteral("Company Name"), txt_Name, true);
    company.add(QStringLiteral("Phone #"), txt_Phone, true);
    company.add(QStringLiteral("Fax #"), txt_Fax, false);
    company.add(QStringLiteral("Address"), txt_Address, false);
    company.add(QStringLiteral("City"), txt_City, true);
    company.add(QStringLiteral("State/Province"), txt_State, false);
    company.add(QStringLiteral("Country"), cmb_Country, true);
    company.add(QStringLiteral("Zip/Postal Code"), txt_Zip, false);
    company.add(QStringLiteral("Email"), txt_Email, false);
    company.finish();
    SSTab1->addTab(companyTab, QStringLiteral("Company Data"));

    // "Timings"
    auto* timingsTab = new QWidget(SSTab1);
    FieldGrid timings(timingsTab, lbl_Star);
    dtp_TimeFrom = new platform::ui::TimePicker(timingsTab);
    dtp_TimeFrom->setObjectName(QStringLiteral("dtp_TimeFrom"));
    dtp_TimeFrom->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    dtp_TimeTo = new platform::ui::TimePicker(timingsTab);
    dtp_TimeTo->setObjectName(QStringLiteral("dtp_TimeTo"));
    dtp_TimeTo->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    cmb_AppointmentInterval = MakeCombo(timingsTab, QStringLiteral("cmb_AppointmentInterval"));
    for (const char* minutes : {"10", "15", "20", "30", "60"})
        cmb_AppointmentInterval->addItem(QString::fromLatin1(minutes));
    txt_MaxAppEmployee = MakeText(timingsTab, QStringLiteral("txt_MaxAppEmployee"), 5);
    txt_MaxAppEmployee->setMaximumWidth(80);
    core::InstallKeyFilter(txt_MaxAppEmployee, 1);
    upd_MaxAppEmployee = new platform::ui::UpDown(timingsTab);
    upd_MaxAppEmployee->setObjectName(QStringLiteral("upd_MaxAppEmployee"));
    upd_MaxAppEmployee->setRange(1, kPlacesUpDownTop);
    upd_MaxAppEmployee->setFixedHeight(txt_MaxAppEmployee->sizeHint().height());
    auto* places = new QHBoxLayout;
    places->setSpacing(0);
    places->addWidget(txt_MaxAppEmployee);
    places->addWidget(upd_MaxAppEmployee);
    places->addStretch();
    lst_WeekDayOff = new platform::ui::ListBox(timingsTab);
    lst_WeekDayOff->setObjectName(QStringLiteral("lst_WeekDayOff"));
    lst_WeekDayOff->setCheckBoxes(true);
    for (int day = 0; day < 7; ++day)
        lst_WeekDayOff->addItem(WeekdayName(day));
    lst_WeekDayOff->setMaximumWidth(200);
    lst_WeekDayOff->setFixedHeight(lst_WeekDayOff->sizeHintForRow(0) * 7 + 2 * lst_WeekDayOff->frameWidth() + 4);
    auto leftAligned = [](QWidget* field) {
        auto* row = new QHBoxLayout;
        row->addWidget(field);
        row->addStretch();
        return row;
    };
    timings.add(QStringLiteral("Start Time"), leftAligned(dtp_TimeFrom), true);
    timings.add(QStringLiteral("Closing Time"), leftAligned(dtp_TimeTo), true);
    timings.add(QStringLiteral("Appointment Interval"), leftAligned(cmb_AppointmentInterval), true);
    timings.add(QStringLiteral("Max App. Screen Employee"), places, true);
    timings.add(QStringLiteral("Weekday Off"), leftAligned(lst_WeekDayOff), true);
    timings.finish();
    SSTab1->addTab(timingsTab, QStringLiteral("Timings"));

    // "General"
    auto* generalTab = new QWidget(SSTab1);
    FieldGrid general(generalTab, lbl_Star);
    cmb_DateFormat = MakeCombo(generalTab, QStringLiteral("cmb_DateFormat"));
    cmb_BaseCurrency = MakeCombo(generalTab, QStringLiteral("cmb_BaseCurrency"));
    cmb_FinanceMonth = MakeCombo(generalTab, QStringLiteral("cmb_FinanceMonth"));
    cmb_FinanceMonthTo = MakeCombo(generalTab, QStringLiteral("cmb_FinanceMonthTo"));
    cmb_FinanceMonthTo->setEnabled(false);
    auto* year = new QHBoxLayout;
    year->addWidget(cmb_FinanceMonth);
    year->addWidget(new QLabel(QStringLiteral("-"), generalTab));
    year->addWidget(cmb_FinanceMonthTo);
    year->addStretch();
    general.add(QStringLiteral("Date Format"), leftAligned(cmb_DateFormat), false);
    general.add(QStringLiteral("Base Currency"), leftAligned(cmb_BaseCurrency), false);
    general.add(QStringLiteral("Financial Year"), year, false);
    general.finish();
    SSTab1->addTab(generalTab, QStringLiteral("General"));

    // "Numbering"
    auto* numberingTab = new QWidget(SSTab1);
    FieldGrid numbering(numberingTab, lbl_Star);
    cmb_CustomerFileNumber = MakeCombo(numberingTab, QStringLiteral("cmb_CustomerFileNumber"));
    cmb_InvoiceFileNumber = MakeCombo(numberingTab, QStringLiteral("cmb_InvoiceFileNumber"));
    cmb_QuotationFileNumber = MakeCombo(numberingTab, QStringLiteral("cmb_QuotationFileNumber"));
    cmb_ReceiptFileNumber = MakeCombo(numberingTab, QStringLiteral("cmb_ReceiptFileNumber"));
    for (ComboBox* combo : NumberingCombos())
        combo->setMinimumWidth(200);
    numbering.add(QStringLiteral("Customer File Number"), leftAligned(cmb_CustomerFileNumber), false);
    numbering.add(QStringLiteral("Invoice File Number"), leftAligned(cmb_InvoiceFileNumber), false);
    QLabel* quotationLabel =
        numbering.add(QStringLiteral("Quotation File Number"), leftAligned(cmb_QuotationFileNumber), false);
    QLabel* receiptLabel =
        numbering.add(QStringLiteral("Receipt File Number"), leftAligned(cmb_ReceiptFileNumber), false);
    quotationLabel->hide();
    cmb_QuotationFileNumber->hide();
    receiptLabel->hide();
    cmb_ReceiptFileNumber->hide();
    numbering.finish();
    SSTab1->addTab(numberingTab, QStringLiteral("Numbering"));

    // The two save buttons, below the tabs.
    cmd_Modify = new platform::ui::CommandButton(QStringLiteral("Edit"), this);
    cmd_Modify->setObjectName(QStringLiteral("cmd_Modify"));
    cmd_EditClose = new platform::ui::CommandButton(QStringLiteral("Edit && Close"), this);
    cmd_EditClose->setObjectName(QStringLiteral("cmd_EditClose"));
    for (auto* button : {cmd_Modify, cmd_EditClose}) {
        button->setMinimumWidth(110);
        button->setEnabled(false);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmd_Modify);
    buttons->addWidget(cmd_EditClose);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    layout->addWidget(SSTab1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    for (QLineEdit* required : {txt_Name, txt_Phone, txt_City})
        connect(required, &QLineEdit::textChanged, this, &frm_Setup::ValidateCompanyData);
    connect(cmb_Country, &ComboBox::clicked, this, &frm_Setup::ValidateCompanyData);
    connect(dtp_TimeFrom, &QTimeEdit::timeChanged, this, &frm_Setup::ValidateCompanyData);
    connect(dtp_TimeTo, &QTimeEdit::timeChanged, this, &frm_Setup::ValidateCompanyData);
    connect(lst_WeekDayOff, &platform::ui::ListBox::clicked, this, &frm_Setup::ValidateCompanyData);
    connect(lst_WeekDayOff, &platform::ui::ListBox::itemCheck, this, &frm_Setup::ValidateCompanyData);
    connect(cmb_AppointmentInterval, &ComboBox::clicked, this, &frm_Setup::cmb_AppointmentInterval_Click);
    connect(txt_MaxAppEmployee, &QLineEdit::textChanged, this, &frm_Setup::txt_MaxAppEmployee_Change);
    connect(upd_MaxAppEmployee, &platform::ui::UpDown::valueChanged, this, &frm_Setup::upd_MaxAppEmployee_Change);
    connect(cmb_FinanceMonth, &ComboBox::clicked, this, &frm_Setup::cmb_FinanceMonth_Click);
    for (ComboBox* combo : NumberingCombos())
        connect(combo, &ComboBox::clicked, this, &frm_Setup::NumberingCombo_Click);
    connect(cmd_Modify, &QPushButton::clicked, this, &frm_Setup::cmd_Modify_Click);
    connect(cmd_EditClose, &QPushButton::clicked, this, &frm_Setup::cmd_EditClose_Click);

    LoadCompanyData();
}

void frm_Setup::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (placed_)
        return;
    placed_ = true;
    // A fixed border without minimise and maximise boxes.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowCloseButtonHint);
        frame->setOption(QMdiSubWindow::RubberBandResize, false);
        frame->layout()->setSizeConstraint(QLayout::SetFixedSize);
        frame->show();
    }
    core::PlaceForm(this, false, nullptr, true);
}

void frm_Setup::LoadCompanyData()
{
    loading_ = true;
    platform::ui::TrapErrors([this] {
        core::FillComboFromQuery(cmb_Country,
                                 QStringLiteral("select location_id as code,location_name as name "
                                                "from locations where location_id=country_id and "
                                                "location_id>0 order by location_name"),
                                 QStringLiteral("Select"), 0, 0);
        FillDateFormats();

        const QLocale english(QLocale::English, QLocale::UnitedStates);
        cmb_FinanceMonth->clear();
        cmb_FinanceMonthTo->clear();
        for (int month = 1; month <= 12; ++month) {
            const QString name = english.standaloneMonthName(month, QLocale::LongFormat);
            cmb_FinanceMonth->addItem(name);
            cmb_FinanceMonthTo->addItem(name);
        }

        core::FillComboFromQuery(cmb_BaseCurrency,
                                 QStringLiteral("select currency_id as code,currency_name||'('||currency_symbol||')' "
                                                "as name from currencies order by currency_name"),
                                 QString(), 0, 0);

        if (const std::optional<SetupRow> row = ReadSetupRow()) {
            txt_Name->setText(row->company);
            txt_Phone->setText(row->phone);
            txt_Fax->setText(row->fax);
            txt_Address->setText(row->address);
            txt_City->setText(row->city);
            txt_State->setText(row->state);
            txt_Zip->setText(row->zip);
            txt_Email->setText(row->email);
            if (row->hasCountry && !row->country.isEmpty())
                core::SelectComboItem(cmb_Country, 0, row->country);
            else
                cmb_Country->setListIndex(-1);
        } else {
            for (QLineEdit* text : {txt_Name, txt_Phone, txt_Fax, txt_Address, txt_City, txt_State, txt_Zip, txt_Email})
                text->clear();
            core::SelectComboItem(cmb_Country, 0, QString());
        }

        FillNumberingCombos();

        platform::db::Statement settings(core::DbConnection(),
                                         QStringLiteral("select setting_id,setting_value from settings "
                                                        "order by setting_id"));
        settings.exec();
        while (settings.next()) {
            const int id = settings.value(QStringLiteral("setting_id")).toInt();
            const QString value = StoredSettingText(settings.value(QStringLiteral("setting_value")));
            switch (id) {
            case kSettingOfficeStart: dtp_TimeFrom->setValue(StoredTime(value, QStringLiteral("start time"))); break;
            case kSettingOfficeEnd: dtp_TimeTo->setValue(StoredTime(value, QStringLiteral("closing time"))); break;
            case kSettingAppInterval: {
                const int index = cmb_AppointmentInterval->findText(value);
                if (index < 0)
                    throw std::runtime_error(
                        QStringLiteral("The stored appointment interval \"%1\" is not one of the listed lengths")
                            .arg(value)
                            .toStdString());
                cmb_AppointmentInterval->setListIndex(index);
                break;
            }
            case kSettingWeekOff:
                for (int day = 0; day < 7 && day < value.size(); ++day)
                    if (value[day] == QLatin1Char('1'))
                        lst_WeekDayOff->setChecked(day, true);
                break;
            case kSettingDateFormat: {
                // The stored picture itself decides: two pictures can read alike on some days.
                const int index = DatePictures().indexOf(value);
                if (index >= 0)
                    cmb_DateFormat->setListIndex(index);
                else
                    core::SelectComboItem(cmb_DateFormat, 0, FormatDatePicture(platform::sys::Today(), value));
                break;
            }
            case kSettingBaseCurrency: SelectStoredCode(cmb_BaseCurrency, value); break;
            case kSettingFinanceStartMonth:
                cmb_FinanceMonth->setListIndex(StoredWhole(value, QStringLiteral("first month")) - 1);
                break;
            case kSettingMaxAppEmployees: {
                const int places = StoredWhole(value, QStringLiteral("number of places"));
                // A number above the up-down's top shows as stored.
                {
                    const QSignalBlocker quiet(upd_MaxAppEmployee);
                    upd_MaxAppEmployee->setValue(places);
                }
                txt_MaxAppEmployee->setText(QString::number(places));
                break;
            }
            case kSettingCustomerNumbering:
            case kSettingCustomerNumbering + 1:
            case kSettingCustomerNumbering + 2:
            case kSettingCustomerNumbering + 3: {
                SelectStoredCode(NumberingCombos()[id - kSettingCustomerNumbering], value);
                break;
            }
            default: break;
            }
        }
    });
    // A load that failed half-way still leaves a working window: the buttons follow the fields filled so far.
    loading_ = false;
    ValidateCompanyData();
}

void frm_Setup::FillDateFormats()
{
    cmb_DateFormat->clear();
    const QDate today = platform::sys::Today();
    for (const QString& picture : DatePictures())
        cmb_DateFormat->addItem(FormatDatePicture(today, picture));
    core::SelectComboItem(cmb_DateFormat, 0, FormatDatePicture(today, DatePictures().at(1)));
}

std::array<ComboBox*, 4> frm_Setup::NumberingCombos() const
{
    return {cmb_CustomerFileNumber, cmb_InvoiceFileNumber, cmb_QuotationFileNumber, cmb_ReceiptFileNumber};
}

void frm_Setup::FillNumberingCombos()
{
    for (ComboBox* combo : NumberingCombos())
        FillNumberingCombo(combo);
}

void frm_Setup::FillNumberingCombo(ComboBox* combo)
{
    combo->clear();
    combo->addItem(QStringLiteral("Auto Number"), 0);
    combo->addItem(QStringLiteral("Manual"), -1);
    for (const NumberingFormatRow& format : ReadNumberingFormats())
        combo->addItem(NumberingItemText(format.name, format.prefix, format.start, format.size, format.suffix),
                       format.id);
    combo->addItem(QStringLiteral("Add New"), 0);
    combo->setListIndex(0);
}

void frm_Setup::ValidateCompanyData()
{
    const bool complete = !txt_Name->text().trimmed().isEmpty() && !txt_Phone->text().trimmed().isEmpty() &&
                          !txt_City->text().trimmed().isEmpty() && cmb_Country->currentIndex() > 0 &&
                          dtp_TimeFrom->time() < dtp_TimeTo->time() && cmb_AppointmentInterval->currentIndex() >= 0 &&
                          core::LeadingNumber(txt_MaxAppEmployee->text()) > 0 && lst_WeekDayOff->checkedCount() > 0;
    cmd_Modify->setEnabled(complete);
    cmd_EditClose->setEnabled(complete);
}

void frm_Setup::SaveCompanyData(bool closeAfter)
{
    platform::ui::TrapErrors([&] {
        CompanyEntry entry;
        entry.setup.company = txt_Name->text();
        entry.setup.phone = txt_Phone->text();
        entry.setup.fax = txt_Fax->text();
        entry.setup.address = txt_Address->text();
        entry.setup.city = txt_City->text();
        entry.setup.state = txt_State->text();
        entry.setup.country = cmb_Country->currentIndex() >= 0 ? cmb_Country->currentText() : QString();
        entry.setup.zip = txt_Zip->text();
        entry.setup.email = txt_Email->text();
        entry.officeStart = dtp_TimeFrom->time();
        entry.officeEnd = dtp_TimeTo->time();
        entry.appInterval =
            cmb_AppointmentInterval->currentIndex() >= 0 ? cmb_AppointmentInterval->currentText() : QString();
        for (int day = 0; day < 7; ++day)
            entry.weekOff += lst_WeekDayOff->isChecked(day) ? QLatin1Char('1') : QLatin1Char('0');
        if (cmb_DateFormat->currentIndex() >= 0 && cmb_DateFormat->currentIndex() < DatePictures().size())
            entry.datePicture = DatePictures().at(cmb_DateFormat->currentIndex());
        entry.baseCurrency = ChosenCode(cmb_BaseCurrency, QStringLiteral("Base Currency"));
        if (cmb_FinanceMonth->currentIndex() < 0)
            throw std::runtime_error("No first month of the Financial Year is selected");
        entry.financeStartMonth = cmb_FinanceMonth->currentIndex() + 1;
        entry.maxAppEmployees = core::LeadingNumber(txt_MaxAppEmployee->text());
        entry.numbering = {ChosenCode(cmb_CustomerFileNumber, QStringLiteral("Customer File Number")),
                           ChosenCode(cmb_InvoiceFileNumber, QStringLiteral("Invoice File Number")),
                           ChosenCode(cmb_QuotationFileNumber, QStringLiteral("Quotation File Number")),
                           ChosenCode(cmb_ReceiptFileNumber, QStringLiteral("Receipt File Number"))};

        SaveCompanyEntry(entry);
        platform::ui::inform(QStringLiteral("Edited SuccessfullY"));
        RefreshSettingCopies(entry);
        if (closeAfter)
            close();
    });
}

void frm_Setup::cmb_AppointmentInterval_Click()
{
    if (loading_ || restoringInterval_)
        return;
    platform::ui::TrapErrors([this] {
        if (AppointmentsExist() && !platform::ui::question(kIntervalQuestion, core::kProgramExeTitle)) {
            // A failed read shows its box and leaves the list without a choice.
            std::optional<QString> stored;
            platform::ui::TrapErrors([&] { stored = core::ReadSetting(kSettingAppInterval); });
            restoringInterval_ = true;
            cmb_AppointmentInterval->setListIndex(cmb_AppointmentInterval->findText(stored.value_or(QString())));
            restoringInterval_ = false;
        }
    });
    restoringInterval_ = false;
    ValidateCompanyData();
}

void frm_Setup::txt_MaxAppEmployee_Change()
{
    platform::ui::TrapErrors([this] {
        const double places = core::LeadingNumber(txt_MaxAppEmployee->text());
        if (!(places > 0)) {
            platform::ui::inform(kPlacesMessage);
            upd_MaxAppEmployee->setValue(1);
            // The up-down may already stand on 1, and then raises no change.
            if (txt_MaxAppEmployee->text() != QStringLiteral("1"))
                txt_MaxAppEmployee->setText(QStringLiteral("1"));
            return;
        }
        // The arrows go on from the typed number.
        const QSignalBlocker quiet(upd_MaxAppEmployee);
        upd_MaxAppEmployee->setValue(PlannerPlaces(places));
    });
    ValidateCompanyData();
}

void frm_Setup::upd_MaxAppEmployee_Change()
{
    txt_MaxAppEmployee->setText(QString::number(upd_MaxAppEmployee->value()));
}

void frm_Setup::cmb_FinanceMonth_Click()
{
    const int index = cmb_FinanceMonth->currentIndex();
    if (index < 0)
        return;
    platform::ui::TrapErrors([&] { cmb_FinanceMonthTo->setListIndex(index > 0 ? index - 1 : 11); });
}

void frm_Setup::NumberingCombo_Click()
{
    auto* combo = qobject_cast<ComboBox*>(sender());
    if (!combo || combo->count() == 0 || combo->currentIndex() != combo->count() - 1)
        return;
    platform::ui::TrapErrors([this] {
        if (NumberingFormatsWindow())
            NumberingFormatsWindow()();
        FillNumberingCombos();
    });
}

void frm_Setup::cmd_Modify_Click()
{
    SaveCompanyData(false);
}

void frm_Setup::cmd_EditClose_Click()
{
    SaveCompanyData(true);
}

} // namespace admin
