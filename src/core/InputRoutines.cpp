#include "core/InputRoutines.h"

#include <array>
#include <cmath>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTextEdit>

#include "platform/sys/Clock.h"

namespace core {

namespace {

bool IsLetter(int code)
{
    return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
}
bool IsDigit(int code)
{
    return code >= '0' && code <= '9';
}

// Passes each typed character of a field through FilterKey.
class KeyFilterObject : public QObject {
public:
    KeyFilterObject(QObject* parent, int mode) : QObject(parent), mode_(mode) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Enter and Esc never become text; they still reach the window's
            // default and cancel buttons, as they did before the field saw them.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape)
                return QObject::eventFilter(watched, event);
            int code = KeyPressCode(*key);
            if (code != 0) {
                FilterKey(code, mode_);
                if (code == 0)
                    return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int mode_;
};

// Selects the field's text each time it gets the focus. The selection is made
// once the focus change (and the click that caused it) has been handled, so
// that it is not undone by the field's own focus and mouse handling.
class SelectOnFocus : public QObject {
public:
    explicit SelectOnFocus(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            QPointer<QWidget> control = qobject_cast<QWidget*>(watched);
            QMetaObject::invokeMethod(
                this,
                [control] {
                    if (control && control->hasFocus())
                        SelectAllText(control);
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }
};

qsizetype TrimmedBlankLength(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == QLatin1Char(' '))
        ++first;
    while (last > first && text[last - 1] == QLatin1Char(' '))
        --last;
    return last - first;
}

const std::array<const char*, 20> kUnits = {
    "",    "One",    "Two",    "Three",    "Four",    "Five",    "Six",     "Seven",     "Eight",    "Nine",
    "Ten", "Eleven", "Twelve", "Thirteen", "Forteen", "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
const std::array<const char*, 10> kTens = {"",      "",      "Twenty",  "Thirty", "Forty",
                                           "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};

QString Words(qint64 n)
{
    if (n < 1 || n >= 1000000000)
        return QString();
    if (n < 20)
        return QString::fromLatin1(kUnits[n]);
    if (n < 100)
        return QString::fromLatin1(kTens[n / 10]) + QLatin1Char(' ') + Words(n % 10);
    if (n < 1000)
        return Words(n / 100) + QStringLiteral(" Hundred ") + Words(n % 100);
    if (n < 1000000)
        return Words(n / 1000) + QStringLiteral(" Thousand ") + Words(n % 1000);
    return Words(n / 1000000) + QStringLiteral(" Million ") + Words(n % 1000000);
}

QString TwoDigits(qint64 value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

void FilterKey(int& keyCode, int mode)
{
    if (mode < 1 || mode > 6 || keyCode == kKeyBackspace)
        return;
    const int c = keyCode;
    bool allowed = false;
    switch (mode) {
    case 1: allowed = IsDigit(c); break;
    case 2: allowed = IsLetter(c); break;
    case 3: allowed = IsDigit(c) || c == '.'; break;
    case 4: allowed = IsDigit(c) || c == ',' || c == '-'; break;
    case 5: allowed = IsLetter(c) || c == '.' || c == ' '; break;
    case 6: allowed = IsLetter(c) || c == '.' || c == ',' || c == ' '; break;
    }
    if (!allowed)
        keyCode = 0;
}

int KeyPressCode(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return kKeyEnter;
    case Qt::Key_Backspace: return kKeyBackspace;
    case Qt::Key_Escape: return kKeyEscape;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete: return 0; // they move the focus or edit; they type no character
    default: break;
    }
    const bool control = event.modifiers().testFlag(Qt::ControlModifier);
    if (control && event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z)
        return event.key() - Qt::Key_A + 1; // Ctrl+A is 1 ... Ctrl+V is 22
    const QString text = event.text();
    if (text.isEmpty() || text[0].unicode() == 0x7f)
        return 0;
    return text[0].unicode();
}

void InstallKeyFilter(QLineEdit* field, int mode)
{
    field->installEventFilter(new KeyFilterObject(field, mode));
}

void InstallKeyFilter(QComboBox* combo, int mode)
{
    if (QLineEdit* field = combo->lineEdit())
        InstallKeyFilter(field, mode);
}

bool CheckTextKind(const QString& text, int kind)
{
    if (TrimmedBlankLength(text) == 0)
        return true;
    if (kind == 1) {
        for (const QChar c : text)
            if (IsLetter(c.unicode()))
                return true;
        return false;
    }
    if (kind != 2)
        return false;
    const qsizetype at = text.indexOf(QLatin1Char('@'));
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (at <= 0 || dot <= 0)
        return false;
    if (dot == at - 1 || dot == at + 1)
        return false;
    if (text.indexOf(QLatin1Char('@'), at + 1) >= 0)
        return false;
    if (text.endsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char('@')))
        return false;
    return true;
}

QString ProperCase(const QString& text)
{
    if (text.isEmpty())
        return QString();
    QString result;
    result.reserve(text.size());
    result += text[0].toUpper();
    bool afterBlank = false;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (afterBlank) {
            if (c == QLatin1Char(' '))
                continue;
            result += c.toUpper();
            afterBlank = false;
        } else {
            result += c;
            afterBlank = c == QLatin1Char(' ');
        }
    }
    return result;
}

void SelectAllText(QWidget* control)
{
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        if (combo->lineEdit())
            SelectTextBoxText(combo->lineEdit());
    } else if (auto* line = qobject_cast<QLineEdit*>(control)) {
        SelectTextBoxText(line);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        QTextCursor cursor = plain->textCursor();
        cursor.setPosition(0);
        cursor.setPosition(static_cast<int>(TrimmedBlankLength(plain->toPlainText())), QTextCursor::KeepAnchor);
        plain->setTextCursor(cursor);
    } else if (auto* rich = qobject_cast<QTextEdit*>(control)) {
        QTextCursor cursor = rich->textCursor();
        cursor.setPosition(0);
        cursor.setPosition(static_cast<int>(TrimmedBlankLength(rich->toPlainText())), QTextCursor::KeepAnchor);
        rich->setTextCursor(cursor);
    }
}

void SelectTextBoxText(QLineEdit* textBox)
{
    textBox->setSelection(0, static_cast<int>(TrimmedBlankLength(textBox->text())));
}

void InstallSelectOnFocus(QWidget* control)
{
    control->installEventFilter(new SelectOnFocus(control));
}

void PlaceForm(QWidget* form, bool centre, QScreen* container, bool takeIcon)
{
    QWidget* placed = form;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
        placed = sub;
    if (centre) {
        QScreen* screen = container ? container : placed->screen();
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen) {
            const QRect area = screen->availableGeometry();
            const QSize size = placed->isVisible() ? placed->frameGeometry().size() : placed->size();
            placed->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
        }
    } else {
        placed->move(0, 0);
    }
    if (takeIcon) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* main = qobject_cast<QMainWindow*>(widget); main && main != form) {
                form->setWindowIcon(main->windowIcon());
                if (placed != form)
                    placed->setWindowIcon(main->windowIcon());
                break;
            }
        }
    }
}

