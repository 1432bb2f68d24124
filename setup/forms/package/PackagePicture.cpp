// Draws the installer's picture, a dusk over hills with the sun going down,
// and writes it as an uncompressed 24-bit bitmap: setup_package_picture FILE
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

constexpr int kWidth = 124;
constexpr int kHeight = 264;

struct Rgb {
    uint8_t r, g, b;
};

uint8_t Mix(int from, int to, int step, int steps) { return static_cast<uint8_t>(from + (to - from) * step / steps); }

Rgb PixelAt(int x, int y)
{
    const int dx = x - 62, dy = y - 150;
    // Two hills in front of the sun.
    const int hill1 = 190 + (x - 30) * (x - 30) / 60;
    const int hill2 = 205 + (x - 100) * (x - 100) / 90;
    if (y > hill2)
        return {Mix(30, 12, y - 205, 60), Mix(70, 40, y - 205, 60), Mix(50, 30, y - 205, 60)};
    if (y > hill1)
        return {Mix(45, 25, y - 190, 75), Mix(95, 60, y - 190, 75), Mix(60, 40, y - 190, 75)};
    if (dx * dx + dy * dy < 30 * 30)
        return {255, Mix(215, 150, dy + 30, 60), 90};
    // Sky from night blue at the top to orange at the horizon.
    return {Mix(30, 240, y, 205), Mix(40, 140, y, 205), Mix(120, 90, y, 205)};
}

void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFFu);
    Put16(out, v >> 16);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: setup_package_picture FILE\n");
        return 2;
    }
    const uint32_t rowBytes = (kWidth * 3 + 3) / 4 * 4;
    const uint32_t pixelBytes = rowBytes * kHeight;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, 54 + pixelBytes);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, kWidth);
    Put32(out, kHeight);  // positive: rows from the bottom up
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);
    Put32(out, pixelBytes);
    Put32(out, 2835);  // 72 dots per inch
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    for (int y = kHeight - 1; y >= 0; --y) {
        for (int x = 0; x < kWidth; ++x) {
            const Rgb c = PixelAt(x, y);
            out.push_back(c.b);
            out.push_back(c.g);
            out.push_back(c.r);
        }
        out.resize(out.size() + (rowBytes - kWidth * 3), 0);
    }
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (!file.flush()) {
        std::fprintf(stderr, "setup_package_picture: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
