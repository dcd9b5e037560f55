#!/usr/bin/env bash
# scripts/sign.sh on a kit laid out in a scratch folder, with a throwaway code-signing certificate
# made here with openssl (no network: no timestamp). It must refuse, leaving the kit byte for byte as
# it was, without its variables and with a wrong password or file; never show the password nor pass
# it on a command line; and when it signs, every binary must verify against that certificate (and
# not against another), still load and answer under Wine, and give back the unsigned bytes once its
# signature is removed, with SHA256SUMS and the archive holding the signed files.
#
# Usage: signing_test.sh SOURCE_DIR BIN_DIR X64_BIN_DIR KIT_VERSION GATE_PHRASE
set -uo pipefail
source_dir=$1
bin=$2
bin64=$3
version=$4
gate=$5
archive=qzsetup-$version
. "$source_dir/tests/win/kit_checks.sh"
need_x64_tree "$bin64"
cd "$source_dir"

make_scratch
export SOURCE_DATE_EPOCH=1767225600
kit=$scratch/kit
binaries=(QZSETUP.dll qzcall.exe qzsetupca.dll x64/QZSETUP.dll x64/qzcall.exe x64/qzsetupca.dll)
bash scripts/kit.sh "$bin" "$bin64" "$kit" "$version"
cp -a "$kit" "$scratch/unsigned"

# Every file's name, mode and bytes, and the folder's own mode.
snapshot() {
  (cd "$1" && stat -c '%a .' . && find . -type f -printf '%m %P\n' | LC_ALL=C sort &&
   find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum)
}
unsigned=$(snapshot "$kit")

# Two throwaway signers: the one that signs, and another that must not verify its signatures.
password=$(openssl rand -hex 16)
export SIGN_TEST_PASSWORD=$password
for signer in signer other; do
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=qzSetup test $signer" \
    -addext extendedKeyUsage=codeSigning -addext keyUsage=digitalSignature \
    -keyout "$scratch/$signer.key" -out "$scratch/$signer.pem" 2>/dev/null
  openssl pkcs12 -export -inkey "$scratch/$signer.key" -in "$scratch/$signer.pem" \
    -out "$scratch/$signer.p12" -passout env:SIGN_TEST_PASSWORD
done

# osslsigncode through a stand-in on PATH that records every command line it is given.
mkdir "$scratch/shim" "$scratch/tmp" "$scratch/logs"
cat > "$scratch/shim/osslsigncode" <<SHIM
#!/bin/sh
printf '%s\n' "\$*" >> "$scratch/logs/command-lines"
exec "$(command -v osslsigncode)" "\$@"
SHIM
chmod +x "$scratch/shim/osslsigncode"

# sign P12 PASSWORD: runs sign.sh on the kit (an unset variable for "-"); sets status, out, err.
sign() {
  local env=(env -u QZSETUP_SIGN_PKCS12 -u QZSETUP_SIGN_PASSWORD -u QZSETUP_SIGN_TIMESTAMP_URL
             PATH="$scratch/shim:$PATH" TMPDIR="$scratch/tmp")
  [[ $1 != - ]] && env+=(QZSETUP_SIGN_PKCS12="$1")
  [[ $2 != - ]] && env+=(QZSETUP_SIGN_PASSWORD="$2")
  "${env[@]}" bash scripts/sign.sh "$kit" >"$scratch/logs/out" 2>"$scratch/logs/err"
  status=$?
  err=$(cat "$scratch/logs/err")
}

beside_kit=$(ls -A "$scratch")

refusals=(
  "no variables|-|-"
  "no password|$scratch/signer.p12|-"
  "no PKCS#12 file|-|$password"
  "a wrong password|$scratch/signer.p12|not-the-password"
  "a missing PKCS#12 file|$scratch/missing.p12|$password"
  "a file that is no PKCS#12|$scratch/signer.pem|$password"
)
for row in "${refusals[@]}"; do
  IFS='|' read -r name p12 pass <<<"$row"
  sign "$p12" "$pass"
  check "$name: refused" 1 "$status"
  check "$name: one line of message" "1 line: sign: ..." \
    "$(wc -l < "$scratch/logs/err") line: $([[ $err == sign:* ]] && echo 'sign: ...' || echo "$err")"
  check "$name: the kit is byte-identical" "$unsigned" "$(snapshot "$kit")"
  check "$name: nothing left beside the kit" "$beside_kit" "$(ls -A "$scratch")"
  check "$name: no temporary file is left" "" "$(ls -A "$scratch/tmp")"
