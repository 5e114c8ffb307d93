#!/usr/bin/env python3
"""Generates core/encodings/GGlyphData.cpp, the character tables of the text encodings.

Inputs (the folder given with --data, by default ../shared/data beside the repository):
  glyphlist.txt      Adobe Glyph List: name;code(s)
  zapfdingbats.txt   ITC Zapf Dingbats glyph list: name;code
  latin-charset.tsv  Latin character set: name and its Standard, MacRoman, WinAnsi and PDFDoc codes
  macexpert.tsv      MacExpertEncoding: code and name
plus the Unicode character database of this Python (character names and decomposition mappings).

Output tables:
  kGlyphList            {code, name}: every single-code Adobe Glyph List name in list order, then
                        every dingbat of the dingbat list twice, under its Unicode character name and
                        under its glyph name. The ornamental parentheses U+2768..U+2775, which only later
                        editions of the dingbat list carry, are left out.
  kCompatibilityMap     {code, equivalent}: see compatibility_map below.
  k*Chars               the four static byte -> UTF-16 tables (-1: no character).
  kLatinCharset         the Latin character set rows, in file order.
  kMacExpertEncoding    the MacExpertEncoding rows, in file order.

The build does not run this script: its output is committed. Run it again after changing an input:
  python3 tools/gen_glyph_tables.py
A test runs it with --check, which fails when the committed file is not what the data gives.
"""

import argparse
import os
import sys
import textwrap
import unicodedata

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUTPUT = os.path.join(REPO, "core", "encodings", "GGlyphData.cpp")
ORNAMENTAL_PARENTHESES = range(0x2768, 0x2776)
NO_CHAR = -1
LINE_WIDTH = 110
TAB, LINE_FEED, CARRIAGE_RETURN = 0x09, 0x0A, 0x0D
WINANSI_BULLET_CODES = (0x7F, 0x81, 0x8D, 0x8F, 0x90, 0x9D)


def data_lines(path):
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line and not line.startswith("#"):
                yield line


def read_glyph_list(path):
    """The single-code entries of a glyph list, in list order, as (name, code) pairs."""
    pairs = []
    for line in data_lines(path):
        name, codes = line.split(";")
        codes = codes.split()
        if len(codes) == 1:
            pairs.append((name, int(codes[0], 16)))
    return pairs


def read_latin_charset(path):
    rows = []
    lines = data_lines(path)
    next(lines)  # column header
    for line in lines:
        name, *codes = line.split("\t")
        rows.append((name, [0 if c == "-" else int(c) for c in codes]))
    return rows


def read_mac_expert(path):
    lines = data_lines(path)
    next(lines)  # column header
    return [(int(code), name) for code, name in (line.split("\t") for line in lines)]


def glyph_list(agl, dingbats):
    pairs = [(code, name) for name, code in agl]
    for name, code in dingbats:
        if code in ORNAMENTAL_PARENTHESES:
            continue
        pairs.append((code, unicodedata.name(chr(code))))
        pairs.append((code, name))
    return pairs


def compatibility_map():
    """Characters of the Basic Multilingual Plane that are compatibility equivalents of exactly one other
    character: those whose decomposition mapping carries the <compat> tag and names one code point, mapping
    to that code point. A character whose canonical decomposition is a single such character (EN QUAD is
    EN SPACE) maps where that character maps. Sorted by code."""
    def compat_target(code):
        fields = unicodedata.decomposition(chr(code)).split()
        if len(fields) == 2 and fields[0] == "<compat>":
            return int(fields[1], 16)
        return None

    pairs = []
    for code in range(0x10000):
        if 0xD800 <= code <= 0xDFFF:
            continue
        target = compat_target(code)
        fields = unicodedata.decomposition(chr(code)).split()
        if target is None and len(fields) == 1:
            target = compat_target(int(fields[0], 16))
        if target is not None:
            pairs.append((code, target))
    return pairs


