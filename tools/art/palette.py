# The palette every model is coloured from: content/Assets/Textures/Palette.png (see artlib).
# Run: blender -b --factory-startup --python tools/art/palette.py
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artlib as A  # noqa: E402

A.reset()
A.write_palette(os.path.join(A.TEXTURES, "Palette.png"))
print("Palette.png written")
