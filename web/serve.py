#!/usr/bin/env python3
"""Serves the built web version: serve.py SITE_FOLDER HOST PORT. The page's files get the
types browsers insist on (WebAssembly, the manifest) and are never cached by the browser
itself (the page's service worker keeps the offline copy)."""
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        '.wasm': 'application/wasm',
        '.js': 'text/javascript',
        '.webmanifest': 'application/manifest+json',
        '.data': 'application/octet-stream',
    }

    def end_headers(self):
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

    def log_message(self, format, *args):
        pass


def main():
    if len(sys.argv) != 4:
        sys.exit('usage: serve.py SITE_FOLDER HOST PORT')
    site, host, port = sys.argv[1], sys.argv[2], int(sys.argv[3])
    handler = functools.partial(Handler, directory=site)
    with http.server.ThreadingHTTPServer((host, port), handler) as server:
        print(f'Hollow Stacks is served at http://{host}:{port}/ (Ctrl+C stops it)', flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == '__main__':
    main()
