#!/usr/bin/python3
"""Checks the identity of a built QZSETUP.dll: machine, image marks, the one export, the imports, the
version block.

Usage: check_identity.py QZSETUP.dll VERSION VERSION_TEXT    (Debian's python3-pefile)
  VERSION       the four numbers of the version block, as the build sets them (0.1.0.0)
  VERSION_TEXT  its FileVersion and ProductVersion strings (1.0)
"""
import sys

import pefile

failures = []


def check(what, expected, got):
    if expected == got:
        print(f"ok   {what}")
    else:
        failures.append(what)
        print(f"FAIL {what}: expected {expected!r}, got {got!r}")


def version_words(version):
    """The two 32-bit words of a VS_FIXEDFILEINFO version, from "a.b.c.d"."""
    a, b, c, d = (int(part) for part in version.split("."))
    return (a << 16 | b, c << 16 | d)


def main(path, version, version_text):
    pe = pefile.PE(path)
    check("machine i386", 0x14C, pe.FILE_HEADER.Machine)
    check("is a DLL", True, pe.is_dll())
    check("no build time in the header", 0, pe.FILE_HEADER.TimeDateStamp)
    check("subsystem Windows GUI", 2, pe.OPTIONAL_HEADER.Subsystem)  # IMAGE_SUBSYSTEM_WINDOWS_GUI
    marks = pe.OPTIONAL_HEADER.DllCharacteristics
    for name, bit in [("DYNAMIC_BASE", 0x0040), ("NX_COMPAT", 0x0100), ("NO_SEH", 0x0400)]:
        check(f"marked {name}", True, bool(marks & bit))

    exports = pe.DIRECTORY_ENTRY_EXPORT
    check("module name", b"QZSETUP.dll", pe.get_string_at_rva(exports.struct.Name))
    check("exports", [(b"qzSetupAPI", 1)], [(s.name, s.ordinal) for s in exports.symbols])

    imports = {entry.dll.decode().upper(): sorted(i.name.decode() for i in entry.imports)
               for entry in pe.DIRECTORY_ENTRY_IMPORT}
    check("imported libraries", ["KERNEL32.DLL", "USER32.DLL"], sorted(imports))
    check("imports of USER32", ["FindWindowA"], imports.get("USER32.DLL"))
    check("imports of KERNEL32",
          sorted(["CreateFileA", "GetFileType", "ReadFile", "CloseHandle", "GlobalAlloc",
                  "GlobalLock", "GlobalUnlock", "GlobalFree", "lstrlenA", "lstrcmpiA", "GetVersion",
                  "GetLastError", "SetLastError"]),
          imports.get("KERNEL32.DLL"))

    fixed = pe.VS_FIXEDFILEINFO[0]
    words = version_words(version)
    check(f"file version {version}", words, (fixed.FileVersionMS, fixed.FileVersionLS))
    check(f"product version {version}", words, (fixed.ProductVersionMS, fixed.ProductVersionLS))
    check("file type dynamic library", 0x2, fixed.FileType)       # VFT_DLL
    check("operating system 32-bit Windows", 0x4, fixed.FileOS)   # VOS__WINDOWS32

    tables, translations = [], []
    for info in pe.FileInfo[0]:
        if info.Key == b"StringFileInfo":
            tables = info.StringTable
        elif info.Key == b"VarFileInfo":
            translations = [v for var in info.Var for v in var.entry.values()]
    check("string tables", [b"040904e4"], [t.LangID for t in tables])
    strings = tables[0].entries if tables else {}
    for key, value in [("FileDescription", "Setup helper functions"), ("FileVersion", version_text),
                       ("InternalName", "qzSetup"), ("OriginalFilename", "qzSetup"),
                       ("ProductName", "qzSetup"), ("ProductVersion", version_text)]:
        check(key, value.encode(), strings.get(key.encode()))
    check("translation U.S. English, code page 1252", ["0x0409 0x04e4"], translations)

    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
