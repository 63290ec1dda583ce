#!/bin/sh
# Whether two catalogue folders hold the same catalogue: every table of sici.idb (SQLCipher,
# the reader's key) and of sici.dbf dumped row by row with the sqlcipher CLI, and readme.txt
# byte for byte. sici.idb is never the same file twice (its pages are encrypted with a fresh
# salt), so its content is what is compared. Prints a digest of each dump; exits 1 on a
# difference.
#   scripts/compare-catalogues.sh BEFORE_DIR AFTER_DIR [KEY]
set -eu
[ $# -ge 2 ] || { echo "usage: $0 BEFORE_DIR AFTER_DIR [KEY]" >&2; exit 2; }
key=${3:-mlyy2013061A}
dump() { # file, key or ""
    if [ -n "$2" ]; then
        printf "PRAGMA key = '%s';\n.dump\n" "$2" | sqlcipher "$1" | sed '/^ok$/d'
    else
        printf ".dump\n" | sqlcipher "$1"
    fi
}
status=0
for file in sici.idb sici.dbf readme.txt; do
    k=""
    [ "$file" = sici.idb ] && k=$key
    if [ "$file" = readme.txt ]; then
        a=$(sha256sum <"$1/$file" | cut -d' ' -f1)
        b=$(sha256sum <"$2/$file" | cut -d' ' -f1)
    else
        for dir in "$1" "$2"; do # a wrong key or a broken file dumps no table
            dump "$dir/$file" "$k" | grep -aq '^CREATE TABLE' ||
                { echo "$dir/$file: no table read" >&2; exit 1; }
        done
        a=$(dump "$1/$file" "$k" | sha256sum | cut -d' ' -f1)
        b=$(dump "$2/$file" "$k" | sha256sum | cut -d' ' -f1)
    fi
    if [ "$a" = "$b" ]; then
        echo "same      $file $a"
    else
        echo "DIFFERENT $file $a $b"
        status=1
    fi
done
exit $status
