#!/usr/bin/env bash
# Installs a build into a fresh prefix and checks the tree as a desktop and a user meet it: exactly the
# expected files; the programs run from there; every icon size is a PNG of that size; the desktop files
# and the AppStream metadata pass the freedesktop validators and name what is installed; and the
# installed Tarn gives git the installed credential prompt program, not one in the build folder.
# Usage: install_test.sh CMAKE BUILD_DIR PROJECT_VERSION DESKTOP_FILE_VALIDATE APPSTREAMCLI
set -uo pipefail
cmake="$1"
build="$2"
version="$3"
desktop_file_validate="$4"
appstreamcli="$5"
app_id=com.oskelo.Tarn
icon_sizes=(16 24 32 48 64 128 256 512)

work="$(realpath "$(mktemp -d)")"
tarn_pid=
bus_pid=
stop() {
    local pid="$1"
    [[ -n $pid ]] || return 0
    kill -TERM "$pid" 2>/dev/null || return 0
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null
}
cleanup() {
    stop "$tarn_pid"
    stop "$bus_pid"
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

prefix="$work/prefix"
if ! "$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
    cat "$work/install.log" >&2
    echo "FAIL: cmake --install $build did not succeed" >&2
    exit 1
fi

# The whole tree: a file missing or one that has no place in an installation (a test program, a build
# file) fails alike.
expected=(
    bin/Tarn
    bin/tarn_cli
    lib/tarn/tarn_askpasswd
    lib/tarn/tarn_ri
    lib/tarn/gpg.sh
    lib/tarn/libtarn_webview.so
    share/applications/$app_id.desktop
    share/tarn/$app_id.CloneLinks.desktop
    share/metainfo/$app_id.metainfo.xml
    share/icons/hicolor/scalable/apps/$app_id.svg
)
for size in "${icon_sizes[@]}"; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/$app_id.png")
done
installed="$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)"
wanted="$(printf '%s\n' "${expected[@]}" | sort)"
if [[ $installed != "$wanted" ]]; then
    fail "the installed files differ from the expected ones (< installed, > expected):"
    diff <(echo "$installed") <(echo "$wanted") >&2
fi

for program in bin/Tarn bin/tarn_cli lib/tarn/tarn_askpasswd lib/tarn/tarn_ri lib/tarn/gpg.sh; do
    [[ -x $prefix/$program ]] || fail "$program is not executable"
done
if ! cli_version="$("$prefix/bin/tarn_cli" --version 2>"$work/cli.err")" || ! [[ $cli_version =~ ^[0-9]+$ ]]; then
    fail "the installed tarn_cli does not run: '$cli_version' $(cat "$work/cli.err")"
fi

# Big-endian 32-bit number at a byte offset of a file.
uint32_at() {
    local bytes
    read -r -a bytes < <(od -An -tu1 -j "$2" -N4 "$1")
    echo $(((bytes[0] << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3]))
}
for size in "${icon_sizes[@]}"; do
    png="$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
    [[ -f $png ]] || continue
    signature="$(od -An -tx1 -N8 "$png" | tr -d ' \n')"
    if [[ $signature != 89504e470d0a1a0a ]]; then
        fail "$png is not a PNG"
        continue
    fi
    width="$(uint32_at "$png" 16)"
    height="$(uint32_at "$png" 20)"
    [[ $width == "$size" && $height == "$size" ]] || fail "$png is ${width}x${height}, not ${size}x${size}"
done
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/$app_id.svg" ||
    fail "the scalable icon is not an SVG"

for desktop in "$prefix/share/applications/$app_id.desktop" "$prefix/share/tarn/$app_id.CloneLinks.desktop"; do
    [[ -f $desktop ]] || continue
    "$desktop_file_validate" "$desktop" >&2 || fail "desktop-file-validate rejects $desktop"
    icon="$(sed -n 's/^Icon=//p' "$desktop")"
    [[ $icon == "$app_id" ]] || fail "$desktop names the icon '$icon'"
    program="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")"
    [[ -x $prefix/bin/$program ]] || fail "$desktop starts '$program', which is not installed in bin"