done

rm -f "$scratch/logs/command-lines"
sign "$scratch/signer.p12" "$password"
check "signing succeeds" 0 "$status"
[[ $status -eq 0 ]] || echo "$err"
check "the password shows in no output" no \
  "$(grep -qF "$password" "$scratch/logs/out" "$scratch/logs/err" && echo yes || echo no)"
check "the password is on no command line" no \
  "$(grep -qF "$password" "$scratch/logs/command-lines" && echo yes || echo no)"
check "osslsigncode ran once per binary" "${#binaries[@]}" "$(grep -c '^sign ' "$scratch/logs/command-lines")"
check "no temporary file is left" "" "$(ls -A "$scratch/tmp")"

for file in "${binaries[@]}"; do
  verify=$(osslsigncode verify -CAfile "$scratch/signer.pem" -in "$kit/$file" 2>&1)
  check "$file: verifies against the signer" "0 Succeeded" "$? $(tail -n 1 <<<"$verify")"
  check "$file: signed with SHA-256" yes "$(grep -Eq '^[[:space:]]*Message digest algorithm[[:space:]]*: SHA256' <<<"$verify" && echo yes || echo no)"
  osslsigncode verify -CAfile "$scratch/other.pem" -in "$kit/$file" >/dev/null 2>&1
  check "$file: does not verify against another certificate" 1 "$(( $? != 0 ))"
  rm -f "$scratch/removed"
  osslsigncode remove-signature -in "$kit/$file" -out "$scratch/removed" >/dev/null 2>&1
  check "$file: without its signature, the unsigned bytes" "$(sha256sum < "$scratch/unsigned/$file")" \
    "$(sha256sum < "$scratch/removed")"
done

check "only the binaries, SHA256SUMS and the archive changed" \
  "$(printf '%s\n' "${binaries[@]}" SHA256SUMS "$archive.zip" | LC_ALL=C sort)" \
  "$(cd "$kit" && find . -type f -printf '%P\n' | while read -r f; do
       cmp -s "$f" "$scratch/unsigned/$f" || echo "$f"; done | LC_ALL=C sort)"
check "every file keeps its mode" "$(cd "$scratch/unsigned" && find . -printf '%m %P\n' | LC_ALL=C sort)" \
  "$(cd "$kit" && find . -printf '%m %P\n' | LC_ALL=C sort)"
check "SHA256SUMS holds for the signed kit" ok "$(cd "$kit" && sha256sum --quiet -c SHA256SUMS 2>&1 && echo ok)"
top=$(unzip -Z1 "$kit/$archive.zip" | head -n 1 | cut -d/ -f1)
for file in "${binaries[@]}"; do
  check "the archive holds the signed $file" "$(sha256sum < "$kit/$file")" \
    "$(unzip -p "$kit/$archive.zip" "$top/$file" | sha256sum)"
done
check "the archive lists what it listed unsigned" "$(unzip -Z1 "$scratch/unsigned/$archive.zip")" \
  "$(unzip -Z1 "$kit/$archive.zip")"

# The signed DLLs still load and answer, each through the signed qzcall of its own bitness (its
# first line: the answer and its meaning).
printf 'log\0install: R e a d y\0' > "$scratch/setup.log"
for folder in . x64; do
  answer=$(wine "$kit/$folder/qzcall.exe" 1000 "$(win_path "$scratch/setup.log"),$gate,Ready" | tr -d '\r' | head -n 1)
  check "signed $folder/qzcall.exe and DLL: 1000 finds the text" "1: found" "$answer"
  answer=$(wine "$kit/$folder/qzcall.exe" 1002 QzNoSuchClass | tr -d '\r' | head -n 1)
  check "signed $folder/qzcall.exe and DLL: 1002 answers" "0: no window" "$answer"
done

finish signing_test
