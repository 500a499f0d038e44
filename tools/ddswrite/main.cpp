// ddswrite: writes DDS textures (legacy header, 32-bit RGBA, full mip chain unless --no-mips).
//
//   ddswrite checker OUT.dds [SIZE [CELL]]   the fallback texture: a magenta and black checker
//   ddswrite image OUT.dds IN                 a 2-D texture from a PNG, JPEG, BMP or TGA image
//   ddswrite cube OUT.dds +X -X +Y -Y +Z -Z   a cube map from six square images of one size
//
// The base assets are made by tools/make_base_assets.sh.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/graphics/device/Textures.h"
#include "engine/platform/ImageFile.h"
#include "tools/ddswrite/DdsWriter.h"

namespace {

int Usage()
{
    std::fprintf(stderr,
                 "usage: ddswrite [--no-mips] checker OUT.dds [SIZE [CELL]]\n"
                 "       ddswrite [--no-mips] image OUT.dds IN\n"
                 "       ddswrite [--no-mips] cube OUT.dds +X -X +Y -Y +Z -Z\n");
    return 2;
}

bool ParseSize(const char* text, int low, int high, int& out)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!end || *end != '\0' || v < low || v > high)
        return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    DdsSource source;
    if (!args.empty() && args[0] == "--no-mips") {
        source.mips = false;
        args.erase(args.begin());
    }
    if (args.size() < 2)
        return Usage();
    const std::string& mode = args[0];
    const std::string& out = args[1];

    if (mode == "checker") {
        int size = 64;
        int cell = 8;
        if ((args.size() > 2 && !ParseSize(args[2].c_str(), 1, 4096, size)) ||
            (args.size() > 3 && !ParseSize(args[3].c_str(), 1, 4096, cell)) || args.size() > 4)
            return Usage();
        source.width = source.height = size;
        source.faces.push_back(CheckerPixels(size, cell));
    } else if (mode == "image" || mode == "cube") {
        const size_t inputs = mode == "image" ? 1 : 6;
        if (args.size() != 2 + inputs)
            return Usage();
        for (size_t i = 0; i < inputs; ++i) {
            ImageRGBA8 image;
            if (!DecodeImageFile(args[2 + i], image))
                return 1;  // the decoder has named the file
            if (i == 0) {
                source.width = image.width;
                source.height = image.height;
            } else if (image.width != source.width || image.height != source.height) {
                std::fprintf(stderr, "ddswrite: %s: every face must be %dx%d\n", args[2 + i].c_str(), source.width,
                             source.height);
                return 1;
            }
            source.faces.emplace_back(image.pixels.begin(), image.pixels.end());
        }
    } else {
        return Usage();
    }

    std::string error;
    if (!WriteDdsFile(out, source, error)) {
        std::fprintf(stderr, "ddswrite: %s: %s\n", out.c_str(), error.c_str());
        return 1;
    }
    return 0;
}
