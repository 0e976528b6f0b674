#!/usr/bin/env python3
"""A web server on 127.0.0.1 for the tests: serves a folder, prints its port.

Paths below /cut/ serve the same folder, but an installer there (".deb",
".exe") is answered with its full Content-Length and only half of its bytes
before the connection closes, as a download broken midway.
"""
import functools
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        if self.path.startswith("/cut/"):
            rest = self.path[len("/cut/"):].lstrip("/")
            if not rest.endswith((".deb", ".exe")):
                self.path = "/" + rest
                super().do_GET()
                return
            name = os.path.join(self.directory, rest)
            try:
                data = open(name, "rb").read()
            except OSError:
                self.send_error(404)
                return
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data[: len(data) // 2])
            self.wfile.flush()
            self.close_connection = True
            return
        super().do_GET()


def main():
    folder = sys.argv[1]
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(Handler, directory=folder))
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
