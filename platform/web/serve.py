#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Serves the browser build on this machine only: serve.py SITE_DIR [PORT].

The page needs nothing but static files; WebAssembly is served as application/wasm, so the
browser compiles it while it downloads.
"""
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".json": "application/json", ".data": "application/octet-stream"}

    def log_message(self, *args):
        pass


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: serve.py SITE_DIR [PORT]")
    port = int(sys.argv[2]) if len(sys.argv) == 3 else 8080
    handler = functools.partial(Handler, directory=sys.argv[1])
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        print(f"Oruvel is at http://127.0.0.1:{server.server_address[1]}/ "
              "(wordproc; ?program=fontedit for fontedit). Ctrl-C stops it.", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
