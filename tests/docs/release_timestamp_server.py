#!/usr/bin/env python3
"""An RFC 3161 time-stamping server on the loopback for the release tests.

Usage: release_timestamp_server.py DIR LIFETIME [silent]

Answers each query with `openssl ts -reply`, signed by DIR/tsa.pem and DIR/tsa.key
(DIR/tsa-chain.pem goes into the reply), and a GET with a file of DIR (a revocation list);
with "silent" it takes each query and never answers. It prints its port when it listens and ends by itself after LIFETIME seconds.
"""
import http.server
import os
import subprocess
import sys
import tempfile
import threading

folder, lifetime = sys.argv[1], float(sys.argv[2])
silent = sys.argv[3:] == ["silent"]

config = os.path.join(folder, "tsa.cnf")
with open(config, "w", encoding="utf-8") as out:
    out.write(f"""[tsa]
default_tsa = tsa_config
[tsa_config]
serial = {folder}/tsa.serial
crypto_device = builtin
signer_cert = {folder}/tsa.pem
certs = {folder}/tsa-chain.pem
signer_key = {folder}/tsa.key
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha1, sha256, sha384, sha512
accuracy = secs:1
ess_cert_id_alg = sha256
ordering = yes
tsa_name = yes
""")
with open(os.path.join(folder, "tsa.serial"), "w", encoding="ascii") as out:
    out.write("01\n")
lock = threading.Lock()  # openssl ts counts its serial number in a file


class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        query = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        if silent:
            threading.Event().wait()  # until the process ends
        with tempfile.TemporaryDirectory() as work, lock:
            with open(os.path.join(work, "query"), "wb") as out:
                out.write(query)
            subprocess.run(["openssl", "ts", "-reply", "-config", config, "-queryfile",
                            os.path.join(work, "query"), "-out", os.path.join(work, "reply")],
                           check=True, capture_output=True, timeout=30)
            with open(os.path.join(work, "reply"), "rb") as reply:
                self.answer(reply.read(), "application/timestamp-reply")

    def do_GET(self):
        if silent:
            threading.Event().wait()  # until the process ends
        name = os.path.join(folder, os.path.basename(self.path))
        if not os.path.isfile(name):
            self.send_error(404)
            return
        with open(name, "rb") as file:
            self.answer(file.read(), "application/pkix-crl")

    def answer(self, body, kind):
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
threading.Timer(lifetime, lambda: os._exit(0)).start()
print(server.server_address[1], flush=True)
server.serve_forever()
