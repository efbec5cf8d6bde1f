# shellcheck shell=bash
# Sourced by the release tests: a folder of their own ($work, removed at the
# end), throw-away certificates and RFC 3161 time-stamping servers on the
# loopback, which end by themselves and when the test ends.
work=$(mktemp -d)
servers=()
test_cleanup() {
  local pid
  for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap test_cleanup EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

# $work/root.pem and .key: a root certificate.
test_root() {
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Vantorix test root" -keyout "$work/root.key" \
    -out "$work/root.pem" -addext basicConstraints=critical,CA:true -addext keyUsage=critical,keyCertSign,cRLSign 2>/dev/null
}

# test_certificate NAME SUBJECT ISSUER EXTENSIONS: $work/NAME.pem and .key, issued by $work/ISSUER.
test_certificate() {
  openssl req -new -newkey rsa:2048 -nodes -subj "/CN=$2" -keyout "$work/$1.key" -out "$work/$1.csr" 2>/dev/null
  printf '%b' "$4" >"$work/$1.ext"
  openssl x509 -req -in "$work/$1.csr" -CA "$work/$3.pem" -CAkey "$work/$3.key" -CAcreateserial -days 2 \
    -extfile "$work/$1.ext" -out "$work/$1.pem" 2>/dev/null
}

# test_timestamp_server LIFETIME [silent]: a server with a certificate from the root; its port in $port.
test_timestamp_server() {
  if [ ! -f "$work/tsa/tsa.pem" ]; then
    test_certificate tsa "Vantorix test TSA" root \
      'basicConstraints=CA:false\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=critical,timeStamping\n'
    mkdir -p "$work/tsa"
    cp "$work/tsa.pem" "$work/tsa.key" "$work/tsa"/ && cp "$work/root.pem" "$work/tsa/tsa-chain.pem"
  fi
  local ports=$work/port.${#servers[@]}
  : >"$ports"  # there before the server writes to it, so the first read finds it
  python3 "$(dirname "${BASH_SOURCE[0]}")/release_timestamp_server.py" "$work/tsa" "$@" >"$ports" &
  servers+=($!)
  for _ in $(seq 100); do
    port=$(cat "$ports")
    [ -n "$port" ] && return
    sleep 0.1
  done
  fail "the time-stamping server did not start"
}
