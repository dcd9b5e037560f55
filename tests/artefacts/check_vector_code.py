#!/usr/bin/python3
"""Fails when QZSETUP.dll, or qzsetupca.dll, holds a vector instruction where the processor may
lack it.

Usage: check_vector_code.py DLL MAP BASELINE KERNEL...
  BASELINE  none (the 32-bit DLL: i686 without MMX or SSE) or sse2 (x64, where SSE2 is the floor)
  KERNEL    LEVEL:OBJECT, LEVEL sse2 or avx2, OBJECT the kernel's object file as the map names it

Everything but the kernels must run on the floor, and the SSE2 kernel on a processor without AVX,
so an instruction above its place's level (one the compiler emitted on its own, or an inline
function built inside a kernel that the linker kept for every caller) would fault there. The
kernels' address ranges come from the linker map: every input section of a kernel's object file.
The image is disassembled with the cross objdump, and each instruction is placed in a class: VEX
(AVX and AVX2: a mnemonic with the v prefix on a vector register, and vzeroupper), EVEX (AVX-512:
a ZMM or mask register, allowed nowhere), or SSE (any other MMX or SSE register, and the
vector-unit instructions without a register operand). SSE may stand in any kernel and, on x64,
anywhere; VEX only in the AVX2 kernel.
"""
import re
import subprocess
import sys

VECTOR_REGISTER = re.compile(r"%(?:[xy]mm\d+|mm\d)\b")
EVEX_REGISTER = re.compile(r"%(?:zmm\d+|k[0-7])\b")
VEX_ONLY = {"vzeroupper", "vzeroall", "vldmxcsr", "vstmxcsr"}
VECTOR_MNEMONICS = {
    "emms", "femms", "ldmxcsr", "stmxcsr", "movnti", "sfence", "lfence", "mfence", "clflush",
    "prefetchnta", "prefetcht0", "prefetcht1", "prefetcht2", "prefetchw", "crc32", "popcnt",
    "lzcnt", "fxsave", "fxrstor",
}
# Not tzcnt: GCC writes __builtin_ctz as rep bsf, which a processor without BMI runs as bsf, with the
# same answer for the nonzero input it is given. Nor xgetbv: the level check runs it, and only where
# CPUID says the system enabled it.
# A map line that places an input section: "<name> 0xADDRESS 0xSIZE <object>", the name sometimes
# on the line before when it is long.
PLACED = re.compile(r"^\s*(\S+)?\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$")
INSTRUCTION = re.compile(r"^\s*([0-9a-f]+):\s+(\S+)\s*(.*)$")
OBJDUMP = {"none": "i686-w64-mingw32-objdump", "sse2": "x86_64-w64-mingw32-objdump"}
# Where each class may stand: the levels whose kernels may hold it, and whether the rest of the
# image may (by baseline).
ALLOWED_IN = {"sse": {"sse2", "avx2"}, "vex": {"avx2"}, "evex": set()}
NAMES = {"sse": "SSE", "vex": "VEX (AVX)", "evex": "EVEX (AVX-512)"}


def kernel_ranges(map_path, kernels):
    """[(start, end, level, section, object)] for every code section of each LEVEL:OBJECT kernel."""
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
                for level, obj in kernels:
                    if name and name.startswith(".text") and size > 0 and (
                            owner.endswith("(" + obj + ")") or owner.endswith("/" + obj)):
                        ranges.append((start, start + size, level, name, owner))
            elif re.match(r"^ (\.\S+)$", line):
                pending_name = line.strip()
            else:
                pending_name = None
    return ranges


def instruction_class(mnemonic, operands):
    if EVEX_REGISTER.search(operands):
        return "evex"
    if mnemonic in VEX_ONLY or (mnemonic.startswith("v") and VECTOR_REGISTER.search(operands)):
        return "vex"
    if VECTOR_REGISTER.search(operands) or mnemonic in VECTOR_MNEMONICS:
        return "sse"
    return None


def main(dll, map_path, baseline, kernel_args):
    kernels = [tuple(arg.split(":", 1)) for arg in kernel_args]
    if baseline not in OBJDUMP or any(len(k) != 2 or k[0] not in ("sse2", "avx2") for k in kernels):
        sys.exit(__doc__)
    ranges = kernel_ranges(map_path, kernels)
    for level, obj in kernels:
        if not any(r[2] == level and (r[4].endswith("(" + obj + ")") or r[4].endswith("/" + obj)) for r in ranges):
            print(f"FAIL no code of {obj} in {map_path}")
            return 1
    for start, end, level, name, owner in ranges:
        print(f"{level} kernel {name} of {owner}: 0x{start:08x}-0x{end:08x}")
    listing = subprocess.run([OBJDUMP[baseline], "-d", "--no-show-raw-insn", dll],
                             check=True, capture_output=True, text=True).stdout
    total = misplaced = 0
    counts = {(c, level): 0 for c in NAMES for level in ("sse2", "avx2", "elsewhere")}
    for line in listing.splitlines():
        match = INSTRUCTION.match(line)
        if not match:
            continue
        total += 1
        address, mnemonic, operands = int(match.group(1), 16), match.group(2), match.group(3)
        kind = instruction_class(mnemonic, operands)
        if kind is None:
            continue
        place = next((r[2] for r in ranges if r[0] <= address < r[1]), "elsewhere")
        counts[(kind, place)] += 1
        allowed = place in ALLOWED_IN[kind] or (place == "elsewhere" and baseline == "sse2" and kind == "sse")
        if not allowed:
            misplaced += 1
            where = "outside the kernels" if place == "elsewhere" else f"in the {place} kernel"
            print(f"FAIL {NAMES[kind]} instruction {where}: {line.strip()}")
    where = {"sse2": "in the sse2 kernel", "avx2": "in the avx2 kernel", "elsewhere": "outside the kernels"}
    placed = ", ".join(f"{counts[(kind, place)]} {NAMES[kind]} {where[place]}"
                       for kind in NAMES for place in where if counts[(kind, place)])
    verdict = "each where it may be" if misplaced == 0 else f"{misplaced} misplaced"
    # Two lines, so that neither outgrows what make test's report keeps to.
    print(f"figures: vector code ({baseline} baseline): {total} instructions, {verdict}")
    print(f"figures: vector code placed: {placed or 'no vector ones'}")
    if sum(counts[(kind, "sse2")] for kind in NAMES) == 0:
        print("FAIL no vector instruction in the SSE2 kernel: is the map the DLL's?")
        return 1
    return 1 if misplaced else 0


if __name__ == "__main__":
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]))