def static_tables(latin, agl_codes):
    mac, win, pdf = ([NO_CHAR] * 256 for _ in range(3))
    for name, codes in latin:
        for table, code in zip((mac, win, pdf), codes[1:]):  # the Standard column has no static table
            if code:
                table[code] = agl_codes[name]
    # PDFDoc: the line-structure controls map to themselves; fraction and minus read as divide and hyphen.
    for code in (TAB, LINE_FEED, CARRIAGE_RETURN):
        pdf[code] = code
    pdf[0x87] = 0x00F7
    pdf[0x8A] = 0x002D
    # WinAnsi: the codes the Latin table leaves empty show a bullet, as PDF viewers draw them.
    for code in WINANSI_BULLET_CODES:
        win[code] = 0x2022
    for code in (TAB, LINE_FEED, CARRIAGE_RETURN):
        win[code] = code
    # MacRoman: all C0 controls and DEL map to themselves.
    for code in list(range(0x20)) + [0x7F]:
        mac[code] = code
    ascii_table = [code if 0x07 <= code <= 0x7F else NO_CHAR for code in range(256)]
    return {"PDFDoc": pdf, "WinAnsi": win, "MacRoman": mac, "ASCII": ascii_table}


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def format_table(values, per_line, width=LINE_WIDTH):
    lines, line = [], "   "
    for i, value in enumerate(values):
        item = " " + value + ","
        if len(line) + len(item) > width or (per_line and i and i % per_line == 0):
            lines.append(line)
            line = "   "
        line += item
    lines.append(line)
    return "\n".join(lines)


def char_literal(value):
    return "-1" if value == NO_CHAR else "0x%04X" % value


HEADER = """\
// Generated by tools/gen_glyph_tables.py from the reference data in shared/data and the Unicode {version}
// character database. Do not edit: change the generator or its inputs and run it again.
//"""
ADOBE_COPYRIGHT = "Copyright 2002-2019 Adobe (http://www.adobe.com/)."
ADOBE_LICENSE = (
    "Redistribution and use in source and binary forms, with or without modification, are permitted provided "
    "that the following conditions are met: Redistributions of source code must retain the above copyright "
    "notice, this list of conditions and the following disclaimer. Redistributions in binary form must "
    "reproduce the above copyright notice, this list of conditions and the following disclaimer in the "
    "documentation and/or other materials provided with the distribution. Neither the name of Adobe nor the "
    "names of its contributors may be used to endorse or promote products derived from this software without "
    "specific prior written permission.",
    "THIS SOFTWARE IS PROVIDED BY THE COPYRIGHT HOLDERS AND CONTRIBUTORS \"AS IS\" AND ANY EXPRESS OR "
    "IMPLIED WARRANTIES, INCLUDING, BUT NOT LIMITED TO, THE IMPLIED WARRANTIES OF MERCHANTABILITY AND "
    "FITNESS FOR A PARTICULAR PURPOSE ARE DISCLAIMED. IN NO EVENT SHALL THE COPYRIGHT HOLDER OR "
    "CONTRIBUTORS BE LIABLE FOR ANY DIRECT, INDIRECT, INCIDENTAL, SPECIAL, EXEMPLARY, OR CONSEQUENTIAL "
    "DAMAGES (INCLUDING, BUT NOT LIMITED TO, PROCUREMENT OF SUBSTITUTE GOODS OR SERVICES; LOSS OF USE, DATA, "
    "OR PROFITS; OR BUSINESS INTERRUPTION) HOWEVER CAUSED AND ON ANY THEORY OF LIABILITY, WHETHER IN "
    "CONTRACT, STRICT LIABILITY, OR TORT (INCLUDING NEGLIGENCE OR OTHERWISE) ARISING IN ANY WAY OUT OF THE "
    "USE OF THIS SOFTWARE, EVEN IF ADVISED OF THE POSSIBILITY OF SUCH DAMAGE.",
)


