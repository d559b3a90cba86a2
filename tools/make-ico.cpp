// Writes the program's icon file from the tray pictures' own table (the full dial), at 16,
// 32 and 48 pixels: make-ico OUT.ico. Built and run on the build machine.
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

// One 32-bit image of the icon file: its header, its colours bottom-up, its AND mask.
Bytes Image(int scale) {
    const int size = quorvel::dial::kSize * scale;
    const int maskStride = (size + 31) / 32 * 4;
    Bytes colours, mask;
    for (int y = size - 1; y >= 0; --y) {
        Bytes line(static_cast<size_t>(maskStride), 0);
        for (int x = 0; x < size; ++x) {
            const std::int32_t c = quorvel::dial::Pixel(quorvel::dial::kFullDial, y / scale, x / scale);
            if (c < 0) {
                Put32(colours, 0);
                line[static_cast<size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            } else {
                Put32(colours, 0xFF000000u | static_cast<std::uint32_t>(c));  // BGRA in memory
            }
        }
        mask.insert(mask.end(), line.begin(), line.end());
    }
    Bytes image;
    Put32(image, 40);                                 // header size
    Put32(image, static_cast<std::uint32_t>(size));  // width
    Put32(image, static_cast<std::uint32_t>(size * 2));  // height: colours and mask
    Put16(image, 1);
    Put16(image, 32);
    Put32(image, 0);
    Put32(image, static_cast<std::uint32_t>(colours.size() + mask.size()));
    for (int i = 0; i < 4; ++i) Put32(image, 0);
    image.insert(image.end(), colours.begin(), colours.end());
    image.insert(image.end(), mask.begin(), mask.end());
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-ico OUT.ico\n");
        return 2;
    }
    const int scales[] = {1, 2, 3};
    std::vector<Bytes> images;
    for (int scale : scales) images.push_back(Image(scale));
    Bytes file;
    Put16(file, 0);
    Put16(file, 1);  // an icon
    Put16(file, static_cast<unsigned>(images.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        const int size = quorvel::dial::kSize * scales[i];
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
