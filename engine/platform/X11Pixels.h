/*
 * Converts between 8-bit colour channels and the pixel values of a visual. An X11Channel derives
 * its position and width from a mask once; the image reader builds three of them and then unpacks
 * each pixel into four bytes, row by row, straight from memory when the layout allows.
 */
#pragma once
// Pixel values of X TrueColor visuals, for the X code of the platform layer: where one colour
// channel sits in a pixel value, and an XImage read back as RGBA.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstddef>
#include <cstdint>

#include "engine/platform/ImageFile.h"

struct X11Channel {
    unsigned long mask = 0;
    int shift = 0;
    int bits = 0;

    explicit X11Channel(unsigned long m = 0) : mask(m)
    {
        // A zero mask leaves bits at 0, which makes Pack and Unpack return 0.
        if (!m)
            return;
        constexpr int kBits = static_cast<int>(sizeof(unsigned long) * 8);
        while (shift < kBits && !((m >> shift) & 1ul))
            ++shift;
        // Mask 0x07E0 gives shift 5 and bits 6.
        while (shift + bits < kBits && ((m >> (shift + bits)) & 1ul))
            ++bits;
    }
    unsigned long Pack(uint8_t value) const
    {
        if (bits <= 0)
            return 0;
        const unsigned long v = bits >= 8 ? (static_cast<unsigned long>(value) << (bits - 8))
                                          : (static_cast<unsigned long>(value) >> (8 - bits));
        return (v << shift) & mask;
    }
    uint8_t Unpack(unsigned long pixel) const
    {
        if (bits <= 0)
            return 0;
        const unsigned long v = (pixel & mask) >> shift;
        if (bits >= 8)
            return static_cast<uint8_t>(v >> (bits - 8));
        // Scales with rounding so that full intensity stays full: for 5 bits, 31 gives 255 and 16
        // gives (4080 + 15) / 31 = 132.
        const unsigned long maxValue = (1ul << bits) - 1ul;
        return static_cast<uint8_t>((v * 255ul + maxValue / 2) / maxValue);
    }
};

// The whole image as RGBA (alpha 255), its pixels read with the visual's channel masks.
inline void X11ImageToRGBA(XImage* image, const Visual* visual, ImageRGBA8& out)
{
    const X11Channel red(visual->red_mask);
    const X11Channel green(visual->green_mask);
    const X11Channel blue(visual->blue_mask);
    out.width = image->width;
    out.height = image->height;
    out.pixels.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4u);
    const uint32_t one = 1;
    const bool hostLsb = *reinterpret_cast<const uint8_t*>(&one) == 1;
    // Words can be read in place only if they are 32 bits wide and in the host's byte order;
    // otherwise XGetPixel assembles each one, and row is not read.
    const bool direct = image->bits_per_pixel == 32 && (image->byte_order == LSBFirst) == hostLsb;
    uint8_t* dst = out.pixels.data();
    for (int y = 0; y < out.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(image->data + static_cast<size_t>(y) * image->bytes_per_line);
        for (int x = 0; x < out.width; ++x) {
            const unsigned long pixel = direct ? row[x] : XGetPixel(image, x, y);
            *dst++ = red.Unpack(pixel);
            *dst++ = green.Unpack(pixel);
            *dst++ = blue.Unpack(pixel);
            *dst++ = 255;
        }
    }
}
