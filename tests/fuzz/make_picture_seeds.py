#!/usr/bin/env python3
"""Writes the seed pictures of the picture fuzz target into the folder given:
small sound pictures of every format the program reads, and hostile ones made
small (each just over one of the reader's bounds, or reaching for a file)."""
import base64
import gzip
import os
import struct
import sys
import zlib


def u16(*v):
    return struct.pack('<' + 'H' * len(v), *v)


def u32(*v):
    return struct.pack('<' + 'I' * len(v), *v)


def i32(*v):
    return struct.pack('<' + 'i' * len(v), *v)


def emf(records):
    """An EMF on a 96 dpi device with a 100 px frame, the records, the end."""
    header = u32(1, 108) + i32(20, 20, 79, 79) + i32(0, 0, 2646, 2646)
    header += u32(0x464D4520, 0x10000, 0, 0) + u16(3, 0) + u32(0, 0, 0)
    header += i32(960, 960, 254, 254) + u32(0, 0, 0) + i32(254000, 254000)
    body = header + records + u32(14, 20, 0, 16, 20)
    return body[:48] + u32(len(body)) + body[52:]


def emf_rect():
    return (u32(39, 24, 1, 0, 0xE08020, 0) + u32(37, 12, 1) + u32(37, 12, 0x80000008)
            + u32(43, 24) + i32(20, 20, 80, 80))


def emf_text(text, wide=True):
    unit = 2 if wide else 1
    at = 76
    dx = at + ((len(text) * unit + 3) & ~3)
    r = u32(84 if wide else 83, dx + 4 * len(text)) + i32(0, 0, 50, 20) + u32(1, 0, 0)
    r += i32(20, 20) + u32(len(text), at, 0) + i32(0, 0, 0, 0) + u32(dx)
    r += text.encode('utf-16-le' if wide else 'latin-1')
    r += b'\0' * (dx - len(r)) + u32(8) * len(text)
    return r


def wmf(records):
    """A placeable WMF of 100 px at 1440 units per inch with the records."""
    placeable = u32(0x9AC6CDD7) + u16(0) + struct.pack('<4h', 0, 0, 1500, 1500) + u16(1440) + u32(0)
    checksum = 0
    for i in range(0, 20, 2):
        checksum ^= struct.unpack('<H', placeable[i:i + 2])[0]
    placeable += u16(checksum)
    body = records + u32(3) + u16(0)
    words = (18 + len(body)) // 2
    return placeable + u16(1, 9, 0x300) + u32(words) + u16(3) + u32(64) + u16(0) + body


def wmf_record(fn, params=b''):
    return u32(3 + len(params) // 2) + u16(fn) + params


def wmf_rect():
    return (wmf_record(0x020C, struct.pack('<2h', 1500, 1500))
            + wmf_record(0x02FC, u16(0) + u32(0xE08020) + u16(0)) + wmf_record(0x012D, u16(0))
            + wmf_record(0x041B, struct.pack('<4h', 1200, 1200, 300, 300)))


def png(width, height, rgb=(255, 0, 0)):
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    raw = b''.join(b'\0' + bytes(rgb) * width for _ in range(min(height, 4)))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))


def svg(body, before=''):
    return (before + "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
            "width='100' height='100'>" + body + '</svg>').encode()


def image(href):
    return f"<image x='0' y='0' width='50' height='50' xlink:href='{href}'/>"


def data_uri(kind, data):
    return f'data:{kind};base64,' + base64.b64encode(data).decode()


def use_fan_out(levels):
    body = "<defs><g id='g0'><rect width='1' height='1'/></g>"
    for level in range(1, levels + 1):
        body += f"<g id='g{level}'>" + f"<use xlink:href='#g{level - 1}'/>" * 10 + '</g>'
    return svg(body + f"</defs><use xlink:href='#g{levels}'/>")


