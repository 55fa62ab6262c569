#!/usr/bin/env bash
# Installs what is missing, builds the web version and serves it, printing the address:
# bash scripts/web.sh [--host ADDRESS] [--port N]. Open it in a phone's browser on the same
# network with --host 0.0.0.0 (and the machine's address in the phone).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
host=127.0.0.1
port=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --host) host="${2:?--host needs an address}"; shift 2 ;;
    --port) port="${2:?--port needs a number}"; shift 2 ;;
    -h|--help) sed -n '2,4p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown argument $1 (see --help)" >&2; exit 2 ;;
  esac
done
if ! [[ "$port" =~ ^[0-9]+$ ]] || [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
  echo "web.sh: --port $port is not a port number (1 to 65535)" >&2
  exit 2
fi
bash "$root/scripts/install-web-deps.sh"
site="$(bash "$root/scripts/web-build.sh" | tail -1)"
exec python3 "$root/web/serve.py" "$site" "$host" "$port"
