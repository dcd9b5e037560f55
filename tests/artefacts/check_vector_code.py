#!/usr/bin/python3
"""Fails when QZSETUP.dll holds a vector instruction outside the vector kernels.

Usage: check_vector_code.py QZSETUP.dll QZSETUP.map KERNEL.obj...

Everything but the kernels must run on an i686 processor without MMX or SSE, so a vector
instruction elsewhere (one the compiler emitted on its own, or an inline function built inside a
kernel that the linker kept for every caller) would fault there. The kernels' address ranges come
from the linker map: every input section of a kernel's object file. The image is disassembled with
the cross objdump, and each instruction that names an MMX, SSE or AVX register, or is one of the
vector-unit instructions without a register operand, must lie inside one of those ranges.
"""
import re
import subprocess
import sys

VECTOR_REGISTER = re.compile(r"%(?:[xyz]mm\d+|mm\d|k[0-7])\b")
VECTOR_MNEMONICS = {
    "emms", "femms", "ldmxcsr", "stmxcsr", "vldmxcsr", "vstmxcsr", "movnti", "sfence", "lfence",
    "mfence", "clflush", "prefetchnta", "prefetcht0", "prefetcht1", "prefetcht2", "prefetchw",
    "crc32", "popcnt", "lzcnt", "vzeroupper", "vzeroall", "fxsave", "fxrstor",
}
# Not tzcnt: GCC writes __builtin_ctz as rep bsf, which a processor without BMI runs as bsf, with the
# same answer for the nonzero input it is given.
# A map line that places an input section: "<name> 0xADDRESS 0xSIZE <object>", the name sometimes
# on the line before when it is long.
PLACED = re.compile(r"^\s*(\S+)?\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$")
INSTRUCTION = re.compile(r"^\s*([0-9a-f]+):\s+(\S+)\s*(.*)$")


def kernel_ranges(map_path, kernels):
    ranges = []
    pending_name = None
    with open(map_path) as lines:
        for line in lines:
            line = line.rstrip("\n")
            match = PLACED.match(line)
            if match:
                name = match.group(1) or pending_name
                pending_name = None
                start, size = int(match.group(2), 16), int(match.group(3), 16)
                owner = match.group(4)
                if name and name.startswith(".text") and size > 0 and any(
                        owner.endswith("(" + k + ")") or owner.endswith("/" + k) for k in kernels):
                    ranges.append((start, start + size, name, owner))
            elif re.match(r"^ (\.\S+)$", line):
                pending_name = line.strip()
            else:
                pending_name = None
    return ranges


def main(dll, map_path, kernels):
    ranges = kernel_ranges(map_path, kernels)
    if not ranges:
        print(f"FAIL no code of {', '.join(kernels)} in {map_path}")
        return 1
    for start, end, name, owner in ranges:
        print(f"kernel {name} of {owner}: 0x{start:08x}-0x{end:08x}")
    listing = subprocess.run(["i686-w64-mingw32-objdump", "-d", "--no-show-raw-insn", dll],
                             check=True, capture_output=True, text=True).stdout
    inside = outside = total = 0
    for line in listing.splitlines():
        match = INSTRUCTION.match(line)
        if not match:
            continue
        total += 1
        address, mnemonic, operands = int(match.group(1), 16), match.group(2), match.group(3)
        if not (VECTOR_REGISTER.search(operands) or mnemonic in VECTOR_MNEMONICS):
            continue
        if any(start <= address < end for start, end, _, _ in ranges):
            inside += 1
        else:
            outside += 1
            print(f"FAIL vector instruction outside the kernels: {line.strip()}")
    print(f"figures: vector code: {total} instructions, {inside} vector ones, all in the kernels" if outside == 0
          else f"{outside} vector instructions outside the kernels")
    if inside == 0:
        print("FAIL no vector instruction in the kernels either: is the map the DLL's?")
        return 1
    return 1 if outside else 0


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3:]))
