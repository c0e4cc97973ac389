#include "core/Scrambler.h"

#include <random>

#include <QTime>

#include "platform/sys/Clock.h"
#include "platform/ui/Messages.h"

namespace core {

namespace {

// The same in every installation that shares a database: texts scrambled with
// one base read back only with the same base.
constexpr int kBase = 71;
// Seeds the noise only; noise is never read back.
constexpr unsigned kNoiseSeed = 20061;
constexpr int kMinimumLength = 20;

const QString kInvalidArgument = QStringLiteral("Invalid procedure call or argument");

// The leading number of a text, 0 when it begins with no digit.
int LeadingNumber(const QString& text)
{
    int value = 0;
    bool any = false;
    for (const QChar c : text) {
        if (!c.isDigit())
            break;
        value = value * 10 + c.digitValue();
        any = true;
    }
    return any ? value : 0;
}

} // namespace

int ScrambleKeyFromClock()
{
    const QTime time = platform::sys::Now().time();
    const float seconds = static_cast<float>(time.msecsSinceStartOfDay() / 1000.0);
    // Seconds since midnight as single-precision text, dots removed, last two characters.
    QString text = QString::number(static_cast<double>(seconds), 'g', 7);
    text.remove('.');
    return LeadingNumber(text.right(2));
}

std::optional<QString> TryScrambleText(const QString& text, int key)
{
    const int n = static_cast<int>(text.size());
    if (key < 0 || key > 99 || n + key > 255)
        return std::nullopt;
    for (const QChar c : text)
        if (c.unicode() + key > 255)
            return std::nullopt;

    std::minstd_rand noise(kNoiseSeed);
    std::uniform_int_distribution<int> noiseValue(0, 99);
    auto noiseChar = [&] { return QChar(static_cast<char16_t>(key + noiseValue(noise))); };

    QString result;
    result.reserve(std::max(kMinimumLength, n + 5));
    result += QChar(static_cast<char16_t>(key + kBase));
    result += QChar(static_cast<char16_t>(key + n));
    for (int i = 0; i < 3; ++i)
        result += noiseChar();
    for (const QChar c : text)
        result += QChar(static_cast<char16_t>(c.unicode() + key));
    while (result.size() < kMinimumLength)
        result += noiseChar();
    return result;
}

std::optional<QString> TryUnscrambleText(const QString& text)
{
    if (text.trimmed().isEmpty())
        return QString();
    if (text.size() < 2)
        return std::nullopt;
    const int key = text[0].unicode() - kBase;
    const int n = text[1].unicode() - key;
    if (key < 0 || n < 0 || text.size() < n + 5)
        return std::nullopt;
    QString result;
    result.reserve(n);
    for (int position = 6; position <= n + 5; ++position) {
        const int code = text[position - 1].unicode() - key;
        if (code < 0)
            return std::nullopt;
        result += QChar(static_cast<char16_t>(code));
    }
    return result;
}

QString ScrambleText(const QString& text)
{
    // A text that does not fit the key drawn is scrambled with the largest key
    // that fits, so that what is stored always reads back.
    int key = ScrambleKeyFromClock();
    int largestCode = 0;
    for (const QChar c : text)
        largestCode = std::max(largestCode, static_cast<int>(c.unicode()));
    key = std::min({key, 255 - largestCode, 255 - static_cast<int>(text.size())});
    if (const auto scrambled = TryScrambleText(text, key))
        return *scrambled;
    platform::ui::inform(kInvalidArgument);
    return QString();
}

QString UnscrambleText(const QString& text)
{
    if (const auto plain = TryUnscrambleText(text))
        return *plain;
    platform::ui::inform(kInvalidArgument);
    return QString();
}

} // namespace core