int DaysInMonth(double month, double year)
{
    if (month == 1 || month == 3 || month == 5 || month == 7 || month == 8 || month == 10 || month == 12)
        return 31;
    if (month == 4 || month == 6 || month == 9 || month == 11)
        return 30;
    if (month == 2) {
        const qint64 y = static_cast<qint64>(std::nearbyint(year));
        return (y % 400 == 0 || (y % 4 == 0 && y % 100 != 0)) ? 29 : 28;
    }
    return 0;
}

void FillDayCombo(QComboBox* dayCombo, double month, double year, const QString& firstItem)
{
    const int lastDay = DaysInMonth(month, year);
    const int remembered = dayCombo->currentIndex();
    dayCombo->clear();
    const bool withFirst = TrimmedBlankLength(firstItem) > 0;
    if (withFirst)
        dayCombo->addItem(firstItem);
    for (int day = 1; day <= lastDay; ++day)
        dayCombo->addItem(QString::number(day));
    if (dayCombo->count() == 0)
        return;
    if (remembered >= 0 && remembered < dayCombo->count()) {
        dayCombo->setCurrentIndex(remembered);
    } else if (lastDay > 0) {
        // No chosen day, or one beyond the new month's end: today's day, kept
        // within the month so that the 31st never leaves the list unselected.
        const int today = std::min(platform::sys::Today().day(), lastDay);
        dayCombo->setCurrentIndex(today - 1 + (withFirst ? 1 : 0));
    }
}

void FillDateCombos(QComboBox* dayCombo, QComboBox* monthCombo, QComboBox* yearCombo, const QString& firstItem)
{
    const QDate today = platform::sys::Today();
    const bool withFirst = TrimmedBlankLength(firstItem) > 0;
    yearCombo->clear();
    if (withFirst)
        yearCombo->addItem(firstItem);
    for (int year = today.year() - 10; year <= today.year() + 10; ++year)
        yearCombo->addItem(QString::number(year));
    yearCombo->setCurrentIndex(yearCombo->findText(QString::number(today.year())));

    monthCombo->clear();
    if (withFirst)
        monthCombo->addItem(firstItem);
    // The program's own English month names, whatever the desktop's language:
    // screens build dates and report formulas from them.
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    for (int month = 1; month <= 12; ++month)
        monthCombo->addItem(locale.standaloneMonthName(month, QLocale::LongFormat));
    monthCombo->setCurrentIndex(today.month() - 1 + (withFirst ? 1 : 0));

    FillDayCombo(dayCombo, today.month(), today.year(), firstItem);
}

QString NumberToWords(double amount)
{
    if (!(amount >= 1) || amount >= 1000000000)
        return QString();
    return Words(static_cast<qint64>(std::floor(amount)));
}

QString SecondsToHms(double seconds)
{
    // Durations are never negative; a negative or unreadable value shows as no time.
    const qint64 whole = std::isfinite(seconds) && seconds > 0 ? static_cast<qint64>(std::floor(seconds)) : 0;
    const qint64 minutes = whole / 60;
    return TwoDigits(minutes / 60) + QLatin1Char(':') + TwoDigits(minutes % 60) + QLatin1Char(':') +
           TwoDigits(whole % 60);
}

double LeadingNumber(const QString& text)
{
    QString number;
    bool digits = false;
    bool point = false;
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && text[i] == QLatin1Char(' '))
            ++i;
    };
    skipBlanks();
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        number += text[i++];
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char(' '))
            continue;
        if (c.unicode() < 128 && IsDigit(c.unicode())) {
            number += c;
            digits = true;
        } else if (c == QLatin1Char('.') && !point) {
            number += c;
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return 0;
    // An exponent continues the number only when digits follow it.
    if (i < text.size() && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        QString exponent = QStringLiteral("e");
        if (j < text.size() && (text[j] == QLatin1Char('-') || text[j] == QLatin1Char('+')))
            exponent += text[j++];
        bool exponentDigits = false;
        while (j < text.size() && text[j].unicode() < 128 && IsDigit(text[j].unicode())) {
            exponent += text[j++];
            exponentDigits = true;
        }
        if (exponentDigits)
            number += exponent;
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

double AmountValue(const QString& text)
{
    return LeadingNumber(QString(text).remove(QLatin1Char(',')));
}

} // namespace core
