#include "admin/HuffmanCoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include <QtEndian>

namespace admin {

HuffmanError::HuffmanError(const QString& source, const QString& description, std::int32_t number)
    : std::runtime_error(description.toStdString()), number_(number), source_(source), description_(description)
{
}

ProgressSchedule::ProgressSchedule(std::function<void(int)> raise) : raise_(std::move(raise)) {}

std::int64_t RoundHalfEven(std::int64_t numerator, std::int64_t denominator)
{
    std::int64_t quotient = numerator / denominator;
    const std::int64_t twiceRemainder = 2 * (numerator % denominator);
    if (twiceRemainder > denominator || (twiceRemainder == denominator && (quotient & 1) != 0))
        ++quotient;
    return quotient;
}

void ProgressSchedule::compute(std::int64_t numerator, std::int64_t denominator)
{
    const int percent = static_cast<int>(RoundHalfEven(numerator, denominator));
    if (percent == last_)
        return;
    last_ = percent;
    if (raise_)
        raise_(percent);
}

void ProgressSchedule::finish()
{
    if (last_ != 100)
        compute(100, 1);
}

namespace {

using namespace huffman_errors;

constexpr std::uint8_t kLetterH = 72;
constexpr std::uint8_t kLetterE = 69;
constexpr std::uint8_t kCodedMark = 51;  // "3"
constexpr std::uint8_t kStoredMark = 48; // "0"
constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::int64_t kHeaderSize = 11;
constexpr std::int64_t kMaxInput = std::numeric_limits<std::int32_t>::max();

// Checkpoints of the progress schedule, in elements.
constexpr std::int64_t kCountingStep = 1000;
constexpr std::int64_t kPassStep = 10000;

// The tree of at most 256 leaves and 255 inner nodes.
constexpr int kMaxNodes = 511;
// The bit writer and the fast decoder keep a code in a 64-bit register with
// up to 7 pending bits. No Huffman code over fewer than 2^31 bytes is longer
// than 43 bits (the Fibonacci bound), so the coder never meets the limit.
constexpr int kMaxRegisterCode = 56;

std::uint64_t Load64(const std::uint8_t* bytes)
{
    return qFromLittleEndian<quint64>(bytes);
}
void Store64(std::uint8_t* bytes, std::uint64_t value)
{
    qToLittleEndian<quint64>(value, bytes);
}

const std::uint8_t* Bytes(QByteArrayView view)
{
    return reinterpret_cast<const std::uint8_t*>(view.data());
}
std::uint8_t* Bytes(QByteArray& array)
{
    return reinterpret_cast<std::uint8_t*>(array.data());
}

// Runs process over the elements [0, count) in pieces, and checkpoint(i)
// after element i whenever i is a multiple of step (0 included).
template <class Process, class Checkpoint>
void ForEachCheckpoint(std::int64_t count, std::int64_t step, Process&& process, Checkpoint&& checkpoint)
{
    std::int64_t begin = 0;
    for (std::int64_t at = 0; at < count; at += step) {
        process(begin, at + 1);
        checkpoint(at);
        begin = at + 1;
    }
    if (begin < count)
        process(begin, count);
}

std::uint8_t XorOf(const std::uint8_t* bytes, std::int64_t count)
{
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    std::int64_t i = 0;
    for (; i + 16 <= count; i += 16) {
        a ^= Load64(bytes + i);
        b ^= Load64(bytes + i + 8);
    }
    a ^= b;
    a ^= a >> 32;
    a ^= a >> 16;
    a ^= a >> 8;
    auto result = static_cast<std::uint8_t>(a);
    for (; i < count; ++i)
        result ^= bytes[i];
    return result;
}

QByteArray StoredForm(QByteArrayView input)
{
    QByteArray result;
    result.reserve(input.size() + 4);
    result.append(static_cast<char>(kLetterH));
    result.append(static_cast<char>(kLetterE));
    result.append(static_cast<char>(kStoredMark));
    result.append(static_cast<char>(kCarriageReturn));
    result.append(input);
    return result;
}

[[noreturn]] void Corrupt(const QString& description)
{
    throw HuffmanError(kDecodeSource, description, kErrorOutOfRange);
}

// ---------------------------------------------------------------- encoding

// A code packed for the bit writer: the bits from the root in the low bits
// (the first bit lowest), the length in the top byte.
using PackedCode = std::uint64_t;
constexpr int kLengthShift = 56;
constexpr std::uint64_t kBitsMask = (std::uint64_t{1} << kLengthShift) - 1;

struct CodeTable {
    std::array<PackedCode, 256> codes{};
    std::array<int, 256> lengths{};
    int maxLength = 0;
};

// Builds the tree by repeatedly joining the two lightest nodes without a
// parent, and walks it for the codes. The choice among equal weights is part
// of the container format: the output must be the same byte for byte.
CodeTable BuildCodes(const std::array<std::int64_t, 256>& counts)
{
    std::array<int, kMaxNodes> parent{};
    std::array<int, kMaxNodes> zeroChild{};
    std::array<int, kMaxNodes> oneChild{};
    std::array<int, kMaxNodes> value{};
    std::array<std::int64_t, kMaxNodes> weight{};
    int nodeCount = 0;
    for (int byte = 0; byte < 256; ++byte) {
        if (counts[byte] == 0)
            continue;
        parent[nodeCount] = zeroChild[nodeCount] = oneChild[nodeCount] = -1;
        value[nodeCount] = byte;
        weight[nodeCount] = counts[byte];
        ++nodeCount;
    }
    for (int withoutParent = nodeCount; withoutParent >= 2; --withoutParent) {
        int a = -1;
        int b = -1;
        for (int node = 0; node < nodeCount; ++node) {
            if (parent[node] != -1)
                continue;
            if (a < 0) {
                a = node;
                continue;
            }
            if (b < 0) {
                b = node;
                continue;
            }
            const std::int64_t w = weight[node];
            if (w < weight[a] && w < weight[b]) {
                if (weight[a] >= weight[b])
                    a = node;
                else
                    b = node;
            } else if (w < weight[a]) {
                a = node;
            } else if (w < weight[b]) {
                b = node;
            }
        }
        parent[nodeCount] = -1;
        zeroChild[nodeCount] = a;
        oneChild[nodeCount] = b;
        value[nodeCount] = -1;
        weight[nodeCount] = weight[a] + weight[b];
        parent[a] = parent[b] = nodeCount;
        ++nodeCount;
    }

    CodeTable table;
    struct Visit {
        int node;
        std::uint64_t bits;
        int depth;
    };
    std::vector<Visit> stack{{nodeCount - 1, 0, 0}};
    while (!stack.empty()) {
        const Visit visit = stack.back();
        stack.pop_back();
        if (value[visit.node] >= 0) {
            table.codes[value[visit.node]] = visit.bits | (std::uint64_t(visit.depth) << kLengthShift);
            table.lengths[value[visit.node]] = visit.depth;
            table.maxLength = std::max(table.maxLength, visit.depth);
            continue;
        }
        if (visit.depth >= kMaxRegisterCode)
            throw HuffmanError(QStringLiteral("clsHuffman.EncodeByte()"),
                               QStringLiteral("The data cannot be coded (a code is too long)"), kErrorOverflow);
        // The one-child goes on the stack first so that the zero-child is walked first.
        stack.push_back({oneChild[visit.node], visit.bits | (std::uint64_t{1} << visit.depth), visit.depth + 1});
        stack.push_back({zeroChild[visit.node], visit.bits, visit.depth + 1});
    }
    return table;
}

// Packs codes from the low bit of each byte upwards. Every put stores eight
// bytes at once, so the output needs eight bytes of room past its end.
struct BitWriter {
    std::uint8_t* out;
    std::uint64_t pending = 0;
    unsigned pendingBits = 0;

