#!/usr/bin/env bash
# check_tls.sh LIMIT FILE...: fails when the TLS segment of a file is larger
# than LIMIT bytes.
set -euo pipefail
limit=$1
shift
status=0
for file in "$@"; do
  size=$(( $(readelf -lW "$file" | awk '$1 == "TLS" { print $6 }') + 0 ))
  echo "$file: $size bytes of TLS"
  if (( size > limit )); then
    echo "$file: TLS segment of $size bytes, more than $limit" >&2
    status=1
  fi
done
exit $status
