// Writes the program's icon file from the tray pictures' own drawing (the full dial, light),
// at the sizes Windows asks for from 100 % to 300 % (16 to 48 pixels) and at 256, each as a
// PNG: Windows reads PNG pictures at any size since Vista, and they take less than half the
// bytes of bitmaps. make-ico OUT.ico. Built and run on the build machine, with nothing but
// the compiler.
#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "DialArt.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& b, unsigned v) {
    for (int i = 0; i < 2; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The icon at a size: rows from the top, each pixel 0xAARRGGBB (transparent: 0).
std::vector<std::uint32_t> Picture(int size) {
    return quorvel::dial::Draw(quorvel::dial::kFullDial, size, quorvel::dial::kLight);
}

void PutBig32(Bytes& b, std::uint32_t v) {
    for (int i = 3; i >= 0; --i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Bits into bytes, the first bit into the lowest place, as deflate stores them.
class TBitWriter {
public:
    explicit TBitWriter(Bytes& out) : out_(out) {}
    void Put(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) {
            if (((value >> i) & 1u) != 0) byte_ = static_cast<std::uint8_t>(byte_ | 1u << used_);
            if (++used_ == 8) Flush();
        }
    }
    // A Huffman code goes in from its highest bit down.
    void PutCode(std::uint32_t code, int count) {
        for (int i = count - 1; i >= 0; --i) Put((code >> i) & 1u, 1);
    }
    void Flush() {
        if (used_ == 0) return;
        out_.push_back(byte_);
        byte_ = 0;
        used_ = 0;
    }

private:
    Bytes& out_;
    std::uint8_t byte_ = 0;
    int used_ = 0;
};

// The fixed Huffman code of a literal, a length or the end (RFC 1951, 3.2.6).
void PutSymbol(TBitWriter& w, int symbol) {
    const auto s = static_cast<std::uint32_t>(symbol);
    if (symbol < 144) w.PutCode(0x30 + s, 8);
    else if (symbol < 256) w.PutCode(0x190 + s - 144, 9);
    else if (symbol < 280) w.PutCode(s - 256, 7);
    else w.PutCode(0xC0 + s - 280, 8);
}

constexpr std::array<int, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                             31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> kDistanceBase = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                               33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                               1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};

// One deflate block with the fixed codes and greedy matches: small enough for pixel art
// scaled up, whose rows and runs repeat, with no compression library.
Bytes Deflate(const Bytes& data) {
    Bytes out;
    TBitWriter w(out);
    w.Put(1, 1);  // the last block
    w.Put(1, 2);  // fixed codes
    std::vector<long> head(1 << 15, -1);
    const auto hash = [&](size_t i) { return (data[i] << 10 ^ data[i + 1] << 5 ^ data[i + 2]) & 0x7FFF; };
    size_t i = 0;
    while (i < data.size()) {
        size_t length = 0, distance = 0;
        if (i + 3 <= data.size()) {
            const long candidate = head[static_cast<size_t>(hash(i))];
            head[static_cast<size_t>(hash(i))] = static_cast<long>(i);
            if (candidate >= 0 && i - static_cast<size_t>(candidate) <= 32768) {
                distance = i - static_cast<size_t>(candidate);
                while (length < 258 && i + length < data.size() && data[i + length - distance] == data[i + length])
                    ++length;
            }
        }
        if (length < 3) {
            PutSymbol(w, data[i++]);
            continue;
        }
        size_t c = 0;
        while (c + 1 < kLengthBase.size() && static_cast<size_t>(kLengthBase[c + 1]) <= length) ++c;
        PutSymbol(w, 257 + static_cast<int>(c));
        w.Put(static_cast<std::uint32_t>(length) - static_cast<std::uint32_t>(kLengthBase[c]), kLengthExtra[c]);
        size_t d = 0;
        while (d + 1 < kDistanceBase.size() && static_cast<size_t>(kDistanceBase[d + 1]) <= distance) ++d;
        w.PutCode(static_cast<std::uint32_t>(d), 5);
        w.Put(static_cast<std::uint32_t>(distance) - static_cast<std::uint32_t>(kDistanceBase[d]),
              d < 4 ? 0 : static_cast<int>(d / 2 - 1));
        for (size_t k = i + 1; k < i + length && k + 3 <= data.size(); ++k)
            head[static_cast<size_t>(hash(k))] = static_cast<long>(k);
        i += length;
    }
    PutSymbol(w, 256);
    w.Flush();
    return out;
}

std::uint32_t Crc32(const Bytes& b, size_t from) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = from; i < b.size(); ++i) {
        crc ^= b[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutChunk(Bytes& png, const char* type, const Bytes& data) {
    PutBig32(png, static_cast<std::uint32_t>(data.size()));
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    PutBig32(png, Crc32(png, start));
}

// The icon at a size as a PNG: RGBA, each row filtered against the one above (the rows of
// a picture of large shapes mostly repeat), in a zlib stream.
Bytes Png(int pixels) {
    const auto size = static_cast<std::uint32_t>(pixels);
    const std::vector<std::uint32_t> picture = Picture(pixels);
    const auto IconPixel = [&](int y, int x) { return picture[static_cast<size_t>(y * pixels + x)]; };
    Bytes rows;
    for (int y = 0; y < static_cast<int>(size); ++y) {
        rows.push_back(2);  // "up"
        for (int x = 0; x < static_cast<int>(size); ++x) {
            const std::uint32_t p = IconPixel(y, x), above = y > 0 ? IconPixel(y - 1, x) : 0;
            for (int shift : {16, 8, 0, 24})  // R, G, B, A
                rows.push_back(static_cast<std::uint8_t>((p >> shift) - (above >> shift)));
        }
    }
    Bytes z = {0x78, 0x01};
    const Bytes deflated = Deflate(rows);
    z.insert(z.end(), deflated.begin(), deflated.end());
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : rows) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBig32(z, b << 16 | a);

    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    PutBig32(header, size);
    PutBig32(header, size);
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits a channel, RGBA
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", z);
    PutChunk(png, "IEND", {});
    return png;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-ico OUT.ico\n");
        return 2;
    }
    const int sizes[] = {16, 20, 24, 32, 40, 48, 256};
    std::vector<Bytes> images;
    for (int size : sizes) images.push_back(Png(size));
    Bytes file;
    Put16(file, 0);
    Put16(file, 1);  // an icon
    Put16(file, static_cast<unsigned>(images.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        const int size = sizes[i];
        file.push_back(static_cast<std::uint8_t>(size % 256));
        file.push_back(static_cast<std::uint8_t>(size % 256));
        Put16(file, 0);  // no palette, reserved
        Put16(file, 1);
        Put16(file, 32);
        Put32(file, static_cast<std::uint32_t>(images[i].size()));
        Put32(file, offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const Bytes& image : images) file.insert(file.end(), image.begin(), image.end());
    FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr || std::fwrite(file.data(), 1, file.size(), out) != file.size() || std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
