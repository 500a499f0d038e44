// objwrite: writes the built-in primitives as the engine's OBJ subset.
//
//   objwrite primitives OUT_DIR   Primitives.obj and Primitives.mtl (material "Primitive",
//                                 ambient map notexture.dds)
//
// The base assets are made by tools/make_base_assets.sh.
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/objwrite/ObjWriter.h"
#include "tools/objwrite/Shapes.h"

namespace {

bool WriteText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    return static_cast<bool>(out.write(text.data(), static_cast<std::streamsize>(text.size())));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || std::string(argv[1]) != "primitives") {
        std::fprintf(stderr, "usage: objwrite primitives OUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[2];
    std::string obj;
    std::string error;
    if (!FormatObj(MakePrimitives("Primitive"), "Primitives.mtl", obj, error)) {
        std::fprintf(stderr, "objwrite: %s\n", error.c_str());
        return 1;
    }
    const std::string mtl = FormatMtl({{"Primitive", "notexture.dds"}});
    for (const auto& [name, text] : {std::pair{std::string("Primitives.obj"), obj}, {std::string("Primitives.mtl"), mtl}}) {
        if (!WriteText(dir + "/" + name, text)) {
            std::fprintf(stderr, "objwrite: cannot write %s/%s\n", dir.c_str(), name.c_str());
            return 1;
        }
    }
    return 0;
}
