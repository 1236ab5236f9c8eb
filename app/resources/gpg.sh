#!/bin/sh
# git runs this in place of gpg when it signs a commit or a tag: the request goes on, arguments and
# streams untouched, to the user's GnuPG. A program started from the desktop may have a shorter PATH
# than a terminal, so the usual folders are looked in too.
PATH="${PATH:+$PATH:}/usr/local/bin:/usr/bin:/bin"
for program in gpg gpg2; do
    if command -v "$program" >/dev/null 2>&1; then
        exec "$program" "$@"
    fi
done
echo "Signing needs GnuPG (gpg), which is not installed." >&2
exit 127
