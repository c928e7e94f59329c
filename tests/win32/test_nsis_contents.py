"""nsis-contents on the built installer and on copies of it changed here, packed
again as makensis packs them: what it prints follows the installer's script,
and an installer whose data and script do not agree is refused.

  test_nsis_contents.py INSTALLER PROGRAM

PROGRAM is the program the installer holds (the release archive's cialo.exe)."""

import importlib.machinery
import importlib.util
import lzma
import os
import struct
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
_loader = importlib.machinery.SourceFileLoader("nsis_contents", os.path.join(HERE, "nsis-contents"))
nsis = importlib.util.module_from_spec(importlib.util.spec_from_loader(_loader.name, _loader))
_loader.exec_module(nsis)

INSTALLED = ["cialo.exe", "licenses/cialo.txt", "licenses/gcc-runtime.txt",
             "licenses/mingw-w64.txt", "uninstall.exe"]


def repacked(data, change):
    """The installer with its header and data, as change(header, data) returns
    them, compressed again as makensis compresses them (/SOLID lzma)."""
    at = nsis.first_header(data)
    flags, signature, header_size, total = struct.unpack_from("<II12xII", data, at)
    packed = data[at + 28:at + total]
    props, dictionary = packed[0], struct.unpack_from("<I", packed, 1)[0]
    filters = [{"id": lzma.FILTER_LZMA1, "dict_size": dictionary, "lc": props % 9,
                "lp": props // 9 % 5, "pb": props // 45}]
    stream = lzma.LZMADecompressor(lzma.FORMAT_RAW, filters=filters).decompress(packed[5:])
    header, rest = change(bytearray(stream[4:4 + header_size]), bytearray(stream[4 + header_size:]))
    raw = lzma.compress(struct.pack("<I", len(header)) + bytes(header) + bytes(rest),
                        format=lzma.FORMAT_RAW, filters=filters)
    body = packed[:5] + raw
    first = struct.pack("<II12sII", flags, signature, data[at + 8:at + 20], len(header),
                        28 + len(body) + 4)
    return data[:at] + first + body + b"\0\0\0\0"


def entry_index(installer, which, name):
    """The index of the first instruction `which` whose second argument names `name`."""
    for index, (number, *arguments) in enumerate(installer.entries):
        if number == which and installer.string(arguments[1], {}).endswith(name):
            return index
    raise AssertionError(f"no instruction {which} with {name}")


class NsisContentsTest(unittest.TestCase):
    data = None
    program = None

    @classmethod
    def setUpClass(cls):
        cls.installer = nsis.Installer(cls.data)

    def read(self, data):
        installer = nsis.Installer(data)
        installer.check()
        return installer

    def listing(self, installer):
        return sorted(p for p in [*installer.files, installer.uninstaller[0]]
                      if not p.startswith("$PLUGINSDIR/"))

    def test_the_built_installer_writes_the_program_its_licences_and_an_uninstaller(self):
        for data in (self.data, repacked(self.data, lambda header, rest: (header, rest))):
            with self.subTest(repacked=data is not self.data):
                installer = self.read(data)
                self.assertEqual(self.listing(installer), INSTALLED)
                self.assertEqual(installer.blocks[installer.files["cialo.exe"]], self.program)

    def test_what_it_prints_follows_the_script(self):
        # The program's File instruction given the name of a licence, and that one the program's.
        program = entry_index(self.installer, nsis.EXTRACT_FILE, "cialo.exe")
        licence = entry_index(self.installer, nsis.EXTRACT_FILE, "cialo.txt")

        def swap_names(header, rest):
            at = self.installer.entries_at
            first, second = at + nsis.ENTRY * program + 8, at + nsis.ENTRY * licence + 8
            header[first:first + 4], header[second:second + 4] = \
                header[second:second + 4], header[first:first + 4]
            return header, rest

        installer = self.read(repacked(self.data, swap_names))
        self.assertEqual(self.listing(installer),
                         ["cialo.txt", "licenses/cialo.exe", "licenses/gcc-runtime.txt",
                          "licenses/mingw-w64.txt", "uninstall.exe"])
        self.assertEqual(installer.blocks[installer.files["cialo.txt"]], self.program)

    def test_an_installer_whose_data_and_script_disagree_is_refused(self):
        program = entry_index(self.installer, nsis.EXTRACT_FILE, "cialo.exe")
        uninstaller = next(i for i, e in enumerate(self.installer.entries)
                           if e[0] == nsis.WRITE_UNINSTALLER)

        def argument(index, number, value):
            def change(header, rest):
                struct.pack_into("<i", header, self.installer.entries_at + nsis.ENTRY * index +
                                 4 * (number + 1), value)
                return header, rest
            return change

        def extra_block(header, rest):
            return header, rest + struct.pack("<I", 5) + b"extra"

        last = self.installer.uninstaller[1][-1]

        def not_uninstaller(header, rest):
            rest[last + 4] &= ~nsis.UNINSTALLER_FLAG
            return header, rest

        cases = {
            "a block no instruction writes": extra_block,
            "a file's data inside another block": argument(program, 2,
                                                           self.installer.files["cialo.exe"] + 8),
            "a file's data past the end": argument(program, 2, 1 << 30),
            "an uninstaller without its data": argument(uninstaller, 1, 1 << 30),
            "an uninstaller's data that is no uninstaller's": not_uninstaller,
        }
        for what, change in cases.items():
            with self.subTest(what):
                with self.assertRaises(nsis.Unreadable):
                    self.read(repacked(self.data, change))

    def test_what_is_no_installer_is_refused(self):
        at = nsis.first_header(self.data)
        for what, data in (("the program", self.program), ("the installer cut short",
                                                          self.data[:at + 4096])):
            with self.subTest(what):
                with self.assertRaises(nsis.Unreadable):
                    self.read(data)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    with open(sys.argv.pop(1), "rb") as f:
        NsisContentsTest.data = f.read()
    with open(sys.argv.pop(1), "rb") as f:
        NsisContentsTest.program = f.read()
    unittest.main()