done

metainfo="$prefix/share/metainfo/$app_id.metainfo.xml"
if [[ -f $metainfo ]]; then
    "$appstreamcli" validate --no-net "$metainfo" >&2 || fail "appstreamcli rejects $metainfo"
    launchable="$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")"
    [[ -f $prefix/share/applications/$launchable ]] ||
        fail "the metadata launches '$launchable', which is not installed"
    newest="$(sed -n 's:.*<release version="\([^"]*\)".*:\1:p' "$metainfo" | head -n 1)"
    [[ $newest == "$version" ]] || fail "the newest release of the metadata is '$newest', not $version"
fi

# The installed Tarn, opened on a repository, runs git with GIT_ASKPASS and SSH_ASKPASS naming its
# credential prompt program. Git is a stand-in (chosen in the preferences as a custom git) that notes
# both and runs the real git. Tarn gets a bus of its own, so that no other Tarn of the session takes
# its arguments over, and a profile of its own.
profile="$work/profile"
mkdir -p "$profile/config/Tarn" "$profile/data" "$profile/state" "$profile/cache" "$profile/runtime"
chmod 700 "$profile/runtime"
seen="$work/askpass-seen"
mkdir -p "$work/git/bin"
cat >"$work/git/bin/git" <<EOF
#!/bin/sh
if [ -n "\${GIT_ASKPASS:-}" ]; then
    printf '%s\n%s\n' "\$GIT_ASKPASS" "\${SSH_ASKPASS:-}" >>"$seen"
fi
exec /usr/bin/git "\$@"
EOF
chmod +x "$work/git/bin/git"
printf '{"gitInstanceType": 2, "customGitInstancePath": "%s"}\n' "$work/git/bin/git" \
    >"$profile/config/Tarn/defaults.json"
git init -q "$work/repo"
git -C "$work/repo" -c user.name=Tarn -c user.email=tarn@example.com commit -q --allow-empty -m first

exec 3>"$work/bus.address" 4>"$work/bus.pid"
dbus-daemon --session --fork --nopidfile --print-address=3 --print-pid=4
exec 3>&- 4>&-
bus_pid="$(cat "$work/bus.pid")"
env HOME="$profile" XDG_CONFIG_HOME="$profile/config" XDG_DATA_HOME="$profile/data" \
    XDG_STATE_HOME="$profile/state" XDG_CACHE_HOME="$profile/cache" XDG_RUNTIME_DIR="$profile/runtime" \
    DBUS_SESSION_BUS_ADDRESS="$(head -n 1 "$work/bus.address")" QT_QPA_PLATFORM=offscreen \
    "$prefix/bin/Tarn" "$work/repo" >"$work/tarn.log" 2>&1 &
tarn_pid=$!
# Bounded by the test's own time-out as well: a Tarn that never runs git fails here.
for _ in $(seq 1200); do
    [[ -s $seen ]] && break
    kill -0 "$tarn_pid" 2>/dev/null || break
    sleep 0.1
done
askpass="$prefix/lib/tarn/tarn_askpasswd"
if [[ ! -s $seen ]]; then
    fail "the installed Tarn ran no git with GIT_ASKPASS set; its output:"
    cat "$work/tarn.log" >&2
else
    sort -u "$seen" | while read -r named; do
        [[ $named == "$askpass" ]] || echo "$named"
    done >"$work/askpass-wrong"
    [[ ! -s $work/askpass-wrong ]] ||
        fail "the installed Tarn gives git '$(head -n 1 "$work/askpass-wrong")', not $askpass"
fi

if ((failures > 0)); then
    echo "$failures check(s) of the installed tree failed" >&2
    exit 1
fi
echo "The installed tree in a fresh prefix is complete and valid"