    void put(PackedCode code)
    {
        pending |= (code & kBitsMask) << pendingBits;
        pendingBits += static_cast<unsigned>(code >> kLengthShift);
        flush();
    }
    void flush()
    {
        Store64(out, pending);
        out += pendingBits >> 3;
        pending >>= pendingBits & 56;
        pendingBits &= 7;
    }
    // The end of the section: the partly filled byte (already stored) counts.
    std::uint8_t* finish()
    {
        std::uint8_t* end = out + (pendingBits > 0 ? 1 : 0);
        pending = 0;
        pendingBits = 0;
        return end;
    }
};

// Codes symbolsPerStore bytes between two stores: as many as fit in the
// register with the pending bits.
template <int SymbolsPerStore>
void EncodeRun(const std::uint8_t* in, std::int64_t count, const std::array<PackedCode, 256>& codes, BitWriter& writer)
{
    std::uint64_t pending = writer.pending;
    unsigned pendingBits = writer.pendingBits;
    std::uint8_t* out = writer.out;
    std::int64_t i = 0;
    for (; i + SymbolsPerStore <= count; i += SymbolsPerStore) {
        for (int k = 0; k < SymbolsPerStore; ++k) {
            const PackedCode code = codes[in[i + k]];
            pending |= (code & kBitsMask) << pendingBits;
            pendingBits += static_cast<unsigned>(code >> kLengthShift);
        }
        Store64(out, pending);
        out += pendingBits >> 3;
        pending >>= pendingBits & 56;
        pendingBits &= 7;
    }
    writer.pending = pending;
    writer.pendingBits = pendingBits;
    writer.out = out;
    for (; i < count; ++i)
        writer.put(codes[in[i]]);
}

void CountBytes(const std::uint8_t* in, std::int64_t count, std::array<std::array<std::uint32_t, 256>, 4>& partial)
{
    std::int64_t i = 0;
    for (; i + 4 <= count; i += 4) {
        ++partial[0][in[i]];
        ++partial[1][in[i + 1]];
        ++partial[2][in[i + 2]];
        ++partial[3][in[i + 3]];
    }
    for (; i < count; ++i)
        ++partial[0][in[i]];
}

// ---------------------------------------------------------------- decoding

// The decoder's tree, built from the code table, and lookup tables that
// decode a whole code with one or a few reads.
class DecodeTree {
public:
    // Reads the codes of the table's byte values (lengths, 0 = no code) from
    // the code bits, and refuses any set of codes that is not a complete tree.
    DecodeTree(const std::array<int, 256>& lengths, const std::uint8_t* codeBits, std::int64_t codeBitCount);

