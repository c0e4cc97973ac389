// libFuzzer target for the backup coder (built by run_huffman_fuzz.sh with
// clang, not by the normal build). The first byte chooses the check, the
// rest is the data:
//   0 - the data is decoded as a container: refused with HuffmanError, or
//       exactly the stored number of bytes;
//   1 - the data must code and decode back to itself;
//   2 - the data is coded, one byte of the container is altered, and the
//       result decoded: refused or decoded, never a crash;
//   3 - the data is coded and the container cut short: always refused.
#include <cstdint>
#include <cstdlib>

#include <QtEndian>

#include "admin/HuffmanCoder.h"

namespace {

// Percentages stay within 0..100 and are raised only when they change.
class CheckedProgress {
public:
    CheckedProgress()
        : schedule([this](int percent) {
              if (percent < 0 || percent > 100 || percent == last)
                  std::abort();
              last = percent;
          })
    {
    }
    int last = 0;
    admin::ProgressSchedule schedule;
};

bool Refused(const QByteArray& container)
{
    CheckedProgress progress;
    try {
        admin::HuffmanDecode(container, progress.schedule);
    } catch (const admin::HuffmanError&) {
        return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    const int mode = data[0] % 4;
    const int position = data[1] | (data[2] << 8);
    const QByteArrayView input(reinterpret_cast<const char*>(data + 4), static_cast<qsizetype>(size - 4));
    CheckedProgress progress;
    if (mode == 0) {
        try {
            const QByteArray output = admin::HuffmanDecode(input, progress.schedule);
            if (input.size() >= 11 && input[2] == '3' &&
                (output.size() != qFromLittleEndian<qint32>(input.data() + 5) || progress.last != 100))
                std::abort();
        } catch (const admin::HuffmanError&) {
        }
        return 0;
    }
    QByteArray container = admin::HuffmanEncode(input, progress.schedule);
    if (mode == 1) {
        CheckedProgress decodeProgress;
        if (admin::HuffmanDecode(container, decodeProgress.schedule) != input)
            std::abort();
    } else if (mode == 2) {
        const qsizetype at = position % container.size();
        container[at] = static_cast<char>(container[at] ^ (data[3] | 1));
        Refused(container);
    } else if (container[2] == '3') {
        container.truncate(position % container.size());
        if (!Refused(container))
            std::abort();
    }
    return 0;
}
