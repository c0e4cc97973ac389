#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The backup container: a block of bytes packed with a static Huffman code
// ("HE3") or stored unchanged ("HE0"). These are the coder's plain functions;
// clsHuffman wraps them for the windows.
namespace admin {

// 0x80040000, the number of the coder's own errors.
inline constexpr std::int32_t kHuffmanErrorNumber = -2147221504;
// The numbers of the platform errors the coder and its file operations raise.
inline constexpr std::int32_t kErrorOutOfRange = 9;
inline constexpr std::int32_t kErrorOverflow = 6;
inline constexpr std::int32_t kErrorOutOfMemory = 7;
inline constexpr std::int32_t kErrorDiskFull = 61;
inline constexpr std::int32_t kErrorPermissionDenied = 70;
inline constexpr std::int32_t kErrorDiskNotReady = 71;
inline constexpr std::int32_t kErrorFileAccess = 75;
inline constexpr std::int32_t kErrorPathNotFound = 76;

// A failure of the coder or of its file operations: a number, the routine it
// came from and a description for the user. what() is the description alone,
// which is what the program's error boxes show.
class HuffmanError : public std::runtime_error {
public:
    HuffmanError(const QString& source, const QString& description, std::int32_t number = kHuffmanErrorNumber);

    std::int32_t number() const { return number_; }
    QString source() const { return source_; }
    QString description() const { return description_; }

private:
    std::int32_t number_;
    QString source_;
    QString description_;
};

// The sources and descriptions of the decoder's errors.
namespace huffman_errors {
inline const QString kIdentificationSource = QStringLiteral("HuffmanDecode()");
inline const QString kIdentification =
    QStringLiteral("The data either was not compressed with HE3 or is corrupt (identification string not found)");
inline const QString kDecodeSource = QStringLiteral("clsHuffman.Decode()");
inline const QString kChecksum = QStringLiteral("The data might be corrupted (checksum did not match expected value)");
inline const QString kHeaderTruncated = QStringLiteral("The data is corrupt (it ends inside its header)");
inline const QString kBadLength = QStringLiteral("The data is corrupt (the stored length is not valid)");
inline const QString kTableTruncated = QStringLiteral("The data is corrupt (it ends inside its code table)");
inline const QString kBadTable = QStringLiteral("The data is corrupt (the code table is not valid)");
inline const QString kDataTruncated =
    QStringLiteral("The data is corrupt (it ends before all of its bytes were decoded)");
inline const QString kTrailingData = QStringLiteral("The data is corrupt (unexpected data after its end)");
} // namespace huffman_errors

// The percentages of one coding call. Each computed percentage is the exact
// quotient rounded to the nearest whole number (a half to the even one), and
// it is passed on only when it differs from the last one passed on in the
// same call, which starts at 0.
class ProgressSchedule {
public:
    explicit ProgressSchedule(std::function<void(int)> raise = {});

    // Computes numerator / denominator (denominator > 0).
    void compute(std::int64_t numerator, std::int64_t denominator);
    // The end of a coded container: 100, unless that was the last one raised.
    void finish();
    int last() const { return last_; }

private:
    std::function<void(int)> raise_;
    int last_ = 0;
};

// Half-to-even rounding of numerator / denominator for non-negative values.
std::int64_t RoundHalfEven(std::int64_t numerator, std::int64_t denominator);

// Packs input (at most 2147483647 bytes) into a container.
QByteArray HuffmanEncode(QByteArrayView input, ProgressSchedule& progress);

// Unpacks a container. Everything read is checked: the identification, the
// lengths, the code table (it must form a complete tree), that the data holds
// exactly the stored number of bytes and nothing after them, and the checksum.
// A bad container raises HuffmanError; nothing is read outside the container.
QByteArray HuffmanDecode(QByteArrayView container, ProgressSchedule& progress);

} // namespace admin