    int maxLength() const { return height_[0]; }
    int minLength() const { return minLength_; }

    // Walks one code bit by bit from bit position pos; -1 when the data ends first.
    int walk(const std::uint8_t* data, std::int64_t bitCount, std::int64_t& pos) const
    {
        int node = 0;
        while (value_[node] < 0) {
            if (pos >= bitCount)
                return -1;
            const int bit = (data[pos >> 3] >> (pos & 7)) & 1;
            ++pos;
            node = bit ? oneChild_[node] : zeroChild_[node];
        }
        return value_[node];
    }

    // Lookup tables indexed by the next bits of the data. An entry holds up
    // to three byte values whose codes fit in the index (the first in the low
    // byte), the bits they take in bits 24-27 and their number in bits 28-29;
    // or, for a longer code, kLink with the offset of the table for the rest
    // of the code in bits 4-30 and that table's index bits in bits 0-3. Only
    // the root table holds more than one value an entry.
    static constexpr std::uint32_t kLink = 0x80000000u;
    static constexpr int kRootBits = 12;
    static constexpr int kSubBits = 11;
    void buildLookup();
    const std::uint32_t* lookup() const { return lookup_.data(); }
    int rootBits() const { return rootBits_; }

private:
    int newNode();
    int buildTable(int start, int bits, int valuesPerEntry);