def license_notice():
    lines = ["// The glyph-list tables below are derived from the Adobe Glyph List and the ITC Zapf Dingbats "
             "Glyph List:", "//   " + ADOBE_COPYRIGHT]
    for paragraph in ADOBE_LICENSE:
        lines += textwrap.wrap(paragraph, width=LINE_WIDTH, initial_indent="//   ", subsequent_indent="//   ")
    return "\n".join(lines) + "\n"


def render(glyphs, agl_count, compat, tables, latin, mac_expert):
    out = []
    out.append(HEADER.format(version=unicodedata.unidata_version))
    out.append(license_notice())
    out.append('#include "core/encodings/GGlyphData.h"\n')
    out.append("const GGlyphPair kGlyphList[] = {")
    out.append(format_table(["{0x%04X, %s}" % (code, c_string(name)) for code, name in glyphs], 0))
    out.append("};")
    out.append("const size_t kGlyphListCount = %d;" % len(glyphs))
    out.append("const size_t kAdobeGlyphListCount = %d;\n" % agl_count)
    out.append("const GCompatibilityPair kCompatibilityMap[] = {")
    out.append(format_table(["{0x%04X, 0x%04X}" % pair for pair in compat], 0))
    out.append("};")
    out.append("const size_t kCompatibilityMapCount = %d;\n" % len(compat))
    for name in ("PDFDoc", "WinAnsi", "MacRoman", "ASCII"):
        out.append("const int32_t k%sChars[256] = {" % name)
        out.append(format_table([char_literal(v) for v in tables[name]], 8))
        out.append("};\n")
    out.append("const GLatinCharsetRow kLatinCharset[] = {")
    out.append(format_table(["{%s, %d, %d, %d, %d}" % ((c_string(name),) + tuple(codes))
                             for name, codes in latin], 0))
    out.append("};")
    out.append("const size_t kLatinCharsetCount = %d;\n" % len(latin))
    out.append("const GCodeNamePair kMacExpertEncoding[] = {")
    out.append(format_table(["{%d, %s}" % (code, c_string(name)) for code, name in mac_expert], 0))
    out.append("};")
    out.append("const size_t kMacExpertEncodingCount = %d;" % len(mac_expert))
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--data", default=os.path.join(os.path.dirname(REPO), "shared", "data"))
    parser.add_argument("--output", default=OUTPUT)
    parser.add_argument("--check", action="store_true",
                        help="compare with the output file instead of writing it; fail when they differ")
    args = parser.parse_args()

    agl = read_glyph_list(os.path.join(args.data, "glyphlist.txt"))
    dingbats = read_glyph_list(os.path.join(args.data, "zapfdingbats.txt"))
    latin = read_latin_charset(os.path.join(args.data, "latin-charset.tsv"))
    mac_expert = read_mac_expert(os.path.join(args.data, "macexpert.tsv"))
    agl_codes = dict(agl)

    missing = [name for name, _ in latin if name not in agl_codes]
    if missing:
        sys.exit("Latin character set names missing from the glyph list: %s" % ", ".join(missing))

    glyphs = glyph_list(agl, dingbats)
    compat = compatibility_map()
    tables = static_tables(latin, agl_codes)
    text = render(glyphs, len(agl), compat, tables, latin, mac_expert)
    if args.check:
        with open(args.output, encoding="utf-8") as f:
            if f.read() != text:
                sys.exit("%s differs from what its data gives: run %s" % (args.output, os.path.relpath(__file__)))
        print("%s matches its data" % os.path.relpath(args.output, REPO))
        return
    with open(args.output, "w", encoding="utf-8") as f:
        f.write(text)
    print("%s: %d glyph pairs (%d glyph-list names), %d compatibility pairs, %d Latin rows, "
          "%d MacExpert codes" % (os.path.relpath(args.output, REPO), len(glyphs), len(agl), len(compat),
                                  len(latin), len(mac_expert)))


if __name__ == "__main__":
    main()
