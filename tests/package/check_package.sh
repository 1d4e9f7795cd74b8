#!/usr/bin/env bash
# Builds the Debian package from a configured and built BUILD_DIR (`cpack -G DEB`), checks it
# with lintian (no errors), unpacks it into a scratch root and runs the unpacked program on the
# bundled example: a conversion, the keyword list and one keyword's topic.
#
#   tests/package/check_package.sh BUILD_DIR
#
# Needs cpack (cmake), dpkg-dev (dpkg-shlibdeps), fakeroot and lintian.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 1
fi
build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
example=$source_dir/examples/HELPFORGE.TPH
for tool in cpack dpkg-deb dpkg-shlibdeps fakeroot lintian; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/helpforge-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

echo "== cpack -G DEB"
rm -f "$build"/helpforge_*.deb
(cd "$build" && fakeroot cpack -G DEB >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack"; }
debs=("$build"/helpforge_*_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single helpforge_<version>_<arch>.deb in the build"
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
arch=$(dpkg-deb -f "$deb" Architecture)
[ "$(basename "$deb")" = "helpforge_${version}_${arch}.deb" ] || fail "file name $(basename "$deb")"
echo "$(basename "$deb"): $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "no dependencies from shlibdeps"
dpkg-deb -f "$deb" Depends | grep -q 'libncursesw6' || fail "no dependency on the browser's screen library"

echo "== lintian"
# Lintian says so when it runs as root; that is not about the package.
lintian --fail-on error "$deb" 2>&1 | grep -v 'running with root privileges' || true
lintian --fail-on error "$deb" >/dev/null 2>&1 || fail "lintian reports errors"

echo "== contents"
root=$work/root
dpkg-deb -x "$deb" "$root"
for file in usr/bin/helpforge usr/share/man/man1/helpforge.1.gz \
  usr/share/bash-completion/completions/helpforge usr/share/doc/helpforge/copyright \
  usr/share/doc/helpforge/changelog.gz; do
  [ -f "$root/$file" ] || fail "$file is not in the package"
done
gzip -t "$root/usr/share/man/man1/helpforge.1.gz" || fail "the manual page is not gzip"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "$root/usr/share/doc/helpforge/copyright" || fail "copyright is not machine-readable"
grep -q '^Files: third_party/minisearch/' "$root/usr/share/doc/helpforge/copyright" ||
  fail "copyright does not name the search library"
bash -n "$root/usr/share/bash-completion/completions/helpforge" || fail "completion file"
# The reader page goes in where the build wrote it (where the WebAssembly module was built),
# and the package then names its archive library's licence; CI builds the module.
if [ -f "$build/helpforge-web/index.html" ] || [ -n "${HELPFORGE_REQUIRE_WEB:-}" ]; then
  cmp "$build/helpforge-web/index.html" "$root/usr/share/helpforge/web/index.html" ||
    fail "the reader page is not usr/share/helpforge/web/index.html"
  grep -q '^Files: third_party/fflate/' "$root/usr/share/doc/helpforge/copyright" ||
    fail "copyright does not name the reader's archive library"
fi

echo "== the unpacked program on the example"
program=$root/usr/bin/helpforge
run=$work/run
mkdir "$run"
(cd "$run" && "$program" "$example" >console.txt) || fail "conversion of the example"
pages=$(find "$run" -name '*.html' | wc -l)
[ "$pages" -gt 1 ] || fail "the conversion wrote $pages pages"
keywords=$("$program" --list "$example") || fail "--list"
first=$(printf '%s\n' "$keywords" | sed -n 1p)
[ -n "$first" ] || fail "--list gave no keyword"
"$program" -i "$example" --show "$first" --pick 1 >"$work/topic.txt" || fail "--show '$first'"
[ -s "$work/topic.txt" ] || fail "--show '$first' printed nothing"
"$program" --version | grep -q "$version" || fail "--version does not say $version"
echo "ok: $pages pages, $(printf '%s\n' "$keywords" | wc -l) keywords, the topic of '$first'"