    std::array<int, kMaxNodes> zeroChild_{};
    std::array<int, kMaxNodes> oneChild_{};
    std::array<int, kMaxNodes> value_{};
    std::array<int, kMaxNodes> height_{};
    int nodeCount_ = 0;
    int minLength_ = 0;
    int rootBits_ = 0;
    std::vector<std::uint32_t> lookup_;
};

int DecodeTree::newNode()
{
    if (nodeCount_ == kMaxNodes)
        Corrupt(kBadTable);
    const int node = nodeCount_++;
    zeroChild_[node] = oneChild_[node] = value_[node] = -1;
    return node;
}

DecodeTree::DecodeTree(const std::array<int, 256>& lengths, const std::uint8_t* codeBits, std::int64_t codeBitCount)
{
    newNode();
    std::int64_t pos = 0;
    minLength_ = std::numeric_limits<int>::max();
    for (int byte = 0; byte < 256; ++byte) {
        if (lengths[byte] == 0)
            continue;
        minLength_ = std::min(minLength_, lengths[byte]);
        int node = 0;
        for (int step = 0; step < lengths[byte]; ++step, ++pos) {
            if (value_[node] >= 0) // another code is a prefix of this one
                Corrupt(kBadTable);
            const int bit = (codeBits[pos >> 3] >> (pos & 7)) & 1;
            int& child = bit ? oneChild_[node] : zeroChild_[node];
            if (child < 0)
                child = newNode();
            node = child;
        }
        if (value_[node] >= 0 || zeroChild_[node] >= 0 || oneChild_[node] >= 0)
            Corrupt(kBadTable); // a repeated code, or a prefix of another code
        value_[node] = byte;
    }
    Q_ASSERT(pos == codeBitCount);
    (void)codeBitCount;
    // The bits after the last code, up to the end of its byte, are 0.
    if ((pos & 7) != 0 && (codeBits[pos >> 3] >> (pos & 7)) != 0)
        Corrupt(kBadTable);
    // Every inner node has both children: a complete tree decodes any bits.
    // Children come after their parent, so heights fill from the end.
    for (int node = nodeCount_ - 1; node >= 0; --node) {
        if (value_[node] >= 0) {
            height_[node] = 0;
            continue;
        }
        if (zeroChild_[node] < 0 || oneChild_[node] < 0)
            Corrupt(kBadTable);
        height_[node] = 1 + std::max(height_[zeroChild_[node]], height_[oneChild_[node]]);
    }
}

void DecodeTree::buildLookup()
{
    rootBits_ = std::min(kRootBits, height_[0]);
    lookup_.clear();
    buildTable(0, rootBits_, 3);
}

int DecodeTree::buildTable(int start, int bits, int valuesPerEntry)
{
    const int offset = static_cast<int>(lookup_.size());
    lookup_.resize(lookup_.size() + (std::size_t{1} << bits));
    for (int index = 0; index < (1 << bits); ++index) {
        std::uint32_t values = 0;
        int count = 0;
        int used = 0;
        int node = start;
        while (count < valuesPerEntry) {
            node = count == 0 ? start : 0;
            int depth = used;
            while (depth < bits && value_[node] < 0) {
                node = ((index >> depth) & 1) ? oneChild_[node] : zeroChild_[node];
                ++depth;
            }
            if (value_[node] < 0)
                break;
            values |= static_cast<std::uint32_t>(value_[node]) << (8 * count);
            ++count;
            used = depth;
        }
        std::uint32_t entry = 0;
        if (count > 0) {
            entry = values | (static_cast<std::uint32_t>(used) << 24) | (static_cast<std::uint32_t>(count) << 28);
        } else {
            const int subBits = std::min(kSubBits, height_[node]);
            const int subOffset = buildTable(node, subBits, 1);
            entry = kLink | (static_cast<std::uint32_t>(subOffset) << 4) | static_cast<std::uint32_t>(subBits);
        }
        lookup_[static_cast<std::size_t>(offset + index)] = entry;
    }
    return offset;
}

// The decoding of the data bits. pos is the bit position in the container
// (bit k of byte b is position 8b + k); produced counts the output bytes.
struct DataDecoder {
    const std::uint8_t* data;
    std::int64_t size;
    const DecodeTree& tree;
    std::uint8_t* out;
    std::int64_t length;
    std::int64_t pos;
    std::int64_t produced = 0;
    int readsPerRefill;

