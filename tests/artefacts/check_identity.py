#!/usr/bin/python3
"""Checks the identity of a built product file, QZSETUP.dll or qzsetupca.dll (told by its name):
machine, image marks, the exports, the imports, the version block.

Usage: check_identity.py DLL MACHINE VERSION VERSION_TEXT    (Debian's python3-pefile)
  MACHINE       i386 for the 32-bit DLL, AMD64 for the x64 twin
  VERSION       the four numbers of the version block, as the build sets them (0.1.0.0)
  VERSION_TEXT  its FileVersion and ProductVersion strings (1.0)
"""
import os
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


# What differs between the 32-bit DLL and the x64 twin: the machine, the optional header's format,
# NO_SEH, which disowns a SafeSEH table only x86 has, and high-entropy ASLR, which means something
# only with 64 bits of address space and a base above 4 GB that lets the loader use them.
MACHINES = {
    "i386": {"machine": 0x14C, "magic": 0x10B, "no seh": True, "high entropy": False},
    "AMD64": {"machine": 0x8664, "magic": 0x20B, "no seh": False, "high entropy": True},
}


# The library's calls, which both files make.
LIBRARY_KERNEL32 = ["CreateFileA", "GetFileType", "ReadFile", "CloseHandle", "GlobalAlloc", "GlobalLock",
                    "GlobalUnlock", "GlobalFree", "lstrlenA", "lstrcmpiA", "GetVersion", "GetLastError",
                    "SetLastError"]
# What each file is: the DLL with the one export, and the MSI custom actions, which hold the
# library and the C hosts' helpers (qzsetup_wide.h) and call Windows Installer.
PRODUCTS = {
    "QZSETUP.dll": {
        "exports": [(b"qzSetupAPI", 1)],
        "imports": {"KERNEL32.DLL": LIBRARY_KERNEL32, "USER32.DLL": ["FindWindowA"]},
        "strings": {"FileDescription": "Setup helper functions", "InternalName": "qzSetup",
                    "OriginalFilename": "qzSetup"},
    },
    "qzsetupca.dll": {
        "exports": [(b"QzSetupFileHasText", 1), (b"QzSetupFindWindow", 2),
                    (b"QzSetupWaitWindowClosed", 3)],
        "imports": {
            "KERNEL32.DLL": LIBRARY_KERNEL32 + [
                "CreateFileW", "GetFileInformationByHandle", "GetFullPathNameW", "GetProcessHeap",
                "GetShortPathNameW", "GetTickCount", "HeapAlloc", "HeapFree", "MultiByteToWideChar",
                "Sleep", "WideCharToMultiByte", "lstrlenW"],
            "USER32.DLL": ["FindWindowA", "FindWindowW"],
            "MSI.DLL": ["MsiCloseHandle", "MsiCreateRecord", "MsiGetPropertyW", "MsiProcessMessage",
                        "MsiRecordSetStringW", "MsiSetPropertyW"],
        },
        "strings": {"FileDescription": "qzSetup custom actions", "InternalName": "qzsetupca",
                    "OriginalFilename": "qzsetupca.dll"},
    },
}


def main(path, arch, version, version_text):
    pe = pefile.PE(path)
    file_name = os.path.basename(path)
    product = PRODUCTS[file_name]
    expected = MACHINES[arch]
    check(f"machine {arch}", expected["machine"], pe.FILE_HEADER.Machine)
    check(f"optional header for {arch}", expected["magic"], pe.OPTIONAL_HEADER.Magic)
    if expected["high entropy"]:
        check("image base above 4 GB", True, pe.OPTIONAL_HEADER.ImageBase > 0xFFFFFFFF)
    check("is a DLL", True, pe.is_dll())
    check("no build time in the header", 0, pe.FILE_HEADER.TimeDateStamp)
    check("subsystem Windows GUI", 2, pe.OPTIONAL_HEADER.Subsystem)  # IMAGE_SUBSYSTEM_WINDOWS_GUI
    marks = pe.OPTIONAL_HEADER.DllCharacteristics
    for name, bit, wanted in [("DYNAMIC_BASE", 0x0040, True), ("NX_COMPAT", 0x0100, True),
                              ("NO_SEH", 0x0400, expected["no seh"]),
                              ("HIGH_ENTROPY_VA", 0x0020, expected["high entropy"])]:
        check(f"{'marked' if wanted else 'not marked'} {name}", wanted, bool(marks & bit))

    exports = pe.DIRECTORY_ENTRY_EXPORT
    check("module name", file_name.encode(), pe.get_string_at_rva(exports.struct.Name))
    check("exports", product["exports"], [(s.name, s.ordinal) for s in exports.symbols])

    imports = {entry.dll.decode().upper(): sorted(i.name.decode() for i in entry.imports)
               for entry in pe.DIRECTORY_ENTRY_IMPORT}
    check("imported libraries", sorted(product["imports"]), sorted(imports))
    for library, calls in sorted(product["imports"].items()):
        check(f"imports of {library}", sorted(calls), imports.get(library))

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
    expected_strings = dict(product["strings"], FileVersion=version_text, ProductName="qzSetup",
                            ProductVersion=version_text)
    for key, value in sorted(expected_strings.items()):
        check(key, value.encode(), strings.get(key.encode()))
    check("translation U.S. English, code page 1252", ["0x0409 0x04e4"], translations)

    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
