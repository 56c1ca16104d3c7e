"""Serves the built page on 127.0.0.1, with the types a browser needs: WebAssembly as
application/wasm (which it compiles while it downloads) and the manifest as a web app manifest.
    python3 scripts/serve.py SITE_DIR PORT
"""
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".webmanifest": "application/manifest+json"}


if __name__ == "__main__":
    site, port = sys.argv[1], int(sys.argv[2])
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", port), functools.partial(Handler, directory=site))
    print(f"Serving {site} at http://127.0.0.1:{port}/ (Ctrl+C stops)", flush=True)
    server.serve_forever()
