#!/usr/bin/env bash
# Signs the kit's six binaries (QZSETUP.dll, qzcall.exe and qzsetupca.dll, and the same three in
# x64/) with an Authenticode SHA-256 signature from a PKCS#12 file, then writes SHA256SUMS and the
# archive afresh (scripts/pack.sh). Everything is done on a copy beside the kit, which replaces it
# only once every step has succeeded: a refusal or any failure leaves the kit exactly as it was.
#
#   QZSETUP_SIGN_PKCS12          the PKCS#12 file with the certificate and its key
#   QZSETUP_SIGN_PASSWORD        its password: handed to osslsigncode in a private file, never on
#                                a command line, never printed
#   QZSETUP_SIGN_TIMESTAMP_URL   optional: an RFC 3161 timestamp server
#
# Usage: scripts/sign.sh [KIT_DIR]    (default: dist/ of the source tree)
set -euo pipefail
[[ $# -gt 0 ]] && kit=$(realpath -m "$1")
. "$(dirname "$0")/common.sh"
kit=${kit:-$PWD/dist}
binaries=(QZSETUP.dll qzcall.exe qzsetupca.dll x64/QZSETUP.dll x64/qzcall.exe x64/qzsetupca.dll)

# One line on standard error, and nothing changed.
refuse() {
  echo "sign: $1; $kit is unchanged" >&2
  exit 1
}

[[ -n ${QZSETUP_SIGN_PKCS12:-} && -n ${QZSETUP_SIGN_PASSWORD+set} ]] ||
  refuse "set QZSETUP_SIGN_PKCS12 and QZSETUP_SIGN_PASSWORD (QZSETUP_SIGN_TIMESTAMP_URL optional)"
[[ -f $QZSETUP_SIGN_PKCS12 && -r $QZSETUP_SIGN_PKCS12 ]] ||
  refuse "cannot read the PKCS#12 file $QZSETUP_SIGN_PKCS12"
for file in "${binaries[@]}"; do
  [[ -f $kit/$file ]] || refuse "no $file in the kit (make dist first)"
done
# The version to pack again is the one the kit's archive already carries.
archives=("$kit"/qzsetup-*.zip)
[[ ${#archives[@]} -eq 1 && -f ${archives[0]} ]] || refuse "not one qzsetup-VERSION.zip in the kit (make dist first)"
version=$(basename "${archives[0]}" .zip)
version=${version#qzsetup-}
timestamp=()
[[ -n ${QZSETUP_SIGN_TIMESTAMP_URL:-} ]] && timestamp=(-ts "$QZSETUP_SIGN_TIMESTAMP_URL")

# The copy lies beside the kit, so that the swap at the end is two renames on one file system. The
# password file lies in a folder only we can read, and goes as soon as the signing is done.
stage=$(mktemp -d "$(dirname "$kit")/.sign.XXXXXX")
secret=$(umask 077 && mktemp -d)
trap 'rm -rf "$stage" "$secret"' EXIT
(umask 077 && printf '%s' "$QZSETUP_SIGN_PASSWORD" > "$secret/password")
cp -a "$kit/." "$stage/"

for file in "${binaries[@]}"; do
  if ! osslsigncode sign -pkcs12 "$QZSETUP_SIGN_PKCS12" -readpass "$secret/password" -h sha256 \
         -n qzSetup "${timestamp[@]}" -in "$kit/$file" -out "$stage/$file.signed" \
         >"$secret/log" 2>&1; then
    reason=$(grep -m1 -v '^Failed$' "$secret/log" || true)
    refuse "osslsigncode cannot sign $file: ${reason:-no reason given}"
  fi
  chmod --reference="$kit/$file" "$stage/$file.signed"
  mv -f "$stage/$file.signed" "$stage/$file"
done
rm -f "$secret/password"

bash scripts/pack.sh "$stage" "$version" || refuse "cannot pack the signed kit"

chmod --reference="$kit" "$stage"
old=$(mktemp -d "$(dirname "$kit")/.unsigned.XXXXXX")
mv "$kit" "$old/kit"
if ! mv "$stage" "$kit"; then
  mv "$old/kit" "$kit"
  refuse "cannot put the signed kit in place"
fi
rm -rf "$old"
echo "signed ${binaries[*]} in $kit; SHA256SUMS and the archive written afresh"
