#!/usr/bin/env bash
# Installs everything the builds and tests need on a fresh Debian 12 machine.
# Idempotent: safe to run again; does nothing that is already done.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev clang-format
  libgtest-dev googletest libbenchmark-dev
  libstb-dev libfmt-dev fonts-dejavu-core fonts-droid-fallback
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64
  wine wine64 xvfb xauth dpkg-dev xz-utils ccache
)

sudo_if_needed() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# Dear ImGui comes from Debian's source package; apt needs a deb-src entry for it.
src_list=/etc/apt/sources.list.d/corvane-deb-src.sources
need_src=0
imgui_dir="$root/.deps/imgui-1.86"
if [ ! -f "$imgui_dir/imgui.cpp" ] && [ ! -f "$src_list" ]; then need_src=1; fi
if [ "$need_src" -eq 1 ]; then
  # The source entry is for the release this machine runs.
  suite=""
  if [ -r /etc/os-release ]; then suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-}"); fi
  if [ -z "$suite" ] && command -v lsb_release >/dev/null; then suite=$(lsb_release -cs 2>/dev/null || true); fi
  if [ -z "$suite" ]; then
    echo "setup: cannot tell the Debian release (no VERSION_CODENAME in /etc/os-release, no lsb_release)" >&2
    exit 1
  fi
  main_src=/etc/apt/sources.list.d/debian.sources
  uris="" signed=""
  if [ -f "$main_src" ]; then
    uris=$(awk '/^Types: deb$/{f=1} f&&/^URIs:/{print $2; exit}' "$main_src")
    signed=$(awk '/^Types: deb$/{f=1} f&&/^Signed-By:/{print $2; exit}' "$main_src")
  fi
  printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: %s\n' \
    "${uris:-http://deb.debian.org/debian}" "$suite" \
    "${signed:-/usr/share/keyrings/debian-archive-keyring.gpg}" \
    | sudo_if_needed tee "$src_list" >/dev/null
fi

if [ ${#missing[@]} -gt 0 ] || [ "$need_src" -eq 1 ]; then
  sudo_if_needed apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  DEBIAN_FRONTEND=noninteractive sudo_if_needed apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ ! -f "$imgui_dir/imgui.cpp" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  if ! (cd "$work" && apt-get source --download-only imgui >/dev/null 2>&1); then
    sudo_if_needed apt-get update -qq
    (cd "$work" && apt-get source --download-only imgui >/dev/null)
  fi
  tarball=$(ls "$work"/imgui_1.86*.orig.tar.* | head -1)
  mkdir -p "$imgui_dir"
  tar -xf "$tarball" -C "$imgui_dir" --strip-components=1
fi

# Tests run Windows executables with wine; make sure the 64-bit loader is reachable as "wine".
if ! command -v wine >/dev/null && [ -x /usr/lib/wine/wine64 ]; then
  sudo_if_needed ln -sf /usr/lib/wine/wine64 /usr/local/bin/wine
fi
echo "setup: ok"