def tiff_looping():
    """A little-endian TIFF whose first directory names itself as the next."""
    entries = [(256, 3, 1, 1), (257, 3, 1, 1), (258, 3, 1, 8), (259, 3, 1, 1), (262, 3, 1, 1),
               (273, 4, 1, 8), (277, 3, 1, 1), (278, 3, 1, 1), (279, 4, 1, 1)]
    ifd = 16
    out = b'II*\0' + u32(ifd) + b'\x80' * 8
    out += u16(len(entries)) + b''.join(u16(t, k) + u32(n) + (u16(v, 0) if k == 3 else u32(v))
                                        for t, k, n, v in entries)
    return out + u32(ifd)


def seeds():
    green = "<rect x='60' y='60' width='40' height='40' fill='#00ff00'/>"
    emf_plus = u32(70, 28, 16, 0x2B464D45) + u16(0x4001, 1) + u32(12, 0)
    yield 'emf_rect.emf', emf(emf_rect())
    yield 'emf_text_cdata_end.emf', emf(emf_rect() + emf_text('a]]>b'))
    yield 'emf_text_narrow.emf', emf(emf_text('x]]>y<&', wide=False))
    yield 'emf_plus_only.emf', emf(emf_plus)
    yield 'wmf_rect.wmf', wmf(wmf_rect())
    yield 'wmf_saved_states.wmf', wmf(wmf_record(0x001E) * 1001 + wmf_rect())
    yield 'svg_rect.svg', svg(green)
    yield 'svg_image_itself.svg', svg(image('svg_image_itself.svg') + green)
    yield 'svg_image_absolute.svg', svg(image('/etc/hostname') + image('file:///dev/zero') + green)
    yield 'svg_image_png.svg', svg(image(data_uri('image/png', png(4, 4))) + green)
    yield 'svg_image_svg.svg', svg(image(data_uri('image/svg+xml', svg(image('/etc/hostname')))) + green)
    yield 'svg_stylesheet.svg', svg(green, '<?xml-stylesheet type="text/css" href="/dev/zero"?>')
    yield 'svg_entities.svg', svg("<rect width='9' height='9' fill='&c;'/>",
                                  "<!DOCTYPE svg [<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;&a;&a;'>"
                                  "<!ENTITY c '&b;&b;&b;&b;&b;&b;'>]>")
    yield 'svg_use_fan_out.svg', use_fan_out(8)
    yield 'svg_use_loop.svg', svg("<g id='a'><use xlink:href='#b'/></g><g id='b'><use xlink:href='#a'/></g>")
    yield 'svg_deep.svg', svg('<g>' * 300 + '</g>' * 300)
    yield 'svg_gradient_stops.svgz', gzip.compress(
        svg("<linearGradient id='a'>" + "<stop offset='0.5' stop-color='red'/>" * 1001 + '</linearGradient>'),
        mtime=0)
    yield 'svg_rects.svgz', gzip.compress(svg("<rect width='1' height='1'/>" * 50001), mtime=0)
    yield 'svg_inflating.svgz', gzip.compress(svg(' ' * (33 << 20)), mtime=0)
    yield 'jpeg_comments.jpg', b'\xff\xd8' + b'\xff\xfe\x00\x04hi' * 1001 + b'\xff\xd9'
    yield 'png_red.png', png(4, 4)
    yield 'png_huge.png', png(100000, 100000)
    yield 'gif_1x1.gif', (b'GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00'
                          b',\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;')
    yield 'bmp_1x1.bmp', (b'BM' + u32(58, 0, 54) + u32(40) + i32(1, 1) + u16(1, 24) + u32(0, 4) + i32(2835, 2835)
                          + u32(0, 0) + b'\x00\x00\xff\x00')
    yield 'bmp_int_max.bmp', (b'BM' + u32(58, 0, 54) + u32(40) + i32(0x7FFFFFFF, 1) + u16(1, 24) + u32(0, 4)
                              + i32(2835, 2835) + u32(0, 0) + b'\x00\x00\xff\x00')
    yield 'tiff_looping.tif', tiff_looping()


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), 'corpus', 'picture')
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds():
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main()