    // Decodes until all bytes are produced or pos reaches stopBit.
    void decodeUntil(std::int64_t stopBit)
    {
        while (produced < length && pos < stopBit) {
            if (readsPerRefill > 0 && (pos >> 3) + 16 <= size && produced + 3 * readsPerRefill + 1 <= length) {
                switch (readsPerRefill) {
                case 4: fastRun<4>(stopBit); break;
                case 3: fastRun<3>(stopBit); break;
                case 2: fastRun<2>(stopBit); break;
                default: fastRun<1>(stopBit); break;
                }
                continue;
            }
            const int byte = tree.walk(data, size * 8, pos);
            if (byte < 0)
                Corrupt(kDataTruncated);
            out[produced++] = static_cast<std::uint8_t>(byte);
        }
    }

    // Table decoding while at least eight bytes are left to load: each refill
    // brings the register to 56 or more bits, enough for Steps table reads of
    // at most the longest code or the root index. A read stores four bytes
    // and keeps one to three of them, so the output needs room for that.
    template <int Steps> void fastRun(std::int64_t stopBit)
    {
        const std::uint32_t* lookup = tree.lookup();
        const int rootBits = tree.rootBits();
        const std::uint64_t rootMask = (std::uint64_t{1} << rootBits) - 1;
        const std::uint8_t* in = data + (pos >> 3);
        const std::uint8_t* const loadEnd = data + size - 8;
        std::uint64_t bitbuf = 0;
        unsigned bitcount = 0;
        std::uint8_t* o = out + produced;
        std::uint8_t* const outEnd = out + length;
        const auto refill = [&] {
            bitbuf |= Load64(in) << bitcount;
            in += (63 - bitcount) >> 3;
            bitcount |= 56;
        };
        refill();
        const unsigned skip = static_cast<unsigned>(pos & 7);
        bitbuf >>= skip;
        bitcount -= skip;
        refill();
        for (;;) {
            for (int k = 0; k < Steps; ++k) {
                std::uint32_t entry = lookup[bitbuf & rootMask];
                if (entry & DecodeTree::kLink) [[unlikely]] {
                    unsigned tableBits = static_cast<unsigned>(rootBits);
                    do {
                        bitbuf >>= tableBits;
                        bitcount -= tableBits;
                        tableBits = entry & 0xfu;
                        entry = lookup[((entry & ~DecodeTree::kLink) >> 4) + (bitbuf & ((1u << tableBits) - 1))];
                    } while (entry & DecodeTree::kLink);
                }
                qToLittleEndian<quint32>(entry, o);
                o += (entry >> 28) & 3u;
                const unsigned used = (entry >> 24) & 0xfu;
                bitbuf >>= used;
                bitcount -= used;
            }
            if (outEnd - o < 3 * Steps + 1 || in > loadEnd)
                break;
            if ((in - data) * 8 - static_cast<std::int64_t>(bitcount) >= stopBit)
                break;
            refill();
        }
        produced = o - out;
        pos = (in - data) * 8 - static_cast<std::int64_t>(bitcount);
    }
};

// Table reads between two refills: each takes at most the longest code or
// the root index (12 bits), whichever is more.
int ReadsPerRefill(int maxLength)
{
    if (maxLength > kMaxRegisterCode)
        return 0; // such codes are walked bit by bit
    if (maxLength <= 14)
        return 4;
    if (maxLength <= 18)
        return 3;
    if (maxLength <= 28)
        return 2;
    return 1;
}

} // namespace

QByteArray HuffmanEncode(QByteArrayView input, ProgressSchedule& progress)
{
    const std::int64_t length = input.size();
    if (length > kMaxInput)
        throw HuffmanError(QStringLiteral("clsHuffman.EncodeByte()"),
                           QStringLiteral("The data is too large to be coded (more than 2147483647 bytes)"),
                           kErrorOverflow);
    if (length == 0)
        return StoredForm(input);
    const std::uint8_t* in = Bytes(input);

    std::array<std::array<std::uint32_t, 256>, 4> partial{};
    ForEachCheckpoint(
        length, kCountingStep,
        [&](std::int64_t begin, std::int64_t end) { CountBytes(in + begin, end - begin, partial); },
        [&](std::int64_t at) { progress.compute(at * 7, length); });
    std::array<std::int64_t, 256> counts{};
    for (int byte = 0; byte < 256; ++byte)
        counts[byte] = std::int64_t{partial[0][byte]} + partial[1][byte] + partial[2][byte] + partial[3][byte];

    const CodeTable table = BuildCodes(counts);
    std::int64_t dataBits = 0;
    std::int64_t codeBits = 0;
    int entries = 0;
    for (int byte = 0; byte < 256; ++byte) {
        dataBits += counts[byte] * table.lengths[byte];
        codeBits += table.lengths[byte];
        entries += table.lengths[byte] > 0 ? 1 : 0;
    }
    const std::int64_t dataBytes = (dataBits + 7) / 8;
    // Only an input of one repeated byte value has no code bits at all.
    if (dataBytes == 0 || dataBytes > length)
        return StoredForm(input);

    std::uint8_t checksum = 0;
    ForEachCheckpoint(
        length, kPassStep, [&](std::int64_t begin, std::int64_t end) { checksum ^= XorOf(in + begin, end - begin); },
        [&](std::int64_t at) { progress.compute(at * 5 + 7 * length, length); });

    const std::int64_t size = kHeaderSize + 2 * entries + (codeBits + 7) / 8 + dataBytes;
    QByteArray result(size + 8, Qt::Uninitialized); // eight bytes of room for the bit writer
    std::uint8_t* out = Bytes(result);
    out[0] = kLetterH;
    out[1] = kLetterE;
    out[2] = kCodedMark;
    out[3] = kCarriageReturn;
    out[4] = checksum;
    qToLittleEndian<qint32>(static_cast<qint32>(length), out + 5);
    qToLittleEndian<qint16>(static_cast<qint16>(entries), out + 9);
    std::uint8_t* entry = out + kHeaderSize;
    for (int byte = 0; byte < 256; ++byte) {
        if (table.lengths[byte] == 0)
            continue;
        *entry++ = static_cast<std::uint8_t>(byte);
        *entry++ = static_cast<std::uint8_t>(table.lengths[byte]);
    }
    BitWriter writer{entry};
    for (int byte = 0; byte < 256; ++byte)
        if (table.lengths[byte] > 0)
            writer.put(table.codes[byte]);
    writer.out = writer.finish();

    const auto encode = [&](std::int64_t begin, std::int64_t end) {
        if (table.maxLength <= 14)
            EncodeRun<4>(in + begin, end - begin, table.codes, writer);
        else if (table.maxLength <= 28)
            EncodeRun<2>(in + begin, end - begin, table.codes, writer);
        else
            EncodeRun<1>(in + begin, end - begin, table.codes, writer);
    };
    ForEachCheckpoint(length, kPassStep, encode,
                      [&](std::int64_t at) { progress.compute(at * 88 + 12 * length, length); });
    const std::uint8_t* end = writer.finish();
    Q_ASSERT(end - out == size);
    (void)end;
    result.resize(size);
    progress.finish();
    return result;
}

QByteArray HuffmanDecode(QByteArrayView container, ProgressSchedule& progress)
{
    const std::uint8_t* data = Bytes(container);
    const std::int64_t size = container.size();
    if (size < 4 || data[0] != kLetterH || data[1] != kLetterE || data[3] != kCarriageReturn ||
        (data[2] != kStoredMark && data[2] != kCodedMark))
        throw HuffmanError(kIdentificationSource, kIdentification);
    if (data[2] == kStoredMark)
        return container.sliced(4).toByteArray();

    if (size < kHeaderSize)
        Corrupt(kHeaderTruncated);
    const std::uint8_t expectedChecksum = data[4];
    const std::int64_t length = qFromLittleEndian<qint32>(data + 5);
    const int entries = qFromLittleEndian<qint16>(data + 9);
    // The coder writes the stored form for fewer than two distinct values.
    if (length <= 0)
        Corrupt(kBadLength);
    if (entries < 2 || entries > 256)
        Corrupt(kBadTable);
    if (size < kHeaderSize + 2 * entries)
        Corrupt(kTableTruncated);

    std::array<int, 256> lengths{};
    std::int64_t codeBits = 0;
    int previous = -1;
    for (int i = 0; i < entries; ++i) {
        const int byte = data[kHeaderSize + 2 * i];
        const int codeLength = data[kHeaderSize + 2 * i + 1];
        if (byte <= previous || codeLength == 0)
            Corrupt(kBadTable);
        previous = byte;
        lengths[byte] = codeLength;
        codeBits += codeLength;
    }
    const std::int64_t codeStart = kHeaderSize + 2 * entries;
    const std::int64_t dataStart = codeStart + (codeBits + 7) / 8;
    if (size < dataStart)
        Corrupt(kTableTruncated);
    DecodeTree tree(lengths, data + codeStart, codeBits);
    // Every byte takes at least the shortest code: a length the data cannot
    // hold is refused before anything is allocated for it.
    if ((size - dataStart) * 8 < length * tree.minLength())
        Corrupt(kDataTruncated);
    tree.buildLookup();

    QByteArray result(length, Qt::Uninitialized);
    DataDecoder decoder{data, size, tree, Bytes(result), length, dataStart * 8, 0, ReadsPerRefill(tree.maxLength())};
    // Progress after each data byte whose position, counted from 1, is a
    // multiple of 10000; not for the byte in which the last code ends.
    for (std::int64_t checkpoint = (dataStart / kPassStep + 1) * kPassStep;; checkpoint += kPassStep) {
        const bool inData = checkpoint <= size;
        decoder.decodeUntil(inData ? checkpoint * 8 : size * 8);
        if (decoder.produced == length) {
            for (; checkpoint <= size && checkpoint * 8 < decoder.pos; checkpoint += kPassStep)
                progress.compute(checkpoint * 89, size);
            break;
        }
        if (!inData || decoder.pos >= size * 8)
            Corrupt(kDataTruncated);
        progress.compute(checkpoint * 89, size);
    }
    // The data ends in the byte of the last code, whose unused bits are 0.
    const std::int64_t end = decoder.pos;
    if ((end + 7) / 8 != size || ((end & 7) != 0 && (data[end >> 3] >> (end & 7)) != 0))
        Corrupt(kTrailingData);

    const std::uint8_t* out = Bytes(result);
    std::uint8_t checksum = 0;
    ForEachCheckpoint(
        length, kPassStep, [&](std::int64_t begin, std::int64_t stop) { checksum ^= XorOf(out + begin, stop - begin); },
        [&](std::int64_t at) { progress.compute(at * 11 + 89 * length, length); });
    if (checksum != expectedChecksum)
        throw HuffmanError(kDecodeSource, kChecksum);
    progress.finish();
    return result;
}

} // namespace admin
